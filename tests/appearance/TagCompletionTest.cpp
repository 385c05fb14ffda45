/*
 * Checks how typed text becomes a tag, which of the store's tags are offered for it and in what
 * order, and how a suggestion's label splits into a bold and a regular part. Tests that need tags
 * use a fixture: they replace the store's notes with setNotes, then ask for matches, recent tags
 * or suggestions, which follow from those notes. The normalizing and label tests need no store.
 * Expected lists are compared whole, so order and length count as much as content.
 */
#include "support/StoreOnFolder.h"

#include "appearance/TagCompletion.h"

#include <gtest/gtest.h>

namespace {

// A fixed moment in UTC, so which note is newer depends on the minutes given and not on the
// machine's clock or time zone.
const QDateTime start = QDateTime(QDate(2025, 3, 1), QTime(9, 0), Qt::UTC);

// A larger number makes a more recently changed note: 10 gives 09:10, 5 gives 09:05. Each call
// draws a fresh id, so notes with equal tags and minutes are still different notes.
Note taggedNote(QStringList tags, int minutesAfterStart)
{
    Note note;
    note.id = QUuid::createUuid();
    note.tags = std::move(tags);
    note.updatedAt = start.addSecs(minutesAfterStart * 60);
    return note;
}

// A store on a folder of its own whose live notes the test sets.
class TagCompletionTest : public StoreOnFolder
{
protected:
    // GoogleTest builds a new fixture object for each test, so each one starts with a store made
    // anew.
    std::unique_ptr<Store> store = makeStore();
};

} // namespace

