/*
 * Drives the sidebar with mouse events on its list, tool tiles and wordmark, then checks what
 * reached the store, the settings, the fold set and the model. The list tests find a row by its
 * key, turn it into a point and click there; a row must be present and the view shown before that
 * works. Replacements for the outside services are put in place before the view is shown. Folding
 * changes the row numbers below the folded line, so most rows are looked up right before use.
 */
#include "SidebarFixture.h"

#include "appearance/Theme.h"
#include "sidebar/SidebarFoldPicture.h"
#include "sidebar/SidebarHover.h"
#include "sidebar/ToolTile.h"
#include "support/Waits.h"

#include <QDir>
#include <QSignalSpy>
#include <QVariantAnimation>

// Adds nothing to the fixture; it gives these tests a suite name of their own, which TEST_F takes
// from the class.
class SidebarClicksTest : public SidebarFixture
{
};

TEST_F(SidebarClicksTest, AClickOnARowSelectsItsScopeAndEveryClickCounts)
{
    showView();
    ASSERT_FALSE(store->sidebarSelection());
    const int allRow = rowOf(rowKey(SidebarItem::all()));
    EXPECT_TRUE(SidebarDelegate::isSelected(model().entry(allRow), store->sidebarSelection()))
            << "with no selection the all row shows as selected";

    click(pointIn(rowOf(rowKey(SidebarItem::pinned()))));
    EXPECT_EQ(store->sidebarSelection(), SidebarItem::pinned());
    EXPECT_EQ(store->sidebarTap(), 1);
    click(pointIn(rowOf(rowKey(SidebarItem::pinned()))));
    EXPECT_EQ(store->sidebarSelection(), SidebarItem::pinned());
    // The selection is the same after the second click, so the tap count is the one thing that
    // tells a repeated click from none.
    EXPECT_EQ(store->sidebarTap(), 2);

    click(pointIn(rowOf(rowKey(SidebarItem::tagNamed("casa")))));
    EXPECT_EQ(store->sidebarSelection(), SidebarItem::tagNamed("casa"));
}

TEST_F(SidebarClicksTest, HeadersFoldWithoutSelectingAndChevronsFoldFolders)
{
    showView();
    EXPECT_TRUE(folds().collapsed().contains(alfa)) << "every section starts folded";
    click(pointIn(rowOf(sectionKey(alfa)), 0.1)); // the margin above the bar counts
    EXPECT_FALSE(folds().collapsed().contains(alfa));
    EXPECT_FALSE(store->sidebarSelection());
    EXPECT_EQ(store->sidebarTap(), 0);

    const int lavoroRow = rowOf(folderKey(lavoro));
    // The visual rectangle is in viewport coordinates and depends on the scroll position, so the
    // row is scrolled into view before its rectangle is taken.
    list().scrollTo(model().index(lavoroRow));
    // The delegate supplies the chevron's area, so the click keeps hitting it if the layout
    // changes. The same row clicked outside this area selects the folder instead, as the step
    // further down shows.
    const QRectF chevron = SidebarDelegate::chevronArea(
            model().entry(lavoroRow), list().visualRect(model().index(lavoroRow)));
    click(chevron.center().toPoint());
    EXPECT_TRUE(folds().collapsed().contains(lavoro));
    EXPECT_FALSE(model().rowOf(folderKey(progetti)));
    EXPECT_FALSE(store->sidebarSelection());

    // The row number is still good here: the fold removed lines below this folder and none above
    // it.
    click(pointIn(lavoroRow));
    EXPECT_EQ(store->sidebarSelection(), SidebarItem::folder(lavoro));

    click(pointIn(rowOf("nosection")));
    EXPECT_TRUE(folds().collapsed().contains(noSectionFoldKey()));
    EXPECT_FALSE(model().rowOf(folderKey(sparse)));

    click(pointIn(rowOf("tags")));
    EXPECT_TRUE(settings.boolValue("tagsCollapsed"));
    EXPECT_FALSE(model().rowOf(rowKey(SidebarItem::tagNamed("casa"))));
}

