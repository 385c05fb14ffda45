#include "appearance/TagCompletion.h"

#include <gtest/gtest.h>

namespace {

const QDateTime start = QDateTime(QDate(2025, 3, 1), QTime(9, 0), Qt::UTC);

Note noteWith(QStringList tags, int minutesAfterStart)
{
    Note note;
    note.tags = std::move(tags);
    note.updatedAt = start.addSecs(minutesAfterStart * 60);
    return note;
}

} // namespace

TEST(TagCompletion, NormalizesTypedTags)
{
    const std::pair<QString, QString> cases[] = {
            {u"  #My Tag "_qs, u"my-tag"_qs},
            {u"# Word"_qs, u"word"_qs},
            {u"a\tb\nc"_qs, u"a-b-c"_qs},
            {u"pro-ject"_qs, u"pro-ject"_qs},
            {u"# #inner"_qs, u"#inner"_qs},
            {u"###"_qs, QString()},
            {u"   "_qs, QString()},
            {u"c#  sharp#"_qs, u"c#-sharp#"_qs},
            {u"Città Vecchia"_qs, u"città-vecchia"_qs},
            {u"#日本 語"_qs, u"日本-語"_qs},
    };
    for (const auto &[input, expected] : cases)
        EXPECT_EQ(TagCompletion::normalize(input), expected) << input.toStdString();
}

TEST(TagCompletion, AllTagsCountsNotesInFinderOrder)
{
    const QList<Note> notes{noteWith({u"tag10"_qs, u"Beta"_qs}, 0),
                            noteWith({u"tag2"_qs, u"alpha"_qs, u"alpha"_qs}, 1),
                            noteWith({u"tag10"_qs}, 2)};
    const QList<TagInfo> tags = TagCompletion::allTags(notes);
    const QList<TagInfo> expected{
            {u"alpha"_qs, 1}, {u"Beta"_qs, 1}, {u"tag2"_qs, 1}, {u"tag10"_qs, 2}};
    EXPECT_EQ(tags, expected);
}

