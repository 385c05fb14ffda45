#include "platform/HeapPages.h"

#include <gtest/gtest.h>

// Huge pages are added to whatever else the allocator is told, once: a
// program started again with them does not start yet again.
TEST(HeapPages, TheTunablesGainHugePagesOnlyWhenTheyDoNotSayAlready)
{
    struct Case
    {
        QByteArray current;
        std::optional<QByteArray> wanted;
    };
    const Case cases[] = {
            {"", QByteArray("glibc.malloc.hugetlb=1")},
            {"glibc.malloc.arena_max=2",
             QByteArray("glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1")},
            {"glibc.malloc.hugetlb=1", std::nullopt},
            {"glibc.malloc.hugetlb=0", std::nullopt}, // the user's word holds
            {"glibc.malloc.arena_max=2:glibc.malloc.hugetlb=2", std::nullopt},
            {"glibc.malloc.hugetlbx=1",
             QByteArray("glibc.malloc.hugetlbx=1:glibc.malloc.hugetlb=1")},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.current.toStdString());
        const std::optional<QByteArray> wanted = HeapPages::tunablesWithHugePages(each.current);
        EXPECT_EQ(wanted, each.wanted);
        // Started again with them, the program stays.
        if (wanted) {
            EXPECT_EQ(HeapPages::tunablesWithHugePages(*wanted), std::nullopt);
        }
    }
}
