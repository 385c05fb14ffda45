/*
 * A filter on the application sees key events before the widgets do and replaces some with other
 * events: Ctrl+Tab becomes a plain Tab for the window, Shift+F10 a context menu event, Return on a
 * focused button a Space press and release. Returning true swallows the original key, false lets
 * it go its usual way. tabOut() only classifies a key, and install() sets the filter up once, when
 * an application object exists.
 */
#include "appearance/DesktopKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTextEdit>
#include <QWidget>

#include <optional>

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
        if ((event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
            || !watched->isWidgetType())
            return false;
        const auto *key = static_cast<QKeyEvent *>(event);
        // Enter on the numeric pad carries KeypadModifier; left in, it would fail the NoModifier
        // test below.
        const Qt::KeyboardModifiers held = key->modifiers() & ~Qt::KeypadModifier;
        // The condition asks whether there is a direction at all, so Ctrl+Shift+Tab, whose value
        // is false, enters here too.
        if (const std::optional<bool> forward = DesktopKeys::tabOut(*key);
            forward && leavesByItself(static_cast<QWidget *>(watched))) {
            // The keys are the control's, not a menu's.
            event->accept();
            // The ShortcutOverride that precedes a press only claims the key; moving on both would
            // skip a control.
            if (event->type() == QEvent::KeyPress)
                leave(static_cast<QWidget *>(watched), *forward);
            return true;
        }
        if (event->type() != QEvent::KeyPress)
            return false;
        if (key->key() == Qt::Key_F10 && held == Qt::ShiftModifier)
            return openMenu(static_cast<QWidget *>(watched), key->modifiers());
        // Auto-repeat is left out, so holding Return down does not press the button again and
        // again.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && held == Qt::NoModifier
            && !key->isAutoRepeat())
            return press(watched);
        return false;
    }

private:
    // Ctrl+Tab leaves any control, as on the desktop: here, the focused one
    // that has no use of its own for it. Texts where Tab is a character
    // leave by themselves; a text that Tab leaves (a title that wraps) is
    // left by Ctrl+Tab as a one-line field is.
    static bool leavesByItself(const QWidget *watched)
    {
        // A key that a widget ignores goes on to its parents, passing this filter each time; only
        // the focused widget counts.
        if (watched != QApplication::focusWidget() || watched->isWindow()
            || qobject_cast<const QTabBar *>(watched))
            return false;
        if (const auto *text = qobject_cast<const QTextEdit *>(watched))
            return text->tabChangesFocus();
        if (const auto *text = qobject_cast<const QPlainTextEdit *>(watched))
            return text->tabChangesFocus();
        return true;
    }

    // Sends the Tab to the window rather than the control, so the control's own key handling has
    // no part in it and QWidget moves the focus along the tab order. The new event has no Ctrl, so
    // tabOut() gives nothing for it and the filter lets it through.
    static void leave(QWidget *watched, bool forward)
    {
        QKeyEvent tab(QEvent::KeyPress, forward ? Qt::Key_Tab : Qt::Key_Backtab,
                      forward ? Qt::NoModifier : Qt::ShiftModifier);
        QCoreApplication::sendEvent(watched->window(), &tab);
    }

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

    // Plays a Space press and release to the button, so it goes through the button's own key
    // handling. Returns false, leaving Return to its usual course, for anything but a focused,
    // enabled button.
    static bool press(QObject *watched)
    {
        auto *button = qobject_cast<QAbstractButton *>(watched);
        if (!button || !button->hasFocus() || !button->isEnabled())
            return false;
        // Default and auto-default push buttons click on Return by themselves.
        if (auto *push = qobject_cast<QPushButton *>(button);
            push && (push->autoDefault() || push->isDefault()))
            return false;
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QCoreApplication::sendEvent(button, &down);
        // A button clicks when Space is released, so the press alone would leave it held down.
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

std::optional<bool> DesktopKeys::tabOut(const QKeyEvent &key)
{
    const Qt::KeyboardModifiers held = key.modifiers() & ~Qt::KeypadModifier;
    if (key.key() == Qt::Key_Tab && held == Qt::ControlModifier)
        return true;
    // With Shift held, Tab usually arrives as Backtab; both forms count.
    if ((key.key() == Qt::Key_Backtab || key.key() == Qt::Key_Tab)
        && held == (Qt::ControlModifier | Qt::ShiftModifier))
        return false;
    return std::nullopt;
}
