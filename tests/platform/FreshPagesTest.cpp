#include "platform/FreshPages.h"

#include <QList>
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

namespace {

// Which pages of a mapping the system has handed over.
std::vector<bool> residentPages(void *mapping, size_t pages, size_t pageBytes)
{
    std::vector<unsigned char> states(pages);
    if (mincore(mapping, pages * pageBytes, states.data()) != 0)
        return {};
    std::vector<bool> resident;
    for (const unsigned char state : states)
        resident.push_back(state & 1);
    return resident;
}

} // namespace

// The pages wholly within the memory are handed over, with what they held;
// the pages at its edges, which it only shares, are left as they were.
TEST(FreshPages, HandsOverThePagesWhollyWithinAndKeepsWhatTheyHold)
{
    const size_t pageBytes = size_t(sysconf(_SC_PAGESIZE));
    constexpr size_t pages = 8;
    void *mapping = mmap(nullptr, pages * pageBytes, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapping, MAP_FAILED);
    auto *bytes = static_cast<char *>(mapping);
    bytes[3 * pageBytes + 5] = 'x';
    ASSERT_EQ(residentPages(mapping, pages, pageBytes),
              std::vector<bool>({false, false, false, true, false, false, false, false}));

    // From the middle of page 1 to the middle of page 6.
    FreshPages::prepareForWriting(bytes + pageBytes + 100, 5 * qsizetype(pageBytes));
    EXPECT_EQ(residentPages(mapping, pages, pageBytes),
              std::vector<bool>({false, false, true, true, true, true, false, false}));
    EXPECT_EQ(bytes[3 * pageBytes + 5], 'x');
    EXPECT_EQ(bytes[4 * pageBytes], '\0');

    FreshPages::prepareForWriting(nullptr, 4096);
    FreshPages::prepareForWriting(bytes, 0);
    EXPECT_EQ(residentPages(mapping, 1, pageBytes), std::vector<bool>({false}));
    munmap(mapping, pages * pageBytes);
}

// Pages of their own are handed over as they are written, and given back
// whole: the mapping is gone, not left to the heap.
TEST(FreshPages, OwnPagesComeAsWrittenAndGoBackWhole)
{
    const size_t pageBytes = size_t(sysconf(_SC_PAGESIZE));
    constexpr size_t pages = 4;
    void *own = FreshPages::takeOwnPages(qsizetype(pages * pageBytes));
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(residentPages(own, pages, pageBytes), std::vector<bool>(pages, false));
    static_cast<char *>(own)[2 * pageBytes] = 'x';
    EXPECT_EQ(residentPages(own, pages, pageBytes), std::vector<bool>({false, false, true, false}));

    FreshPages::giveBackOwnPages(own, qsizetype(pages * pageBytes));
    EXPECT_TRUE(residentPages(own, pages, pageBytes).empty()) << "no longer mapped";
    EXPECT_EQ(FreshPages::takeOwnPages(0), nullptr);
}

// The room a list is given for the items about to be added is handed over at
// once, and the items it held stay as they were.
TEST(FreshPages, AListsRoomIsHandedOverAtOnce)
{
    const size_t pageBytes = size_t(sysconf(_SC_PAGESIZE));
    QList<qint64> list{1, 2, 3};
    // Eight megabytes: pages of their own, which a plain reserve leaves
    // to be handed over at a fault each.
    constexpr qsizetype count = qsizetype(1) << 20;
    FreshPages::reserveForWriting(list, count);
    ASSERT_GE(list.capacity(), count);
    EXPECT_EQ(list, (QList<qint64>{1, 2, 3}));

    const quintptr room = quintptr(list.constData() + list.size());
    const quintptr firstPage = (room + pageBytes - 1) & ~quintptr(pageBytes - 1);
    const size_t pages = size_t(count - list.size()) * sizeof(qint64) / pageBytes - 1;
    const std::vector<bool> resident =
            residentPages(reinterpret_cast<void *>(firstPage), pages, pageBytes);
    ASSERT_EQ(resident.size(), pages);
    EXPECT_EQ(std::count(resident.cbegin(), resident.cend(), false), 0);
}
