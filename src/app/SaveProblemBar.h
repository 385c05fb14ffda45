#pragma once

#include "app/MessageBar.h"

class Store;

// The bar across the top of the main window that says why the library is not
// being saved (a full disk, a file that can be neither read nor set aside),
// with the cause as the system gave it. It stays until a save succeeds, and
// offers to try again at once.
class SaveProblemBar : public MessageBar
{
    Q_OBJECT

public:
    explicit SaveProblemBar(Store &store, QWidget *parent = nullptr);

private:
    void refresh();

    Store &m_store;
};
