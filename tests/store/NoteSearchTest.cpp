/*
 * Checks how notes are picked by scope, searched, ordered and counted. A query is trimmed and
 * matched as one piece of text against title, body and tags, then the filter narrows the hits.
 * refine keeps the stored order, search sorts by update time, and sortForList follows a rule of
 * its own with pinned notes first. searchFirst is compared with search itself, so the two must
 * agree on order, ties included.
 */
#include "store/NoteSearch.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

#include <limits>

using namespace fixture;
using namespace Qt::Literals::StringLiterals;

TEST(NoteSearch, TrimsOnlySpacesAndTabs)
{
    EXPECT_EQ(NoteSearch::trimmedQuery(u" \tcasa\t "_s), u"casa"_s);
    // A newline survives the trimming and stays part of the text to find.
    EXPECT_EQ(NoteSearch::trimmedQuery(u"\ncasa\n"_s), u"\ncasa\n"_s);
    EXPECT_EQ(NoteSearch::trimmedQuery(u"   "_s), QString());
}

TEST(NoteSearch, TextMatchFoldsCaseButKeepsAccents)
{
    Note n = note(u"CAFFÈ del Mattino"_s, u"Appunti sul 東京 viaggio 🚀"_s);
    n.tags = {u"ricette-dolci"_s};
    struct Case
    {
        QString query;
        bool matches;
    };
    const Case cases[] = {
            {u"caffè"_s, true}, // lower case finds capitals
            {u"caffe"_s, false}, // no accent does not find an accented word
            {u"MATTINO"_s, true},
            {u"東京"_s, true}, // CJK in the body
            {u"🚀"_s, true}, // emoji
            {u"dolci"_s, true}, // part of a tag
            {u"ricette dolci"_s, false}, // the query is one piece of text
            {u"assente"_s, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        EXPECT_EQ(NoteSearch::matches(n, c.query), c.matches);
    }
}

TEST(NoteSearch, ScopesInStoredOrder)
{
    const QUuid folderA = QUuid::createUuid();
    const QUuid folderB = QUuid::createUuid();
    const QUuid section = QUuid::createUuid();
    Note inA = note(u"inA"_s);
    inA.folderID = folderA;
    Note inB = note(u"inB"_s);
    inB.folderID = folderB;
    inB.tags = {u"viaggi"_s};
    Note pinned = note(u"pinned"_s);
    pinned.pinned = true;
    pinned.tags = {u"Viaggi"_s};
    Note journal = note(u"journal"_s);
    journal.setJournalDay(u"2025-03-10"_s);
    Note sectionOnly = note(u"sectionOnly"_s);
    sectionOnly.sectionID = section;
    // The notes differ in what places them: a folder, the pin, a journal day, or a section without
    // a folder. A folder, a journal day and a section each keep a note out of unfiled, which
    // leaves the pinned one there.
    const QList<Note> notes{inA, inB, pinned, journal, sectionOnly};

    struct Case
    {
        const char *name;
        SidebarItem scope;
        QStringList titles;
    };
    const Case cases[] = {
            {"all",
             SidebarItem::all(),
             {u"inA"_s, u"inB"_s, u"pinned"_s, u"journal"_s, u"sectionOnly"_s}},
            {"pinned", SidebarItem::pinned(), {u"pinned"_s}},
            {"unfiled", SidebarItem::unfiled(), {u"pinned"_s}},
            {"folder without subfolders", SidebarItem::folder(folderA), {u"inA"_s}},
            {"section folders", SidebarItem::section(section), {u"inA"_s, u"inB"_s}},
            {"tag is exact", SidebarItem::tagNamed(u"viaggi"_s), {u"inB"_s}},
            {"missing folder", SidebarItem::folder(QUuid::createUuid()), {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The folder list is the same in every case and matters to the section scope, which takes
        // the notes of those folders. That is why sectionOnly is missing there although its
        // sectionID matches.
        EXPECT_EQ(titles(NoteSearch::inScope(notes, c.scope, {folderA, folderB})), c.titles);
    }
}

TEST(NoteSearch, RefineAppliesSearchThenFilter)
{
    Note a = note(u"Spesa"_s, u"latte"_s);
    Note b = note(u"Lista spesa"_s, u"- [ ] pane"_s);
    Note c = note(u"Altro"_s);
    const QList<Note> notes{a, b, c};
    // A blank query counts as no search and the empty filter lets everything through, so all three
    // notes remain.
    EXPECT_EQ(titles(NoteSearch::refine(notes, u"   "_s, {}, baseTime())).size(), 3);
    EXPECT_EQ(titles(NoteSearch::refine(notes, u" spesa "_s, {}, baseTime())),
              QStringList({u"Spesa"_s, u"Lista spesa"_s}));
    NoteFilter todos;
    todos.todos = true;
    EXPECT_EQ(titles(NoteSearch::refine(notes, u"spesa"_s, todos, baseTime())),
              QStringList({u"Lista spesa"_s}));
}

TEST(NoteSearch, ListOrderPutsPinnedFirstAndIsStable)
{
    Note old = note(u"vecchia"_s, {}, 0);
    Note newer = note(u"nuova"_s, {}, 100);
    Note tieA = note(u"pari A"_s, {}, 50);
    Note tieB = note(u"pari B"_s, {}, 50);
    // This is the oldest note by update, so the pin alone can bring it to the top.
    Note pinnedOld = note(u"fissata"_s, {}, -100);
    pinnedOld.pinned = true;
    // Moves just the creation time; by update this note is still the oldest of the unpinned ones.
    old.createdAt = baseTime().addSecs(500);

    QList<Note> notes{old, tieA, newer, pinnedOld, tieB};
    NoteSearch::sortForList(notes, NoteOrder::Modified);
    EXPECT_EQ(titles(notes),
              QStringList({u"fissata"_s, u"nuova"_s, u"pari A"_s, u"pari B"_s, u"vecchia"_s}));

    notes = {tieA, old, newer, pinnedOld, tieB};
    NoteSearch::sortForList(notes, NoteOrder::Created);
    EXPECT_EQ(titles(notes).mid(0, 2), QStringList({u"fissata"_s, u"vecchia"_s}));
    // nuova stays between the two ties though it was updated last. Notes equal in creation time
    // keep their input order and don't fall back on the update time.
    EXPECT_EQ(titles(notes).mid(2), QStringList({u"pari A"_s, u"nuova"_s, u"pari B"_s}));
}

TEST(NoteSearch, TitleOrderIsNumericAndCaseInsensitive)
{
    QList<Note> notes{note(u"nota 10"_s), note(u"Nota 9"_s), note(u"àncora"_s),
                      note(u"Zeta"_s),    note(u"nota 9"_s), note(u""_s, u"prima riga\naltro"_s)};
    notes[3].pinned = true;
    NoteSearch::sortForList(notes, NoteOrder::Title);
    // Zeta leads because it is pinned. Numbers compare by value, so 9 comes before 10. Case is
    // ignored, so Nota 9 and nota 9 are equal and stay in input order. The accented àncora sorts
    // as an a, ahead of nota.
    EXPECT_EQ(titles(notes),
              QStringList({u"Zeta"_s, u"àncora"_s, u"Nota 9"_s, u"nota 9"_s, u"nota 10"_s, u""_s}));
    // The title list shows this note as an empty string, so the body confirms which one came last.
    EXPECT_EQ(notes.last().body(), u"prima riga\naltro"_s);
}

TEST(NoteSearch, OrderSettingFallsBackToModified)
{
    EXPECT_EQ(NoteSearch::orderFromRaw(u"title"_s), NoteOrder::Title);
    EXPECT_EQ(NoteSearch::orderFromRaw(u"created"_s), NoteOrder::Created);
    // An empty setting and a wrongly cased one both end in Modified, so a caller gets a usable
    // order with no error to handle.
    EXPECT_EQ(NoteSearch::orderFromRaw(QString()), NoteOrder::Modified);
    EXPECT_EQ(NoteSearch::orderFromRaw(u"Title"_s), NoteOrder::Modified);
}

TEST(NoteSearch, BoardSearchSortsByUpdateAndIgnoresNothingElse)
{
    Note a = note(u"alfa casa"_s, {}, 10);
    Note b = note(u"beta"_s, u"casa"_s, 30);
    Note c = note(u"gamma"_s, {}, 20);
    Note d = note(u"delta casa"_s, {}, 30);
    d.pinned = true;
    const QList<Note> notes{a, b, c, d};
    // beta and delta casa are both at 30 and keep their stored order, so the pin gives delta casa
    // no lead here. alfa casa at 10 comes last.
    EXPECT_EQ(titles(NoteSearch::search(notes, u"\tCASA "_s, {}, baseTime())),
              QStringList({u"beta"_s, u"delta casa"_s, u"alfa casa"_s}));
    EXPECT_EQ(titles(NoteSearch::search(notes, QString(), {}, baseTime())),
              QStringList({u"beta"_s, u"delta casa"_s, u"gamma"_s, u"alfa casa"_s}));
    NoteFilter pinned;
    pinned.pinned = true;
    EXPECT_EQ(titles(NoteSearch::search(notes, QString(), pinned, baseTime())),
              QStringList({u"delta casa"_s}));
}

TEST(NoteSearch, FirstHitsFollowTheSearchOrderAndCountEveryHit)
{
    QList<Note> notes;
    for (int i = 0; i < 40; ++i) {
        // i % 7 gives seven update times for 40 notes, so five or six notes share each and the
        // result depends on how ties are kept. The 14 multiples of 3 get monte and the other 26
        // get mare; the 8 multiples of 5 are pinned.
        Note n = note(u"nota %1"_s.arg(i), i % 3 ? u"mare"_s : u"monte"_s, i % 7);
        n.pinned = i % 5 == 0;
        notes.append(n);
    }
    NoteFilter pinned;
    pinned.pinned = true;
    struct Case
    {
        QString query;
        NoteFilter filter;
        qsizetype limit;
    };
    // The limits go past the number of hits, down to 0 and below it. For monte with the pin the
    // hits are notes 0, 15 and 30, so the total is 3 while the page is empty.
    const Case cases[] = {{u" MARE"_s, {}, 10},   {u"mare"_s, {}, 1000},   {QString(), {}, 5},
                          {QString(), pinned, 3}, {u"monte"_s, pinned, 0}, {u"zzz"_s, {}, 5},
                          {u"nota"_s, {}, -2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.query.toStdString() << " " << c.limit);
        const QList<Note> all = NoteSearch::search(notes, c.query, c.filter, baseTime());
        const NoteSearch::SearchPage page =
                NoteSearch::searchFirst(notes, c.query, c.filter, baseTime(), c.limit);
        EXPECT_EQ(page.total, all.size());
        // The limit is clamped before it reaches mid(), where a length of -1 means all the rest
        // and not nothing.
        EXPECT_EQ(titles(page.first),
                  titles(all.mid(0, NoteSearch::clampedLimit(c.limit, all.size()))));
    }
}

TEST(NoteSearch, LatestSkipsEmptyNotesAndClampsTheLimit)
{
    // It has the latest update, but a title of spaces and a body of newlines count as empty, so it
    // must not be listed.
    Note empty = note(u"  "_s, u"\n\n"_s, 99);
    // There is no text at all, yet the attachment is enough for the note to be listed.
    Note onlyAttachment = note(QString(), QString(), 5);
    onlyAttachment.setAttachments({attachment(u"a.png"_s, true)});
    Note text = note(u"testo"_s, {}, 10);
    const QList<Note> notes{empty, onlyAttachment, text};

    struct Case
    {
        qsizetype limit;
        qsizetype expected;
    };
    // Two notes qualify, so a limit of 3 gives 2 and a negative one gives none. The largest
    // qsizetype would overflow if anything were added to it.
    const Case cases[] = {
            {3, 2}, {1, 1}, {0, 0}, {-5, 0}, {std::numeric_limits<qsizetype>::max(), 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.limit);
        const QList<Note> latest = NoteSearch::latest(notes, c.limit);
        ASSERT_EQ(latest.size(), c.expected);
        // first() needs a non-empty list, and two of the cases expect no notes.
        if (!latest.isEmpty()) {
            EXPECT_EQ(latest.first().title, u"testo"_s);
        }
    }
}

TEST(NoteSearch, LinkCandidatesPreferTitlePrefixes)
{
    Note inside = note(u"Piano casa"_s, {}, 100);
    Note prefix = note(u"Casa al mare"_s, {}, 10);
    Note other = note(u"Lavoro"_s, {}, 50);
    // This title starts with the query and is the newest, so its absence below shows that the
    // excluded id outweighs both.
    Note self = note(u"casale"_s, {}, 200);
    const QList<Note> notes{inside, prefix, other, self};

    // Casa al mare at 10 comes before Piano casa at 100: a title that starts with "ca" outranks
    // one that holds it further in, whatever their update times.
    EXPECT_EQ(titles(NoteSearch::linkCandidates(notes, u" ca "_s, self.id, 8)),
              QStringList({u"Casa al mare"_s, u"Piano casa"_s}));
    // With no query the update time decides, casale at 200 and then Piano casa at 100, and the
    // limit of 2 cuts off the rest.
    EXPECT_EQ(titles(NoteSearch::linkCandidates(notes, QString(), std::nullopt, 2)),
              QStringList({u"casale"_s, u"Piano casa"_s}));
    EXPECT_TRUE(NoteSearch::linkCandidates(notes, QString(), std::nullopt, -1).isEmpty());
    EXPECT_EQ(NoteSearch::linkCandidates(notes, QString(), std::nullopt,
                                         std::numeric_limits<qsizetype>::max())
                      .size(),
              4);
}

TEST(NoteSearch, Counts)
{
    const QUuid f1 = QUuid::createUuid();
    const QUuid f2 = QUuid::createUuid();
    const QUuid gone = QUuid::createUuid();
    Note a = note(u"a"_s);
    a.folderID = f1;
    Note b = note(u"b"_s);
    b.folderID = f1;
    Note c = note(u"c"_s);
    c.folderID = gone;
    Note d = note(u"d"_s);
    Note e = note(u"e"_s);
    e.sectionID = QUuid::createUuid();
    const QList<Note> notes{a, b, c, d, e};
    const QHash<QUuid, int> counts = NoteSearch::folderCounts(notes);
    EXPECT_EQ(counts.value(f1), 2);
    EXPECT_EQ(counts.value(gone), 1); // a note of a deleted folder still counts under its id
    // QHash::value() gives 0 for a key it lacks, so a folder without notes needs no entry.
    EXPECT_EQ(counts.value(f2), 0);
    // The three folders give 2 + 0 + 1.
    EXPECT_EQ(NoteSearch::countInFolders(notes, {f1, f2, gone}), 3);
    // This is d alone: e has no folder either, but its section keeps it out.
    EXPECT_EQ(NoteSearch::unfiledCount(notes), 1);
}
