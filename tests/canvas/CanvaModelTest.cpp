/*
 * Checks the drawing model without any window: first the values a fresh drawing and element start
 * with, the dark-sheet rule, the palette and the tool table, then the geometry of single elements.
 * The geometry cases build an element with the sample helpers, call one operation and compare
 * against coordinates worked out by hand. Box shapes are described by x, y, w and h, while lines,
 * arrows and pencil strokes hold points relative to x and y. Bounds, bending and mapping build on
 * that difference.
 */
#include "CanvaSamples.h"

#include "canvas/CanvaModel.h"
#include "support/QtPrinters.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace CanvaSamples;
using Kind = CanvaElement::Kind;

TEST(CanvaModel, ANewDrawingHasTheDefaults)
{
    const CanvaDoc drawing;
    EXPECT_FALSE(drawing.id.isNull());
    EXPECT_EQ(drawing.title, QStringLiteral("Disegno senza titolo"));
    // Two separate clock readings could differ by a moment and make this comparison fail now and
    // then.
    EXPECT_EQ(drawing.createdAt, drawing.updatedAt);
    EXPECT_TRUE(drawing.elements.isEmpty());
    EXPECT_EQ(drawing.offsetX, 0);
    EXPECT_EQ(drawing.offsetY, 0);
    EXPECT_EQ(drawing.zoom, 1);
    EXPECT_FALSE(drawing.background);
    EXPECT_FALSE(drawing.pattern);
}

TEST(CanvaModel, NewElementsGetSeedsWithinTheRangeThatRarelyRepeat)
{
    QSet<qint64> seeds;
    for (int i = 0; i < 200; ++i) {
        const CanvaElement element;
        EXPECT_GE(element.seed, 0);
        EXPECT_LE(element.seed, 999999);
        EXPECT_FALSE(element.startBinding || element.endBinding);
        seeds.insert(element.seed);
    }
    // With a million possible seeds, 200 draws give about 0.02 expected repeats (19,900 pairs over
    // 1,000,000), so 190 leaves ample room for chance.
    EXPECT_GT(seeds.size(), 190);
}

TEST(CanvaModel, TheSheetIsDarkBelowHalfItsLuma)
{
    const struct
    {
        std::optional<quint32> background;
        // The theme decides only when no background is set; the 0x808080 and 0x7F7F7F rows pass
        // the opposite theme to show that a chosen colour overrides it.
        bool theme;
        bool dark;
        QColor board;
    } cases[] = {
            {std::nullopt, false, false, QColor(Qt::white)},
            {std::nullopt, true, true, QColor(18, 18, 20)},
            {0x808080, true, false, QColor(128, 128, 128)}, // luma 0.502
            {0x7F7F7F, false, true, QColor(127, 127, 127)}, // luma 0.498
            {0xFF102030, false, true, QColor(0x10, 0x20, 0x30)}, // the top byte shows nothing
    };
    for (const auto &row : cases) {
        CanvaDoc drawing;
        drawing.background = row.background;
        EXPECT_EQ(drawing.isDark(row.theme), row.dark) << row.background.value_or(0);
        EXPECT_EQ(drawing.boardColor(row.theme), row.board) << row.background.value_or(0);
    }
}

TEST(CanvaModel, TheDefaultInkTurnsLightOnlyOnADarkSheet)
{
    EXPECT_EQ(CanvaPalette::shown(0x1E1E1E, true), QColor(0xE8, 0xE4, 0xDC));
    EXPECT_EQ(CanvaPalette::shown(0x1E1E1E, false), QColor(0x1E, 0x1E, 0x1E));
    // One step away from the default ink is already an ordinary colour, so the swap needs an exact
    // match.
    EXPECT_EQ(CanvaPalette::shown(0x1E1E1F, true), QColor(0x1E, 0x1E, 0x1F));
    EXPECT_EQ(CanvaPalette::shown(0xE03131, true), QColor(0xE0, 0x31, 0x31));
}

