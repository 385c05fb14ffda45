/*
 * Checks, on plain values without a session or a stored document, how points on the view map to
 * the sheet and which element, handle or binding they pick. CanvaViewport carries the conversion
 * that topHit and bindTarget share, so a reach given in view points covers fewer sheet units as
 * the zoom grows. The list handed to both is in drawing order, and the last match wins. Rebinding
 * and styling work differently: rebind and applyTo change the elements they are given, so those
 * tests read the result back from the same object. The tests share no state and can run in any
 * order.
 */
#include "CanvaEditing.h"

#include "canvas/CanvaStyle.h"
#include "canvas/CanvaTargets.h"

#include <cmath>
#include <limits>

using namespace CanvaEditing;
using namespace CanvaTargets;
using Kind = CanvaElement::Kind;

TEST(CanvaViewportTest, SheetAndViewRoundTripAtEveryZoom)
{
    const QPointF sheet(123.25, -48.5);
    for (const double zoom : {0.1, 0.5, 1.0, 2.0, 3.7, 8.0}) {
        const CanvaViewport view{37.5, -12, zoom};
        SCOPED_TRACE(zoom);
        const QPointF there = view.screen(sheet);
        // The offset is added after scaling, so it is in view points: at zoom 2, x is 123.25 * 2 +
        // 37.5 = 284. The way back divides by the zoom and may round, hence the tolerance below.
        EXPECT_DOUBLE_EQ(there.x(), sheet.x() * zoom + 37.5);
        EXPECT_NEAR(view.world(there).x(), sheet.x(), 1e-9);
        EXPECT_NEAR(view.world(there).y(), sheet.y(), 1e-9);
        // The offset moves the corner only, while the size is just scaled: zoom 2 gives (57.5, 28)
        // with size 60 × 80.
        const QRectF r = view.screenRect(QRectF(10, 20, 30, 40));
        EXPECT_EQ(r, QRectF(10 * zoom + 37.5, 20 * zoom - 12, 30 * zoom, 40 * zoom));
    }
}

TEST(CanvaViewportTest, AViewReadFromAFileIsMadeSafe)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        // The zoom comes first here but last in CanvaViewport's braces, so {2, 10, -20} is
        // expected as {10, -20, 2}.
        double zoom, offsetX, offsetY;
        CanvaViewport expected;
    } cases[] = {
            {2, 10, -20, {10, -20, 2}}, {0, 10, 20, {10, 20, 1}}, {-3, 0, 0, {0, 0, 1}},
            {1e9, 5, 5, {5, 5, 1}},     {nan, 1, 1, {1, 1, 1}},   {inf, 1, 1, {1, 1, 1}},
            {0.1, 0, 0, {0, 0, 0.1}},   {8, 0, 0, {0, 0, 8}},     {1, nan, 1e12, {0, 0, 1}},
    };
    for (const Case &c : cases) {
        CanvaDoc doc;
        doc.zoom = c.zoom;
        doc.offsetX = c.offsetX;
        doc.offsetY = c.offsetY;
        // A zoom outside 0.1 to 8, or one that is not finite, becomes 1 instead of the nearest
        // limit: 1e9 gives 1, not 8. Both limits are themselves accepted. Offsets are judged apart
        // from the zoom, so a bad zoom leaves them as they were, and NaN or 1e12 turns into 0.
        const CanvaViewport view = CanvaViewport::validated(doc);
        SCOPED_TRACE(testing::Message() << c.zoom << " " << c.offsetX << " " << c.offsetY);
        EXPECT_EQ(view.zoom, c.expected.zoom);
        EXPECT_EQ(view.offsetX, c.expected.offsetX);
        EXPECT_EQ(view.offsetY, c.expected.offsetY);
    }
}

TEST(CanvaTargetsTest, ElementHitsFollowTheToleranceInViewPoints)
{
    // A filled rectangle of stroke width 2: the reach is 6 view points plus
    // the stroke width in sheet units.
    const CanvaElement filled = rect(0, 0, 100, 50, 0xFFE066);
    const CanvaElement open = rect(0, 0, 100, 50);
    // At zoom 2 the reach is 6 / 2 + 2 = 5 sheet units, which puts the limit at x = 105; at zoom 1
    // it is 6 + 2 = 8, so 108.
    struct Case
    {
        double zoom;
        QPointF sheet;
        const CanvaElement *element;
        bool hit;
    } cases[] = {
            {2, {104.5, 25}, &filled, true}, // 9 view points outside
            {2, {105.5, 25}, &filled, false}, // 11 view points outside
            {1, {107.5, 25}, &filled, true},  {1, {108.5, 25}, &filled, false},
            {1, {50, 25}, &filled, true}, // inside a filled shape
            {1, {50, 25}, &open, false}, // inside an open shape: not near the outline
            {1, {50, 2}, &open, true},
    };
    for (const Case &c : cases) {
        const CanvaViewport view{0, 0, c.zoom};
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " at " << c.sheet);
        EXPECT_EQ(topHit({*c.element}, c.sheet, view).has_value(), c.hit);
    }
}

