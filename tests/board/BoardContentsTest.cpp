/*
 * Exercises the board and its quick look against a small store of sections, folders and notes,
 * reading results back from the widgets and from the store. A test usually changes the store or a
 * setting, or triggers a control, and then compares titles, counts, menu entries or the open quick
 * look. Board changes are laid out when the board is flushed, so a widget has to be read after a
 * flush and looked up afresh; BoardGridFixture does both in one helper. Menus are filled and
 * triggered without being shown. The expected Italian texts and orders rest on the seeded notes,
 * where Beta is the pinned one.
 */
#include "BoardFixture.h"
#include "support/Waits.h"

#include "board/BoardBlocks.h"
#include "board/BoardFolderCard.h"
#include "board/BoardLooks.h"
#include "board/BoardPanels.h"
#include "board/BoardResults.h"
#include "board/BoardSections.h"
#include "board/HomePeekPanel.h"
#include "board/PeekListColumn.h"
#include "board/PeekModel.h"
#include "notelist/FilterChips.h"
#include "store/NoteSearch.h"

#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>

namespace {

// Separators become a dash, so one list comparison checks the wording, the order and the grouping
// of a menu together.
QStringList actionTitles(const QMenu &menu)
{
    QStringList titles;
    for (const QAction *action : menu.actions())
        titles.append(action->isSeparator() ? QStringLiteral("—") : action->text());
    return titles;
}

// Returns the first entry with exactly this text, or null. Some tests take null as the expected
// answer; the others dereference the result at once, so a renamed entry stops them with a crash
// instead of a failed comparison.
QAction *actionNamed(const QMenu &menu, const QString &title)
{
    for (QAction *action : menu.actions())
        if (action->text() == title)
            return action;
    return nullptr;
}

// The entry's submenu as it opens on screen, which fills it.
QMenu *opened(QAction *entry)
{
    // A null entry, or one without a submenu, gives null back. This lets lookups be nested as
    // opened(actionNamed(...)), with the null check left to the caller.
    QMenu *submenu = entry ? entry->menu() : nullptr;
    if (submenu)
        Q_EMIT submenu->aboutToShow();
    return submenu;
}

} // namespace

// ----- Quick-look sources and listed notes -----

TEST_F(BoardFixture, PeekSourcesListTitleAndTakeDropsByKind)
{
    // The false leaves the note's change time alone, so the tag puts Gamma in the tag list without
    // moving it up in the lists sorted by change.
    store->update(gamma, false, [](Note &note) { note.tags = {"cena"}; });
    store->markViewed(delta);
    store->markViewed(beta); // pinned: never among the recent notes
    store->markViewed(eta);
    struct Case
    {
        PeekSource source;
        QStringList titles;
        QString title;
        std::optional<SidebarItem> dropTarget;
    };
    // The tag cases show that names are matched by case: "cena" lists two notes, "Cena" none. The
    // cases with id 999 show that an unknown folder or section gives an empty list and a general
    // title. An unknown folder still counts as a drop target, because dropTarget() gets only the
    // source and never looks in the store.
    const QList<Case> cases{
            {PeekSource::todos(), {"Gamma"}, "Da fare", std::nullopt},
            {PeekSource::list(SidebarItem::section(quaderno)),
             {"Beta", "Alfa", "Gamma"}, // sub-folders too; pinned first
             "QUADERNO",
             std::nullopt},
            {PeekSource::list(SidebarItem::folder(casa)),
             {"Beta", "Alfa"},
             "Casa",
             SidebarItem::folder(casa)},
            {PeekSource::list(SidebarItem::tagNamed("cena")),
             {"Beta", "Gamma"},
             "#cena",
             SidebarItem::tagNamed("cena")},
            {PeekSource::list(SidebarItem::tagNamed("Cena")),
             {},
             "#Cena",
             SidebarItem::tagNamed("Cena")},
            {PeekSource::list(SidebarItem::all()),
             {"Beta", "Alfa", "Gamma", "Delta", "Eta"},
             "Tutte le note",
             std::nullopt},
            {PeekSource::list(SidebarItem::pinned()), {"Beta"}, "Fissate", SidebarItem::pinned()},
            // Eta was viewed last, yet the list goes by change time.
            {PeekSource::list(SidebarItem::recent()),
             {"Delta", "Eta"},
             "Ultime viste",
             std::nullopt},
            {PeekSource::list(SidebarItem::unfiled()),
             {"Delta", "Eta"},
             "Inbox",
             SidebarItem::unfiled()},
            {PeekSource::list(SidebarItem::folder(fixture::id(999))),
             {},
             "Cartella",
             SidebarItem::folder(fixture::id(999))},
            {PeekSource::list(SidebarItem::section(fixture::id(999))), {}, "Sezione", std::nullopt},
    };
    // The trace names the failing source by its title, since the three checks share their lines
    // across the cases.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        EXPECT_EQ(fixture::titles(BoardPeek::notes(*store, c.source)), c.titles);
        EXPECT_EQ(BoardPeek::title(*store, c.source), c.title);
        EXPECT_EQ(BoardPeek::dropTarget(c.source), c.dropTarget);
    }
}

// The quick look's search goes through the store's index: it must find what
// the plain match finds in every source, for a query typed on and taken back,
// and its count, first note and membership agree with the list.
TEST_F(BoardFixture, PeekSearchCountAndFirstAgreeWithTheListedNotes)
{
    store->update(gamma, false, [](Note &note) { note.tags = {"cena"}; });
    // The new body gives Delta words that begin like Alfa's title, so the short queries have text
    // to find in a body as well as in a title.
    store->update(delta, false, [](Note &note) { note.setBody("alfabeto e ALTRO"); });
    store->markViewed(delta);
    store->markViewed(eta);
    const QList<PeekSource> sources{
            PeekSource::todos(),
            PeekSource::list(SidebarItem::section(quaderno)),
            PeekSource::list(SidebarItem::folder(casa)),
            PeekSource::list(SidebarItem::tagNamed("cena")),
            PeekSource::list(SidebarItem::all()),
            PeekSource::list(SidebarItem::pinned()),
            PeekSource::list(SidebarItem::recent()),
            PeekSource::list(SidebarItem::unfiled()),
    };
    // The queries run in this order on purpose: "a" grows to "alfa" and then shrinks to "al". A
    // search that narrowed its previous answer would pass on the way up but miss notes on the way
    // back. " ALT " adds outer spaces and capitals, and the last query is empty.
    const QStringList queries{"a", "al", "alf", "alfa", "al", " ALT ",
                              "e", "et", "eta", "cena", "x",  ""};
    for (const PeekSource &source : sources) {
        const QList<Note> listed = BoardPeek::notes(*store, source);
        SCOPED_TRACE(BoardPeek::title(*store, source).toStdString());
        EXPECT_EQ(BoardPeek::count(*store, source), listed.size());
        // An empty list has no first note, so first() must then give no id, not a null one.
        EXPECT_EQ(BoardPeek::first(*store, source),
                  listed.isEmpty() ? std::nullopt : std::optional<QUuid>(listed.first().id));
        // Goes through the notes of the whole store, not just the listed ones, so lists() is
        // checked for its refusals as well as its hits.
        for (const Note &note : store->notes()) {
            const bool shown = std::any_of(listed.cbegin(), listed.cend(),
                                           [&](const Note &n) { return n.id == note.id; });
            EXPECT_EQ(BoardPeek::lists(*store, source, note.id), shown) << note.title.toStdString();
        }
        for (const QString &query : queries) {
            SCOPED_TRACE(query.toStdString());
            // Builds the expected answer the slow way, by testing the listed notes one by one. It
            // keeps the list's order, so the indexed search must agree on order too. An empty
            // query after trimming expects the full list.
            QStringList expected;
            const QString trimmed = NoteSearch::trimmedQuery(query);
            for (const Note &note : listed) {
                if (trimmed.isEmpty() || NoteSearch::matches(note, trimmed))
                    expected.append(note.title);
            }
            EXPECT_EQ(fixture::titles(BoardPeek::notes(*store, source, query)), expected);
        }
    }
}

