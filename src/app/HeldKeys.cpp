/*
 * While holding, an application-wide event filter swallows the key events bound for widgets and
 * queues copies of them; handing over removes the filter and replays the queue. Starting and
 * handing over are left to subclasses, which can watch the other events through noticed().
 */
#include "app/HeldKeys.h"

#include <QApplication>
#include <QWidget>

HeldKeys::HeldKeys(QObject *parent)
    : QObject(parent)
{ }

HeldKeys::~HeldKeys()
{
    if (m_holding)
        qApp->removeEventFilter(this);
}

void HeldKeys::startHolding()
{
    if (!m_holding)
        qApp->installEventFilter(this);
    m_holding = true;
}

void HeldKeys::noticed(QObject *, QEvent *) { }

bool HeldKeys::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // A key reaches its window first and then the widget; it is held once,
    // at the widget.
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && watched->isWidgetType()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Copied, since the event passed in is only valid during its delivery.
        m_keys.push_back(std::make_unique<QKeyEvent>(type, key->key(), key->modifiers(),
                                                     key->text(), key->isAutoRepeat(),
                                                     ushort(key->count())));
        return true;
    }
    noticed(watched, event);
    return false;
}

void HeldKeys::handOver()
{
    if (!m_holding)
        return;
    m_holding = false;
    // The filter must go before the keys are sent, or they would be caught and queued again.
    qApp->removeEventFilter(this);
    std::vector<std::unique_ptr<QKeyEvent>> keys;
    keys.swap(m_keys);
    for (const std::unique_ptr<QKeyEvent> &key : keys) {
        // Asked anew for each key, as one may move the focus: after a Tab, the next key goes to
        // the newly focused widget. Once nothing has the focus, the remaining keys are dropped.
        QWidget *target = QApplication::focusWidget();
        if (!target)
            break;
        QCoreApplication::sendEvent(target, key.get());
    }
}
