#include "platform/HeapPages.h"

#include <gtest/gtest.h>

TEST(HeapPages, TheHeapIsFoundAmongTheMappings)
{
    struct Case
    {
        const char *name;
        QByteArray maps;
        std::optional<HeapPages::Range> heap;
    };
    const QByteArray program = "55d0c6000000-55d0c6200000 r-xp 00000000 08:01 1234     "
                               "/usr/bin/plumora\n";
    const Case cases[] = {
            {"between the program and the libraries",
             program
                     + "55d0c7a3e000-55d0c8a5f000 rw-p 00000000 00:00 0      [heap]\n"
                       "7f1c2a000000-7f1c2a021000 rw-p 00000000 00:00 0 \n",
             HeapPages::Range{0x55d0c7a3e000, 0x55d0c8a5f000}},
            {"the last line, without its end of line",
             program + "55d0c7a3e000-55d0c7a5f000 rw-p 00000000 00:00 0      [heap]",
             HeapPages::Range{0x55d0c7a3e000, 0x55d0c7a5f000}},
            {"no heap yet", program, std::nullopt},
            {"a file named like it",
             "55d0c7a3e000-55d0c8a5f000 rw-p 00000000 08:01 9 /tmp/[heap]x\n", std::nullopt},
            {"an unreadable range", "zz-55d0c8a5f000 rw-p 00000000 00:00 0 [heap]\n", std::nullopt},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(HeapPages::heapIn(each.maps), each.heap);
    }
}

// A setting of the allocator's own for huge pages is the user's word.
TEST(HeapPages, TheUsersSettingForHugePagesHolds)
{
    const std::pair<QByteArray, bool> cases[] = {
            {"", false},
            {"glibc.malloc.arena_max=2", false},
            {"glibc.malloc.hugetlb=0", true},
            {"glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1", true},
            {"glibc.malloc.hugetlbx=1", false},
    };
    for (const auto &[tunables, told] : cases)
        EXPECT_EQ(HeapPages::toldByUser(tunables), told) << tunables.constData();
}
