#include "pdf/PDFTextStyle.h"

#include <QLocale>
#include <QPaintDevice>

#include <array>
#include <cmath>

namespace PDFToolbarAlign {

PDFTextAlign toAlign(int value)
{
    switch (value) {
    case 1:
        return PDFTextAlign::Center;
    case 2:
        return PDFTextAlign::Right;
    default:
        return PDFTextAlign::Left;
    }
}

int fromAlign(PDFTextAlign align)
{
    switch (align) {
    case PDFTextAlign::Center:
        return 1;
    case PDFTextAlign::Right:
        return 2;
    default:
        return 0;
    }
}

} // namespace PDFToolbarAlign

namespace PDFTextFonts {

namespace {

struct Standard
{
    const char *name;
    const char *family; // the generic name of the standard font
    QFont::Weight weight;
    bool italic;
};

constexpr std::array<Standard, 12> standards{{
        {"Helvetica", "Helvetica", QFont::Normal, false},
        {"Helvetica-Bold", "Helvetica", QFont::Bold, false},
        {"Helvetica-Oblique", "Helvetica", QFont::Normal, true},
        {"Helvetica-BoldOblique", "Helvetica", QFont::Bold, true},
        {"Times-Roman", "Times", QFont::Normal, false},
        {"Times-Bold", "Times", QFont::Bold, false},
        {"Times-Italic", "Times", QFont::Normal, true},
        {"Times-BoldItalic", "Times", QFont::Bold, true},
        {"Courier", "Courier", QFont::Normal, false},
        {"Courier-Bold", "Courier", QFont::Bold, false},
        {"Courier-Oblique", "Courier", QFont::Normal, true},
        {"Courier-BoldOblique", "Courier", QFont::Bold, true},
}};

const Standard *standard(const QString &name)
{
    for (const Standard &entry : standards) {
        if (name == QLatin1String(entry.name))
            return &entry;
    }
    return nullptr;
}

} // namespace

QList<PDFTextFont> all()
{
    return {PDFTextFont::Helvetica, PDFTextFont::HelveticaBold, PDFTextFont::Times,
            PDFTextFont::Courier};
}

QString raw(PDFTextFont font)
{
    switch (font) {
    case PDFTextFont::HelveticaBold:
        return QStringLiteral("Helvetica-Bold");
    case PDFTextFont::Times:
        return QStringLiteral("Times-Roman");
    case PDFTextFont::Courier:
        return QStringLiteral("Courier");
    default:
        return QStringLiteral("Helvetica");
    }
}

QString name(PDFTextFont font)
{
    switch (font) {
    case PDFTextFont::HelveticaBold:
        return QStringLiteral("Helvetica Bold");
    case PDFTextFont::Times:
        return QStringLiteral("Times");
    case PDFTextFont::Courier:
        return QStringLiteral("Courier");
    default:
        return QStringLiteral("Helvetica");
    }
}

std::optional<PDFTextFont> fromRaw(const QString &rawName)
{
    for (PDFTextFont font : all()) {
        if (raw(font) == rawName)
            return font;
    }
    return std::nullopt;
}

bool isStandard(const QString &postScriptName)
{
    return standard(postScriptName) != nullptr;
}

QString standardOr(const QString &postScriptName)
{
    return isStandard(postScriptName) ? postScriptName : QStringLiteral("Helvetica");
}

QFont font(const QString &postScriptName, double size, const QPaintDevice *device)
{
    const Standard *entry = standard(postScriptName);
    if (!entry)
        entry = standard(QStringLiteral("Helvetica"));
    // The Liberation fonts have the standard fonts' widths, so text measured
    // here stands where other viewers draw it; Qt does not take them for the
    // generic names by itself.
    const QString family = QString::fromLatin1(entry->family);
    const QString twin = family == QLatin1String("Times")     ? QStringLiteral("Liberation Serif")
                         : family == QLatin1String("Courier") ? QStringLiteral("Liberation Mono")
                                                              : QStringLiteral("Liberation Sans");
    QFont made(twin);
    made.setFamilies({twin, family});
    made.setStyleHint(entry->family[0] == 'T'   ? QFont::Serif
                      : entry->family[0] == 'C' ? QFont::Monospace
                                                : QFont::SansSerif);
    made.setWeight(entry->weight);
    made.setItalic(entry->italic);
    // Same shapes at every zoom, so a box's text breaks and measures alike.
    made.setHintingPreference(QFont::PreferNoHinting);
    made.setKerning(false);
    const double dpi = device ? device->logicalDpiY() : 72.0;
    made.setPointSizeF(qMax(0.5, size * 72.0 / dpi));
    return made;
}

} // namespace PDFTextFonts

namespace PDFStyleEntry {

QString formatSize(double size)
{
    QString text = QString::number(size, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))
        && !text.contains(QLatin1Char('n')) && !text.contains(QLatin1Char('i')))
        text += QStringLiteral(".0");
    return text;
}

QString encode(const PDFTextStyle &style)
{
    const quint32 rgb = style.color & 0xFFFFFFu;
    const QString color = QStringLiteral("%1%2%3")
                                  .arg((rgb >> 16) & 0xFF, 2, 16, QLatin1Char('0'))
                                  .arg((rgb >> 8) & 0xFF, 2, 16, QLatin1Char('0'))
                                  .arg(rgb & 0xFF, 2, 16, QLatin1Char('0'))
                                  .toUpper();
    const int align = style.align == PDFTextAlign::Right    ? 1
                      : style.align == PDFTextAlign::Center ? 2
                                                            : 0;
    return QStringList{style.font.isEmpty() ? QStringLiteral("Helvetica") : style.font,
                       formatSize(style.size), color, QString::number(align)}
            .join(QLatin1Char('|'));
}

bool apply(const QString &entry, PDFTextStyle &style)
{
    const QStringList fields = entry.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    if (fields.size() < 4)
        return false;
    bool sizeOk = false;
    const double size = fields[1].toDouble(&sizeOk);
    style.size = sizeOk && std::isfinite(size) ? size : 16.0;
    style.font = PDFTextFonts::standardOr(fields[0]);
    QString color = fields[2];
    if (color.startsWith(QLatin1Char('+')))
        color.remove(0, 1);
    bool colorOk = false;
    const uint value = color.toUInt(&colorOk, 16);
    if (colorOk)
        style.color = value & 0xFFFFFFu;
    bool alignOk = false;
    const int align = fields[3].toInt(&alignOk);
    style.align = !alignOk     ? PDFTextAlign::Left
                  : align == 1 ? PDFTextAlign::Right
                  : align == 2 ? PDFTextAlign::Center
                               : PDFTextAlign::Left;
    return true;
}

} // namespace PDFStyleEntry
