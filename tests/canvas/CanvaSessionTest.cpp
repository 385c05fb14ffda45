/*
 * Drives CanvaSession through whole gestures and commands, and checks the elements, selection,
 * tool, history and saved drawing that result. Positions are view points, which zoom and offset
 * turn into sheet positions, and a manual clock decides what counts as a double click and whether
 * a change time moves. A test opens a drawing through the fixture, sends presses, moves and
 * releases with drag() and click(), and compares the session with what the library has stored.
 * Many checks concern what must not happen: no undo step, no write and no lost redo step when
 * nothing has changed.
 */
#include "CanvaEditing.h"

#include "canvas/CanvaRender.h"
#include "canvas/CanvaSession.h"

#include <QFileInfo>

#include <cmath>
#include <functional>
#include <numbers>
#include <tuple>

using namespace CanvaEditing;
using Kind = CanvaElement::Kind;

// The editing state machine of one drawing, driven with pointer positions in
// view points and a clock of its own; no window.
class CanvaSessionTest : public LibraryFixture
{
protected:
    // The drawing must be in the library before the session loads it. A second call replaces the
    // session, so a reference from an earlier call is then no longer valid.
    CanvaSession &open(const QList<CanvaElement> &elements = {}, double zoom = 1,
                       QPointF offset = {})
    {
        setDoc(elements, zoom, offset);
        session = std::make_unique<CanvaSession>(*library, docID, clock);
        EXPECT_TRUE(session->load());
        return *session;
    }
    // A press at from, moves in steps to to, and the release there.
    void drag(QPointF from, QPointF to, bool shift = false, int steps = 4)
    {
        // A gesture has no separate press event: the first dragChanged, with both positions equal,
        // is the press. The later calls repeat the starting point; from 0 to 100 in 4 steps the
        // pointer visits 25, 50, 75 and 100.
        session->dragChanged(from, from, shift);
        for (int i = 1; i <= steps; ++i)
            session->dragChanged(from, from + (to - from) * (double(i) / steps), shift);
        session->dragEnded(to, shift);
    }
    // The clock does not move here, so two clicks near each other form a double click unless the
    // test advances the clock between them.
    void click(QPointF at, bool shift = false)
    {
        session->dragChanged(at, at, shift);
        session->dragEnded(at, shift);
    }
    // Needs at least one element. It is asked anew after each action, because a reference into the
    // list may not survive a change.
    const CanvaElement &last() const { return session->elements().last(); }

    std::unique_ptr<CanvaSession> session;
};

TEST_F(CanvaSessionTest, DrawsShapesInTheStyleAndReturnsToSelect)
{
    CanvaSession &s = open();
    s.setTool(CanvaTool::Rectangle);
    drag({100, 100}, {40, 60}); // up and left: normalised at the release
    ASSERT_EQ(s.elements().size(), 1);
    EXPECT_EQ(last().bounds(), QRectF(40, 60, 60, 40));
    EXPECT_EQ(last().w, 60);
    EXPECT_EQ(last().stroke, 0x1E1E1Eu);
    EXPECT_EQ(last().fill, std::nullopt);
    EXPECT_EQ(last().strokeWidth, 2);
    // The session picks the seed itself, so only its range can be checked.
    EXPECT_GE(last().seed, 1);
    EXPECT_LE(last().seed, 1000000);
    EXPECT_EQ(s.selection(), QSet<QUuid>{last().id});
    EXPECT_EQ(s.tool(), CanvaTool::Select);
    // The whole drag, with all its moves, is one undo step.
    EXPECT_EQ(s.undoStack().size(), 1);
    EXPECT_EQ(stored().elements, s.elements());

    // Shift makes a square whose height goes up until the release.
    s.setTool(CanvaTool::Ellipse);
    s.dragChanged({300, 300}, {300, 300}, true);
    // The pointer moved by (30, -10). The longer side, 30, sets both, and the height keeps the
    // upward sign, so it is -30 until the release turns the shape into one with its corner at y =
    // 270.
    s.dragChanged({300, 300}, {330, 290}, true);
    EXPECT_EQ(last().w, 30);
    EXPECT_EQ(last().h, -30);
    s.dragEnded({330, 290}, true);
    EXPECT_EQ(last().bounds(), QRectF(300, 270, 30, 30));
    EXPECT_EQ(last().kind, Kind::Ellipse);
}

TEST_F(CanvaSessionTest, AShapeDrawnByAClickLeavesNoTrace)
{
    CanvaSession &s = open({rect(0, 0, 50, 50)}, 2);
    s.setTool(CanvaTool::Diamond);
    s.pushUndo(); // an earlier step, which must survive
    // The start of the shape must take back its own undo step only, so the count stays at the one
    // pushed above. The tool stays too, ready for another try.
    drag({300, 300}, {302, 301}); // under 3 view points both ways at zoom 2
    EXPECT_EQ(s.elements().size(), 1);
    EXPECT_EQ(s.undoStack().size(), 1);
    EXPECT_EQ(s.tool(), CanvaTool::Diamond);
    EXPECT_TRUE(s.selection().isEmpty());
}