TEST(CanvaModel, ToolsHaveTheirKeysIconsAndLabels)
{
    ASSERT_EQ(CanvaCases::tools.size(), 10u);
    QString letters;
    QString digits;
    for (CanvaTool tool : CanvaCases::tools) {
        const CanvaToolInfo info = CanvaToolInfo::of(tool);
        letters += info.key;
        // The dash marks a tool without a number key, which keeps both strings aligned by
        // position: Hand has none, Eraser comes last with 0, and 9 is unused.
        digits += info.number.value_or(u'-');
        EXPECT_FALSE(info.icon.isEmpty());
        EXPECT_FALSE(info.label.isEmpty());
    }
    EXPECT_EQ(letters, QStringLiteral("hvrdoalpte"));
    EXPECT_EQ(digits, QStringLiteral("-123456780"));
    EXPECT_EQ(CanvaToolInfo::of(CanvaTool::Hand).label, QStringLiteral("Mano (sposta il foglio)"));
    EXPECT_EQ(CanvaToolInfo::of(CanvaTool::Pencil).icon, QStringLiteral("pencil.tip"));
    EXPECT_TRUE(CanvaToolInfo::of(CanvaTool::Text).drawsShape);
    EXPECT_FALSE(CanvaToolInfo::of(CanvaTool::Eraser).drawsShape);
    EXPECT_EQ(CanvaCases::label(CanvaPattern::Grid), QStringLiteral("Quadretti"));
    EXPECT_EQ(CanvaCases::label(CanvaSort::Created), QStringLiteral("Data di creazione"));
}

TEST(CanvaGeometry, BoundsNeverHaveANegativeSize)
{
    // A width of -30 from x 50 reaches back to 20, so the rectangle starts there with width 30.
    EXPECT_EQ(box(Kind::Rectangle, 50, 10, -30, 20).bounds(), QRectF(20, 10, 30, 20));
    EXPECT_EQ(polyline(Kind::Pencil, 5, 6, {}).bounds(), QRectF(5, 6, 0, 0));
    // Points are offsets from (10, 10): x runs from -10 to 50 and y from 10 to 40.
    EXPECT_EQ(polyline(Kind::Line, 10, 10, {{0, 0}, {-20, 30}, {40, 5}}).bounds(),
              QRectF(-10, 10, 60, 30));
    CanvaElement shape = box(Kind::Rectangle, 50, 10, -30, -20);
    shape.normalize();
    EXPECT_EQ(shape.x, 20);
    EXPECT_EQ(shape.y, -10);
    EXPECT_EQ(shape.w, 30);
    EXPECT_EQ(shape.h, 20);
    CanvaElement stroke = polyline(Kind::Pencil, 5, 6, {{0, 0}, {-4, 2}});
    const CanvaElement before = stroke;
    // Normalizing must leave a stroke untouched, even with a point left of its origin.
    stroke.normalize();
    EXPECT_EQ(stroke, before);
}

TEST(CanvaGeometry, ABentConnectorCurvesThroughItsControlPoint)
{
    CanvaElement arrow = polyline(Kind::Arrow, 10, 10, {{0, 0}, {100, 0}});
    arrow.bend = 20;
    const std::optional<CanvaCurve> curve = arrow.curve();
    ASSERT_TRUE(curve);
    EXPECT_EQ(curve->a, QPointF(10, 10));
    EXPECT_EQ(curve->b, QPointF(110, 10));
    // The control point lies twice the bend from the chord's middle: 10 + 2 * 20 = 50. The curve
    // itself passes halfway, at y 30, which is where the handle sits and where the bounds end.
    EXPECT_EQ(curve->c, QPointF(60, 50));
    EXPECT_EQ(*arrow.midHandle(), QPointF(60, 30));
    const QRectF bounds = arrow.bounds();
    EXPECT_DOUBLE_EQ(bounds.top(), 10);
    EXPECT_DOUBLE_EQ(bounds.bottom(), 30);
    const QList<QPointF> samples = arrow.curveSamples(16);
    // Sixteen segments need seventeen points, both ends included.
    ASSERT_EQ(samples.size(), 17);
    EXPECT_EQ(samples.first(), curve->a);
    EXPECT_EQ(samples.last(), curve->b);

    // A bend of up to half a unit either way counts as straight, and the handle falls back to the
    // chord's middle.
    for (double straight : {0.5, -0.5}) {
        arrow.bend = straight;
        EXPECT_FALSE(arrow.curve()) << straight;
        EXPECT_EQ(*arrow.midHandle(), QPointF(60, 10));
    }
    arrow.bend = 0.6;
    EXPECT_TRUE(arrow.curve());
    // The ends are only about 0.85 apart, too close for a curve however large the bend.
    CanvaElement shortOne = polyline(Kind::Line, 0, 0, {{0, 0}, {0.6, 0.6}});
    shortOne.bend = 40;
    EXPECT_FALSE(shortOne.curve());
    CanvaElement pencil = polyline(Kind::Pencil, 0, 0, {{0, 0}, {100, 0}});
    pencil.bend = 40;
    EXPECT_FALSE(pencil.curve());
    EXPECT_FALSE(pencil.midHandle());
}

