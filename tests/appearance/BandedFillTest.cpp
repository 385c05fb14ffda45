/*
 * Draws the same content onto two fresh images, once in a single pass and once through BandedFill,
 * and requires the results to be equal pixel for pixel. bandedFillPicture gives both sides the
 * same starting image, so a difference can only come from the drawing. One test varies rectangle,
 * painter setup and colour for plain fills; the other replays an antialiased shape through
 * inBands.
 */
#include "appearance/BandedFill.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <functional>

namespace {

QImage bandedFillPicture(qreal pixelRatio, const std::function<void(QPainter &)> &draw)
{
    // The image grows with the pixel ratio while draw keeps working in 300 by 400 logical units:
    // at 1.5 it holds 450 by 600 pixels.
    QImage image(QSize(300, 400) * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(QColor(30, 120, 200));
    QPainter painter(&image);
    draw(painter);
    return image;
}

} // namespace

// The bands leave the same pixels as one fill: no row skipped or blended
// twice, at any place, pixel ratio, scale or clip.
TEST(BandedFill, LeavesThePixelsOfOneFill)
{
    struct Case
    {
        const char *name;
        QRectF rect;
        qreal pixelRatio;
        std::function<void(QPainter &)> setUp;
    };
    const auto none = [](QPainter &) {
    };
    const Case cases[] = {
            {"whole rows", QRectF(0, 0, 300, 400), 1, none},
            {"fractional edges", QRectF(3.3, 7.6, 250.2, 371.45), 1, none},
            {"twice the pixels", QRectF(3.3, 7.6, 250.2, 371.45), 2, none},
            {"odd ratio", QRectF(0.5, 10.25, 200, 333.3), 1.5, none},
            {"moved", QRectF(0, 0, 200, 300), 1,
             [](QPainter &p) {
                 p.translate(10.5, 20.7);
             }},
            {"scaled", QRectF(0, 0, 100, 150), 1,
             [](QPainter &p) {
                 p.scale(1.7, 2.3);
             }},
            {"clipped", QRectF(0, 0, 300, 400), 1,
             [](QPainter &p) {
                 // The two clip rectangles share only rows 90 to 279, so the shape of the clip
                 // changes from one stretch of rows to the next.
                 p.setClipRegion(QRegion(20, 30, 100, 250) + QRegion(150, 90, 60, 300));
             }},
            {"turned", QRectF(40, 40, 200, 250), 1,
             [](QPainter &p) {
                 p.rotate(5);
             }},
    };
    // Over the opaque background, a translucent colour applied twice to a row differs from one
    // pass; opaque white can only reveal rows that are missing or extra.
    for (const QColor &color :
         {QColor(255, 250, 240, 77), QColor(0, 0, 0, 200), QColor(Qt::white)}) {
        for (const Case &c : cases) {
            const QImage expected = bandedFillPicture(c.pixelRatio, [&](QPainter &p) {
                c.setUp(p);
                p.fillRect(c.rect, color);
            });
            const QImage banded = bandedFillPicture(c.pixelRatio, [&](QPainter &p) {
                c.setUp(p);
                BandedFill::fillRect(p, c.rect, color);
            });
            EXPECT_EQ(banded, expected) << c.name << " alpha " << color.alpha();
        }
    }
}

// A tall antialiased shape drawn band by band leaves the pixels of one
// drawing: translucent fill, gradient and thin outline alike.
TEST(BandedFill, AShapeDrawnInBandsLeavesThePixelsOfOneDrawing)
{
    const QRectF widget(0, 0, 300, 400);
    // Sets each pen and brush itself, so a repeated run does not depend on what the previous one
    // left in the painter.
    const auto shape = [&](QPainter &p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(250, 240, 220, 180));
        p.drawRoundedRect(widget.adjusted(2, 3, -2, -3), 20, 20);
        QLinearGradient wash(widget.topLeft(), widget.bottomLeft());
        wash.setColorAt(0, QColor(200, 40, 40, 30));
        wash.setColorAt(1, QColor(200, 40, 40, 6));
        p.setBrush(wash);
        p.drawRoundedRect(widget.adjusted(2, 3, -2, -3), 20, 20);
        p.setBrush(Qt::NoBrush);
        // Centred on 2.25, the half-point pen covers 2 to 2.5, which is one whole device pixel at
        // ratio 2 but only part of one at ratio 1.
        p.setPen(QPen(QColor(0, 0, 0, 128), 0.5));
        p.drawRoundedRect(widget.adjusted(2.25, 3.25, -2.25, -3.25), 20, 20);
    };
    for (const qreal ratio : {1.0, 1.5, 2.0}) {
        for (const QPoint offset : {QPoint(), QPoint(7, -13)}) {
            const QImage expected = bandedFillPicture(ratio, [&](QPainter &p) {
                p.translate(offset);
                shape(p);
            });
            const QImage banded = bandedFillPicture(ratio, [&](QPainter &p) {
                p.translate(offset);
                BandedFill::inBands(p, widget, [&] { shape(p); });
            });
            EXPECT_EQ(banded, expected) << "ratio " << ratio << " offset " << offset.y();
        }
    }
}
