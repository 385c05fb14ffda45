#pragma once

// The style the editor draws new elements with, the two ways it travels
// between the editor and an element (read from one, copied onto one), and
// the choices and rows of the style panel that shows and changes it.

#include "canvas/CanvaModel.h"

#include <QList>
#include <QString>

#include <array>
#include <cmath>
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

// The choices the style panel offers, in the order it shows them.
namespace CanvaStyleChoices {
inline constexpr std::array<quint32, 6> strokes{0x1E1E1E, 0xE03131, 0x2F9E44,
                                                0x1971C2, 0xF08C00, 0x9C36B5};
inline constexpr std::array<quint32, 5> fills{0xFFC9C9, 0xB2F2BB, 0xA5D8FF, 0xFFEC99, 0xE5DBFF};
inline constexpr std::array<double, 3> widths{1, 2, 4};
inline constexpr std::array<double, 3> roughness{0, 1, 2};
inline constexpr std::array<double, 4> textSizes{16, 24, 34, 52};
inline constexpr double minOpacity = 0.1;
// Whether a text size chip stands for the font size.
inline bool isTextSize(double chip, double fontSize)
{
    return std::abs(chip - fontSize) < 0.5;
}
// The name of a colour of the style panel or of the sheet, as a screen
// reader says it; a colour of no name is its hex code.
QString colorName(quint32 color);
} // namespace CanvaStyleChoices

// The rows of the style panel, top to bottom.
enum class CanvaStyleRow {
    Stroke, // "Tratto"
    Background, // "Sfondo"
    FillStyle, // "Riempimento"
    Width, // "Spessore"
    Roughness, // "Tratto a mano"
    LineShape, // "Forma della linea"
    TextSize, // "Dimensione testo"
    Align, // "Allineamento"
    Opacity, // "Opacità"
    Actions, // "Azioni"
};

// Which kinds of element the style panel speaks for.
struct CanvaStyleRows
{
    bool closedShape = false; // rectangles, diamonds, ellipses
    bool stroked = false; // everything but texts
    bool connector = false; // arrows and lines
    bool text = false;
    bool selection = false; // the kinds are those of selected elements

    bool operator==(const CanvaStyleRows &) const = default;

    static CanvaStyleRows ofTool(CanvaTool tool);
    // Adds the kind of one selected element.
    void add(CanvaElement::Kind kind);
    // The rows shown for a style, in order.
    QList<CanvaStyleRow> rows(const CanvaStyle &shown) const;
    static QString title(CanvaStyleRow row);
};
