#include "StoreOpsFixture.h"

#include "store/NoteSearch.h"
#include "store/NoteTextIndex.h"
#include "store/SearchHits.h"
#include "support/RichTestSupport.h"
#include "support/Waits.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Notes whose texts share beginnings, letter case, accents and tags, so a
// query typed letter by letter finds fewer notes at each step.
QList<Note> searchHitsLibrary()
{
    QList<Note> notes{
            fixture::note(u"Caffè del mattino"_s, u"latte e zucchero"_s, 1),
            fixture::note(u"CAFFETTIERA"_s, u"da lavare"_s, 2),
            fixture::note(u"Cena"_s, u"caffè e dolce, poi la Straße"_s, 3),
            fixture::note(u"Spesa"_s, u"pane, LATTE, caffe"_s, 4),
            fixture::note(u""_s, u"prima riga: cafe\nseconda"_s, 5),
            fixture::note(u"Giardino"_s, u"rose e gerani"_s, 6),
            fixture::note(u"Viaggio"_s, u"東京 e 🚀 partenza"_s, 7),
            fixture::note(u"Ricetta"_s, u"farina"_s, 8),
    };
    notes[7].tags = {u"caffetteria"_s, u"dolci"_s};
    notes[5].tags = {u"Giardinaggio"_s};
    return notes;
}

// The positions a plain scan finds the query at.
QList<qsizetype> scannedPositions(const QList<Note> &notes, const QString &query)
{
    QList<qsizetype> found;
    for (qsizetype at = 0; at < notes.size(); ++at) {
        if (NoteSearch::matches(notes.at(at), query))
            found.append(at);
    }
    return found;
}

QList<QUuid> searchHitIDs(const QList<Note> &notes)
{
    QList<QUuid> ids;
    for (const Note &note : notes)
        ids.append(note.id);
    return ids;
}

// Words typed letter by letter, taken back, and typed anew.
const QStringList searchHitQueries{
        u"c"_s,        u"ca"_s,      u"caf"_s,    u"caff"_s, u"caffè"_s, u"caff"_s, u"caffe"_s,
        u"caffet"_s,   u"CAFFET"_s,  u"caf"_s,    u"ca"_s,   u"l"_s,     u"la"_s,   u"lat"_s,
        u"latte"_s,    u"STRASSE"_s, u"straße"_s, u"東"_s,   u"東京"_s,  u"🚀"_s,    u"giardin"_s,
        u"giardina"_s, u"x"_s,       u"xy"_s,     u"e"_s,    u"e "_s,    u"e z"_s,  u"dolci"_s};

TEST(SearchHits, EveryTypedQueryFindsWhatAPlainScanFinds)
{
    const QList<Note> notes = searchHitsLibrary();
    NoteTextIndex text;
    SearchHits hits(notes, text);
    for (const QString &query : searchHitQueries) {
        SCOPED_TRACE(query.toStdString());
        EXPECT_EQ(hits.positions(query), scannedPositions(notes, query));
    }
}

TEST(SearchHits, AGrowingQueryTestsOnlyTheEarlierHitsAndARepeatedOneNothing)
{
    const QList<Note> notes = searchHitsLibrary();
    NoteTextIndex text;
    SearchHits hits(notes, text);
    const qsizetype found = hits.positions(u"caf"_s).size();
    ASSERT_GT(found, 0);
    ASSERT_LT(found, notes.size());
    const qsizetype before = hits.tested();
    EXPECT_EQ(hits.positions(u"caff"_s), scannedPositions(notes, u"caff"_s));
    EXPECT_EQ(hits.tested() - before, found) << "only the hits of \"caf\" were tested";

    const qsizetype afterGrowing = hits.tested();
    EXPECT_EQ(hits.positions(u"caf"_s), scannedPositions(notes, u"caf"_s));
    EXPECT_EQ(hits.tested(), afterGrowing) << "a letter taken back is answered at once";

    // A query that holds no earlier one looks through every note.
    hits.positions(u"rose"_s);
    EXPECT_EQ(hits.tested() - afterGrowing, notes.size());
}

