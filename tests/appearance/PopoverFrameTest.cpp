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