TEST_F(CanvaSessionTest, PencilStrokesKeepPointsOneAndAHalfViewPointsApart)
{
    CanvaSession &s = open();
    s.setTool(CanvaTool::Pencil);
    s.dragChanged({10, 10}, {10, 10}, false);
    s.dragChanged({10, 10}, {11, 10}, false); // too close to the first point
    // Distances are measured from the last point kept: (12, 10) is only 1 from the dropped point
    // but 2 from (10, 10), so it stays. The release at (20, 15) adds no second copy of that point.
    s.dragChanged({10, 10}, {12, 10}, false);
    s.dragChanged({10, 10}, {20, 15}, false);
    s.dragEnded({20, 15}, false);
    ASSERT_EQ(s.elements().size(), 1);
    EXPECT_EQ(last().points, (QList<CanvaPoint>{{0, 0}, {2, 0}, {10, 5}}));
    EXPECT_EQ(last().fill, std::nullopt);
    EXPECT_TRUE(s.selection().isEmpty());
    EXPECT_EQ(s.tool(), CanvaTool::Pencil);

    click({200, 200}); // a pencil click keeps its one point
    EXPECT_EQ(s.elements().size(), 2);
    EXPECT_EQ(last().points.size(), 1);
}

TEST_F(CanvaSessionTest, ArrowsBindToTheShapesUnderTheirEndsAndFollowThem)
{
    const CanvaElement left = rect(0, 0, 100, 100);
    const CanvaElement right = rect(300, 0, 100, 100);
    CanvaSession &s = open({left, right});
    s.setTool(CanvaTool::Arrow);
    s.dragChanged({50, 50}, {50, 50}, false);
    // While the end is being dragged, the hover list names the shapes that would be bound, start
    // first; the release empties it.
    s.dragChanged({50, 50}, {350, 60}, false);
    EXPECT_EQ(s.bindHover(), (QList<QUuid>{left.id, right.id}));
    s.dragEnded({350, 60}, false);
    EXPECT_TRUE(s.bindHover().isEmpty());
    const CanvaElement arrow = last();
    EXPECT_EQ(arrow.startBinding, left.id);
    EXPECT_EQ(arrow.endBinding, right.id);
    // The ends leave the pointer positions and lie on the line between the two centres, 6 outside
    // each shape: 100 + 6 and 300 - 6, both at y = 50.
    EXPECT_EQ(start(arrow), QPointF(106, 50));
    EXPECT_EQ(end(arrow), QPointF(294, 50));

    // Moving the right shape drags the bound end along.
    drag({350, 5}, {350, 205});
    const CanvaElement &moved = s.elements()[1];
    const CanvaElement &followed = s.elements()[2];
    EXPECT_EQ(moved.y, 200);
    EXPECT_EQ(followed.endBinding, right.id);
    EXPECT_EQ(followed.points.size(), 2);
    // The start shifts as well, although its own shape stood still, as each end points at the
    // centre of the other shape.
    EXPECT_EQ(start(followed), left.borderPoint(moved.bounds().center(), 6));
    EXPECT_EQ(end(followed), moved.borderPoint(left.bounds().center(), 6));
    EXPECT_EQ(stored().elements, s.elements());

    // An arrow drawn within one shape binds only its start.
    s.setTool(CanvaTool::Arrow);
    drag({20, 20}, {80, 80});
    EXPECT_EQ(last().startBinding, left.id);
    EXPECT_EQ(last().endBinding, std::nullopt);
}

TEST_F(CanvaSessionTest, MovingTheArrowAloneLetsGoOfItsShapes)
{
    const BoundPair pair;
    // The names refer to members of pair, which must live as long as they are used.
    const auto &[left, right, arrow] = std::tie(pair.left, pair.right, pair.arrow);
    CanvaSession &s = open(pair.all());
    // Grabs the arrow halfway along its shaft and moves it down by 200, away from both shapes.
    drag({200, 50}, {200, 250});
    const CanvaElement &moved = s.elements()[2];
    EXPECT_EQ(moved.startBinding, std::nullopt);
    EXPECT_EQ(moved.endBinding, std::nullopt);
    EXPECT_EQ(start(moved), QPointF(106, 250));

    // Moved together with both shapes, it keeps both.
    s.undo();
    s.setSelection({left.id, right.id, arrow.id});
    drag({200, 50}, {200, 150});
    EXPECT_EQ(s.elements()[2].startBinding, left.id);
    EXPECT_EQ(s.elements()[2].endBinding, right.id);
    EXPECT_EQ(start(s.elements()[2]), QPointF(106, 150));
}

