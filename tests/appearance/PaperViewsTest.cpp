/*
 * Tests the paper and colour swatches, the menus that offer them, the margin lines and the layered
 * window background. Picture tests paint into an image and read pixels back, either against fixed
 * colours or against a second image drawn in a plainer way. Menu tests look at the actions,
 * trigger one and record what the callback receives. The background tests depend on order: a first
 * paint leads to a kept picture, the test waits until it exists, and a second paint is then
 * compared with the layers drawn directly.
 */
#include "Gallery.h"
#include "support/Pixels.h"
#include "support/Waits.h"

#include "appearance/ColorMenuItems.h"
#include "appearance/PaperViews.h"
#include "model/Pastels.h"
#include "platform/Settings.h"

#include <QAction>
#include <QMenu>
#include <QPaintEngine>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

// The swatch at one device pixel per point, so pixels are points.
QImage swatch(PaperStyle style)
{
    return PaperSwatch::image(style, 1).toImage();
}

// Gives the data of the first checked action, or an empty string when none is checked. A second
// checked action would go unnoticed here.
QString markedEntry(const QMenu &menu)
{
    for (const QAction *action : menu.actions()) {
        if (action->isChecked())
            return action->data().toString();
    }
    return {};
}

} // namespace

TEST(PaperSwatch, PaintsEachPaperWithItsMarks)
{
    const QImage theme = swatch(PaperStyle::Theme);
    EXPECT_EQ(theme.size(), QSize(16, 16));
    EXPECT_EQ(theme.pixelColor(10, 4), rgbColor(0xFFFDF9)) << "light above the diagonal";
    EXPECT_EQ(theme.pixelColor(5, 11), rgbColor(0x262833)) << "dark below it";
    // The corner stays fully transparent, so a swatch must not fill its whole square.
    EXPECT_EQ(theme.pixelColor(0, 0).alpha(), 0);

    const QImage notepad = swatch(PaperStyle::Notepad);
    EXPECT_EQ(notepad.pixelColor(10, 8), rgbColor(0xF7EDC6));
    const QColor line = notepad.pixelColor(4, 8); // 1 + 3.5 = 4.5 from the left edge
    // Plain notepad paper already has red 0xF7 (247) and blue 0xC6 (198), a difference of 49. The
    // limit of 60 therefore fails if only paper lies under the sample.
    EXPECT_GT(line.red() - line.blue(), 60) << "the reddish margin line";

    const QImage sumi = swatch(PaperStyle::Sumi);
    EXPECT_EQ(sumi.pixelColor(8, 8), rgbColor(0x2A2826));
    const QColor border = sumi.pixelColor(8, 1);
    // The fill's lightness is about 40, halfway between 0x2A (42) and 0x26 (38), so the border may
    // be darker or at most one step lighter.
    EXPECT_LT(border.lightness(), rgbColor(0x2A2826).lightness() + 2) << "grey border over dark";
    const QColor washiBorder = swatch(PaperStyle::Washi).pixelColor(8, 1);
    EXPECT_LT(washiBorder.lightness(), rgbColor(0xFBFAF7).lightness());
}

TEST(PaperMenu, MarksTheEffectivePaperAndSetsOnlyTheNote)
{
    struct Case
    {
        // Holds nullopt when the note has no paper of its own.
        std::optional<QString> notePaper;
        const char *global;
        const char *marked;
    };
    // A known name on the note wins over the global paper. Without one, or with an unknown name,
    // the global paper is marked: "Kraft" does not match "kraft", so "sumi" is. The theme paper is
    // marked as "washi" from either source, so a note set to "theme" shows "washi" even when the
    // global paper is "ivory".
    const Case cases[] = {
            {u"kraft"_qs, "ivory", "kraft"},  {std::nullopt, "theme", "washi"},
            {u"Kraft"_qs, "sumi", "sumi"},    {u"theme"_qs, "ivory", "washi"},
            {std::nullopt, "ivory", "ivory"}, {u""_qs, "notepad", "notepad"},
    };
    for (const Case &c : cases) {
        // The value is taken without a check, so each global name in the table must be one that
        // fromRaw knows.
        const auto global = paperStyles.fromRaw(QString::fromLatin1(c.global)).value();
        EXPECT_EQ(PaperMenu::selectedRaw(c.notePaper, global), QString::fromLatin1(c.marked))
                << c.global;
    }

    Settings settings(std::make_unique<MemorySettingsBackend>());
    settings.setString(u"paperStyle"_qs, u"ivory"_qs);
    // Both lambdas below capture locals by reference. The locals are declared before the menu and
    // so outlive it.
    std::optional<QString> notePaper = u"kraft"_qs;
    QList<PaperStyle> chosen;
    PaperMenu menu([&notePaper] { return notePaper; },
                   [&chosen](PaperStyle style) { chosen.append(style); }, settings);
    QStringList entries;
    for (const QAction *action : menu.actions()) {
        if (!action->isSeparator())
            entries.append(action->data().toString());
    }
    // There is no "theme" entry, which is why the theme paper has to be marked on "washi".
    EXPECT_EQ(entries, QStringList({u"washi"_qs, u"ivory"_qs, u"notepad"_qs, u"recycled"_qs,
                                    u"kraft"_qs, u"sumi"_qs}));
    EXPECT_EQ(markedEntry(menu), u"kraft"_qs);

    notePaper.reset();
    // The menu learns of the note's change through its callback. With no paper on the note, the
    // mark moves from "kraft" to the "ivory" held in the settings.
    menu.refresh();
    EXPECT_EQ(markedEntry(menu), u"ivory"_qs);

    for (QAction *action : menu.actions()) {
        if (action->data().toString() == u"notepad")
            action->trigger();
    }
    EXPECT_EQ(chosen, QList<PaperStyle>{PaperStyle::Notepad});
    // A choice is reported through the callback alone. The global paper must stay "ivory", or
    // choosing for one note would change others that follow the setting.
    EXPECT_EQ(settings.stringValue(u"paperStyle"_qs), u"ivory"_qs);
}

