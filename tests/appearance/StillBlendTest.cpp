#include "appearance/StillBlend.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

QImage noiseOf(QImage::Format format, QSize size, quint32 seed)
{
    QImage image(size, format);
    QRandomGenerator random(seed);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            line[x] = format == QImage::Format_RGB32 ? (random.generate() | 0xff000000u)
                                                     : qPremultiply(random.generate());
    }
    return image;
}

} // namespace

// Each pixel is the one QPainter leaves when it copies the picture and fills
// the colour over it, whatever the colour's alpha, the picture's format and
// the row's length (a few pixels at once, then one by one).
TEST(StillBlend, EachPixelIsThePaintersFillOverThePicture)
{
    for (const QImage::Format format :
         {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        const QImage picture = noiseOf(format, QSize(37, 9), 5);
        for (const int alpha : {0, 1, 77, 128, 254, 255}) {
            SCOPED_TRACE(testing::Message() << "format " << int(format) << ", alpha " << alpha);
            const QColor color(250, 240, 200, alpha);
            const QRect rect(3, 2, 31, 6);
            const QPoint origin(5, 1);

            QImage expected = noiseOf(format, QSize(48, 12), 9);
            QImage blended = expected;
            {
                QPainter painter(&expected);
                painter.setClipRect(rect.translated(origin));
                painter.setCompositionMode(QPainter::CompositionMode_Source);
                painter.drawImage(origin, picture);
                painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
                painter.fillRect(rect.translated(origin), color);
            }
            StillBlend::blend(blended, origin, picture, rect, color);
            int largest = 0;
            for (int y = 0; y < expected.height(); ++y) {
                for (int x = 0; x < expected.width(); ++x) {
                    const QRgb a = expected.pixel(x, y);
                    const QRgb b = blended.pixel(x, y);
                    largest = std::max(
                            {largest, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                             std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
                }
            }
            EXPECT_LE(largest, 1) << "outside the rectangle nothing changes, inside within a level";
        }
    }
}
