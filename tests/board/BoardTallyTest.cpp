/*
 * Checks that the board's tally of notes gives the same answers as a plain pass over the library
 * while reading far fewer notes. In most tests a store of over 2400 notes goes through a fixed run
 * of changes, a replaced list or both; then the tally is compared with the BoardRules functions,
 * or a live board with one built afresh over the same store. The growth of notesRead() measures
 * the cost. The order of calls matters: the counter is taken just before the work it measures, the
 * board is hidden where changes should pile up, and flush() comes before the board is looked at.
 */
#include "BoardFixture.h"
#include "support/QtPrinters.h"

#include "board/BoardBlocks.h"
#include "board/BoardFolderCard.h"
#include "board/BoardPanels.h"
#include "board/BoardRules.h"
#include "board/BoardSections.h"
#include "board/BoardTally.h"
#include "store/TagEdits.h"

#include <functional>

namespace {

// One change of one note, as a user makes it.
struct TallyChange
{
    const char *name;
    std::function<void(Store &)> apply;
};

QList<QUuid> tallyIds(const QList<Note> &notes)
{
    QList<QUuid> ids;
    for (const Note &note : notes)
        ids.append(note.id);
    return ids;
}

QString tallyRows(const QList<BoardNoteRow *> &rows)
{
    // The time goes in with its milliseconds, so a row still showing an old copy of a note differs
    // from a fresh one even when title and place are the same.
    QStringList titles;
    for (const BoardNoteRow *row : rows)
        titles.append(row->note().displayTitle() + QLatin1Char('@')
                      + row->note().updatedAt.toString(Qt::ISODateWithMs));
    return titles.join(QLatin1Char('|'));
}

// Everything the board shows of the notes, line by line.
QStringList boardPicture(HomepageView &board)
{
    QStringList lines;
    for (BoardRules::PanelKind kind : BoardRules::panelKinds) {
        const BoardPanel *panel = board.panels()->panel(kind);
        lines.append(QStringLiteral("panel %1 %2: %3")
                             .arg(BoardRules::panelRaw(kind))
                             .arg(panel->count())
                             .arg(tallyRows(panel->visibleRows())));
    }
    for (const BoardNoteCard *card : board.resumeStrip()->visibleCards())
        lines.append(QStringLiteral("latest ") + card->note().displayTitle());
    for (const BoardSectionBlock *block : board.sections()->blocks()) {
        lines.append(QStringLiteral("block ") + block->accessibleName() + QStringLiteral(": ")
                     + block->countsText());
        for (const BoardFolderCard *card : block->folderCards()) {
            QStringList chips;
            // A card can hold chips that are hidden, and these are no part of the picture.
            // isHidden() tells of the chip's own state; isVisible() would also be false whenever a
            // parent is not on screen.
            for (const QWidget *chip : card->chips())
                if (!chip->isHidden())
                    chips.append(chip->accessibleName() + chip->accessibleDescription());
            // Passing the strings to one arg() call fills the places in a single pass, so a folder
            // name or title that contains "%1" is not taken for a place to fill.
            lines.append(QStringLiteral("card %1 %2 [%3] %4 %5")
                                 .arg(card->folder().name, card->countText(), chips.join(','),
                                      tallyRows(card->noteRows()),
                                      card->moreButton()->isHidden() ? QString()
                                                                     : card->moreButton()->text()));
        }
    }
    for (const QAbstractButton *chip : board.footer()->tagChips())
        lines.append(QStringLiteral("tag ") + chip->text() + chip->accessibleDescription());
    return lines;
}

} // namespace

// The fixture's library grown to a few thousand notes over its folders and
// the Inbox, with pinned notes, open check items, tags, blank notes and
// notes changed at the same time.
class BoardTallyFixture : public BoardFixture
{
protected:
    static constexpr int extra = 2400;
    static QUuid extraId(int i) { return fixture::id(1000 + i); }

