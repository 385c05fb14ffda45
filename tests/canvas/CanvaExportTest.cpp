/*
 * Checks the sheet pattern, the thumbnails and the PNG and PDF export by reading back what was
 * drawn. The pattern and thumbnail tests paint on a transparent picture, so paintedArea and single
 * pixels tell where ink fell; the export tests decode the bytes again, with QImage for PNG and
 * pdfPageSize for PDF. Expected positions come from the sheet's spacing, the margin and the scale,
 * so a change to one of those in the drawing code moves the figures here.
 */
#include "CanvaSamples.h"

#include "appearance/Theme.h"
#include "canvas/CanvaEditor.h"
#include "canvas/CanvaExport.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace CanvaSamples;
using Kind = CanvaElement::Kind;

namespace {

QImage blank(QSize size = QSize(120, 120))
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The box of the pixels that are not fully transparent.
QRect paintedArea(const QImage &image)
{
    // A null rectangle joined with another gives the other, so an untouched picture returns an
    // empty box. Any alpha above zero counts, so pixels only partly covered by antialiasing widen
    // the box; the thumbnail tests allow a pixel or so for that.
    QRect area;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qAlpha(image.pixel(x, y)) > 0)
                area |= QRect(x, y, 1, 1);
        }
    }
    return area;
}

QImage pattern(CanvaPattern kind, double zoom, bool dark, QPointF offset = {})
{
    QImage image = blank();
    QPainter painter(&image);
    CanvaEditor::drawPattern(kind, painter, image.size(), offset, zoom, dark);
    return image;
}

QSizeF pdfPageSize(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument pdf;
    pdf.load(&buffer);
    // Anything but a single page gives the default QSizeF, whose sides are −1, so it fails a
    // caller that expects a positive size.
    if (pdf.pageCount() != 1)
        return {};
    return pdf.pagePointSize(0);
}

CanvaDoc oneRectangle(double x = 0, double y = 0)
{
    CanvaElement shape = box(Kind::Rectangle, x, y, 100, 50);
    shape.strokeWidth = 2;
    return doc(1, QStringLiteral("Piano/Schema"), {shape});
}

} // namespace

TEST(CanvaPattern, NothingIsDrawnWhenTheMarksWouldCrowd)
{
    // The limit is a gap of 6 pixels between marks. Dots and grid lines stand 24 units apart: 24 ×
    // 0.25 = 6 draws nothing, 24 × 0.26 = 6.24 draws. Ruled lines stand 30 apart, so their limit
    // falls at 30 × 0.2 = 6. None stays blank even at zoom 1.
    const struct
    {
        CanvaPattern kind;
        double zoom;
        bool drawn;
    } cases[] = {
            {CanvaPattern::Dots, 0.25, false}, {CanvaPattern::Dots, 0.26, true},
            {CanvaPattern::Grid, 0.25, false}, {CanvaPattern::Grid, 0.26, true},
            {CanvaPattern::Lines, 0.2, false}, {CanvaPattern::Lines, 0.21, true},
            {CanvaPattern::None, 1, false},
    };
    for (const auto &row : cases)
        EXPECT_EQ(!paintedArea(pattern(row.kind, row.zoom, false)).isEmpty(), row.drawn)
                << CanvaCases::raw(row.kind).toStdString() << " at " << row.zoom;
}

TEST(CanvaPattern, EveryFifthGridLineFromTheOriginIsMajor)
{
    const struct
    {
        double offset;
        double position;
        bool major;
    } cases[] = {
            {-30, 18, false}, {-30, 90, true}, {30, 6, false}, {30, 30, true}, {30, 150, true}};
    for (const auto &row : cases)
        EXPECT_EQ(CanvaEditor::isMajorGridLine(row.position, row.offset, 24), row.major)
                << row.offset << " " << row.position;
}

TEST(CanvaPattern, MarksStayFixedToTheSheetAndTakeTheSheetsColours)
{
    // Dots of radius 1.25 at zoom 1, the first one at the offset's phase.
    const QImage dots = pattern(CanvaPattern::Dots, 1, false, QPointF(-30, 0));
    // An offset of −30 puts dots at −6, 18 and 42 across, and at 0 and 24 down. So (18, 0) and
    // (42, 24) are centres, and (6, 12) lies midway between four dots.
    EXPECT_GT(qAlpha(dots.pixel(18, 0)), 0);
    EXPECT_EQ(qAlpha(dots.pixel(6, 12)), 0);
    const QColor ink = QColor::fromRgba(dots.convertToFormat(QImage::Format_ARGB32).pixel(42, 24));
    EXPECT_EQ(ink.red(), 0); // black on a light sheet

    // The picture stores colours multiplied by their alpha, and pixel() hands them out that way.
    // Converting to ARGB32 divides the alpha out again, so a faint line can be compared with its
    // full colour.
    const QImage light =
            pattern(CanvaPattern::Lines, 1, false).convertToFormat(QImage::Format_ARGB32);
    const QImage dark =
            pattern(CanvaPattern::Lines, 1, true).convertToFormat(QImage::Format_ARGB32);
    // A ruled line stands at every 30 units; a 1-wide line on a pixel edge
    // covers half of each row beside it.
    const QColor onLight = QColor::fromRgba(light.pixel(10, 30));
    const QColor onDark = QColor::fromRgba(dark.pixel(10, 30));
    EXPECT_NEAR(onLight.red(), 74, 8);
    EXPECT_NEAR(onLight.blue(), 208, 8);
    EXPECT_NEAR(onDark.red(), 122, 8);
    EXPECT_NEAR(onDark.green(), 162, 8);
    EXPECT_LT(onLight.alpha(), 90);
}

