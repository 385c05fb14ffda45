#pragma once

#include "model/DisplayChoices.h"

#include <QColor>
#include <QList>

#include <array>
#include <optional>

// The colours of each paper, in the order paper, card, selected, divider,
// text, secondary, accent. The theme's own paper has none.
namespace PaperColors {

using Colors = std::array<quint32, 7>;

inline std::optional<Colors> colors(PaperStyle style)
{
    switch (style) {
    case PaperStyle::Theme:
        return std::nullopt;
    case PaperStyle::Washi:
        return Colors{0xFBFAF7, 0xF0EEE9, 0xF3E0D8, 0xE5E2DB, 0x23211E, 0x76716A, 0xB0402C};
    case PaperStyle::Ivory:
        return Colors{0xF8F1E1, 0xEFE6D1, 0xF0D9C6, 0xE4D8BF, 0x2B2620, 0x857965, 0xB4472F};
    case PaperStyle::Notepad:
        return Colors{0xF7EDC6, 0xEEE2B4, 0xF0D3A8, 0xE2D49E, 0x2D291F, 0x837752, 0xB5432C};
    case PaperStyle::Recycled:
        return Colors{0xE9E5DC, 0xDFDACF, 0xE4D0C6, 0xD3CDC0, 0x312E29, 0x79736A, 0xA8442F};
    case PaperStyle::Kraft:
        return Colors{0xD9C7A7, 0xCDB998, 0xD5AE8E, 0xC2AD88, 0x2C2418, 0x5E4F3A, 0x963322};
    case PaperStyle::Sumi:
        return Colors{0x2A2826, 0x343230, 0x4A332C, 0x3E3B37, 0xECE5D8, 0xA49C8F, 0xE8896A};
    }
    return std::nullopt;
}

// The paper colour itself, opaque; none for the theme's own paper.
inline std::optional<QColor> swatch(PaperStyle style)
{
    const auto all = colors(style);
    if (!all)
        return std::nullopt;
    return QColor::fromRgb(QRgb(0xFF000000u | all->front()));
}

// Every paper the user can pick for a note, in declaration order.
inline QList<PaperStyle> choices()
{
    return {PaperStyle::Washi,    PaperStyle::Ivory, PaperStyle::Notepad,
            PaperStyle::Recycled, PaperStyle::Kraft, PaperStyle::Sumi};
}

} // namespace PaperColors
