/*
 * Drives the folder delete sheet on the fixture's small library and checks both what the sheet
 * says and what the store holds afterwards. A test opens the sheet for one folder, sets a mode, a
 * destination or single notes' choices, reads the header, summary and spoken rows, and in the
 * deletion test presses the confirm button and reads the store again. Sheet and store stay linked
 * while the sheet is open: changes made to the store directly must show in the list and the
 * summary. Segment clicks need the pick list visible, so the mode is set to Pick before them.
 */
#include "FoldersFixture.h"

#include "appearance/KeyFocus.h"
#include "appearance/QuestionSheet.h"
#include "appearance/Theme.h"
#include "folders/FolderDeleteSheet.h"
#include "folders/NotePickList.h"
#include "folders/SheetParts.h"
#include "support/Pixels.h"
#include "support/Waits.h"

#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

namespace {

using Mode = FolderDeleteSheet::Mode;
using Segment = NotePickRow::Segment;

// Adds to the shared fixture the steps these tests repeat: opening the sheet, clicking a note's
// switch, and reading back lists and spoken text in a form that compares directly.
class FolderDeleteSheetTest : public FoldersTest
{
protected:
    // Hands a new sheet to the fixture's host() and returns it for use. A test may call this
    // several times; after a later call the tests work with the newly returned pointer only.
    FolderDeleteSheet *open(const QUuid &folderID)
    {
        return host(new FolderDeleteSheet(*store, folderID));
    }

    // Passing nullopt asks for the notes in no folder, because two empty optionals compare equal.
    // The titles come back sorted, so the expected lists don't depend on the store's order.
    QStringList liveTitlesIn(const std::optional<QUuid> &folderID) const
    {
        QStringList titles;
        for (const Note &note : store->notes()) {
            // A note that carries a section is left out, so the nullopt case gives just the notes
            // with neither folder nor section.
            if (note.folderID == folderID && !note.sectionID)
                titles.append(note.title);
        }
        titles.sort();
        return titles;
    }
    QStringList trashTitles() const { return fixture::sortedTitles(store->trash()); }