TEST_F(SidebarClicksTest, NewFolderRowsAskForTheSheetOfTheirPlace)
{
    // The section is opened first so that its row for a new folder is in the list.
    unfold(alfa);
    showView();
    click(pointIn(rowOf("new/" + LibraryJson::uuidText(alfa))));
    ASSERT_TRUE(store->newFolderRequest());
    EXPECT_EQ(store->newFolderRequest()->sectionID, alfa);
    EXPECT_FALSE(store->newFolderRequest()->parentID);
    EXPECT_FALSE(store->newFolderRequest()->noSection);

    click(pointIn(rowOf("new/")));
    ASSERT_TRUE(store->newFolderRequest());
    EXPECT_FALSE(store->newFolderRequest()->sectionID);
    EXPECT_TRUE(store->newFolderRequest()->noSection);
}

TEST_F(SidebarClicksTest, TheTrashEntryOpensTheTrashAndComesWithTheFirstDeletedNote)
{
    int opened = 0;
    // Stands in for the real trash window and merely counts how often it is asked for.
    services.openTrash = [&opened](QWidget *) {
        ++opened;
    };
    showView();
    EXPECT_FALSE(model().rowOf("trash"));
    store->deleteNote(id(101));
    click(pointIn(rowOf("trash")));
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(store->sidebarSelection()) << "the trash is never the selection";
}

TEST_F(SidebarClicksTest, LeavingTheListClearsTheHover)
{
    showView();
    const QPoint over = pointIn(rowOf(rowKey(SidebarItem::all())));
    QTest::mouseMove(list().viewport(), over);
    // The hover arrives through the event loop, so it is waited for. An absent key is turned into
    // an empty string, which differs from the expected key and keeps the wait going.
    ASSERT_EVENTUALLY_EQ(SidebarHover::shared().key().value_or(QString()),
                         SidebarHover::rowKey(SidebarItem::all()));
    QEvent leave(QEvent::Leave);
    // sendEvent returns after the event has been handled, so the cleared hover can be checked at
    // once. The hover is shared state, which the list has to clear itself when the pointer leaves.
    QCoreApplication::sendEvent(&list(), &leave);
    EXPECT_FALSE(SidebarHover::shared().key());
}

// (mode before, tile, hide-list setting afterwards or untouched, mode after)
TEST_F(SidebarClicksTest, ToolTilesSwitchTheWindowToTheirGalleryAndBack)
{
    // From "notes" the drawing tile leads to "canva" and writes the hide-list setting; pressed
    // again in "canva" it leads back to "notes" and leaves that setting alone. The pdf tile
    // pressed in "canva" goes straight to "pdf" without passing through the notes.
    struct Case
    {
        const char *before;
        bool pdfTile;
        bool writesHideList;
        const char *after;
    };
    const Case cases[] = {
            {"notes", false, true, "canva"}, {"canva", false, false, "notes"},
            {"canva", true, true, "pdf"},    {"dashboard", false, true, "canva"},
            {"home", true, true, "pdf"},
    };
    showView();
    for (const Case &test : cases) {
        settings.setString("homeMode", test.before);
        const QString hideKey = test.pdfTile ? "pdf.hideList" : "canva.hideList";
        // Set to true beforehand so that a write shows: the tile writes false, and a setting still
        // true afterwards was not touched.
        settings.setBool(hideKey, true);
        ToolTile *tile = test.pdfTile ? view->pdfTile() : view->drawingTile();
        QTest::mouseClick(tile, Qt::LeftButton);
        EXPECT_EQ(settings.stringValue("homeMode"), test.after) << test.before;
        EXPECT_EQ(settings.boolValue(hideKey), !test.writesHideList) << test.before;
        EXPECT_EQ(tile->isOn(), QString(test.after) != "notes") << test.before;
        // One page is marked at a time: the list's row only on the notes page.
        EXPECT_EQ(list().rowState().selectionShown, QString(test.after) == "notes") << test.before;
    }
    // Here the mode is changed in the settings with no tile pressed, and the tiles and list must
    // follow. On "home" and "dashboard" neither tile is on and no row of the list is marked.
    for (const char *page : {"home", "dashboard", "canva", "pdf", "notes"}) {
        settings.setString("homeMode", page);
        const bool notes = QString(page) == "notes";
        EXPECT_EQ(list().rowState().selectionShown, notes) << page;
        EXPECT_EQ(view->drawingTile()->isOn(), QString(page) == "canva") << page;
        EXPECT_EQ(view->pdfTile()->isOn(), QString(page) == "pdf") << page;
    }
}

