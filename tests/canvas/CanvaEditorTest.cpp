/*
 * Checks how pointer, wheel and key input on a canvas board turns into tool choices, selections,
 * undo steps and stored elements, and how the board is painted. The fixture opens one editor on
 * the library's drawing; the tests send Qt events to it, or to its text input while one is open,
 * then look at the live session or at the drawing read back through stored(). A test that needs
 * prepared elements puts them in the library with setDoc() and calls session().load() before any
 * input. Painting is judged by rendering boards into images and counting the pixels that differ
 * clearly.
 */
#include "CanvaEditing.h"

#include "canvas/CanvaEditor.h"
#include "canvas/CanvaSession.h"
#include "canvas/CanvaTextInput.h"
#include "support/Pixels.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <cmath>

using namespace CanvaEditing;
using namespace Qt::StringLiterals;
using Kind = CanvaElement::Kind;

// The real editor widget, offscreen, driven by synthetic mouse and key
// events; after every step the drawing's file is read back.
class CanvaEditorTest : public LibraryFixture
{
protected:
    // The base SetUp goes first, because the editor is built on the library and the docID made
    // there. The size of 900 by 600 is part of the tests' arithmetic: the middle of the board is
    // (450, 300), and the typing test starts near its right and bottom edges.
    void SetUp() override
    {
        LibraryFixture::SetUp();
        editor = std::make_unique<CanvaEditor>(*library, docID, clock);
        editor->resize(900, 600);
        editor->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    }
    // Sends one event straight to the editor, at a point in the widget's own coordinates. At zoom
    // 1 and offset 0, where a new drawing starts, these are also the sheet's coordinates.
    void mouse(QEvent::Type type, QPointF at, Qt::KeyboardModifiers modifiers = {})
    {
        // Qt's convention for mouse events: a move has no button of its own but reports those
        // held, and a release reports the state after it, so with the left button no longer held.
        // A move sent here therefore counts as part of a drag.
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held =
                type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, editor->mapToGlobal(at), button, held, modifiers);
        QApplication::sendEvent(editor.get(), &event);
    }
    // The pointer goes in five equal steps, the last one at the end point, so the release adds no
    // movement. From (100, 100) to (250, 200) the moves come at (130, 120), (160, 140) and so on.
    // The pencil test relies on these steps for its number of points.
    void drag(QPointF from, QPointF to, Qt::KeyboardModifiers modifiers = {})
    {
        mouse(QEvent::MouseButtonPress, from, modifiers);
        for (int i = 1; i <= 5; ++i)
            mouse(QEvent::MouseMove, from + (to - from) * (i / 5.0), modifiers);
        mouse(QEvent::MouseButtonRelease, to, modifiers);
    }
    // Press and release at the same point with no move between them, so nothing is dragged.
    void click(QPointF at, Qt::KeyboardModifiers modifiers = {})
    {
        mouse(QEvent::MouseButtonPress, at, modifiers);
        mouse(QEvent::MouseButtonRelease, at, modifiers);
    }
    // The key goes to the editor itself even while a text input is open; typing into a text needs
    // the input as the target.
    void key(char letter) { QTest::keyClick(editor.get(), letter); }
    // Reads the file anew on each call, in the drawing's order, so a call placed after a step sees
    // that step's result.
    QList<Kind> storedKinds()
    {
        QList<Kind> kinds;
        for (const CanvaElement &element : stored().elements)
            kinds.append(element.kind);
        return kinds;
    }
    CanvaSession &session() { return editor->session(); }

    // Declared in the derived class, so it is destroyed before the library and the clock of the
    // base class, which the editor was given at construction.
    std::unique_ptr<CanvaEditor> editor;
};

