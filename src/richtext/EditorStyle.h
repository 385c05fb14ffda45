#pragma once

#include "model/DisplayChoices.h"

#include <QColor>
#include <QFont>

#include <cmath>
#include <optional>

// The look that the editor hands to the rich text engine: base size, font
// design, line spacing and the few colours the engine draws with. The caller
// fills the colours from its palette; the engine never reads a theme itself.
struct EditorStyle
{
    qreal size = 16;
    FontStyle design = FontStyle::Serif;
    qreal lineSpacing = 4;
    QColor text = QColor(0x1C, 0x1C, 0x1E);
    QColor secondary = QColor(0x8E, 0x8E, 0x93);
    QColor accent = QColor(0xE0, 0x45, 0x7B);
    QColor codeBackground = QColor(0xF2, 0xEE, 0xE6, 178);

    // The one place where a font design becomes a concrete font. Sizes are
    // pixel sizes, the unit every length of the engine is measured in.
    QFont font(std::optional<qreal> pointSize = std::nullopt, bool bold = false,
               bool italic = false) const;

    bool operator==(const EditorStyle &) const = default;
};

// Rounds to the nearest whole number, halves away from zero.
inline qreal roundHalfAway(qreal value)
{
    return value < 0 ? -std::floor(-value + 0.5) : std::floor(value + 0.5);
}
