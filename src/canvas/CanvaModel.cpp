#include "canvas/CanvaModel.h"

#include <QCoreApplication>
#include <QHashFunctions>
#include <QRandomGenerator>

using namespace Qt::StringLiterals;

namespace {

QString translated(const char *text)
{
    return QCoreApplication::translate("Canva", text);
}

// The case of cases whose stored name is text, or none.
template<typename Enum, size_t N>
std::optional<Enum> caseNamed(const std::array<Enum, N> &cases, QStringView text)
{
    for (Enum value : cases) {
        if (CanvaCases::raw(value) == text)
            return value;
    }
    return std::nullopt;
}

} // namespace

namespace CanvaCases {

QString raw(CanvaAlign align)
{
    switch (align) {
    case CanvaAlign::Left:
        return u"left"_s;
    case CanvaAlign::Center:
        return u"center"_s;
    case CanvaAlign::Right:
        return u"right"_s;
    }
    return {};
}

QString raw(CanvaFill fill)
{
    switch (fill) {
    case CanvaFill::Hachure:
        return u"hachure"_s;
    case CanvaFill::CrossHatch:
        return u"crossHatch"_s;
    case CanvaFill::Solid:
        return u"solid"_s;
    }
    return {};
}

QString raw(CanvaPattern pattern)
{
    switch (pattern) {
    case CanvaPattern::None:
        return u"none"_s;
    case CanvaPattern::Dots:
        return u"dots"_s;
    case CanvaPattern::Grid:
        return u"grid"_s;
    case CanvaPattern::Lines:
        return u"lines"_s;
    }
    return {};
}

QString raw(CanvaSort sort)
{
    switch (sort) {
    case CanvaSort::Modified:
        return u"modified"_s;
    case CanvaSort::Created:
        return u"created"_s;
    case CanvaSort::Title:
        return u"title"_s;
    }
    return {};
}

QString raw(CanvaTool tool)
{
    switch (tool) {
    case CanvaTool::Hand:
        return u"hand"_s;
    case CanvaTool::Select:
        return u"select"_s;
    case CanvaTool::Rectangle:
        return u"rectangle"_s;
    case CanvaTool::Diamond:
        return u"diamond"_s;
    case CanvaTool::Ellipse:
        return u"ellipse"_s;
    case CanvaTool::Arrow:
        return u"arrow"_s;
    case CanvaTool::Line:
        return u"line"_s;
    case CanvaTool::Pencil:
        return u"pencil"_s;
    case CanvaTool::Text:
        return u"text"_s;
    case CanvaTool::Eraser:
        return u"eraser"_s;
    }
    return {};
}

std::optional<CanvaAlign> align(QStringView text)
{
    return caseNamed(aligns, text);
}

std::optional<CanvaFill> fill(QStringView text)
{
    return caseNamed(fills, text);
}

std::optional<CanvaPattern> pattern(QStringView text)
{
    return caseNamed(patterns, text);
}

std::optional<CanvaSort> sort(QStringView text)
{
    return caseNamed(sorts, text);
}

QString label(CanvaPattern pattern)
{
    switch (pattern) {
    case CanvaPattern::None:
        return translated("Liscio");
    case CanvaPattern::Dots:
        return translated("Puntini");
    case CanvaPattern::Grid:
        return translated("Quadretti");
    case CanvaPattern::Lines:
        return translated("Righe");
    }
    return {};
}

QString label(CanvaSort sort)
{
    switch (sort) {
    case CanvaSort::Modified:
        return translated("Ultima modifica");
    case CanvaSort::Created:
        return translated("Data di creazione");
    case CanvaSort::Title:
        return translated("Titolo");
    }
    return {};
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
    switch (kind) {
    case Kind::Rectangle:
        return u"rectangle"_s;
    case Kind::Diamond:
        return u"diamond"_s;
    case Kind::Ellipse:
        return u"ellipse"_s;
    case Kind::Arrow:
        return u"arrow"_s;
    case Kind::Line:
        return u"line"_s;
    case Kind::Pencil:
        return u"pencil"_s;
    case Kind::Text:
        return u"text"_s;
    }
    return {};
}

std::optional<CanvaElement::Kind> CanvaElement::kindNamed(QStringView text)
{
    for (Kind value : kinds) {
        if (raw(value) == text)
            return value;
    }
    return std::nullopt;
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
