/*
 * Checks the brand artwork and small painted widgets by reading pixels back from rendered images.
 * Pictures come through a BrandResources function that maps a name to an image, so a test can swap
 * the standard set for solid colours, an empty set or converted copies and see which picture or
 * fallback is drawn. Widgets are rendered through Gallery::save from a factory, giving a light and
 * a dark image to compare, while the lines of TreeGuide are probed point by point on a transparent
 * canvas. The first logo test also changes the application's window icon and resets it at its end.
 */
#include "Gallery.h"
#include "support/Waits.h"

#include "appearance/Brand.h"

#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <gtest/gtest.h>

namespace {

QImage solid(QColor color)
{
    QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// Resources holding only the named pictures, each a solid colour.
BrandResources only(const QHash<QString, QColor> &pictures)
{
    // The map is captured by value, so the returned function stays usable after the argument is
    // gone; an unlisted name yields a null image, which is how a missing picture is simulated.
    return [pictures](const QString &name) {
        return pictures.contains(name) ? solid(pictures.value(name)) : QImage();
    };
}

QColor centre(const QImage &image)
{
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

} // namespace

TEST(AppLogo, PicksThePictureForTheSchemeWithFallbacks)
{
    const QColor light(0x11, 0x88, 0x22), dark(0x22, 0x11, 0x88), icon(0xAA, 0x55, 0x00);
    QPixmap iconPixmap(32, 32);
    iconPixmap.fill(icon);
    // The window icon is application-wide and must be set before the lookups below that expect it
    // as the last fallback.
    QGuiApplication::setWindowIcon(QIcon(iconPixmap));

    const auto both = only({{QStringLiteral("Logo"), light}, {QStringLiteral("LogoDark"), dark}});
    EXPECT_EQ(centre(AppLogo::logoImage(false, both, 32)), light);
    EXPECT_EQ(centre(AppLogo::logoImage(true, both, 32)), dark);
    const auto lightOnly = only({{QStringLiteral("Logo"), light}});
    // With no dark picture, the dark scheme falls back to the light one before the window icon is
    // considered.
    EXPECT_EQ(centre(AppLogo::logoImage(true, lightOnly, 32)), light);
    const auto none = only({});
    EXPECT_EQ(centre(AppLogo::logoImage(true, none, 32)), icon);
    EXPECT_EQ(centre(AppLogo::logoImage(false, none, 32)), icon);

    // The fallback is clipped to the same rounded square.
    QImage canvas(100, 100, QImage::Format_ARGB32_Premultiplied);
    // A new QImage of a given size has uninitialised contents, so the corner's zero alpha means
    // something only after this clear.
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    AppLogo::paint(painter, QRectF(0, 0, 100, 100), false, none);
    painter.end();
    EXPECT_EQ(canvas.pixelColor(50, 50), icon);
    EXPECT_EQ(canvas.pixelColor(1, 1).alpha(), 0) << "corner cut by the radius";
    // The icon outlives this test's objects, so it is cleared for whatever runs next in the
    // process.
    QGuiApplication::setWindowIcon(QIcon());
}

TEST(Wordmark, LayersAreTintedAndMissingOnesShowTheSymbol)
{
    const auto [light, dark] =
            Gallery::save(QStringLiteral("wordmark"), [] { return new Wordmark(24, true); });
    EXPECT_TRUE(Gallery::contains(light, Wordmark::teaColor(false), 12));
    EXPECT_TRUE(Gallery::contains(dark, Wordmark::teaColor(true), 12));
    EXPECT_TRUE(Gallery::contains(light, Palette::qLight().text, 12));
    EXPECT_TRUE(Gallery::contains(dark, Palette::qDark().text, 12));

    const auto [bareLight, bareDark] = Gallery::save(QStringLiteral("wordmark-without-art"), [] {
        return new Wordmark(24, false, nullptr, only({}));
    });
    EXPECT_TRUE(Gallery::contains(bareLight, Palette::qLight().text, 12));
    EXPECT_TRUE(Gallery::contains(bareDark, Palette::qDark().text, 12));

    Wordmark mark(20, false);
    // 31 * 4.4225 is 137.0975, rounded up to 138; with the logo, 28 and 9 are added before
    // rounding, giving 174.0975 and so 175.
    EXPECT_EQ(mark.sizeHint(), QSize(qCeil(31 * 4.4225), 31));
    EXPECT_EQ(mark.accessibleName(), QStringLiteral("Plumora"));
    Wordmark withLogo(20, true);
    EXPECT_EQ(withLogo.sizeHint().width(), qCeil(31 * 4.4225 + 28 + 9));
    EXPECT_TRUE(mark.layer(QStringLiteral("Wordmark-tea")).has_value());
    EXPECT_FALSE(Wordmark(20, false, nullptr, only({})).layer(QStringLiteral("Wordmark-tea")));
}

TEST(Wordmark, LetteringKeptAsCoverageDrawsAsInFullColour)
{
    // The lettering's layers keep a byte a pixel; drawn, they must tint as
    // the same shapes held in full colour do.
    const BrandResources fullColour = [](const QString &name) {
        // Alpha8 holds only coverage; converting gives the same shape at four bytes a pixel, so
        // equal tints show that the compact format loses nothing.
        return BrandArt::standard()(name).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    };
    for (const QString &name : {QStringLiteral("Wordmark-tea"), QStringLiteral("Wordmark-note")}) {
        const QImage kept = BrandArt::standard()(name);
        ASSERT_FALSE(kept.isNull()) << qPrintable(name);
        EXPECT_EQ(kept.format(), QImage::Format_Alpha8) << qPrintable(name);
        const QColor tea = Wordmark::teaColor(false);
        const QImage tinted = BrandArt::tinted(kept, tea);
        EXPECT_EQ(tinted, BrandArt::tinted(fullColour(name), tea)) << qPrintable(name);
        EXPECT_TRUE(Gallery::contains(tinted, tea, 0)) << qPrintable(name);
        EXPECT_EQ(tinted.pixelColor(0, 0).alpha(), 0) << qPrintable(name) << ": outside the shape";
    }
    Wordmark kept(24, false);
    Wordmark full(24, false, nullptr, fullColour);
    // Both get an explicit size before the grab, since neither is shown or placed in a layout.
    kept.resize(kept.sizeHint());
    full.resize(full.sizeHint());
    EXPECT_EQ(kept.grab().toImage(), full.grab().toImage());
}

// The standard pictures are painted ahead, on a worker, from the first use
// of the standard resources on, and are the very pictures painted on the
// interface thread: asked for at once or once ready.
TEST(BrandArt, StandardPicturesArePaintedAheadAsOnTheInterfaceThread)
{
    const QStringList names{QStringLiteral("Wordmark-tea"), QStringLiteral("Wordmark-note"),
                            QStringLiteral("Logo"), QStringLiteral("LogoDark")};
    const BrandResources standard = BrandArt::standard();
    // Asked for straight away, before any wait, the picture must already be complete and equal to
    // one painted directly on this thread.
    EXPECT_EQ(standard(names.constFirst()), BrandArt::painted(names.constFirst()));
    for (const QString &name : names) {
        ASSERT_EVENTUALLY(BrandArt::isReady(name));
        const QImage kept = standard(name);
        EXPECT_FALSE(kept.isNull()) << qPrintable(name);
        EXPECT_EQ(kept, BrandArt::painted(name)) << qPrintable(name);
    }
    EXPECT_TRUE(standard(QStringLiteral("Unknown")).isNull());
    EXPECT_FALSE(BrandArt::isReady(QStringLiteral("Unknown")));
}

TEST(AppLogo, GalleryInBothSchemes)
{
    const auto [light, dark] =
            Gallery::save(QStringLiteral("app-logo"), [] { return new AppLogo(96); });
    EXPECT_NE(light, dark) << "the dark window shows the dark picture";
}

namespace {

// Paints a guide 40 points high and returns, per x, whether the column is
// inked at the given y.
bool inked(const TreeGuide::Shape &shape, int x, int y)
{
    QImage image(80, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    TreeGuide::paint(painter, 40, shape, Qt::black);
    painter.end();
    // The threshold keeps faint antialiased fringes from counting as ink.
    return image.pixelColor(x, y).alpha() > 40;
}

} // namespace

TEST(TreeGuide, LinesPerLevelAndTheElbow)
{
    TreeGuide::Shape shape;
    // Level i has its line at base + i * step, here 10, 30 and 50, and the elbow sits at y 20,
    // half the height of 40.
    shape.base = 10;
    shape.step = 20;
    shape.depth = 0;
    EXPECT_FALSE(inked(shape, 10, 5));

    shape.depth = 1; // one full line at x(0) = 10 and the elbow
    EXPECT_TRUE(inked(shape, 10, 2));
    // With no trail set, the level's own line runs the full height; a false entry for it in the
    // trail below is what ends it at the middle.
    EXPECT_TRUE(inked(shape, 10, 38));
    EXPECT_TRUE(inked(shape, 18, 20)) << "elbow runs 11 points to the right";
    EXPECT_FALSE(inked(shape, 18, 10));
    EXPECT_FALSE(inked(shape, 30, 2));

    shape.depth = 3; // ancestors at 10 and 30, own line at 50
    shape.trail = QList<bool>{true, false, false};
    EXPECT_TRUE(inked(shape, 10, 38));
    EXPECT_FALSE(inked(shape, 30, 5)) << "a level whose line stopped draws nothing";
    EXPECT_TRUE(inked(shape, 50, 5));
    EXPECT_TRUE(inked(shape, 50, 20));
    EXPECT_FALSE(inked(shape, 50, 30)) << "the own line ends at the middle";

    shape.trail = QList<bool>{false}; // shorter than depth: the rest draw full lines
    EXPECT_FALSE(inked(shape, 10, 5));
    EXPECT_TRUE(inked(shape, 30, 38));
    EXPECT_TRUE(inked(shape, 50, 38));

    shape.offset = 5;
    // Without a trail the lines are full again, and the offset shifts them: 10 + 5 puts the first
    // at 15.
    shape.trail.reset();
    EXPECT_TRUE(inked(shape, 15, 5));
    EXPECT_FALSE(inked(shape, 10, 5));
}

TEST(TreeGuide, IgnoresClicksAndTakesThePaletteSecondary)
{
    TreeGuide::Shape shape;
    shape.depth = 2;
    shape.base = 8;
    shape.step = 16;
    TreeGuide guide(shape);
    EXPECT_TRUE(guide.testAttribute(Qt::WA_TransparentForMouseEvents));
    const auto [light, dark] = Gallery::save(QStringLiteral("tree-guide"), [shape] {
        auto *widget = new TreeGuide(shape);
        widget->setMinimumSize(60, 28);
        return widget;
    });
    // 38 % of the secondary over the page background.
    const auto blend = [](QColor ink, QColor page) {
        // Each channel moves 38 % of the way from page to ink: a page at 1.0 with ink at 0.0 gives
        // 0.62.
        return QColor::fromRgbF(page.redF() + (ink.redF() - page.redF()) * 0.38,
                                page.greenF() + (ink.greenF() - page.greenF()) * 0.38,
                                page.blueF() + (ink.blueF() - page.blueF()) * 0.38);
    };
    EXPECT_TRUE(Gallery::contains(
            light, blend(Palette::qLight().secondary, Palette::qLight().background), 8));
    EXPECT_TRUE(Gallery::contains(
            dark, blend(Palette::qDark().secondary, Palette::qDark().background), 8));
}

TEST(MadeByOrvane, FullWidthCreditInSecondary)
{
    MadeByOrvane credit(11);
    // Equal hints mean a layout that honours the minimum cannot squeeze the credit below its
    // preferred width.
    EXPECT_EQ(credit.sizeHint(), credit.minimumSizeHint());
    EXPECT_GE(credit.sizeHint().width(),
              QFontMetrics(credit.font()).horizontalAdvance(MadeByOrvane::text));
    const auto [light, dark] =
            Gallery::save(QStringLiteral("made-by-orvane"), [] { return new MadeByOrvane(11); });
    EXPECT_FALSE(light == dark);
}
