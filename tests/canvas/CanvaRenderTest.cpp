/*
 * Checks the paths that CanvaRender builds for drawing elements, and the layers, path cache, hit
 * tests and text measuring around them. The render tests make an element with CanvaSamples, turn
 * it into an entry of stroke, base and hatch paths, and count or compare the raw path elements
 * through the three helpers below. Rough shapes take their wobble from a seeded generator, so
 * exact coordinates can be expected; a roughness of 0 gives plain geometry that is easier to
 * measure. The tests share no state and can run in any order.
 */
#include "CanvaSamples.h"

#include "canvas/CanvaLayers.h"
#include "canvas/CanvaRender.h"
#include "support/Warnings.h"

#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>

using namespace CanvaSamples;
using Kind = CanvaElement::Kind;

namespace {

// A path holds one move per disconnected line, so counting moves counts pen strokes: a rectangle
// drawn as four separate edges gives 4.
int subpaths(const QPainterPath &path)
{
    int count = 0;
    for (int i = 0; i < path.elementCount(); ++i)
        count += path.elementAt(i).isMoveTo() ? 1 : 0;
    return count;
}

// A cubic curve is stored as one CurveToElement followed by two CurveToDataElement entries, so
// asking for CurveToElement counts it once although it takes up three elements.
int elementsOfType(const QPainterPath &path, QPainterPath::ElementType type)
{
    int count = 0;
    for (int i = 0; i < path.elementCount(); ++i)
        count += path.elementAt(i).type == type ? 1 : 0;
    return count;
}

// Reads the raw element, which may be a control point of a curve and not a point on it. The index
// must be below elementCount().
QPointF pointAt(const QPainterPath &path, int index)
{
    return QPointF(path.elementAt(index).x, path.elementAt(index).y);
}

} // namespace

TEST(CanvaRender, TheGeneratorGivesTheSameNumbersForTheSameSeed)
{
    // Values of the SplitMix64 step, worked out once apart from this code.
    const struct
    {
        qint64 seed;
        quint64 first;
        quint64 second;
        double third;
    } cases[] = {
            {0, 0x910a2dec89025cc1ULL, 0xbeeb8da1658eec67ULL, 0.89059},
            {4242, 0x451eebf2f5980c75ULL, 0x425e0f42f255ed9bULL, 0.523075},
            {-7, 0x559429a76cf56c84ULL, 0x7063f9c0062b76f1ULL, 0.934335},
    };
    for (const auto &row : cases) {
        // The three numbers of a row come from one generator in sequence, so unit() is checked on
        // the third draw, and a draw too many or too few would show.
        CanvaRNG rng(row.seed);
        EXPECT_EQ(rng.next(), row.first) << row.seed;
        EXPECT_EQ(rng.next(), row.second) << row.seed;
        EXPECT_DOUBLE_EQ(rng.unit(), row.third) << row.seed;
    }
    CanvaRNG rng(1);
    for (int i = 0; i < 1000; ++i) {
        // The upper bound is 2 * 0.999999 - 1, what a unit value of at most 0.999999 gives once
        // stretched to start at -1.
        const double value = rng.signedUnit();
        ASSERT_GE(value, -1);
        ASSERT_LE(value, 0.999998);
    }
}

TEST(CanvaRender, ARoughRectangleFollowsItsSeed)
{
    CanvaElement shape = box(Kind::Rectangle, 0, 0, 100, 50);
    // Replaces the 4243 that box() sets for n = 1; the coordinates expected below belong to 4242.
    shape.seed = 4242;
    const QPainterPath stroke = CanvaRender::build(shape).stroke;
    // Four edges of two passes, each a move and one cubic curve.
    EXPECT_EQ(subpaths(stroke), 8);
    EXPECT_EQ(stroke.elementCount(), 8 * 4);
    // The first pass of the top edge, worked out once from the seed.
    const QPointF expected[] = {{-2.29788, 0.11076},
                                {35.00876096, 0.79754696},
                                {69.8343136, -0.09510616},
                                {101.6301328, -0.4621152}};
    // Element 0 is the move, 1 and 2 are the control points and 3 is the end, so the edge from (0,
    // 0) to (100, 0) really runs from about (-2.3, 0.1) to (101.6, -0.5).
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(pointAt(stroke, i).x(), expected[i].x(), 1e-9) << i;
        EXPECT_NEAR(pointAt(stroke, i).y(), expected[i].y(), 1e-9) << i;
    }

    // The same element builds the same paths; another seed other ones.
    EXPECT_EQ(CanvaRender::build(shape).stroke, stroke);
    CanvaElement other = shape;
    other.seed = 4243;
    EXPECT_NE(CanvaRender::build(other).stroke, stroke);
    // Colours and opacity play no part in the paths.
    CanvaElement recoloured = shape;
    recoloured.stroke = 0xE03131;
    recoloured.opacity = 0.3;
    EXPECT_EQ(CanvaRender::build(recoloured).stroke, stroke);
}

