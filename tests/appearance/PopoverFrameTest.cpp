#include "appearance/PopoverFrame.h"

#include "appearance/Theme.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using Side = PopoverFrame::Side;

// A popover opens on its preferred side of the control, flips where that
// side leaves no room, and slides along so it never leaves the window; its
// arrow points at the control's middle.
TEST(PopoverFrame, StaysInsideTheWindowFlippingOrSliding)
{
    const QRect window(0, 0, 1220, 780);
    const int g = PopoverFrame::gap;
    const int least = PopoverFrame::radius + PopoverFrame::arrowHalfWidth;
    struct Case
    {
        const char *what;
        QSize size;
        QRect anchor;
        Side preferred;
        PopoverFrame::Placement placed;
    };
    const QList<Case> cases = {
            {"room below",
             {338, 536},
             {600, 90, 28, 28},
             Side::Below,
             {{445, 118 + g, 338, 536}, Side::Below, 169}},
            // The inspector's button near the right edge at 1220: slid left, the
            // arrow still on the button.
            {"slid from the right edge",
             {338, 536},
             {1150, 90, 28, 28},
             Side::Below,
             {{1220 - 338, 118 + g, 338, 536}, Side::Below, 1164 - (1220 - 338)}},
            {"slid from the left edge",
             {300, 200},
             {4, 90, 28, 28},
             Side::Below,
             {{0, 118 + g, 300, 200}, Side::Below, least}},
            // A panel near the bottom opens above its button instead.
            {"flipped up",
             {300, 380},
             {400, 600, 120, 28},
             Side::Below,
             {{310, 600 - g - 380, 300, 380}, Side::Above, 150}},
            // The goal popover opens above its button, flipped below at the top.
            {"above",
             {280, 160},
             {500, 700, 60, 24},
             Side::Above,
             {{390, 700 - g - 160, 280, 160}, Side::Above, 140}},
            {"flipped down",
             {280, 160},
             {500, 40, 60, 24},
             Side::Above,
             {{390, 64 + g, 280, 160}, Side::Below, 140}},
            // Room on neither side: the side with more, kept within the window.
            {"taller than either side",
             {300, 700},
             {400, 300, 100, 28},
             Side::Below,
             {{300, 80, 300, 700}, Side::Below, 150}},
    };
    for (const Case &c : cases) {
        const PopoverFrame::Placement placed =
                PopoverFrame::place(c.size, c.anchor, window, c.preferred);
        EXPECT_EQ(placed.rect, c.placed.rect) << c.what;
        EXPECT_EQ(placed.side, c.placed.side) << c.what;
        EXPECT_EQ(placed.arrowX, c.placed.arrowX) << c.what;
        EXPECT_TRUE(window.contains(placed.rect)) << c.what;
    }
}

// Opened from a control near the window's corner, the popover lies within
// the window; closing the panel it holds closes and deletes the popover.
TEST(PopoverFrame, OpensInsideTheAnchorsWindowAndClosesWithItsPanel)
{
    QWidget window;
    window.setGeometry(100, 100, 600, 400);
    auto *anchor = new QWidget(&window);
    anchor->setGeometry(570, 360, 24, 24);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    QPointer<PopoverFrame> popover = new PopoverFrame(anchor);
    auto *panel = new QLabel(QStringLiteral("Colore"));
    panel->setFixedSize(200, 120);
    popover->setPanel(panel);
    popover->popUp(anchor, Side::Below);
    EXPECT_EQ(popover->side(), Side::Above);
    EXPECT_TRUE(window.geometry().contains(popover->geometry()))
            << popover->geometry().x() << "," << popover->geometry().y();
    panel->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return popover.isNull(); }));
}

// A popover takes the colours of the control it opens from, also when it
// is given a fill of its own: a field in it reads dark on dark paper in a
// dark window, not light on the light paper of another theme.
TEST(PopoverFrame, TakesTheColoursOfItsControlWithAFillOfItsOwn)
{
    for (const Palette *theme : {&Palette::qDark(), &Palette::qLight()}) {
        QWidget window;
        PaletteEnvironment::set(&window, *theme);
        window.setGeometry(100, 100, 600, 400);
        auto *anchor = new QWidget(&window);
        anchor->setGeometry(100, 40, 24, 24);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

        auto *popover = new PopoverFrame(anchor);
        popover->setFill(theme->paper);
        auto *field = new QLineEdit;
        popover->setPanel(field);
        popover->popUp(anchor, Side::Below);
        EXPECT_EQ(field->palette().color(QPalette::Base), theme->paper) << theme->id.toStdString();
        EXPECT_EQ(field->palette().color(QPalette::Text), theme->text) << theme->id.toStdString();
        EXPECT_TRUE(PaletteEnvironment::of(field).isDark == theme->isDark)
                << theme->id.toStdString();
        popover->close();
    }
}