    // Clicks a segment of the note's switch in the pick list, as a user does.
    static void clickSegment(FolderDeleteSheet *sheet, const QUuid &note, Segment segment)
    {
        NotePickView *list = sheet->pickList();
        // A failed ASSERT returns from this helper alone and the calling test goes on, so later
        // failures in the same test may only follow from this one.
        ASSERT_GE(list->picks().rowOf(note), 0) << "the note is not listed";
        // Once the list has taken its size, the row scrolls into view.
        QRect rect;
        // The rect is asked for again on each try and kept outside the lambda, so the click below
        // uses the position from the try that succeeded. The whole segment must lie in the
        // viewport: a partly scrolled row could put its centre out of reach.
        ASSERT_TRUE(QTest::qWaitFor([&] {
            rect = list->segmentRect(note, segment);
            return list->isVisible() && list->viewport()->rect().contains(rect);
        }));
        // An item view gets its mouse events through the viewport, and the rect was checked in
        // viewport coordinates, so the click goes there and not to the list itself.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }

    // What a reader hears of the note's row: its title and its choice.
    static QString rowSpoken(FolderDeleteSheet *sheet, const QUuid &note)
    {
        // Goes through the accessibility interface instead of the model, so the text checked is
        // what assistive technology receives. A note that isn't listed has row -1 and gives "(no
        // row)", which fails a comparison readably instead of asking for a child that isn't there.
        const int row = sheet->pickList()->picks().rowOf(note);
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(sheet->pickList());
        QAccessibleInterface *item = list && row >= 0 ? list->child(row) : nullptr;
        return item ? item->text(QAccessible::Name) : QStringLiteral("(no row)");
    }

    // The notes of the pick list from top to bottom, by title.
    static QStringList listedTitles(FolderDeleteSheet *sheet)
    {
        // Reads the model, not the painted rows, so notes scrolled out of view are included.
        const NotePickModel &picks = sheet->pickList()->picks();
        QStringList titles;
        for (int row = 0; row < picks.rowCount(); ++row)
            titles.append(picks.index(row).data().toString());
        return titles;
    }
};

// The sheets here are built on the stack and not hosted in a dialog: the header texts must be
// ready as soon as the constructor returns.
TEST_F(FolderDeleteSheetTest, HeaderCountsTheWholeSubtree)
{
    struct Case
    {
        QUuid folder;
        QString title;
        QString subtitle;
    };
    // Lavoro holds notes 100 and 101, Progetti below it 102 and Bozze below that 103: 4 notes and
    // 2 subfolders. The subfolder part is dropped at zero, while the note part stays as "0 note".
    // An ID that no folder has gives an empty name and zero counts.
    const Case cases[] = {
            {lavoro, "Eliminare “Lavoro”?", "4 note · 2 sottocartelle"},
            {progetti, "Eliminare “Progetti”?", "2 note · 1 sottocartella"},
            {viaggi, "Eliminare “Viaggi”?", "1 nota"},
            {archivio, "Eliminare “Archivio”?", "0 note"},
            {id(99), "Eliminare “”?", "0 note"},
    };
    for (const Case &c : cases) {
        FolderDeleteSheet sheet(*store, c.folder);
        EXPECT_EQ(sheet.titleText(), c.title);
        EXPECT_EQ(sheet.subtitleText(), c.subtitle);
    }
}

// Every way of deleting Progetti (notes 102 inside, 103 in its subfolder
// Bozze), on small libraries.
TEST_F(FolderDeleteSheetTest, EveryDeletionPlanReachesTheLibrary)
{
    // One way through the sheet and its outcome. The fields up to deleteDestFirst are what is done
    // to the sheet and the store, the rest is what must be found afterwards.
    struct Case
    {
        const char *name;
        Mode mode;
        std::optional<QUuid> dest; // unset: the default, the parent Lavoro
        // The notes switched to "Elimina" by a click; the other listed notes keep the "Sposta"
        // they start on.
        QList<QUuid> trashedInPick;
        // Deletes the chosen destination from the store while the sheet is still open, after it
        // was selected and before confirming. It needs dest to be set, since the loop dereferences
        // it.
        bool deleteDestFirst = false;
        QStringList inDest;
        // Where inDest is looked up after the deletion; nullopt stands for no folder, which the
        // sheet calls Inbox.
        std::optional<QUuid> destAfter;
        QStringList trashed;
        QStringList summary;
    };
    // inDest lists everything in the destination, not just the arrivals: moving 102 and 103 to
    // Viaggi gives three titles, since Nota 104 was there already. In the pick case 103 goes to
    // the trash and 102 to Lavoro, so the summary has two lines, each in the singular.
    const Case cases[] = {
            {"move all to the parent",
             Mode::Move,
             {},
             {},
             false,
             {"Nota 100", "Nota 101", "Nota 102", "Nota 103"},
             lavoro,
             {},
             {"2 note andranno in “Lavoro”."}},
            {"move all to a folder of another section",
             Mode::Move,
             viaggi,
             {},
             false,
             {"Nota 102", "Nota 103", "Nota 104"},
             viaggi,
             {},
             {"2 note andranno in “Viaggi”."}},
            {"trash all",
             Mode::Trash,
             {},
             {},
             false,
             {"Nota 100", "Nota 101"},
             lavoro,
             {"Nota 102", "Nota 103"},
             {"2 note andranno in “Eliminate di recente”."}},
            {"pick one of each",
             Mode::Pick,
             {},
             {id(103)},
             false,
             {"Nota 100", "Nota 101", "Nota 102"},
             lavoro,
             {"Nota 103"},
             {"1 nota andrà in “Lavoro”.", "1 nota andrà in “Eliminate di recente”."}},
            {"destination deleted meanwhile: the Inbox",
             Mode::Move,
             archivio,
             {},
             true,
             {"Nota 102", "Nota 103", "Nota 106"},
             std::nullopt,
             {},
             {"2 note andranno in “Inbox”."}},
    };
    // Each case really deletes folders and moves or trashes notes, so folders, notes and trash are
    // all put back from this copy before the next one starts.
    const Library original = store->library();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        store->setFolders(original.folders);
        store->setNotes(original.notes);
        store->setTrash({});
        FolderDeleteSheet *sheet = open(progetti);
        // Holds for every case before a destination is set: the preselected one is the parent of
        // the folder being deleted.
        EXPECT_EQ(sheet->destination(), lavoro);
        if (c.dest)
            sheet->setDestination(c.dest);
        // The mode comes before the clicks because clickSegment waits for the list to be visible,
        // and the list is hidden in Move mode.
        sheet->setMode(c.mode);
        for (const QUuid &note : c.trashedInPick)
            clickSegment(sheet, note, Segment::Trash);
        // The sheet now points to a folder that is gone. The summary read next must already name
        // the Inbox, and confirming must file 102 and 103 there beside Nota 106.
        if (c.deleteDestFirst)
            store->deleteFolder(*c.dest);
        EXPECT_EQ(sheet->summary(), c.summary);
        sheet->confirmButton()->click();
        EXPECT_FALSE(dialogOpen());
        // Bozze goes together with its parent Progetti, in each of the three modes.
        EXPECT_FALSE(store->folder(progetti).has_value());
        EXPECT_FALSE(store->folder(bozze).has_value());
        EXPECT_EQ(liveTitlesIn(c.destAfter), c.inDest);
        EXPECT_EQ(trashTitles(), c.trashed);
        // No live note may keep the ID of a folder that no longer exists; such a note would belong
        // to a place the library doesn't have.
        for (const Note &note : store->notes()) {
            if (note.folderID) {
                EXPECT_TRUE(store->folder(*note.folderID).has_value()) << note.title.toStdString();
            }
        }
    }
}

// The choice made for a note and the set of notes really kept are separate things: Move mode keeps
// all notes whatever their switches say, and coming back to Pick brings the switches back.
TEST_F(FolderDeleteSheetTest, PickListFollowsTheSwitchesAndSurvivesModeChanges)
{
    FolderDeleteSheet *sheet = open(lavoro); // four notes, newest first
    sheet->modeButton(Mode::Pick)->click();
    EXPECT_EQ(listedTitles(sheet), (QStringList{"Nota 103", "Nota 102", "Nota 101", "Nota 100"}));
    // Notes present when the sheet opens start on "Sposta".
    EXPECT_EQ(rowSpoken(sheet, id(100)), QStringLiteral("Nota 100, Sposta"));
    clickSegment(sheet, id(100), Segment::Trash);
    EXPECT_EQ(rowSpoken(sheet, id(100)), QStringLiteral("Nota 100, Elimina"));
    EXPECT_EQ(rowSpoken(sheet, id(101)), QStringLiteral("Nota 101, Sposta"));
    sheet->modeButton(Mode::Move)->click();
    // Nota 100 is still marked "Elimina" underneath, yet counts as kept here, because Move mode
    // disregards the switches: 4, not 3.
    EXPECT_EQ(sheet->effectiveKeep().size(), 4);
    EXPECT_TRUE(sheet->pickList()->isHidden());
    sheet->modeButton(Mode::Pick)->click();
    EXPECT_EQ(rowSpoken(sheet, id(100)), QStringLiteral("Nota 100, Elimina"));
    EXPECT_EQ(sheet->effectiveKeep(), (QSet<QUuid>{id(101), id(102), id(103)}));
    clickSegment(sheet, id(100), Segment::Move);
    EXPECT_EQ(rowSpoken(sheet, id(100)), QStringLiteral("Nota 100, Sposta"));
    EXPECT_EQ(sheet->effectiveKeep().size(), 4);
    // Leaves the choices mixed, one to the trash and three to move, before all are set at once.
    clickSegment(sheet, id(100), Segment::Trash);

    sheet->keepAll(false);
    // With no note left to move there is no destination to choose, so its block goes, although the
    // mode is still Pick.
    EXPECT_TRUE(sheet->destinationBlock()->isHidden());
    EXPECT_EQ(sheet->summary(), QStringList{"4 note andranno in “Eliminate di recente”."});
    // Each summary line leads with its symbol.
    const auto symbolShown = [sheet](const QString &name) {
        for (const QLabel *label : sheet->findChildren<QLabel *>()) {
            if (label->property(SheetParts::symbolProperty).toString() == name
                && label->isVisibleTo(sheet))
                return true;
        }
        return false;
    };
    EXPECT_TRUE(symbolShown("trash.circle.fill"));
    EXPECT_FALSE(symbolShown("arrow.right.circle.fill"));
    // Goes the other way as well, so the symbols are seen to change in both directions and not
    // just to start out right.
    sheet->keepAll(true);
    EXPECT_FALSE(symbolShown("trash.circle.fill"));
    EXPECT_TRUE(symbolShown("arrow.right.circle.fill"));
    sheet->keepAll(false);
    // The list's height follows its content between bounds; four rows must stay within 60 and 240.
    // The test with thousands of notes meets the upper bound exactly.
    EXPECT_LE(sheet->pickList()->height(), 240);
    EXPECT_GE(sheet->pickList()->height(), 60);
}

// The list holds the notes of every level of the subtree, newest first,
// notes changed at the same time in the store's order; it follows the store
// while the sheet is open, a note new to the subtree starting on "Elimina".
TEST_F(FolderDeleteSheetTest, PickListIsTheSubtreeNewestFirstAndFollowsTheStore)
{
    QList<Note> notes = store->notes();
    // Changed at noon, as Nota 102: Pari B first in the store, Pari A last.
    notes.prepend(fixture::inFolder(fixture::note(111, "Pari B", fixture::at(12)), lavoro));
    // With Pari B at the front and Pari A at the end, neither titles nor IDs in ascending order
    // would give the expected sequence: by ID the three noon notes would run 102, 110, 111, but
    // the store has 111, 102, 110.
    notes.append(fixture::inFolder(fixture::note(110, "Pari A", fixture::at(12)), bozze));
    store->setNotes(notes);
    FolderDeleteSheet *sheet = open(lavoro);
    sheet->setMode(Mode::Pick);
    EXPECT_EQ(listedTitles(sheet),
              (QStringList{"Nota 103", "Pari B", "Nota 102", "Pari A", "Nota 101", "Nota 100"}));
    // The four notes of the fixture and the two added here; Pari A counts although it lies two
    // levels down in Bozze.
    EXPECT_EQ(sheet->subtitleText(), QStringLiteral("6 note · 2 sottocartelle"));

    // Nota 105 comes into Progetti, Nota 101 leaves for Viaggi.
    clickSegment(sheet, id(100), Segment::Trash);
    // Both moves happen behind the open sheet's back. The list must take one note in and drop
    // another without losing the choices already made.
    store->moveNote(id(105), progetti);
    store->moveNote(id(101), viaggi);
    EXPECT_EQ(listedTitles(sheet),
              (QStringList{"Nota 105", "Nota 103", "Pari B", "Nota 102", "Pari A", "Nota 100"}));
    EXPECT_EQ(rowSpoken(sheet, id(105)), QStringLiteral("Nota 105, Elimina"));
    // Nota 100 was switched by hand and Nota 103 was left alone; both choices outlive the rebuilt
    // list.
    EXPECT_EQ(rowSpoken(sheet, id(100)), QStringLiteral("Nota 100, Elimina"));
    EXPECT_EQ(rowSpoken(sheet, id(103)), QStringLiteral("Nota 103, Sposta"));
    // Of the six listed notes, 105 (new) and 100 (clicked) go to the trash and the other four are
    // kept. Lavoro has no parent folder, so the default destination is the Inbox.
    EXPECT_EQ(sheet->effectiveKeep(), (QSet<QUuid>{id(103), id(102), id(110), id(111)}));
    EXPECT_EQ(sheet->summary(), (QStringList{"4 note andranno in “Inbox”.",
                                             "2 note andranno in “Eliminate di recente”."}));
    store->update(id(102), false, [](Note &note) { note.title = QStringLiteral("Rinominata"); });
    // Index 3 is where Nota 102 stood, after Nota 105, Nota 103 and Pari B: the new title shows
    // and the row keeps its place.
    EXPECT_EQ(listedTitles(sheet).at(3), QStringLiteral("Rinominata"));
}

// Notes changed at the same moment keep the store's order among them, however
// many they are.
TEST_F(FolderDeleteSheetTest, NotesChangedTogetherAreListedInTheStoresOrder)
{
    QList<Note> notes = store->notes();
    QStringList expected{"Nota 103", "Nota 102"}; // Nota 102 changed at noon too
    // Forty ties are needed because a sort that isn't stable may still keep a handful of equal
    // elements in order by chance and mix them up only when there are many.
    for (int n = 0; n < 40; ++n) {
        const QString title = QStringLiteral("Pari %1").arg(n);
        // Every third note goes to Lavoro and the others to Bozze, so the ties alternate between
        // folders. A list put together folder by folder would not come out in this order.
        notes.append(fixture::inFolder(fixture::note(200 + n, title, fixture::at(12)),
                                       n % 3 ? bozze : lavoro));
        expected.append(title);
    }
    expected.append({"Nota 101", "Nota 100"});
    store->setNotes(notes);
    FolderDeleteSheet *sheet = open(lavoro);
    sheet->setMode(Mode::Pick);
    EXPECT_EQ(listedTitles(sheet), expected);
    // The fixture's 4 notes and the 40 added here.
    EXPECT_EQ(sheet->subtitleText(), QStringLiteral("44 note · 2 sottocartelle"));
}

// A folder of thousands of notes lists them without a widget for any of
// them, and a click on one note's switch changes that note alone.
TEST_F(FolderDeleteSheetTest, ThousandsOfNotesAreListedWithoutAWidgetEach)
{
    FolderDeleteSheet *few = open(lavoro);
    few->setMode(Mode::Pick);
    // Taken as the reference before the second sheet is opened; the first sheet isn't used after
    // that.
    const qsizetype widgetsForFour = few->findChildren<QWidget *>().size();

    constexpr int count = 5000;
    QList<Note> notes = store->notes();
    // Each note is one second newer than the one before, so there are no ties. Odd numbers go to
    // Progetti and even ones to Bozze, which leaves the whole load in the subfolders and none of
    // it in Lavoro itself.
    for (int n = 0; n < count; ++n)
        notes.append(fixture::inFolder(fixture::note(1000 + n, QStringLiteral("Molte %1").arg(n),
                                                     fixture::at(9).addSecs(n)),
                                       n % 2 ? progetti : bozze));
    store->setNotes(notes);
    FolderDeleteSheet *sheet = open(lavoro);
    sheet->modeButton(Mode::Pick)->click();
    // The same number of widgets for 5004 notes as for 4: the rows are items of a view, and their
    // cost in widgets must not grow with the notes.
    EXPECT_EQ(sheet->findChildren<QWidget *>().size(), widgetsForFour);
    EXPECT_EQ(sheet->pickList()->picks().rowCount(), count + 4);
    // This many rows would need far more room, so the height stands at its upper bound and the
    // rest is reached by scrolling.
    EXPECT_EQ(sheet->pickList()->height(), 240);
    EXPECT_EQ(sheet->summary(), QStringList{"5.004 note andranno in “Inbox”."});

    // id(3500), titled "Molte 2500". Its row lies far outside the viewport at first, so this click
    // also depends on the list scrolling to it.
    const QUuid middle = id(1000 + count / 2);
    clickSegment(sheet, middle, Segment::Trash);
    const QSet<QUuid> kept = sheet->effectiveKeep();
    // 5004 notes less the one clicked.
    EXPECT_EQ(kept.size(), count + 3);
    EXPECT_FALSE(kept.contains(middle));
    EXPECT_EQ(rowSpoken(sheet, middle), QStringLiteral("Molte 2500, Elimina"));
    EXPECT_EQ(sheet->summary(), (QStringList{"5.003 note andranno in “Inbox”.",
                                             "1 nota andrà in “Eliminate di recente”."}));
    // "Elimina tutte" changes every row in one go.
    QSignalSpy changes(&sheet->pickList()->picks(), &QAbstractItemModel::dataChanged);
    sheet->keepAll(false);
    // One signal covers all the rows. A signal for each of them would make the view and the
    // summary do their work thousands of times.
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(sheet->summary(), QStringList{"5.004 note andranno in “Eliminate di recente”."});
    EXPECT_EQ(rowSpoken(sheet, id(1000)), QStringLiteral("Molte 0, Elimina"));
}

// Tab comes to the list; Up and Down go from note to note, the note the
// keys are on wearing the ring; Left chooses "Sposta", Right "Elimina" and
// Space turns the choice over.
TEST_F(FolderDeleteSheetTest, TheKeysGoThroughTheListAndChoose)
{
    FolderDeleteSheet *sheet = open(lavoro);
    sheet->modeButton(Mode::Pick)->click();
    NotePickView *list = sheet->pickList();
    // Keyboard focus moves only within the active window, so the test waits for the activation
    // before sending Tab.
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    sheet->modeButton(Mode::Pick)->setFocus(Qt::TabFocusReason);
    // Stops as soon as the list has the focus and gives up after six presses, so a control added
    // between the mode buttons and the list doesn't break the test, while a list out of reach of
    // Tab does.
    for (int tab = 0; tab < 6 && !list->hasFocus(); ++tab)
        press(Qt::Key_Tab);
    ASSERT_TRUE(list->hasFocus());
    // The list must have a current row as soon as it gets the focus, or the first Space would have
    // nothing to act on.
    EXPECT_EQ(list->currentIndex().row(), 0);
    // Switched on for the pixel check below and off again at the end. The ASSERTs stand before
    // this line, so no early return can leave it on for later tests.
    KeyFocus::setVisible(true);

    struct Step
    {
        Qt::Key key;
        int row;
        QString spoken;
    };
    // The steps build on each other. Right on a note already on "Elimina" leaves it there, unlike
    // Space, which turns it over. The last step goes back Up to row 1 and finds the "Elimina"
    // chosen earlier, so moving between rows changes no choice.
    const Step steps[] = {
            {Qt::Key_Space, 0, "Nota 103, Elimina"}, {Qt::Key_Space, 0, "Nota 103, Sposta"},
            {Qt::Key_Down, 1, "Nota 102, Sposta"},   {Qt::Key_Right, 1, "Nota 102, Elimina"},
            {Qt::Key_Right, 1, "Nota 102, Elimina"}, {Qt::Key_Down, 2, "Nota 101, Sposta"},
            {Qt::Key_Right, 2, "Nota 101, Elimina"}, {Qt::Key_Left, 2, "Nota 101, Sposta"},
            {Qt::Key_Up, 1, "Nota 102, Elimina"},
    };
    for (const Step &step : steps) {
        press(step.key, list);
        EXPECT_EQ(list->currentIndex().row(), step.row);
        // The ID is taken from the row the step expects, so a wrong order of rows would show up in
        // the spoken title.
        EXPECT_EQ(rowSpoken(sheet, list->picks().id(step.row)), step.spoken);
    }
    // After all the steps Nota 102 alone is on "Elimina"; Space turned 103 over twice and Left
    // took 101 back.
    EXPECT_EQ(sheet->effectiveKeep(), (QSet<QUuid>{id(103), id(101), id(100)}));
    EXPECT_EQ(sheet->summary(), (QStringList{"3 note andranno in “Inbox”.",
                                             "1 nota andrà in “Eliminate di recente”."}));

    // The ring: on the left edge of the row the keys are on, of no other.
    const QColor accent = PaletteEnvironment::of(list).accent;
    // Gives the share of the row's pixel lines that have the accent within their first 8 pixels:
    // 30 such lines in a row 40 high give 0.75. The viewport is grabbed anew on each call, so the
    // function can be polled while the list repaints.
    const auto ringed = [list, accent](int row) {
        const QImage picture = list->viewport()->grab().toImage();
        const QRect rect = list->visualRect(list->picks().index(row));
        int found = 0;
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            for (int x = 0; x < 8; ++x) {
                const QColor at = Pixels::at(picture, x, y);
                // A tolerance of 24 on each channel lets blended edge pixels count as the accent.
                if (std::abs(at.red() - accent.red()) < 24
                    && std::abs(at.green() - accent.green()) < 24
                    && std::abs(at.blue() - accent.blue()) < 24) {
                    ++found;
                    // One match is enough for a line; counting more would let the share go above
                    // 1.
                    break;
                }
            }
        }
        return double(found) / rect.height();
    };
    // Row 1 is waited for first. Once the ring is there the picture is up to date, and the two
    // neighbours can be checked without waiting.
    EXPECT_TRUE(QTest::qWaitFor([&] { return ringed(1) > 0.5; })) << ringed(1);
    EXPECT_LT(ringed(0), 0.1);
    EXPECT_LT(ringed(2), 0.1);
    KeyFocus::setVisible(false);
}

