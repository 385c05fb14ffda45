/*
 * Checks how a drop on a folder row is sorted into "before this row" or "inside this folder", and
 * what each outcome does to the store. The pointer's height in the row gives a zone, and the zone
 * together with the payload decides whether a folder is reordered or the payloads are handed to a
 * callback. The later tests send real Qt drag events to a bare widget and follow the zone, the
 * fading line and the hover callbacks from enter to drop. Payloads are strings with a kind in
 * front of an ID, carried in the program's own MIME data.
 */
#include "FoldersFixture.h"

#include "folders/FolderDrop.h"
#include "model/DragMime.h"
#include "support/Waits.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>

namespace {

// Builds the payload a dragged folder carries; noteText does the same for a note. The prefix is
// what tells the kinds apart.
QString folderText(const QUuid &id)
{
    return QStringLiteral("folder:") + LibraryJson::uuidText(id);
}
QString noteText(const QUuid &id)
{
    return QStringLiteral("note:") + LibraryJson::uuidText(id);
}

// Takes the shared library unchanged. The zone test needs no store and so does without this
// fixture.
class FolderDropTest : public FoldersTest
{
};

TEST(FolderDropZones, UpperBandEndsAtAShareOfTheRowNeverUnder14Points)
{
    using FolderDrop::Zone;
    struct Case
    {
        qreal height;
        qreal y;
        Zone zone;
    };
    // The threshold is the larger of 14 and 0.42 times the height, and a y equal to it already
    // counts as inside. At a height of 60 it is 25.2, so 25.1 is still before; at 20 the floor of
    // 14 applies and leaves just the lowest 6 points for inside.
    const Case cases[] = {
            {20, 13.9, Zone::Before}, // 0.42 × 20 = 8.4 is below the floor of 14
            {20, 14, Zone::Inside}, // the threshold itself is inside
            {FolderDrop::unmeasuredHeight, 18, Zone::Before}, // 18.48 until measured
            {FolderDrop::unmeasuredHeight, 19, Zone::Inside},
            {60, 25.1, Zone::Before}, // 25.2
            {60, 25.2, Zone::Inside},
            {60, 0, Zone::Before},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(FolderDrop::zoneFor(c.height, c.y), c.zone)
                << "height " << c.height << " y " << c.y;
    }
    EXPECT_DOUBLE_EQ(FolderDrop::threshold(60), 25.2);
}

TEST_F(FolderDropTest, WhatEachDropDoes)
{
    using FolderDrop::Zone;
    // A payload dropped on a row in a zone, and what should come of it: whether the inside
    // callback ran, what it was given, and whether the folders were reordered.
    struct Case
    {
        const char *name;
        QStringList payloads;
        QUuid row;
        Zone zone;
        bool insideCalled;
        QStringList insideGot;
        bool placed; // Archivio now stands right before the row's folder
    };
    // Only a folder can be placed before a row; notes and sections go inside even from the upper
    // band. A folder dropped on itself counts as used but moves nothing: on the upper band the
    // callback isn't called, and on the lower part it gets an empty list, since the folder's own
    // ID is taken out.
    const Case cases[] = {
            {"folder on the upper band of another",
             {folderText(archivio)},
             lavoro,
             Zone::Before,
             false,
             {},
             true},
            {"folder on the upper band of its own row",
             {folderText(lavoro)},
             lavoro,
             Zone::Before,
             false,
             {},
             false},
            {"folder on the lower part of its own row",
             {folderText(lavoro)},
             lavoro,
             Zone::Inside,
             true,
             {},
             false},
            {"note on the upper band goes inside",
             {noteText(id(104))},
             lavoro,
             Zone::Before,
             true,
             {noteText(id(104))},
             false},
            {"section on the upper band goes inside",
             {QStringLiteral("section:x")},
             lavoro,
             Zone::Before,
             true,
             {QStringLiteral("section:x")},
             false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<Folder> before = store->folders();
        bool insideCalled = false;
        QStringList got;
        int done = 0;
        // perform gets two callbacks: the first takes the payloads for inside and answers whether
        // it used them, the second is run once when the drop has been used.
        const bool used = FolderDrop::perform(
                *store, c.row, c.payloads, c.zone,
                [&](const QStringList &strings) {
                    insideCalled = true;
                    got = strings;
                    return true;
                },
                [&] { ++done; });
        // Both hold in every case, also where nothing moved: a folder dropped on its own row ends
        // the drag normally.
        EXPECT_TRUE(used);
        EXPECT_EQ(done, 1);
        EXPECT_EQ(insideCalled, c.insideCalled);
        EXPECT_EQ(got, c.insideGot);
        if (c.placed) {
            EXPECT_EQ(store->folder(archivio)->parentID, store->folder(c.row)->parentID);
            // The orders must be consecutive, such as 0 and 1, so that no other folder stands
            // between the two.
            EXPECT_EQ(store->folder(archivio)->order.value_or(-1) + 1, store->folder(c.row)->order);
        } else {
            EXPECT_EQ(store->folders(), before);
        }
        // Undoes the reordering, so that each case starts from the same folders.
        store->setFolders(before);
    }

    // A drop that inside does not use is not done.
    int done = 0;
    // The callback's false becomes the result of perform, and the second callback isn't run.
    EXPECT_FALSE(FolderDrop::perform(
            *store, lavoro, {noteText(id(104))}, Zone::Inside,
            [](const QStringList &) { return false; }, [&] { ++done; }));
    EXPECT_EQ(done, 0);
}

TEST_F(FolderDropTest, RowFollowsTheDragAndDropsWhereThePointerIs)
{
    QWidget row;
    // At a height of 20 the threshold is the floor of 14, so the y values used below, 3 and 4, are
    // in the upper band and 16 is in the lower part.
    row.resize(200, 20);
    // Declared before the target, whose callbacks write to them, so that they outlive it.
    QList<bool> told;
    QStringList inside;
    FolderDropTarget target(&row, *store, viaggi, Qt::red, 24,
                            {[&](const QStringList &strings) {
                                 inside = strings;
                                 return store->handleDrop(strings, SidebarItem::folder(viaggi));
                             },
                             [&](bool on) { told.append(on); },
                             {}});
    // Drag events only point to their MIME data, so it's kept here until the last event that uses
    // it has been sent.
    std::unique_ptr<QMimeData> mime(DragMime::make({noteText(id(104))}));
    // sendEvent delivers at once, so the target has already handled the move when the result is
    // read.
    const auto move = [&](int y) {
        QDragMoveEvent event(QPoint(50, y), Qt::MoveAction, mime.get(), Qt::LeftButton, {});
        QCoreApplication::sendEvent(&row, &event);
        return event.isAccepted();
    };
    // A drag starts with an enter event, and moves follow only after it. This one must set the
    // zone by itself, without waiting for a first move.
    QDragEnterEvent enter(QPoint(50, 16), Qt::MoveAction, mime.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(&row, &enter); // lower part
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_EQ(target.zone(), FolderDrop::Zone::Inside);
    EXPECT_TRUE(move(4)); // upper band: the line shows, the highlight goes
    EXPECT_FALSE(target.line()->isHidden());
    // The line fades in, and out again once the pointer is lower down.
    ASSERT_EVENTUALLY_EQ(target.fade()->before(), 1.0);
    // The two shares exclude each other once the fade is over: the line at full strength means no
    // highlight.
    EXPECT_EQ(target.fade()->inside(), 0.0);
    EXPECT_TRUE(move(16));
    EXPECT_FALSE(target.line()->isHidden()) << "still fading out";
    // The line is hidden only when its fade has ended; hiding it at once would cut the animation
    // off.
    ASSERT_EVENTUALLY(target.line()->isHidden());
    EXPECT_EQ(target.fade()->before(), 0.0);
    EXPECT_EQ(target.fade()->inside(), 1.0);
    // One call for each change of the highlight: on at the enter, off in the upper band, on again
    // lower down. Read before the drop, which ends the hover.
    EXPECT_EQ(told, (QList<bool>{true, false, true}));

    // A drop on the upper band of a note still files it inside.
    QDropEvent drop(QPointF(50, 3), Qt::MoveAction, mime.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(&row, &drop);
    EXPECT_TRUE(drop.isAccepted());
    // A finished drop leaves no zone behind, so the row is ready for the next drag.
    EXPECT_EQ(target.zone(), FolderDrop::Zone::None);
    EXPECT_EQ(inside, QStringList{noteText(id(104))});
    EXPECT_EQ(store->note(id(104))->folderID, viaggi);

    // Text from another program is refused.
    QMimeData foreign;
    // The text itself is a well-formed note payload. What is missing is the program's own MIME
    // format, so content alone must not be enough.
    foreign.setText(noteText(id(100)));
    QDragEnterEvent other(QPoint(50, 16), Qt::MoveAction, &foreign, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&row, &other);
    EXPECT_FALSE(other.isAccepted());
    EXPECT_EQ(target.zone(), FolderDrop::Zone::None);
}

// The simpler target has no zones. The order of the entries matters: the hover is taken back
// before the payloads are delivered, so the callback runs when the highlight is already off.
TEST_F(FolderDropTest, PlainTargetReportsHoverThenDelivers)
{
    QWidget panel;
    QStringList events;
    MoveDropTarget target(
            &panel, [&](bool on) { events.append(on ? "hover" : "leave"); },
            [&](const QStringList &strings) {
                events.append(strings.join(','));
                return true;
            });
    std::unique_ptr<QMimeData> mime(DragMime::make({noteText(id(100))}));
    QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, mime.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(&panel, &enter);
    QDropEvent drop(QPointF(5, 5), Qt::MoveAction, mime.get(), Qt::LeftButton, {});
    QCoreApplication::sendEvent(&panel, &drop);
    EXPECT_EQ(events, (QStringList{"hover", "leave", noteText(id(100))}));
}

} // namespace
