#pragma once

#include <QKeyEvent>
#include <QObject>

#include <memory>
#include <vector>

// Holds the keys typed while the program readies what they are meant for:
// from hold() on, key presses and releases meant for any widget are kept,
// and handOver() hands them, in the order typed, to the widget with the
// focus. No key lands in what showed before.
class HeldKeys : public QObject
{
    Q_OBJECT

public:
    explicit HeldKeys(QObject *parent = nullptr);
    ~HeldKeys() override;

    bool isHolding() const { return m_holding; }

protected:
    void startHolding();
    // Stops holding and sends the kept keys to the focus widget.
    void handOver();
    // Any other event seen while holding.
    virtual void noticed(QObject *watched, QEvent *event);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_holding = false;
    std::vector<std::unique_ptr<QKeyEvent>> m_keys;
};
