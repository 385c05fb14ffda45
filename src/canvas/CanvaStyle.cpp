#include "canvas/CanvaStyle.h"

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
