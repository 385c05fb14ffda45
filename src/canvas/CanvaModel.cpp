#include "canvas/CanvaModel.h"

#include "model/RawValues.h"

#include <QCoreApplication>
#include <QHashFunctions>
#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace {

QString translated(const char *text)
{
    return QCoreApplication::translate("Canva", text);
}

// The stored name of each case, as files and settings write it.
constexpr RawValueTable<CanvaAlign, 3> alignNames{{{
        {CanvaAlign::Left, "left"},
        {CanvaAlign::Center, "center"},
        {CanvaAlign::Right, "right"},
}}};
constexpr RawValueTable<CanvaFill, 3> fillNames{{{
        {CanvaFill::Hachure, "hachure"},
        {CanvaFill::CrossHatch, "crossHatch"},
        {CanvaFill::Solid, "solid"},
}}};
constexpr RawValueTable<CanvaPattern, 4> patternNames{
        {{
                {CanvaPattern::None, "none", QT_TRANSLATE_NOOP("Canva", "Liscio")},
                {CanvaPattern::Dots, "dots", QT_TRANSLATE_NOOP("Canva", "Puntini")},
                {CanvaPattern::Grid, "grid", QT_TRANSLATE_NOOP("Canva", "Quadretti")},
                {CanvaPattern::Lines, "lines", QT_TRANSLATE_NOOP("Canva", "Righe")},
        }},
        "Canva"};
constexpr RawValueTable<CanvaSort, 3> sortNames{
        {{
                {CanvaSort::Modified, "modified", QT_TRANSLATE_NOOP("Canva", "Ultima modifica")},
                {CanvaSort::Created, "created", QT_TRANSLATE_NOOP("Canva", "Data di creazione")},
                {CanvaSort::Title, "title", QT_TRANSLATE_NOOP("Canva", "Titolo")},
        }},
        "Canva"};
constexpr RawValueTable<CanvaTool, 10> toolNames{{{
        {CanvaTool::Hand, "hand"},
        {CanvaTool::Select, "select"},
        {CanvaTool::Rectangle, "rectangle"},
        {CanvaTool::Diamond, "diamond"},
        {CanvaTool::Ellipse, "ellipse"},
        {CanvaTool::Arrow, "arrow"},
        {CanvaTool::Line, "line"},
        {CanvaTool::Pencil, "pencil"},
        {CanvaTool::Text, "text"},
        {CanvaTool::Eraser, "eraser"},
}}};
constexpr RawValueTable<CanvaElement::Kind, 7> kindNames{{{
        {CanvaElement::Kind::Rectangle, "rectangle"},
        {CanvaElement::Kind::Diamond, "diamond"},
        {CanvaElement::Kind::Ellipse, "ellipse"},
        {CanvaElement::Kind::Arrow, "arrow"},
        {CanvaElement::Kind::Line, "line"},
        {CanvaElement::Kind::Pencil, "pencil"},
        {CanvaElement::Kind::Text, "text"},
}}};

} // namespace

namespace CanvaCases {

QString raw(CanvaAlign align)
{
    return alignNames.raw(align);
}

QString raw(CanvaFill fill)
{
    return fillNames.raw(fill);
}

QString raw(CanvaPattern pattern)
{
    return patternNames.raw(pattern);
}

QString raw(CanvaSort sort)
{
    return sortNames.raw(sort);
}

QString raw(CanvaTool tool)
{
    return toolNames.raw(tool);
}

std::optional<CanvaAlign> align(QStringView text)
{
    return alignNames.fromRaw(text.toString());
}

std::optional<CanvaFill> fill(QStringView text)
{
    return fillNames.fromRaw(text.toString());
}

std::optional<CanvaPattern> pattern(QStringView text)
{
    return patternNames.fromRaw(text.toString());
}

std::optional<CanvaSort> sort(QStringView text)
{
    return sortNames.fromRaw(text.toString());
}

QString label(CanvaPattern pattern)
{
    return patternNames.label(pattern);
}

QString label(CanvaSort sort)
{
    return sortNames.label(sort);
}

} // namespace CanvaCases