TEST(PaperMargin, TwoFaintLinesThatLetClicksThrough)
{
    PaperMargin margin(20);
    // With this attribute Qt passes mouse events to what lies beneath, so the margin does not
    // block clicks on the text under it.
    EXPECT_TRUE(margin.testAttribute(Qt::WA_TransparentForMouseEvents));
    QImage page(40, 10, QImage::Format_ARGB32_Premultiplied);
    page.fill(Qt::white);
    QPainter painter(&page);
    PaperMargin::paint(painter, QRectF(page.rect()), 20);
    painter.end();
    const QColor first = page.pixelColor(20, 5);
    const QColor second = page.pixelColor(24, 5);
    // On white, a stronger line takes away more blue, so the lower value belongs to the stronger
    // line. The lines fall at x 20 and 24, and the white samples at 19 and 22 show that neither
    // spreads.
    EXPECT_LT(first.blue(), second.blue()) << "the first line is the stronger";
    EXPECT_LT(second.blue(), 255);
    EXPECT_EQ(page.pixelColor(22, 5), QColor(Qt::white));
    EXPECT_EQ(page.pixelColor(19, 5), QColor(Qt::white));
}

TEST(LayeredBackground, LightAndDarkLayering)
{
    const auto [light, dark] = Gallery::save(
            u"layered-background"_qs,
            [] {
                // The base colour is given as a function of the palette, so one widget definition
                // serves both the light and the dark picture.
                auto *background = new LayeredBackground(
                        [](const Palette &palette) { return palette.sidebar; });
                background->setMinimumSize(260, 180);
                return background;
            },
            QSize(300, 220));
    // Dark: the base, lighter at the top and darker at the bottom.
    const QColor top = Pixels::at(dark, 150, 14);
    const QColor bottom = Pixels::at(dark, 150, 205);
    EXPECT_GT(top.lightness(), Palette::qDark().sidebar.lightness());
    EXPECT_LT(bottom.lightness(), Palette::qDark().sidebar.lightness());
    // Light: the accent warms the top trailing corner, the grey-blue cools
    // the bottom leading one.
    const QColor warm = Pixels::at(light, 285, 14);
    const QColor cool = Pixels::at(light, 14, 205);
    // Red minus blue measures warmth whatever the brightness, so the two corners can be compared
    // although the sheen lightens the top.
    EXPECT_GT(warm.red() - warm.blue(), cool.red() - cool.blue());
    // The sheen fades out at 35 percent of the height, which is 77 of 220. The sample at 14 lies
    // in it and the one at 110 below it.
    EXPECT_NE(Pixels::at(light, 150, 14), Pixels::at(light, 150, 110));
}

