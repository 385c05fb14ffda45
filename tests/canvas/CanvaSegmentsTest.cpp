/*
 * Checks how curves are cut into straight segments and hatch lines are clipped to an outline, and
 * that pictures kept in the path cache look like the drawing they replace. The picture tests draw
 * the same scene three times with one cache: the first pass uses paths, the second keeps pictures
 * and the third draws from them. The first and third results are then compared pixel by pixel,
 * with some room for rounding at the edges.
 */
#include "CanvaSamples.h"

#include "canvas/CanvaEditor.h"
#include "canvas/CanvaLibrary.h"
#include "canvas/CanvaRender.h"
#include "canvas/CanvaSegments.h"
#include "platform/Clock.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <cmath>

using namespace CanvaSamples;
using Outline = CanvaSegments::Outline;

namespace {

// Projects p onto each segment and clamps the position t to 0..1, so beyond an end the distance to
// that end counts. For p = (5, 3) and a segment from (0, 0) to (10, 0), t is 50 / 100 and the
// distance 3. A segment of no length counts as its point, and an empty list gives infinity, which
// fails any tolerance.
double distanceToSegments(QPointF p, const QList<QLineF> &segments)
{
    double best = INFINITY;
    for (const QLineF &line : segments) {
        const QPointF d = line.p2() - line.p1();
        // This is the squared length, the divisor that turns the dot product into a fraction of
        // the segment.
        const double length = QPointF::dotProduct(d, d);
        const double t =
                length == 0 ? 0
                            : std::clamp(QPointF::dotProduct(p - line.p1(), d) / length, 0.0, 1.0);
        best = std::min(best, QLineF(p, line.p1() + t * d).length());
    }
    return best;
}

} // namespace

TEST(CanvaSegments, CurvesBecomeSegmentsWithinTheTolerance)
{
    QPainterPath path;
    path.moveTo(0, 0);
    path.cubicTo(40, 80, 120, -60, 200, 30);
    path.lineTo(220, 30);
    path.moveTo(0, 100);
    path.quadTo(50, 160, 100, 100);
    for (double tolerance : {1.0, 0.12}) {
        const QList<QLineF> segments = CanvaSegments::flatten(path, tolerance);
        // About a hundred points along both parts of the path; the extra 1 % leaves room for
        // rounding.
        for (double t = 0; t <= 1; t += 0.01) {
            ASSERT_LE(distanceToSegments(path.pointAtPercent(t), segments), tolerance * 1.01)
                    << "at " << t << " with " << tolerance;
        }
    }
    // A finer tolerance must cost more segments; a fixed fine division would pass the loop above
    // but fail here.
    EXPECT_LT(CanvaSegments::flatten(path, 1).size(), CanvaSegments::flatten(path, 0.12).size());
}

TEST(CanvaSegments, HatchLinesAreCutWhereTheyLeaveTheShape)
{
    const QRectF bounds(0, 0, 100, 60);
    // The first two lines cross the centre of the shape and the third lies wholly outside, so two
    // must remain.
    const QList<QLineF> across{QLineF(-50, 30, 150, 30), QLineF(50, -20, 50, 90),
                               QLineF(-10, -10, -5, -5)};
    const QList<QLineF> inRectangle = CanvaSegments::clip(across, Outline::Rectangle, bounds);
    ASSERT_EQ(inRectangle.size(), 2);
    EXPECT_EQ(inRectangle[0], QLineF(0, 30, 100, 30));
    EXPECT_EQ(inRectangle[1], QLineF(50, 0, 50, 60));

    const QList<QLineF> inDiamond = CanvaSegments::clip(across, Outline::Diamond, bounds);
    ASSERT_EQ(inDiamond.size(), 2);
    EXPECT_NEAR(inDiamond[0].x1(), 0, 1e-9);
    EXPECT_NEAR(inDiamond[0].x2(), 100, 1e-9);
    // At y = 15, halfway between the top corner and the middle, the diamond is half as wide as at
    // its middle: 25 to each side of x = 50.
    const QList<QLineF> offCentre =
            CanvaSegments::clip({QLineF(0, 15, 100, 15)}, Outline::Diamond, bounds);
    ASSERT_EQ(offCentre.size(), 1);
    EXPECT_NEAR(offCentre[0].x1(), 25, 1e-9); // |x − 50| / 50 + 15 / 30 = 1
    EXPECT_NEAR(offCentre[0].x2(), 75, 1e-9);

    // The second line is inside the bounding box but outside the ellipse, which at y = 59.9
    // reaches only from about x = 45.9 to 54.1, so it must go.
    const QList<QLineF> inEllipse = CanvaSegments::clip(
            {QLineF(50, -20, 50, 90), QLineF(0, 59.9, 1, 59.9)}, Outline::Ellipse, bounds);
    ASSERT_EQ(inEllipse.size(), 1);
    EXPECT_NEAR(inEllipse[0].y1(), 0, 1e-9);
    EXPECT_NEAR(inEllipse[0].y2(), 60, 1e-9);
}

