#include "app/NewNoteKeys.h"

#include <QApplication>
#include <QWidget>

NewNoteKeys::NewNoteKeys(QObject *parent)
    : QObject(parent)
{ }

NewNoteKeys::~NewNoteKeys()
{
    if (m_holding)
        qApp->removeEventFilter(this);
}

void NewNoteKeys::hold()
{
    if (!m_holding)
        qApp->installEventFilter(this);
    m_holding = true;
}

void NewNoteKeys::commandDone()
{
    if (m_holding)
        releaseLater();
}

bool NewNoteKeys::eventFilter(QObject *watched, QEvent *event)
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
    if (type == QEvent::FocusIn && watched->inherits("TitleField"))
        releaseLater(); // after the field has taken the focus
    return false;
}

void NewNoteKeys::releaseLater()
{
    if (m_releaseQueued)
        return;
    m_releaseQueued = true;
    QMetaObject::invokeMethod(this, &NewNoteKeys::release, Qt::QueuedConnection);
}

void NewNoteKeys::release()
{
    m_releaseQueued = false;
    if (!m_holding)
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
