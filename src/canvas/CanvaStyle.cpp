/*
 * Copies drawing attributes between an element and a CanvaStyle, names colours in words, and works
 * out which rows the style panel shows. The rows take two steps: ofTool() sets the flags for a
 * tool, or add() gathers them one selected element at a time, and rows() then turns the flags and
 * the shown style into an ordered list. The title table is read by enum position, so it has to
 * change together with CanvaStyleRow.
 */
#include "canvas/CanvaStyle.h"

#include <QColor>
#include <QCoreApplication>

QString CanvaStyleChoices::colorName(quint32 color)
{
    const auto named = [](const char *name) {
        return QCoreApplication::translate("CanvaStyleChoices", name);
    };
    // The mask drops the top byte, so 0xFF1E1E1E and 0x1E1E1E both give "Nero".
    switch (color & 0xFFFFFF) {
    case 0x1E1E1E:
        return named("Nero");
    case 0xE03131:
        return named("Rosso");
    case 0x2F9E44:
        return named("Verde");
    case 0x1971C2:
        return named("Blu");
    case 0xF08C00:
        return named("Arancione");
    case 0x9C36B5:
        return named("Viola");
    case 0xFFC9C9:
        return named("Rosso chiaro");
    case 0xB2F2BB:
        return named("Verde chiaro");
    case 0xA5D8FF:
        return named("Azzurro");
    case 0xFFEC99:
        return named("Giallo chiaro");
    case 0xE5DBFF:
        return named("Lilla");
    case 0xFFFFFF:
        return named("Bianco");
    case 0xFBF7EE:
        return named("Avorio");
    case 0xF5EDD6:
        return named("Crema");
    case 0xF1F3F5:
        return named("Grigio chiaro");
    case 0xE7F5FF:
        return named("Azzurro chiaro");
    case 0xEBFBEE:
        return named("Verde menta");
    case 0xFFF0F6:
        return named("Rosa chiaro");
    case 0x2B2F36:
        return named("Ardesia");
    case 0x1F3A2E:
        return named("Verde lavagna");
    case 0x121214:
        return named("Nero lavagna");
    default:
        return QColor::fromRgb(color & 0xFFFFFF).name().toUpper();
    }
}

CanvaStyle CanvaStyle::of(const CanvaElement &element)
{
    CanvaStyle style;
    style.stroke = element.stroke;
    style.fill = element.fill;
    style.fillStyle = element.fillStyle;
    style.strokeWidth = element.strokeWidth;
    style.roughness = element.roughness;
    style.opacity = element.opacity;
    style.fontSize = element.fontSize;
    style.align = element.align.value_or(CanvaAlign::Left);
    // No bend and a bend of zero both read as straight.
    style.curved = element.bend && *element.bend != 0;
    return style;
}

void CanvaStyle::applyTo(CanvaElement &element) const
{
    element.stroke = stroke;
    element.fill = fill;
    element.fillStyle = fillStyle;
    element.strokeWidth = strokeWidth;
    element.roughness = roughness;
    element.opacity = opacity;
    element.fontSize = fontSize;
    // Kinds other than text lose any alignment they had. A text that had none ends up with an
    // explicit Left after of() and applyTo().
    element.align = element.kind == CanvaElement::Kind::Text ? std::optional(align) : std::nullopt;
    // A connector already bent keeps its own bend, so changing just its colour does not reshape
    // the curve. The default is computed only for a straight one; anything not curved, or not a
    // connector, has its bend cleared.
    if (element.isConnector() && curved) {
        if (!element.bend || *element.bend == 0)
            element.bend = CanvaElement::defaultBend(element);
    } else {
        element.bend.reset();
    }
}

CanvaStyleRows CanvaStyleRows::ofTool(CanvaTool tool)
{
    // The selection flag stays false here, which keeps the Actions row away while only a tool is
    // chosen.
    CanvaStyleRows rows;
    rows.closedShape = tool == CanvaTool::Rectangle || tool == CanvaTool::Diamond
                       || tool == CanvaTool::Ellipse;
    rows.stroked = tool != CanvaTool::Text;
    rows.connector = tool == CanvaTool::Arrow || tool == CanvaTool::Line;
    rows.text = tool == CanvaTool::Text;
    return rows;
}

void CanvaStyleRows::add(CanvaElement::Kind kind)
{
    using Kind = CanvaElement::Kind;
    selection = true;
    // Flags are only ever switched on, so a mixed selection gets the union: a rectangle and a text
    // together set closedShape, stroked and text.
    closedShape |= kind == Kind::Rectangle || kind == Kind::Diamond || kind == Kind::Ellipse;
    stroked |= kind != Kind::Text;
    connector |= kind == Kind::Arrow || kind == Kind::Line;
    text |= kind == Kind::Text;
}

QList<CanvaStyleRow> CanvaStyleRows::rows(const CanvaStyle &shown) const
{
    QList<CanvaStyleRow> list{CanvaStyleRow::Stroke};
    if (closedShape) {
        list.append(CanvaStyleRow::Background);
        // A filled rectangle in a selection gives Stroke, Background, FillStyle, Width, Roughness,
        // Opacity, Actions; without a fill, FillStyle drops out.
        if (shown.fill)
            list.append(CanvaStyleRow::FillStyle);
    }
    if (stroked)
        list.append({CanvaStyleRow::Width, CanvaStyleRow::Roughness});
    if (connector)
        list.append(CanvaStyleRow::LineShape);
    if (text)
        list.append({CanvaStyleRow::TextSize, CanvaStyleRow::Align});
    list.append(CanvaStyleRow::Opacity);
    if (selection)
        list.append(CanvaStyleRow::Actions);
    return list;
}

QString CanvaStyleRows::title(CanvaStyleRow row)
{
    // Same order as CanvaStyleRow: Width is 3 and finds "Spessore". The macro only marks the
    // strings; the lookup below translates them at each call.
    static constexpr const char *titles[] = {
            QT_TRANSLATE_NOOP("CanvaStylePanel", "Tratto"),
            QT_TRANSLATE_NOOP("CanvaStylePanel", "Sfondo"),
            QT_TRANSLATE_NOOP("CanvaStylePanel", "Riempimento"),
            QT_TRANSLATE_NOOP("CanvaStylePanel", "Spessore"),
            QT_TRANSLATE_NOOP("CanvaStylePanel", "Tratto a mano"),
            QT_TRANSLATE_NOOP("CanvaStylePanel", "Forma della linea"),
            QT_TRANSLATE_NOOP("CanvaStylePanel", "Dimensione testo"),
            QT_TRANSLATE_NOOP("CanvaStylePanel", "Allineamento"),
            QT_TRANSLATE_NOOP("CanvaStylePanel", "Opacità"),
            QT_TRANSLATE_NOOP("CanvaStylePanel", "Azioni"),
    };
    return QCoreApplication::translate("CanvaStylePanel", titles[int(row)]);
}
