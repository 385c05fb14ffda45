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

QString text(const QDateTime &date, const QDateTime &now, const QTimeZone &zone = localZone());
// The same moment as a count of units, never a word such as "ieri" or
// "ora": "12 secondi fa", "1 giorno fa", "1 settimana fa", "tra 1 mese". The
// unit is the one text() picks; less than a minute ahead (another machine's
// clock running a little fast) counts as no time at all.
QString countedText(const QDateTime &date, const QDateTime &now,
                    const QTimeZone &zone = localZone());

} // namespace RelativeDate