    BoardTallyFixture()
    {
        QList<Note> notes = store->notes();
        const QList<std::optional<QUuid>> folders{casa, ricette, lavoro, sciolta, std::nullopt};
        for (int i = 0; i < extra; ++i) {
            // Pairs of notes share a time; the latest ones come first and last.
            const int minutes = (i % 2 == 0 ? i : i - 1) / 2;
            Note note = fixture::note(1000 + i, QStringLiteral("Nota %1").arg(i),
                                      fixture::at(0).addSecs(60 * minutes));
            // Goes round the five places by remainder: 0 Casa, 1 Ricette, 2 Lavoro, 3 Sciolta, 4
            // the Inbox. The changes below rely on this, as with note 2397, which starts in Lavoro
            // because 2397 % 5 is 2.
            note.folderID = folders.at(i % folders.size());
            // The steps 37, 23, 11 and 97 share no factor with the five places, so pins, check
            // items, tags and missing titles are spread over all of them.
            note.pinned = i % 37 == 0;
            if (i % 23 == 0)
                note.setBody(QStringLiteral("- [ ] voce %1").arg(i));
            if (i % 11 == 0)
                note.tags = {QStringLiteral("t%1").arg(i % 7)};
            // Without a title these notes are blank, except 0 and 2231: both are also multiples of
            // 23 and so have a check item as their body.
            if (i % 97 == 0)
                note.title.clear();
            notes.append(note);
        }
        store->setNotes(notes);
    }

    // The live board looks as one built afresh over the same library.
    void expectSameAsAFreshBoard(HomepageView &live)
    {
        // The fresh board shares the store, settings and clock with the live one and takes its
        // size, so a difference between the pictures comes from what the live board has kept. It
        // gets empty actions because nothing is pressed on it.
        HomepageView fresh(*store, settings, clock, BoardActions{});
        PaletteEnvironment::set(&fresh, Palette::qLight());
        fresh.resize(live.size());
        fresh.show();
        fresh.flush();
        EXPECT_EQ(boardPicture(live), boardPicture(fresh));
    }

    // The changes must run in this order, as some build on earlier ones: the restored note is the
    // one just deleted, and the tag removed is the one just added. The ids are captured by value,
    // so the functions outlive this call. Changing the size or the remainders in the constructor
    // can make a step lose its meaning.
    static QList<TallyChange> changes()
    {
        const QUuid inLavoro = extraId(2), inInbox = extraId(4), inCasa = extraId(5);
        return {
                {"edit text",
                 [=](Store &s) {
                     s.update(inLavoro, true,
                              [](Note &n) { n.setBody(QStringLiteral("riscritta")); });
                 }},
                {"edit title without touch",
                 [=](Store &s) {
                     s.update(extraId(1995), false,
                              [](Note &n) { n.title = QStringLiteral("Zeta"); });
                 }},
                {"pin",
                 [=](Store &s) {
                     s.togglePin(inCasa);
                 }},
                {"unpin",
                 [=](Store &s) {
                     // Note 0 is pinned because 0 % 37 is 0; togglePin() would pin a note that was
                     // not.
                     s.togglePin(extraId(0));
                 }},
                {"move folder",
                 [=](Store &s) {
                     s.moveNote(inCasa, lavoro);
                 }},
                {"move to the Inbox",
                 [=](Store &s) {
                     s.moveNote(extraId(2397), std::nullopt);
                 }},
                {"delete",
                 [=](Store &s) {
                     s.deleteNote(inInbox);
                 }},
                {"restore",
                 [=](Store &s) {
                     s.restoreNote(inInbox);
                 }},
                {"add todo",
                 [=](Store &s) {
                     s.update(extraId(7), true,
                              [](Note &n) { n.setBody(QStringLiteral("- [ ] x")); });
                 }},
                {"close todo",
                 [=](Store &s) {
                     // 2392 is 23 * 104, so this note starts with an open check item for the step
                     // to close.
                     s.update(extraId(2392), true,
                              [](Note &n) { n.setBody(QStringLiteral("- [x] x")); });
                 }},
                {"tag",
                 [=](Store &s) {
                     s.addTags(QStringLiteral("#nuovo"), inLavoro);
                 }},
                {"last of a tag",
                 [=](Store &s) {
                     s.removeTag(QStringLiteral("nuovo"), inLavoro);
                 }},
                {"older time",
                 [=](Store &s) {
                     // Note 2399 shares the latest time of the added notes. One minute before the
                     // start makes it older than all of them, so it must leave the top of its
                     // groups and the next note move up.
                     s.update(extraId(2399), false,
                              [](Note &n) { n.updatedAt = fixture::at(0).addSecs(-60); });
                 }},
                {"new note in a folder",
                 [=](Store &s) {
                     s.newNote(ricette);
                 }},
        };
    }
};

