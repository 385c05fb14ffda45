#pragma once

// The display choices that stored records and settings name by raw value.
// Kept free of widgets so the data model and the store can use them.

#include <QLatin1StringView>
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