TEST(CanvaRender, EveryKindIsDeterministicAndSeedDependent)
{
    const CanvaDoc drawing = sketch();
    for (const CanvaElement &element : drawing.elements) {
        // Both kinds are left out because the last check of the loop demands that a new seed
        // changes the stroke.
        if (element.kind == Kind::Text || element.kind == Kind::Pencil)
            continue;
        const CanvaPathCache::Entry first = CanvaRender::build(element);
        const CanvaPathCache::Entry again = CanvaRender::build(element);
        EXPECT_EQ(first.stroke, again.stroke) << CanvaElement::raw(element.kind).toStdString();
        // Whether there is a hatch is compared before its content, as the sketch mixes hatched,
        // solid and unfilled elements.
        EXPECT_EQ(first.hatch.has_value(), again.hatch.has_value());
        if (first.hatch) {
            EXPECT_EQ(*first.hatch, *again.hatch);
        }
        CanvaElement reseeded = element;
        reseeded.seed += 1;
        EXPECT_NE(CanvaRender::build(reseeded).stroke, first.stroke)
                << CanvaElement::raw(element.kind).toStdString();
    }
}

TEST(CanvaRender, WithoutRoughnessShapesAreExact)
{
    CanvaElement shape = box(Kind::Rectangle, 0, 0, 100, 50);
    shape.roughness = 0;
    shape.fill = 0xFFE066;
    const CanvaPathCache::Entry rectangle = CanvaRender::build(shape);
    // A single pass of four straight edges, each a move and a line, where the rough rectangle has
    // eight moves. Elements 0 and 1 are therefore the two ends of the top edge.
    EXPECT_EQ(subpaths(rectangle.stroke), 4);
    EXPECT_EQ(elementsOfType(rectangle.stroke, QPainterPath::CurveToElement), 0);
    ASSERT_TRUE(rectangle.hatch);
    EXPECT_EQ(elementsOfType(*rectangle.hatch, QPainterPath::CurveToElement), 0);
    EXPECT_EQ(pointAt(rectangle.stroke, 0), QPointF(0, 0));
    EXPECT_EQ(pointAt(rectangle.stroke, 1), QPointF(100, 0));

    CanvaElement ellipse = box(Kind::Ellipse, 0, 0, 100, 50);
    ellipse.roughness = 0;
    QPainterPath exact;
    exact.addEllipse(QRectF(0, 0, 100, 50));
    EXPECT_EQ(CanvaRender::build(ellipse).stroke, exact);

    CanvaElement bent = polyline(Kind::Line, 0, 0, {{0, 0}, {100, 0}});
    bent.roughness = 0;
    bent.bend = 20;
    const QPainterPath curve = CanvaRender::build(bent).stroke;
    // The bend changes the way between the ends but not the ends themselves, and the line stays
    // one unbroken curve.
    EXPECT_EQ(subpaths(curve), 1);
    EXPECT_EQ(pointAt(curve, 0), QPointF(0, 0));
    EXPECT_EQ(pointAt(curve, curve.elementCount() - 1), QPointF(100, 0));
}

TEST(CanvaRender, ARoughEllipseMakesTwoOverlappingPasses)
{
    CanvaElement ellipse = box(Kind::Ellipse, 0, 0, 120, 80);
    const QPainterPath stroke = CanvaRender::build(ellipse).stroke;
    EXPECT_EQ(subpaths(stroke), 2);
    // 21 points each: a move, 19 quadratic curves and a closing line.
    EXPECT_EQ(elementsOfType(stroke, QPainterPath::CurveToElement), 2 * 19);
    const QRectF reach = stroke.boundingRect();
    EXPECT_NEAR(reach.center().x(), 60, 6);
    EXPECT_NEAR(reach.center().y(), 40, 6);
}

