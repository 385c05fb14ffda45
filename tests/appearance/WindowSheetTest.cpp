#include "appearance/WindowSheet.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

// A sheet sits inside the room its window leaves, centred, never past the
// window's edges.
TEST(WindowSheet, PlacesTheSheetInsideItsWindow)
{
    const int m = WindowSheet::margin;
    struct Case
    {
        QSize wanted;
        QSize least;
        QRect room;
        QRect placed;
    };
    const QList<Case> cases = {
            {{460, 520}, {0, 0}, {0, 0, 1220, 780}, {380, 130, 460, 520}},
            {{460, 520}, {0, 0}, {0, 0, 1000, 650}, {270, 65, 460, 520}},
            // Too tall for a small window: as tall as the room less the margins.
            {{480, 900}, {0, 0}, {0, 0, 1220, 700}, {370, m, 480, 700 - 2 * m}},
            // Never smaller than the least the sheet can take; then from the top.
            {{480, 900}, {480, 600}, {0, 0, 1000, 500}, {260, 0, 480, 600}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WindowSheet::placement(c.wanted, c.least, c.room), c.placed)
                << c.room.width() << "x" << c.room.height();
}

// The sheet is drawn inside the window over a backdrop that covers it, not
// as a window of its own; the window's commands wait while it shows, and
// the focus stays in the sheet.
TEST(WindowSheet, BelongsToItsWindowAndHoldsItsCommands)
{
    QWidget window;
    window.resize(1000, 650);
    auto *field = new QLineEdit(&window);
    int commands = 0;
    auto *command = new QAction(&window);
    command->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    window.addAction(command);
    QObject::connect(command, &QAction::triggered, [&commands] { ++commands; });
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus();

    QDialog *dialog = WindowSheet::create(field);
    dialog->resize(460, 520);
    auto *layout = new QVBoxLayout(dialog);
    auto *name = new QLineEdit(dialog);
    auto *button = new QPushButton(QStringLiteral("Crea"), dialog);
    layout->addWidget(name);
    layout->addWidget(button);
    dialog->open();

    EXPECT_FALSE(dialog->isWindow());
    EXPECT_EQ(dialog->window(), &window);
    WindowSheet *backdrop = WindowSheet::of(dialog);
    ASSERT_NE(backdrop, nullptr);
    EXPECT_TRUE(backdrop->isVisible());
    EXPECT_EQ(backdrop->geometry(), window.rect());
    EXPECT_EQ(dialog->geometry(), QRect(270, 65, 460, 520));
    // The window below takes no click: the backdrop lies over it.
    EXPECT_EQ(window.childAt(field->geometry().center()), backdrop);

    // Opened, the sheet takes the focus.
    EXPECT_TRUE(QTest::qWaitFor([&] { return name->hasFocus(); }));
    QTest::keyClick(name, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(commands, 0);
    // Focus sent out of the sheet comes back into it.
    field->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(QTest::qWaitFor([&] { return dialog->isAncestorOf(QApplication::focusWidget()); }));

    // The window follows a new size; the sheet stays centred.
    window.resize(1220, 780);
    EXPECT_TRUE(QTest::qWaitFor([&] { return backdrop->geometry() == window.rect(); }));
    EXPECT_EQ(dialog->geometry(), QRect(380, 130, 460, 520));

    dialog->reject();
    EXPECT_FALSE(backdrop->isVisible());
    QTest::keyClick(field, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(commands, 1);

    const QPointer<WindowSheet> gone = backdrop;
    delete dialog;
    EXPECT_TRUE(QTest::qWaitFor([&] { return gone.isNull(); }));
}
