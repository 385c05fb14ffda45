#pragma once

#include "support/Waits.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

// Chooses an entry of the menu that is showing, by its text and with the
// keyboard as a user does, and waits until the menu has gone. The menu may be
// running its own event loop: the choice is made from a timer in that loop.
// Returns whether the entry was found.
inline bool chooseFromShownMenu(const QString &entry)
{
    if (!QTest::qWaitFor([] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()); },
                         5000)) {
        ADD_FAILURE() << "no menu showed for " << entry.toStdString();
        return false;
    }
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QAction *chosen = nullptr;
    for (QAction *action : menu->actions()) {
        if (action->text() == entry)
            chosen = action;
    }
    if (!chosen) {
        ADD_FAILURE() << "the menu has no entry " << entry.toStdString();
        menu->close();
        return false;
    }
    menu->setActiveAction(chosen);
    QTest::keyClick(menu, Qt::Key_Return);
    if (!QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }, 5000)) {
        ADD_FAILURE() << "the menu stayed after " << entry.toStdString();
        return false;
    }
    return true;
}

// Runs show, which brings up a menu (and may wait inside it until it closes),
// and chooses the entry from it. Returns whether the entry was chosen.
template<typename Show>
bool showAndChoose(Show show, const QString &entry)
{
    bool chosen = false;
    bool done = false;
    QTimer::singleShot(0, qApp, [&] {
        chosen = chooseFromShownMenu(entry);
        done = true;
    });
    show();
    if (!QTest::qWaitFor([&] { return done; }, 12000))
        ADD_FAILURE() << "the choice of " << entry.toStdString() << " never ended";
    return chosen && done;
}
