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

QString text(const QDateTime &date, const QDateTime &now,
             const QTimeZone &zone = QTimeZone::systemTimeZone());
// The same moment as a count of units, never a word such as "ieri" or
// "ora": "12 secondi fa", "1 giorno fa", "1 settimana fa", "tra 1 mese". The
// unit is the one text() picks; less than a minute ahead (another machine's
// clock running a little fast) counts as no time at all.
QString countedText(const QDateTime &date, const QDateTime &now,
                    const QTimeZone &zone = QTimeZone::systemTimeZone());

} // namespace RelativeDate
