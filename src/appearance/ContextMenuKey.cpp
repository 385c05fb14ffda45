/*
 * An event filter on the application turns a Shift+F10 press into a keyboard context menu event
 * for the focus widget and swallows the press. install() creates the filter once, as the
 * application's child, and does nothing while there is no application object.
 */
#include "appearance/ContextMenuKey.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QWidget>

namespace {

class ShiftF10 : public QObject
{
public:
    explicit ShiftF10(QObject *parent)
        : QObject(parent)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Key events also pass here on their way to the QWindow, which is no widget; the casts
        // below need one.
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers held = key->modifiers() & ~Qt::KeypadModifier;
        if (key->key() != Qt::Key_F10 || held != Qt::ShiftModifier)
            return false;
        QWidget *target = QApplication::focusWidget();
        // Without a focus widget, the one the key was sent to gets the menu.
        if (!target)
            target = static_cast<QWidget *>(watched);
        if (!target->isEnabled())
            return false;
        // Where a text's caret is, else the widget's corner, as for the menu key.
        const QPoint at = target->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, at, target->mapToGlobal(at),
                               key->modifiers());
        QCoreApplication::sendEvent(target, &menu);
        return true;
    }
};

} // namespace

void ContextMenuKey::install()
{
    static ShiftF10 *installed = nullptr;
    if (!installed && qApp)
        installed = new ShiftF10(qApp);
}
