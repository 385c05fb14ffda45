#include "store/FreshColor.h"

#include "model/Pastels.h"

#include <gtest/gtest.h>

namespace {

const QList<int> folderCandidates = FreshColor::candidates(false);
const QList<int> italianOrder = Pastels::sectionOrder(u"it");

struct ColorCase
{
    const char *name;
    QList<int> used;
    QList<int> candidates;
    int expected;
};

class FreshColorChoice : public testing::TestWithParam<ColorCase>
{
};

TEST_P(FreshColorChoice, TakesTheFirstLeastUsedCandidate)
{
    EXPECT_EQ(FreshColor::choose(GetParam().used, GetParam().candidates), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
        Cases, FreshColorChoice,
        testing::Values(
                ColorCase{"EmptyFolderList", {}, folderCandidates, 0},
                ColorCase{"TopLevelUsingZeroAndOne", {0, 1}, folderCandidates, 2},
                ColorCase{"ParentColourCountsTwice", {0, 1, 2, 3, 3}, folderCandidates, 4},
                ColorCase{"OutsideTheTableCountsForNothing", {-1, 15, 99}, folderCandidates, 0},
                ColorCase{"AllUsedOnceStartsAgain",
                          {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14},
                          folderCandidates,
                          0},
                ColorCase{"FirstSection", {}, italianOrder, 14},
                ColorCase{"SectionsSkipUsedHead", {14, 12}, italianOrder, 10},
                ColorCase{"SectionsAfterTheHead", {14, 12, 10}, italianOrder, 0},
                ColorCase{"SectionsAllButOneUsed",
                          {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14},
                          italianOrder,
                          9},
                ColorCase{"SectionsAllUsedOnce",
                          {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14},
                          italianOrder,
                          14},
                ColorCase{"RepeatsMatter",
                          {14, 14, 12, 10, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 13},
                          italianOrder,
                          12}),
        [](const testing::TestParamInfo<ColorCase> &info) { return std::string(info.param.name); });

TEST(FreshColorCandidates, FoldersTryEveryIndexAscending)
{
    EXPECT_EQ(folderCandidates, QList<int>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
    EXPECT_EQ(FreshColor::candidates(true), Pastels::sectionOrder());
}

TEST(PastelTable, SectionOrderByLanguage)
{
    EXPECT_EQ(Pastels::sectionOrder(u"it"),
              QList<int>({14, 12, 10, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 13}));
    EXPECT_EQ(Pastels::sectionOrder(u"en"),
              QList<int>({11, 10, 12, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 14}));
    EXPECT_EQ(Pastels::sectionOrder(u"pt-BR").mid(0, 4), QList<int>({14, 3, 11, 12}));
    EXPECT_EQ(Pastels::sectionOrder(u"zh-Hans").mid(0, 2), QList<int>({10, 3}));
}

TEST(PastelTable, IndicesWrapAround)
{
    EXPECT_STREQ(Pastels::pastel(15).name, "Pesca");
    EXPECT_STREQ(Pastels::pastel(16).name, "Salvia");
    EXPECT_STREQ(Pastels::pastel(-1).name, "Verde");
    EXPECT_STREQ(Pastels::pastel(-15).name, "Pesca");
    EXPECT_EQ(Pastels::all.size(), 15u);
    EXPECT_EQ(Pastels::pastel(10).ink, 0xC0392Bu);
}

} // namespace
