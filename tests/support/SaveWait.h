#pragma once

#include "platform/Clock.h"
#include "store/Store.h"

#include <QTest>
#include <gtest/gtest.h>

// Moves the clock on, which starts a debounced save that falls due, and waits
// for the store's writer thread to finish writing it. No store: only the
// clock moves.
inline void settleSaves(ManualClock &clock, const Store *store, int milliseconds = 1000)
{
    clock.advance(milliseconds);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !store || !store->isWriting(); }, 10000));
}
