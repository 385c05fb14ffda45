#include "platform/FirstScreen.h"

#include <QObject>
#include <QStringList>
#include <gtest/gtest.h>

// Work held back waits for the first screen, then runs in the order given;
// the work of a context gone meanwhile never runs, and work given once the
// screen is painted runs at once.
TEST(FirstScreen, WorkHeldBackRunsInItsOrderOnceTheScreenIsPainted)
{
    QObject context;
    QStringList ran;
    FirstScreen::holdBack();
    ASSERT_TRUE(FirstScreen::isHeldBack());
    FirstScreen::whenPainted(&context, [&] { ran << QStringLiteral("first"); });
    {
        QObject gone;
        FirstScreen::whenPainted(&gone, [&] { ran << QStringLiteral("of a context gone"); });
    }
    FirstScreen::whenPainted(&context, [&] {
        ran << QStringLiteral("second");
        FirstScreen::whenPainted(&context, [&] { ran << QStringLiteral("given while running"); });
    });
    EXPECT_TRUE(ran.isEmpty());

    FirstScreen::painted();
    EXPECT_FALSE(FirstScreen::isHeldBack());
    EXPECT_EQ(ran, (QStringList{QStringLiteral("first"), QStringLiteral("second"),
                                QStringLiteral("given while running")}));

    FirstScreen::whenPainted(&context, [&] { ran << QStringLiteral("later"); });
    EXPECT_EQ(ran.last(), QStringLiteral("later"));
    FirstScreen::painted(); // painted again: nothing runs twice
    EXPECT_EQ(ran.size(), 4);
}