// Covers which list the quick look picks for a single note, and when a note without content
// appears in a list.
TEST_F(BoardFixture, PeekSourceOfANoteAndBlankNotes)
{
    // Gamma lies in Ricette, itself inside Casa; the source is the note's own folder, not the
    // outer one. An unknown note falls back to all notes.
    EXPECT_EQ(BoardPeek::sourceFor(*store, gamma), PeekSource::list(SidebarItem::folder(ricette)));
    EXPECT_EQ(BoardPeek::sourceFor(*store, delta), PeekSource::list(SidebarItem::unfiled()));
    EXPECT_EQ(BoardPeek::sourceFor(*store, fixture::id(999)), PeekSource::list(SidebarItem::all()));
    // A note in a section but in no folder is only in all notes.
    store->update(eta, false, [](Note &note) { note.sectionID = quaderno; });
    EXPECT_EQ(BoardPeek::sourceFor(*store, eta), PeekSource::list(SidebarItem::all()));
    EXPECT_FALSE(fixture::titles(
                         BoardPeek::notes(*store, PeekSource::list(SidebarItem::section(quaderno))))
                         .contains("Eta"));

    // A blank note is listed only while it is selected.
    const QUuid blank = store->newInboxNote();
    const PeekSource inbox = PeekSource::list(SidebarItem::unfiled());
    // Eta no longer counts here: it was given a section above and so has left the Inbox. The new
    // note is listed because creating it also selected it.
    EXPECT_EQ(BoardPeek::notes(*store, inbox).size(), 2); // Delta and the new one
    // A title made only of spaces still leaves the note blank, so it drops out of the list as soon
    // as Delta is selected.
    store->update(blank, false, [](Note &note) { note.title = "   "; });
    store->setSelectedNoteID(delta);
    EXPECT_EQ(fixture::titles(BoardPeek::notes(*store, inbox)), QStringList{"Delta"});
}

// A new note takes on what its list stands for: the folder, the pin or the tag. Lists that cannot
// be joined that way put it in the Inbox.
TEST_F(BoardFixture, PeekNewNoteBelongsToItsListWhereItCan)
{
    // The test clock stands still, so the new note's change time can be compared for equality.
    // Adding the tag must not give it any other time.
    const QDateTime now = clock.now();
    const QUuid inFolder = BoardPeek::newNote(*store, PeekSource::list(SidebarItem::folder(casa)));
    EXPECT_EQ(store->note(inFolder)->folderID, casa);
    const QUuid pinned = BoardPeek::newNote(*store, PeekSource::list(SidebarItem::pinned()));
    EXPECT_TRUE(store->note(pinned)->pinned);
    EXPECT_TRUE(store->note(pinned)->isInbox());
    const QUuid tagged =
            BoardPeek::newNote(*store, PeekSource::list(SidebarItem::tagNamed("Idee Nuove")));
    EXPECT_EQ(store->note(tagged)->tags, QStringList{"Idee Nuove"});
    EXPECT_EQ(store->note(tagged)->updatedAt, now);
    // These sources have nothing to give a note: a to-do list needs an open to-do, a section list
    // needs a folder, and a recent note must have been viewed. The note is therefore a plain Inbox
    // note, but it is selected all the same.
    for (const PeekSource &source :
         {PeekSource::todos(), PeekSource::list(SidebarItem::section(quaderno)),
          PeekSource::list(SidebarItem::recent())}) {
        const QUuid id = BoardPeek::newNote(*store, source);
        EXPECT_TRUE(store->note(id)->isInbox());
        EXPECT_EQ(store->selectedNoteID(), id);
    }
}

// ----- Section blocks and folder grids -----

class BoardGridFixture : public BoardFixture
{
protected:
    // Adds root folders to Archivio until it holds n.
    void fillArchivio(int n)
    {
        // Appends n folders with ids from 200 upwards, whatever is there already. A test that
        // calls it again must first remove the earlier ones, or the ids repeat.
        QList<Folder> folders = store->folders();
        for (int i = 0; i < n; ++i)
            folders.append(
                    fixture::folder(200 + i, QStringLiteral("Scatola %1").arg(i), {}, archivio));
        store->setFolders(folders);
    }
    // Flushes the board first, so pending changes are laid out before the block is looked up. Call
    // it again after a change instead of keeping the pointer, since the layout may replace blocks
    // and cards. No section means the block of loose folders; null means that no such block is
    // shown.
    BoardSectionBlock *block(const std::optional<QUuid> &section)
    {
        board().flush();
        for (BoardSectionBlock *block : board().sections()->blocks())
            if (block->sectionID() == section)
                return block;
        return nullptr;
    }
};