TEST(CanvaSprites, AKeptPictureLooksLikeTheDrawingFromPaths)
{
    const CanvaDoc drawing = sketch();
    const auto render = [&drawing](CanvaPathCache &cache) {
        QImage image(560, 360, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.translate(10, 10);
        for (const CanvaElement &element : drawing.elements)
            CanvaRender::draw(element, painter, cache, false);
        return image;
    };
    CanvaPathCache cache;
    const QImage fromPaths = render(cache);
    EXPECT_EQ(cache.spritePixels(), 0); // a first look at a zoom keeps nothing
    // The second drawing at the same zoom fills the cache with pictures, which the third one then
    // uses.
    render(cache);
    EXPECT_GT(cache.spritePixels(), 0);
    const QImage fromPictures = render(cache);
    int differing = 0;
    int worst = 0;
    for (int y = 0; y < fromPaths.height(); ++y) {
        for (int x = 0; x < fromPaths.width(); ++x) {
            const QRgb a = fromPaths.pixel(x, y), b = fromPictures.pixel(x, y);
            const int delta =
                    std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
            // The largest difference catches a misplaced picture, the count catches a slight
            // change spread widely. Differences up to 2 are not counted, and 1500 is under 1 % of
            // the 560 by 360 pixels.
            worst = std::max(worst, delta);
            differing += delta > 2 ? 1 : 0;
        }
    }
    // Blending onto a clear picture first rounds a little differently at
    // the edges; a picture one pixel off would differ by far more.
    EXPECT_LE(worst, 64);
    EXPECT_LT(differing, 1500);

    // A moved element keeps its picture; a changed one gives back its pixels.
    const qint64 before = cache.spritePixels();
    // The change of x alone marks the entry as moving and leaves the pixel count as it was. The
    // change of width makes the picture useless, so its pixels leave the count.
    CanvaElement changed = drawing.elements[0];
    changed.x += 5;
    EXPECT_TRUE(cache.paths(changed).moving);
    EXPECT_EQ(cache.spritePixels(), before);
    changed.w += 5;
    cache.paths(changed);
    EXPECT_LT(cache.spritePixels(), before);
}

TEST(CanvaSprites, AWindowDrawsItsKeptPicturesWhereItsPathsWere)
{
    QTemporaryDir folder;
    ManualClock clock;
    CanvaLibrary library(folder.path(), clock);
    // sketch() has the same id on every call, so the editor below finds the drawing saved here.
    library.update(sketch(), false);
    QWidget window;
    window.resize(700, 480);
    // The window owns the board. It is declared after the library and so destroyed before it,
    // which keeps the library alive as long as the editor that refers to it.
    auto *board = new CanvaEditor(library, sketch().id, &window);
    board->setGeometry(120, 60, 560, 400); // away from the window's corner
    window.show();
    const QImage fromPaths = window.grab().toImage();
    // The result is dropped; this grab serves to let the editor keep its pictures before the one
    // that is compared.
    window.grab();
    const QImage fromPictures = window.grab().toImage();
    int differing = 0;
    int worst = 0;
    for (int y = 0; y < fromPaths.height(); ++y) {
        for (int x = 0; x < fromPaths.width(); ++x) {
            const int delta =
                    std::abs(qGray(fromPaths.pixel(x, y)) - qGray(fromPictures.pixel(x, y)));
            worst = std::max(worst, delta);
            differing += delta > 2 ? 1 : 0;
        }
    }
    EXPECT_LE(worst, 64);
    EXPECT_LT(differing, 1500);
}
