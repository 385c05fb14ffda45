#pragma once

#include <QDateTime>
#include <QString>

// A date told from now in whole words, as list rows show when something
// last changed: "ora", "5 minuti fa", "2 ore fa", "ieri", "3 giorni fa",
// "la settimana scorsa", "il mese scorso", "2 anni fa". A date a little in
// the future (the clocks of two machines differ) reads "ora".
namespace RelativeDate {
QString text(const QDateTime &date, const QDateTime &now);
} // namespace RelativeDate
