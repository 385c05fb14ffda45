/*
 * Checks how a note's length is measured in words, characters and characters without spaces, and
 * how a goal moves between these units. Counting takes title and body apart, since the title adds
 * to the characters but not to the words. The conversion tests use six characters for a word and
 * check both single steps and long chains.
 */
#include "focus/GoalUnit.h"
#include "model/Models.h"

#include <gtest/gtest.h>

namespace {

Note note(const QString &title, const QString &body)
{
    Note made;
    made.title = title;
    made.setBody(body);
    return made;
}

TEST(GoalUnitCount, Table)
{
    struct Row
    {
        const char *what;
        QString title;
        QString body;
        int words;
        int chars;
        int noSpaces;
    };
    // Each of these strings holds several code points for characters that a reader sees as one,
    // and they must count that way.
    const QString e = QStringLiteral("e\u0301"); // e and a combining acute
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
    const QString flag = QStringLiteral("\U0001F1EE\U0001F1F9");
    const QString thumbs = QStringLiteral("\U0001F44D\U0001F3FD");
    // A title adds its own length and one more character to the full count: Titolo and Ciao give 6
    // + 1 + 4 = 11, or 10 without spaces. Line breaks inside the body separate words but add no
    // characters, so two spaces, a break, a space, a tab and a break count 4.
    const QList<Row> rows{
            {"body only", {}, QStringLiteral("Ciao mondo"), 2, 10, 9},
            {"title, empty body", QStringLiteral("Titolo"), {}, 0, 7, 6},
            {"title and body", QStringLiteral("Titolo"), QStringLiteral("Ciao"), 1, 11, 10},
            {"CRLF is one break", {}, QStringLiteral("a\r\nb"), 2, 2, 2},
            {"every line break",
             {},
             QStringLiteral("a\nb\rc\u2028d\u2029e\u0085f\u000Bg\u000Ch"),
             8,
             8,
             8},
            {"spaces and breaks only", {}, QStringLiteral("  \n \t\n"), 0, 4, 0},
            {"title of spaces counts", QStringLiteral("  "), QStringLiteral("x"), 1, 4, 1},
            {"combining marks", {}, e + e + QStringLiteral(" ") + e, 2, 4, 3},
            {"emoji sequences", {}, family + thumbs + QStringLiteral(" ") + flag, 2, 4, 3},
            {"no-break and ideographic spaces", {}, QStringLiteral("a\u00A0b\u3000c"), 3, 5, 3},
    };
    for (const Row &row : rows) {
        const Note measured = note(row.title, row.body);
        EXPECT_EQ(GoalUnits::count(GoalUnit::Words, measured), row.words) << row.what;
        EXPECT_EQ(GoalUnits::count(GoalUnit::Chars, measured), row.chars) << row.what;
        EXPECT_EQ(GoalUnits::count(GoalUnit::CharsNoSpaces, measured), row.noSpaces) << row.what;
    }
}

TEST(GoalUnitRaw, ReadsKnownValuesAndFallsBackToWords)
{
    for (const GoalUnit unit : GoalUnits::all())
        EXPECT_EQ(GoalUnits::fromRaw(GoalUnits::raw(unit)), unit);
    // fromRaw reports an unknown value as empty, while read turns the same value into words;
    // callers choose between the two.
    EXPECT_EQ(GoalUnits::fromRaw(QStringLiteral("pages")), std::nullopt);
    EXPECT_EQ(GoalUnits::read(QStringLiteral("pages")), GoalUnit::Words);
    EXPECT_EQ(GoalUnits::read(QStringLiteral("charsNoSpaces")), GoalUnit::CharsNoSpaces);
    EXPECT_EQ(GoalUnits::shortLabel(GoalUnit::CharsNoSpaces), QStringLiteral("car. senza spazi"));
}

TEST(GoalUnitConversion, Table)
{
    using enum GoalUnit;
    struct Row
    {
        int goal;
        GoalUnit from;
        GoalUnit to;
        int expected;
    };
    // 500 words times 6 give 3000 characters. 250 characters would be about 42 words, yet 50 is
    // expected, as it is for 299. 40000 words would be 240000 characters and stop at the maximum.
    const QList<Row> rows{
            {500, Words, Chars, 3000},
            {3000, Chars, Words, 500},
            {250, Chars, Words, 50},
            {299, CharsNoSpaces, Words, 50},
            {1500, Chars, CharsNoSpaces, 1500}, // the character units keep the number
            {9000, CharsNoSpaces, Chars, 9000},
            {2000, Words, CharsNoSpaces, 12000},
            {0, Words, Chars, 0}, // no goal stays none
            {40000, Words, Chars, GoalUnits::maximumGoal}, // kept in the field's range
            {700, Words, Words, 700},
    };
    for (const Row &row : rows)
        EXPECT_EQ(GoalUnits::convertedGoal(row.goal, row.from, row.to), row.expected)
                << row.goal << " " << GoalUnits::raw(row.from).toStdString() << " → "
                << GoalUnits::raw(row.to).toStdString();
}

TEST(GoalUnitConversion, RepeatedFlipsNeverGrowTheGoal)
{
    // 33333 words make 199998 characters and must come back exactly, so results are not rounded to
    // fifties and this number must fit below the maximum.
    for (const int start : {50, 300, 500, 1500, 33333}) {
        int goal = GoalUnits::convertedGoal(start, GoalUnit::Words, GoalUnit::Chars);
        const int chars = goal;
        for (int flip = 0; flip < 10; ++flip) {
            goal = GoalUnits::convertedGoal(goal, GoalUnit::Chars, GoalUnit::CharsNoSpaces);
            goal = GoalUnits::convertedGoal(goal, GoalUnit::CharsNoSpaces, GoalUnit::Chars);
        }
        EXPECT_EQ(goal, chars) << start;
        // Also converts back to words, so the whole round trip must return the starting goal
        // without drift.
        EXPECT_EQ(GoalUnits::convertedGoal(goal, GoalUnit::Chars, GoalUnit::Words), start) << start;
    }
}

} // namespace
