#pragma once

// The fifteen named pastel colours that folders and sections carry by index.
// The order is part of the library's data: stored indices refer to it.

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <array>

struct Pastel
{
    const char *name; // Italian name, shown through the translation lookup
    quint32 hex; // the pastel: swatch fill, colour on dark palettes
    quint32 ink; // darker shade: swatch outline, colour on light palettes
};

namespace Pastels {

inline constexpr std::array<Pastel, 15> all{{
        {"Pesca", 0xF3B49B, 0xC66E4C},
        {"Salvia", 0xBCD3A0, 0x6C8C49},
        {"Lavanda", 0xC4BCE6, 0x6D62A6},
        {"Burro", 0xF0DA8C, 0xA88B28},
        {"Cielo", 0xADCDE6, 0x4E7DA3},
        {"Rosa", 0xF1B4C0, 0xB65D6E},
        {"Menta", 0xA6D8C2, 0x4A9076},
        {"Albicocca", 0xF5C68A, 0xBF8530},
        {"Glicine", 0xDAB6DC, 0x925E98},
        {"Sabbia", 0xD9C4A6, 0x8A7052},
        {"Rosso", 0xEE9D97, 0xC0392B},
        {"Blu", 0x9DB4E6, 0x2F5BA8},
        {"Perla", 0xE4E1DB, 0x8C877F},
        {"Carbone", 0xA5A19C, 0x3B3836},
        {"Verde", 0x9CCFA4, 0x23894A},
}};

inline constexpr int count = int(all.size());

// Every integer names an entry: the table wraps around in both directions.
constexpr int wrappedIndex(int index)
{
    return ((index % count) + count) % count;
}

constexpr const Pastel &pastel(int index)
{
    return all[size_t(wrappedIndex(index))];
}

// The order in which new sections take their colours for a language code
// ("it", "pt-BR", …): a head chosen by the first two letters, then every
// other index in ascending order.
inline QList<int> sectionOrder(QStringView languageCode)
{
    const QString code = languageCode.left(2).toString().toLower();
    QList<int> order;
    if (code == u"it")
        order = {14, 12, 10};
    else if (code == u"es" || code == u"zh")
        order = {10, 3};
    else if (code == u"fr")
        order = {11, 12, 10};
    else if (code == u"de")
        order = {13, 10, 3};
    else if (code == u"pt")
        order = {14, 3, 11, 12};
    else if (code == u"ja")
        order = {12, 10};
    else if (code == u"ko")
        order = {12, 10, 11, 13};
    else
        order = {11, 10, 12};
    for (int index = 0; index < count; ++index) {
        if (!order.contains(index))
            order.append(index);
    }
    return order;
}

// The order for the user's preferred language ("en" when none is known).
inline QList<int> sectionOrder()
{
    const QStringList languages = QLocale::system().uiLanguages();
    return sectionOrder(languages.isEmpty() ? QStringView(u"en") : QStringView(languages.first()));
}

} // namespace Pastels
