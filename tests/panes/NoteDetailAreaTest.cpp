/*
 * Drives a real NoteDetailArea with simulated clicks, drags, drops and store changes, then checks
 * what its two panes show and where they lie. Most tests change the store or the settings first
 * and read the result through area(), which builds the widget on first use and brings it up to
 * date on each call. A pane's content is recognised by its object name, or by its class when it is
 * the picker. The geometry expected rests on the 1000 by 600 size set in area(). Tests that need
 * window coordinates or a hidden page build their own area inside a window.
 */
#include "PanesFixture.h"

#include "panes/NoteDetailArea.h"
#include "panes/PaneDivider.h"
#include "panes/PaneDropPreview.h"
#include "panes/PaneHeader.h"
#include "panes/PanePicker.h"
#include "richtext/PaneDragRelay.h"
#include "store/SplitSettings.h"

#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QTest>
#include <QUrl>

namespace {

using fixture::id;

// Leaves the widget unbuilt until a test asks for it, so settings, store state and view factories
// set beforehand are in place at construction.
class NoteDetailAreaTest : public PanesFixture
{
protected:
    NoteDetailAreaTest()
    {
        store->setNotes({fixture::note(1, "Prima"), fixture::note(2, "Seconda"),
                         fixture::note(3, "Terza")});
        // Tests start with the split closed and note 1 selected, so pane 0 shows note 1 until a
        // test changes that.
        store->setSelectedNoteID(id(1));
    }

    // Not a plain getter: each call refreshes and settles, so an assertion made through it sees
    // the latest store change. Widgets reached through an older pointer are only as fresh as the
    // last call.
    NoteDetailArea &area()
    {
        if (!m_area) {
            m_area = std::make_unique<NoteDetailArea>(context());
            m_area->resize(1000, 600);
            m_area->show();
        }
        m_area->refreshNow();
        settle();
        return *m_area;
    }

    // An item's view carries the item's raw() as its name and the empty detail is called
    // "welcome". The name has to follow when an editor is handed another note.
    QString shown(int pane) { return area().content(pane)->objectName(); }

