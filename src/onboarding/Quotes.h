#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class Settings;

// One quotation of the welcome screen, in Italian and in English.
struct Quote
{
    QString it;
    QString en;
    QString author; // the same in both languages

    // The text in the interface language: Italian when the first preferred
    // language begins with "it" or none is known, English otherwise.
    QString text() const;
    QString text(const QStringList &preferred) const;

    bool operator==(const Quote &) const = default;
};

// The fixed collection of quotations and the one shown in this run.
namespace Quotes {

inline constexpr int count = 117;
// The index of the quotation of the previous run.
inline const QString lastKey = QStringLiteral("quotes.last");

// Every quotation, in a fixed order: the index is what is stored.
const QList<Quote> &all();

// Gives a whole number from 0 up to, not including, its argument.
using Draw = std::function<int(int bound)>;

// The index of this run's quotation: a draw that never repeats the one
// stored under "quotes.last" (read as 0 when absent); the chosen index is
// stored there.
int pick(Settings &settings, const Draw &draw);

// The quotation of this run: picked at its first use with these settings
// and the system's random generator, the same for the rest of the run.
const Quote &current(Settings &settings);

} // namespace Quotes

// Picks the quotation once, at the first question, and keeps it.
class QuoteOfTheRun
{
public:
    QuoteOfTheRun(Settings &settings, Quotes::Draw draw);

    const Quote &quote();
    int index();

private:
    Settings &m_settings;
    Quotes::Draw m_draw;
    std::optional<int> m_index;
};