TEST(CanvaTargetsTest, TheTopmostElementWins)
{
    const CanvaElement below = rect(0, 0, 100, 100, 0xFFFFFF);
    const CanvaElement above = rect(50, 50, 100, 100, 0xFFFFFF);
    // (75, 75) lies in the overlap from 50 to 100, so only the order in the list decides; swapping
    // the two swaps the answer.
    EXPECT_EQ(topHit({below, above}, {75, 75}, {}), above.id);
    EXPECT_EQ(topHit({above, below}, {75, 75}, {}), below.id);
    EXPECT_EQ(topHit({below, above}, {10, 10}, {}), below.id);
    EXPECT_EQ(topHit({below, above}, {300, 300}, {}), std::nullopt);
}

TEST(CanvaTargetsTest, HandlesAreGrabbedUpToTenAndAHalfPointsFromTheCorner)
{
    const QRectF frame(100, 100, 200, 80);
    const std::array<QRectF, 4> squares = handleRects(frame);
    // Each square is 9 wide and centred on its corner; index 0 is the top left and index 3 the
    // bottom right.
    EXPECT_EQ(squares[0], QRectF(95.5, 95.5, 9, 9));
    EXPECT_EQ(squares[3], QRectF(295.5, 175.5, 9, 9));
    struct Case
    {
        QPointF at;
        std::optional<CanvaHandle> handle;
    } cases[] = {
            {{89.5, 89.5}, CanvaHandle::TopLeft},   {{89.4, 100}, std::nullopt},
            {{310.5, 100}, CanvaHandle::TopRight},  {{100, 190.5}, CanvaHandle::BottomLeft},
            {{300, 180}, CanvaHandle::BottomRight}, {{200, 140}, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.at);
        EXPECT_EQ(handleAt(c.at, frame), c.handle);
    }
}

TEST(CanvaBindingTest, BindTargetsWithinTwelveViewPointsOfTheBounds)
{
    const CanvaElement shape = rect(0, 0, 100, 100);
    const CanvaElement arrow = connector({-50, 50}, {-20, 50});
    for (const double zoom : {0.5, 1.0, 2.0, 4.0}) {
        const CanvaViewport view{0, 0, zoom};
        SCOPED_TRACE(zoom);
        // Dividing by the zoom keeps the gap at 10 and 13 view points. At zoom 4 the limit is 12 /
        // 4 = 3 sheet units, so x = 102.5 binds and 103.25 does not.
        EXPECT_EQ(bindTarget({shape, arrow}, {100 + 10 / zoom, 50}, arrow.id, view), shape.id);
        EXPECT_EQ(bindTarget({shape, arrow}, {100 + 13 / zoom, 50}, arrow.id, view), std::nullopt);
    }
}

TEST(CanvaBindingTest, OnlyShapesAndTextsTakeEnds)
{
    const CanvaElement lower = rect(0, 0, 100, 100);
    const CanvaElement upper = box(Kind::Ellipse, 50, 50, 100, 100);
    CanvaElement pencil = connector({200, 200}, {260, 260}, Kind::Pencil);
    const CanvaElement line = connector({200, 300}, {260, 300}, Kind::Line);
    const CanvaElement text = box(Kind::Text, 400, 0, 80, 30);
    const CanvaElement self = connector({0, 0}, {1, 1});
    const QList<CanvaElement> all{lower, upper, pencil, line, text, self};
    EXPECT_EQ(bindTarget(all, {75, 75}, self.id, {}), upper.id);
    EXPECT_EQ(bindTarget(all, {230, 230}, self.id, {}), std::nullopt);
    EXPECT_EQ(bindTarget(all, {230, 300}, self.id, {}), std::nullopt);
    EXPECT_EQ(bindTarget(all, {420, 10}, self.id, {}), text.id);
    // An ellipse takes an end near the corner of its bounds.
    EXPECT_EQ(bindTarget(all, {148, 148}, self.id, {}), upper.id);
}