TEST_F(BoardGridFixture, GridsShowSixOrTwelveUntilExpanded)
{
    struct Case
    {
        bool detailed;
        int folders;
        int shown;
        bool toggle;
    };
    // The pairs sit on both sides of the limits. Detailed cards stop at 6 and compact ones at 12:
    // exactly 6 or 12 folders show in full without a button, while 7 show 6 and 13 show 12, with
    // the button naming the full count.
    for (const Case &c : {Case{true, 6, 6, false}, Case{true, 7, 6, true},
                          Case{false, 12, 12, false}, Case{false, 13, 12, true}}) {
        SCOPED_TRACE(c.folders);
        // Keeps the first four folders and so drops the boxes added by the previous pass;
        // otherwise the counts would add up from case to case.
        store->setFolders(store->folders().mid(0, 4));
        fillArchivio(c.folders);
        settings.setBool(BoardKeys::detailed, c.detailed);
        BoardSectionBlock *archive = block(archivio);
        ASSERT_NE(archive, nullptr);
        EXPECT_EQ(archive->folderCards().size(), c.shown);
        // isVisibleTo() asks whether the button would show if its block did, so the check holds
        // even when the window itself is not on screen.
        EXPECT_EQ(archive->toggleButton()->isVisibleTo(archive), c.toggle);
        if (c.toggle) {
            EXPECT_EQ(archive->toggleButton()->text(),
                      QStringLiteral("Mostra tutte le cartelle (%1)").arg(c.folders));
        }
    }
    // Expanding one block leaves the others alone and survives the layout.
    BoardSectionBlock *archive = block(archivio);
    // The last case left 13 folders in compact cards. Expanded, the block shows 13 in both card
    // sizes; folded back while detailed, it falls to that size's limit of 6.
    archive->toggleButton()->click();
    archive = block(archivio);
    EXPECT_EQ(archive->folderCards().size(), 13);
    EXPECT_EQ(archive->toggleButton()->text(), "Mostra meno");
    settings.setBool(BoardKeys::detailed, true);
    EXPECT_EQ(block(archivio)->folderCards().size(), 13);
    block(archivio)->toggleButton()->click();
    EXPECT_EQ(block(archivio)->folderCards().size(), 6);
}

TEST_F(BoardGridFixture, HeadersCountRootFoldersAndEveryNoteBelow)
{
    BoardSectionBlock *quad = block(quaderno);
    ASSERT_NE(quad, nullptr);
    // Casa and Lavoro are the two root folders; Ricette lies in Casa and is not counted. The notes
    // are Alfa, Beta and, from Ricette, Gamma.
    EXPECT_EQ(quad->countsText(), "2 cartelle · 3 note"); // Ricette's note counts
    EXPECT_EQ(quad->header()->text(), "QUADERNO");
    BoardSectionBlock *archive = block(archivio);
    EXPECT_EQ(archive->countsText(), "0 cartelle · 0 note");
    ASSERT_NE(archive->newFolderTile(), nullptr);
    EXPECT_TRUE(archive->newFolderTile()->isVisibleTo(archive));
    // The click creates no folder. It leaves a request in the store with the section set and the
    // parent empty, which means a root folder of Archivio.
    archive->newFolderTile()->click();
    ASSERT_TRUE(store->newFolderRequest().has_value());
    EXPECT_EQ(store->newFolderRequest()->sectionID, archivio);
    EXPECT_FALSE(store->newFolderRequest()->parentID.has_value());
    // One folder is enough to take the tile away, as it is offered only in an empty section.
    fillArchivio(1);
    EXPECT_FALSE(block(archivio)->newFolderTile()->isVisibleTo(block(archivio)));
    // The loose block: no fold, counts folders only.
    BoardSectionBlock *loose = block(std::nullopt);
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->header()->text(), "SENZA SEZIONE");
    EXPECT_EQ(loose->countsText(), "1 cartella");
    loose->header()->click();
    EXPECT_TRUE(settings.stringValue(BoardKeys::collapsed).isEmpty());
    // Sciolta was the only loose folder. Once it has a section, the loose block disappears instead
    // of staying behind empty.
    store->moveFolderToSection(sciolta, archivio);
    EXPECT_EQ(block(std::nullopt), nullptr);
}

// The folded sections are kept in one setting as ids joined by a comma. Folding removes the cards
// from the block instead of hiding them, and unfolding both sections leaves the setting empty.
TEST_F(BoardGridFixture, FoldingTwoSectionsStoresSortedIds)
{
    block(quaderno)->header()->click();
    block(archivio)->header()->click();
    EXPECT_EQ(settings.stringValue(BoardKeys::collapsed),
              LibraryJson::uuidText(quaderno) + "," + LibraryJson::uuidText(archivio));
    EXPECT_TRUE(block(quaderno)->folderCards().isEmpty());
    block(quaderno)->header()->click();
    block(archivio)->header()->click();
    EXPECT_EQ(settings.stringValue(BoardKeys::collapsed), QString());
}

TEST_F(BoardGridFixture, SectionMenuOffersDeleteOnlyWithTwoSections)
{
    QMenu menu;
    block(quaderno)->fillMenu(&menu);
    EXPECT_EQ(actionTitles(menu),
              (QStringList{"Rinomina…", "Colore", "Apri nell'elenco", "—", "Elimina sezione…"}));
    // Triggering the entry only notes in the store which section is to be deleted. The section is
    // still there, which is why the same menu can go on to open its list.
    actionNamed(menu, "Elimina sezione…")->trigger();
    EXPECT_EQ(store->deletingSectionID(), quaderno);
    actionNamed(menu, "Apri nell'elenco")->trigger();
    ASSERT_TRUE(board().peek().has_value());
    EXPECT_EQ(board().peek()->source, PeekSource::list(SidebarItem::section(quaderno)));
    board().closePeek();

    // With a single section left, the delete entry goes, and the separator above it goes too, so
    // the menu does not end in a loose line.
    store->setSections({store->section(quaderno).value()});
    QMenu single;
    block(quaderno)->fillMenu(&single);
    EXPECT_EQ(actionTitles(single), (QStringList{"Rinomina…", "Colore", "Apri nell'elenco"}));
}

TEST_F(BoardGridFixture, BlocksTakeOnlyFolders)
{
    // Kept to show that a refused drop leaves the note fully alone, its change time included.
    const QDateTime before = store->note(delta)->updatedAt;
    EXPECT_TRUE(block(archivio)->drop({"folder:" + LibraryJson::uuidText(lavoro)}));
    EXPECT_EQ(store->folder(lavoro)->sectionID, archivio);
    EXPECT_FALSE(block(archivio)->drop({"note:" + LibraryJson::uuidText(delta)}));
    EXPECT_EQ(store->note(delta)->folderID, std::nullopt);
    EXPECT_EQ(store->note(delta)->updatedAt, before);

    BoardSectionBlock *loose = block(std::nullopt);
    // A list with no folder in it is refused as a whole, and text that is not a valid payload is
    // passed over without harm.
    EXPECT_FALSE(loose->drop({"note:" + LibraryJson::uuidText(delta), "nonsense"}));
    // Ricette was a sub-folder of Casa. Dropped on the loose block it must lose its parent as well
    // as its section, or it would still belong to Quaderno through Casa.
    EXPECT_TRUE(loose->drop({"folder:" + LibraryJson::uuidText(ricette)}));
    EXPECT_FALSE(store->folder(ricette)->parentID.has_value());
    EXPECT_FALSE(store->folder(ricette)->sectionID.has_value());
}

