#pragma once

#include "app/HeldKeys.h"

// Holds the keys typed while a page the user asked for is still being
// built. Once released they go to the widget with the focus a turn of the
// event loop later, when the page shown has settled its focus.
class KeysOnHold : public HeldKeys
{
public:
    explicit KeysOnHold(QObject *parent = nullptr);

    void hold();
    void releaseLater();

private:
    void release();

    bool m_releaseQueued = false;
    bool m_releaseWanted = false;
};
