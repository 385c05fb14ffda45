/*
 * Drives the home board's section blocks, folder cards, note cards and note menu, then reads the
 * outcome back from the widgets, the store and the settings. Most tests change the store or a
 * setting, or click a control, and then fetch the block again through block(), which flushes the
 * board before it looks, so that pending changes are in place when the checks run. Menus are
 * filled into local QMenu objects and their actions triggered by title, with nothing popped up on
 * screen. The expected counts rest on the fixture's library: Casa and Lavoro are the root folders
 * of Quaderno, Ricette lies inside Casa, Archivio starts empty and Sciolta has no section.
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

#include <QInputDialog>
#include <QMenu>

namespace {

// A separator is listed as a dash, so one comparison of lists checks the grouping of a menu as
// well as its titles and their order.
QStringList actionTitles(const QMenu &menu)
{
    QStringList titles;
    for (const QAction *action : menu.actions())
        titles.append(action->isSeparator() ? QStringLiteral("—") : action->text());
    return titles;
}

// Matches the whole text and returns the first hit, or null. Most callers use the result without a
// check, so a changed title ends the test run there instead of failing one expectation.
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
    QMenu *submenu = entry ? entry->menu() : nullptr;
    // Emitting the signal by hand runs what is connected to it without putting the menu on screen.
    // A null entry, or one with no submenu, comes back as null.
    if (submenu)
        Q_EMIT submenu->aboutToShow();
    return submenu;
}

} // namespace

// ----- Section blocks and folder grids -----

class BoardGridFixture : public BoardFixture
{
protected:
    // Adds root folders to Archivio until it holds n.
    void fillArchivio(int n)
    {
        // The n folders go on top of those already there, numbered from 200, so the total is n
        // only when Archivio starts empty. A second call would use the same numbers again unless
        // the first call's folders were removed.
        QList<Folder> folders = store->folders();
        for (int i = 0; i < n; ++i)
            folders.append(
                    fixture::folder(200 + i, QStringLiteral("Scatola %1").arg(i), {}, archivio));
        store->setFolders(folders);
    }
    BoardSectionBlock *block(const std::optional<QUuid> &section)
    {
        // Flushing first brings the board up to date with changes just made to the store or the
        // settings. That is why tests call block() again after a change instead of relying on a
        // pointer they already hold.
        board().flush();
        for (BoardSectionBlock *block : board().sections()->blocks())
            if (block->sectionID() == section)
                return block;
        // Null is also an expected answer: the block of folders without a section is gone once no
        // such folder is left.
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
    // Each layout is tried at its limit and one folder past it: 6 and 7 for the detailed cards, 12
    // and 13 for the compact ones. The toggle is due only past the limit.
    for (const Case &c : {Case{true, 6, 6, false}, Case{true, 7, 6, true},
                          Case{false, 12, 12, false}, Case{false, 13, 12, true}}) {
        SCOPED_TRACE(c.folders);
        // Cuts the library back to its first four folders, none of them in Archivio. Without this
        // the second case would hold 6 + 7 = 13 folders, the numbers from 200 twice over.
        store->setFolders(store->folders().mid(0, 4));
        fillArchivio(c.folders);
        settings.setBool(BoardKeys::detailed, c.detailed);
        BoardSectionBlock *archive = block(archivio);
        ASSERT_NE(archive, nullptr);
        EXPECT_EQ(archive->folderCards().size(), c.shown);
        // isVisibleTo() asks whether the button would show if its block did, so the answer does
        // not depend on the block being on screen.
        EXPECT_EQ(archive->toggleButton()->isVisibleTo(archive), c.toggle);
        if (c.toggle) {
            // The number is the total, not what is hidden: with 7 folders and 6 shown it reads 7,
            // not 1.
            EXPECT_EQ(archive->toggleButton()->text(),
                      QStringLiteral("Mostra tutte le cartelle (%1)").arg(c.folders));
        }
    }
    // Expanding one block leaves the others alone and survives the layout.
    BoardSectionBlock *archive = block(archivio);
    // The loop leaves its last case standing: compact cards, 13 folders, 12 of them shown. This
    // click brings out the thirteenth.
    archive->toggleButton()->click();
    archive = block(archivio);
    EXPECT_EQ(archive->folderCards().size(), 13);
    EXPECT_EQ(archive->toggleButton()->text(), "Mostra meno");
    settings.setBool(BoardKeys::detailed, true);
    EXPECT_EQ(block(archivio)->folderCards().size(), 13);
    // Folding back follows the layout now in force: detailed was switched on above, so 13 cards
    // become 6, not 12.
    block(archivio)->toggleButton()->click();
    EXPECT_EQ(block(archivio)->folderCards().size(), 6);
}

TEST_F(BoardGridFixture, HeadersCountRootFoldersAndEveryNoteBelow)
{
    BoardSectionBlock *quad = block(quaderno);
    ASSERT_NE(quad, nullptr);
    // The two folders are Casa and Lavoro; Ricette is a sub-folder and is left out. The three
    // notes are Alfa and Beta in Casa and Gamma in Ricette.
    EXPECT_EQ(quad->countsText(), "2 cartelle · 3 note"); // Ricette's note counts
    EXPECT_EQ(quad->header()->text(), "QUADERNO");
    BoardSectionBlock *archive = block(archivio);
    EXPECT_EQ(archive->countsText(), "0 cartelle · 0 note");
    ASSERT_NE(archive->newFolderTile(), nullptr);
    EXPECT_TRUE(archive->newFolderTile()->isVisibleTo(archive));
    // The click is read back as a request in the store that names the section and no parent, which
    // makes it a request for a root folder.
    archive->newFolderTile()->click();
    ASSERT_TRUE(store->newFolderRequest().has_value());
    EXPECT_EQ(store->newFolderRequest()->sectionID, archivio);
    EXPECT_FALSE(store->newFolderRequest()->parentID.has_value());
    fillArchivio(1);
    // One folder is enough to hide the tile: it shows only while the section is empty.
    EXPECT_FALSE(block(archivio)->newFolderTile()->isVisibleTo(block(archivio)));
    // The loose block: no fold, counts folders only.
    BoardSectionBlock *loose = block(std::nullopt);
    ASSERT_NE(loose, nullptr);
    EXPECT_EQ(loose->header()->text(), "SENZA SEZIONE");
    EXPECT_EQ(loose->countsText(), "1 cartella");
    loose->header()->click();
    // Folded sections are stored by id, and this block has none, so a click on its header must
    // leave the setting empty.
    EXPECT_TRUE(settings.stringValue(BoardKeys::collapsed).isEmpty());
    // Sciolta is the only folder the block counts, so moving it away must take the whole block
    // with it.
    store->moveFolderToSection(sciolta, archivio);
    EXPECT_EQ(block(std::nullopt), nullptr);
}

TEST_F(BoardGridFixture, FoldingTwoSectionsStoresSortedIds)
{
    block(quaderno)->header()->click();
    block(archivio)->header()->click();
    // The folded sections share one setting, their ids joined by a comma with no space.
    EXPECT_EQ(settings.stringValue(BoardKeys::collapsed),
              LibraryJson::uuidText(quaderno) + "," + LibraryJson::uuidText(archivio));
    EXPECT_TRUE(block(quaderno)->folderCards().isEmpty());
    block(quaderno)->header()->click();
    block(archivio)->header()->click();
    // A null QString compares equal to an empty one, so this holds whether the key is gone or
    // keeps an empty text.
    EXPECT_EQ(settings.stringValue(BoardKeys::collapsed), QString());
}

TEST_F(BoardGridFixture, SectionMenuOffersDeleteOnlyWithTwoSections)
{
    QMenu menu;
    block(quaderno)->fillMenu(&menu);
    EXPECT_EQ(actionTitles(menu),
              (QStringList{"Rinomina…", "Colore", "Apri nell'elenco", "—", "Elimina sezione…"}));
    // The deletion is only asked for here: the store notes which section is meant and the section
    // stays, so the same menu can go on to open it in the list below.
    actionNamed(menu, "Elimina sezione…")->trigger();
    EXPECT_EQ(store->deletingSectionID(), quaderno);
    actionNamed(menu, "Apri nell'elenco")->trigger();
    ASSERT_TRUE(board().peek().has_value());
    EXPECT_EQ(board().peek()->source, PeekSource::list(SidebarItem::section(quaderno)));
    board().closePeek();

    // With a single section left, the delete entry goes together with its separator, so no dash
    // ends the menu.
    store->setSections({store->section(quaderno).value()});
    QMenu single;
    block(quaderno)->fillMenu(&single);
    EXPECT_EQ(actionTitles(single), (QStringList{"Rinomina…", "Colore", "Apri nell'elenco"}));
}

TEST_F(BoardGridFixture, BlocksTakeOnlyFolders)
{
    // Kept to show that a refused note is not touched at all, neither its folder nor its time of
    // change.
    const QDateTime before = store->note(delta)->updatedAt;
    EXPECT_TRUE(block(archivio)->drop({"folder:" + LibraryJson::uuidText(lavoro)}));
    EXPECT_EQ(store->folder(lavoro)->sectionID, archivio);
    EXPECT_FALSE(block(archivio)->drop({"note:" + LibraryJson::uuidText(delta)}));
    EXPECT_EQ(store->note(delta)->folderID, std::nullopt);
    EXPECT_EQ(store->note(delta)->updatedAt, before);

    BoardSectionBlock *loose = block(std::nullopt);
    // Two payloads are refused together: a note, which a block never takes, and a text that names
    // no kind of item.
    EXPECT_FALSE(loose->drop({"note:" + LibraryJson::uuidText(delta), "nonsense"}));
    // Ricette comes from inside Casa, so the drop has to clear its parent as well as leave it
    // without a section; otherwise it would remain a sub-folder.
    EXPECT_TRUE(loose->drop({"folder:" + LibraryJson::uuidText(ricette)}));
    EXPECT_FALSE(store->folder(ricette)->parentID.has_value());
    EXPECT_FALSE(store->folder(ricette)->sectionID.has_value());
}

// ----- Folder cards and chips -----

TEST_F(BoardGridFixture, FolderCardsShowRowsChipsAndCounts)
{
    QList<Note> notes = store->notes();
    // Two more notes bring Casa to four of its own, one more than the three rows a detailed card
    // shows, which is what calls up the button for the rest.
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
    EXPECT_EQ(casaCard->noteRows().first()->note().id, alfa); // latest first
    EXPECT_TRUE(casaCard->moreButton()->isVisibleTo(casaCard));
    // The rest is counted from the folder's own notes: 4 - 3 = 1. Gamma is part of the total of 5
    // but not of this number, since it is reached through the Ricette chip.
    EXPECT_EQ(casaCard->moreButton()->text(), "+ altre 1");
    ASSERT_EQ(casaCard->chips().size(), 1);
    EXPECT_EQ(casaCard->chips().first()->folder().id, ricette);
    EXPECT_EQ(casaCard->chips().first()->noteCount(), 1);
    // Lavoro: no notes, no sub-folders.
    EXPECT_TRUE(cards.at(1)->showsEmptyText());
    EXPECT_TRUE(cards.at(1)->noteRows().isEmpty());

    // Compact cards carry neither rows nor the button for the rest, and an empty folder such as
    // Lavoro no longer says that it is empty.
    settings.setBool(BoardKeys::detailed, false);
    BoardFolderCard *compact = block(quaderno)->folderCards().at(0);
    EXPECT_TRUE(compact->noteRows().isEmpty());
    EXPECT_FALSE(compact->moreButton()->isVisibleTo(compact));
    EXPECT_FALSE(block(quaderno)->folderCards().at(1)->showsEmptyText());
}

TEST_F(BoardGridFixture, NoteEditsRefillTheirCardAndMovesRecount)
{
    settings.setBool(BoardKeys::detailed, true);
    // Goes through block() at each call, so the board is flushed and the cards fetched anew before
    // their rows are read.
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
    // The count still includes the sub-folder: Alfa, Beta bis and Gamma bis make 3, though only
    // two of them have rows.
    EXPECT_EQ(block(quaderno)->folderCards().at(0)->countText(), "3 note");
    // A move changes counts: both cards and the block follow.
    store->moveNote(alfa, lavoro);
    EXPECT_EQ(rowTitles(0), QStringList{"Beta bis"});
    EXPECT_EQ(rowTitles(1), QStringList{"Alfa"});
    // Beta bis and Gamma bis remain below Casa, hence 2. Lavoro goes from none to one, which also
    // checks the singular wording.
    EXPECT_EQ(block(quaderno)->folderCards().at(0)->countText(), "2 note");
    EXPECT_EQ(block(quaderno)->folderCards().at(1)->countText(), "1 nota");
    // Several edits before the board looks add up.
    store->update(alfa, true, [](Note &note) { note.title = QStringLiteral("Alfa bis"); });
    // The second edit follows the first with no look at the board between them, and the two notes
    // lie in different folders, so one flush has to refill both cards.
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
    // Only the folder changes here, not the note, yet the card shows the folder's name and so has
    // to be refreshed too.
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
    // The card is fetched again after the quick look has opened and closed, instead of using the
    // earlier pointer.
    card = block(quaderno)->folderCards().at(0);
    card->chips().first()->click();
    EXPECT_EQ(board().peek()->source, PeekSource::list(SidebarItem::folder(ricette)));
    board().closePeek();

    card = block(quaderno)->folderCards().at(0);
    card->newNoteButton()->click();
    // value() throws when no note is selected, so the test stops here if the button created
    // nothing. The new note must be in the card's folder, selected and open in the quick look.
    const QUuid created = store->selectedNoteID().value();
    EXPECT_EQ(store->note(created)->folderID, casa);
    EXPECT_EQ(board().peek()->noteID, created);
    board().closePeek(); // a blank note: closing through the board keeps it

    card = block(quaderno)->folderCards().at(0);
    EXPECT_EQ(card->dragPayload(), "folder:" + LibraryJson::uuidText(casa));
    // The card's text is parsed back to check that what a card hands out is what a drop target can
    // read.
    const std::optional<DragPayload> payload = DragPayload::parse(card->dragPayload());
    ASSERT_TRUE(payload.has_value());
    EXPECT_EQ(payload->kind, DragPayload::Kind::Folder);
    EXPECT_EQ(card->chips().first()->dragPayload(), "folder:" + LibraryJson::uuidText(ricette));
    // The note just created is the latest change in Casa, so it heads the rows, before Alfa and
    // Beta.
    EXPECT_EQ(card->noteRows().first()->dragPayload(), "note:" + LibraryJson::uuidText(created));
    // Asking for a payload must not start a drag: the store still holds no dragged item.
    EXPECT_FALSE(store->draggingItem().has_value());
}

TEST_F(BoardGridFixture, FolderCardGrowsWhileHoveredAndSettlesBack)
{
    BoardFolderCard *card = block(quaderno)->folderCards().at(0);
    // The resting geometry is the base of the comparisons below, so it may be read only once the
    // grid has given the card its width.
    ASSERT_EVENTUALLY(card->width() >= 230); // laid out in the grid
    const QRectF rest = card->shownTileRect();
    const QRect plusAtRest = card->newNoteButton()->geometry();
    EXPECT_EQ(card->hoverScale(), 1.0);
    // The pointer's entry is sent straight to the card, so the test does not depend on where the
    // real pointer is. sendEvent() returns after delivery, and the hovered state can be checked at
    // once; the scale moves over time and has to be waited for.
    QEnterEvent enter(QPointF(20, 20), QPointF(20, 20), QPointF(20, 20));
    QCoreApplication::sendEvent(card, &enter);
    EXPECT_TRUE(card->isHovered());
    ASSERT_EVENTUALLY(qFuzzyCompare(card->hoverScale(), 1.02));
    // The tile grows by 2 % around its centre and its controls move along.
    const QRectF grown = card->shownTileRect();
    // A tile 230 wide, for example, would become 234.6, reaching 2.3 further on either side while
    // its centre stays put.
    EXPECT_NEAR(grown.width(), rest.width() * 1.02, 0.01);
    EXPECT_NEAR(grown.height(), rest.height() * 1.02, 0.01);
    EXPECT_NEAR(grown.center().x(), rest.center().x(), 0.01);
    EXPECT_NEAR(grown.center().y(), rest.center().y(), 0.01);
    // The growth runs outward from the centre, so the button's right edge has to move further
    // right with the tile.
    EXPECT_GT(card->newNoteButton()->geometry().right(), plusAtRest.right());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(card, &leave);
    ASSERT_EVENTUALLY(qFuzzyCompare(card->hoverScale(), 1.0));
    // Compared exactly: the button must return to the same whole-pixel place, with no drift left
    // over from the scaling.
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
    // Opening a list in the quick look comes before asking its column for the object that words
    // the dates of its rows.
    view.routed().openList(SidebarItem::unfiled());
    const PeekNoteRow *peekRow = view.peekPanel()->listColumn()->rowDelegate();
    // Ages in seconds with the wording due: 21 seconds, 86400 for one day and 259200 for three.
    const struct
    {
        qint64 secondsAgo;
        const char *text;
    } cases[] = {{21, "ora"}, {24 * 3600, "ieri"}, {3 * 24 * 3600, "3 giorni fa"}};
    for (const auto &c : cases) {
        // Works on a copy of the note handed straight to the row and the card, so the store keeps
        // its own. The time is counted back from the fixture's clock, the one meant to decide how
        // old the note is.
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
    // Filing a note is not an edit: its time of change has to survive the drop.
    const QDateTime before = store->note(delta)->updatedAt;
    EXPECT_TRUE(BoardFolders::dropOn(*store, lavoro, {"note:" + LibraryJson::uuidText(delta)}));
    EXPECT_EQ(store->note(delta)->folderID, lavoro);
    EXPECT_EQ(store->note(delta)->updatedAt, before);
    // On itself, onto its own sub-folder, or a section: nothing.
    EXPECT_FALSE(BoardFolders::dropOn(*store, casa, {"folder:" + LibraryJson::uuidText(casa)}));
    // Ricette lies inside Casa, so taking this drop would make each folder the parent of the
    // other.
    EXPECT_FALSE(BoardFolders::dropOn(*store, ricette, {"folder:" + LibraryJson::uuidText(casa)}));
    EXPECT_FALSE(
            BoardFolders::dropOn(*store, lavoro, {"section:" + LibraryJson::uuidText(archivio)}));
    EXPECT_EQ(store->folder(casa)->parentID, std::nullopt);
    // A top-level folder dropped on another becomes its sub-folder, a chip.
    EXPECT_TRUE(BoardFolders::dropOn(*store, lavoro, {"folder:" + LibraryJson::uuidText(sciolta)}));
    EXPECT_EQ(store->folder(sciolta)->parentID, lavoro);
    // Lavoro is the second card of Quaderno. Sciolta now shows there as a chip and no longer as a
    // card of its own.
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
    // Only the other sections are offered; QUADERNO, where Casa already is, does not appear.
    EXPECT_EQ(actionTitles(*sections), QStringList{"ARCHIVIO"});
    actionNamed(menu, "Nuova sottocartella")->trigger();
    EXPECT_EQ(store->newFolderRequest()->parentID, casa);
    // A sub-folder request names its parent and leaves the section empty, the reverse of the
    // request made by the tile of an empty section.
    EXPECT_FALSE(store->newFolderRequest()->sectionID.has_value());
    actionNamed(menu, "Fissa in alto")->trigger();
    EXPECT_TRUE(store->folder(casa)->pinned);
    // The folder is renamed in its own sheet, as from the sidebar, not in a
    // stock prompt.
    actionNamed(menu, "Rinomina…")->trigger();
    EXPECT_EQ(store->folderSettingsID(), casa);
    EXPECT_TRUE(block(quaderno)->window()->findChildren<QInputDialog *>().isEmpty());
    store->setFolderSettingsID(std::nullopt);
    // The submenu belongs to the menu filled at the start, which is still alive, so its entries
    // can be used after the other actions have run.
    sections->actions().first()->trigger();
    EXPECT_EQ(store->sectionID(casa), archivio);

    // One section: only a folder without section may move.
    store->setSections({store->section(archivio).value()});
    QMenu single;
    // The one card is Casa, moved here just above. Its section is now the only one, so the menu
    // has nowhere to offer and drops the entry.
    ASSERT_EQ(block(archivio)->folderCards().size(), 1);
    block(archivio)->folderCards().at(0)->fillMenu(&single);
    EXPECT_EQ(actionNamed(single, "Sposta nella sezione"), nullptr);
    QMenu loose;
    BoardFolderCard *looseCard = nullptr;
    // Sciolta is looked up by id, so the check does not depend on its place among the folders
    // without a section.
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
    actionNamed(menu, "Elimina…")->trigger(); // Casa holds notes
    // For a folder with notes the board opens no dialog of its own; it leaves the folder's id in
    // the store as the one to be deleted.
    EXPECT_EQ(store->deletingFolderID(), casa);
    EXPECT_EQ(board().pendingDialog(), nullptr);
}

// ----- The note menu -----

TEST_F(BoardFixture, NoteMenuPinsMovesDuplicatesAndDeletes)
{
    QList<Folder> folders = store->folders();
    // Gives Lavoro a sub-folder, so the move menu has a further level to open below section and
    // folder.
    folders.append(fixture::folder(31, "Sotto", lavoro));
    store->setFolders(folders);
    // A copy taken before anything changes; its time of change is the one compared after the pin
    // and the three moves.
    const Note note = store->note(alfa).value();
    QMenu menu;
    BoardNoteMenu::fill(&menu, *store, note, board().routed());
    EXPECT_EQ(actionTitles(menu),
              (QStringList{"Apri", "Fissa", "Sposta in", "Duplica", "—", "Elimina"}));
    // The submenus are filled when they open, so each level has to be opened before its entries
    // can be looked up: here the move menu, then QUADERNO, then Lavoro. Skipping one would leave
    // the next lookup without a result.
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
    actionNamed(*lavoroMenu, "Sotto")->trigger();
    EXPECT_EQ(store->note(alfa)->folderID, fixture::id(31));
    actionNamed(*opened(actionNamed(*move, "Senza sezione")), "Sciolta")->trigger();
    EXPECT_EQ(store->note(alfa)->folderID, sciolta);
    actionNamed(*move, "Inbox")->trigger();
    EXPECT_TRUE(store->note(alfa)->isInbox());
    // One check covers the pin and the three moves, to Sotto, to Sciolta and to the inbox: none of
    // them may count as an edit.
    EXPECT_EQ(store->note(alfa)->updatedAt, before);
    actionNamed(menu, "Apri")->trigger();
    EXPECT_EQ(board().peek()->noteID, alfa);
    const qsizetype count = store->notes().size();
    actionNamed(menu, "Duplica")->trigger();
    EXPECT_EQ(store->notes().size(), count + 1);
    EXPECT_EQ(store->notes().last().title, "Alfa (copia)");
    // The copy is added at the end of the store's notes, but the selection stays on the note it
    // was made from.
    EXPECT_EQ(store->selectedNoteID(), alfa);
    // Even with this setting on, the menu's delete removes the note at once and the board shows no
    // dialog.
    settings.setBool(QStringLiteral("confirmDelete"), true);
    actionNamed(menu, "Elimina")->trigger();
    EXPECT_FALSE(store->note(alfa).has_value());
    EXPECT_EQ(board().pendingDialog(), nullptr);
}

TEST_F(BoardFixture, ContentsScreenshots)
{
    const QString folder = qEnvironmentVariable("PLUMORA_TEST_OUTPUT");
    // An unset variable and an empty one both read as an empty text, so the pictures are made only
    // when a folder is named.
    if (folder.isEmpty())
        GTEST_SKIP() << "no folder for pictures";
    QList<Folder> folders = store->folders();
    folders.append(fixture::folder(40, "Viaggi", {}, quaderno, 9));
    folders.append(fixture::folder(41, "Giappone", fixture::id(40), {}, 1));
    store->setFolders(folders);
    // The first function receives the name of a look, the second that of a palette. Each name goes
    // into the picture's name, so one round does not overwrite the pictures of another.
    inEveryLook(
            [this](const QString &look) {
                saveShot("board-section-" + look, board().sections()->blocks().at(1));
            },
            [this](const QString &palette) {
                board().routed().openNote(alfa);
                saveShot("board-quicklook-" + palette);
                // Closing the quick look returns the board to its plain state before the next
                // palette is drawn.
                board().closePeek();
            });
}