// ----- Folder cards and chips -----

TEST_F(BoardGridFixture, FolderCardsShowRowsChipsAndCounts)
{
    QList<Note> notes = store->notes();
    // With Alfa and Beta, the two extras bring Casa to four notes of its own. That is one more
    // than the three rows a card shows, so the button reads "+ altre 1".
    for (int i = 0; i < 2; ++i) {
        Note extra = fixture::note(300 + i, QStringLiteral("Extra %1").arg(i), fixture::at(9));
        extra.folderID = casa;
        notes.append(extra);
    }
    store->setNotes(notes);
    settings.setBool(BoardKeys::detailed, true);
    const QList<BoardFolderCard *> cards = block(quaderno)->folderCards();
    ASSERT_EQ(cards.size(), 2);
    BoardFolderCard *casaCard = cards.at(0);
    EXPECT_EQ(casaCard->folder().id, casa);
    EXPECT_EQ(casaCard->countText(), "5 note"); // four own and Gamma in Ricette
    ASSERT_EQ(casaCard->noteRows().size(), 3);
    // Cards sort by change time alone, so Alfa comes before the pinned Beta. The quick look of the
    // same folder puts Beta first.
    EXPECT_EQ(casaCard->noteRows().first()->note().id, alfa); // latest first
    EXPECT_TRUE(casaCard->moreButton()->isVisibleTo(casaCard));
    EXPECT_EQ(casaCard->moreButton()->text(), "+ altre 1");
    ASSERT_EQ(casaCard->chips().size(), 1);
    EXPECT_EQ(casaCard->chips().first()->folder().id, ricette);
    EXPECT_EQ(casaCard->chips().first()->noteCount(), 1);
    // Lavoro: no notes, no sub-folders.
    EXPECT_TRUE(cards.at(1)->showsEmptyText());
    EXPECT_TRUE(cards.at(1)->noteRows().isEmpty());

    // Compact cards drop the rows, the button for more notes and also the empty text, so Lavoro
    // looks no different from a folder with notes. The cards are fetched again after the switch.
    settings.setBool(BoardKeys::detailed, false);
    BoardFolderCard *compact = block(quaderno)->folderCards().at(0);
    EXPECT_TRUE(compact->noteRows().isEmpty());
    EXPECT_FALSE(compact->moreButton()->isVisibleTo(compact));
    EXPECT_FALSE(block(quaderno)->folderCards().at(1)->showsEmptyText());
}

TEST_F(BoardGridFixture, NoteEditsRefillTheirCardAndMovesRecount)
{
    settings.setBool(BoardKeys::detailed, true);
    // Reads through block(), which flushes the board. The edits made between two calls are
    // therefore applied together at the next call.
    const auto rowTitles = [this](int card) {
        return titles(block(quaderno)->folderCards().at(card)->noteRows());
    };
    ASSERT_EQ(rowTitles(0), (QStringList{"Alfa", "Beta"}));
    // An edit in place refills the card of the note's folder: new title,
    // and the latest change first.
    store->update(beta, true, [](Note &note) { note.title = QStringLiteral("Beta bis"); });
    EXPECT_EQ(rowTitles(0), (QStringList{"Beta bis", "Alfa"}));
    // A note of a sub-folder shows in no card; its edit changes no row.
    store->update(gamma, true, [](Note &note) { note.title = QStringLiteral("Gamma bis"); });
    EXPECT_EQ(rowTitles(0), (QStringList{"Beta bis", "Alfa"}));
    // The count takes in sub-folders while the rows do not: Alfa and Beta have rows, and Gamma in
    // Ricette makes three.
    EXPECT_EQ(block(quaderno)->folderCards().at(0)->countText(), "3 note");
    // A move changes counts: both cards and the block follow.
    store->moveNote(alfa, lavoro);
    EXPECT_EQ(rowTitles(0), QStringList{"Beta bis"});
    EXPECT_EQ(rowTitles(1), QStringList{"Alfa"});
    // Casa keeps Beta and, through Ricette, Gamma, so it falls from three to two. Lavoro goes from
    // none to one, which takes the singular "nota".
    EXPECT_EQ(block(quaderno)->folderCards().at(0)->countText(), "2 note");
    EXPECT_EQ(block(quaderno)->folderCards().at(1)->countText(), "1 nota");
    // Several edits before the board looks add up.
    store->update(alfa, true, [](Note &note) { note.title = QStringLiteral("Alfa bis"); });
    store->update(beta, false, [](Note &note) { note.title = QStringLiteral("Beta ter"); });
    EXPECT_EQ(rowTitles(0), QStringList{"Beta ter"});
    EXPECT_EQ(rowTitles(1), QStringList{"Alfa bis"});
}

TEST_F(BoardFixture, NoteCardsNameTheirFolderAfterARename)
{
    HomepageView &view = board();
    BoardNoteCard *latest = view.resumeStrip()->visibleCards().first();
    ASSERT_EQ(latest->note().id, alfa);
    EXPECT_EQ(latest->placeText(), "Casa");
    // The rename changes the folder and not the note, so a card that refreshed only when its own
    // note changed would keep the old name.
    store->renameFolder(casa, QStringLiteral("Cucina"));
    view.flush();
    EXPECT_EQ(view.resumeStrip()->visibleCards().first()->placeText(), "Cucina");
}

TEST_F(BoardGridFixture, FolderCardOpensCreatesAndDrags)
{
    BoardFolderCard *card = block(quaderno)->folderCards().at(0);
    card->open();
    ASSERT_TRUE(board().peek().has_value());
    EXPECT_EQ(board().peek()->source, PeekSource::list(SidebarItem::folder(casa)));
    board().closePeek();
    // The card is looked up again after each closing, as the flush inside block() may have
    // replaced it.
    card = block(quaderno)->folderCards().at(0);
    card->chips().first()->click();
    EXPECT_EQ(board().peek()->source, PeekSource::list(SidebarItem::folder(ricette)));
    board().closePeek();

    card = block(quaderno)->folderCards().at(0);
    // One click does three things: it creates a note in Casa, selects it and opens the quick look
    // on it.
    card->newNoteButton()->click();
    const QUuid created = store->selectedNoteID().value();
    EXPECT_EQ(store->note(created)->folderID, casa);
    EXPECT_EQ(board().peek()->noteID, created);
    board().closePeek(); // a blank note: closing through the board keeps it

    card = block(quaderno)->folderCards().at(0);
    EXPECT_EQ(card->dragPayload(), "folder:" + LibraryJson::uuidText(casa));
    const std::optional<DragPayload> payload = DragPayload::parse(card->dragPayload());
    ASSERT_TRUE(payload.has_value());
    EXPECT_EQ(payload->kind, DragPayload::Kind::Folder);
    EXPECT_EQ(card->chips().first()->dragPayload(), "folder:" + LibraryJson::uuidText(ricette));
    // This relies on the blank note made above: it is still selected, so it is listed, and it is
    // the latest change, so it has the first row.
    EXPECT_EQ(card->noteRows().first()->dragPayload(), "note:" + LibraryJson::uuidText(created));
    // Building the payload text must not start a drag; the store learns of one only when it really
    // begins.
    EXPECT_FALSE(store->draggingItem().has_value());
}