TEST(CanvaRender, ArrowHeadsGrowWithTheShaftUpToALimit)
{
    // At width 2 the head grows from 8 to 14 to 26 as the shaft goes from 10 to 40 to 200. The two
    // rows of length 200 differ only in stroke width, and the wider stroke gets the larger head of
    // 30.
    const struct
    {
        double length;
        double strokeWidth;
        double head;
    } cases[] = {{10, 2, 8}, {200, 2, 26}, {200, 4, 30}, {40, 2, 14}};
    for (const auto &row : cases) {
        CanvaElement arrow = polyline(Kind::Arrow, 0, 0, {{0, 0}, {row.length, 0}});
        arrow.roughness = 0;
        arrow.strokeWidth = row.strokeWidth;
        const QPainterPath stroke = CanvaRender::build(arrow).stroke;
        // Without roughness each line is one plain segment: the shaft, then
        // the barb at +0.45, then the one at −0.45.
        ASSERT_EQ(subpaths(stroke), 3) << row.length;
        const QPointF tip(row.length, 0);
        // Elements 0 and 1 are the shaft, and 2 and 4 are the moves back to the tip, which leaves
        // the barb ends at 3 and 5.
        const QPointF firstBarb = pointAt(stroke, 3);
        const QPointF secondBarb = pointAt(stroke, 5);
        EXPECT_EQ(pointAt(stroke, 2), tip);
        EXPECT_NEAR(QLineF(tip, firstBarb).length(), row.head, 1e-9) << row.length;
        // The shaft points along +x, so the barbs leave the tip at pi ± 0.45. For a head of 26 the
        // first ends at 26 * sin(pi + 0.45), about -11.3, and the second mirrors it at +11.3.
        EXPECT_NEAR(firstBarb.y(), row.head * std::sin(M_PI + 0.45), 1e-9);
        EXPECT_NEAR(secondBarb.y(), row.head * std::sin(M_PI - 0.45), 1e-9);
    }
}

TEST(CanvaRender, APencilDotIsAShortSegment)
{
    const QPainterPath dot = CanvaRender::build(polyline(Kind::Pencil, 5, 5, {{0, 0}})).stroke;
    ASSERT_EQ(dot.elementCount(), 2);
    // A single point has no length to stroke, so the path goes on 0.1 to the right, from (5, 5) to
    // (5.1, 5). An arrow of one point gets an empty path instead.
    EXPECT_EQ(pointAt(dot, 1), QPointF(5.1, 5));
    EXPECT_TRUE(CanvaRender::build(polyline(Kind::Arrow, 0, 0, {{0, 0}})).stroke.isEmpty());
}

TEST(CanvaRender, FillsGoOnlyOnClosedShapesLargerThanOnePoint)
{
    CanvaElement shape = box(Kind::Diamond, 0, 0, 100, 60);
    shape.fill = 0xB2F2BB;
    shape.fillStyle = CanvaFill::Solid;
    const CanvaPathCache::Entry solid = CanvaRender::build(shape);
    EXPECT_TRUE(solid.solid);
    EXPECT_TRUE(solid.base);
    EXPECT_FALSE(solid.hatch);

    shape.fillStyle = CanvaFill::Hachure;
    const CanvaPathCache::Entry hachure = CanvaRender::build(shape);
    shape.fillStyle = CanvaFill::CrossHatch;
    const CanvaPathCache::Entry cross = CanvaRender::build(shape);
    ASSERT_TRUE(hachure.hatch && cross.hatch);
    // Cross hatching adds a second set with as many lines as the first.
    EXPECT_EQ(subpaths(*cross.hatch), 2 * subpaths(*hachure.hatch));
    // The outline draws its numbers first, so it does not change with the fill.
    EXPECT_EQ(hachure.stroke, cross.stroke);

    // A width of 1 is still too small for a fill, and an open line gets none even when its fill
    // colour is set.
    CanvaElement thin = box(Kind::Rectangle, 0, 0, 1, 50);
    thin.fill = 0xFFE066;
    EXPECT_FALSE(CanvaRender::build(thin).base);
    CanvaElement line = polyline(Kind::Line, 0, 0, {{0, 0}, {50, 50}});
    line.fill = 0xFFE066;
    EXPECT_FALSE(CanvaRender::build(line).base);
}

