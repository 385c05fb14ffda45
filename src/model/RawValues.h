#pragma once

// How an enumeration meets text, in one place: each case with the raw value
// that files, settings and drag payloads carry and, for the cases users see,
// the Italian label, looked up in the translation table on every read.

#include <QCoreApplication>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <optional>

template<typename Enum, std::size_t N>
struct RawValueTable
{
    struct Entry
    {
        Enum value;
        const char *raw;
        const char *label = nullptr; // untranslated; none for cases never shown
    };

    std::array<Entry, N> entries;
    const char *context = nullptr; // of the labels in the translation table

    QString raw(Enum value) const
    {
        const Entry *entry = find(value);
        return entry ? QString::fromLatin1(entry->raw) : QString();
    }

    std::optional<Enum> fromRaw(QStringView text) const
    {
        for (const Entry &entry : entries) {
            if (text == QLatin1StringView(entry.raw))
                return entry.value;
        }
        return std::nullopt;
    }

    QString label(Enum value) const
    {
        const Entry *entry = find(value);
        if (!entry || !entry->label)
            return {};
        return QCoreApplication::translate(context, entry->label);
    }

    // Every case, in the table's order.
    std::array<Enum, N> all() const
    {
        std::array<Enum, N> values{};
        for (std::size_t i = 0; i < N; ++i)
            values[i] = entries[i].value;
        return values;
    }

private:
    const Entry *find(Enum value) const
    {
        for (const Entry &entry : entries) {
            if (entry.value == value)
                return &entry;
        }
        return nullptr;
    }
};