double factor(CanvaAlign align)
{
    switch (align) {
    case CanvaAlign::Left:
        return 0;
    case CanvaAlign::Center:
        return 0.5;
    case CanvaAlign::Right:
        return 1;
    }
    return 0;
}

Qt::Alignment qtAlignment(CanvaAlign align)
{
    switch (align) {
    case CanvaAlign::Left:
        return Qt::AlignLeft;
    case CanvaAlign::Center:
        return Qt::AlignHCenter;
    case CanvaAlign::Right:
        return Qt::AlignRight;
    }
    return Qt::AlignLeft;
}

CanvaToolInfo CanvaToolInfo::of(CanvaTool tool)
{
    switch (tool) {
    case CanvaTool::Hand:
        return {u'h', std::nullopt, u"hand.raised"_s, translated("Mano (sposta il foglio)"), false};
    case CanvaTool::Select:
        return {u'v', u'1', u"cursorarrow"_s, translated("Seleziona"), false};
    case CanvaTool::Rectangle:
        return {u'r', u'2', u"square"_s, translated("Rettangolo"), true};
    case CanvaTool::Diamond:
        return {u'd', u'3', u"diamond"_s, translated("Rombo"), true};
    case CanvaTool::Ellipse:
        return {u'o', u'4', u"circle"_s, translated("Ellisse"), true};
    case CanvaTool::Arrow:
        return {u'a', u'5', u"arrow.right"_s, translated("Freccia"), true};
    case CanvaTool::Line:
        return {u'l', u'6', u"line.diagonal"_s, translated("Linea"), true};
    case CanvaTool::Pencil:
        return {u'p', u'7', u"pencil.tip"_s, translated("Disegno a mano"), true};
    case CanvaTool::Text:
        return {u't', u'8', u"textformat"_s, translated("Testo"), true};
    case CanvaTool::Eraser:
        return {u'e', u'0', u"eraser"_s, translated("Gomma"), false};
    }
    return {};
}

size_t qHash(const CanvaPoint &point, size_t seed) noexcept
{
    return qHashMulti(seed, point.x, point.y);
}

QString CanvaElement::raw(Kind kind)
{
    return kindNames.raw(kind);
}

std::optional<CanvaElement::Kind> CanvaElement::kindNamed(QStringView text)
{
    return kindNames.fromRaw(text.toString());
}

qint64 CanvaElement::randomSeed()
{
    // bounded() draws without modulo bias.
    return qint64(QRandomGenerator::system()->bounded(1000000u));
}

QString CanvaDoc::untitled()
{
    return translated("Disegno senza titolo");
}

bool CanvaDoc::isDark(bool theme) const
{
    if (!background)
        return theme;
    const quint32 rgb = *background;
    const double luma =
            (0.299 * ((rgb >> 16) & 0xFF) + 0.587 * ((rgb >> 8) & 0xFF) + 0.114 * (rgb & 0xFF))
            / 255;
    return luma < 0.5;
}

QColor CanvaDoc::boardColor(bool theme) const
{
    if (background)
        return QColor::fromRgb(QRgb(0xFF000000u | (*background & 0xFFFFFFu)));
    return theme ? QColor(18, 18, 20) : QColor(Qt::white);
}

namespace CanvaPalette {

quint32 shownRgb(quint32 color, bool dark)
{
    // Only the default ink exactly, top byte included, changes.
    if (dark && color == canvaDefaultInk)
        return 0xE8E4DC;
    return color & 0xFFFFFF;
}

QColor shown(quint32 color, bool dark)
{
    return QColor::fromRgb(QRgb(0xFF000000u | shownRgb(color, dark)));
}

} // namespace CanvaPalette