TEST_F(BoardGridFixture, FolderCardGrowsWhileHoveredAndSettlesBack)
{
    BoardFolderCard *card = block(quaderno)->folderCards().at(0);
    // The resting sizes are read just below, so the grid must have given the card its real width
    // first. Measured earlier, they would not match the tile after it settles back.
    ASSERT_EVENTUALLY(card->width() >= 230); // laid out in the grid
    const QRectF rest = card->shownTileRect();
    const QRect plusAtRest = card->newNoteButton()->geometry();
    EXPECT_EQ(card->hoverScale(), 1.0);
    // The events are sent straight to the card, so the result does not depend on where the real
    // pointer is.
    QEnterEvent enter(QPointF(20, 20), QPointF(20, 20), QPointF(20, 20));
    QCoreApplication::sendEvent(card, &enter);
    EXPECT_TRUE(card->isHovered());
    // The scale is animated and reaches 1.02 only after some turns of the event loop, so the test
    // waits for the final value before it measures.
    ASSERT_EVENTUALLY(qFuzzyCompare(card->hoverScale(), 1.02));
    // The tile grows by 2 % around its centre and its controls move along.
    const QRectF grown = card->shownTileRect();
    // A tile 230 wide would grow to 234.6, which is 2.3 more on either side. The centre must stay
    // put, or the tile would seem to slide under the pointer.
    EXPECT_NEAR(grown.width(), rest.width() * 1.02, 0.01);
    EXPECT_NEAR(grown.height(), rest.height() * 1.02, 0.01);
    EXPECT_NEAR(grown.center().x(), rest.center().x(), 0.01);
    EXPECT_NEAR(grown.center().y(), rest.center().y(), 0.01);
    // The button's geometry is in whole pixels, so only the direction of its move is checked here,
    // not the exact distance.
    EXPECT_GT(card->newNoteButton()->geometry().right(), plusAtRest.right());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(card, &leave);
    ASSERT_EVENTUALLY(qFuzzyCompare(card->hoverScale(), 1.0));
    // The button must return to the very same pixels. If it were placed relative to its last
    // position, rounding would shift it a little on every hover.
    EXPECT_EQ(card->newNoteButton()->geometry(), plusAtRest);
}

// A note reads the same on a card of the latest notes, a row of the panels
// and a row of the quick look.
TEST_F(BoardFixture, RowsAndCardsWordTheDateAlike)
{
    HomepageView &view = board();
    view.flush();
    BoardNoteRow *row = view.panels()->panel(BoardRules::PanelKind::Inbox)->visibleRows().first();
    ASSERT_FALSE(view.resumeStrip()->visibleCards().isEmpty());
    BoardNoteCard *card = view.resumeStrip()->visibleCards().first();
    // Opened only to reach the row delegate of the quick look. The delegate words the date of
    // whatever note it is handed, so it needs no row for Delta.
    view.routed().openList(SidebarItem::unfiled());
    const PeekNoteRow *peekRow = view.peekPanel()->listColumn()->rowDelegate();
    const struct
    {
        // Counted back from the test clock, which makes the wording independent of the time of day
        // at which the tests run.
        qint64 secondsAgo;
        const char *text;
    } cases[] = {{21, "ora"}, {24 * 3600, "ieri"}, {3 * 24 * 3600, "3 giorni fa"}};
    for (const auto &c : cases) {
        // A copy is changed and handed to the row, the card and the delegate. The store stays as
        // it is, so no refill can replace the widgets under test.
        Note shown = *store->note(delta);
        shown.updatedAt = clock.now().addSecs(-c.secondsAgo);
        row->setNote(shown);
        card->setNote(shown);
        EXPECT_EQ(row->dateText(), QString::fromUtf8(c.text)) << c.secondsAgo;
        EXPECT_EQ(card->dateText(), QString::fromUtf8(c.text)) << c.secondsAgo;
        EXPECT_EQ(peekRow->dateText(shown), QString::fromUtf8(c.text)) << c.secondsAgo;
    }
}

TEST_F(BoardGridFixture, FolderDropsMoveNotesAndNestFolders)
{
    const QDateTime before = store->note(delta)->updatedAt;
    EXPECT_TRUE(BoardFolders::dropOn(*store, lavoro, {"note:" + LibraryJson::uuidText(delta)}));
    EXPECT_EQ(store->note(delta)->folderID, lavoro);
    // Filing a note is not an edit: its change time stays, and with it its place in the lists
    // sorted by change.
    EXPECT_EQ(store->note(delta)->updatedAt, before);
    // On itself, onto its own sub-folder, or a section: nothing.
    EXPECT_FALSE(BoardFolders::dropOn(*store, casa, {"folder:" + LibraryJson::uuidText(casa)}));
    // Ricette lies inside Casa, so this drop would make each the parent of the other and cut both
    // off from the root.
    EXPECT_FALSE(BoardFolders::dropOn(*store, ricette, {"folder:" + LibraryJson::uuidText(casa)}));
    EXPECT_FALSE(
            BoardFolders::dropOn(*store, lavoro, {"section:" + LibraryJson::uuidText(archivio)}));
    EXPECT_EQ(store->folder(casa)->parentID, std::nullopt);
    // A top-level folder dropped on another becomes its sub-folder, a chip.
    EXPECT_TRUE(BoardFolders::dropOn(*store, lavoro, {"folder:" + LibraryJson::uuidText(sciolta)}));
    EXPECT_EQ(store->folder(sciolta)->parentID, lavoro);
    // Lavoro is the second card of Quaderno. Sciolta now appears as a chip on it, having been a
    // card of its own among the loose folders.
    BoardFolderCard *card = block(quaderno)->folderCards().at(1);
    EXPECT_EQ(card->folder().id, lavoro);
    ASSERT_EQ(card->chips().size(), 1);
    EXPECT_EQ(card->chips().first()->folder().id, sciolta);
}

