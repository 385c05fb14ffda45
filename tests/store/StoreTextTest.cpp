/*
 * Checks the text rules of StoreText: the stored form of a tag, a usable file name, and a default
 * title made from a date. Tables of cases cover tags and file names, and separate tests cover the
 * length limits. safeFileName keeps two limits at once, 120 characters as a reader sees them and a
 * number of UTF-8 bytes, 255 unless the caller passes another; whichever is reached first decides.
 */
#include "store/StoreText.h"

#include "StorePrinters.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

struct TagCase
{
    const char *name;
    QString typed;
    QString expected;
};

class NormalizeTag : public testing::TestWithParam<TagCase>
{
};

TEST_P(NormalizeTag, GivesTheStoredForm)
{
    EXPECT_EQ(StoreText::normalizeTag(GetParam().typed), GetParam().expected);
}

// The leading run of hashes goes first, then the space around what is left, so "# #idea" keeps its
// second hash. Each run of white space inside, no-break space included, becomes one dash.
INSTANTIATE_TEST_SUITE_P(
        Cases, NormalizeTag,
        testing::Values(
                TagCase{"SpacesHashAndTwoWords", u"  #My Tag "_qs, u"my-tag"_qs},
                TagCase{"HashSpaceWord", u"# Lavoro"_qs, u"lavoro"_qs},
                TagCase{"TabsAndNewlinesSeparate", u"da\tfare\nsubito"_qs, u"da-fare-subito"_qs},
                TagCase{"RunsOfSpaceJoinOnce", u"a   b"_qs, u"a-b"_qs},
                TagCase{"AlreadyNormal", u"da-fare"_qs, u"da-fare"_qs},
                TagCase{"EveryLeadingHash", u"###idea"_qs, u"idea"_qs},
                TagCase{"SecondHashAfterSpaceStays", u"# #idea"_qs, u"#idea"_qs},
                TagCase{"InnerAndTrailingHashStay", u"c#  f#"_qs, u"c#-f#"_qs},
                TagCase{"OnlyHashes", u"###"_qs, QString()},
                TagCase{"Blank", u" \n\t "_qs, QString()},
                TagCase{"AccentsLowerCased", u"#Città Età"_qs, u"città-età"_qs},
                TagCase{"EmojiAndCjk", u"🍵 日本"_qs, u"🍵-日本"_qs},
                TagCase{"NonBreakingSpaceSeparates", u"caffè\u00A0latte"_qs, u"caffè-latte"_qs}),
        [](const testing::TestParamInfo<TagCase> &info) { return std::string(info.param.name); });

struct FileNameCase
{
    const char *name;
    QString given;
    QString expected;
};

class SafeFileName : public testing::TestWithParam<FileNameCase>
{
};

