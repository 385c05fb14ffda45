// Text on the sheet: its face, its metrics and the glyphs of a text element
// placed line by line as the renderer draws them.

#include "canvas/CanvaRender.h"

#include "appearance/Typography.h"

#include <QFontMetricsF>
#include <QImage>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr double textFontSizeLimit = 2000;
// Lines past this count are dropped in lines(), so size() and layout() agree on what is left out.
constexpr qsizetype textLineLimit = 2000;

// The reference on which canvas text is measured: 96 dots per inch, so a
// sheet unit is one pixel whatever the screen.
const QImage &measuringDevice()
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        // 3780 dots per metre × 0.0254 is about 96 dots per inch.
        image.setDotsPerMeterX(3780);
        image.setDotsPerMeterY(3780);
        return image;
    }();
    return device;
}

double capped(double fontSize)
{
    // A size of zero or below is measured as 1.
    return std::clamp(fontSize, 1.0, textFontSizeLimit);
}

QFont measuringFont(double fontSize)
{
    return CanvaText::font(capped(fontSize), &measuringDevice());
}

QFontMetricsF metrics(double fontSize)
{
    return QFontMetricsF(measuringFont(fontSize), &measuringDevice());
}

} // namespace

namespace CanvaText {

QFont font(double size, const QPaintDevice *device)
{
    QFont face = Typography::named(QStringLiteral("Noteworthy-Light"), size);
    const double dpi = device ? device->logicalDpiY() : 96.0;
    // A point is 1/72 inch, so this makes the face size pixels high on the device: 24 at 96 dpi is
    // 18 points. The floor of 0.1 keeps the point size above zero, as Qt requires.
    face.setPointSizeF(std::max(size, 0.1) * 72.0 / dpi);
    return face;
}

QStringList lines(const QString &text)
{
    // Empty text still gives one line, so a new text element has a height.
    QStringList split = text.isEmpty() ? QStringList{QStringLiteral(" ")} : text.split(u'\n');
    if (split.size() > textLineLimit)
        split.resize(textLineLimit);
    return split;
}

double lineHeight(double fontSize)
{
    const QFontMetricsF m = metrics(fontSize);
    // The natural height is rounded up before the 8% is added: 30.2 becomes 31, then 33.48.
    return std::ceil(m.ascent() + m.descent() + m.leading()) * 1.08;
}

double width(const QString &line, double fontSize)
{
    return metrics(fontSize).horizontalAdvance(line.isEmpty() ? QStringLiteral(" ") : line);
}

QSizeF size(const QString &text, double fontSize)
{
    const QStringList split = lines(text);
    const QFontMetricsF m = metrics(fontSize);
    double widest = 0;
    for (const QString &line : split)
        widest = std::max(widest, m.horizontalAdvance(line.isEmpty() ? QStringLiteral(" ") : line));
    // The 4 extra units are the inset of 2 on each side that layout() applies.
    return QSizeF(std::ceil(widest) + 4, lineHeight(fontSize) * double(split.size()));
}

QList<PlacedGlyphs> layout(const CanvaElement &element)
{
    QList<PlacedGlyphs> placed;
    const QStringList split = lines(element.text);
    const double lh = lineHeight(element.fontSize);
    const CanvaAlign align = element.align.value_or(CanvaAlign::Left);
    const double available = std::max(element.w - 4, 0.0);
    const QFont face = measuringFont(element.fontSize);
    for (qsizetype i = 0; i < split.size(); ++i) {
        const double lw = align == CanvaAlign::Left ? 0 : width(split[i], element.fontSize);
        const double x = element.x + 2 + std::max(factor(align) * (available - lw), 0.0);
        // Puts the extra 8% above the line: a height of 32.4 moves the top down by 2.4.
        const double top = element.y + double(i) * lh + (lh - lh / 1.08);
        QTextLayout line(split[i], face, const_cast<QImage *>(&measuringDevice()));
        line.beginLayout();
        // No width is set, so the line takes the whole string, and drawn text breaks only where
        // lines() split it.
        line.createLine();
        line.endLayout();
        // Glyph positions are on the baseline, from the line's top left.
        for (const QGlyphRun &run : line.glyphRuns())
            placed.append({QPointF(x, top), run});
    }
    return placed;
}

} // namespace CanvaText
