#pragma once

#include "app/MessageBar.h"

class Store;

// The bar across the top of the main window that says what happened to the
// library file found at start-up: set aside because it could not be read,
// and where, or not reachable. It stays until closed or no longer true.
class LibraryNoticeBar : public MessageBar
{
    Q_OBJECT

public:
    explicit LibraryNoticeBar(Store &store, QWidget *parent = nullptr);

private:
    void refresh();

    Store &m_store;
};
