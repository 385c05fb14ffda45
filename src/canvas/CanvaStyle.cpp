#include "canvas/CanvaStyle.h"

#include <QCoreApplication>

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
    element.align = element.kind == CanvaElement::Kind::Text ? std::optional(align) : std::nullopt;
    if (element.isConnector() && curved) {
        if (!element.bend || *element.bend == 0)
            element.bend = CanvaElement::defaultBend(element);
    } else {
        element.bend.reset();
    }
}

CanvaStyleRows CanvaStyleRows::ofTool(CanvaTool tool)
{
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
