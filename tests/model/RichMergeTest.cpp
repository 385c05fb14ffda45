#include "model/RichMerge.h"
#include "model/Diff3.h"
#include "support/RichTestSupport.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace RichTest;

namespace {

// Texts whose lines are paragraphs: what each side made of the base, and
// what the merge must give.
struct TextCase
{
    const char *name;
    const char *base;
    const char *ours;
    const char *theirs;
    const char *merged;
    bool conflict = false;
};

class TextMerges : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(TextMerges, KeepEveryChangeThatDoesNotCollide)
{
    const TextCase &c = GetParam();
    const RichMerge::TextResult result = RichMerge::text(
            QString::fromUtf8(c.base), QString::fromUtf8(c.ours), QString::fromUtf8(c.theirs));
    EXPECT_EQ(result.text.toStdString(), c.merged);
    EXPECT_EQ(result.conflict, c.conflict);
}

const TextCase textCases[] = {
        {"differentParagraphs", "a\nb\nc", "a1\nb\nc", "a\nb\nc3", "a1\nb\nc3"},
        {"differentWordsOfOneParagraph", "uno due tre", "UNO due tre", "uno due TRE",
         "UNO due TRE"},
        {"bothTypedAtTheEndOfOneParagraph", "x", "x y", "x z", "x y z"},
        {"oneWentOnTypingWhatBothHad", "caro", "caro amic", "caro amico mio", "caro amico mio"},
        {"bothAddedParagraphsAtTheEnd", "a", "a\nb", "a\nc", "a\nb\nc"},
        {"theSameChangeOnBothSides", "a b", "a c", "a c", "a c"},
        {"deletionsOfDifferentParagraphs", "a\nb\nc\nd", "a\nc\nd", "a\nb\nc", "a\nc"},
        {"anInsertionBesideAChange", "uno due", "uno due tre", "uno DUE", "uno DUE tre"},
        {"accentsAndEmojiAreWords", "caffè", "caffè ☕ forte", "caffè lungo", "caffè ☕ forte lungo"},
        {"theSameWordChangedTwoWays", "il gatto nero", "il gatto bianco", "il gatto rosso",
         "il gatto bianco", true},
        {"aParagraphDeletedHereEditedThere", "a\nb\nc", "a\nc", "a\nbb\nc", "a\nc", true},
        {"aConflictLeavesTheOtherChangesMerged", "uno\ndue\ntre", "uno\nDUE\ntre", "uno!\nduo\ntre",
         "uno!\nDUE\ntre", true},
};

INSTANTIATE_TEST_SUITE_P(RichMerge, TextMerges, ::testing::ValuesIn(textCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(RichMerge, WithoutABaseTheVersionHoldingTheOtherIsTaken)
{
    const struct
    {
        QString ours, theirs, merged;
        bool conflict;
    } cases[] = {
            {u"a b c"_s, u"a b"_s, u"a b c"_s, false},
            {u"a b"_s, u"a b\nc"_s, u"a b\nc"_s, false},
            {u"a x"_s, u"a y"_s, u"a x"_s, true},
    };
    for (const auto &c : cases) {
        const RichMerge::TextResult result = RichMerge::textWithoutBase(c.ours, c.theirs);
        EXPECT_EQ(result.text, c.merged) << c.ours.toStdString();
        EXPECT_EQ(result.conflict, c.conflict) << c.ours.toStdString();
    }
}

TEST(RichMerge, StylesAndParagraphSettingsTravelWithTheirWords)
{
    const RichDoc base =
            doc({para({run(u"ciao "_s), run(u"mondo"_s, {.b = true})}), para({run(u"latte"_s)})});
    // Here: the greeting went on, and the second line became a check item.
    const RichDoc ours = doc(
            {para({run(u"ciao "_s), run(u"mondo"_s, {.b = true}), run(u" e tutti"_s, {.i = true})}),
             item(RichList::Check, {run(u"latte"_s)})});
    // There: the first word changed, and the second line grew.
    const RichDoc theirs = doc({para({run(u"salve "_s), run(u"mondo"_s, {.b = true})}),
                                para({run(u"latte e pane"_s)})});
    const RichMerge::DocResult result = RichMerge::doc(base, ours, theirs);
    EXPECT_FALSE(result.conflict);
    const RichDoc expected = doc({para({run(u"salve "_s), run(u"mondo"_s, {.b = true}),
                                        run(u" e tutti"_s, {.i = true})}),
                                  item(RichList::Check, {run(u"latte e pane"_s)})});
    EXPECT_EQ(result.doc, expected);
}

TEST(RichMerge, AnAttachmentIsOneWholeWord)
{
    const RichDoc base = doc({para({run(u"foto: "_s), attachment(u"A"_s)})});
    const RichDoc ours = doc({para({run(u"la foto: "_s), attachment(u"A"_s)})});
    const RichDoc theirs = doc({para({run(u"foto: "_s), attachment(u"B"_s)})});
    const RichMerge::DocResult result = RichMerge::doc(base, ours, theirs);
    EXPECT_FALSE(result.conflict);
    EXPECT_EQ(result.doc, doc({para({run(u"la foto: "_s), attachment(u"B"_s)})}));
}

// The common units found are common and as many as the longest common
// subsequence has, on random sequences of a few symbols.
TEST(Diff3, FindsALongestCommonSubsequence)
{
    QRandomGenerator random(61);
    for (int round = 0; round < 300; ++round) {
        QList<int> a, b;
        for (int i = int(random.bounded(40)); i > 0; --i)
            a.append(int(random.bounded(4)));
        for (int i = int(random.bounded(40)); i > 0; --i)
            b.append(int(random.bounded(4)));
        QList<QList<int>> longest(a.size() + 1, QList<int>(b.size() + 1, 0));
        for (qsizetype i = a.size() - 1; i >= 0; --i) {
            for (qsizetype j = b.size() - 1; j >= 0; --j) {
                longest[i][j] = a.at(i) == b.at(j) ? longest[i + 1][j + 1] + 1
                                                   : std::max(longest[i + 1][j], longest[i][j + 1]);
            }
        }
        const std::optional<Diff3::Matches> matches = Diff3::commonUnits(a, b);
        ASSERT_TRUE(matches);
        EXPECT_EQ(matches->size(), longest[0][0]) << round;
        qsizetype lastA = -1, lastB = -1;
        for (const auto &[i, j] : *matches) {
            EXPECT_EQ(a.at(i), b.at(j)) << round;
            EXPECT_GT(i, lastA) << round;
            EXPECT_GT(j, lastB) << round;
            lastA = i;
            lastB = j;
        }
    }
}

TEST(Diff3, GivesUpBeyondTheEditsAllowed)
{
    QList<int> a(100), b(100);
    std::iota(a.begin(), a.end(), 0);
    std::iota(b.begin(), b.end(), 1000);
    EXPECT_FALSE(Diff3::commonUnits(a, b, 50));
    EXPECT_TRUE(Diff3::commonUnits(a, b, 200));
}

} // namespace
