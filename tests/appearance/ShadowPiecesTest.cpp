#include "appearance/ShadowPieces.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// A soft shadow of rounded rings, moved down, as the cards cast.
void paintRings(QPainter &painter, const QRectF &shape)
{
    constexpr int steps = 12;
    constexpr qreal blur = 30;
    constexpr qreal radius = 24;
    painter.setPen(Qt::NoPen);
    for (int i = steps; i >= 1; --i) {
        const qreal spread = blur * i / steps;
        painter.setBrush(QColor(0, 0, 0, 8 + 4 * (steps - i)));
        painter.drawRoundedRect(shape.adjusted(-spread / 2, -spread / 2, spread / 2, spread / 2),
                                radius + spread / 2, radius + spread / 2);
    }
}

QImage picture(QSize size, qreal pixelRatio, const std::function<void(QPainter &)> &draw)
{
    QImage image(size * pixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(pixelRatio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    draw(painter);
    return image;
}

} // namespace

// Around shapes of any size the pieces leave the pixels of the whole shadow
// drawn in one go, everywhere but the middle they leave out.
TEST(ShadowPieces, LeaveThePixelsOfTheWholeShadow)
{
    struct Case
    {
        QRect shape;
        qreal pixelRatio;
    };
    const Case cases[] = {
            {{40, 30, 620, 488}, 1}, {{40, 30, 620, 488}, 2}, {{17, 20, 67, 301}, 1},
            {{17, 20, 301, 67}, 2},  {{20, 20, 66, 66}, 1},
    };
    constexpr int reach = 16;
    constexpr int inset = 32;
    for (const Case &c : cases) {
        ShadowPieces pieces(reach, inset, paintRings);
        ASSERT_TRUE(pieces.fits(c.shape)) << c.shape.width() << "x" << c.shape.height();
        const QSize size(c.shape.right() + 60, c.shape.bottom() + 60);
        const QImage whole = picture(size, c.pixelRatio, [&](QPainter &painter) {
            painter.setRenderHint(QPainter::Antialiasing);
            paintRings(painter, QRectF(c.shape));
        });
        const QImage laid = picture(size, c.pixelRatio, [&](QPainter &painter) {
            pieces.paint(painter, c.shape, c.pixelRatio);
        });
        const QRectF middle = QRectF(pieces.middle(c.shape));
        const QRect middlePixels((middle.topLeft() * c.pixelRatio).toPoint(),
                                 (middle.size() * c.pixelRatio).toSize());
        int differing = 0;
        QPoint first;
        for (int y = 0; y < whole.height(); ++y) {
            for (int x = 0; x < whole.width(); ++x) {
                if (middlePixels.contains(x, y) || whole.pixel(x, y) == laid.pixel(x, y))
                    continue;
                if (differing++ == 0)
                    first = {x, y};
            }
        }
        EXPECT_EQ(differing, 0) << "shape " << c.shape.width() << "x" << c.shape.height()
                                << " at ratio " << c.pixelRatio << ", first at " << first.x() << ","
                                << first.y();
    }
}