TEST_F(BoardGridFixture, FolderMenuMovesBetweenSectionsWhereItCan)
{
    QMenu menu;
    block(quaderno)->folderCards().at(0)->fillMenu(&menu);
    EXPECT_EQ(actionTitles(menu),
              (QStringList{"Apri", "Nuova nota qui", "Nuova sottocartella", "—", "Rinomina…",
                           "Fissa in alto", "Colore", "Sposta nella sezione", "—", "Elimina…"}));
    QMenu *sections = actionNamed(menu, "Sposta nella sezione")->menu();
    // The folder's present section is left out, so with two sections only the other one is
    // offered.
    EXPECT_EQ(actionTitles(*sections), QStringList{"ARCHIVIO"});
    actionNamed(menu, "Nuova sottocartella")->trigger();
    EXPECT_EQ(store->newFolderRequest()->parentID, casa);
    // The request names the parent and leaves the section empty. A request from an empty section
    // does the reverse, so only one of the two is set.
    EXPECT_FALSE(store->newFolderRequest()->sectionID.has_value());
    actionNamed(menu, "Fissa in alto")->trigger();
    EXPECT_TRUE(store->folder(casa)->pinned);
    // The menu was filled once, before the folder was pinned, and its entries still act on the
    // same folder.
    sections->actions().first()->trigger();
    EXPECT_EQ(store->sectionID(casa), archivio);

    // One section: only a folder without section may move.
    store->setSections({store->section(archivio).value()});
    QMenu single;
    ASSERT_EQ(block(archivio)->folderCards().size(), 1);
    block(archivio)->folderCards().at(0)->fillMenu(&single);
    EXPECT_EQ(actionNamed(single, "Sposta nella sezione"), nullptr);
    QMenu loose;
    BoardFolderCard *looseCard = nullptr;
    // Sciolta is found by its id, so the test does not depend on its place among the loose cards.
    for (BoardFolderCard *card : block(std::nullopt)->folderCards())
        if (card->folder().id == sciolta)
            looseCard = card;
    ASSERT_NE(looseCard, nullptr);
    looseCard->fillMenu(&loose);
    ASSERT_NE(actionNamed(loose, "Sposta nella sezione"), nullptr);
    EXPECT_EQ(actionTitles(*actionNamed(loose, "Sposta nella sezione")->menu()),
              QStringList{"ARCHIVIO"});
}

TEST_F(BoardGridFixture, FolderDeleteAsksForEmptyFoldersOnly)
{
    QMenu menu;
    block(quaderno)->folderCards().at(0)->fillMenu(&menu);
    // For a folder with notes the board opens no dialog of its own. It hands the id to the store
    // as the folder to be deleted.
    actionNamed(menu, "Elimina…")->trigger(); // Casa holds notes
    EXPECT_EQ(store->deletingFolderID(), casa);
    EXPECT_EQ(board().pendingDialog(), nullptr);
}

// ----- The note menu -----

TEST_F(BoardFixture, NoteMenuPinsMovesDuplicatesAndDeletes)
{
    QList<Folder> folders = store->folders();
    // Gives Lavoro a sub-folder, so that its entry in the move menu opens a further submenu.
    folders.append(fixture::folder(31, "Sotto", lavoro));
    store->setFolders(folders);
    const Note note = store->note(alfa).value();
    QMenu menu;
    BoardNoteMenu::fill(&menu, *store, note, board().routed());
    EXPECT_EQ(actionTitles(menu),
              (QStringList{"Apri", "Fissa", "Sposta in", "Duplica", "—", "Elimina"}));
    // The submenu is filled when it is about to show, so it has to be opened this way before its
    // titles are read. The same goes for the levels below it.
    QMenu *move = opened(actionNamed(menu, "Sposta in"));
    // The destinations every move menu offers: each section, then the
    // folders of no section.
    EXPECT_EQ(actionTitles(*move),
              (QStringList{"Inbox", "—", "ARCHIVIO", "QUADERNO", "Senza sezione"}));
    QMenu *lavoroMenu = opened(actionNamed(*opened(actionNamed(*move, "QUADERNO")), "Lavoro"));
    ASSERT_NE(lavoroMenu, nullptr);
    const QDateTime before = note.updatedAt;
    actionNamed(menu, "Fissa")->trigger();
    EXPECT_TRUE(store->note(alfa)->pinned);
    // The moves go three ways in turn: to a sub-folder, to a loose folder and back to the Inbox.
    // Neither they nor the pin may touch the change time, which is compared at the end.
    actionNamed(*lavoroMenu, "Sotto")->trigger();
    EXPECT_EQ(store->note(alfa)->folderID, fixture::id(31));
    actionNamed(*opened(actionNamed(*move, "Senza sezione")), "Sciolta")->trigger();
    EXPECT_EQ(store->note(alfa)->folderID, sciolta);
    actionNamed(*move, "Inbox")->trigger();
    EXPECT_TRUE(store->note(alfa)->isInbox());
    EXPECT_EQ(store->note(alfa)->updatedAt, before);
    actionNamed(menu, "Apri")->trigger();
    EXPECT_EQ(board().peek()->noteID, alfa);
    const qsizetype count = store->notes().size();
    // The copy is added at the end of the notes with "(copia)" after its title. The selection
    // stays on the original, so the quick look does not jump to the copy.
    actionNamed(menu, "Duplica")->trigger();
    EXPECT_EQ(store->notes().size(), count + 1);
    EXPECT_EQ(store->notes().last().title, "Alfa (copia)");
    EXPECT_EQ(store->selectedNoteID(), alfa);
    // Even with this setting on, the menu deletes the note at once and no dialog waits on the
    // board.
    settings.setBool(QStringLiteral("confirmDelete"), true);
    actionNamed(menu, "Elimina")->trigger();
    EXPECT_FALSE(store->note(alfa).has_value());
    EXPECT_EQ(board().pendingDialog(), nullptr);
}

// ----- The quick-look panel -----

