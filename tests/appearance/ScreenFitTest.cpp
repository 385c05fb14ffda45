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