TEST_F(FolderDeleteSheetTest, MenuOffersNeitherTheFolderNorItsSubtree)
{
    FolderDeleteSheet *sheet = open(progetti);
    // Lavoro stays as a plain entry: its only child is Progetti, which is going, so nothing is
    // indented below it.
    EXPECT_EQ(texts(sheet->destinationMenu()),
              (QStringList{"Inbox", "-", "ALFA", "Archivio", "Lavoro", "-", "BETA", "Viaggi", "-",
                           "SENZA SEZIONE", "Sparse"}));
    // A section whose only folders go is left out; folders without section
    // are offered as everywhere else.
    sheet = open(lavoro);
    EXPECT_EQ(texts(sheet->destinationMenu()),
              (QStringList{"Inbox", "-", "ALFA", "Archivio", "-", "BETA", "Viaggi", "-",
                           "SENZA SEZIONE", "Sparse"}));
    // The only folder of no section is the one going: no such group.
    sheet = open(sparse);
    // Here Lavoro's subtree stays, and each level below it is indented by three more spaces, which
    // shows the nesting in one flat menu.
    EXPECT_EQ(texts(sheet->destinationMenu()),
              (QStringList{"Inbox", "-", "ALFA", "Archivio", "Lavoro", "   Progetti", "      Bozze",
                           "-", "BETA", "Viaggi"}));
}

