#include "board/BoardLooks.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cstdlib>

// A tile drawn from the shared picture looks as one drawn shape by shape: a
// box a hair off the pixel grid is drawn directly, and the two agree to the
// rounding of their colours, in the light look (with its shadow) and the
// dark one, at rest and hovered.
TEST(BoardTile, ThePictureLooksAsTheDrawing)
{
    Palette light;
    light.isDark = false;
    light.paper = QColor(252, 250, 246);
    light.divider = QColor(200, 196, 188);
    Palette dark = light;
    dark.isDark = true;
    dark.card = QColor(48, 46, 44);
    for (const Palette &palette : {light, dark}) {
        for (const qreal hover : {0.0, 1.0}) {
            SCOPED_TRACE(testing::Message() << "dark " << palette.isDark << " hover " << hover);
            const BoardLooks::Tile tile = BoardLooks::tile(palette, hover);
            const auto drawn = [&](const QRectF &box) {
                QImage image(260, 160, QImage::Format_ARGB32_Premultiplied);
                image.fill(QColor(236, 232, 224));
                QPainter painter(&image);
                BoardLooks::paintTile(painter, box, 14, tile);
                painter.end();
                return image;
            };
            const QImage fromPicture = drawn(QRectF(20, 15, 220, 130));
            const QImage direct = drawn(QRectF(20.0001, 15, 220, 130));
            int worst = 0;
            for (int y = 0; y < fromPicture.height(); ++y) {
                for (int x = 0; x < fromPicture.width(); ++x) {
                    const QRgb a = fromPicture.pixel(x, y);
                    const QRgb b = direct.pixel(x, y);
                    worst = std::max({worst, std::abs(qRed(a) - qRed(b)),
                                      std::abs(qGreen(a) - qGreen(b)),
                                      std::abs(qBlue(a) - qBlue(b))});
                }
            }
            EXPECT_LE(worst, 4);
        }
    }
}

// A panel laid from its kept picture has the pixels of one drawn in place,
// in both looks, with the plain outline or a wide coloured one, at pixel
// ratios 1 and 2, and twice over (the second time from the cache).
TEST(BoardTile, APanelFromItsPictureLooksAsDrawnInPlace)
{
    Palette light = Palette::qLight();
    Palette dark = Palette::qDark();
    for (const Palette &palette : {light, dark}) {
        for (const std::optional<QColor> border :
             {std::optional<QColor>(), std::optional(QColor(Qt::red))}) {
            for (const qreal ratio : {1.0, 2.0}) {
                SCOPED_TRACE(testing::Message() << "dark " << palette.isDark << " border "
                                                << border.has_value() << " ratio " << ratio);
                const qreal width = border ? 2 : 0.5;
                const auto drawn = [&](bool kept) {
                    QImage image(QSize(300, 160) * ratio, QImage::Format_ARGB32_Premultiplied);
                    image.setDevicePixelRatio(ratio);
                    image.fill(QColor(236, 232, 224));
                    QPainter painter(&image);
                    painter.translate(7, 3);
                    const QRectF box(13, 9, 260, 120);
                    if (kept)
                        BoardLooks::paintPanel(painter, box, 18, palette, border, width);
                    else
                        BoardLooks::paintPanelInPlace(painter, box, 18, palette, border, width);
                    return image;
                };
                const QImage inPlace = drawn(false);
                for (int time = 0; time < 2; ++time) {
                    const QImage kept = drawn(true);
                    int worst = 0;
                    for (int y = 0; y < kept.height(); ++y) {
                        for (int x = 0; x < kept.width(); ++x) {
                            const QRgb a = kept.pixel(x, y);
                            const QRgb b = inPlace.pixel(x, y);
                            worst = std::max({worst, std::abs(qRed(a) - qRed(b)),
                                              std::abs(qGreen(a) - qGreen(b)),
                                              std::abs(qBlue(a) - qBlue(b))});
                        }
                    }
                    EXPECT_LE(worst, 2);
                }
            }
        }
    }
}
