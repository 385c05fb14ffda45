#include "appearance/SymbolAction.h"

#include <QIcon>
#include <QImage>
#include <gtest/gtest.h>

namespace {

// The colour of the most opaque pixel of the icon's picture.
QColor inkOf(const QIcon &icon)
{
    const QImage picture = icon.pixmap(16, 16).toImage();
    QColor ink(0, 0, 0, 0);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor at = picture.pixelColor(x, y);
            if (at.alpha() > ink.alpha())
                ink = at;
        }
    }
    return ink;
}

} // namespace

// The symbol is drawn in the ink it is given, and drawn again only when the
// ink changes: a view sets it at every refresh.
TEST(SymbolAction, DrawsItsSymbolAgainOnlyForANewInk)
{
    SymbolAction glass(QStringLiteral("magnifyingglass"), QStringLiteral("Cerca"), nullptr);
    EXPECT_TRUE(glass.icon().isNull());
    EXPECT_EQ(glass.text(), QStringLiteral("Cerca"));

    glass.setInk(Qt::red);
    const qint64 drawn = glass.icon().cacheKey();
    EXPECT_EQ(inkOf(glass.icon()).rgb(), QColor(Qt::red).rgb());
    glass.setInk(Qt::red);
    EXPECT_EQ(glass.icon().cacheKey(), drawn);

    glass.setInk(Qt::blue);
    EXPECT_NE(glass.icon().cacheKey(), drawn);
    EXPECT_EQ(inkOf(glass.icon()).rgb(), QColor(Qt::blue).rgb());
}