TEST(CanvaGeometry, DefaultBendIsAFifthOfTheSpan)
{
    EXPECT_DOUBLE_EQ(*CanvaElement::defaultBend(polyline(Kind::Arrow, 0, 0, {{0, 0}, {100, 0}})),
                     22);
    // A span of 4 is too short for a default bend, and a single point has no span at all.
    EXPECT_FALSE(CanvaElement::defaultBend(polyline(Kind::Arrow, 0, 0, {{0, 0}, {4, 0}})));
    EXPECT_FALSE(CanvaElement::defaultBend(polyline(Kind::Arrow, 0, 0, {{0, 0}})));
}

TEST(CanvaGeometry, BorderPointsLeaveTheOutline)
{
    const struct
    {
        CanvaElement element;
        QPointF toward;
        double gap;
        QPointF expected;
    } cases[] = {
            {box(Kind::Rectangle, 0, 0, 100, 50), {200, 25}, 0, {100, 25}},
            {box(Kind::Rectangle, 0, 0, 100, 50), {200, 25}, 8, {108, 25}},
            {box(Kind::Ellipse, 0, 0, 100, 50), {50, 125}, 0, {50, 50}},
            {box(Kind::Diamond, 0, 0, 100, 100), {100, 100}, 0, {75, 75}},
            {box(Kind::Rectangle, 0, 0, 100, 50), {50, 25}, 5, {50, 25}}, // the centre
            {box(Kind::Rectangle, 0, 0, 100, 50), {50.0005, 25.0005}, 5, {50, 25}},
            {box(Kind::Rectangle, 0, 0, 0, 40), {30, 20}, 0, {0.5, 20}}, // half size 0.5
    };
    for (const auto &row : cases) {
        // The point lies on the ray from the centre, pushed outward by the gap. For the diamond,
        // equal steps of 25 from (50, 50) meet the edge at (75, 75). A target at or almost at the
        // centre gives no direction, so the centre comes back and the gap is ignored.
        const QPointF point = row.element.borderPoint(row.toward, row.gap);
        EXPECT_NEAR(point.x(), row.expected.x(), 1e-9) << row.toward;
        EXPECT_NEAR(point.y(), row.expected.y(), 1e-9) << row.toward;
    }
}

TEST(CanvaGeometry, MappingRescalesFromOneRectangleToAnother)
{
    CanvaElement shape = box(Kind::Rectangle, 0, 0, 20, 10);
    shape.map(QRectF(0, 0, 20, 10), QRectF(0, 0, 40, 10));
    EXPECT_EQ(shape.w, 40);
    EXPECT_EQ(shape.h, 10);

    CanvaElement thin = box(Kind::Ellipse, 0, 0, 0.01, 10);
    // A source this narrow would scale by 3000, so the width stays while the position still moves.
    thin.map(QRectF(0, 0, 0.01, 10), QRectF(5, 0, 30, 10));
    EXPECT_EQ(thin.x, 5);
    EXPECT_EQ(thin.w, 0.01);

    CanvaElement words = text(QStringLiteral("a"), 0, 0);
    words.fontSize = 24;
    // A tenth of 24 would be 2.4; the font size stops at 8.
    words.map(QRectF(0, 0, 100, 100), QRectF(0, 0, 100, 10));
    EXPECT_EQ(words.fontSize, 8);
    words.fontSize = 24;
    // A change this slight leaves 24 rather than 24.012.
    words.map(QRectF(0, 0, 100, 100), QRectF(0, 0, 100, 100.05));
    EXPECT_EQ(words.fontSize, 24);

    CanvaElement arrow = polyline(Kind::Arrow, 10, 10, {{5, 5}, {25, 15}});
    arrow.bend = 20;
    const QRectF before = arrow.bounds();
    const QRectF after(before.left(), before.top(), before.width() * 2, before.height());
    arrow.map(before, after);
    // The bend grows by the mean of the two scales, (2 + 1) / 2, so 20 becomes 30.
    EXPECT_EQ(*arrow.bend, 30);
    // Mapping also rebases the points, which began at (5, 5), so that the first is the origin.
    EXPECT_EQ(arrow.points.first(), (CanvaPoint{0, 0}));
}