TEST(TagCompletion, NormalizesTypedTags)
{
    // Outer blanks go, then the first run of hashes with the blanks after it; each inner run of
    // blanks, tabs or newlines becomes one hyphen. Later hashes stay: "# #inner" keeps its second
    // one, and "c#  sharp#" keeps both. Input with nothing left gives an empty string.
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

TEST_F(TagCompletionTest, CountsOccurrencesAndBreaksTiesAsTheStoresTags)
{
    // al-b is carried twice by one note, al-a once: the store counts two
    // occurrences of al-b, so it comes first.
    store->setNotes({taggedNote({u"al-b"_qs, u"al-b"_qs}, 0), taggedNote({u"al-a"_qs}, 1)});
    EXPECT_EQ(TagCompletion::matches(*store, u"al"_qs, {}, 6),
              QStringList({u"al-b"_qs, u"al-a"_qs}));

    // Equal counts come in the order of the store's tags, whatever the order
    // of the notes.
    store->setNotes({taggedNote({u"w7"_qs}, 0), taggedNote({u"W-b"_qs}, 1),
                     taggedNote({u"w07"_qs}, 2), taggedNote({u"wc"_qs, u"wa"_qs}, 3),
                     taggedNote({u"w10"_qs}, 4)});
    QStringList storeOrder;
    for (const TagInfo &tag : store->allTags()) {
        if (tag.name.startsWith(u'w'))
            storeOrder.append(tag.name);
    }
    // Six names begin with w in either case, but startsWith minds case and drops W-b, so five
    // remain. Five is also under the limit of 6 below, so the limit cannot hide a missing tag.
    ASSERT_EQ(storeOrder.size(), 5);
    EXPECT_EQ(TagCompletion::matches(*store, u"w"_qs, {}, 6), storeOrder);
}

TEST_F(TagCompletionTest, MatchesPrefixesBeforeSubstringsByCount)
{
    // myproject is on three notes and each other tag on one, so the order among the prefix matches
    // comes from the store's tie-break.
    store->setNotes({
            taggedNote({u"pro-jects"_qs, u"myproject"_qs}, 0),
            taggedNote({u"myproject"_qs, u"project"_qs}, 1),
            taggedNote({u"myproject"_qs, u"Work"_qs, u"prova"_qs}, 2),
            taggedNote({u"pro-jection"_qs, u"workshop"_qs}, 3),
    });
    struct Case
    {
        const char *what;
        QString query;
        QStringList excluded;
        int limit;
        QStringList expected;
    };
    // "#Pro Ject" is looked up as pro-ject, which is why project is missing from its result.
    // Exclusion and the limit are tried on the same query, pro, to show what each takes away from
    // the full list.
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
        EXPECT_EQ(TagCompletion::matches(*store, c.query, c.excluded, c.limit), c.expected)
                << c.what;
}

TEST_F(TagCompletionTest, EmptyQueriesGiveAtMostFourRecentTags)
{
    // Notes are read from newest to oldest, and tags within a note in their own order. shared is
    // on two notes but is listed once, at its newest place; the notes with equal times keep the
    // order given here.
    const QList<Note> notes{
            taggedNote({u"old"_qs, u"shared"_qs}, 0),
            taggedNote({u"newest"_qs, u"shared"_qs, u"b"_qs}, 10),
            taggedNote({u"tie-first"_qs}, 5),
            taggedNote({u"tie-second"_qs}, 5),
    };
    store->setNotes(notes);
    const QStringList expected{u"newest"_qs, u"shared"_qs, u"b"_qs, u"tie-first"_qs};
    EXPECT_EQ(TagCompletion::matches(*store, QString(), {}, 6), expected);
    EXPECT_EQ(TagCompletion::matches(*store, u"  ##  "_qs, {}, 6), expected);
    // The cap of four belongs to matches: asked directly for 10, the store gives all five tags
    // that are not excluded.
    EXPECT_EQ(store->recentTags({u"shared"_qs}, 10),
              QStringList({u"newest"_qs, u"b"_qs, u"tie-first"_qs, u"tie-second"_qs, u"old"_qs}));
    EXPECT_EQ(store->recentTags({}, 1), QStringList({u"newest"_qs}));
    store->setNotes({});
    EXPECT_TRUE(store->recentTags({}, 4).isEmpty());
}

TEST_F(TagCompletionTest, SuggestionsLeaveOutTheNotesOwnTags)
{
    Note mine = taggedNote({u"casa"_qs}, 20);
    // The other note is older and carries the note's own tag too, so casa has to be dropped by
    // name, even though another note holds it.
    store->setNotes({mine, taggedNote({u"casa"_qs, u"cassa"_qs, u"caffè"_qs}, 1)});

    const auto typed = TagCompletion::suggestionsFor(*store, mine.id, u"ca"_qs);
    EXPECT_FALSE(typed.recentOnly);
    EXPECT_EQ(typed.tags, QStringList({u"caffè"_qs, u"cassa"_qs}));

    // Without a query the order is that of the tags in the note, cassa before caffè; with "ca"
    // above, equal counts put caffè first.
    const auto empty = TagCompletion::suggestionsFor(*store, mine.id, QString());
    EXPECT_TRUE(empty.recentOnly);
    EXPECT_EQ(empty.tags, QStringList({u"cassa"_qs, u"caffè"_qs}));

    const auto blank = TagCompletion::suggestionsFor(*store, mine.id, u" "_qs);
    EXPECT_FALSE(blank.recentOnly) << "the caption follows the text as typed";

    const auto stranger = TagCompletion::suggestionsFor(*store, QUuid::createUuid(), u"ca"_qs);
    EXPECT_EQ(stranger.tags, QStringList({u"casa"_qs, u"caffè"_qs, u"cassa"_qs}))
            << "an unknown note excludes nothing; casa has two notes";
    const auto unknown = TagCompletion::suggestionsFor(*store, QUuid::createUuid(), QString());
    EXPECT_TRUE(unknown.tags.contains(u"casa"_qs)) << "an unknown note excludes nothing";

    // The one tag left in the store is the note's own, so nothing remains to suggest.
    store->setNotes({mine});
    EXPECT_TRUE(TagCompletion::suggestionsFor(*store, mine.id, QString()).tags.isEmpty());
}

TEST(TagCompletion, LabelsBoldTheTypedPart)
{
    struct Case
    {
        QString tag, query, bold, regular;
    };
    // In each case bold followed by regular spells the hash and the whole tag. The query is
    // normalized first, and only a match at the start is bold: pro inside myproject leaves the
    // label regular.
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
