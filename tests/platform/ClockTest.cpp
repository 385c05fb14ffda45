#include "platform/Clock.h"

#include <QObject>
#include <gtest/gtest.h>

TEST(ManualClock, FiresTimersInDeadlineOrderOnlyWhenDue)
{
    ManualClock clock;
    QObject owner;
    QStringList fired;
    ClockTimer *debounce = clock.createTimer(&owner);
    ClockTimer *repeating = clock.createTimer(&owner);
    repeating->setSingleShot(false);
    QObject::connect(debounce, &ClockTimer::timeout, [&] { fired << QStringLiteral("save"); });
    QObject::connect(repeating, &ClockTimer::timeout, [&] { fired << QStringLiteral("check"); });

    debounce->start(350);
    repeating->start(3000);
    clock.advance(300);
    EXPECT_TRUE(fired.isEmpty());
    debounce->start(350); // restarting pushes the deadline back
    clock.advance(300);
    EXPECT_TRUE(fired.isEmpty());
    clock.advance(6000);
    EXPECT_EQ(fired, QStringList({QStringLiteral("save"), QStringLiteral("check"),
                                  QStringLiteral("check")}));
    EXPECT_FALSE(debounce->isActive());
    EXPECT_TRUE(repeating->isActive());
}

TEST(ManualClock, DeletedTimersAreForgotten)
{
    ManualClock clock;
    const QDateTime start = clock.now();
    auto *owner = new QObject;
    ClockTimer *timer = clock.createTimer(owner);
    timer->start(10);
    delete owner;
    clock.advance(100); // must not touch the deleted timer
    EXPECT_EQ(clock.now(), start.addMSecs(100));
}
