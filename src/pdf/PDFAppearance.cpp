#include "pdf/PDFAppearance.h"

#include "pdf/PDFAnnotation.h"
#include "pdf/PDFTextLayout.h"

#include <QHash>
#include <QStringList>

namespace PDFAppearance {

namespace {

QByteArray rgb(quint32 color)
{
    return number(((color >> 16) & 0xFF) / 255.0) + ' ' + number(((color >> 8) & 0xFF) / 255.0)
           + ' ' + number((color & 0xFF) / 255.0);
}

QByteArray point(const QPointF &p)
{
    return number(p.x()) + ' ' + number(p.y());
}

PDFAppearanceStream highlight(const PDFAnnotation &annotation)
{
    PDFAppearanceStream stream;
    stream.bbox = annotation.rect;
    stream.opacity = annotation.opacity;
    stream.multiply = true;
    QByteArray content = "/GS0 gs " + rgb(annotation.color) + " rg\n";
    for (const QPolygonF &quad : annotation.quads) {
        if (quad.size() < 4)
            continue;
        // Upper-left, upper-right, lower-left, lower-right: round the edge.
        content += point(quad[0]) + " m " + point(quad[1]) + " l " + point(quad[3]) + " l "
                   + point(quad[2]) + " l h f\n";
    }
    stream.content = content;
    return stream;
}

PDFAppearanceStream ink(const PDFAnnotation &annotation)
{
    PDFAppearanceStream stream;
    stream.bbox = annotation.rect;
    stream.opacity = annotation.opacity;
    QByteArray content = rgb(annotation.color) + " RG " + number(annotation.width) + " w 1 J 1 j\n";
    if (annotation.opacity < 1)
        content.prepend("/GS0 gs ");
    for (const QPolygonF &path : annotation.inkPaths) {
        if (path.isEmpty())
            continue;
        content += point(path.first()) + " m";
        for (qsizetype i = 1; i < path.size(); ++i)
            content += ' ' + point(path[i]) + " l";
        if (path.size() == 1)
            content += ' ' + point(path.first() + QPointF(0.5, 0)) + " l";
        content += " S\n";
    }
    stream.content = content;
    return stream;
}

PDFAppearanceStream freeText(const PDFAnnotation &annotation)
{
    PDFAppearanceStream stream;
    // The text is laid out upright; a turned box turns its drawing with it.
    const PDFPageGeometry turned = annotation.boxGeometry();
    stream.bbox = QRectF(QPointF(0, 0), turned.displaySize());
    if (turned.rotation != 0)
        stream.matrix = QTransform(1, 0, 0, -1, 0, stream.bbox.height()) * turned.fromDisplay();
    const PDFTextStyle &style = annotation.textStyle;
    stream.baseFont = PDFTextFonts::standardOr(style.font);
    if (annotation.contents.isEmpty())
        return stream;
    const QRectF text = PDFTextLayout::textRect(stream.bbox, annotation.contents, style);
    const QFontMetricsF fm = PDFTextLayout::metrics(style);
    QByteArray content = "q BT /F1 " + number(style.size) + " Tf " + rgb(style.color) + " rg\n";
    const QStringList lines = annotation.contents.split(QLatin1Char('\n'));
    // text.bottom() is the top edge in page space: lines run downwards from it.
    double baseline = text.bottom() - fm.ascent();
    for (const QString &line : lines) {
        const double width = fm.horizontalAdvance(line);
        double x = text.left();
        if (style.align == PDFTextAlign::Center)
            x += (text.width() - width) / 2;
        else if (style.align == PDFTextAlign::Right)
            x += text.width() - width;
        if (!line.isEmpty())
            content += "1 0 0 1 " + number(x) + ' ' + number(baseline) + " Tm <"
                       + winAnsi(line).toHex() + "> Tj\n";
        baseline -= fm.lineSpacing();
    }
    content += "ET Q\n";
    stream.content = content;
    return stream;
}

} // namespace

PDFAppearanceStream make(const PDFAnnotation &annotation)
{
    switch (annotation.kind) {
    case PDFAnnotationKind::Highlight:
        return highlight(annotation);
    case PDFAnnotationKind::Ink:
        return ink(annotation);
    case PDFAnnotationKind::FreeText:
        return freeText(annotation);
    default:
        return {};
    }
}

QByteArray number(double value)
{
    if (!std::isfinite(value))
        return "0";
    QByteArray text = QByteArray::number(value, 'f', 4);
    while (text.contains('.') && (text.endsWith('0') || text.endsWith('.')))
        text.chop(1);
    if (text == "-0")
        text = "0";
    return text;
}

QByteArray winAnsi(const QString &text)
{
    static const QHash<char32_t, char> extras{
            {0x20AC, char(0x80)}, {0x201A, char(0x82)}, {0x0192, char(0x83)}, {0x201E, char(0x84)},
            {0x2026, char(0x85)}, {0x2020, char(0x86)}, {0x2021, char(0x87)}, {0x02C6, char(0x88)},
            {0x2030, char(0x89)}, {0x0160, char(0x8A)}, {0x2039, char(0x8B)}, {0x0152, char(0x8C)},
            {0x017D, char(0x8E)}, {0x2018, char(0x91)}, {0x2019, char(0x92)}, {0x201C, char(0x93)},
            {0x201D, char(0x94)}, {0x2022, char(0x95)}, {0x2013, char(0x96)}, {0x2014, char(0x97)},
            {0x02DC, char(0x98)}, {0x2122, char(0x99)}, {0x0161, char(0x9A)}, {0x203A, char(0x9B)},
            {0x0153, char(0x9C)}, {0x017E, char(0x9E)}, {0x0178, char(0x9F)},
    };
    QByteArray bytes;
    for (char32_t code : text.toUcs4()) {
        if (code == '\t')
            bytes += ' ';
        else if ((code >= 0x20 && code < 0x7F) || (code >= 0xA0 && code <= 0xFF))
            bytes += char(code);
        else if (const auto found = extras.constFind(code); found != extras.cend())
            bytes += *found;
        else
            bytes += '?';
    }
    return bytes;
}

} // namespace PDFAppearance