TEST_F(BoardTallyFixture, AnswersAsAPassOverTheNotesAfterEachChange)
{
    BoardTally tally(*store);
    const auto expectSame = [&](const char *step) {
        SCOPED_TRACE(step);
        const QList<Note> &notes = store->notes();
        for (BoardRules::PanelKind kind : BoardRules::panelKinds) {
            for (int n : {1, 5, 10}) {
                const BoardRules::PanelList expected = BoardRules::panelNotes(notes, kind, n);
                EXPECT_EQ(tallyIds(tally.latest(kind, n)), tallyIds(expected.notes));
                EXPECT_EQ(tally.count(kind), expected.count);
            }
        }
        for (const QUuid &folder : {casa, ricette, lavoro, sciolta, archivio}) {
            int count = 0;
            const QList<Note> expected = BoardRules::latestWhere(
                    notes, 3, [&](const Note &note) { return note.folderID == folder; }, &count);
            EXPECT_EQ(tallyIds(tally.latestInFolder(folder, 3)), tallyIds(expected));
            EXPECT_EQ(tally.countInFolder(folder), count);
        }
        EXPECT_EQ(tallyIds(tally.latestNotBlank(5)), tallyIds(BoardRules::latestNotes(notes, 5)));
        EXPECT_EQ(tally.tags(), TagEdits::counted(notes));
    };
    expectSame("built");
    for (const TallyChange &change : changes()) {
        // Taken after the previous comparison, so the difference covers one change and the
        // questions asked after it. With more than 2400 notes a quarter is over 600, which a new
        // pass over the library would exceed.
        const qsizetype before = tally.notesRead();
        change.apply(*store);
        expectSame(change.name);
        // Only the changed note and a few of its groups' notes are read.
        EXPECT_LT(tally.notesRead() - before, store->notes().size() / 4) << change.name;
    }
}

TEST_F(BoardTallyFixture, BoardAfterOneNoteChangesEqualsABoardBuiltAfresh)
{
    HomepageView &live = board();
    const qsizetype library = store->notes().size();
    for (const TallyChange &change : changes()) {
        SCOPED_TRACE(change.name);
        const qsizetype before = live.tally().notesRead();
        change.apply(*store);
        live.flush();
        EXPECT_LT(live.tally().notesRead() - before, library / 4);

        expectSameAsAFreshBoard(live);
    }
}

TEST_F(BoardTallyFixture, HiddenBoardCatchesUpOnceWithTheChangedNotesOnly)
{
    HomepageView &live = board();
    live.hide();
    const qsizetype before = live.tally().notesRead();
    for (const TallyChange &change : changes())
        change.apply(*store);
    // Nothing is read while the board is away.
    EXPECT_EQ(live.tally().notesRead(), before);
    live.show();
    live.flush();
    // The limit is half the library here, not a quarter, because fourteen changes are caught up
    // with in one go.
    EXPECT_LT(live.tally().notesRead() - before, store->notes().size() / 2);

    expectSameAsAFreshBoard(live);
}

// Notes edited over and over while the board is away are each read once
// when it comes back, however many notices told of them.
TEST_F(BoardTallyFixture, HiddenBoardReadsNotesToldOfManyTimesOnce)
{
    HomepageView &live = board();
    live.hide();
    const qsizetype before = live.tally().notesRead();
    const QList<QUuid> edited{store->notes().at(0).id, store->notes().at(3).id};
    // More than three notices for each note in the library, though only two notes change. A board
    // that read a note for each notice would go far over the limit of half the library.
    const qsizetype notices = 3 * store->notes().size() + 2048;
    for (qsizetype i = 0; i < notices; ++i)
        store->togglePin(edited.at(i % 2));
    live.show();
    live.flush();
    EXPECT_LT(live.tally().notesRead() - before, store->notes().size() / 2);

    expectSameAsAFreshBoard(live);
}