namespace {

// A window of one grey with a control to open popovers from.
struct GreyWindow
{
    explicit GreyWindow(const Palette &theme)
    {
        PaletteEnvironment::set(&window, theme);
        window.setGeometry(100, 100, 600, 400);
        auto *paper = new QWidget(&window);
        paper->setGeometry(window.rect());
        QPalette grey = paper->palette();
        grey.setColor(QPalette::Window, QColor(128, 128, 128));
        paper->setPalette(grey);
        paper->setAutoFillBackground(true);
        anchor = new QWidget(&window);
        anchor->setGeometry(200, 40, 24, 24);
        window.show();
    }
    QWidget window;
    QWidget *anchor;
};

// The pixels a popover draws, over clear ones: what it leaves undrawn
// stays clear.
QImage drawnPixels(PopoverFrame *popover)
{
    return popover->grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

} // namespace

// Where the desktop does not blend windows, a popover is cut to its shape
// and every pixel of the cut is drawn opaque, dark theme or light: none
// shows what the window held before, which read as a black edge.
TEST(PopoverFrame, DrawsEveryPixelOfItsCutWhereTheDesktopDoesNotBlend)
{
    for (const Palette *theme : {&Palette::qDark(), &Palette::qLight()}) {
        GreyWindow grey(*theme);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grey.window));
        auto *popover = new PopoverFrame(grey.anchor);
        popover->setBlended(false);
        auto *panel = new QWidget;
        panel->setFixedSize(200, 120);
        popover->setPanel(panel);
        popover->popUp(grey.anchor, Side::Below);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(popover));
        EXPECT_EQ(popover->geometry(), popover->outlineGeometry()) << "no room for a shadow";
        ASSERT_FALSE(popover->mask().isEmpty());
        const QImage pixels = drawnPixels(popover);
        ASSERT_FALSE(pixels.isNull());
        const qreal ratio = pixels.devicePixelRatio();
        // The card, and its hairline: black or white over it, as the theme has it.
        const int card = qGray(theme->card.rgb());
        const int hairline =
                theme->isDark ? card + (255 - card) * 70 / 255 : card - card * 60 / 255;
        int darkest = 255;
        int lightest = 0;
        int seeThrough = 0;
        for (int y = 0; y < pixels.height(); ++y) {
            for (int x = 0; x < pixels.width(); ++x) {
                const QPoint point(int(x / ratio), int(y / ratio));
                if (!popover->mask().contains(point) || panel->geometry().contains(point))
                    continue;
                const QRgb pixel = pixels.pixel(x, y);
                seeThrough += qAlpha(pixel) < 255 ? 1 : 0;
                darkest = std::min(darkest, qGray(pixel));
                lightest = std::max(lightest, qGray(pixel));
            }
        }
        const std::string name = theme->id.toStdString();
        EXPECT_EQ(seeThrough, 0) << name;
        EXPECT_GE(darkest, std::min(card, hairline) - 2) << name;
        EXPECT_LE(lightest, std::max(card, hairline) + 2) << name;
        popover->close();
    }
}

// Where the desktop blends windows, a popover's body has smooth corners
// and casts a soft shadow, a little lower than it, that fades out.
TEST(PopoverFrame, CastsASoftShadowWhereTheDesktopBlends)
{
    for (const Palette *theme : {&Palette::qDark(), &Palette::qLight()}) {
        GreyWindow grey(*theme);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grey.window));
        auto *popover = new PopoverFrame(grey.anchor);
        popover->setBlended(true);
        auto *panel = new QWidget;
        panel->setFixedSize(200, 120);
        popover->setPanel(panel);
        popover->popUp(grey.anchor, Side::Below);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(popover));
        const std::string name = theme->id.toStdString();
        const QRect outline = popover->outlineGeometry();
        EXPECT_GT(outline.top(), grey.anchor->mapToGlobal(QPoint()).y() + 24) << name;
        EXPECT_TRUE(popover->geometry().contains(outline.adjusted(-PopoverFrame::shadowReach, 0,
                                                                  PopoverFrame::shadowReach,
                                                                  PopoverFrame::shadowReach)))
                << name;
        const QImage pixels = drawnPixels(popover);
        ASSERT_FALSE(pixels.isNull());
        const qreal ratio = pixels.devicePixelRatio();
        const QPoint origin = popover->geometry().topLeft();
        const auto at = [&](QPoint global) {
            return pixels.pixel((QPointF(global - origin) * ratio).toPoint());
        };
        // Clear far out, shaded below the body, more so nearer it.
        EXPECT_EQ(qAlpha(pixels.pixel(0, 0)), 0) << name;
        const int x = outline.center().x();
        const QRgb near = at(QPoint(x, outline.bottom() + 2));
        const QRgb far = at(QPoint(x, outline.bottom() + PopoverFrame::shadowReach));
        EXPECT_GT(qAlpha(near), qAlpha(far)) << name;
        EXPECT_GT(qAlpha(near), 0) << name;
        EXPECT_LT(qAlpha(near), 200) << name;
        EXPECT_LT(qGray(near), 40) << "a shadow is dark, " << name;
        // Opaque inside, and on the way out through the body's bottom left
        // corner a pixel the curve crosses, neither clear nor opaque.
        EXPECT_EQ(qAlpha(at(outline.center())), 255) << name;
        const QPoint corner(outline.left(), outline.bottom());
        const int shaded = qAlpha(at(corner));
        int crossed = 0;
        for (int step = 1; step < PopoverFrame::radius; ++step) {
            const int alpha = qAlpha(at(corner + QPoint(step, -step)));
            crossed += alpha > shaded && alpha < 255 ? 1 : 0;
        }
        EXPECT_GT(crossed, 0) << name;
        popover->close();
    }
}
