#include "appearance/StillBlend.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <gtest/gtest.h>

#include <functional>

namespace {

// An opaque picture whose every pixel differs from its neighbours in each
// channel, at the given pixel ratio.
QImage stillBlendPattern(QSize size, qreal pixelRatio)
{
    QImage picture(size * pixelRatio, QImage::Format_RGB32);
    picture.setDevicePixelRatio(pixelRatio);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb((x * 7 + y) % 256, (y * 5 + x * 3) % 256, (x * y) % 256));
    }
    return picture;
}

QImage stillBlendCanvas(QImage::Format format, qreal pixelRatio)
{
    QImage canvas(QSize(240, 180) * pixelRatio, format);
    canvas.setDevicePixelRatio(pixelRatio);
    canvas.fill(QColor(20, 200, 90));
    return canvas;
}

// The largest difference of one channel between two images of one size.
int stillBlendDistance(const QImage &a, const QImage &b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest =
                    std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    }
    return largest;
}

} // namespace

// One pass leaves the pixels of the picture drawn and the colour filled over
// it, at every alpha, both pixel ratios, both device formats, and wherever
// the painter has moved to.
TEST(StillBlend, LeavesThePixelsOfThePictureWithTheColourFilledOverIt)
{
    const QSize size(150, 110);
    for (const qreal pixelRatio : {1.0, 2.0}) {
        const QImage picture = stillBlendPattern(size, pixelRatio);
        for (const QImage::Format format :
             {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
            for (const QPointF place : {QPointF(0, 0), QPointF(37, 21)}) {
                for (const QColor &base : {QColor(Qt::white), QColor(28, 28, 30)}) {
                    for (const int alpha : {0, 1, 64, 127, 128, 200, 254, 255}) {
                        QColor color = base;
                        color.setAlpha(alpha);
                        QImage expected = stillBlendCanvas(format, pixelRatio);
                        {
                            QPainter painter(&expected);
                            painter.translate(place);
                            painter.drawImage(0, 0, picture);
                            painter.fillRect(QRect(QPoint(), size), color);
                        }
                        QImage blended = stillBlendCanvas(format, pixelRatio);
                        {
                            QPainter painter(&blended);
                            painter.translate(place);
                            ASSERT_TRUE(StillBlend::paint(painter, picture, color));
                        }
                        EXPECT_LE(stillBlendDistance(blended, expected), 1)
                                << "ratio " << pixelRatio << " format " << format << " at "
                                << place.x() << " alpha " << alpha;
                    }
                }
            }
        }
    }
}

// Where a single pass cannot lay the picture's pixels one to one on the
// device's, nothing is drawn and the caller draws as before.
TEST(StillBlend, DrawsNothingWhereThePixelsDoNotMeetOneToOne)
{
    const QImage picture = stillBlendPattern(QSize(60, 40), 1);
    const QColor color(255, 255, 255, 100);
    struct Case
    {
        const char *name;
        std::function<void(QPainter &)> setUp;
        QImage::Format format = QImage::Format_RGB32;
    };
    const Case cases[] = {
            {"turned",
             [](QPainter &p) {
                 p.rotate(3);
             }},
            {"scaled",
             [](QPainter &p) {
                 p.scale(1.5, 1.5);
             }},
            {"between pixels",
             [](QPainter &p) {
                 p.translate(0.5, 0);
             }},
            {"clipped",
             [](QPainter &p) {
                 p.setClipRect(0, 0, 10, 10);
             }},
            {"other device format", [](QPainter &) {}, QImage::Format_RGB888},
    };
    for (const Case &c : cases) {
        QImage canvas = stillBlendCanvas(c.format, 1);
        const QImage before = canvas;
        {
            QPainter painter(&canvas);
            c.setUp(painter);
            EXPECT_FALSE(StillBlend::paint(painter, picture, color)) << c.name;
        }
        EXPECT_EQ(canvas, before) << c.name;
    }

    QImage canvas = stillBlendCanvas(QImage::Format_RGB32, 1);
    QPainter painter(&canvas);
    EXPECT_FALSE(StillBlend::paint(painter, picture.convertToFormat(QImage::Format_RGB888), color))
            << "a picture of another format";
    EXPECT_FALSE(StillBlend::paint(painter, stillBlendPattern(QSize(60, 40), 2), color))
            << "a picture at another pixel ratio than the device's";
}

// The pixels of the picture go where the painter's device shows them also
// when the device is a pixmap, and nothing outside the picture changes.
TEST(StillBlend, WritesOnlyWhereThePictureLies)
{
    const QImage picture = stillBlendPattern(QSize(50, 30), 1);
    QPixmap pixmap(120, 90);
    pixmap.fill(Qt::black);
    {
        QPainter painter(&pixmap);
        painter.translate(10, 20);
        ASSERT_TRUE(StillBlend::paint(painter, picture, QColor(255, 255, 255, 0)));
    }
    const QImage shown = pixmap.toImage();
    EXPECT_EQ(shown.copy(10, 20, 50, 30).convertToFormat(QImage::Format_RGB32), picture);
    EXPECT_EQ(shown.pixel(9, 20), qRgb(0, 0, 0));
    EXPECT_EQ(shown.pixel(60, 20), qRgb(0, 0, 0));
    EXPECT_EQ(shown.pixel(10, 50), qRgb(0, 0, 0));
}