TEST(CanvaRender, NoElementCanMakeTheRendererRunAway)
{
    // Adding two sizes of 1e308 passes the largest double, about 1.8e308, and gives infinity,
    // which the check of the bounding rectangle below would catch.
    CanvaElement huge = box(Kind::Rectangle, -1e300, 0, 1e308, 1e308);
    huge.fill = 0xFFE066;
    huge.strokeWidth = 1e300;
    huge.roughness = 1e300;
    CanvaElement words = text(QString(QStringLiteral("riga\n")).repeated(100000), 0, 0);
    words.fontSize = 1e200;
    CanvaElement stroke = polyline(Kind::Pencil, 0, 0, {});
    // The y values run through 0 to 6 again and again, so the 200000 points zigzag and do not lie
    // on one straight line.
    for (int i = 0; i < 200000; ++i)
        stroke.points.append(CanvaPoint{double(i), double(i % 7)});

    const CanvaPathCache::Entry entry = CanvaRender::build(huge);
    ASSERT_TRUE(entry.hatch);
    // Both limits bound the work instead of following the size of the element: 200000 pencil
    // points come out as at most 50001 curves.
    EXPECT_LE(subpaths(*entry.hatch), 4001);
    EXPECT_LE(elementsOfType(CanvaRender::build(stroke).stroke, QPainterPath::CurveToElement),
              50001);
    const QRectF reach = entry.stroke.boundingRect();
    EXPECT_TRUE(std::isfinite(reach.width()) && std::isfinite(reach.height()));

    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    // The pixels are not looked at; what counts is that drawing these three elements comes to an
    // end.
    CanvaPathCache cache;
    for (const CanvaElement &element : {huge, words, stroke})
        CanvaRender::draw(element, painter, cache, false);
    EXPECT_EQ(CanvaRender::capped(words).fontSize, 2000);
}

// A board laid out with no width or no height yet draws nothing, and logs
// nothing, whether painted or made ready for a gesture.
TEST(CanvaLayers, ABoardOfNoSizeDrawsNothingAndLogsNothing)
{
    // Declared first and so destroyed last, it also covers the destructors of the painter, the
    // layers and the caches.
    const FailOnWarnings quiet;
    const QList<CanvaElement> elements{box(Kind::Rectangle, 0, 0, 100, 50, 1),
                                       box(Kind::Ellipse, 10, 10, 30, 30, 2)};
    QImage target(QSize(20, 20), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&target);
    for (const QSize size : {QSize(0, 300), QSize(400, 0)}) {
        // New layers and a new cache for each size, so nothing left from the 0 by 300 view can
        // serve the 400 by 0 one.
        CanvaLayers layers;
        CanvaPathCache cache;
        CanvaLayers::View view;
        view.size = size;
        view.sheet = Qt::white;
        layers.paint(painter, view, elements, cache, false);
        // A view without area cannot be made ready, and the refusal must leave the layers fit for
        // the paint that follows.
        EXPECT_FALSE(layers.setApart(view, elements, cache, {1, 1}));
        layers.paint(painter, view, elements, cache, true);
    }
}

TEST(CanvaPathCache, ReusesAnEntryUntilItsElementChanges)
{
    CanvaPathCache cache;
    CanvaElement shape = box(Kind::Rectangle, 0, 0, 100, 50);
    // Kept as a copy, because the entry in the cache is replaced once the shape changes.
    const QPainterPath first = cache.paths(shape).stroke;
    EXPECT_EQ(cache.size(), 1);
    EXPECT_EQ(cache.paths(shape).stroke, first);
    // The paths contain the position, so a move makes them differ. The id is still the same, so
    // the new entry takes the place of the old one and the size stays 1.
    shape.x = 10;
    EXPECT_NE(cache.paths(shape).stroke, first);
    EXPECT_EQ(cache.size(), 1);
    EXPECT_EQ(cache.paths(shape).element, shape);
}

