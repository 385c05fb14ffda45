#include "appearance/ScreenFit.h"

#include <QList>
#include <gtest/gtest.h>

// A window opens at the size it wants where the screen has room, within
// the screen's available area where it has not, never below its least.
TEST(ScreenFit, OpensWithinTheScreensAvailableArea)
{
    const QSize main(1220, 780);
    const QSize least(900, 560);
    struct Case
    {
        QRect available;
        QSize opened;
    };
    const QList<Case> cases = {
            {{0, 0, 1600, 1000}, {1220, 780}},
            {{0, 0, 1920, 1080}, {1220, 780}},
            // A laptop screen under a top panel.
            {{0, 27, 1366, 741}, {1220, 741 - ScreenFit::frameAllowance.height()}},
            {{0, 0, 1000, 650}, {1000, 650 - ScreenFit::frameAllowance.height()}},
            {{0, 0, 800, 500}, {900, 560}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ScreenFit::openingSize(main, least, c.available), c.opened)
                << c.available.width() << "x" << c.available.height();
}

// The settings window opens centred over the main window, moved only as
// far as it takes to lie whole on the screen with its title bar.
TEST(ScreenFit, OpensOverAnotherWindowAndWholeOnTheScreen)
{
    const QSize settings(780, 605);
    const QSize framed = settings + ScreenFit::frameAllowance;
    struct Case
    {
        const char *what;
        QRect over;
        QRect available;
        QPoint placed;
    };
    const QList<Case> cases = {
            {"centred over a large window",
             {100, 50, 1220, 800},
             {0, 0, 1600, 1000},
             {100 + (1220 - framed.width()) / 2, 50 + (800 - framed.height()) / 2}},
            {"a laptop under a top panel",
             {0, 27, 1366, 741},
             {0, 27, 1366, 741},
             {(1366 - framed.width()) / 2, 27 + (741 - framed.height()) / 2}},
            {"a low screen",
             {0, 0, 1000, 650},
             {0, 0, 1000, 650},
             {(1000 - framed.width()) / 2, 0 + (650 - framed.height()) / 2}},
            {"a window near the right and bottom edges",
             {900, 500, 700, 500},
             {0, 0, 1600, 1000},
             {1600 - framed.width(), 1000 - framed.height()}},
            {"a window off the top left", {-300, -200, 600, 400}, {0, 0, 1600, 1000}, {0, 0}},
            {"a screen smaller than the window", {0, 0, 700, 500}, {0, 0, 700, 500}, {0, 0}},
    };
    for (const Case &c : cases) {
        const QPoint placed = ScreenFit::placedOver(settings, c.over, c.available);
        EXPECT_EQ(placed, c.placed) << c.what;
        if (c.available.width() >= framed.width() && c.available.height() >= framed.height()) {
            EXPECT_TRUE(c.available.contains(QRect(placed, framed))) << c.what;
        }
    }
}
