#include "platform/BackgroundPriority.h"

#include <gtest/gtest.h>

#include <thread>

#include <sys/resource.h>
#include <unistd.h>

namespace {

struct Niceness
{
    int before = 0;
    int after = 0;
    bool lowered = false;
};

// What lowering does on a thread of its own that starts at start.
Niceness lowerOnAThreadAt(int start)
{
    Niceness seen;
    std::thread([&seen, start] {
        ::setpriority(PRIO_PROCESS, id_t(::gettid()), start);
        seen.before = BackgroundPriority::thisThreadNiceness();
        seen.lowered = BackgroundPriority::lowerThisThread();
        seen.after = BackgroundPriority::thisThreadNiceness();
    }).join();
    return seen;
}

} // namespace

// The thread that asks gives way, down to the background's niceness and never
// back up from lower; the threads beside it, the interface's among them, keep
// their share.
TEST(BackgroundPriority, LowersOnlyTheCallingThreadAndNeverRaisesIt)
{
    const int interfaceBefore = BackgroundPriority::thisThreadNiceness();
    if (interfaceBefore >= BackgroundPriority::niceness)
        GTEST_SKIP() << "the tests run at niceness " << interfaceBefore
                     << ", where no thread can give way";

    const struct
    {
        int start;
        int expected;
    } cases[] = {
            {interfaceBefore, BackgroundPriority::niceness},
            {BackgroundPriority::niceness, BackgroundPriority::niceness},
            {BackgroundPriority::niceness + 5, BackgroundPriority::niceness + 5},
    };
    for (const auto &row : cases) {
        const Niceness seen = lowerOnAThreadAt(row.start);
        EXPECT_EQ(seen.before, row.start) << "starting at " << row.start;
        EXPECT_TRUE(seen.lowered) << "starting at " << row.start;
        EXPECT_EQ(seen.after, row.expected) << "starting at " << row.start;
    }
    EXPECT_EQ(BackgroundPriority::thisThreadNiceness(), interfaceBefore);
}