// The kept picture of a background, drawn once the window is quiet after
// a first paint in place, leaves the pixels its layers leave drawn in
// place, at any place, size and pixel ratio; off whole pixels the layers
// are drawn in place.
TEST(LayeredBackground, AKeptPictureLooksAsTheLayersDrawnInPlace)
{
    struct Case
    {
        const char *name;
        QRectF area;
        qreal ratio;
        QPointF moved;
    };
    const Case cases[] = {
            {"whole", QRectF(0, 0, 300, 220), 1, {}},
            {"placed", QRectF(12, 30, 250, 170), 1, {}},
            {"moved painter", QRectF(0, 0, 250, 170), 1, {7, 9}},
            {"twice the pixels", QRectF(5, 6, 250, 170), 2, {}},
            {"half pixel", QRectF(0.5, 0, 250, 170), 1, {}},
    };
    // Magenta under the drawing makes a pixel left unpainted, or painted outside the area, show up
    // when whole images are compared.
    const auto picture = [](const Case &c, const Palette &palette, auto draw) {
        QImage image(QSize(300, 220) * c.ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(c.ratio);
        image.fill(Qt::magenta);
        QPainter painter(&image);
        painter.translate(c.moved);
        draw(painter, c.area, palette, palette.sidebar);
        return image;
    };
    for (const Palette *palette : {&Palette::qLight(), &Palette::qDark()}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (palette->isDark ? " dark" : " light"));
            const QImage inPlace = picture(c, *palette, &LayeredBackground::paintLayers);
            // The kept picture is looked up by size, ratio, palette and base, not by place. "moved
            // painter" has the size and ratio of "placed", so even its first paint may find a
            // picture ready.
            EXPECT_EQ(picture(c, *palette, &LayeredBackground::paint), inPlace) << "first";
            // Only x is tested, which is enough for this table because every y and every move is
            // whole. A case with a fractional y would need this condition widened.
            const bool keeps = c.area.x() == std::floor(c.area.x());
            if (keeps) {
                // Without this wait the second paint could draw the layers again, and the
                // comparison would pass without using the kept picture.
                ASSERT_EVENTUALLY(LayeredBackground::isKept(c.area.size(), c.ratio, *palette,
                                                            palette->sidebar));
            }
            EXPECT_EQ(picture(c, *palette, &LayeredBackground::paint), inPlace) << "kept";
        }
    }
}

// A widget's exposed region leaves out its opaque children, so it often
// has several rectangles: the kept picture, laid rectangle by rectangle,
// covers the region as the layers drawn in place do, and nothing else.
TEST(LayeredBackground, AKeptPictureLaidOverARegionOfRectanglesLooksAsDrawnInPlace)
{
    const Palette &palette = Palette::qLight();
    // The hole splits the region into four rectangles: one above, one on each side and one below.
    const QRegion exposed = QRegion(0, 0, 333, 277) - QRegion(70, 90, 120, 60);
    for (const qreal ratio : {1.0, 2.0}) {
        SCOPED_TRACE(ratio);
        // The system clip counts device pixels, so the region is scaled. At ratio 2 the hole at
        // 70, 90 of 120 by 60 becomes 140, 180 of 240 by 120.
        QRegion deviceExposed;
        for (const QRect &rect : exposed)
            deviceExposed += QRect(rect.topLeft() * ratio, rect.size() * ratio);
        const auto picture = [&](const QRegion &clip, auto draw) {
            QImage image(QSize(333, 277) * ratio, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::magenta);
            // Set on the paint engine, the clip stands in for a widget's exposed region. It has to
            // be in place before the painter opens. An empty region means no clip.
            image.paintEngine()->setSystemClip(clip);
            QPainter painter(&image);
            draw(painter, QRectF(0, 0, 333, 277), palette, palette.sidebar);
            return image;
        };
        // The layers drawn whole, and the region's outside left as it was.
        QImage expected = picture(QRegion(), &LayeredBackground::paintLayers);
        for (int y = 0; y < expected.height(); ++y) {
            for (int x = 0; x < expected.width(); ++x) {
                if (!deviceExposed.contains(QPoint(x, y)))
                    expected.setPixelColor(x, y, Qt::magenta);
            }
        }
        // The image is dropped: this paint is only there to get the picture kept.
        picture(deviceExposed, &LayeredBackground::paint);
        ASSERT_EVENTUALLY(
                LayeredBackground::isKept(QSizeF(333, 277), ratio, palette, palette.sidebar));
        EXPECT_EQ(picture(deviceExposed, &LayeredBackground::paint), expected);
    }
}

TEST(PastelSwatch, RoundPastelWithInkOutline)
{
    const QImage peach = Pastels::swatch(0, 1).toImage();
    EXPECT_EQ(peach.size(), QSize(16, 16));
    EXPECT_EQ(peach.pixelColor(8, 8), rgbColor(0xF3B49B));
    EXPECT_EQ(peach.pixelColor(0, 0).alpha(), 0);
    // The sample is on the thin outline, where smoothing mixes in neighbouring colours, so the
    // three channel differences may add up to 59 instead of having to be zero.
    const QColor outline = peach.pixelColor(8, 1);
    EXPECT_LT(std::abs(outline.red() - 0xC6) + std::abs(outline.green() - 0x6E)
                      + std::abs(outline.blue() - 0x4C),
              60);
    EXPECT_EQ(Pastels::swatch(15, 1).toImage(), peach) << "15 wraps to Pesca";
}

