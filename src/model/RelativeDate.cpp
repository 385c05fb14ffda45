#include "model/RelativeDate.h"

#include <QCoreApplication>

namespace {

QString translated(const char *text, int count = -1)
{
    return QCoreApplication::translate("RelativeDate", text, nullptr, count);
}

} // namespace

namespace RelativeDate {

QString text(const QDateTime &date, const QDateTime &now)
{
    const qint64 seconds = date.secsTo(now);
    if (seconds < 60)
        return translated("ora");
    const qint64 minutes = seconds / 60;
    if (minutes < 60)
        return minutes == 1 ? translated("1 minuto fa") : translated("%n minuti fa", int(minutes));
    const qint64 hours = minutes / 60;
    if (hours < 24)
        return hours == 1 ? translated("1 ora fa") : translated("%n ore fa", int(hours));
    const qint64 days = hours / 24;
    if (days == 1)
        return translated("ieri");
    if (days == 2)
        return translated("l'altro ieri");
    if (days < 7)
        return translated("%n giorni fa", int(days));
    if (days < 30) {
        const int weeks = int(days / 7);
        return weeks == 1 ? translated("la settimana scorsa")
                          : translated("%n settimane fa", weeks);
    }
    if (days < 365) {
        const int months = int(days / 30);
        return months == 1 ? translated("il mese scorso") : translated("%n mesi fa", months);
    }
    const int years = int(days / 365);
    return years == 1 ? translated("l'anno scorso") : translated("%n anni fa", years);
}

} // namespace RelativeDate