TEST(TagCompletion, MatchesPrefixesBeforeSubstringsByCount)
{
    const QList<Note> notes{
            noteWith({u"pro-jects"_qs, u"myproject"_qs}, 0),
            noteWith({u"myproject"_qs, u"project"_qs}, 1),
            noteWith({u"myproject"_qs, u"Work"_qs, u"prova"_qs}, 2),
            noteWith({u"pro-jection"_qs, u"workshop"_qs}, 3),
    };
    struct Case
    {
        const char *what;
        QString query;
        QStringList excluded;
        int limit;
        QStringList expected;
    };
    const Case cases[] = {
            {"prefix with one note beats substring with three",
             u"pro"_qs,
             {},
             6,
             {u"pro-jection"_qs, u"pro-jects"_qs, u"project"_qs, u"prova"_qs, u"myproject"_qs}},
            {"typed hash and words normalize",
             u"#Pro Ject"_qs,
             {},
             6,
             {u"pro-jection"_qs, u"pro-jects"_qs}},
            {"the tag equal to the query is left out", u"project"_qs, {}, 6, {u"myproject"_qs}},
            {"excluded names never come",
             u"pro"_qs,
             {u"prova"_qs, u"pro-jects"_qs},
             6,
             {u"pro-jection"_qs, u"project"_qs, u"myproject"_qs}},
            {"the limit cuts", u"pro"_qs, {}, 2, {u"pro-jection"_qs, u"pro-jects"_qs}},
            {"case must agree", u"wo"_qs, {}, 6, {u"workshop"_qs}},
            {"no match", u"zzz"_qs, {}, 6, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TagCompletion::matches(notes, c.query, c.excluded, c.limit), c.expected)
                << c.what;
}

TEST(TagCompletion, EqualCountsKeepNameOrder)
{
    const QList<Note> notes{noteWith({u"wb"_qs}, 0), noteWith({u"Wa"_qs}, 1),
                            noteWith({u"wc"_qs, u"wa2"_qs}, 2)};
    EXPECT_EQ(TagCompletion::matches(notes, u"w"_qs, {}, 6),
              QStringList({u"wa2"_qs, u"wb"_qs, u"wc"_qs}));
}

TEST(TagCompletion, EmptyQueriesGiveAtMostFourRecentTags)
{
    const QList<Note> notes{
            noteWith({u"old"_qs, u"shared"_qs}, 0),
            noteWith({u"newest"_qs, u"shared"_qs, u"b"_qs}, 10),
            noteWith({u"tie-first"_qs}, 5),
            noteWith({u"tie-second"_qs}, 5),
    };
    const QStringList expected{u"newest"_qs, u"shared"_qs, u"b"_qs, u"tie-first"_qs};
    EXPECT_EQ(TagCompletion::matches(notes, QString(), {}, 6), expected);
    EXPECT_EQ(TagCompletion::matches(notes, u"  ##  "_qs, {}, 6), expected);
    EXPECT_EQ(TagCompletion::recent(notes, {u"shared"_qs}, 10),
              QStringList({u"newest"_qs, u"b"_qs, u"tie-first"_qs, u"tie-second"_qs, u"old"_qs}));
    EXPECT_EQ(TagCompletion::recent(notes, {}, 1), QStringList({u"newest"_qs}));
    EXPECT_TRUE(TagCompletion::recent({}, {}, 4).isEmpty());
}

TEST(TagCompletion, SuggestionsLeaveOutTheNotesOwnTags)
{
    Note mine = noteWith({u"casa"_qs}, 20);
    const QList<Note> notes{mine, noteWith({u"casa"_qs, u"cassa"_qs, u"caffè"_qs}, 1)};

    const auto typed = TagCompletion::suggestionsFor(notes, mine.id, u"ca"_qs);
    EXPECT_FALSE(typed.recentOnly);
    EXPECT_EQ(typed.tags, QStringList({u"caffè"_qs, u"cassa"_qs}));

    const auto empty = TagCompletion::suggestionsFor(notes, mine.id, QString());
    EXPECT_TRUE(empty.recentOnly);
    EXPECT_EQ(empty.tags, QStringList({u"cassa"_qs, u"caffè"_qs}));

    const auto blank = TagCompletion::suggestionsFor(notes, mine.id, u" "_qs);
    EXPECT_FALSE(blank.recentOnly) << "the caption follows the text as typed";

    const auto stranger = TagCompletion::suggestionsFor(notes, QUuid::createUuid(), u"ca"_qs);
    EXPECT_EQ(stranger.tags, QStringList({u"casa"_qs, u"caffè"_qs, u"cassa"_qs}))
            << "an unknown note excludes nothing; casa has two notes";
    const auto unknown = TagCompletion::suggestionsFor(notes, QUuid::createUuid(), QString());
    EXPECT_TRUE(unknown.tags.contains(u"casa"_qs)) << "an unknown note excludes nothing";

    const QList<Note> onlyMine{mine};
    EXPECT_TRUE(TagCompletion::suggestionsFor(onlyMine, mine.id, QString()).tags.isEmpty());
}

TEST(TagCompletion, LabelsBoldTheTypedPart)
{
    struct Case
    {
        QString tag, query, bold, regular;
    };
    const Case cases[] = {
            {u"pro-jects"_qs, u"#Pro Ject"_qs, u"#pro-ject"_qs, u"s"_qs},
            {u"città"_qs, u"cit"_qs, u"#cit"_qs, u"tà"_qs},
            {u"lavoro"_qs, u"#"_qs, u"#"_qs, u"lavoro"_qs},
            {u"lavoro"_qs, QString(), QString(), u"#lavoro"_qs},
            {u"myproject"_qs, u"pro"_qs, QString(), u"#myproject"_qs},
    };
    for (const Case &c : cases) {
        const auto parts = TagCompletion::labelParts(c.tag, c.query);
        EXPECT_EQ(parts.bold, c.bold) << c.tag.toStdString();
        EXPECT_EQ(parts.regular, c.regular) << c.tag.toStdString();
    }
}

TEST(TagCompletion, FinderOrderComparesDigitsByValue)
{
    const std::tuple<QString, QString, int> cases[] = {
            {u"tag2"_qs, u"tag10"_qs, -1},   {u"Tag10"_qs, u"tag9"_qs, 1},
            {u"alpha"_qs, u"Beta"_qs, -1},   {u"a007"_qs, u"a7"_qs, 0},
            {u"2024 note"_qs, u"100"_qs, 1}, {u"x"_qs, u"x1"_qs, -1},
            {u"casa"_qs, u"CASA"_qs, 0},
    };
    for (const auto &[a, b, order] : cases)
        EXPECT_EQ(TagCompletion::finderCompare(a, b), order)
                << a.toStdString() << " vs " << b.toStdString();
}
