#pragma once

#include <QAbstractAnimation>
#include <QCoreApplication>
#include <QObject>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <gtest/gtest.h>

// Waits that end on a condition, never after a guessed time: a test on a
// slow or busy machine waits longer and still sees the same thing.

// Runs the event loop until a condition holds and fails the test (returning
// from it, as ASSERT_ does) when it still does not after the time given.
// Qt Test's QTRY_ macros cannot serve here: they report to Qt Test's own log,
// which Google Test never reads, so a wait that timed out would pass.
#define ASSERT_EVENTUALLY_WITHIN(milliseconds, condition) \
    ASSERT_TRUE(QTest::qWaitFor([&]() -> bool { return bool(condition); }, milliseconds)) \
            << "still false after " << (milliseconds) << " ms: " #condition
#define ASSERT_EVENTUALLY(condition) ASSERT_EVENTUALLY_WITHIN(5000, condition)
// The same for a value that should come to equal another; a failure shows both.
#define ASSERT_EVENTUALLY_EQ(actual, expected) \
    do { \
        (void)QTest::qWaitFor([&]() -> bool { return (actual) == (expected); }, 5000); \
        ASSERT_EQ(actual, expected); \
    } while (false)

namespace Waits {

// Lets every timer started before the call with an interval of at most
// milliseconds fire, so a test can check that what such a timer does did not
// happen. A timer started now with a slightly longer interval fires after
// them (coarse timers may fire up to 5 % late), and the wait ends when it has.
inline void letTimersFire(int milliseconds)
{
    QTimer marker;
    marker.setSingleShot(true);
    marker.setTimerType(Qt::PreciseTimer);
    QSignalSpy fired(&marker, &QTimer::timeout);
    marker.start(milliseconds + milliseconds / 10 + 1);
    ASSERT_TRUE(QTest::qWaitFor([&fired] { return !fired.isEmpty(); }, 60 * 1000));
}

// Waits until no animation owned by root (root included) is running.
inline bool animationsSettled(const QObject *root)
{
    return QTest::qWaitFor([root] {
        auto animations = root->findChildren<QAbstractAnimation *>();
        if (auto *own = qobject_cast<const QAbstractAnimation *>(root))
            animations.append(const_cast<QAbstractAnimation *>(own));
        for (const QAbstractAnimation *animation : animations) {
            if (animation->state() == QAbstractAnimation::Running)
                return false;
        }
        return true;
    });
}

// Delivers what is already waiting: posted events, and the file system's
// notices of writes that have returned (the kernel queues those at once).
inline void deliverPendingEvents()
{
    for (int pass = 0; pass < 2; ++pass) { // a notice read in the first may post more
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// Lets work started on the global thread pool finish and delivers what it
// posted back to the main thread.
inline void finishBackgroundWork()
{
    QThreadPool *pool = QThreadPool::globalInstance();
    do {
        pool->waitForDone();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    } while (pool->activeThreadCount() > 0); // what arrived may have started more
}

} // namespace Waits