TEST_F(CanvaSessionTest, ClicksSelectAndShiftToggles)
{
    // The fill lets a press in the middle of the shape hit it.
    const CanvaElement a = rect(0, 0, 100, 100, 0xFFFFFF);
    const CanvaElement b = rect(200, 0, 100, 100, 0xFFFFFF);
    CanvaSession &s = open({a, b});
    click({50, 50});
    EXPECT_EQ(s.selection(), QSet<QUuid>{a.id});
    click({250, 50}, true);
    EXPECT_EQ(s.selection(), (QSet<QUuid>{a.id, b.id}));
    // Pressing a member of the selection keeps the group and moves it all.
    drag({60, 60}, {70, 80});
    EXPECT_EQ(s.elements()[0].x, 10);
    EXPECT_EQ(s.elements()[1].y, 20);
    EXPECT_EQ(s.undoStack().size(), 1);
    // Shift on a selected one takes it out; the drag moves the rest.
    drag({80, 80}, {80, 90}, true);
    EXPECT_EQ(s.selection(), QSet<QUuid>{b.id});
    EXPECT_EQ(s.elements()[0].y, 20);
    EXPECT_EQ(s.elements()[1].y, 30);
    // A click on the empty sheet empties the selection, Shift or not.
    clock.advance(1000);
    click({600, 600}, true);
    EXPECT_TRUE(s.selection().isEmpty());
}

TEST_F(CanvaSessionTest, APressThatStaysInTheDeadZoneChangesNothing)
{
    const CanvaElement a = rect(0, 0, 100, 100, 0xFFFFFF);
    CanvaSession &s = open({a}, 2);
    const QDateTime before = library->doc(docID)->updatedAt;
    // Without this a wrongly renewed change time would equal the old one and go unnoticed; the
    // later tests that compare times advance the clock for the same reason.
    clock.advance(5000);
    s.dragChanged({50, 50}, {50, 50}, false);
    // At zoom 2 this is only 0.75 on the sheet; the dead zone is measured in view points.
    s.dragChanged({50, 50}, {51.5, 50}, false); // 1.5 view points
    s.dragEnded({51.5, 50}, false);
    EXPECT_EQ(s.elements()[0], a);
    EXPECT_TRUE(s.undoStack().isEmpty());
    // A click changes no content, so the drawing keeps its change time.
    EXPECT_EQ(library->doc(docID)->updatedAt, before);
}