TEST(CanvaPathCache, EmptiesItselfBeyondFourThousandEntries)
{
    CanvaPathCache cache;
    // n gives each box its own id, so no entry replaces another and the count reaches 4000.
    for (int n = 1; n <= 4000; ++n)
        cache.paths(box(Kind::Rectangle, n, 0, 10, 10, n));
    EXPECT_EQ(cache.size(), 4000);
    const CanvaElement last = box(Kind::Rectangle, 0, 0, 10, 10, 4001);
    // The request for entry 4001 empties the cache and is not stored itself, hence the size of 0,
    // yet the entry it returns must still be readable. Asking once more stores it as the first of
    // a new set.
    const CanvaPathCache::Entry &entry = cache.paths(last);
    EXPECT_EQ(entry.element, last);
    EXPECT_EQ(cache.size(), 0);
    cache.paths(last);
    EXPECT_EQ(cache.size(), 1);
}

TEST(CanvaRender, HitTestsFollowTheShape)
{
    CanvaElement open = box(Kind::Rectangle, 0, 0, 100, 100);
    open.strokeWidth = 2;
    CanvaElement filled = open;
    filled.fill = 0xFFE066;
    CanvaElement ellipse = box(Kind::Ellipse, 0, 0, 100, 60);
    CanvaElement thin = box(Kind::Diamond, 0, 0, 0.2, 40);
    CanvaElement line = polyline(Kind::Line, 0, 0, {{0, 0}, {100, 0}});
    CanvaElement bent = line;
    bent.bend = 30;
    CanvaElement words = text(QStringLiteral("Ciao"), 0, 0);

    // The rows hold references to the elements above, which must outlive the table. With a
    // tolerance of 6 and a stroke of 2 an outline answers 7 away but not 9. The bend of 30 takes
    // the middle of the line from (50, 0) to (50, 30), which leaves the chord out of reach. The
    // point in the text lies near the far corner of its 160 by 40 box.
    const struct
    {
        const char *what;
        const CanvaElement &element;
        QPointF point;
        bool hits;
    } cases[] = {
            {"open centre", open, {50, 50}, false},
            {"3 inside an edge", open, {3, 50}, true},
            {"9 outside an edge", open, {-9, 50}, false},
            {"7 outside an edge", open, {-7, 50}, true},
            {"filled centre", filled, {50, 50}, true},
            {"ellipse centre", ellipse, {50, 30}, false},
            {"ellipse outline", ellipse, {100, 30}, true},
            {"thin diamond", thin, {0.1, 20}, true},
            {"line", line, {50, 5}, true},
            {"beside the line", line, {50, 12}, false},
            {"bent line's middle", bent, {50, 30}, true},
            {"chord of the bent line", bent, {50, 0}, false},
            {"text", words, {150, 35}, true},
    };
    for (const auto &row : cases)
        EXPECT_EQ(CanvaRender::hit(row.element, row.point, 6), row.hits) << row.what;
}

TEST(CanvaText, MeasuresLinesInTheHandwritingFace)
{
    const double lh = CanvaText::lineHeight(24);
    EXPECT_GT(lh, 24);
    // The line height is 1.08 times a whole number. Taking off 1e-9 keeps a quotient such as
    // 32.0000000001 from being rounded up to 33.
    EXPECT_DOUBLE_EQ(lh / 1.08, std::ceil(lh / 1.08 - 1e-9));
    const QSizeF one = CanvaText::size(QStringLiteral("Ciao"), 24);
    EXPECT_EQ(one.height(), lh);
    // The width is a whole number plus 4.
    EXPECT_EQ(one.width(), std::ceil(one.width() - 4) + 4);
    // An empty text is measured as one space, so it still has the height of a line.
    EXPECT_EQ(CanvaText::size(QString(), 24), CanvaText::size(QStringLiteral(" "), 24));
    // The empty middle line counts towards the height, and the widest line sets the width. A
    // newline at the end opens one more line, as the last check shows.
    const QSizeF three = CanvaText::size(QStringLiteral("Ciao\n\nmondo lungo"), 24);
    EXPECT_DOUBLE_EQ(three.height(), 3 * lh);
    EXPECT_GT(three.width(), one.width());
    EXPECT_DOUBLE_EQ(CanvaText::size(QStringLiteral("a\n"), 24).height(), 2 * lh);
}
