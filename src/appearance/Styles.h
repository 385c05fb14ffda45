#pragma once

// The display choices that stored records and settings name by raw value.
// Kept free of widgets so the data model and the store can use them.

#include "platform/Settings.h"

#include <QColor>
#include <QCoreApplication>
#include <QLatin1StringView>
#include <QList>
#include <QString>

#include <array>
#include <optional>

template<typename Enum, size_t N>
struct RawValueTable
{
    std::array<std::pair<Enum, QLatin1StringView>, N> entries;

    QString raw(Enum value) const
    {
        for (const auto &[candidate, text] : entries) {
            if (candidate == value)
                return QString(text);
        }
        return {};
    }
    std::optional<Enum> fromRaw(const QString &text) const
    {
        for (const auto &[candidate, raw] : entries) {
            if (text == raw)
                return candidate;
        }
        return std::nullopt;
    }
    std::array<Enum, N> all() const
    {
        std::array<Enum, N> values{};
        for (size_t i = 0; i < N; ++i)
            values[i] = entries[i].first;
        return values;
    }
};

enum class PaperStyle { Theme, Washi, Ivory, Notepad, Recycled, Kraft, Sumi };
enum class FontStyle { Serif, Rounded, Sans, Mono, Hand, Chalk };
enum class NoteOrder { Modified, Created, Title };
enum class HomeMode { Notes, Dashboard, Canva, Pdf, Home };

using namespace Qt::Literals::StringLiterals;

inline constexpr RawValueTable<PaperStyle, 7> paperStyles{{{
        {PaperStyle::Theme, "theme"_L1},
        {PaperStyle::Washi, "washi"_L1},
        {PaperStyle::Ivory, "ivory"_L1},
        {PaperStyle::Notepad, "notepad"_L1},
        {PaperStyle::Recycled, "recycled"_L1},
        {PaperStyle::Kraft, "kraft"_L1},
        {PaperStyle::Sumi, "sumi"_L1},
}}};

inline constexpr RawValueTable<FontStyle, 6> fontStyles{{{
        {FontStyle::Serif, "serif"_L1},
        {FontStyle::Rounded, "rounded"_L1},
        {FontStyle::Sans, "sans"_L1},
        {FontStyle::Mono, "mono"_L1},
        {FontStyle::Hand, "hand"_L1},
        {FontStyle::Chalk, "chalk"_L1},
}}};

inline constexpr RawValueTable<NoteOrder, 3> noteOrders{{{
        {NoteOrder::Modified, "modified"_L1},
        {NoteOrder::Created, "created"_L1},
        {NoteOrder::Title, "title"_L1},
}}};

inline constexpr RawValueTable<HomeMode, 5> homeModes{{{
        {HomeMode::Notes, "notes"_L1},
        {HomeMode::Dashboard, "dashboard"_L1},
        {HomeMode::Canva, "canva"_L1},
        {HomeMode::Pdf, "pdf"_L1},
        {HomeMode::Home, "home"_L1},
}}};

// The user-facing names, looked up in the translation table on every read.
namespace StyleLabels {

inline QString text(const char *italian)
{
    return QCoreApplication::translate("Styles", italian);
}

inline QString label(NoteOrder order)
{
    switch (order) {
    case NoteOrder::Modified:
        return text("Ultima modifica");
    case NoteOrder::Created:
        return text("Data di creazione");
    case NoteOrder::Title:
        return text("Titolo");
    }
    return {};
}

inline QString label(FontStyle style)
{
    switch (style) {
    case FontStyle::Serif:
        return text("Serif");
    case FontStyle::Rounded:
        return text("Arrotondato");
    case FontStyle::Sans:
        return text("Classico");
    case FontStyle::Mono:
        return text("Macchina da scrivere");
    case FontStyle::Hand:
        return text("A mano, quaderno");
    case FontStyle::Chalk:
        return text("A mano, stampatello");
    }
    return {};
}

inline QString label(PaperStyle style)
{
    switch (style) {
    case PaperStyle::Theme:
        return text("Del tema");
    case PaperStyle::Washi:
        return text("Carta di riso");
    case PaperStyle::Ivory:
        return text("Carta avorio");
    case PaperStyle::Notepad:
        return text("Blocco giallo");
    case PaperStyle::Recycled:
        return text("Carta riciclata");
    case PaperStyle::Kraft:
        return text("Carta kraft");
    case PaperStyle::Sumi:
        return text("Carta nera");
    }
    return {};
}

} // namespace StyleLabels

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

// The display choices kept in the user's settings. A stored string that is
// no raw value reads as the default.
namespace DisplayChoices {

inline const QString noteOrderKey = QStringLiteral("noteOrder");
inline const QString fontStyleKey = QStringLiteral("fontStyle");
inline const QString paperStyleKey = QStringLiteral("paperStyle");
inline const QString homeModeKey = QStringLiteral("homeMode");

template<typename Enum, size_t N>
Enum read(const Settings &settings, const QString &key, const RawValueTable<Enum, N> &table,
          Enum fallback)
{
    return table.fromRaw(settings.stringValue(key)).value_or(fallback);
}

inline NoteOrder noteOrder(const Settings &settings)
{
    return read(settings, noteOrderKey, noteOrders, NoteOrder::Modified);
}
inline FontStyle fontStyle(const Settings &settings)
{
    return read(settings, fontStyleKey, fontStyles, FontStyle::Serif);
}
inline PaperStyle paperStyle(const Settings &settings)
{
    return read(settings, paperStyleKey, paperStyles, PaperStyle::Washi);
}
inline HomeMode homeMode(const Settings &settings)
{
    return read(settings, homeModeKey, homeModes, HomeMode::Notes);
}

} // namespace DisplayChoices