TEST(SearchHits, KeptAnswersFollowEditsAdditionsAndRemovals)
{
    QList<Note> notes = searchHitsLibrary();
    NoteTextIndex text;
    SearchHits hits(notes, text);
    const QStringList kept{u"caf"_s, u"caffè"_s, u"latte"_s, u"dolci"_s};
    for (const QString &query : kept)
        hits.positions(query);
    const auto expectAllAgree = [&](const char *step) {
        for (const QString &query : kept) {
            SCOPED_TRACE(std::string(step) + ": " + query.toStdString());
            EXPECT_EQ(hits.positions(query), scannedPositions(notes, query));
        }
    };

    notes[5].setBody(u"un caffè tra le rose"_s); // now found
    hits.changed(5);
    notes[0].title = u"Colazione"_s; // still found by its body for "latte" only
    notes[0].setBody(u"latte"_s);
    hits.changed(0);
    expectAllAgree("edited");

    notes.append(fixture::note(u"Ultima"_s, u"dolci al caffè"_s));
    hits.appended();
    expectAllAgree("appended");

    notes.removeAt(2);
    hits.removed(2);
    notes.removeAt(0);
    hits.removed(0);
    expectAllAgree("removed");

    notes = searchHitsLibrary();
    hits.reset();
    expectAllAgree("replaced");
}

// A question over many notes is shared among threads: the answers, their
// order and the count of tested notes are as one thread's would be, while
// the texts are folded on the workers and once they are.
TEST(SearchHits, QuestionsOverManyNotesAnswerAsAPlainScan)
{
    const QList<Note> few = searchHitsLibrary();
    QList<Note> notes;
    for (int n = 0; n < 12'345; ++n) {
        Note note = few.at(n % few.size());
        note.title += u" %1"_s.arg(n);
        notes.append(note);
    }
    NoteTextIndex text;
    SearchHits hits(notes, text);
    const QStringList queries{u"c"_s,       u"ca"_s,  u"caff"_s, u"caffè"_s,   u"1"_s,
                              u"12"_s,      u"123"_s, u"1234"_s, u"STRASSE"_s, u"東京"_s,
                              u"giardin"_s, u"zzz"_s, u"e"_s};
    const auto expectPlainScans = [&](const char *step) {
        for (const QString &query : queries) {
            SCOPED_TRACE(std::string(step) + ": " + query.toStdString());
            EXPECT_EQ(hits.positions(query), scannedPositions(notes, query));
        }
    };
    expectPlainScans("folding");
    text.finishPreparing();
    hits.reset();
    expectPlainScans("folded");
    const qsizetype before = hits.tested();
    hits.positions(u"nessuna"_s);
    EXPECT_EQ(hits.tested() - before, notes.size()) << "each note is tested once";
}