TEST(CanvaBindingTest, BoundEndsSitSixUnitsOutsideOnTheLineBetweenTheCentres)
{
    const CanvaElement left = rect(0, 0, 100, 100);
    const CanvaElement right = rect(300, 0, 100, 100);
    CanvaElement arrow = connector({110, 50}, {290, 50});
    arrow.startBinding = left.id;
    arrow.endBinding = right.id;
    arrow.bend = 30;
    QList<CanvaElement> elements{left, right, arrow};
    // The list holds copies, so the new ends must be read from elements[2]; the local arrow keeps
    // its old ones.
    rebind(elements);
    EXPECT_EQ(start(elements[2]), QPointF(106, 50));
    EXPECT_EQ(end(elements[2]), QPointF(294, 50));
    EXPECT_EQ(elements[2].bend, 30);

    // The right shape moves down: both ends re-aim along the new centre line.
    elements[1].y = 300;
    rebind(elements);
    // The diagonal leaves each box at its corner and goes 6 further out.
    const double out = 6 / std::sqrt(2.0);
    EXPECT_NEAR(start(elements[2]).x(), 100 + out, 1e-9);
    EXPECT_NEAR(start(elements[2]).y(), 100 + out, 1e-9);
    EXPECT_NEAR(end(elements[2]).x(), 300 - out, 1e-9);
    EXPECT_NEAR(end(elements[2]).y(), 300 - out, 1e-9);
    EXPECT_EQ(elements[2].bend, 30);
}

TEST(CanvaBindingTest, GoneShapesLetGoAndUnboundConnectorsStayAsDrawn)
{
    const CanvaElement left = rect(0, 0, 100, 100);
    CanvaElement arrow = connector({106, 50}, {294, 80});
    arrow.startBinding = left.id;
    arrow.endBinding = QUuid::createUuid(); // deleted meanwhile
    CanvaElement free = connector({0, 300}, {50, 350});
    free.points.insert(1, {20, 10}); // three points, no binding
    QList<CanvaElement> elements{left, arrow, free};
    // An id that matches no element is cleared, and that end then serves as the fixed point the
    // bound start aims at, in place of a shape's centre.
    rebind(elements);
    EXPECT_EQ(elements[1].endBinding, std::nullopt);
    EXPECT_EQ(end(elements[1]), QPointF(294, 80)); // the dangling end stays
    EXPECT_EQ(elements[1].startBinding, left.id);
    EXPECT_EQ(start(elements[1]), left.borderPoint({294, 80}, 6)); // re-aimed at it
    // Comparing the whole element also proves that the middle point survives.
    EXPECT_EQ(elements[2], free);
}

TEST(CanvaStyleTest, ApplyingAndReadingTheStyle)
{
    CanvaStyle style;
    style.align = CanvaAlign::Center;
    style.curved = true;
    style.fill = 0xA5D8FF;

    CanvaElement shape = rect(0, 0, 10, 10);
    style.applyTo(shape);
    EXPECT_EQ(shape.align, std::nullopt);
    EXPECT_EQ(shape.fill, 0xA5D8FF);
    CanvaElement text = box(Kind::Text, 0, 0, 10, 10);
    style.applyTo(text);
    EXPECT_EQ(text.align, CanvaAlign::Center);

    // A curve of 0.22 of the length is given only where no bend exists: 100 long gives 22, while
    // -15 is kept. An arrow 3 long stays straight.
    struct Case
    {
        QPointF to;
        std::optional<double> bend;
        std::optional<double> expected;
    } cases[] = {{{100, 0}, std::nullopt, 22},
                 {{3, 0}, std::nullopt, std::nullopt},
                 {{100, 0}, -15, -15}};
    for (const Case &c : cases) {
        CanvaElement arrow = connector({0, 0}, c.to);
        arrow.bend = c.bend;
        style.applyTo(arrow);
        EXPECT_EQ(arrow.bend, c.expected);
    }
    // Turning the curve off removes the bend altogether, whatever its size.
    style.curved = false;
    CanvaElement curved = connector({0, 0}, {100, 0});
    curved.bend = 40;
    style.applyTo(curved);
    EXPECT_EQ(curved.bend, std::nullopt);

    EXPECT_EQ(CanvaStyle::of(text).align, CanvaAlign::Center);
    // Reading a style fills the gaps: a text without an alignment counts as left, and a bend of 0
    // counts as straight just like a missing one.
    text.align.reset();
    EXPECT_EQ(CanvaStyle::of(text).align, CanvaAlign::Left);
    curved.bend = 0;
    EXPECT_FALSE(CanvaStyle::of(curved).curved);
    // A fresh element carries the default style.
    EXPECT_EQ(CanvaStyle::of(CanvaElement()), CanvaStyle());
}