TEST(CanvaThumbnail, ShrinksTheDrawingToFitAndCentresIt)
{
    CanvaElement shape = box(Kind::Rectangle, 0, 0, 10, 10);
    shape.roughness = 0;
    shape.strokeWidth = 1;
    const CanvaDoc drawing = doc(1, QStringLiteral("Piccolo"), {shape});
    QImage image = blank(QSize(64, 48));
    {
        QPainter painter(&image);
        CanvaThumbnail::paint(painter, QRectF(0, 0, 64, 48), drawing, Palette::qLight());
    }
    // R = (−12, −12, 34, 34), k = 1.2, moved by (26, 18): the square spans
    // 26…38 across and 18…30 down, with half its line beyond.
    const QRect area = paintedArea(image);
    // An area of 34 would fit 48 pixels at a scale of 1.41, so these bounds also show that small
    // drawings stop growing at 1.2: 10 units take 12 pixels.
    EXPECT_NEAR(area.left(), 25, 1);
    EXPECT_NEAR(area.right(), 38, 1);
    EXPECT_NEAR(area.top(), 17, 1);
    EXPECT_NEAR(area.bottom(), 30, 1);

    // A large drawing is shrunk and centred vertically.
    CanvaElement wide = box(Kind::Rectangle, 0, 0, 1000, 500);
    wide.roughness = 0;
    QImage large = blank(QSize(64, 48));
    {
        QPainter painter(&large);
        CanvaThumbnail::paint(painter, QRectF(0, 0, 64, 48), doc(2, {}, {wide}), Palette::qLight());
    }
    const QRect shrunk = paintedArea(large);
    // With the margin the area is 1024 × 524, so the width decides: 64 / 1024 = 0.0625. The height
    // takes 524 × 0.0625 = 32.75 of the 48 pixels, and the rest is shared above and below.
    EXPECT_NEAR(shrunk.center().y(), 24, 1.5);
    EXPECT_NEAR(shrunk.width(), 1000 * 0.0625, 2);
}

TEST(CanvaThumbnail, KeepsItsPictureWhileTheElementsStayTheSame)
{
    CanvaDoc drawing = sketch();
    const QPixmap first = CanvaThumbnail::pixmap(drawing, QSize(64, 48), Palette::qLight(), 1);
    drawing.title = QStringLiteral("Altro titolo");
    EXPECT_EQ(CanvaThumbnail::pixmap(drawing, QSize(64, 48), Palette::qLight(), 1).cacheKey(),
              first.cacheKey());
    drawing.elements[0].x += 5;
    EXPECT_NE(CanvaThumbnail::pixmap(drawing, QSize(64, 48), Palette::qLight(), 1).cacheKey(),
              first.cacheKey());
    EXPECT_NE(CanvaThumbnail::pixmap(drawing, QSize(64, 48), Palette::qDark(), 1).cacheKey(),
              first.cacheKey());
}