// A look with no time to spare stops after a part of the notes and goes on
// where it stopped, each note tested once, while kept answers are asked
// between its steps; a note changed between two steps starts it over, and
// the answer has the change.
TEST(SearchHits, ALookGivenNoTimeGoesOnWhereItStopped)
{
    const QList<Note> few = searchHitsLibrary();
    QList<Note> notes;
    for (int n = 0; n < 60'000; ++n)
        notes.append(few.at(n % few.size()));
    NoteTextIndex text;
    SearchHits hits(notes, text);
    hits.positions(u"rose"_s);
    const auto lookThrough = [&](const QString &query) {
        int steps = 1;
        std::optional<QList<qsizetype>> found;
        while (!(found = hits.positionsWithin(query, std::chrono::nanoseconds(0)))) {
            ++steps;
            EXPECT_EQ(hits.positions(u"rose"_s), scannedPositions(notes, u"rose"_s));
        }
        EXPECT_EQ(*found, scannedPositions(notes, query));
        return steps;
    };
    qsizetype before = hits.tested();
    EXPECT_GT(lookThrough(u"caff"_s), 1);
    EXPECT_EQ(hits.tested() - before, notes.size()) << "each note is tested once";

    // A text typed on finishes the look for the shorter one first, which it
    // then narrows, and which is answered at once when taken back.
    before = hits.tested();
    ASSERT_EQ(hits.positionsWithin(u"lat"_s, std::chrono::nanoseconds(0)), std::nullopt);
    lookThrough(u"latt"_s);
    const qsizetype latHits = scannedPositions(notes, u"lat"_s).size();
    EXPECT_EQ(hits.tested() - before, notes.size() + latHits);
    before = hits.tested();
    EXPECT_EQ(hits.positions(u"lat"_s), scannedPositions(notes, u"lat"_s));
    EXPECT_EQ(hits.tested(), before);

    // The note changed was tested before the look stopped.
    ASSERT_EQ(hits.positionsWithin(u"latte"_s, std::chrono::nanoseconds(0)), std::nullopt);
    notes[7].setBody(u"latte"_s);
    hits.changed(7);
    lookThrough(u"latte"_s);
}

// Many notes, each one's title its own: enough for a look on the workers.
QList<Note> manySearchNotes(int count)
{
    const QList<Note> few = searchHitsLibrary();
    QList<Note> notes;
    notes.reserve(count);
    for (int n = 0; n < count; ++n) {
        Note note = few.at(n % few.size());
        note.title += u" %1"_s.arg(n);
        notes.append(note);
    }
    return notes;
}

// The answer of a question that may wait, asked again until it comes.
QList<qsizetype> waitedPositions(SearchHits &hits, const QString &query)
{
    std::optional<QList<qsizetype>> found;
    const bool came = QTest::qWaitFor(
            [&] { return bool(found = hits.positionsWithin(query, std::chrono::milliseconds(5))); },
            10'000);
    EXPECT_TRUE(came) << query.toStdString();
    return found.value_or(QList<qsizetype>{-1});
}

// A question that may wait starts a look through many notes and gives the
// thread back at once: the look goes on away from it, with no further
// question, and the answer is the plain scan's.
TEST(SearchHits, ALookThatMayWaitGoesOnAwayFromTheAskingThread)
{
    const QList<Note> notes = manySearchNotes(20'000);
    NoteTextIndex text;
    SearchHits hits(notes, text);
    for (const QString &query : {u"caff"_s, u"caffè"_s}) {
        SCOPED_TRACE(query.toStdString());
        const qsizetype before = hits.tested();
        EXPECT_EQ(hits.positionsWithin(query, std::chrono::nanoseconds(0)), std::nullopt);
        const qsizetype candidates =
                query == u"caff"_s ? notes.size() : scannedPositions(notes, u"caff"_s).size();
        ASSERT_GE(candidates, 8192);
        ASSERT_EVENTUALLY_EQ(hits.tested() - before, candidates);
        EXPECT_EQ(waitedPositions(hits, query), scannedPositions(notes, query));
        EXPECT_EQ(hits.tested() - before, candidates) << "each candidate is tested once";
    }
}

// Queries typed on, taken back, in other cases, with accents and with more
// than one word, each asked as the board asks while it types: every answer
// is the plain scan's, in the same order.
TEST(SearchHits, QueriesAskedWhileTypingAnswerAsAPlainScan)
{
    const QList<Note> notes = manySearchNotes(20'000);
    NoteTextIndex text;
    SearchHits hits(notes, text);
    const QStringList typed{u"c"_s,     u"ca"_s,      u"caf"_s,       u"caff"_s,    u"caffè"_s,
                            u"CAFFÈ"_s, u"caff"_s,    u"caffe"_s,     u"caffet"_s,  u"CAFFET"_s,
                            u"ca"_s,    u"cafe"_s,    u"e"_s,         u"e "_s,      u"e z"_s,
                            u"e zu"_s,  u"latte e"_s, u"LATTE E Z"_s, u"straße"_s,  u"STRASSE"_s,
                            u"東"_s,    u"東京"_s,    u"🚀"_s,         u"giardin"_s, u"giardina"_s,
                            u"nota"_s,  u"x"_s,       u"1"_s,         u"12"_s,      u"123"_s};
    // Each query asked once and then until answered, and each asked at once
    // after the one before, before that one's answer came.
    for (const QString &query : typed) {
        SCOPED_TRACE(query.toStdString());
        EXPECT_EQ(waitedPositions(hits, query), scannedPositions(notes, query));
    }
    for (qsizetype i = 0; i + 1 < typed.size(); ++i)
        hits.positionsWithin(typed.at(i), std::chrono::nanoseconds(0));
    EXPECT_EQ(waitedPositions(hits, typed.constLast()), scannedPositions(notes, typed.constLast()));
}

// Notes edited to hold or lose the query, added and removed while a look is
// under way on the workers, and between the keys of a query typed on: the
// answer has every change.
TEST(SearchHits, ALookAwayKeepsUpWithTheNotesChangedMeanwhile)
{
    QList<Note> notes = manySearchNotes(20'000);
    NoteTextIndex text;
    SearchHits hits(notes, text);
    const auto changeNotes = [&](int round) {
        notes[1].setBody(u"nient'altro"_s); // loses "caff"
        hits.changed(1);
        notes[5 + round].setBody(u"un caffè tra le rose"_s); // gains it
        hits.changed(5 + round);
        notes.removeAt(2);
        hits.removed(2);
        notes.append(fixture::note(u"Ultima %1"_s.arg(round), u"caffè e latte"_s));
        hits.appended();
        notes.removeAt(10'000);
        hits.removed(10'000);
    };
    const QStringList typed{u"caf"_s, u"caff"_s, u"caffè"_s, u"caff"_s, u"CAFFÈ E"_s};
    for (int round = 0; round < typed.size(); ++round) {
        const QString &query = typed.at(round);
        SCOPED_TRACE(query.toStdString());
        std::optional<QList<qsizetype>> found =
                hits.positionsWithin(query, std::chrono::nanoseconds(0));
        if (!found) {
            // After the look began, before its answer is taken in: done
            // or not, it read the notes as they stood.
            changeNotes(2 * round);
            found = waitedPositions(hits, query);
        }
        EXPECT_EQ(*found, scannedPositions(notes, query));
        changeNotes(2 * round + 1); // between two keys
    }
}

// The store's board search and its positions against the plain search, over
// a query typed on while notes change between keys.
class StoreSearchHits : public StoreOpsTest
{
};

TEST_F(StoreSearchHits, TheBoardSearchEqualsThePlainSearchWhileNotesChange)
{
    store.setNotes(searchHitsLibrary());
    const auto expectSameAsPlain = [&](const QString &query) {
        SCOPED_TRACE(query.toStdString());
        EXPECT_EQ(store.searchPositions(query), scannedPositions(store.notes(), query));
        EXPECT_EQ(searchHitIDs(store.search(query, {})),
                  searchHitIDs(NoteSearch::search(store.notes(), query, {}, clock.now())));
        const NoteSearch::SearchPage page = store.searchFirst(query, {}, 2);
        const QList<Note> plain = NoteSearch::search(store.notes(), query, {}, clock.now());
        EXPECT_EQ(page.total, plain.size());
        EXPECT_EQ(searchHitIDs(page.first), searchHitIDs(plain.mid(0, 2)));
    };
    for (const QString &query : searchHitQueries.mid(0, 8))
        expectSameAsPlain(query);

    const QUuid spesa = store.notes().at(3).id;
    store.update(spesa, true, [](Note &note) { note.setBody(u"solo pane"_s); });
    expectSameAsPlain(u"caffe"_s);
    store.deleteNote(store.notes().at(0).id);
    expectSameAsPlain(u"caff"_s);
    store.newNote();
    store.update(*store.selectedNoteID(), true,
                 [](Note &note) { note.setBody(u"caffettiera nuova"_s); });
    expectSameAsPlain(u"caffet"_s);
    expectSameAsPlain(u"caf"_s);
}

// Many hits: the first of them come in the plain search's order, ties of
// the same change in stored order, while notes change, and with a note that
// has no date of change among them.
TEST_F(StoreSearchHits, TheFirstOfManyHitsComeInThePlainSearchsOrder)
{
    QList<Note> notes;
    for (int n = 0; n < 400; ++n)
        notes.append(fixture::note(u"Nota %1"_s.arg(n), n % 3 ? u"caffè"_s : u"tè"_s, n % 7));
    store.setNotes(notes);
    const auto expectPlainOrder = [&](const char *step) {
        const QList<Note> plain = NoteSearch::search(store.notes(), u"caff"_s, {}, clock.now());
        ASSERT_GT(plain.size(), 64);
        for (const qsizetype limit : {qsizetype(0), qsizetype(1), qsizetype(30), plain.size()}) {
            SCOPED_TRACE(std::string(step) + ", first " + std::to_string(limit));
            const NoteSearch::SearchPage page = store.searchFirst(u"caff"_s, {}, limit);
            EXPECT_EQ(page.total, plain.size());
            EXPECT_EQ(searchHitIDs(page.first), searchHitIDs(plain.mid(0, limit)));
        }
    };
    expectPlainOrder("read");
    const QUuid edited = store.notes().at(200).id;
    store.update(edited, true, [](Note &note) { note.setBody(u"caffè lungo"_s); });
    store.deleteNote(store.notes().at(5).id);
    expectPlainOrder("changed");
    notes = store.notes();
    notes[10].updatedAt = QDateTime();
    store.setNotes(notes);
    expectPlainOrder("undated");
}

} // namespace

// Every word a note shows is found, wherever it stands: in a table's cell,
// a list item, a heading or a link's text, by the store's search, the plain
// match and the folded texts alike, prepared on the workers or not.
TEST_F(StoreSearchHits, FindsEveryWordTheNoteShows)
{
    using namespace RichTest;
    Note shown = fixture::note(u"Gite"_s);
    shown.setRich(
            doc({para({run(u"Ricette di lago"_s)}, RichBlock::Heading),
                 item(RichList::Bullet, {run(u"Mandorle tostate"_s)}),
                 para({run(u"Vedi il "_s), link(u"sito del comune"_s, u"https://x.it"_s)}),
                 para({table({{u"Città"_s, u"Gelato"_s}, {u"Cantù"_s, u"Panna cotta"_s}})})}));
    QList<Note> notes{fixture::note(u"Altro"_s, u"niente qui"_s), shown};
    store.setNotes(notes);
    const QList<qsizetype> atShown{1};

    const struct
    {
        const char *name;
        QString query;
        QList<qsizetype> found;
    } cases[] = {
            {"a cell, not ASCII", u"Cantù"_s, atShown},
            {"a cell, in capitals", u"CANTÙ"_s, atShown},
            {"a cell, ASCII", u"panna cotta"_s, atShown},
            {"a header cell", u"gelato"_s, atShown},
            {"a heading", u"ricette"_s, atShown},
            {"a list item", u"mandorle"_s, atShown},
            {"a link's text", u"sito del comune"_s, atShown},
            {"two cells are no one text", u"Cantù Panna"_s, {}},
            {"a word shown nowhere", u"Milano"_s, {}},
    };
    NoteTextIndex prepared;
    QList<Note> many;
    for (int copy = 0; copy < 64; ++copy)
        many.append(shown);
    prepared.prepare(many);
    prepared.finishPreparing();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const bool expected = !c.found.isEmpty();
        EXPECT_EQ(store.searchPositions(c.query), c.found);
        EXPECT_EQ(NoteSearch::matches(shown, c.query), expected);
        EXPECT_EQ(NoteTextIndex::matchesPlainly(shown, c.query), expected);
        NoteTextIndex fresh;
        EXPECT_EQ(fresh.matches(0, shown, c.query), expected);
        EXPECT_EQ(prepared.matches(5, many.at(5), c.query), expected);
    }
}