// Every note moved again and again while the board is away, after the list
// was replaced: the board reads the library once when it comes back, not the
// replaced list and then each note told, and answers as a board built afresh.
TEST_F(BoardTallyFixture, EveryNoteMovedAgainIsReadInOnePass)
{
    HomepageView &live = board();
    live.hide();
    QList<Note> notes = store->notes();
    notes.removeLast();
    store->setNotes(notes);
    // The later limit is one and a half times the list. Reading the list and then again each note
    // told of would come to at least twice its length and fail.
    const qsizetype before = live.tally().notesRead();
    QList<QUuid> ids;
    for (const Note &note : std::as_const(notes))
        ids.append(note.id);
    store->moveNotes(ids, lavoro);
    store->togglePin(ids.at(2));
    store->moveNotes(ids.mid(0, ids.size() / 2), ricette);
    // This last move puts all the notes in Casa, so an answer that still has notes in Lavoro or
    // Ricette comes from an earlier notice.
    store->moveNotes(ids, casa);
    store->setPinned(ids.mid(0, 3), true);
    live.show();
    live.flush();
    // The library once, and the latest notes of a few groups.
    EXPECT_LT(live.tally().notesRead() - before, notes.size() + notes.size() / 2);

    expectSameAsAFreshBoard(live);
}

TEST_F(BoardTallyFixture, ReplacedListIsReadAgainInOnePass)
{
    HomepageView &live = board();
    const qsizetype before = live.tally().notesRead();
    QList<Note> notes = store->notes();
    notes.removeFirst();
    notes[3].folderID = lavoro;
    store->setNotes(notes);
    live.flush();
    // A lower limit this time: a replaced list names no changed notes, so a count below its length
    // would mean that some notes were taken over unread.
    EXPECT_GE(live.tally().notesRead() - before, notes.size());

    expectSameAsAFreshBoard(live);
}

// A replaced list is read while the notes go on changing: the changes made
// before the board asks count on top of it, each of them once.
TEST_F(BoardTallyFixture, ChangesAfterAReplacedListCountOnTopOfIt)
{
    HomepageView &live = board();
    live.hide();
    QList<Note> notes = store->notes();
    notes.removeLast();
    notes[1].folderID = ricette;
    store->setNotes(notes);
    const qsizetype before = live.tally().notesRead();
    for (const TallyChange &change : changes())
        change.apply(*store);
    live.show();
    live.flush();
    // Leaves room for one reading of the list and half as much again for the changes, but not for
    // a second full reading.
    EXPECT_LT(live.tally().notesRead() - before, notes.size() + notes.size() / 2);

    expectSameAsAFreshBoard(live);
}

TEST_F(BoardFixture, AGroupOfOldNotesIsReadOnItsOwn)
{
    // Enough notes in Sciolta to look for them from the latest change down,
    // yet all older than every other note: that look gives up early.
    constexpr int old = 120;
    constexpr int recent = 3000;
    QList<Note> notes;
    for (int i = 0; i < old + recent; ++i) {
        Note note = fixture::note(5000 + i, QStringLiteral("Nota %1").arg(i),
                                  fixture::at(0).addSecs(60 * i));
        note.folderID = i < old ? std::optional<QUuid>(sciolta) : std::nullopt;
        notes.append(note);
    }
    store->setNotes(notes);
    BoardTally tally(*store);
    // Asked before the counter is taken, so that building the tally and the first reading of the
    // library do not count in the limit below.
    EXPECT_EQ(tally.countInFolder(sciolta), old);
    const qsizetype before = tally.notesRead();
    const QList<Note> latest = tally.latestInFolder(sciolta, 3);
    EXPECT_EQ(tallyIds(latest),
              tallyIds(BoardRules::latestWhere(store->notes(), 3, [&](const Note &note) {
                  return note.folderID == sciolta;
              })));
    // The notes of Sciolta have minutes 0 to 119 and the others 120 to 3119, so its latest three
    // are notes 119, 118 and 117. Going down from the latest change would pass 3000 others first;
    // the limit of 360 holds only if that search stops early and the group's own notes are read
    // instead.
    EXPECT_LE(tally.notesRead() - before, 3 * old);
}
