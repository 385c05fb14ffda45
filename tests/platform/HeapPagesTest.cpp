#include "platform/HeapPages.h"

#include <QFile>
#include <gtest/gtest.h>

#include <vector>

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

// The heap's pages are gathered once: the heap is left unmarked for huge
// pages, so what it takes or gives back later stays in ordinary pages.
TEST(HeapPages, TheGatheredHeapIsLeftUnmarked)
{
    // A heap of several huge pages, in blocks the allocator takes from it.
    std::vector<QByteArray> blocks;
    for (int i = 0; i < 256; ++i)
        blocks.emplace_back(60000, 'x');
    if (!HeapPages::gatherHeap())
        GTEST_SKIP() << "this system does not gather pages at once";
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    ASSERT_TRUE(smaps.open(QIODevice::ReadOnly));
    bool inHeap = false;
    std::optional<QByteArray> flags;
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        const QByteArray first = line.left(line.indexOf(' '));
        if (first.contains('-') && !first.endsWith(':')) // a mapping's addresses
            inHeap = line.trimmed().endsWith("[heap]");
        else if (inHeap && line.startsWith("VmFlags:"))
            flags = line.mid(8).trimmed();
    }
    ASSERT_TRUE(flags) << "the heap's flags";
    EXPECT_FALSE(flags->split(' ').contains("hg")) << flags->constData();
}
