#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>

// How long ago a moment was, or how soon it comes, in the words a person
// uses: "ora", "2 minuti fa", "3 ore fa", "ieri", "4 giorni fa",
// "la settimana scorsa", "5 mesi fa", "l'anno scorso", "tra 2 ore",
// "domani". Within the same day the time counts; from yesterday on the
// calendar days of zone do, so anything on the previous day is "ieri".
// The texts are Italian lookup keys, the singular for exactly one.
namespace RelativeDate {

// The system's time zone, asked of the system again at most once a minute
// (per thread): dates are worded on every paint, and asking reads the zone
// from the system's files.
const QTimeZone &localZone();

// The one wording of the program: rows, cards and lists say the same of
// the same moment.
QString text(const QDateTime &date, const QDateTime &now, const QTimeZone &zone = localZone());

} // namespace RelativeDate