TEST(ColorMenuItems, FifteenEntriesWithACheckOnTheChosen)
{
    EXPECT_EQ(ColorMenuItems::title(14, 14), u"Verde  \u2713"_qs);
    EXPECT_EQ(ColorMenuItems::title(14, std::nullopt), u"Verde"_qs);
    // The mark compares the stored index as it is, while the colour wraps it: 20 shows as colour
    // 5, yet entry 5 gets no check.
    EXPECT_EQ(ColorMenuItems::title(5, 20), u"Rosa"_qs) << "20 wraps for colour, marks nothing";

    QMenu menu;
    QList<int> chosen;
    const QList<QAction *> actions =
            ColorMenuItems::addTo(&menu, 3, [&chosen](int index) { chosen.append(index); });
    // Stops the test here if entries are missing, since the lines below index up to 11.
    ASSERT_EQ(actions.size(), 15);
    EXPECT_EQ(actions[0]->text(), u"Pesca"_qs);
    EXPECT_EQ(actions[3]->text(), u"Burro  \u2713"_qs);
    int marked = 0;
    for (const QAction *action : actions)
        marked += action->text().endsWith(u"\u2713"_qs) ? 1 : 0;
    EXPECT_EQ(marked, 1);
    EXPECT_FALSE(actions[0]->icon().isNull());
    actions[11]->trigger();
    EXPECT_EQ(chosen, QList<int>{11});

    QMenu none;
    // The callback is empty, which is fine as long as no entry is triggered.
    for (const QAction *action : ColorMenuItems::addTo(&none, 20, {}))
        EXPECT_FALSE(action->text().contains(u'\u2713'));
}

// The light layering fills each gradient only as far as it reaches: on
// areas wider and taller than the gradients, and smaller ones, it looks as
// the gradients filled over the whole area.
namespace {

// Takes the colour by value, so the palette's own colour keeps its alpha.
QColor layeredAlpha(QColor color, qreal alpha)
{
    color.setAlphaF(alpha);
    return color;
}

} // namespace

TEST(LayeredBackground, GradientsFilledAsFarAsTheyReachLookAsFilledWhole)
{
    const Palette palette = Palette::qLight();
    const QColor base = palette.background;
    // The gradients reach 520 and 620. The first area is larger than both in each direction, the
    // second smaller, and the third exceeds both in width and height.
    for (const QRect area :
         {QRect(0, 0, 1400, 900), QRect(7, 5, 300, 200), QRect(0, 0, 700, 1300)}) {
        SCOPED_TRACE(testing::Message() << area.width() << "x" << area.height());
        // QRect's right is left + width - 1: for the second area 7 + 300 - 1 = 306, so the canvas
        // is 316 wide and nine columns stay black beside the area. Paint spilling over the edge
        // would show there.
        const QSize canvas(area.right() + 10, area.bottom() + 10);
        QImage laid(canvas, QImage::Format_ARGB32_Premultiplied);
        laid.fill(Qt::black);
        {
            QPainter painter(&laid);
            painter.setRenderHint(QPainter::Antialiasing);
            LayeredBackground::paint(painter, QRectF(area), palette, base);
        }
        QImage whole(canvas, QImage::Format_ARGB32_Premultiplied);
        whole.fill(Qt::black);
        {
            QPainter painter(&whole);
            painter.setRenderHint(QPainter::Antialiasing);
            // As a QRectF the corners are the true edges: the second area's right is 307 here, not
            // 306, and the radial centres depend on it.
            const QRectF a(area);
            painter.fillRect(a, base);
            // Both points share the same x, so the sheen runs straight down, for example over the
            // first 315 rows of 900. Past its last stop it is transparent and adds nothing, which
            // is why filling only its reach can match.
            QLinearGradient sheen(QPointF(a.center().x(), a.top()),
                                  QPointF(a.left() + a.width() * 0.5, a.top() + a.height() * 0.35));
            sheen.setColorAt(0, QColor::fromRgbF(1, 1, 1, 0.35));
            sheen.setColorAt(1, QColor::fromRgbF(1, 1, 1, 0));
            painter.fillRect(a, sheen);
            QRadialGradient warmth(a.topRight(), 520);
            warmth.setColorAt(0, layeredAlpha(palette.accent, 0.07));
            warmth.setColorAt(1, Qt::transparent);
            painter.fillRect(a, warmth);
            QRadialGradient cool(a.bottomLeft(), 620);
            cool.setColorAt(0, layeredAlpha(rgbColor(0x7F95AD), 0.08));
            cool.setColorAt(1, Qt::transparent);
            painter.fillRect(a, cool);
        }
        int worst = 0;
        for (int y = 0; y < canvas.height(); ++y) {
            for (int x = 0; x < canvas.width(); ++x) {
                const QRgb p = laid.pixel(x, y);
                const QRgb q = whole.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(p) - qRed(q)),
                                  std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
            }
        }
        // One step per channel is allowed for rounding.
        EXPECT_LE(worst, 1);
    }
}
