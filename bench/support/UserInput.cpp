/*
 * Drives widgets with QTest events sent to their top-level window, never to the widget itself.
 * Each action first finds the native window and, for the pointer, turns a point in the widget into
 * one in that window. The finders return null when nothing matches, and clickEntry() and
 * openSubmenu() build on entry() and click(), so a missing menu or entry ends in false or null
 * without a click.
 */
#include "UserInput.h"

#include "ActionClock.h"

#include "appearance/WindowSheet.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QWindow>

namespace {

QPoint pointIn(QWidget *widget, QPoint at)
{
    // QPoint(0, 0) is the null point, so asking for the top left corner also gives the centre: a
    // widget of 101 by 21 is then hit at (50, 10).
    if (at.isNull())
        at = widget->rect().center();
    return widget->mapTo(widget->window(), at);
}

QWindow *windowOf(QWidget *widget)
{
    QWidget *top = widget->window();
    // A widget has no QWindow until its native window is made, and asking for winId() makes it.
    if (!top->windowHandle())
        top->winId();
    return top->windowHandle();
}

QString plain(QString text)
{
    return text.remove(u'&');
}

} // namespace

void UserInput::hover(QWidget *widget, QPoint at)
{
    QTest::mouseMove(windowOf(widget), pointIn(widget, at));
}

void UserInput::click(QWidget *widget, QPoint at, Qt::MouseButton button,
                      Qt::KeyboardModifiers modifiers)
{
    QWindow *window = windowOf(widget);
    const QPoint point = pointIn(widget, at);
    QTest::mouseMove(window, point);
    QTest::mouseClick(window, button, modifiers, point);
}

void UserInput::key(QWidget *window, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(windowOf(window), key, modifiers);
}

void UserInput::type(QWidget *window, QChar character)
{
    // toLatin1() gives 0 for a character outside Latin-1, so only characters within it can be
    // typed here.
    QTest::keyClick(windowOf(window), character.toLatin1());
}

QMenu *UserInput::shownMenu()
{
    return qobject_cast<QMenu *>(QApplication::activePopupWidget());
}

QAction *UserInput::entry(QMenu *menu, const QString &text)
{
    if (!menu)
        return nullptr;
    for (QAction *action : menu->actions()) {
        if (plain(action->text()) == text)
            return action;
    }
    return nullptr;
}

bool UserInput::clickEntry(QMenu *menu, const QString &text)
{
    QAction *action = entry(menu, text);
    if (!action)
        return false;
    click(menu, menu->actionGeometry(action).center());
    return true;
}

QMenu *UserInput::openSubmenu(QMenu *menu, const QString &text)
{
    QAction *action = entry(menu, text);
    if (!action || !action->menu())
        return nullptr;
    click(menu, menu->actionGeometry(action).center());
    QMenu *submenu = action->menu();
    return ActionClock::waitFor([submenu] { return submenu->isVisible(); }) ? submenu : nullptr;
}

QAbstractButton *UserInput::button(QWidget *within, const QString &text)
{
    if (!within)
        return nullptr;
    for (QAbstractButton *button : within->findChildren<QAbstractButton *>()) {
        // Hidden buttons are passed over, so one with the same text on a page not shown is not
        // taken for it.
        if (button->isVisible()
            && (plain(button->text()) == text || button->accessibleName() == text))
            return button;
    }
    return nullptr;
}

QWidget *UserInput::shownQuestion()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    // A question shown as a sheet inside its window.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        for (WindowSheet *sheet : window->findChildren<WindowSheet *>()) {
            if (sheet->isVisible() && sheet->dialog() && sheet->dialog()->isVisible())
                return sheet->dialog();
        }
    }
    return nullptr;
}