TEST_F(BoardFixture, QuickLookSelectsFirstNoteAndFollowsItsList)
{
    HomepageView &view = board();
    view.routed().openList(SidebarItem::folder(casa));
    HomePeekPanel *panel = view.peekPanel();
    ASSERT_NE(panel, nullptr);
    // Opening a list picks its first note, and that one choice must reach the quick look, the
    // store's selection and the editor alike.
    EXPECT_EQ(view.peek()->noteID, beta); // pinned first
    EXPECT_EQ(store->selectedNoteID(), beta);
    EXPECT_EQ(editorsBuilt.last(), beta);
    ASSERT_NE(panel->editor(), nullptr);
    EXPECT_EQ(panel->crumbTitles(), (QStringList{"Quaderno", "Casa"}));
    EXPECT_EQ(panel->listColumn()->countText(), "2 note");
    EXPECT_TRUE(panel->listColumn()->chips().size() == 1);

    // A link followed to a note of another folder moves the panel there.
    followLink(gamma);
    EXPECT_EQ(view.peek()->source, PeekSource::list(SidebarItem::folder(ricette)));
    EXPECT_EQ(view.peek()->noteID, gamma);
    EXPECT_EQ(panel->crumbTitles(), (QStringList{"Quaderno", "Casa", "Ricette"}));
    // A parent crumb switches to its folder and picks its first note.
    panel->crumbButtons().at(1)->click();
    EXPECT_EQ(view.peek()->source, PeekSource::list(SidebarItem::folder(casa)));
    EXPECT_EQ(view.peek()->noteID, beta);
    // The first crumb is the section. As a step in a path it reads "Quaderno", but once it is the
    // open list it stands alone in capitals, as in the board's headers.
    panel->crumbButtons().at(0)->click();
    EXPECT_EQ(view.peek()->source, PeekSource::list(SidebarItem::section(quaderno)));
    EXPECT_EQ(panel->crumbTitles(), QStringList{"QUADERNO"});
    // The last crumb does nothing.
    panel->crumbButtons().last()->click();
    EXPECT_EQ(view.peek()->source, PeekSource::list(SidebarItem::section(quaderno)));
}

// The quick look keeps its editor: another note, or the panel opened again,
// switches it instead of building another; closed, it shows no note.
TEST_F(BoardFixture, QuickLookSwitchesItsOneEditor)
{
    // Makes the fixture's editor able to change its note, which editorsSwitched then records.
    switchEditor = true;
    HomepageView &view = board();
    view.routed().openList(SidebarItem::folder(casa));
    HomePeekPanel *panel = view.peekPanel();
    ASSERT_NE(panel, nullptr);
    const qsizetype built = editorsBuilt.size(); // one, or one made ahead
    // A guarded pointer turns null if the editor is destroyed, so the checks after closing can
    // tell a hidden editor from a deleted one.
    QPointer<QWidget> editor = panel->editor();
    ASSERT_NE(editor, nullptr);

    panel->select(alfa);
    EXPECT_EQ(panel->editor(), editor.data());
    EXPECT_EQ(static_cast<QLabel *>(editor.data())->text(),
              "Editor di " + LibraryJson::uuidText(alfa));

    view.closePeek();
    // peekPanel() answers null while nothing is open, yet the panel lives on: the next opening
    // gives back the same object.
    EXPECT_EQ(view.peekPanel(), nullptr);
    // Closing switches the editor to a null id, so it lets go of Alfa while it is hidden. The last
    // two switches are therefore Alfa and no note.
    EXPECT_EQ(editorsSwitched.mid(editorsSwitched.size() - 2), (QList<QUuid>{alfa, QUuid()}));
    EXPECT_TRUE(editor && editor->isHidden());

    view.routed().openList(SidebarItem::all());
    ASSERT_EQ(view.peekPanel(), panel);
    EXPECT_EQ(panel->editor(), editor.data());
    EXPECT_EQ(editorsBuilt.size(), built);
    EXPECT_EQ(editorsSwitched.last(), view.peek()->noteID.value());
    EXPECT_EQ(panel->listColumn()->titleText(), "Tutte le note");
    EXPECT_TRUE(editor->isVisibleTo(panel));
}

TEST_F(BoardFixture, QuickLookNewNotesCloseAndOpenInNotes)
{
    HomepageView &view = board();
    view.routed().openTodos();
    HomePeekPanel *panel = view.peekPanel();
    // The new note is empty and has no open to-do, so the list it was created from could not show
    // it.
    panel->listColumn()->newNoteButton()->click();
    // An Inbox note is not a to-do: the panel moves to the Inbox.
    const QUuid created = view.peek()->noteID.value();
    EXPECT_EQ(view.peek()->source, PeekSource::list(SidebarItem::unfiled()));
    EXPECT_TRUE(store->note(created)->isInbox());
    // Closing on the still blank note discards it.
    panel->closeButton()->click();
    EXPECT_FALSE(view.peek().has_value());
    EXPECT_FALSE(store->note(created).has_value());

    view.routed().openList(SidebarItem::tagNamed("vuoto"));
    panel = view.peekPanel();
    EXPECT_EQ(panel->listColumn()->emptyText(), "Ancora nessuna nota qui.");
    EXPECT_TRUE(panel->emptyState()->isVisibleTo(panel));
    // With no note in the list there is nothing to open by id, so the board is left for the list
    // as a whole. With a note open, the id goes along.
    panel->openButton()->click();
    EXPECT_FALSE(view.peek().has_value());
    EXPECT_EQ(left, QStringList{"list"});

    view.routed().openNote(alfa);
    view.peekPanel()->openInNotes();
    EXPECT_EQ(left.last(), "note:" + LibraryJson::uuidText(alfa));
    EXPECT_EQ(store->selectedNoteID(), alfa); // a note with text stays selected
}

// The quick look's list answers a change of one note by redoing that note's
// row: an edit in place tells its row only, a change that moves the note
// puts it in its new place, and neither looks through all the notes.
TEST_F(BoardFixture, QuickLookListRedoesOnlyTheRowOfAChangedNote)
{
    HomepageView &view = board();
    view.routed().openList(SidebarItem::all());
    PeekListColumn *column = view.peekPanel()->listColumn();
    // Work still queued from opening the list must run first, or it would be counted as caused by
    // the edits below.
    QCoreApplication::processEvents(); // what opening set going
    const int passes = column->rowPasses();
    QAbstractItemModel *model = column->list()->model();
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(model, &QAbstractItemModel::dataChanged);

    // The change time stays, so Gamma keeps its row after Beta and Alfa. One dataChanged whose
    // first and last index are both row 2 means that no other row was told to repaint.
    store->update(gamma, false, [](Note &note) { note.title = "Gamma bis"; });
    EXPECT_EQ(resets.size(), 0);
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.first().at(0).toModelIndex().row(), 2);
    EXPECT_EQ(changes.first().at(1).toModelIndex().row(), 2);

    // The true sets a new change time, so Delta rises from row 3 to row 1. It stops below Beta,
    // because pinned notes stay on top.
    store->update(delta, true, [](Note &note) { note.setBody("ora la più recente"); });
    EXPECT_EQ(fixture::titles(column->shownNotes()),
              (QStringList{"Beta", "Delta", "Alfa", "Gamma bis", "Eta"}));
    // Gives a full pass that was only put off the chance to run, so that the unchanged counter
    // proves there was none.
    QCoreApplication::processEvents();
    EXPECT_EQ(column->rowPasses(), passes);
    EXPECT_EQ(column->countText(), "5 note");
}

