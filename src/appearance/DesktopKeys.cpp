#include "appearance/DesktopKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QWidget>

namespace {

class KeyWatch : public QObject
{
public:
    explicit KeyWatch(QObject *parent)
        : QObject(parent)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers held = key->modifiers() & ~Qt::KeypadModifier;
        if (key->key() == Qt::Key_F10 && held == Qt::ShiftModifier)
            return openMenu(static_cast<QWidget *>(watched), key->modifiers());
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && held == Qt::NoModifier
            && !key->isAutoRepeat())
            return press(watched);
        return false;
    }

private:
    static bool openMenu(QWidget *watched, Qt::KeyboardModifiers modifiers)
    {
        QWidget *target = QApplication::focusWidget();
        if (!target)
            target = watched;
        if (!target->isEnabled())
            return false;
        // Where a text's caret is, else the widget's middle, as for the menu key.
        const QPoint at = target->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, target->mapToGlobal(at), modifiers);
        QCoreApplication::sendEvent(target, &menu);
        return true;
    }

    static bool press(QObject *watched)
    {
        auto *button = qobject_cast<QAbstractButton *>(watched);
        if (!button || !button->hasFocus() || !button->isEnabled())
            return false;
        if (auto *push = qobject_cast<QPushButton *>(button);
            push && (push->autoDefault() || push->isDefault()))
            return false;
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QCoreApplication::sendEvent(button, &down);
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QCoreApplication::sendEvent(button, &up);
        return true;
    }
};

} // namespace

void DesktopKeys::install()
{
    static KeyWatch *installed = nullptr;
    if (!installed && qApp)
        installed = new KeyWatch(qApp);
}
