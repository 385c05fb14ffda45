#pragma once

// The style the editor draws new elements with, and the two ways it travels
// between the editor and an element: read from one, copied onto one.

#include "canvas/CanvaModel.h"

#include <optional>

struct CanvaStyle
{
    quint32 stroke = canvaDefaultInk; // lines, outlines and text
    std::optional<quint32> fill; // closed shapes; none is not filled
    CanvaFill fillStyle = CanvaFill::Hachure;
    double strokeWidth = 2;
    double roughness = 1;
    double opacity = 1;
    double fontSize = 24;
    CanvaAlign align = CanvaAlign::Left;
    bool curved = false; // connectors are drawn as a curve

    bool operator==(const CanvaStyle &) const = default;

    // The style an element is drawn in.
    static CanvaStyle of(const CanvaElement &element);
    // Copies the style onto the element: colours, widths and font size for
    // every kind, the alignment on texts only, and the bend of connectors.
    // Identity, place, size, points, text, seed and bindings stay.
    void applyTo(CanvaElement &element) const;
};