// A thumbnail keeps the paths of a drawing's elements for its next picture,
// but not those of a drawing of very many points, which would hold several
// times the drawing's own size.
TEST(CanvaThumbnail, KeepsThePathsOfOrdinaryDrawingsOnly)
{
    QList<CanvaPoint> many;
    for (int i = 0; i < 250'000; ++i)
        many.append({double(i % 500), double((i * 7) % 300)});
    CanvaDoc vast = sketch();
    vast.id = QUuid::createUuid();
    vast.elements = {polyline(CanvaElement::Kind::Pencil, 0, 0, many, 41)};
    struct Case
    {
        const char *name;
        CanvaDoc doc;
        bool kept;
    };
    for (const Case &c :
         {Case{"sketch", sketch(), true}, Case{"millions of points", vast, false}}) {
        // The picture itself is dropped; the call is made for what it leaves in the shared cache,
        // which is looked up by element id.
        CanvaThumbnail::pixmap(c.doc, QSize(64, 48), Palette::qLight(), 1);
        for (const CanvaElement &element : c.doc.elements)
            EXPECT_EQ(CanvaThumbnail::cache().contains(element.id), c.kept)
                    << c.name << " " << int(element.kind);
    }
}

TEST(CanvaExport, CoversTheElementsWithAMarginAtTwicePointsForPng)
{
    const CanvaDoc drawing = oneRectangle();
    // The area goes 34 units beyond the 100 × 50 rectangle on each side: 100 + 68 = 168 and 50 +
    // 68 = 118. PNG takes two pixels a unit, 336 × 236, and PDF one point a unit.
    EXPECT_EQ(*CanvaExport::area(drawing), QRectF(-34, -34, 168, 118));

    const std::optional<QByteArray> png =
            CanvaExport::data(drawing, false, CanvaExport::Format::Png);
    ASSERT_TRUE(png);
    const QImage image = QImage::fromData(*png, "PNG");
    EXPECT_EQ(image.size(), QSize(336, 236));

    const std::optional<QByteArray> pdf =
            CanvaExport::data(drawing, false, CanvaExport::Format::Pdf);
    ASSERT_TRUE(pdf);
    EXPECT_TRUE(pdf->startsWith("%PDF"));
    const QSizeF page = pdfPageSize(*pdf);
    EXPECT_NEAR(page.width(), 168, 0.5);
    EXPECT_NEAR(page.height(), 118, 0.5);
}

TEST(CanvaExport, DrawsTheSheetColourAndPatternOfTheTheme)
{
    // Elements far from the origin: the pattern still keeps to the sheet.
    CanvaDoc drawing = oneRectangle(200, 200);
    drawing.pattern = CanvaPattern::Dots;
    const QImage light =
            QImage::fromData(*CanvaExport::data(drawing, false, CanvaExport::Format::Png), "PNG");
    const QImage dark =
            QImage::fromData(*CanvaExport::data(drawing, true, CanvaExport::Format::Png), "PNG");
    // R starts at 166; the dots at sheet 168, 192, … come out at 4, 52, …
    EXPECT_EQ(QColor(light.pixel(28, 28)), QColor(Qt::white));
    // Pixel 28 is sheet 166 + 28 / 2 = 180, midway between the dots at 168 and 192, so it shows
    // the bare sheet. Pixels 4 and 52 lie on dots and need only be darker than white.
    EXPECT_LT(QColor(light.pixel(4, 4)).lightness(), 240);
    EXPECT_LT(QColor(light.pixel(52, 52)).lightness(), 240);
    EXPECT_EQ(QColor(dark.pixel(28, 28)), QColor(18, 18, 20));

    drawing.background = 0x336699;
    for (bool theme : {false, true}) {
        const QImage own = QImage::fromData(
                *CanvaExport::data(drawing, theme, CanvaExport::Format::Png), "PNG");
        EXPECT_EQ(QColor(own.pixel(28, 28)), QColor(0x33, 0x66, 0x99)) << theme;
    }
}

TEST(CanvaExport, AnEmptyDrawingExportsNothing)
{
    QString error;
    EXPECT_FALSE(CanvaExport::area(doc(1, {})));
    EXPECT_FALSE(CanvaExport::data(doc(1, {}), false, CanvaExport::Format::Png, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(CanvaExport, ProposesTheTitleAsAFileName)
{
    // The title's slash would be read as a folder, so it becomes a hyphen.
    EXPECT_EQ(CanvaExport::proposedFileName(oneRectangle(), CanvaExport::Format::Png),
              QStringLiteral("Piano-Schema.png"));
    EXPECT_EQ(CanvaExport::proposedFileName(oneRectangle(), CanvaExport::Format::Pdf),
              QStringLiteral("Piano-Schema.pdf"));
}

TEST(CanvaExport, AHugeDrawingIsShrunkToAPictureAndAPageThatCanBeMade)
{
    // At two pixels a unit this line would need about 2e300 pixels, so the whole drawing is scaled
    // down. The height shrinks to almost nothing with it, and the check for a null picture makes
    // sure that some row is left.
    CanvaElement line = polyline(Kind::Line, 0, 0, {{0, 0}, {1e300, 40}});
    const CanvaDoc drawing = doc(1, QStringLiteral("Lunghissimo"), {line});
    const QImage image =
            QImage::fromData(*CanvaExport::data(drawing, false, CanvaExport::Format::Png), "PNG");
    EXPECT_FALSE(image.isNull());
    EXPECT_LE(image.width(), 16384);
    const QSizeF page = pdfPageSize(*CanvaExport::data(drawing, false, CanvaExport::Format::Pdf));
    EXPECT_LE(page.width(), 14400.5);
    // The lower bound shows that the page is made no smaller than the limit of 14400 points asks.
    // It also catches the −1 width that pdfPageSize returns when there is no single page.
    EXPECT_GT(page.width(), 14000);
}

TEST(CanvaExport, WritesTheFileOrSaysWhyNot)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("schema.png");
    QString error;
    ASSERT_TRUE(CanvaExport::write(oneRectangle(), false, CanvaExport::Format::Png, path, &error));
    EXPECT_EQ(QImage(path).size(), QSize(336, 236));
    EXPECT_FALSE(CanvaExport::write(oneRectangle(), false, CanvaExport::Format::Pdf,
                                    folder.filePath("manca/schema.pdf"), &error));
    EXPECT_FALSE(error.isEmpty());
}
