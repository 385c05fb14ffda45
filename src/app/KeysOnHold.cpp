#include "app/KeysOnHold.h"

#include <QApplication>
#include <QWidget>

#include <utility>

KeysOnHold::KeysOnHold(QObject *parent)
    : QObject(parent)
{ }

KeysOnHold::~KeysOnHold()
{
    if (m_holding)
        qApp->removeEventFilter(this);
}

void KeysOnHold::hold()
{
    if (!m_holding)
        qApp->installEventFilter(this);
    m_holding = true;
    m_releaseWanted = false;
}

void KeysOnHold::releaseLater()
{
    if (!m_holding)
        return;
    m_releaseWanted = true;
    if (std::exchange(m_releaseQueued, true))
        return;
    QMetaObject::invokeMethod(this, &KeysOnHold::release, Qt::QueuedConnection);
}

bool KeysOnHold::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // A key reaches its window first and then the widget; it is held once,
    // at the widget.
    if ((type == QEvent::KeyPress || type == QEvent::KeyRelease) && watched->isWidgetType()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        m_keys.push_back(std::make_unique<QKeyEvent>(type, key->key(), key->modifiers(),
                                                     key->text(), key->isAutoRepeat(),
                                                     ushort(key->count())));
        return true;
    }
    return false;
}

void KeysOnHold::release()
{
    m_releaseQueued = false;
    if (!m_holding || !m_releaseWanted)
        return;
    m_holding = false;
    qApp->removeEventFilter(this);
    std::vector<std::unique_ptr<QKeyEvent>> keys;
    keys.swap(m_keys);
    for (const std::unique_ptr<QKeyEvent> &key : keys) {
        QWidget *target = QApplication::focusWidget();
        if (!target)
            break;
        QCoreApplication::sendEvent(target, key.get());
    }
}