TEST_F(CanvaSessionTest, PressesThatChangeNothingLeaveTheHistoryAndTheFileAlone)
{
    const CanvaElement a = rect(0, 0, 100, 100, 0xFFFFFF);
    const CanvaElement b = rect(200, 0, 100, 100, 0xFFFFFF);
    CanvaSession &s = open({a, b});
    // One step waiting to be redone.
    s.setSelection({b.id});
    s.nudge(5, 0);
    s.undo();
    ASSERT_EQ(s.redoStack().size(), 1);
    ASSERT_TRUE(s.undoStack().isEmpty());
    // The pending write must be done before the bytes and the time of the file are noted, or it
    // would look like a change made by the first press.
    library->flush();
    const QString path = library->fileOf(docID);
    // Opens the file anew at each call and gives an empty array if that fails.
    const auto fileBytes = [&path] {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray bytes = fileBytes();
    const QDateTime changedAt = library->doc(docID)->updatedAt;
    const QDateTime fileTime = QFileInfo(path).lastModified();
    clock.advance(5000);

    // The corner of the selection frame, where the resize handle sits: for the shape b that is
    // (306, 106), 6 beyond its own corner. It is worked out when the press runs, as exactly one
    // element must be selected by then.
    const auto handle = [&s] {
        return s.singleSelectionScreenRect().value().bottomRight();
    };
    const struct
    {
        const char *press;
        std::function<void()> run;
    } presses[] = {
            {"a click on the empty sheet",
             [&] {
                 click({600, 400});
             }},
            {"a click on a shape",
             [&] {
                 click({50, 50});
             }},
            {"the eraser on nothing",
             [&] {
                 s.setTool(CanvaTool::Eraser);
                 drag({600, 400}, {650, 420});
                 s.setTool(CanvaTool::Select);
             }},
            {"a resize handle pressed without moving",
             [&] {
                 s.setSelection({b.id});
                 click(handle());
             }},
            {"a shape moved and brought back",
             [&] {
                 s.dragChanged({250, 50}, {250, 50}, false);
                 s.dragChanged({250, 50}, {290, 90}, false);
                 // The shape really moves and then returns to the press point, so the gesture must
                 // give back both its undo step and the redo history.
                 s.dragChanged({250, 50}, {250, 50}, false);
                 s.dragEnded({250, 50}, false);
             }},
            {"bring to front what is on top",
             [&] {
                 // b is the last element and so already in front.
                 s.setSelection({b.id});
                 s.reorder(true);
             }},
            {"a stroke colour the selection has",
             [&] {
                 s.setSelection({a.id, b.id});
                 // Both shapes already have this stroke, so the change function leaves the styles
                 // as they are.
                 s.changeStyle(true, [](CanvaStyle &style) { style.stroke = canvaDefaultInk; });
             }},
    };
    for (const auto &press : presses) {
        // One second keeps neighbouring clicks from joining into a double click and makes a
        // renewed change time visible.
        clock.advance(1000);
        press.run();
        // Forces out any write a press has wrongly asked for, so that it shows in the bytes or the
        // time of the file.
        library->flush();
        EXPECT_EQ(s.elements(), (QList<CanvaElement>{a, b})) << press.press;
        EXPECT_TRUE(s.undoStack().isEmpty()) << press.press;
        EXPECT_EQ(s.redoStack().size(), 1) << press.press;
        EXPECT_EQ(library->doc(docID)->updatedAt, changedAt) << press.press;
        EXPECT_EQ(fileBytes(), bytes) << press.press;
        EXPECT_EQ(QFileInfo(path).lastModified(), fileTime) << press.press;
    }
    s.redo(); // the step waiting is still there
    // 200 plus the nudge of 5.
    EXPECT_EQ(s.elements()[1].x, 205);
}

TEST_F(CanvaSessionTest, TheMarqueeSelectsWhatLiesWhollyInside)
{
    const CanvaElement a = rect(10, 10, 50, 50);
    const CanvaElement b = rect(100, 10, 50, 50);
    // Its left and bottom edges, x = 0 and y = 160, lie exactly on those of the marquee, which
    // still counts as inside. The shape b reaches x = 150, beyond the marquee's 120.
    const CanvaElement edge = rect(0, 100, 60, 60);
    CanvaSession &s = open({a, b, edge});
    s.dragChanged({120, 160}, {120, 160}, false); // right to left, bottom to top
    s.dragChanged({120, 160}, {0, 0}, false);
    // An assertion, since the next line reads the optional interaction.
    ASSERT_TRUE(s.interaction());
    EXPECT_TRUE(std::holds_alternative<CanvaGesture::Marquee>(*s.interaction()));
    s.dragEnded({0, 0}, false);
    EXPECT_EQ(s.selection(), (QSet<QUuid>{a.id, edge.id}));
    EXPECT_FALSE(s.interaction());
    EXPECT_TRUE(s.undoStack().isEmpty());
}

TEST_F(CanvaSessionTest, DoubleClicksOnTheSheetWriteAText)
{
    CanvaSession &s = open();
    click({100, 100});
    clock.advance(200);
    // 200 ms later and only (5, 4) away, this completes a double click. The text takes its x from
    // the second click and starts 14.4 above it.
    click({105, 104});
    ASSERT_EQ(s.editingText().has_value(), true);
    EXPECT_EQ(last().kind, Kind::Text);
    EXPECT_EQ(last().x, 105);
    EXPECT_NEAR(last().y, 104 - 14.4, 1e-9);
    s.setTextDraft(QStringLiteral("Ciao"));
    // A third quick click ends the text and starts over: no second text.
    clock.advance(200);
    click({300, 300});
    EXPECT_FALSE(s.editingText());
    EXPECT_EQ(s.elements().size(), 1);
    EXPECT_EQ(stored().elements.first().text, QStringLiteral("Ciao"));

    // Too slow, or too far apart, is two single clicks.
    clock.advance(1000);
    click({300, 300});
    // 350 ms is too slow, while the next test shows that 300 ms is still in time. The last click
    // below comes after only 100 ms but is 20 away.
    clock.advance(350);
    click({300, 300});
    clock.advance(100);
    click({320, 300});
    EXPECT_FALSE(s.editingText());
    EXPECT_EQ(s.elements().size(), 1);
}

TEST_F(CanvaSessionTest, DoubleClickOpensATextButOnlySelectsOtherElements)
{
    CanvaElement text = box(Kind::Text, 0, 0, 100, 30);
    text.text = QStringLiteral("Nota");
    const CanvaElement shape = rect(200, 0, 100, 100, 0xFFFFFF);
    CanvaSession &s = open({text, shape});
    click({250, 50});
    clock.advance(100);
    click({250, 50});
    EXPECT_FALSE(s.editingText());
    EXPECT_EQ(s.selection(), QSet<QUuid>{shape.id});
    // Keeps the next click from pairing with the one before it.
    clock.advance(1000);
    click({50, 15});
    clock.advance(300);
    click({50, 15});
    EXPECT_EQ(s.editingText(), text.id);
    // Opening a text fills the draft with its content, so typing goes on from there.
    EXPECT_EQ(s.textDraft(), QStringLiteral("Nota"));
}

TEST_F(CanvaSessionTest, TheTextToolPlacesOrOpensATextThenReturnsToSelect)
{
    CanvaElement text = box(Kind::Text, 0, 0, 100, 30);
    text.text = QStringLiteral("Nota");
    const CanvaElement shape = rect(200, 0, 100, 100, 0xFFFFFF);
    CanvaSession &s = open({text, shape});
    s.setTool(CanvaTool::Text);
    click({250, 50});
    EXPECT_EQ(s.elements().size(), 3); // a new text over the rectangle
    EXPECT_EQ(s.editingText(), last().id);
    EXPECT_EQ(s.tool(), CanvaTool::Select);
    s.setTool(CanvaTool::Text); // ends the blank text, which goes
    EXPECT_EQ(s.elements().size(), 2);
    // With the lock on, the tool stays Text after use, where it went back to Select above. The
    // click opens the text already there and adds none.
    s.setLockTool(true);
    click({50, 15});
    EXPECT_EQ(s.editingText(), text.id);
    EXPECT_EQ(s.tool(), CanvaTool::Text);
}

TEST_F(CanvaSessionTest, TypingSizesTheTextAndBlankTextsGo)
{
    const CanvaElement shape = rect(300, 0, 100, 100);
    CanvaSession &s = open({shape});
    s.newText({100, 100});
    // Copied, because the id is needed again after the editing has ended.
    const QUuid id = *s.editingText();
    EXPECT_EQ(s.undoStack().size(), 1);
    s.setTextDraft(QStringLiteral("Riga\nseconda"));
    // The size follows the draft while it is typed, before the commit, and matches what CanvaText
    // measures at font size 24.
    const QSizeF size = CanvaText::size(QStringLiteral("Riga\nseconda"), 24);
    EXPECT_EQ(last().w, size.width());
    EXPECT_EQ(last().h, size.height());
    EXPECT_EQ(s.undoStack().size(), 1); // the typing belongs to the new text
    s.commitText();
    EXPECT_EQ(stored().elements.last().text, QStringLiteral("Riga\nseconda"));

    // A new text left blank is removed and deselected, and leaves no step.
    s.newText({100, 300});
    // Spaces, tabs and newlines alone count as blank. Placing the text had made a step, which must
    // go with it, so the history stays at 1.
    s.setTextDraft(QStringLiteral(" \t\n "));
    s.commitText();
    EXPECT_EQ(s.elements().size(), 2);
    EXPECT_TRUE(s.selection().isEmpty());
    EXPECT_EQ(s.undoStack().size(), 1);

    // Editing an existing text is an undo step of its own.
    s.beginText(id);
    // Opening a text makes no step yet. The first change does, and the second joins it, so one
    // undo goes back to the text before both.
    EXPECT_EQ(s.undoStack().size(), 1);
    s.setTextDraft(QStringLiteral("Altro"));
    s.setTextDraft(QStringLiteral("Altro testo"));
    s.commitText();
    EXPECT_EQ(s.undoStack().size(), 2);
    s.undo();
    EXPECT_EQ(CanvaTargets::find(s.elements(), id)->text, QStringLiteral("Riga\nseconda"));
}

TEST_F(CanvaSessionTest, ATextPlacedAndLeftEmptyWritesNothing)
{
    CanvaSession &s = open();
    const CanvaDoc before = stored();
    // Moves the time well past the saved one, so that any write would show as a new change time.
    clock.advance(60 * 1000);
    s.setTool(CanvaTool::Text);
    click({100, 100});
    ASSERT_TRUE(s.editingText());
    EXPECT_EQ(stored(), before); // nothing typed yet: not in the file
    s.commitText();
    EXPECT_TRUE(s.elements().isEmpty());
    EXPECT_TRUE(s.undoStack().isEmpty());
    EXPECT_EQ(stored(), before);
    EXPECT_EQ(library->doc(docID)->updatedAt, before.updatedAt);
}

TEST_F(CanvaSessionTest, ResizingKeepsTheOppositeCornerAndNeverFlips)
{
    const CanvaElement shape = rect(100, 100, 100, 50, 0xFFFFFF);
    CanvaSession &s = open({shape});
    click({150, 125});
    // The frame and its handles stand 6 outside the shape: 100 - 6 at the left and top, and 12
    // more in width and height.
    ASSERT_EQ(s.singleSelectionScreenRect(), QRectF(94, 94, 112, 62));
    // The bottom-right handle at (206, 156), dragged by (100, 50): the
    // corner moves as far as the pointer, from where it was grabbed.
    drag({206, 156}, {306, 206});
    EXPECT_EQ(s.elements()[0].bounds(), QRectF(100, 100, 200, 100));
    EXPECT_EQ(s.undoStack().size(), 1);
    // The top-left handle dragged past the opposite corner stops 2 short.
    s.setSelection({shape.id});
    drag({94, 94}, {500, 500});
    // The corner that stays is (300, 200), so a smallest size of 2 puts the top left at (298,
    // 198).
    EXPECT_EQ(s.elements()[0].bounds(), QRectF(298, 198, 2, 2));
}

TEST_F(CanvaSessionTest, ConnectorEndsAndBendsAreDraggedWithTheirHandles)
{
    const CanvaElement left = rect(0, 0, 100, 100);
    const CanvaElement right = rect(300, 0, 100, 100);
    CanvaElement arrow = connector({106, 50}, {250, 50});
    arrow.startBinding = left.id;
    CanvaSession &s = open({left, right, arrow});
    s.setSelection({arrow.id});
    // The free end dragged onto the right shape binds there.
    s.dragChanged({250, 50}, {250, 50}, false);
    s.dragChanged({250, 50}, {320, 60}, false);
    EXPECT_EQ(s.bindHover(), QList<QUuid>{right.id});
    // Bound now, the end leaves the pointer at (320, 60) for its place 6 before the right shape's
    // edge.
    s.dragEnded({320, 60}, false);
    EXPECT_EQ(s.elements()[2].endBinding, right.id);
    EXPECT_EQ(end(s.elements()[2]), QPointF(294, 50));
    // Dragged onto the shape the other end holds, it stays free.
    drag({294, 50}, {50, 60});
    EXPECT_EQ(s.elements()[2].endBinding, std::nullopt);
    // With Shift the end snaps to 15 degrees around the fixed end.
    s.dragChanged({50, 60}, {50, 60}, true);
    s.dragChanged({50, 60}, {306, 154}, true); // about 20 degrees from the start
    const QPointF d = end(s.elements()[2]) - start(s.elements()[2]);
    // 20 degrees is nearer to 15 than to 30, so the end snaps to one step, pi / 12.
    EXPECT_NEAR(std::atan2(d.y(), d.x()), std::numbers::pi / 12, 1e-9);
    s.dragEnded({306, 154}, true);

    // The bend handle bends; back near the chord it is straight again.
    s.setSelection({});
    s.setTool(CanvaTool::Line);
    drag({0, 300}, {200, 300});
    const QUuid lineID = last().id;
    // A straight line has its bend handle in the middle, at (100, 300). Pulled down by 40, it
    // gives a bend of 40.
    drag({100, 300}, {100, 340});
    EXPECT_EQ(CanvaTargets::find(s.elements(), lineID)->bend, 40);
    // A bent line has its handle elsewhere than a straight one, so the position is asked for. Left
    // 3 from the chord, the bend is dropped altogether and not stored as 3.
    const QPointF mid = *CanvaTargets::find(s.elements(), lineID)->midHandle();
    drag(mid, {100, 303});
    EXPECT_EQ(CanvaTargets::find(s.elements(), lineID)->bend, std::nullopt);
}

TEST_F(CanvaSessionTest, TheEraserTakesEverythingUnderIt)
{
    const CanvaElement a = rect(0, 0, 100, 100, 0xFFFFFF);
    const CanvaElement b = rect(50, 50, 100, 100, 0xFFFFFF);
    const CanvaElement c = rect(400, 400, 10, 10, 0xFFFFFF);
    CanvaSession &s = open({a, b, c});
    s.setSelection({a.id, c.id});
    s.setTool(CanvaTool::Eraser);
    // The path lies where both shapes overlap. One gesture removes both in one step and takes the
    // erased one out of the selection, while c stays selected.
    drag({75, 75}, {80, 80});
    EXPECT_EQ(s.elements(), QList<CanvaElement>{c});
    EXPECT_EQ(s.selection(), QSet<QUuid>{c.id});
    EXPECT_EQ(s.undoStack().size(), 1);
    click({900, 900}); // hitting nothing is no step
    EXPECT_EQ(s.undoStack().size(), 1);
}

TEST_F(CanvaSessionTest, UndoAndRedoWalkTheHistory)
{
    const CanvaElement a = rect(0, 0, 100, 100, 0xFFFFFF);
    CanvaSession &s = open({a}, 2, {30, 40});
    s.setTool(CanvaTool::Rectangle);
    drag({400, 400}, {500, 500});
    const QUuid made = last().id;
    s.zoomTo(3, {0, 0});
    s.undo();
    EXPECT_EQ(s.elements(), QList<CanvaElement>{a});
    EXPECT_TRUE(s.selection().isEmpty());
    EXPECT_EQ(s.doc().zoom, 3); // the view is no part of the history
    EXPECT_EQ(stored().elements, s.elements());
    s.redo();
    EXPECT_EQ(s.elements().size(), 2);
    // The same id comes back, so the redo restores the saved elements and does not draw a new
    // shape.
    EXPECT_EQ(s.elements()[1].id, made);
    EXPECT_TRUE(s.selection().isEmpty());
    s.undo();
    s.setSelection({a.id});
    s.nudge(1, 0);
    s.redo(); // a new step emptied the redo history
    EXPECT_EQ(s.elements().size(), 1);
    EXPECT_EQ(s.elements()[0].x, 1);

    // With the nudge above these make 152 steps, whose snapshots hold x = 0 to 151. The oldest one
    // left has x = 2, so two were dropped and the limit is 150.
    for (int i = 0; i < 151; ++i)
        s.nudge(1, 0);
    EXPECT_EQ(s.undoStack().size(), CanvaSession::undoLimit);
    EXPECT_EQ(s.undoStack().first()[0].x, 2);
}

TEST_F(CanvaSessionTest, ArrangementCommands)
{
    const CanvaElement a = rect(0, 0, 10, 10), b = rect(20, 0, 10, 10), c = rect(40, 0, 10, 10),
                       d = rect(60, 0, 10, 10);
    CanvaSession &s = open({a, b, c, d});
    const auto ids = [&s] {
        QList<QUuid> list;
        for (const CanvaElement &e : s.elements())
            list.append(e.id);
        return list;
    };
    s.deleteSelection();
    s.reorder(true);
    s.duplicateSelection();
    EXPECT_TRUE(s.undoStack().isEmpty()); // nothing selected: nothing done
    s.setSelection({a.id, c.id});
    // The selected elements move as a group and keep their own order, a before c, at the front as
    // at the back.
    s.reorder(true);
    EXPECT_EQ(ids(), (QList<QUuid>{b.id, d.id, a.id, c.id}));
    s.reorder(false);
    EXPECT_EQ(ids(), (QList<QUuid>{a.id, c.id, b.id, d.id}));
    s.reorder(false); // already at the back: nothing moves, no step
    EXPECT_EQ(s.undoStack().size(), 2);
    s.clearAll();
    EXPECT_TRUE(s.elements().isEmpty());
    s.undo();
    EXPECT_EQ(ids(), (QList<QUuid>{a.id, c.id, b.id, d.id}));
    s.clearAll();
    // If this made a step, the single undo below would return to an empty sheet and not to the
    // four elements.
    s.clearAll(); // an empty sheet cleared is no step
    s.undo();
    EXPECT_EQ(ids(), (QList<QUuid>{a.id, c.id, b.id, d.id}));
    EXPECT_EQ(s.redoStack().size(), 1);
}

TEST_F(CanvaSessionTest, DuplicatesKeepOnlyBindingsAmongTheCopies)
{
    const BoundPair pair;
    const auto &[left, right, arrow] = std::tie(pair.left, pair.right, pair.arrow);
    CanvaSession &s = open(pair.all());
    s.setSelection({left.id, arrow.id});
    s.duplicateSelection();
    ASSERT_EQ(s.elements().size(), 5);
    // Copies are added at the end in the order of their originals, after the three elements that
    // were there.
    const CanvaElement &leftCopy = s.elements()[3];
    const CanvaElement &arrowCopy = s.elements()[4];
    EXPECT_EQ(s.selection(), (QSet<QUuid>{leftCopy.id, arrowCopy.id}));
    // The start shape was copied too, so the copy of the arrow binds to the copy of the shape. The
    // end shape was not, so that end becomes free.
    EXPECT_EQ(arrowCopy.startBinding, leftCopy.id);
    EXPECT_EQ(arrowCopy.endBinding, std::nullopt);
    // Copies are shifted by 16 both ways: (106 + 16, 50 + 16).
    EXPECT_EQ(start(arrowCopy), QPointF(122, 66));
    EXPECT_EQ(leftCopy.x, 16);
    EXPECT_NE(leftCopy.id, left.id);

    // Deleting a bound shape keeps the arrow with that end where it was.
    s.setSelection({right.id});
    s.deleteSelection();
    // With the right shape gone the arrow moves up from index 2 to 1; the undo puts it back at 2.
    EXPECT_EQ(s.elements()[1].endBinding, std::nullopt);
    EXPECT_EQ(end(s.elements()[1]), QPointF(294, 50));
    s.undo(); // the shape and the binding come back exactly
    EXPECT_EQ(s.elements()[2].endBinding, right.id);
}

TEST_F(CanvaSessionTest, PanningMovesTheSheetInViewPoints)
{
    CanvaSession &s = open({}, 2, {10, 10});
    const QDateTime changedAt = library->doc(docID)->updatedAt;
    clock.advance(5000);
    s.setTool(CanvaTool::Hand);
    // The offset changes by the drag itself, whatever the zoom: 10 + 30 and 10 - 20. It is saved,
    // but the change time stays.
    drag({100, 100}, {130, 80});
    EXPECT_EQ(s.doc().offsetX, 40);
    EXPECT_EQ(s.doc().offsetY, -10);
    EXPECT_EQ(stored().offsetX, 40);
    EXPECT_EQ(stored().updatedAt, changedAt); // the view is no content
    EXPECT_TRUE(s.undoStack().isEmpty());
    s.zoomTo(100, {50, 50});
    EXPECT_EQ(s.doc().zoom, CanvaViewport::maxZoom);
}

TEST_F(CanvaSessionTest, AnUnsafeZoomFromTheFileFallsBackToOne)
{
    // Each value is judged alone: a zoom of 0 becomes 1 and the huge x offset 0, while the y
    // offset of 5 is kept. That is why the shape drawn from y = 100 lands at 100 - 5 on the sheet.
    CanvaSession &s = open({rect(0, 0, 10, 10)}, 0, {1e12, 5});
    EXPECT_EQ(s.doc().zoom, 1);
    EXPECT_EQ(s.doc().offsetX, 0);
    EXPECT_EQ(s.doc().offsetY, 5);
    s.setTool(CanvaTool::Rectangle);
    drag({100, 100}, {150, 150});
    EXPECT_EQ(last().bounds(), QRectF(100, 95, 50, 50));
}

TEST_F(CanvaSessionTest, AMissingOrDeletedDrawingIsNeverWritten)
{
    // No drawing has this new id, so loading fails and the gesture after it must neither create a
    // drawing nor add to the one in the library.
    CanvaSession missing(*library, QUuid::createUuid(), clock);
    EXPECT_FALSE(missing.load());
    EXPECT_FALSE(missing.isLoaded());
    missing.setTool(CanvaTool::Rectangle);
    missing.dragChanged({0, 0}, {0, 0}, false);
    missing.dragChanged({0, 0}, {50, 50}, false);
    missing.dragEnded({50, 50}, false);
    missing.close();
    EXPECT_EQ(library->docs().size(), 1);

    CanvaSession &s = open({rect(0, 0, 10, 10)});
    // Replaces the step that trashes a file with a plain removal, so the test does not depend on a
    // trash folder.
    library->setTrasher([](const QString &path, QString *) { return QFile::remove(path); });
    ASSERT_TRUE(library->remove(docID));
    EXPECT_FALSE(s.isLoaded());
    // The session still shows its elements after the drawing is gone, so editing goes on in
    // memory; neither it nor close() may bring the file back.
    s.setSelection({s.elements()[0].id});
    s.deleteSelection();
    s.close();
    EXPECT_EQ(library->doc(docID), nullptr);
    EXPECT_FALSE(QFile::exists(library->fileOf(docID)));
}

TEST_F(CanvaSessionTest, TwoEditorsOfOneDrawingShareIt)
{
    CanvaSession &first = open({rect(0, 0, 10, 10)});
    CanvaSession second(*library, docID, clock);
    ASSERT_TRUE(second.load());
    second.zoomTo(2, {0, 0});
    first.setTool(CanvaTool::Ellipse);
    // drag() acts on the fixture's session, which is the first one. The second must show the new
    // shape without loading again.
    drag({100, 100}, {200, 200});
    ASSERT_EQ(second.elements().size(), 2);
    EXPECT_EQ(second.elements(), first.elements());
    EXPECT_EQ(second.doc().zoom, 2); // each keeps its own view
    second.setSelection({second.elements()[0].id});
    second.deleteSelection();
    EXPECT_EQ(first.elements().size(), 1);
    // Neither close may write back an older state; both sessions must leave the ellipse as the one
    // element.
    first.close();
    second.close();
    EXPECT_EQ(stored().elements.size(), 1);
    EXPECT_EQ(stored().elements[0].kind, Kind::Ellipse);
}

TEST_F(CanvaSessionTest, SwitchingDrawingsCommitsAndFlushesFirst)
{
    CanvaSession &s = open({rect(0, 0, 10, 10)});
    const QUuid other = library->create();
    s.newText({50, 50});
    s.setTextDraft(QStringLiteral("Prima"));
    // The typed text is known to the library but not yet in the file, so the switch has something
    // to flush.
    EXPECT_TRUE(library->isWritePending(docID));
    s.switchTo(other);
    EXPECT_FALSE(library->isWritePending(docID));
    EXPECT_EQ(stored().elements.last().text, QStringLiteral("Prima"));
    EXPECT_EQ(s.docID(), other);
    EXPECT_TRUE(s.elements().isEmpty());
    // The history belongs to the drawing that was left; an undo here would otherwise put its
    // elements into the new one.
    EXPECT_TRUE(s.undoStack().isEmpty());
    EXPECT_FALSE(s.editingText());
}
