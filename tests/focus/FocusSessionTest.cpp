/*
 * Tests the countdown session as a state machine: idle, running, paused and finished. Time comes
 * from a manual clock that the tests move in two ways. Advancing it also fires the ticks that fall
 * due, while setting it jumps the time without a tick. That difference matters because the time
 * left is worked out from the deadline at any moment, but the end is noticed only at a tick.
 * Sounds are recorded, so each end can be counted.
 */
#include "FocusTestSupport.h"

#include "focus/FocusSession.h"
#include "platform/Clock.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

class FocusSessionTest : public ::testing::Test
{
protected:
    double leftNow() const { return session.left(clock.now()); }

    ManualClock clock;
    RecordedSound sound;
    FocusSession session{clock, sound};
};

TEST_F(FocusSessionTest, StartRunsADeadlineCountdown)
{
    EXPECT_FALSE(session.active());
    // An idle session reports its total as the time left, and that starts at 25 minutes.
    EXPECT_EQ(leftNow(), 1500); // 25 minutes before any start

    session.start(25);
    EXPECT_TRUE(session.running());
    EXPECT_TRUE(session.active());
    EXPECT_EQ(session.total(), 1500);
    clock.advance(10'500);
    EXPECT_DOUBLE_EQ(leftNow(), 1489.5);
    EXPECT_NEAR(session.progress(clock.now()), 10.5 / 1500, 1e-9);
}

// Each row: what happens, then the state expected after it.
TEST_F(FocusSessionTest, StateTable)
{
    enum class Step { Start5, Toggle5, Stop, Advance30s, Advance5min };
    struct Row
    {
        Step step;
        bool running;
        bool active;
        bool finished;
        double left;
    };
    // The rows are one continuous story: each starts in the state the row before left, so they
    // cannot be reordered or run alone. For example, 300 s less 30 s leaves 270, which the pause
    // keeps through five minutes; after resuming, the next five minutes overrun it and the session
    // ends.
    const QList<Row> rows{
            {Step::Toggle5, true, true, false, 300}, // idle → running
            {Step::Advance30s, true, true, false, 270},
            {Step::Toggle5, false, true, false, 270}, // running → paused
            {Step::Advance5min, false, true, false, 270}, // paused time stands still
            {Step::Toggle5, true, true, false, 270}, // paused → running
            {Step::Advance5min, false, false, true, 300}, // runs out; idle shows total
            {Step::Toggle5, true, true, false, 300}, // a finished idle session starts afresh
            {Step::Toggle5, false, true, false, 300},
            {Step::Start5, true, true, false, 300}, // paused → a fresh countdown
            {Step::Stop, false, false, false, 300}, // total kept
    };
    int line = 0;
    for (const Row &row : rows) {
        switch (row.step) {
        case Step::Start5:
            session.start(5);
            break;
        case Step::Toggle5:
            session.toggle(5);
            break;
        case Step::Stop:
            session.stop();
            break;
        case Step::Advance30s:
            clock.advance(30'000);
            break;
        case Step::Advance5min:
            clock.advance(300'000);
            break;
        }
        SCOPED_TRACE(testing::Message() << "row " << line++);
        EXPECT_EQ(session.running(), row.running);
        EXPECT_EQ(session.active(), row.active);
        EXPECT_EQ(session.finished(), row.finished);
        EXPECT_DOUBLE_EQ(leftNow(), row.left);
        // A deadline exists only while running and a stored remainder only while paused, so the
        // two are never set together.
        EXPECT_EQ(session.endsAt().has_value(), row.running);
        EXPECT_EQ(session.pausedLeft().has_value(), row.active && !row.running);
    }
    // One sound for the whole table: only one countdown ran out, and pausing, restarting and
    // stopping stay silent.
    EXPECT_EQ(sound.played, QStringList{FocusSession::endSound});
}

TEST_F(FocusSessionTest, EndIsNoticedAtTheFirstTickAtOrAfterTheDeadline)
{
    session.start(1);
    clock.advance(30'000);
    session.toggle(1);
    clock.advance(1000);
    session.toggle(1); // resumed with 30 s left
    clock.advance(29'000);
    EXPECT_TRUE(session.running());
    EXPECT_DOUBLE_EQ(leftNow(), 1);
    // The second left is used up but for one millisecond, so the session must still run; the next
    // millisecond reaches the deadline exactly and ends it.
    clock.advance(999);
    EXPECT_TRUE(session.running());
    clock.advance(1);
    EXPECT_FALSE(session.running());
    EXPECT_TRUE(session.finished());
    EXPECT_EQ(sound.played.size(), 1);
}

TEST_F(FocusSessionTest, PausingAfterTheDeadlineBeforeTheTickStoresZero)
{
    session.start(1);
    clock.advance(59'700);
    // 59.7 s and 0.8 s make 60.5 s, half a second past the deadline. The pause must store 0 and
    // not -0.5.
    clock.setNow(clock.now().addMSecs(800)); // past the end, no tick yet
    session.toggle(1);
    ASSERT_TRUE(session.pausedLeft());
    EXPECT_EQ(*session.pausedLeft(), 0);
    // Resuming with nothing left is allowed; the session then ends at the next tick.
    session.toggle(1);
    clock.advance(1000);
    EXPECT_TRUE(session.finished());
}

TEST_F(FocusSessionTest, PausingWithAFractionLeftKeepsTheFraction)
{
    session.start(1);
    clock.advance(59'700);
    session.toggle(1);
    EXPECT_DOUBLE_EQ(*session.pausedLeft(), 0.3);
    // The clock text rounds up, so 0.3 s shows as 0:01 and 0:00 appears only when no time is left.
    EXPECT_EQ(FocusSession::clock(leftNow()), QStringLiteral("0:01"));
}

// A suspended machine fires no ticks; the first tick after waking compares
// the wall clock with the deadline and ends the countdown at once.
TEST_F(FocusSessionTest, KeepsTimeAcrossASuspend)
{
    session.start(25);
    clock.advance(2000);
    // An hour passes without a tick, far beyond the 25 minutes. Until the next tick the session
    // still says it runs, with the time left held at 0.
    clock.setNow(clock.now().addSecs(3600));
    EXPECT_TRUE(session.running());
    EXPECT_EQ(leftNow(), 0);
    clock.advance(1000);
    EXPECT_FALSE(session.running());
    EXPECT_TRUE(session.finished());
}

TEST_F(FocusSessionTest, RestartingKeepsOneTicker)
{
    QSignalSpy changes(&session, &FocusSession::stateChanged);
    session.start(1);
    // The second start replaces the first. A ticker left over from the first would show as an
    // extra sound or state change.
    session.start(1);
    clock.advance(60'000);
    EXPECT_EQ(sound.played.size(), 1);
    EXPECT_EQ(changes.count(), 3); // two starts and one end
    clock.advance(10'000); // the ticker stopped itself
    EXPECT_EQ(changes.count(), 3);
}

TEST_F(FocusSessionTest, ZeroMinutesEndAtTheFirstTick)
{
    session.start(0);
    EXPECT_TRUE(session.running());
    // Even a countdown of no length waits for a tick, one second on, before it ends.
    clock.advance(1000);
    EXPECT_TRUE(session.finished());
    EXPECT_EQ(leftNow(), 0);
}

TEST_F(FocusSessionTest, StopLowersFinishedAndCapturingIsShared)
{
    session.start(0);
    clock.advance(1000);
    ASSERT_TRUE(session.finished());
    session.stop();
    EXPECT_FALSE(session.finished());

    QSignalSpy capturing(&session, &FocusSession::capturingChanged);
    session.setCapturing(true);
    // Setting the same value again must not signal a second time.
    session.setCapturing(true);
    EXPECT_EQ(capturing.count(), 1);
}

TEST(FocusClockText, Table)
{
    // Seconds are rounded up before the form is chosen: 3599.5 becomes 3600 and so shows hours,
    // while 3599 stays 59:59.
    const QList<std::pair<double, QString>> rows{
            {1500, QStringLiteral("25:00")},     {1499.2, QStringLiteral("25:00")},
            {0.4, QStringLiteral("0:01")},       {59, QStringLiteral("0:59")},
            {0, QStringLiteral("0:00")},         {3599, QStringLiteral("59:59")},
            {3599.5, QStringLiteral("1:00:00")}, {3600, QStringLiteral("1:00:00")},
            {5400, QStringLiteral("1:30:00")},   {36000, QStringLiteral("10:00:00")},
    };
    for (const auto &[seconds, text] : rows)
        EXPECT_EQ(FocusSession::clock(seconds), text) << seconds;
}

} // namespace