    // A member of the derived class, so the widget is destroyed before the store and settings held
    // by the fixture.
    std::unique_ptr<NoteDetailArea> m_area;
};

TEST_F(NoteDetailAreaTest, OneItemFillsTheColumnWithoutChrome)
{
    EXPECT_EQ(shown(0), PaneItem::note(id(1)).raw());
    EXPECT_EQ(area().paneFrame(0)->geometry(), QRect(0, 0, 1000, 600));
    EXPECT_FALSE(area().header(0)->isVisible());
    EXPECT_FALSE(area().paneFrame(1)->isVisible());
    EXPECT_FALSE(area().divider()->isVisible());
    // A first-pane PDF never shows while the split is closed.
    store->setPrimaryItem(PaneItem::pdf(id(50)));
    EXPECT_EQ(shown(0), PaneItem::note(id(1)).raw());
    // With the split closed, no selection means the welcome screen. With the split open it means a
    // picker instead.
    store->setSelectedNoteID(std::nullopt);
    EXPECT_EQ(shown(0), QStringLiteral("welcome"));
}

TEST_F(NoteDetailAreaTest, TwoPanesSideBySideStackedAndSwapped)
{
    settings.setDouble(SplitSettings::ratioKey, 0.3);
    store->setSplitItem(PaneItem::note(id(2)));
    store->setSplitOpen(true);
    EXPECT_EQ(shown(0), PaneItem::note(id(1)).raw());
    EXPECT_EQ(shown(1), PaneItem::note(id(2)).raw());
    EXPECT_TRUE(area().header(0)->isVisible());
    // The ratio is taken of the full length, divider included: 0.3 of 1000 is 300, the divider
    // takes the next 9 and the other pane the remaining 691.
    EXPECT_EQ(area().paneFrame(0)->geometry(), QRect(0, 0, 300, 600));
    EXPECT_EQ(area().divider()->geometry(), QRect(300, 0, 9, 600));
    EXPECT_EQ(area().paneFrame(1)->geometry(), QRect(309, 0, 691, 600));

    // Swapped: the second pane takes the first slot with its size.
    store->setSplitSwapped(true);
    EXPECT_EQ(area().paneFrame(1)->geometry(), QRect(0, 0, 300, 600));
    EXPECT_EQ(area().paneFrame(0)->geometry(), QRect(309, 0, 691, 600));

    store->setSplitStacked(true);
    // Stacking keeps the swap and applies the same ratio to the height: 0.3 of 600 is 180, the
    // divider ends at 189, and 411 are left.
    EXPECT_EQ(area().paneFrame(1)->geometry(), QRect(0, 0, 1000, 180));
    EXPECT_EQ(area().divider()->geometry(), QRect(0, 180, 1000, 9));
    EXPECT_EQ(area().paneFrame(0)->geometry(), QRect(0, 189, 1000, 411));
    EXPECT_TRUE(area().divider()->isStacked());
}

TEST_F(NoteDetailAreaTest, TheFirstSlotKeepsAtLeast160Points)
{
    struct Case
    {
        int total;
        double ratio;
        int first;
    };
    // The product is held between 160 and the total less 160: 1000 at 0.1 gives 100, raised to
    // 160, and 400 at 0.9 gives 360, lowered to 240. Under 320 the two limits cross and the lower
    // one wins: 200 at 0.9 gives 180, but the result is 160.
    const Case cases[] = {
            {1000, 0.5, 500}, {1000, 0.1, 160},
            {1000, 0.9, 840}, {300, 0.5, 160}, // shorter than 320: exactly 160
            {200, 0.9, 160},  {400, 0.9, 240},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NoteDetailArea::firstSlotLength(c.total, c.ratio), c.first)
                << c.total << " at " << c.ratio;
}

TEST_F(NoteDetailAreaTest, EmptyOrVanishedItemsShowThePicker)
{
    store->setSplitOpen(true);
    // No split item has been set, so the open second pane has nothing to show and offers the
    // picker.
    EXPECT_NE(qobject_cast<PanePicker *>(area().content(1)), nullptr);
    store->setSelectedNoteID(std::nullopt);
    EXPECT_NE(qobject_cast<PanePicker *>(area().content(0)), nullptr);
    store->setSplitItem(PaneItem::pdf(id(50))); // not in the library
    EXPECT_NE(qobject_cast<PanePicker *>(area().content(1)), nullptr);
    const QUuid drawing = canva().create();
    // A primary item fills the first pane even though no note is selected.
    store->setPrimaryItem(PaneItem::canva(drawing));
    EXPECT_EQ(shown(0), PaneItem::canva(drawing).raw());
}

TEST_F(NoteDetailAreaTest, ALinkFollowedInTheSecondPaneReplacesItsNote)
{
    store->setSplitItem(PaneItem::note(id(2)));
    store->setSplitOpen(true);
    // Builds both editors, so that the second one's callback exists before openNote is looked up.
    area();
    ASSERT_TRUE(openNote.value(id(2)));
    EXPECT_FALSE(openNote.value(id(1))); // the first pane's editor goes its own way
    // Plays a link to note 3 being followed. The callback changes the store's split item, and the
    // pane follows from there.
    openNote.value(id(2))(id(3));
    EXPECT_EQ(store->splitItem(), PaneItem::note(id(3)));
    EXPECT_EQ(shown(1), PaneItem::note(id(3)).raw());
}

TEST_F(NoteDetailAreaTest, TheDividerClampsWhileDraggedAndSavesOnRelease)
{
    settings.setDouble(SplitSettings::ratioKey, 0.4);
    store->setSplitOpen(true);
    PaneDivider *divider = area().divider();
    const QPoint grip = divider->rect().center();
    QTest::mousePress(divider, Qt::LeftButton, {}, grip);
    // Pressing alone sets no live ratio. It exists from the first move until the release.
    EXPECT_FALSE(area().liveRatio());
    QTest::mouseMove(divider, grip + QPoint(100, 0));
    ASSERT_TRUE(area().liveRatio());
    // Moving 100 of 1000 to the right adds 0.1 to the starting 0.4, and the pane is already
    // resized during the drag.
    EXPECT_NEAR(*area().liveRatio(), 0.5, 0.002);
    EXPECT_NEAR(area().paneFrame(0)->width(), 500, 2);
    EXPECT_DOUBLE_EQ(settings.doubleValue(SplitSettings::ratioKey), 0.4); // not yet written
    // The point is local to the divider, which now stands near 500, so this lands around 1400,
    // beyond the area's right edge, and the ratio stops at its maximum.
    QTest::mouseMove(divider, grip + QPoint(900, 0));
    EXPECT_DOUBLE_EQ(*area().liveRatio(), SplitSettings::maxRatio);
    QTest::mouseRelease(divider, Qt::LeftButton, {}, grip + QPoint(900, 0));
    EXPECT_FALSE(area().liveRatio());
    // Once the live ratio is gone, ratio() must agree with the value written on release, or the
    // pane would jump back.
    EXPECT_DOUBLE_EQ(area().ratio(), SplitSettings::maxRatio);
    EXPECT_DOUBLE_EQ(settings.doubleValue(SplitSettings::ratioKey), SplitSettings::maxRatio);

    // A double click goes back to halves.
    QTest::mouseDClick(divider, Qt::LeftButton, {}, divider->rect().center());
    EXPECT_DOUBLE_EQ(settings.doubleValue(SplitSettings::ratioKey), 0.5);
    // The setting is 0.5 at once, while the area's own ratio is polled for up to ten seconds, so
    // the two need not arrive together.
    EXPECT_TRUE(QTest::qWaitFor([this] { return area().ratio() == 0.5; }, 10000));
    EXPECT_EQ(divider->cursor().shape(), Qt::SplitHCursor);
    EXPECT_FALSE(divider->toolTip().isEmpty());
}

TEST_F(NoteDetailAreaTest, AClickInAPaneMakesItActive)
{
    store->setSplitItem(PaneItem::note(id(2)));
    store->setSplitOpen(true);
    QWidget *second = area().content(1);
    QTest::mouseClick(second, Qt::LeftButton, {}, second->rect().center());
    EXPECT_EQ(store->activePane(), 1);
    QTest::mouseClick(area().content(0), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(store->activePane(), 0);
    // With the split closed clicks change nothing.
    store->setSplitOpen(false);
    // Pane 1 is made active by hand, so a click in pane 0 that still counted would show up as 0.
    store->setActivePane(1);
    QTest::mouseClick(area().content(0), Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(store->activePane(), 1);
}

TEST_F(NoteDetailAreaTest, TheCatcherCoversTheAreaWhileTheListDrags)
{
    EXPECT_FALSE(area().dragCatcher()->isVisible());
    // The dragging item in the store is what raises the catcher; no drag event has reached the
    // area yet.
    store->setDraggingItem(PaneItem::note(id(2)));
    EXPECT_TRUE(area().dragCatcher()->isVisible());
    EXPECT_EQ(area().dragCatcher()->geometry(), area().rect());
    // Whatever the drag carries, the store's item lands: here on the right.
    QMimeData anything;
    // The mime data is empty, so acceptance can only come from the store's dragging item.
    EXPECT_TRUE(area().acceptsDrag(&anything));
    // At x 950 of 1000 the drop is on the right edge, which puts the note second and unswapped.
    // Dropping also clears the dragging item, and the catcher hides with it.
    EXPECT_TRUE(area().dropData(&anything, QPoint(950, 300)));
    EXPECT_FALSE(store->draggingItem());
    EXPECT_FALSE(area().dragCatcher()->isVisible());
    EXPECT_TRUE(store->splitOpen());
    EXPECT_EQ(store->splitItem(), PaneItem::note(id(2)));
    EXPECT_FALSE(store->splitSwapped());
}

TEST_F(NoteDetailAreaTest, TextDropsOpenNotesAndLetOtherPayloadsGo)
{
    QMimeData folder;
    folder.setText(QStringLiteral("folder:") + id(7).toString(QUuid::WithoutBraces).toUpper());
    // The result is true although nothing opens, so a true from dropData does not mean that a pane
    // changed.
    EXPECT_TRUE(area().dropData(&folder, QPoint(20, 300)));
    EXPECT_FALSE(store->splitOpen());

    QMimeData note;
    note.setText(QStringLiteral("note:") + id(3).toString(QUuid::WithoutBraces).toUpper());
    // At y 580 of 600 this is the bottom edge, so the split opens stacked with the note in the
    // lower pane.
    EXPECT_TRUE(area().dropData(&note, QPoint(500, 580)));
    EXPECT_TRUE(store->splitOpen());
    EXPECT_TRUE(store->splitStacked());
    EXPECT_EQ(store->splitItem(), PaneItem::note(id(3)));

    // On the centre of the second pane: it takes the note.
    QMimeData other;
    other.setText(QStringLiteral("note:") + id(2).toString(QUuid::WithoutBraces).toUpper());
    // Read only after the first drop, because that drop opened the split and gave the second pane
    // its place.
    const QRect second = area().paneFrame(1)->geometry();
    EXPECT_TRUE(area().dropData(&other, second.center()));
    EXPECT_EQ(store->splitItem(), PaneItem::note(id(2)));
    EXPECT_EQ(store->activePane(), 1);
}

TEST_F(NoteDetailAreaTest, APDFDroppedFromOutsideIsImportedAndOpened)
{
    QMimeData text;
    text.setUrls({QUrl::fromLocalFile(outside.filePath("appunti.txt"))});
    // A file that is not a PDF is also answered with true and leaves the split closed.
    EXPECT_TRUE(area().dropData(&text, QPoint(20, 300)));
    EXPECT_FALSE(store->splitOpen());

    QMimeData files;
    // The upper-case extension counts as a PDF too, and the title is the file name without it.
    files.setUrls({QUrl::fromLocalFile(writePDF("Manuale.PDF", 3)),
                   QUrl::fromLocalFile(writePDF("Secondo.pdf"))});
    EXPECT_TRUE(area().dropData(&files, QPoint(980, 300)));
    // The import ends after dropData has returned, so the split is waited for. Both this check and
    // the next one abort the test on failure, since first() needs a list that is not empty.
    ASSERT_TRUE(QTest::qWaitFor([this] { return store->splitOpen(); }, 60 * 1000));
    ASSERT_EQ(pdfs().items().size(), 1); // only the first file
    EXPECT_EQ(pdfs().items().first().title, QStringLiteral("Manuale"));
    EXPECT_EQ(store->splitItem(), PaneItem::pdf(pdfs().items().first().id));
    EXPECT_EQ(shown(1), store->splitItem()->raw());
}

TEST_F(NoteDetailAreaTest, ThePreviewFollowsTheDragAndItsZone)
{
    store->setSplitItem(PaneItem::note(id(2)));
    store->setSplitOpen(true);
    area().dragMovedTo(QPoint(600, 300)); // in the second pane, away from the edges
    ASSERT_EQ(area().dropPreview()->zone(), PaneDropZone::Center);
    // In the centre zone the preview covers the pane under the pointer, not the whole area.
    EXPECT_EQ(area().dropPreview()->zoneRect(), QRectF(area().paneFrame(1)->geometry()));
    area().dragMovedTo(QPoint(500, 20));
    EXPECT_EQ(area().dropPreview()->zone(), PaneDropZone::Top);
    // An edge zone covers half of the whole area, whichever pane is below the pointer: the top
    // half is 300 of 600.
    EXPECT_EQ(area().dropPreview()->zoneRect(), QRectF(0, 0, 1000, 300));
    area().dragLeft();
    EXPECT_FALSE(area().dropPreview()->zone());
}

TEST_F(NoteDetailAreaTest, NoteDragsRelayedByAnEditorLandInTheArea)
{
    QWidget window;
    window.resize(1200, 700);
    // The window is the parent and deletes the area, so the pointer is released from the
    // unique_ptr.
    auto *inner = std::make_unique<NoteDetailArea>(context(), &window).release();
    // The offset makes window and area coordinates differ. Relayed points are in window
    // coordinates: (210, 400) is (10, 300) in the area, its left edge, and (700, 400) is its
    // middle.
    inner->setGeometry(200, 100, 1000, 600);
    window.show();
    settle();
    PaneDragRelay &relay = PaneDragRelay::instance();
    const QString item = PaneItem::note(id(3)).raw();

    relay.relay(&window, QStringLiteral("update"), QPoint(210, 400), QString());
    EXPECT_EQ(inner->dropPreview()->zone(), PaneDropZone::Left);
    // Outside the area the preview goes.
    relay.relay(&window, QStringLiteral("update"), QPoint(100, 400), QString());
    // Window x 100 lies left of the area, which begins at 200.
    EXPECT_FALSE(inner->dropPreview()->zone());
    relay.relay(&window, QStringLiteral("update"), QPoint(700, 400), QString());
    EXPECT_EQ(inner->dropPreview()->zone(), PaneDropZone::Center);
    relay.relay(&window, QStringLiteral("exit"), QPoint(700, 400), QString());
    EXPECT_FALSE(inner->dropPreview()->zone());

    // A drag over another window's editor is not ours.
    QWidget other;
    // The same point and item open the split when they come from the area's own window, so only
    // the window makes the difference here.
    relay.relay(&other, QStringLiteral("drop"), QPoint(210, 400), item);
    EXPECT_FALSE(store->splitOpen());
    relay.relay(&window, QStringLiteral("drop"), QPoint(700, 400), QStringLiteral("video:1"));
    EXPECT_FALSE(store->splitOpen());

    relay.relay(&window, QStringLiteral("drop"), QPoint(210, 400), item);
    EXPECT_TRUE(store->splitOpen());
    // A drop on the left puts the note in the second pane and swaps the panes, so pane 1 stands
    // first.
    EXPECT_TRUE(store->splitSwapped());
    EXPECT_EQ(store->splitItem(), PaneItem::note(id(3)));
    EXPECT_EQ(store->recentViewed().value(0), id(3));
}

} // namespace

TEST_F(NoteDetailAreaTest, AnEditorShowsTheNextNoteItselfWhenItCan)
{
    for (const bool canSwitch : {true, false}) {
        // Drops the area of the previous pass, so that each pass starts with an editor built for
        // note 1.
        m_area.reset();
        store->setSelectedNoteID(id(1));
        QList<QUuid> switchedTo;
        // Returning true says that the editor has taken over the next note and stays; returning
        // false makes the pane put another widget in its place.
        views.switchEditorNote = [&](QWidget *editor, const QUuid &noteID) {
            if (!canSwitch)
                return false;
            switchedTo.append(noteID);
            static_cast<QLabel *>(editor)->setText(QStringLiteral("editor ") + noteID.toString());
            return true;
        };
        // A QPointer becomes null if the pane deletes the old editor, so the comparison below
        // never relies on a stale address.
        QPointer<QWidget> editor = area().content(0);

        store->setSelectedNoteID(id(2));
        QWidget *shownNow = area().content(0);
        EXPECT_EQ(shownNow == editor.data(), canSwitch);
        // Holds on both routes: the callback sets this text on the kept label, and a newly built
        // editor comes with it.
        EXPECT_EQ(static_cast<QLabel *>(shownNow)->text(),
                  QStringLiteral("editor ") + id(2).toString());
        EXPECT_EQ(shown(0), PaneItem::note(id(2)).raw());
        EXPECT_EQ(switchedTo, canSwitch ? QList<QUuid>{id(2)} : QList<QUuid>{});
    }
}

// Between the welcome screen and a note the pane keeps both views: the
// editor put away shows the next note, and the welcome screen comes back as
// it was, rather than either being built anew each time.
TEST_F(NoteDetailAreaTest, ThePaneKeepsItsEditorAndWelcomeScreenForTheirNextTurn)
{
    QList<QUuid> switchedTo;
    views.switchEditorNote = [&](QWidget *editor, const QUuid &noteID) {
        switchedTo.append(noteID);
        static_cast<QLabel *>(editor)->setText(QStringLiteral("editor ") + noteID.toString());
        return true;
    };
    int welcomesBuilt = 0;
    // The fixture's factory is copied out before being replaced, as the counting wrapper would
    // otherwise call itself.
    const auto buildWelcome = views.emptyDetail;
    views.emptyDetail = [&](QWidget *parent) {
        ++welcomesBuilt;
        return buildWelcome(parent);
    };
    const QPointer<QWidget> editor = area().content(0);
    store->setSelectedNoteID(std::nullopt);
    const QPointer<QWidget> welcome = area().content(0);
    EXPECT_EQ(welcome->objectName(), QStringLiteral("welcome"));
    EXPECT_FALSE(editor->isVisible());

    for (const int note : {2, 3}) {
        store->setSelectedNoteID(id(note));
        ASSERT_EQ(area().content(0), editor.data()) << note;
        EXPECT_TRUE(editor->isVisible());
        EXPECT_FALSE(welcome->isVisible());
        EXPECT_EQ(shown(0), PaneItem::note(id(note)).raw());
        EXPECT_EQ(static_cast<QLabel *>(editor.data())->text(),
                  QStringLiteral("editor ") + id(note).toString());
        store->setSelectedNoteID(std::nullopt);
        ASSERT_EQ(area().content(0), welcome.data()) << note;
        EXPECT_TRUE(welcome->isVisible());
    }
    // Note 1 is missing because the editor was built for it; only the later notes came by
    // switching.
    EXPECT_EQ(switchedTo, (QList<QUuid>{id(2), id(3)}));
    EXPECT_EQ(welcomesBuilt, 1);

    // Another kind of view in between is let go; the kept ones stay.
    const QUuid drawing = canva().create();
    // The split has to be open for the primary item to show, and both are undone below to get back
    // to a single note.
    store->setSplitOpen(true);
    store->setPrimaryItem(PaneItem::canva(drawing));
    EXPECT_EQ(shown(0), PaneItem::canva(drawing).raw());
    store->setPrimaryItem(std::nullopt);
    store->setSplitOpen(false);
    store->setSelectedNoteID(id(1));
    EXPECT_EQ(area().content(0), editor.data());
}

// A page put away in a shown window leaves its panes as they were while the
// selection moves on, and shows the latest selection once shown again.
TEST_F(NoteDetailAreaTest, AHiddenAreaCatchesUpOnceShown)
{
    QWidget window;
    window.resize(1000, 600);
    auto *hidden = new NoteDetailArea(context(), &window);
    hidden->resize(1000, 600);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    hidden->refreshNow();
    ASSERT_EQ(hidden->content(0)->objectName(), PaneItem::note(id(1)).raw());
    hidden->hide();
    // Ends on note 2 after passing through 3, so catching up must use the latest selection.
    for (const int note : {2, 3, 2})
        store->setSelectedNoteID(id(note));
    settle();
    // Even a direct refresh leaves a hidden area as it is.
    hidden->refreshNow();
    EXPECT_EQ(hidden->content(0)->objectName(), PaneItem::note(id(1)).raw());
    // No refresh follows, so showing the area must by itself bring the pane up to date.
    hidden->show();
    EXPECT_EQ(hidden->content(0)->objectName(), PaneItem::note(id(2)).raw());
}
