/*
 * Checks the store's two-pane state: what each pane holds, which one is active and what reaches
 * the settings. Pane 0 shows the primary item, a PDF or canvas, or the selected note when there is
 * none; pane 1 shows the split item, which can also be a note. The tests start from two notes, one
 * of them selected, make pane calls, then compare the getters and often the raw settings keys. The
 * last test plants the keys first and starts a second store on them.
 */
#include "StoreOpsFixture.h"

#include <QSignalSpy>
#include <QTemporaryDir>

using namespace Qt::Literals::StringLiterals;

namespace {

class StorePanes : public StoreOpsTest
{
protected:
    StorePanes()
    {
        selected = addNote(u"Selezionata"_s);
        opened = addNote(u"Da aprire"_s);
        store.setSelectedNoteID(selected.id);
    }

    Note selected;
    Note opened;
    const PaneItem pdf = PaneItem::pdf(QUuid::createUuid());
    const PaneItem canva = PaneItem::canva(QUuid::createUuid());
};

TEST_F(StorePanes, OpeningANoteFindsItsPane)
{
    const PaneItem otherNote = PaneItem::note(QUuid::createUuid());
    struct Case
    {
        const char *name;
        bool open;
        int active;
        std::optional<PaneItem> primary;
        std::optional<PaneItem> split;
        // Expected afterwards:
        bool selects; // else it goes to pane 1
        // Equal to active in each row: opening a note leaves the active pane as it was, even when
        // the note lands in pane 0 while pane 1 is active.
        int activeAfter;
        bool primaryCleared;
    };
    const Case cases[] = {
            {"split closed", false, 1, std::nullopt, otherNote, true, 1, false},
            {"pane 0 active with a note", true, 0, std::nullopt, pdf, true, 0, false},
            {"pane 0 active with a canvas", true, 0, canva, otherNote, true, 0, true},
            {"pane 1 active and empty", true, 1, std::nullopt, std::nullopt, false, 1, false},
            {"pane 1 active with a note", true, 1, pdf, otherNote, false, 1, false},
            {"pane 1 active, both panes hold files", true, 1, pdf, canva, false, 1, false},
            {"pane 1 active with a file, pane 0 a note", true, 1, std::nullopt, pdf, true, 1,
             false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // One store serves all the rows, so each sets its starting state again; what the row
        // before opened would otherwise carry over.
        store.setSelectedNoteID(selected.id);
        store.setSplitOpen(c.open);
        store.setPrimaryItem(c.primary);
        store.setSplitItem(c.split);
        store.setActivePane(c.active);

        // With pane 1 active the note goes there, except when pane 1 holds a file and pane 0 a
        // note: then the note in pane 0 is replaced and the file stays. With a PDF in pane 0 and a
        // canvas in pane 1, the canvas gives way.
        store.openNoteInActivePane(opened.id);

        EXPECT_EQ(store.recentViewed().first(), opened.id);
        EXPECT_EQ(store.activePane(), c.activeAfter);
        if (c.selects) {
            EXPECT_EQ(store.selectedNoteID(), opened.id);
            EXPECT_EQ(store.splitItem(), c.split);
        } else {
            EXPECT_EQ(store.selectedNoteID(), selected.id);
            EXPECT_EQ(store.splitItem(), PaneItem::note(opened.id));
            EXPECT_EQ(settings.stringValue(u"split.item"_s),
                      u"note:"_s + LibraryJson::uuidText(opened.id));
        }
        if (c.primaryCleared) {
            EXPECT_FALSE(store.primaryItem());
            EXPECT_FALSE(settings.contains(u"split.primary"_s));
        } else {
            EXPECT_EQ(store.primaryItem(), c.primary);
        }
    }
}

TEST_F(StorePanes, ClosingTheSplitShowsPaneZerosFileFullSize)
{
    store.setSplitOpen(true);
    store.setSplitItem(PaneItem::note(opened.id));
    store.setPrimaryItem(pdf);
    store.setActivePane(1);
    // Pane 0's PDF moves from the split state to the full-size view: its bare id goes to pdf.open,
    // homeMode becomes pdf and split.primary is removed. Pane 1 was active, so the active pane has
    // to fall back to 0.
    store.closeSplit();
    EXPECT_FALSE(store.splitOpen());
    EXPECT_EQ(settings.value(u"split.open"_s), QJsonValue(false));
    EXPECT_EQ(store.activePane(), 0);
    EXPECT_FALSE(store.primaryItem());
    EXPECT_FALSE(settings.contains(u"split.primary"_s));
    EXPECT_EQ(settings.stringValue(u"pdf.open"_s), LibraryJson::uuidText(pdf.id));
    EXPECT_EQ(settings.stringValue(u"homeMode"_s), u"pdf"_s);
    EXPECT_EQ(store.splitItem(), PaneItem::note(opened.id)); // kept for next time
    EXPECT_TRUE(settings.contains(u"split.item"_s));
}

TEST_F(StorePanes, ClosingTheSplitWithANoteInPaneZeroChangesNoMode)
{
    store.setSplitOpen(true);
    store.closeSplit();
    EXPECT_EQ(store.selectedNoteID(), selected.id);
    // Looking for the key, not for a value, shows that closeSplit writes no mode at all here.
    EXPECT_FALSE(settings.contains(u"homeMode"_s));
}

TEST_F(StorePanes, SplitFromSetsUpAnEmptySecondPane)
{
    struct Case
    {
        const char *name;
        PaneItem item;
        std::optional<bool> stacked;
        bool stackedBefore;
        bool stackedAfter;
        bool hidesList;
    };
    const Case cases[] = {
            {"a note keeps the stacking", PaneItem::note(QUuid()), std::nullopt, true, true, false},
            {"a PDF, side by side", pdf, false, true, false, true},
            {"a canvas, stacked", canva, true, false, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The check below looks only for the key, so one left by the row before would count for
        // this one: the PDF row writes it just before the canvas row.
        settings.remove(u"hideNoteList"_s);
        store.setSplitStacked(c.stackedBefore);
        // Swapped panes and a filled pane 1 are planted so that the resets made by splitFrom show.
        store.setSplitSwapped(true);
        store.setSplitItem(pdf);
        const PaneItem item =
                c.item.kind == PaneItem::Kind::Note ? PaneItem::note(opened.id) : c.item;
        store.splitFrom(item, c.stacked);
        EXPECT_EQ(store.splitStacked(), c.stackedAfter);
        EXPECT_FALSE(store.splitItem());
        EXPECT_FALSE(store.splitSwapped());
        EXPECT_TRUE(store.splitOpen());
        EXPECT_EQ(store.activePane(), 1);
        EXPECT_EQ(settings.contains(u"hideNoteList"_s), c.hidesList);
        EXPECT_EQ(settings.stringValue(u"homeMode"_s), u"notes"_s);
        if (c.item.kind == PaneItem::Kind::Note) {
            EXPECT_FALSE(store.primaryItem());
            EXPECT_EQ(store.selectedNoteID(), opened.id);
        } else {
            EXPECT_EQ(store.primaryItem(), c.item);
        }
    }
}

TEST_F(StorePanes, ClosingPaneZeroKeepsPaneOnesItem)
{
    store.splitFrom(PaneItem::note(selected.id), std::nullopt);
    store.setSplitItem(canva);
    QSignalSpy canvasOpened(&store, &Store::canvasOpenRequested);
    store.closePrimaryPane();
    EXPECT_FALSE(store.splitOpen());
    EXPECT_FALSE(store.splitItem());
    EXPECT_FALSE(settings.contains(u"split.item"_s));
    EXPECT_EQ(settings.stringValue(u"homeMode"_s), u"canva"_s);
    ASSERT_EQ(canvasOpened.size(), 1);
    EXPECT_EQ(canvasOpened.first().first().value<QUuid>(), canva.id);

    // Without an item in pane 1 only the split closes.
    store.splitFrom(pdf, std::nullopt);
    // splitFrom left pane 1 empty, so nothing takes the PDF's place and pane 0 is back to the note
    // selected by the first splitFrom.
    store.closePrimaryPane();
    EXPECT_FALSE(store.primaryItem());
    EXPECT_FALSE(store.splitOpen());
    EXPECT_EQ(store.selectedNoteID(), selected.id);
}

TEST_F(StorePanes, PlacingItemsInPanes)
{
    store.setSplitOpen(true);
    store.setPrimaryItem(pdf);
    store.place(PaneItem::note(opened.id), 1);
    EXPECT_EQ(store.selectedNoteID(), selected.id);
    EXPECT_EQ(store.recentViewed().first(), opened.id);
    EXPECT_EQ(store.splitItem(), PaneItem::note(opened.id));
    EXPECT_EQ(store.activePane(), 1);

    // In pane 0 a note is shown through the selection, so the PDF has to leave the primary item,
    // or it would still stand in the note's place.
    store.place(PaneItem::note(opened.id), 0);
    EXPECT_FALSE(store.primaryItem());
    EXPECT_EQ(store.selectedNoteID(), opened.id);
    EXPECT_EQ(store.activePane(), 0);

    store.place(canva, 0);
    EXPECT_EQ(store.primaryItem(), canva);
    EXPECT_TRUE(store.splitOpen());
}

TEST_F(StorePanes, ShowingANoteFullSizeOnlySelectsIt)
{
    settings.setString(u"homeMode"_s, u"dashboard"_s);
    store.setSplitOpen(true);
    // For a note, showFull leaves the open split alone, and the mode too: dashboard is planted to
    // show that nothing is written over it.
    store.showFull(PaneItem::note(opened.id));
    EXPECT_EQ(store.selectedNoteID(), opened.id);
    EXPECT_EQ(settings.stringValue(u"homeMode"_s), u"dashboard"_s);
    EXPECT_TRUE(store.splitOpen());
}

TEST_F(StorePanes, ANoteForAPaneIsBlankAndNotSelected)
{
    const QList<QUuid> recent = store.recentViewed();
    const QUuid id = store.createNoteForPane();
    // The new note is appended; if it were not, the checks after this would read opened instead.
    ASSERT_EQ(store.notes().last().id, id);
    EXPECT_TRUE(store.notes().last().isBlank());
    EXPECT_FALSE(store.notes().last().folderID);
    EXPECT_EQ(store.notes().last().createdAt, clock.now());
    EXPECT_EQ(store.selectedNoteID(), selected.id);
    EXPECT_EQ(store.recentViewed(), recent);
    EXPECT_TRUE(store.isSavePending());
}

TEST_F(StorePanes, EveryAssignmentIsWritten)
{
    store.setSplitStacked(true);
    // Taking the key out makes the second assignment visible: a setter that skipped equal values
    // would leave it missing.
    settings.remove(u"split.stacked"_s);
    store.setSplitStacked(true); // the same value again
    EXPECT_EQ(settings.value(u"split.stacked"_s), QJsonValue(true));
    store.setSplitItem(pdf);
    EXPECT_EQ(settings.stringValue(u"split.item"_s), pdf.raw());
    store.setSplitItem(std::nullopt);
    EXPECT_FALSE(settings.contains(u"split.item"_s));
}

TEST_F(StorePanes, StartUpReadsOnlyValidSplitSettings)
{
    struct Case
    {
        const char *name;
        QJsonValue item;
        // A note is refused here even in valid form, as pane 0 takes its note from the selection.
        QJsonValue primary;
        // Only a real boolean counts: the text "true" and the number 1 both leave the split
        // closed.
        QJsonValue open;
        std::optional<PaneItem> itemAfter;
        std::optional<PaneItem> primaryAfter;
        bool openAfter;
    };
    const Case cases[] = {
            {"valid", pdf.raw(), canva.raw(), true, pdf, canva, true},
            {"unknown kind", QString(u"video:"_s + LibraryJson::uuidText(pdf.id)), QJsonValue(),
             QJsonValue(), std::nullopt, std::nullopt, false},
            {"a note in pane 0", QJsonValue(), PaneItem::note(opened.id).raw(), u"true"_s,
             std::nullopt, std::nullopt, false},
            {"wrong types", 3, true, 1, std::nullopt, std::nullopt, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        settings.setValue(u"split.item"_s, c.item);
        settings.setValue(u"split.primary"_s, c.primary);
        settings.setValue(u"split.open"_s, c.open);
        // Declared before the store, so the folder is removed only after the store is gone. It is
        // a fresh one: the pane state can come only from the settings both stores share.
        QTemporaryDir otherFolder;
        Store restarted(settings, clock, otherFolder.path());
        EXPECT_EQ(restarted.splitItem(), c.itemAfter);
        EXPECT_EQ(restarted.primaryItem(), c.primaryAfter);
        EXPECT_EQ(restarted.splitOpen(), c.openAfter);
        EXPECT_EQ(restarted.activePane(), 0);
        EXPECT_FALSE(restarted.draggingItem());
    }
}

} // namespace
