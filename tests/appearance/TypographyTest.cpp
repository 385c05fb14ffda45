/*
 * Checks that a font asked for by design or by face name has the right families, weight and size,
 * and that symbol names turn into drawn icons. What a QFont asks for is compared exactly, but what
 * it resolves to depends on the fonts installed, so those checks allow a fallback or skip. Icons
 * are judged by counting pixels close to the colour asked for.
 */
#include "appearance/Typography.h"
#include "appearance/Icons.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPixmap>
#include <gtest/gtest.h>

TEST(Typography, HandwrittenDesignsPickTheirFaceByWeight)
{
    struct Case
    {
        FontStyle design;
        QFont::Weight weight;
        QString face;
    };
    // The handwritten designs have two faces each, so a weight only chooses between them: for
    // Hand, Medium and Thin take the light face, DemiBold and Black the bold one.
    const Case cases[] = {
            {FontStyle::Hand, QFont::Medium, QStringLiteral("Noteworthy-Light")},
            {FontStyle::Hand, QFont::Thin, QStringLiteral("Noteworthy-Light")},
            {FontStyle::Hand, QFont::DemiBold, QStringLiteral("Noteworthy-Bold")},
            {FontStyle::Hand, QFont::Black, QStringLiteral("Noteworthy-Bold")},
            {FontStyle::Chalk, QFont::Normal, QStringLiteral("ChalkboardSE-Regular")},
            {FontStyle::Chalk, QFont::Bold, QStringLiteral("ChalkboardSE-Bold")},
    };
    for (const Case &c : cases) {
        const QFont font = Typography::cozy(17, c.weight, c.design);
        const QFont face = Typography::named(c.face, 17);
        EXPECT_EQ(font.families(), face.families()) << c.face.toStdString();
        EXPECT_EQ(font.weight(), face.weight()) << c.face.toStdString();
        EXPECT_DOUBLE_EQ(font.pointSizeF(), face.pointSizeF());
    }
    // The weight comes from the face rather than the caller, and the Light face asks for Normal,
    // not for QFont::Light.
    EXPECT_EQ(Typography::named(QStringLiteral("Noteworthy-Light"), 12).weight(), QFont::Normal);
    EXPECT_EQ(Typography::named(QStringLiteral("Noteworthy-Bold"), 12).weight(), QFont::Bold);
}

TEST(Typography, SystemDesignsKeepTheWeight)
{
    for (const FontStyle design :
         {FontStyle::Serif, FontStyle::Rounded, FontStyle::Sans, FontStyle::Mono}) {
        const QFont font = Typography::cozy(15, QFont::DemiBold, design);
        // Unlike the handwritten designs, these pass the weight on as it is, so DemiBold is not
        // moved to Normal or Bold.
        EXPECT_EQ(font.weight(), QFont::DemiBold);
        EXPECT_EQ(font.families(), Typography::families(design));
    }
    EXPECT_EQ(Typography::families(FontStyle::Serif).front(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(Typography::families(FontStyle::Mono).front(), QStringLiteral("DejaVu Sans Mono"));
}

TEST(Typography, FacesResolveToInstalledFontsOrFallBack)
{
    const QStringList faces{QStringLiteral("Arial"),
                            QStringLiteral("Noteworthy-Light"),
                            QStringLiteral("ChalkboardSE-Bold"),
                            QStringLiteral("Courier"),
                            QStringLiteral("Helvetica-Bold"),
                            QStringLiteral("Times-Roman")};
    for (const QString &face : faces) {
        const QStringList families = Typography::families(face);
        const QFontInfo info(Typography::named(face, 14));
        // Where the first family is installed it must be the one used. Elsewhere the test only
        // asks that the system finds some font, so it holds on machines with different fonts.
        if (QFontDatabase::hasFamily(families.front()))
            EXPECT_EQ(info.family(), families.front()) << face.toStdString();
        else
            EXPECT_FALSE(info.family().isEmpty()) << face.toStdString();
    }
    EXPECT_EQ(Typography::families(QStringLiteral("Arial")).front(),
              QStringLiteral("Liberation Sans"));
    // An unknown face name is no error: it gets the families of the Sans design.
    const QFont unknown = Typography::named(QStringLiteral("No Such Face"), 14);
    EXPECT_EQ(unknown.families(), Typography::families(FontStyle::Sans));
}

TEST(Typography, LayoutPointsBecomePixels)
{
    QFont font;
    // 12 * 72 / 96 = 9, so at 96 dots per inch the text comes out 12 pixels high.
    Typography::setSize(font, 12);
    EXPECT_DOUBLE_EQ(font.pointSizeF(), 9.0);
}

TEST(Icons, EveryKnownSymbolHasAGlyphInTheFont)
{
    const QStringList symbols = Icons::symbols();
    ASSERT_GT(symbols.size(), 100);
    for (const QString symbol :
         {"square.and.pencil", "book.closed.fill", "circle.lefthalf.filled", "sun.max", "moon",
          "textformat", "xmark", "sidebar.left", "tray.2"})
        EXPECT_TRUE(symbols.contains(symbol)) << symbol.toStdString();
    // Skips only if the family is missing and a common symbol cannot be drawn either; when one of
    // the two holds, each symbol has to be drawable.
    if (!QFontDatabase::hasFamily(QStringLiteral("Material Design Icons"))
        && !Icons::canDraw(QStringLiteral("xmark")))
        GTEST_SKIP() << "icon font not installed";
    for (const QString &symbol : symbols)
        EXPECT_TRUE(Icons::canDraw(symbol)) << symbol.toStdString();
}

TEST(Icons, DrawInTheColourAskedAndNeverAsAnEmptyBox)
{
    // Counts nearly opaque pixels within 8 steps of the colour in each channel, which leaves out
    // the background and the faint, smoothed edges of a glyph.
    const auto inked = [](const QImage &image, QColor color) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel.alpha() > 200 && std::abs(pixel.red() - color.red()) < 8
                    && std::abs(pixel.green() - color.green()) < 8
                    && std::abs(pixel.blue() - color.blue()) < 8)
                    ++count;
            }
        return count;
    };
    const QColor red(0xC0, 0x39, 0x2B);
    const QImage known = Icons::pixmap(QStringLiteral("book.closed.fill"), red, 32).toImage();
    EXPECT_EQ(known.size(), QSize(32, 32));
    EXPECT_GT(inked(known, red), 40);
    // Size 16 at a scale of 2 gives 32 by 32 real pixels.
    const QImage doubled = Icons::pixmap(QStringLiteral("moon"), red, 16, 2).toImage();
    EXPECT_EQ(doubled.size(), QSize(32, 32));
    // An unknown symbol must still leave some ink in the colour asked for, while the clear corner
    // shows that the picture is not simply filled.
    const QImage unknown = Icons::pixmap(QStringLiteral("no.such.symbol"), Qt::blue, 32).toImage();
    EXPECT_GT(inked(unknown, Qt::blue), 10);
    EXPECT_EQ(unknown.pixelColor(0, 0).alpha(), 0);
}
