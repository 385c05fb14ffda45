/*
 * Walks a text document block by block and turns every block into a paragraph of measures and
 * styled runs. Block formats give margins, alignment and line height, while non-empty fragments go
 * through runOf, which settles font, size and colours. One Families cache serves the whole walk.
 * The largest run size in a block feeds its line height, so the runs must be gathered first.
 */
#include "importexport/PrintedParagraphs.h"

#include <QFontInfo>
#include <QHash>
#include <QTextBlock>
#include <QTextDocument>

namespace PrintedParagraphs {

namespace {

QColor overPaper(const QColor &color)
{
    const QColor rgb = color.toRgb();
    const qreal alpha = rgb.alphaF();
    const auto blend = [alpha](qreal channel) {
        return channel * alpha + (1 - alpha);
    };
    return QColor::fromRgbF(float(blend(rgb.redF())), float(blend(rgb.greenF())),
                            float(blend(rgb.blueF())));
}

// The family the font system really uses for a font, such as "DejaVu Serif"
// for the generic "serif", so that another program finds it by name.
class Families
{
public:
    QString of(const QFont &font)
    {
        const QString key = font.key();
        // The font system is asked once per distinct font key; later runs in the same font get the
        // stored name.
        auto found = m_families.constFind(key);
        if (found == m_families.cend())
            found = m_families.insert(key, QFontInfo(font).family());
        return *found;
    }

private:
    QHash<QString, QString> m_families;
};

Alignment alignmentOf(Qt::Alignment alignment)
{
    if (alignment & Qt::AlignHCenter)
        return Alignment::Center;
    if (alignment & Qt::AlignJustify)
        return Alignment::Justify;
    if (alignment & (Qt::AlignRight | Qt::AlignTrailing))
        return Alignment::Right;
    return Alignment::Left;
}

Run runOf(const QString &text, const QTextCharFormat &format, const QColor &textColor,
          Families &families)
{
    const QFont font = format.font();
    Run run;
    run.text = text;
    run.family = families.of(font);
    // pixelSize is -1 for a font sized in points, which then gives its point size; pixels pass as
    // points one to one.
    run.size = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF();
    run.bold = font.weight() >= QFont::DemiBold;
    run.italic = font.italic();
    run.underline = format.fontUnderline();
    run.strike = format.fontStrikeOut();
    const QBrush foreground = format.foreground();
    run.color = overPaper(foreground.style() != Qt::NoBrush ? foreground.color() : textColor);
    const QBrush background = format.background();
    // A fully transparent background must stay unset: blended, it would become opaque white.
    if (background.style() != Qt::NoBrush && background.color().alpha() > 0)
        run.background = overPaper(background.color());
    if (format.isAnchor())
        run.link = format.anchorHref();
    return run;
}

} // namespace

QList<Paragraph> read(const QTextDocument &text)
{
    Families families;
    QList<Paragraph> paragraphs;
    paragraphs.reserve(text.blockCount());
    const QColor textColor(Qt::black);
    for (QTextBlock block = text.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat format = block.blockFormat();
        Paragraph paragraph;
        paragraph.left = format.leftMargin();
        paragraph.right = format.rightMargin();
        paragraph.firstLine = format.textIndent();
        paragraph.before = format.topMargin();
        paragraph.after = format.bottomMargin();
        paragraph.alignment = alignmentOf(format.alignment());
        // With left 24 and first line -18 the marker starts at 6, and a tab after it lands on 24,
        // where the wrapped lines begin.
        if (paragraph.firstLine < 0)
            paragraph.tab = paragraph.left;
        qreal largest = 0;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid() || fragment.length() == 0)
                continue;
            Run run = runOf(fragment.text(), fragment.charFormat(), textColor, families);
            largest = std::max(largest, run.size);
            paragraph.runs.append(std::move(run));
        }
        // With 12 as the largest size a single line is 14.04, so an extra 7.02 makes the factor
        // 1.5. A block without runs uses the default font, whose pixel size is -1 when set in
        // points; the factor then stays 1.
        if (format.lineHeightType() == QTextBlockFormat::LineDistanceHeight) {
            // The extra space between lines, as a share of a single line
            // (about 1.17 times the font size).
            const qreal single = (largest > 0 ? largest : text.defaultFont().pixelSize()) * 1.17;
            if (single > 0)
                paragraph.lineFactor = 1 + format.lineHeight() / single;
        }
        paragraphs.append(std::move(paragraph));
    }
    return paragraphs;
}

} // namespace PrintedParagraphs