TEST_F(SidebarClicksTest, TilesShowTheLibrariesCountsAndNoBadgeForNone)
{
    // The service reads this variable by reference, so raising it to 2 later changes its answer.
    // The tile picks that up when refreshToolCounts() asks again.
    int drawings = 0;
    services.drawingCount = [&drawings] {
        return drawings;
    };
    services.pdfCount = [] {
        return 3;
    };
    showView();
    EXPECT_EQ(view->drawingTile()->count(), 0);
    EXPECT_EQ(view->pdfTile()->count(), 3);
    drawings = 2;
    view->refreshToolCounts();
    EXPECT_EQ(view->drawingTile()->count(), 2);
}

TEST_F(SidebarClicksTest, TheWordmarkLeadsHome)
{
    // Both the mode and the open note are set away from the start, so the press has to reset the
    // two of them to pass.
    settings.setString("homeMode", "pdf");
    store->setSelectedNoteID(id(100));
    showView();
    QTest::mouseClick(view->brandButton(), Qt::LeftButton);
    EXPECT_FALSE(store->selectedNoteID());
    EXPECT_EQ(settings.stringValue("homeMode"), "notes");
}

TEST_F(SidebarClicksTest, PicturesOfTheSidebarInBothPalettes)
{
    // The section is opened, a note deleted and a nested folder selected before the view is shown,
    // so the pictures include folder lines, the trash line and a marked row.
    unfold(alfa);
    store->deleteNote(id(103));
    store->setSidebarSelection(SidebarItem::folder(progetti));
    showView();
    view->resize(250, 1000);
    for (const Palette *palette : {&Palette::qLight(), &Palette::qDark()}) {
        PaletteEnvironment::set(view.get(), *palette);
        const QString folder = qEnvironmentVariable("PLUMORA_TEST_OUTPUT");
        ASSERT_FALSE(folder.isEmpty());
        ASSERT_TRUE(QDir().mkpath(folder));
        const QImage picture = view->grab().toImage();
        ASSERT_TRUE(picture.save(
                QDir(folder).filePath(palette->isDark ? "sidebar-dark.png" : "sidebar-light.png")));
        // The column is drawn in the palette's sidebar colour.
        EXPECT_EQ(picture.pixelColor(picture.width() - 3, picture.height() - 3).rgb(),
                  palette->sidebar.rgb());
    }
}

// The block opens from the section's header down and closes back up: half
// way it shows part of its height, its lines above their places, while
// the model holds the new lines from the start.
TEST_F(SidebarClicksTest, AFoldMovesTheBlockWhileTheModelChangesAtOnce)
{
    showView();
    // Searches anew at each call, because the picture exists just for the length of a fold; null
    // means that no fold is moving.
    const auto picture = [this] {
        return list().viewport()->findChild<SidebarFoldPicture *>(QString(),
                                                                  Qt::FindDirectChildrenOnly);
    };
    ASSERT_EQ(picture(), nullptr);
    // The section starts folded, so the first click opens it and the second closes it; the turns
    // depend on this order.
    for (const bool opening : {true, false}) {
        SCOPED_TRACE(opening ? "opening" : "closing");
        const int header = rowOf(sectionKey(alfa));
        click(pointIn(header, 0.1));
        EXPECT_EQ(model().rowOf(folderKey(lavoro)).has_value(), opening)
                << "the lines change at once";
        SidebarFoldPicture *fold = picture();
        ASSERT_NE(fold, nullptr);
        auto *motion = fold->findChild<QVariantAnimation *>();
        ASSERT_NE(motion, nullptr);
        EXPECT_EQ(fold->span().opening, opening);
        const qreal full = fold->span().height;
        EXPECT_GT(full, SidebarDelegate::rowHeight) << "the block holds the section's lines";
        // Jumps to the middle of the animation instead of waiting for it, so the halfway values do
        // not depend on the speed of the machine.
        motion->setCurrentTime(motion->duration() / 2);
        EXPECT_GT(fold->shownHeight(), 0);
        EXPECT_LT(fold->shownHeight(), full);
        EXPECT_LT(fold->blockOffset(), 0) << "the lines stand above their places";
        // What is shown and what is still pushed up add up to the whole block: with a full height
        // of 200 and 120 shown, the offset is -80 and 120 + 80 = 200. The half pixel allows for
        // rounding.
        EXPECT_NEAR(fold->shownHeight() - fold->blockOffset(), full, 0.5);
        // The picture goes away when the motion ends. Waiting for that keeps the next turn from
        // finding the old one, and the fold pointer must not be used beyond this point.
        ASSERT_EVENTUALLY(picture() == nullptr);
    }
}
