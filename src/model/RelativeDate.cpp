#include "model/RelativeDate.h"

#include <QCoreApplication>

#include <chrono>
#include <optional>

namespace {

// The keys of one unit, the singular for exactly one.
struct Wording
{
    const char *pastOne;
    const char *pastMany;
    const char *futureOne;
    const char *futureMany;
};

// The text for a count of units; the plural key holds "%lld" where the
// number goes.
QString worded(qint64 count, bool past, const Wording &wording)
{
    const char *key = past ? (count == 1 ? wording.pastOne : wording.pastMany)
                           : (count == 1 ? wording.futureOne : wording.futureMany);
    QString text = QCoreApplication::translate("RelativeDate", key);
    return text.replace(QStringLiteral("%lld"), QString::number(count));
}

constexpr Wording minutes{QT_TRANSLATE_NOOP("RelativeDate", "1 minuto fa"),
                          QT_TRANSLATE_NOOP("RelativeDate", "%lld minuti fa"),
                          QT_TRANSLATE_NOOP("RelativeDate", "tra 1 minuto"),
                          QT_TRANSLATE_NOOP("RelativeDate", "tra %lld minuti")};
constexpr Wording hours{QT_TRANSLATE_NOOP("RelativeDate", "1 ora fa"),
                        QT_TRANSLATE_NOOP("RelativeDate", "%lld ore fa"),
                        QT_TRANSLATE_NOOP("RelativeDate", "tra 1 ora"),
                        QT_TRANSLATE_NOOP("RelativeDate", "tra %lld ore")};
constexpr Wording days{QT_TRANSLATE_NOOP("RelativeDate", "ieri"),
                       QT_TRANSLATE_NOOP("RelativeDate", "%lld giorni fa"),
                       QT_TRANSLATE_NOOP("RelativeDate", "domani"),
                       QT_TRANSLATE_NOOP("RelativeDate", "tra %lld giorni")};
constexpr Wording weeks{QT_TRANSLATE_NOOP("RelativeDate", "la settimana scorsa"),
                        QT_TRANSLATE_NOOP("RelativeDate", "%lld settimane fa"),
                        QT_TRANSLATE_NOOP("RelativeDate", "la settimana prossima"),
                        QT_TRANSLATE_NOOP("RelativeDate", "tra %lld settimane")};
constexpr Wording months{QT_TRANSLATE_NOOP("RelativeDate", "il mese scorso"),
                         QT_TRANSLATE_NOOP("RelativeDate", "%lld mesi fa"),
                         QT_TRANSLATE_NOOP("RelativeDate", "il mese prossimo"),
                         QT_TRANSLATE_NOOP("RelativeDate", "tra %lld mesi")};
constexpr Wording years{QT_TRANSLATE_NOOP("RelativeDate", "l'anno scorso"),
                        QT_TRANSLATE_NOOP("RelativeDate", "%lld anni fa"),
                        QT_TRANSLATE_NOOP("RelativeDate", "l'anno prossimo"),
                        QT_TRANSLATE_NOOP("RelativeDate", "tra %lld anni")};

// Whole calendar months from the earlier date to the later one.
qint64 wholeMonths(const QDate &earlier, const QDate &later)
{
    qint64 count = qint64(later.year() - earlier.year()) * 12 + later.month() - earlier.month();
    if (later.day() < earlier.day())
        --count;
    return count;
}

} // namespace

namespace RelativeDate {

const QTimeZone &localZone()
{
    struct Asked
    {
        QTimeZone zone;
        std::chrono::steady_clock::time_point at;
    };
    thread_local std::optional<Asked> asked;
    const auto now = std::chrono::steady_clock::now();
    if (!asked || now - asked->at >= std::chrono::minutes(1))
        asked = Asked{QTimeZone::systemTimeZone(), now};
    return asked->zone;
}

QString text(const QDateTime &date, const QDateTime &now, const QTimeZone &zone)
{
    if (!date.isValid() || !now.isValid())
        return QString();
    const bool past = date <= now;
    const qint64 seconds = past ? date.secsTo(now) : now.secsTo(date);
    if (seconds < 60)
        return QCoreApplication::translate("RelativeDate", "ora");
    if (seconds < 3600)
        return worded(seconds / 60, past, minutes);

    const QDate day = date.toTimeZone(zone).date();
    const QDate today = now.toTimeZone(zone).date();
    const QDate earlier = past ? day : today;
    const QDate later = past ? today : day;
    const qint64 dayCount = earlier.daysTo(later);
    if (dayCount == 0)
        return worded(seconds / 3600, past, hours);
    if (dayCount < 7)
        return worded(dayCount, past, days);
    const qint64 monthCount = wholeMonths(earlier, later);
    if (monthCount < 1)
        return worded(dayCount / 7, past, weeks);
    if (monthCount < 12)
        return worded(monthCount, past, months);
    return worded(monthCount / 12, past, years);
}

} // namespace RelativeDate