TEST_P(SafeFileName, GivesAUsableName)
{
    EXPECT_EQ(StoreText::safeFileName(GetParam().given), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
        Cases, SafeFileName,
        testing::Values(
                FileNameCase{"Plain", u"Diario di viaggio"_qs, u"Diario di viaggio"_qs},
                FileNameCase{"EachForbiddenCharacterIsADash", u"/:\\?%*|\"<>"_qs, u"----------"_qs},
                FileNameCase{"SeparatorsInside", u"a/b:c"_qs, u"a-b-c"_qs},
                FileNameCase{"OnlySpaces", u"    "_qs, u"Senza titolo"_qs},
                FileNameCase{"Empty", QString(), u"Senza titolo"_qs},
                FileNameCase{"Trimmed", u"  \n Idee \t"_qs, u"Idee"_qs},
                FileNameCase{"Dot", u"."_qs, u"Senza titolo"_qs},
                FileNameCase{"DotDot", u" .. "_qs, u"Senza titolo"_qs},
                FileNameCase{"ThreeDotsAreAName", u"..."_qs, u"..."_qs},
                FileNameCase{"ParentPathBecomesDashes", u"../x"_qs, u"..-x"_qs},
                FileNameCase{"NulIsADash", u"a"_qs + QChar(0) + u"b"_qs, u"a-b"_qs},
                FileNameCase{"ControlCharactersGo", u"a\u0007b\nc\u0085\u001b"_qs, u"abc"_qs},
                FileNameCase{"DotAfterControlsGo", u"\u0001.\u0002"_qs, u"Senza titolo"_qs},
                FileNameCase{"Accents", u"Perché così?"_qs, u"Perché così-"_qs}),
        [](const testing::TestParamInfo<FileNameCase> &info) {
            return std::string(info.param.name);
        });

TEST(SafeFileNameLimits, CutsTo120CharactersAfterTheTrim)
{
    // Trimmed, this is 124 characters, and the cut at 120 leaves 119 letters and a space. Cutting
    // before the trim would leave only 118 letters.
    const QString name =
            QStringLiteral("  ") + QString(119, QLatin1Char('a')) + QStringLiteral(" tail");
    const QString safe = StoreText::safeFileName(name);
    EXPECT_EQ(safe.size(), 120);
    EXPECT_EQ(safe, QString(119, QLatin1Char('a')) + QLatin1Char(' ')); // may end in a space
}

TEST(SafeFileNameLimits, CountsUserPerceivedCharacters)
{
    // A family emoji is one character of several code points.
    const QString family = QStringLiteral("👨‍👩‍👧");
    QString name;
    for (int i = 0; i < 130; ++i)
        name += QStringLiteral("e\u0301"); // e and a combining acute accent
    // 120 characters of two UTF-16 units give 240. They take 360 bytes in UTF-8, so the limit is
    // raised to let the character count alone decide.
    const QString safe = StoreText::safeFileName(name, 1000);
    EXPECT_EQ(safe.size(), 240);

    const QString cut = StoreText::safeFileName(family + family, 25);
    EXPECT_EQ(cut, family); // 18 bytes each: the second would not fit, and is not split
}

TEST(SafeFileNameLimits, FitsTheByteLimitOnACharacterBoundary)
{
    QString cjk;
    for (int i = 0; i < 120; ++i)
        cjk += QChar(0x65E5); // 3 bytes in UTF-8
    // 120 characters are allowed but need 360 bytes; 255 / 3 leaves 85.
    const QString safe = StoreText::safeFileName(cjk);
    EXPECT_EQ(safe.toUtf8().size(), 255);
    EXPECT_EQ(safe.size(), 85);

    QString emoji;
    for (int i = 0; i < 100; ++i)
        emoji += QStringLiteral("🍵"); // 4 bytes each
    // 255 / 4 gives 63 whole emoji: 252 bytes, or 126 UTF-16 units, as each is a surrogate pair.
    const QString cut = StoreText::safeFileName(emoji);
    EXPECT_EQ(cut.toUtf8().size(), 252);
    EXPECT_EQ(cut, emoji.left(126));
    EXPECT_FALSE(cut.back().isHighSurrogate());
}

TEST(SafeFileNameLimits, ASmallerBudgetLeavesRoomForASuffix)
{
    const QString name(200, QLatin1Char('x'));
    // 247 bytes hold more than 120 one-byte characters, so the character limit decides; with 100,
    // the bytes do.
    EXPECT_EQ(StoreText::safeFileName(name, 255 - 8).size(), 120);
    EXPECT_EQ(StoreText::safeFileName(name, 100).size(), 100);
    EXPECT_EQ(StoreText::safeFileName(u"ab.cd"_qs, 1), u"a"_qs);
    // The cut leaves ".", so the check for dots must hold after it too. The fallback comes back
    // whole, 12 bytes, though the limit is 1.
    EXPECT_EQ(StoreText::safeFileName(u".a"_qs, 1), u"Senza titolo"_qs); // never "."
}

TEST(DefaultTitle, UsesTwoDigitDateAnd24HourTime)
{
    const QDateTime afterMidnight(QDate(2024, 3, 9), QTime(0, 5), QTimeZone::systemTimeZone());
    EXPECT_EQ(StoreText::defaultTitle(afterMidnight), u"240309 00:05 nota senza titolo"_qs);
    // Seconds are dropped, not rounded: 23:59:59 stays 23:59 on the same day.
    const QDateTime evening(QDate(2025, 12, 31), QTime(23, 59, 59), QTimeZone::systemTimeZone());
    EXPECT_EQ(StoreText::defaultTitle(evening), u"251231 23:59 nota senza titolo"_qs);
}

TEST(DefaultTitle, WritesTheLocalTimeOfAUtcDate)
{
    const QDateTime utc(QDate(2024, 7, 1), QTime(10, 30), QTimeZone::utc());
    // The expected text is worked out from the local time, so the test does not depend on the
    // machine's zone: at UTC+2 the title begins with 240701 12:30.
    const QDateTime local = utc.toLocalTime();
    const QString expected = local.date().toString(u"yyMMdd") + QLatin1Char(' ')
                             + local.time().toString(u"HH:mm") + u" nota senza titolo"_qs;
    EXPECT_EQ(StoreText::defaultTitle(utc), expected);
}

} // namespace