TEST_F(CanvaEditorTest, DrawsBindsMovesAndUndoesWithThePointer)
{
    // A rectangle and an ellipse, each chosen with its key.
    key('r');
    // The two corners of the drag become the bounds: 250 - 100 = 150 wide and 200 - 100 = 100
    // high.
    drag({100, 100}, {250, 200});
    EXPECT_EQ(storedKinds(), QList<Kind>{Kind::Rectangle});
    EXPECT_EQ(stored().elements[0].bounds(), QRectF(100, 100, 150, 100));
    key('o');
    drag({500, 100}, {650, 200});
    EXPECT_EQ(storedKinds(), (QList<Kind>{Kind::Rectangle, Kind::Ellipse}));
    const QUuid rectangle = stored().elements[0].id;
    const QUuid ellipse = stored().elements[1].id;

    // An arrow from the one to the other binds both ends.
    key('a');
    // Both ends are dropped on the centres of the shapes, yet the arrow stops 6 short of each
    // outline: the rectangle's right edge at 250 gives 256, the ellipse's left edge at 500 gives
    // 494.
    drag({175, 150}, {575, 150});
    CanvaElement arrow = stored().elements.last();
    EXPECT_EQ(arrow.kind, Kind::Arrow);
    EXPECT_EQ(arrow.startBinding, rectangle);
    EXPECT_EQ(arrow.endBinding, ellipse);
    EXPECT_EQ(start(arrow), QPointF(256, 150));
    EXPECT_EQ(end(arrow), QPointF(494, 150));

    // Moving the ellipse down by its outline: the arrow follows it.
    click({800, 500}); // nothing selected
    // The press lies one point inside the top of the ellipse, whose outline is at y 100 there. The
    // move of 200 down takes its bounds from y 100 to 300.
    drag({575, 101}, {575, 301});
    EXPECT_EQ(stored().elements[1].bounds(), QRectF(500, 300, 150, 100));
    arrow = stored().elements.last();
    EXPECT_EQ(arrow.endBinding, ellipse);
    // Each bound end lies on the line towards the centre of the other shape, 6 outside the border.
    // (175, 150) is the rectangle's centre and (575, 350) that of the moved ellipse, so the start
    // moves too although its rectangle stayed put.
    EXPECT_EQ(end(arrow), stored().elements[1].borderPoint({175, 150}, 6));
    EXPECT_EQ(start(arrow), stored().elements[0].borderPoint({575, 350}, 6));

    // Undo puts the ellipse and the arrow back; redo moves them again.
    QTest::keyClick(editor.get(), Qt::Key_Z, Qt::ControlModifier);
    // One undo has to bring back the shape and its arrow together: the arrow's new ends belong to
    // the same step as the move.
    EXPECT_EQ(stored().elements[1].bounds(), QRectF(500, 100, 150, 100));
    EXPECT_EQ(end(stored().elements.last()), QPointF(494, 150));
    QTest::keyClick(editor.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(stored().elements[1].bounds(), QRectF(500, 300, 150, 100));

    // A pencil stroke, which stays unselected, with the pencil kept.
    key('p');
    drag({100, 450}, {300, 520});
    EXPECT_EQ(storedKinds().last(), Kind::Pencil);
    // The drag sends five moves, so a stroke that kept fewer than five points would have lost some
    // of them.
    EXPECT_GE(stored().elements.last().points.size(), 5);
    EXPECT_TRUE(session().selection().isEmpty());
    EXPECT_EQ(session().tool(), CanvaTool::Pencil);
    QTest::keyClick(editor.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(stored().elements.size(), 3);
    // Ctrl+Y is a second way to redo, beside the Ctrl+Shift+Z used above.
    QTest::keyClick(editor.get(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(stored().elements.size(), 4);
}

TEST_F(CanvaEditorTest, SelectsByClickAndBoxThenMovesAndResizes)
{
    setDoc({rect(100, 100, 100, 100, 0xFFE066), rect(300, 100, 100, 100, 0xA5D8FF),
            rect(600, 300, 50, 50, 0xB2F2BB)});
    // Brings the elements just put in the library into the session; the clicks and selections
    // below work on the session's elements.
    ASSERT_TRUE(session().load());
    // Taken from the file rather than from the list above, so that the later comparisons set one
    // decoded element against another. It also gives the ids.
    const QList<CanvaElement> before = stored().elements;

    click({150, 150});
    EXPECT_EQ(session().selection(), QSet<QUuid>{before[0].id});
    click({350, 150}, Qt::ShiftModifier);
    EXPECT_EQ(session().selection(), (QSet<QUuid>{before[0].id, before[1].id}));
    // The drag starts on one of the two selected rectangles and carries both by (20, 40): x goes
    // from 100 to 120 and from 300 to 320, y from 100 to 140.
    drag({150, 150}, {170, 190});
    EXPECT_EQ(stored().elements[0].bounds(), QRectF(120, 140, 100, 100));
    EXPECT_EQ(stored().elements[1].bounds(), QRectF(320, 140, 100, 100));
    EXPECT_EQ(stored().elements[2], before[2]);

    // A box from the empty sheet takes what lies wholly in it.
    drag({580, 280}, {700, 400});
    // The box spans 580 to 700 and 280 to 400, around the third rectangle at 600 to 650 and 300 to
    // 350. Without Shift it replaces the earlier selection of two.
    EXPECT_EQ(session().selection(), QSet<QUuid>{before[2].id});
    // Its bottom-right handle, grabbed 6 points out, stretches it by as much
    // as the pointer moves; Shift does not keep the ratio.
    drag({656, 356}, {756, 406}, Qt::ShiftModifier);
    // The pointer moved by (100, 50), so the 50 by 50 square becomes 150 by 100 with its top left
    // corner in place. The grab 6 points outside the corner adds nothing to the size.
    EXPECT_EQ(stored().elements[2].bounds(), QRectF(600, 300, 150, 100));

    QTest::keyClick(editor.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(stored().elements[2], before[2]);
    // The first undo took back the resize and the second takes back the move of both rectangles.
    // The box selection made between them is no undo step, or a third undo would be needed.
    QTest::keyClick(editor.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(stored().elements, before);
    QTest::keyClick(editor.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(editor.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(stored().elements[2].bounds(), QRectF(600, 300, 150, 100));
    EXPECT_EQ(stored().elements[0].bounds(), QRectF(120, 140, 100, 100));
}

TEST_F(CanvaEditorTest, TextIsTypedInPlaceAndFollowsTheZoom)
{
    CanvaDoc doc = *library->doc(docID);
    doc.zoom = 2;
    doc.offsetX = 10;
    doc.offsetY = 20;
    library->update(doc, false);
    ASSERT_TRUE(session().load());
    key('t');
    // From widget to sheet the offset is taken off and the rest divided by the zoom: (210 - 10) /
    // 2 = 100 and (148.8 - 20) / 2 = 64.4. The text's top is then at 64.4 - 14.4 = 50 on the
    // sheet, which is 50 * 2 + 20 = 120 on the board.
    click({210, 148.8}); // sheet (100, 64.4): the text's top lies 14.4 higher
    CanvaTextInput *input = editor->textInput();
    ASSERT_NE(input, nullptr);
    EXPECT_TRUE(input->isVisible());
    // The input begins 4 points to the right of the click, which was at 210.
    EXPECT_EQ(input->x(), 214);
    // Twice the element's 24 at zoom 2.
    EXPECT_NEAR(input->font().pointSizeF() * input->logicalDpiY() / 72.0, 48, 0.01);
    QTest::keyClicks(input, QStringLiteral("Ciao"));
    QTest::keyClick(input, Qt::Key_Return);
    QTest::keyClicks(input, QStringLiteral("mondo"));
    // The text is already in the file while the input is still open; Escape comes later and is not
    // what stores it.
    EXPECT_EQ(stored().elements.last().text, QStringLiteral("Ciao\nmondo"));
    EXPECT_EQ(stored().elements.last().h, CanvaText::lineHeight(24) * 2);
    // The typed lines lie on the drawn ones (the text's top is at 120):
    // the same baselines, one line height apart at the zoom.
    QTextBlock block = input->document()->firstBlock();
    for (int line = 0; line < 2; ++line, block = block.next()) {
        ASSERT_TRUE(block.isValid());
        // Called for its effect, not its result: Qt lays out a block when its rectangle is asked
        // for, and the line read below exists only after that.
        input->document()->documentLayout()->blockBoundingRect(block);
        const QTextLayout *layout = block.layout();
        ASSERT_GT(layout->lineCount(), 0);
        const QTextLine first = layout->lineAt(0);
        // Adds up the input's top on the board, the block's place in the document, the line's
        // place in the block and the ascent, so the result is in board coordinates. The expected
        // value starts at the top of 120 and doubles the sheet's distances for zoom 2.
        const double baseline = input->y() + layout->position().y() + first.y() + first.ascent();
        EXPECT_NEAR(baseline,
                    120 + 2 * (CanvaText::firstBaseline(24) + line * CanvaText::lineHeight(24)),
                    0.75)
                << line;
    }
    // Escape ends the typing but keeps the text, returns to the select tool and leaves the text
    // selected, which is what lets Return open it again below.
    QTest::keyClick(input, Qt::Key_Escape);
    EXPECT_FALSE(session().editingText());
    EXPECT_EQ(editor->textInput(), nullptr);
    EXPECT_EQ(session().tool(), CanvaTool::Select);
    EXPECT_EQ(stored().elements.size(), 1);

    // Return on the selected text opens it again; a click elsewhere ends it.
    QTest::keyClick(editor.get(), Qt::Key_Return);
    ASSERT_NE(editor->textInput(), nullptr);
    // Takes the final "o" off "mondo", so the caret of a reopened text stands at its end.
    QTest::keyClick(editor->textInput(), Qt::Key_Backspace);
    click({800, 500});
    EXPECT_EQ(stored().elements.last().text, QStringLiteral("Ciao\nmond"));
    // The input is gone after the click, so this undo is the board's own and puts back the text as
    // it was before the second round of typing.
    QTest::keyClick(editor.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(stored().elements.last().text, QStringLiteral("Ciao\nmondo"));
}

// Text typed towards an edge of the board moves the drawing along, so the
// caret stays in view: along a line to the right, line after line downwards.
TEST_F(CanvaEditorTest, TheDrawingFollowsTheCaretOfTextTypedTowardsAnEdge)
{
    // A copy of the view before any typing, to tell afterwards which way the drawing was moved.
    const CanvaViewport before = session().viewport();
    key('t');
    // On the 900 by 600 board this leaves 140 points to the right edge and 120 to the bottom, less
    // than the long line and the eight further lines need.
    click({760, 480});
    CanvaTextInput *input = editor->textInput();
    ASSERT_NE(input, nullptr);
    // Maps the caret from the input to the editor and asks for the whole of it to lie on the
    // board, so a caret cut by an edge counts as hidden.
    const auto caretShown = [&] {
        const QRect caret(input->mapTo(editor.get(), input->cursorRect().topLeft()),
                          input->cursorRect().size());
        return editor->rect().contains(caret);
    };
    QTest::keyClicks(input, QStringLiteral("una riga che va ben oltre il bordo destro"));
    EXPECT_TRUE(caretShown());
    // A smaller offset means that the drawing moved left, away from the right edge; the same holds
    // for offsetY and the bottom edge below.
    EXPECT_LT(session().viewport().offsetX, before.offsetX);
    for (int line = 0; line < 8; ++line) {
        QTest::keyClick(input, Qt::Key_Return);
        QTest::keyClicks(input, QStringLiteral("riga"));
    }
    EXPECT_TRUE(caretShown());
    EXPECT_LT(session().viewport().offsetY, before.offsetY);
    EXPECT_EQ(stored().elements.last().text.count(QLatin1Char('\n')), 8);
}

TEST_F(CanvaEditorTest, TheWheelPansAndCtrlWheelZoomsAroundThePointer)
{
    setDoc({rect(0, 0, 10, 10)});
    ASSERT_TRUE(session().load());
    const QDateTime before = library->doc(docID)->updatedAt;
    // A touchpad pans by its points.
    QWheelEvent pan({100, 100}, editor->mapToGlobal(QPointF(100, 100)), QPoint(0, -40),
                    QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(editor.get(), &pan);
    // The event carries both 40 pixels and an angle of 120 downwards. The offset of -40 shows that
    // the pixels are used when there are any.
    EXPECT_EQ(library->doc(docID)->offsetY, -40);
    // A notch with Ctrl zooms by e to the 0.08 around the pointer.
    QWheelEvent zoom({100, 100}, editor->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, 120),
                     Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(editor.get(), &zoom);
    EXPECT_DOUBLE_EQ(library->doc(docID)->zoom, std::exp(0.08));
    // Before the zoom the offset was (0, -40), so the sheet point under the pointer was (100, 100
    // + 40) = (100, 140). Zooming around the pointer has to leave that same point under it.
    EXPECT_NEAR(session().viewport().world({100, 100}).x(), 100, 1e-9);
    EXPECT_NEAR(session().viewport().world({100, 100}).y(), 140, 1e-9);
    // With Shift a wheel that turns up and down pans sideways.
    const CanvaDoc zoomed = *library->doc(docID);
    QWheelEvent sideways({100, 100}, editor->mapToGlobal(QPointF(100, 100)), QPoint(),
                         QPoint(0, -120), Qt::NoButton, Qt::ShiftModifier, Qt::NoScrollPhase,
                         false);
    QApplication::sendEvent(editor.get(), &sideways);
    // This event has no pixels, only the angle of one notch, which counts as 8 points. Shift turns
    // them to the x axis and offsetY keeps its value.
    EXPECT_EQ(library->doc(docID)->offsetX, zoomed.offsetX - 8);
    EXPECT_EQ(library->doc(docID)->offsetY, zoomed.offsetY);
    EXPECT_EQ(library->doc(docID)->updatedAt, before); // the view is no content
}

TEST_F(CanvaEditorTest, ShowsASelectionWithBoundArrows)
{
    const CanvaElement left = rect(80, 120, 160, 100, 0xFFE066);
    CanvaElement right = box(Kind::Ellipse, 520, 260, 180, 120, 0xA5D8FF);
    right.fillStyle = CanvaFill::Solid;
    // The ends given here are placeholders: rebind() below works out the real ones from the two
    // bindings, so it has to run before the elements are stored.
    CanvaElement arrow = connector({0, 0}, {1, 1});
    arrow.startBinding = left.id;
    arrow.endBinding = right.id;
    arrow.bend = 40;
    CanvaElement text = box(Kind::Text, 560, 120, 0, 0);
    text.text = QStringLiteral("Idea");
    // A text's box has to fit its words, so it is measured at the size 24 used for the text rather
    // than written down as a number.
    const QSizeF size = CanvaText::size(text.text, 24);
    text.w = size.width();
    text.h = size.height();
    CanvaElement second = connector({0, 0}, {1, 1}, Kind::Line);
    second.startBinding = right.id;
    second.endBinding = text.id;
    QList<CanvaElement> elements{left, right, arrow, text, second};
    CanvaTargets::rebind(elements);
    setDoc(elements);
    ASSERT_TRUE(session().load());
    click({160, 170});
    // The box starts at x 300, right of the first rectangle, which ends at x 240 and so stays out
    // of it.
    drag({300, 30}, {890, 590}); // the box: everything but what is cut off
    // Replaces what the box selected, so that the picture and the colour check below show the
    // arrow's own handles.
    session().setSelection({arrow.id});
    editor->repaint();
    // Renders the editor as a widget, overlay included, unlike boardOf() further down, which
    // paints the board alone.
    const QImage shot = editor->grab().toImage();
    // The bound start handle is filled with the accent.
    const QPointF handle = session().viewport().screen(start(session().elements()[2]));
    EXPECT_EQ(Pixels::at(shot, handle.toPoint()).name(), QStringLiteral("#6965db"));
    const QString folder = qEnvironmentVariable("PLUMORA_TEST_OUTPUT");
    // The test needs the environment variable to name a folder and fails without it. The folder is
    // made when it does not exist yet.
    ASSERT_FALSE(folder.isEmpty());
    QDir().mkpath(folder);
    EXPECT_TRUE(shot.save(QDir(folder).filePath(QStringLiteral("canvas-editor-selection.png"))));
}

TEST_F(CanvaEditorTest, AnEditorOfAMissingDrawingDoesNotEdit)
{
    // The random id belongs to no drawing in the library. The press is built by hand because
    // mouse() sends to the fixture's editor, not to this one.
    CanvaEditor missing(*library, QUuid::createUuid(), clock);
    missing.resize(400, 300);
    missing.show();
    missing.session().setTool(CanvaTool::Rectangle);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&missing, &press);
    // Even with a drawing tool chosen, the press starts no interaction and no element appears.
    EXPECT_FALSE(missing.session().interaction());
    EXPECT_TRUE(missing.session().elements().isEmpty());
}

namespace {

// The board of an editor as it paints it, without the overlay.
QImage boardOf(CanvaEditor &editor)
{
    // At the screen's pixel ratio, as the window draws the board.
    const qreal ratio = editor.devicePixelRatioF();
    // The size is in device pixels while the painter keeps working in widget points: at a ratio of
    // 2 the 900 by 600 board gives an image of 1800 by 1200.
    QImage image((QSizeF(editor.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    QPainter painter(&image);
    editor.paintBoard(painter);
    return image;
}

// Pixels that differ by more than the rounding at the edges of a kept
// picture: a picture out of place or out of order differs by far more.
int farApart(const QImage &a, const QImage &b)
{
    // Walks over the size of the first image, so the second must be at least as large; the boards
    // compared here have the same size.
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            const int delta =
                    std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
            // The largest difference among red, green and blue decides. Between white and the fill
            // 0xA5D8FF red differs by 255 - 165 = 90, so the pixel counts; a slight change of
            // shade at an edge does not.
            count += delta > 80 ? 1 : 0;
        }
    }
    return count;
}

} // namespace

TEST_F(CanvaEditorTest, ADraggedElementKeepsItsPlaceInTheDrawingsOrder)
{
    // The shapes overlap on purpose: the ellipse lies over the rectangle and under the diamond. If
    // the dragged ellipse were painted above or below everything, the overlaps would show wrong
    // colours.
    CanvaElement below = rect(100, 100, 200, 150, 0xFFE066);
    CanvaElement moved = box(Kind::Ellipse, 150, 150, 150, 100, 0xA5D8FF);
    moved.fillStyle = CanvaFill::Solid;
    // An arrow bound to it follows it, so it changes with it.
    CanvaElement follower = connector({300, 200}, {480, 320});
    follower.startBinding = moved.id;
    CanvaElement above = box(Kind::Diamond, 260, 160, 150, 120, 0xB2F2BB);
    above.fillStyle = CanvaFill::Solid;
    CanvaElement label = box(Kind::Text, 120, 300, 0, 0);
    label.text = QStringLiteral("Sopra");
    label.w = CanvaText::size(label.text, 24).width();
    label.h = CanvaText::size(label.text, 24).height();
    QList<CanvaElement> elements{below, moved, follower, above, label};
    CanvaTargets::rebind(elements);
    setDoc(elements);
    ASSERT_TRUE(session().load());
    // Read after rebind() and load(), so it is the bound start on the ellipse's border, not the
    // (300, 200) given above.
    const QPointF followerStart = start(session().elements()[2]);
    // Paints the board once before the press, so the drag begins on a board that has already been
    // drawn.
    boardOf(*editor);

    // The same drawing on a board of its own, drawn afresh for each step.
    const QUuid copyID = library->create();
    // Takes the session's elements as they are in the middle of the drag and paints them in an
    // editor made for this one picture. Nothing kept from an earlier paint can be in it, so it is
    // the reference for each step.
    const auto fresh = [&] {
        CanvaDoc copy = *library->doc(copyID);
        copy.elements = session().elements();
        library->update(copy, false);
        CanvaEditor other(*library, copyID, clock);
        other.resize(editor->size());
        return boardOf(other);
    };
    // While the pointer rests after the press, the pictures are drawn again
    // without the element and its arrow, and the board looks the same.
    mouse(QEvent::MouseButtonPress, {170, 200});
    // Delivers what the press left in the event queue, so the board below is painted as it would
    // be with the pointer at rest.
    QCoreApplication::sendPostedEvents();
    EXPECT_LT(farApart(boardOf(*editor), fresh()), 10);
    // The two live elements are the ellipse and the arrow bound to it; the other three stay in the
    // kept pictures.
    EXPECT_EQ(editor->layers().liveCount(), 2);
    for (int step = 1; step <= 4; ++step) {
        mouse(QEvent::MouseMove, QPointF(170, 200) + step * QPointF(10, 6));
        const QImage shown = boardOf(*editor);
        EXPECT_EQ(editor->layers().liveCount(), 2) << step; // the others are kept
        EXPECT_LT(farApart(shown, fresh()), 10) << step;
    }
    // Four steps of (10, 6) make (40, 24), which takes the ellipse from (150, 150) to (190, 174).
    EXPECT_EQ(session().elements()[1].bounds(), QRectF(190, 174, 150, 100));
    EXPECT_NE(start(session().elements()[2]), followerStart);
    // The release is at the point of the last move, (170 + 40, 200 + 24), so it ends the drag
    // without moving anything further.
    mouse(QEvent::MouseButtonRelease, {210, 224});
    EXPECT_LT(farApart(boardOf(*editor), fresh()), 10);
    EXPECT_EQ(editor->layers().liveCount(), 0); // at rest the board is one picture
    QTest::keyClick(editor.get(), Qt::Key_Z, Qt::ControlModifier);
    // Undo changes elements that are part of the one picture by now, so the board has to draw it
    // anew to match.
    EXPECT_LT(farApart(boardOf(*editor), fresh()), 10);
}

TEST_F(CanvaEditorTest, KeyboardCommands)
{
    setDoc({rect(100, 100, 50, 50), rect(300, 100, 50, 50)});
    ASSERT_TRUE(session().load());
    const auto ctrl = [this](Qt::Key key, Qt::KeyboardModifiers more = {}) {
        QTest::keyClick(editor.get(), key, Qt::ControlModifier | more);
    };

    // Ctrl+A takes the select tool and every element; the arrows move them,
    // by ten with Shift, each move a step of its own.
    key('r');
    ctrl(Qt::Key_A);
    EXPECT_EQ(session().tool(), CanvaTool::Select);
    EXPECT_EQ(session().selection().size(), 2);
    QTest::keyClick(editor.get(), Qt::Key_Right);
    QTest::keyClick(editor.get(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(stored().elements[0].bounds(), QRectF(101, 110, 50, 50));
    EXPECT_EQ(stored().elements[1].bounds(), QRectF(301, 110, 50, 50));
    // Takes back just the step of ten downwards; the step of one to the right stays, hence x 101
    // and y 100.
    ctrl(Qt::Key_Z);
    EXPECT_EQ(stored().elements[0].bounds(), QRectF(101, 100, 50, 50));

    // Ctrl+D duplicates, Delete takes the copies away, Escape lets go.
    ctrl(Qt::Key_D);
    EXPECT_EQ(stored().elements.size(), 4);
    QTest::keyClick(editor.get(), Qt::Key_Delete);
    EXPECT_EQ(stored().elements.size(), 2);
    ctrl(Qt::Key_A);
    QTest::keyClick(editor.get(), Qt::Key_Escape);
    EXPECT_TRUE(session().selection().isEmpty());
    QTest::keyClick(editor.get(), Qt::Key_Left);
    EXPECT_EQ(stored().elements[0].bounds(), QRectF(101, 100, 50, 50)); // nothing selected

    // The zoom keys zoom around the middle of the board and write nothing.
    const QDateTime written = library->doc(docID)->updatedAt;
    const QPointF middle(450, 300);
    // The sheet point under the middle of the board, which has to be there still after the zoom.
    const QPointF sheet = session().viewport().world(middle);
    ctrl(Qt::Key_Equal);
    EXPECT_DOUBLE_EQ(session().doc().zoom, 1.2);
    EXPECT_EQ(session().viewport().screen(sheet), middle);
    ctrl(Qt::Key_Minus);
    ctrl(Qt::Key_Minus);
    // Each key press multiplies or divides by 1.2, so one step in and two out leave 1.2 / 1.2 /
    // 1.2 = 1 / 1.2.
    EXPECT_DOUBLE_EQ(session().doc().zoom, 1 / 1.2);
    ctrl(Qt::Key_0);
    EXPECT_DOUBLE_EQ(session().doc().zoom, 1);
    EXPECT_EQ(library->doc(docID)->updatedAt, written);

    // Letters and digits choose the tools, Shift or not.
    const struct
    {
        Qt::Key key;
        CanvaTool tool;
    } tools[] = {{Qt::Key_2, CanvaTool::Rectangle}, {Qt::Key_D, CanvaTool::Diamond},
                 {Qt::Key_L, CanvaTool::Line},      {Qt::Key_0, CanvaTool::Eraser},
                 {Qt::Key_H, CanvaTool::Hand},      {Qt::Key_1, CanvaTool::Select}};
    // Each row picks a tool other than the one before it, so a key that did nothing would show.
    // Without Ctrl, 0 is the eraser and not the zoom, and D the diamond and not the duplicate.
    for (const auto &row : tools) {
        QTest::keyClick(editor.get(), row.key);
        EXPECT_EQ(session().tool(), row.tool) << row.key;
    }
    QTest::keyClick(editor.get(), Qt::Key_E, Qt::ShiftModifier);
    EXPECT_EQ(session().tool(), CanvaTool::Eraser);

    // While a text is typed the board leaves every key to the text.
    session().newText({500, 400});
    // Sent to the board, not to the input: had the board taken it as its undo, the new text would
    // not still be open.
    ctrl(Qt::Key_Z);
    EXPECT_TRUE(session().editingText());
}

TEST_F(CanvaEditorTest, TwoBoardsOfOneDrawingShowEachOthersEdits)
{
    setDoc({rect(100, 100, 50, 50, 0xFFE066)});
    ASSERT_TRUE(session().load());
    // A second editor with a session of its own on the same library and drawing. It is not shown
    // on screen; boardOf() paints it all the same.
    CanvaEditor second(*library, docID, clock);
    second.resize(editor->size());
    const QImage before = boardOf(second);
    key('o');
    drag({400, 300}, {500, 380});
    // The second session gets the ellipse without a call to load(), so the edit reaches it through
    // the shared library.
    ASSERT_EQ(second.session().elements().size(), 2);
    EXPECT_EQ(second.session().elements(), session().elements());
    EXPECT_GT(farApart(boardOf(second), before), 100); // the ellipse shows
    second.session().setSelection({second.session().elements()[0].id});
    // The other direction: a deletion on the second board reaches the first board's session and
    // the file, where only the ellipse is left.
    second.session().deleteSelection();
    EXPECT_EQ(session().elements().size(), 1);
    EXPECT_EQ(stored().elements.size(), 1);
    EXPECT_EQ(stored().elements[0].kind, Kind::Ellipse);
}

TEST_F(CanvaEditorTest, KeyboardTable)
{
    // Each row starts from the same board: a rectangle, a text and a second
    // rectangle deleted as the one undo step, zoom 2, the rectangle tool.
    const CanvaElement first = rect(100, 100, 50, 50);
    CanvaElement text = box(Kind::Text, 300, 100, 0, 0);
    text.text = QStringLiteral("Nota");
    text.w = CanvaText::size(text.text, 24).width();
    text.h = CanvaText::size(text.text, 24).height();
    const CanvaElement second = rect(500, 100, 50, 50);
    enum class Chosen { None, Rect, Text, Both };
    // The defaults describe the starting board with nothing selected, as a key without effect
    // leaves it: two elements, zoom 2 and the one undo step of the deletion. A row names just what
    // differs, so one that keeps its selection has to give its size.
    struct Effect
    {
        CanvaTool tool = CanvaTool::Rectangle;
        qsizetype selected = 0;
        qsizetype elements = 2;
        double zoom = 2;
        qsizetype undoSteps = 1;
        QPointF firstAt{100, 100};
        bool editing = false;
    };
    const struct
    {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        Chosen chosen;
        bool editing;
        // Whether the board accepts the key, which is not the same as changing something: Delete
        // with nothing selected is handled and has no effect, while an arrow key with nothing
        // selected is not handled.
        bool handled;
        Effect effect;
    } table[] = {
            {"ctrl z undoes",
             Qt::Key_Z,
             Qt::ControlModifier,
             {},
             Chosen::None,
             false,
             true,
             {.elements = 3, .undoSteps = 0}},
            {"ctrl z while typing",
             Qt::Key_Z,
             Qt::ControlModifier,
             {},
             Chosen::Text,
             true,
             false,
             {.selected = 1, .editing = true}},
            {"ctrl shift z redoes nothing",
             Qt::Key_Z,
             Qt::ControlModifier | Qt::ShiftModifier,
             {},
             Chosen::None,
             false,
             true,
             {}},
            {"ctrl y", Qt::Key_Y, Qt::ControlModifier, {}, Chosen::None, false, true, {}},
            {"ctrl d duplicates",
             Qt::Key_D,
             Qt::ControlModifier,
             {},
             Chosen::Rect,
             false,
             true,
             {.selected = 1, .elements = 3, .undoSteps = 2}},
            {"ctrl d without selection",
             Qt::Key_D,
             Qt::ControlModifier,
             {},
             Chosen::None,
             false,
             true,
             {}},
            {"ctrl a selects all",
             Qt::Key_A,
             Qt::ControlModifier,
             {},
             Chosen::None,
             false,
             true,
             {.tool = CanvaTool::Select, .selected = 2}},
            {"ctrl 0",
             Qt::Key_0,
             Qt::ControlModifier,
             {},
             Chosen::Rect,
             false,
             true,
             {.selected = 1, .zoom = 1}},
            {"ctrl =",
             Qt::Key_Equal,
             Qt::ControlModifier,
             {},
             Chosen::None,
             false,
             true,
             {.zoom = 2.4}},
            {"ctrl +",
             Qt::Key_Plus,
             Qt::ControlModifier | Qt::ShiftModifier,
             {},
             Chosen::None,
             false,
             true,
             {.zoom = 2.4}},
            {"ctrl -",
             Qt::Key_Minus,
             Qt::ControlModifier,
             {},
             Chosen::None,
             false,
             true,
             {.zoom = 2 / 1.2}},
            {"ctrl s is not the board's",
             Qt::Key_S,
             Qt::ControlModifier,
             {},
             Chosen::Rect,
             false,
             false,
             {.selected = 1}},
            {"delete",
             Qt::Key_Delete,
             {},
             {},
             Chosen::Rect,
             false,
             true,
             {.elements = 1, .undoSteps = 2}},
            {"backspace",
             Qt::Key_Backspace,
             {},
             {},
             Chosen::Both,
             false,
             true,
             {.elements = 0, .undoSteps = 2}},
            {"delete without selection", Qt::Key_Delete, {}, {}, Chosen::None, false, true, {}},
            {"escape",
             Qt::Key_Escape,
             {},
             {},
             Chosen::Rect,
             false,
             true,
             {.tool = CanvaTool::Select}},
            {"return on a text",
             Qt::Key_Return,
             {},
             {},
             Chosen::Text,
             false,
             true,
             {.selected = 1, .editing = true}},
            {"return on a rectangle",
             Qt::Key_Return,
             {},
             {},
             Chosen::Rect,
             false,
             false,
             {.selected = 1}},
            {"return on two", Qt::Key_Return, {}, {}, Chosen::Both, false, false, {.selected = 2}},
            {"return on nothing", Qt::Key_Return, {}, {}, Chosen::None, false, false, {}},
            {"v keeps the selection",
             Qt::Key_V,
             {},
             u"v"_s,
             Chosen::Rect,
             false,
             true,
             {.tool = CanvaTool::Select, .selected = 1}},
            {"shift v",
             Qt::Key_V,
             Qt::ShiftModifier,
             u"V"_s,
             Chosen::Rect,
             false,
             true,
             {.tool = CanvaTool::Select, .selected = 1}},
            {"1 is select",
             Qt::Key_1,
             {},
             u"1"_s,
             Chosen::Rect,
             false,
             true,
             {.tool = CanvaTool::Select, .selected = 1}},
            {"d drops the selection",
             Qt::Key_D,
             {},
             u"d"_s,
             Chosen::Rect,
             false,
             true,
             {.tool = CanvaTool::Diamond}},
            {"0 is the eraser",
             Qt::Key_0,
             {},
             u"0"_s,
             Chosen::None,
             false,
             true,
             {.tool = CanvaTool::Eraser}},
            {"h is the hand",
             Qt::Key_H,
             {},
             u"h"_s,
             Chosen::None,
             false,
             true,
             {.tool = CanvaTool::Hand}},
            {"8 is the text",
             Qt::Key_8,
             {},
             u"8"_s,
             Chosen::None,
             false,
             true,
             {.tool = CanvaTool::Text}},
            {"9 is nothing", Qt::Key_9, {}, u"9"_s, Chosen::None, false, false, {}},
            {"r while typing",
             Qt::Key_R,
             {},
             u"r"_s,
             Chosen::Text,
             true,
             false,
             {.selected = 1, .editing = true}},
            {"right moves by one",
             Qt::Key_Right,
             {},
             {},
             Chosen::Rect,
             false,
             true,
             {.selected = 1, .undoSteps = 2, .firstAt = {101, 100}}},
            {"shift down moves by ten",
             Qt::Key_Down,
             Qt::ShiftModifier,
             {},
             Chosen::Both,
             false,
             true,
             {.selected = 2, .undoSteps = 2, .firstAt = {100, 110}}},
            {"left without selection", Qt::Key_Left, {}, {}, Chosen::None, false, false, {}},
    };
    for (const auto &row : table) {
        SCOPED_TRACE(row.name);
        setDoc({first, text, second}, 2);
        // Loading also starts a new undo history: rows that come after an edit still expect
        // exactly one step, the deletion made below.
        ASSERT_TRUE(session().load());
        session().setSelection({second.id});
        // Leaves one step to undo and none to redo. Ctrl+Z therefore brings the elements back to 3
        // with 0 steps left, and the redo keys change nothing.
        session().deleteSelection();
        // The tool is set before the selection, because choosing a drawing tool drops the
        // selection, as the row for "d" expects.
        session().setTool(CanvaTool::Rectangle);
        const QMap<Chosen, QSet<QUuid>> chosen{{Chosen::None, {}},
                                               {Chosen::Rect, {first.id}},
                                               {Chosen::Text, {text.id}},
                                               {Chosen::Both, {first.id, text.id}}};
        session().setSelection(chosen.value(row.chosen));
        if (row.editing)
            session().beginText(text.id);

        // The event is built by hand rather than by QTest because its accepted flag is read
        // afterwards. It goes to the board even when a text is open, to show that the board leaves
        // the key alone.
        QKeyEvent press(QEvent::KeyPress, row.key, row.modifiers, row.text);
        QApplication::sendEvent(editor.get(), &press);
        EXPECT_EQ(press.isAccepted(), row.handled);
        EXPECT_EQ(session().tool(), row.effect.tool);
        EXPECT_EQ(session().selection().size(), row.effect.selected);
        EXPECT_EQ(session().elements().size(), row.effect.elements);
        EXPECT_DOUBLE_EQ(session().doc().zoom, row.effect.zoom);
        EXPECT_EQ(session().undoStack().size(), row.effect.undoSteps);
        const CanvaElement *moved = CanvaTargets::find(session().elements(), first.id);
        // The rows that delete the first rectangle leave nothing to find, so its place is checked
        // only where it still exists.
        if (moved) {
            EXPECT_EQ(QPointF(moved->x, moved->y), row.effect.firstAt);
        }
        EXPECT_EQ(session().editingText().has_value(), row.effect.editing);
        // Closes the text that some rows leave open, so that the next row starts with no typing
        // under way.
        session().commitText();
    }
}

TEST_F(CanvaEditorTest, TheBoardsCommandsWinOverTheMenusShortcuts)
{
    // A menu command on Ctrl+0 and one on Ctrl+Z, as the shell has them.
    int menuCalls = 0;
    for (const QKeySequence &keys :
         {QKeySequence(Qt::CTRL | Qt::Key_0), QKeySequence(Qt::CTRL | Qt::Key_Z)}) {
        // The editor owns the action, and addAction() below makes its shortcut work in the
        // editor's window.
        auto *action = new QAction(editor.get());
        action->setShortcut(keys);
        QObject::connect(action, &QAction::triggered, [&menuCalls] { ++menuCalls; });
        editor->addAction(action);
    }
    editor->activateWindow();
    // Qt fires such shortcuts in the active window only. Without this wait menuCalls could stay 0
    // whatever the board did with the keys.
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
    editor->setFocus();
    // Moves the zoom away from 1 first, so that the return to 1 shows that the board carried out
    // Ctrl+0.
    session().zoomTo(2, {0, 0});
    QTest::keyClick(editor.get(), Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(session().doc().zoom, 1);
    EXPECT_EQ(menuCalls, 0);

    // While a text is typed its input keeps them: Ctrl+Z undoes the typing.
    setDoc({}, 1);
    ASSERT_TRUE(session().load());
    key('t');
    click({300, 300});
    ASSERT_NE(editor->textInput(), nullptr);
    QTest::keyClicks(editor->textInput(), QStringLiteral("ab"));
    QTest::keyClick(editor->textInput(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(editor->textInput(), Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(menuCalls, 0);
    // Asks only that the typing changed: how many letters one undo takes back is left to the
    // input.
    EXPECT_NE(editor->textInput()->toPlainText(), QStringLiteral("ab"));
}