TEST_F(FolderDeleteSheetTest, ReturnNeverDeletesAndEscapeCancels)
{
    // The copy is compared at the end to show that cancelling leaves folders and notes as they
    // were.
    const Library before = store->library();
    FolderDeleteSheet *sheet = open(lavoro);
    // The focus is put on the deleting button itself, where Return would be most likely to set it
    // off: QPushButtons in a dialog commonly answer that key.
    sheet->confirmButton()->setFocus();
    press(Qt::Key_Return);
    EXPECT_TRUE(dialogOpen());
    // Qt reports the keypad's Enter as a key of its own, so it has to be refused separately.
    press(Qt::Key_Enter);
    EXPECT_TRUE(dialogOpen());
    press(Qt::Key_Escape);
    EXPECT_FALSE(dialogOpen());
    EXPECT_EQ(store->folders(), before.folders);
    EXPECT_EQ(store->notes(), before.notes);
}

// The answer that deletes the folder is drawn in the red of deleting, as in
// every other question, not in the accent of an ordinary command.
TEST_F(FolderDeleteSheetTest, TheDeleteAnswerIsDrawnInTheRedOfDeleting)
{
    FolderDeleteSheet *sheet = open(lavoro);
    QPushButton *confirm = sheet->confirmButton();
    // The button is waited for so that the grab shows it as laid out and styled in the open
    // dialog.
    ASSERT_EVENTUALLY(confirm->isVisible());
    const QImage face = confirm->grab().toImage();
    // Sampled 6 pixels in from the left edge at half height, on the fill beside the label. rgb()
    // brings both colours down to 8 bits a channel, so a difference in their inner representation
    // doesn't count.
    EXPECT_EQ(Pixels::at(face, 6, confirm->height() / 2).rgb(),
              SheetAnswerButton::destructiveFill().rgb());
}

// Saves one picture in the mode the sheet opens with and one of the pick list with a note switched
// to "Elimina", so that both kinds of row are seen. Nothing about the look is asserted.
TEST_F(FolderDeleteSheetTest, Screenshots)
{
    FolderDeleteSheet *sheet = open(lavoro);
    saveShot(QStringLiteral("folders-folder-delete.png"));
    sheet->setMode(Mode::Pick);
    clickSegment(sheet, id(101), Segment::Trash);
    saveShot(QStringLiteral("folders-folder-delete-pick.png"));
}

} // namespace
