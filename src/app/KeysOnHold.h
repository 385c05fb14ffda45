#pragma once

#include <QKeyEvent>
#include <QObject>

#include <memory>
#include <vector>

// Holds the keys typed while a page the user asked for is still being
// built: from hold() on, key presses and releases meant for any widget are
// kept, and once released they are handed, in the order typed, to the widget
// with the focus, a turn of the event loop later, when the page shown has
// settled its focus. No key lands in the page shown before.
class KeysOnHold : public QObject
{
public:
    explicit KeysOnHold(QObject *parent = nullptr);
    ~KeysOnHold() override;

    void hold();
    void releaseLater();
    bool isHolding() const { return m_holding; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void release();

    bool m_holding = false;
    bool m_releaseQueued = false;
    bool m_releaseWanted = false;
    std::vector<std::unique_ptr<QKeyEvent>> m_keys;
};