TEST_F(BoardFixture, QuickLookListColumnSearchesFiltersAndTakesDrops)
{
    HomepageView &view = board();
    view.routed().openList(SidebarItem::all());
    PeekListColumn *column = view.peekPanel()->listColumn();
    EXPECT_EQ(column->countText(), "5 note");
    // Spaces alone are no query, so the count keeps its plain form and not the "x di 5" of a
    // search.
    column->searchField()->setText("   ");
    EXPECT_EQ(column->countText(), "5 note");
    column->searchField()->setText("testo");
    EXPECT_EQ(column->countText(), "2 di 5 note");
    column->searchField()->setText("alfa");
    EXPECT_EQ(column->countText(), "1 di 5 note");
    column->searchField()->setText("zzz");
    EXPECT_EQ(column->emptyText(), "Nessuna nota trovata.");
    // The board's search text replaces the column's; clearing the column's
    // field clears the board's.
    store->setSearchText("gamma");
    EXPECT_EQ(column->searchField()->text(), "gamma");
    column->searchField()->actions().first()->trigger();
    EXPECT_TRUE(column->searchField()->text().isEmpty());
    EXPECT_TRUE(store->searchText().isEmpty());
    NoteFilter todos;
    todos.todos = true;
    column->setFilter(todos);
    EXPECT_EQ(fixture::titles(column->shownNotes()), QStringList{"Gamma"});
    EXPECT_TRUE(column->filterChips()->isVisibleTo(column));
    // All notes take no drops; a tag list adds its tag.
    EXPECT_FALSE(column->drop({"note:" + LibraryJson::uuidText(delta)}));
    // Opening another list may set up the panel anew, so the column is fetched again before it is
    // used.
    view.routed().openList(SidebarItem::tagNamed("cena"));
    column = view.peekPanel()->listColumn();
    EXPECT_TRUE(column->drop({"note:" + LibraryJson::uuidText(delta)}));
    EXPECT_TRUE(store->note(delta)->tags.contains("cena"));
    // Notes under one tag can come from different folders, so the rows name theirs. In a folder's
    // own list the name would only repeat itself.
    EXPECT_TRUE(column->rowDelegate()->showsFolder());
    view.routed().openList(SidebarItem::folder(casa));
    EXPECT_FALSE(view.peekPanel()->listColumn()->rowDelegate()->showsFolder());
}

TEST_F(BoardFixture, QuickLookListToggleIsRememberedAndEscapeCloses)
{
    HomepageView &view = board();
    view.routed().openList(SidebarItem::pinned());
    HomePeekPanel *panel = view.peekPanel();
    EXPECT_TRUE(panel->listColumn()->isVisibleTo(panel));
    panel->listToggle()->click();
    EXPECT_FALSE(panel->listColumn()->isVisibleTo(panel));
    EXPECT_EQ(panel->listToggle()->toolTip(), "Mostra l'elenco");
    // The choice is written to the settings, so it outlives the panel: opened again, the quick
    // look starts with the list hidden.
    EXPECT_FALSE(settings.boolValue(HomePeekPanel::showListKey, true));
    view.closePeek();
    view.routed().openList(SidebarItem::pinned());
    EXPECT_FALSE(view.peekPanel()->listColumn()->isVisibleTo(view.peekPanel()));
    QTest::keyClick(view.peekPanel(), Qt::Key_Escape);
    EXPECT_FALSE(view.peek().has_value());
}

TEST_F(BoardFixture, QuickLookCardKeepsItsMargins)
{
    HomepageView &view = board();
    view.routed().openList(SidebarItem::all());
    HomePeekPanel *panel = view.peekPanel();
    struct Case
    {
        QSize area;
        QSize card;
    };
    // The card leaves 56 of the width and 40 of the height free: 700 by 500 gives 644 by 460. The
    // width stops at 1360, so 2000 by 900 gives 1360 by 860. Below 560 by 360 the card no longer
    // shrinks and reaches past its area.
    for (const Case &c : {Case{{2000, 900}, {1360, 860}}, Case{{700, 500}, {644, 460}},
                          Case{{500, 300}, {560, 360}}}) {
        panel->resize(c.area);
        EXPECT_EQ(panel->cardGeometry().size(), c.card);
        // The centre of a QRect is taken from its first and last pixel. For a width of 2000 these
        // are 0 and 1999, which gives 999 and not 1000.
        EXPECT_EQ(panel->cardGeometry().center().x(), (c.area.width() - 1) / 2);
    }
}

TEST_F(BoardFixture, ContentsScreenshots)
{
    // The pictures are made only when this variable names a folder; otherwise the test counts as
    // skipped, not as passed.
    const QString folder = qEnvironmentVariable("PLUMORA_TEST_OUTPUT");
    if (folder.isEmpty())
        GTEST_SKIP() << "no folder for pictures";
    QList<Folder> folders = store->folders();
    folders.append(fixture::folder(40, "Viaggi", {}, quaderno, 9));
    folders.append(fixture::folder(41, "Giappone", fixture::id(40), {}, 1));
    store->setFolders(folders);
    inEveryLook(
            [this](const QString &look) {
                saveShot("board-section-" + look, board().sections()->blocks().at(1));
            },
            [this](const QString &palette) {
                board().routed().openNote(alfa);
                saveShot("board-quicklook-" + palette);
                // The quick look is closed after its picture, so the next look starts again from
                // the bare board.
                board().closePeek();
            });
}

// A row's symbol follows the to-dos of the note it is given: a checklist
// while one is open, a page once none is.
TEST_F(BoardFixture, RowsShowAChecklistWhileAToDoIsOpen)
{
    HomepageView &view = board();
    view.flush();
    BoardNoteRow *row = view.panels()->panel(BoardRules::PanelKind::Inbox)->visibleRows().first();
    Note note = *store->note(delta);
    struct Case
    {
        const char *body;
        const char *icon;
    };
    // One open to-do is enough for the checklist, even beside a finished one. A body whose only
    // to-do is ticked gets the same page as a body with none.
    for (const Case &c :
         {Case{"spesa\n- [ ] pane", "checklist"}, Case{"spesa\n- [x] pane", "doc.text"},
          Case{"- [ ] latte\n- [x] pane", "checklist"}, Case{"niente", "doc.text"}}) {
        // The copied note may carry a rich form of its old text. It is dropped first, so the
        // to-dos can come only from the new body.
        note.rich.reset();
        note.setBody(QString::fromUtf8(c.body));
        row->setNote(note);
        EXPECT_EQ(row->icon(), QString::fromLatin1(c.icon)) << c.body;
    }
}
