#include "model/RelativeDate.h"

#include <QCoreApplication>

#include <chrono>
#include <optional>

namespace {

enum class Style { Named, Counted };

// The keys of one unit. Where the named wording has a word for exactly one
// ("ieri"), the counted one says it with the number ("1 giorno fa").
struct Wording
{
    const char *pastOne;
    const char *pastMany;
    const char *futureOne;
    const char *futureMany;
    const char *pastOneCounted = nullptr;
    const char *futureOneCounted = nullptr;
};

// The text for a count of units, the singular for exactly one; the plural
// key holds "%lld" where the number goes.
QString worded(qint64 count, bool past, const Wording &wording, Style style)
{
    const char *key = nullptr;
    if (count == 1 && style == Style::Counted)
        key = past ? wording.pastOneCounted : wording.futureOneCounted;
    if (!key)
        key = past ? (count == 1 ? wording.pastOne : wording.pastMany)
                   : (count == 1 ? wording.futureOne : wording.futureMany);
    QString text = QCoreApplication::translate("RelativeDate", key);
    return text.replace(QStringLiteral("%lld"), QString::number(count));
}

// Seconds are only counted, and only back: a moment less than a minute ahead
// counts as no time at all.
constexpr Wording secondCounts{QT_TRANSLATE_NOOP("RelativeDate", "1 secondo fa"),
                               QT_TRANSLATE_NOOP("RelativeDate", "%lld secondi fa"), nullptr,
                               nullptr};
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
                       QT_TRANSLATE_NOOP("RelativeDate", "tra %lld giorni"),
                       QT_TRANSLATE_NOOP("RelativeDate", "1 giorno fa"),
                       QT_TRANSLATE_NOOP("RelativeDate", "tra 1 giorno")};
constexpr Wording weeks{QT_TRANSLATE_NOOP("RelativeDate", "la settimana scorsa"),
                        QT_TRANSLATE_NOOP("RelativeDate", "%lld settimane fa"),
                        QT_TRANSLATE_NOOP("RelativeDate", "la settimana prossima"),
                        QT_TRANSLATE_NOOP("RelativeDate", "tra %lld settimane"),
                        QT_TRANSLATE_NOOP("RelativeDate", "1 settimana fa"),
                        QT_TRANSLATE_NOOP("RelativeDate", "tra 1 settimana")};
constexpr Wording months{QT_TRANSLATE_NOOP("RelativeDate", "il mese scorso"),
                         QT_TRANSLATE_NOOP("RelativeDate", "%lld mesi fa"),
                         QT_TRANSLATE_NOOP("RelativeDate", "il mese prossimo"),
                         QT_TRANSLATE_NOOP("RelativeDate", "tra %lld mesi"),
                         QT_TRANSLATE_NOOP("RelativeDate", "1 mese fa"),
                         QT_TRANSLATE_NOOP("RelativeDate", "tra 1 mese")};
constexpr Wording years{QT_TRANSLATE_NOOP("RelativeDate", "l'anno scorso"),
                        QT_TRANSLATE_NOOP("RelativeDate", "%lld anni fa"),
                        QT_TRANSLATE_NOOP("RelativeDate", "l'anno prossimo"),
                        QT_TRANSLATE_NOOP("RelativeDate", "tra %lld anni"),
                        QT_TRANSLATE_NOOP("RelativeDate", "1 anno fa"),
                        QT_TRANSLATE_NOOP("RelativeDate", "tra 1 anno")};

// Whole calendar months from the earlier date to the later one.
qint64 wholeMonths(const QDate &earlier, const QDate &later)
{
    qint64 count = qint64(later.year() - earlier.year()) * 12 + later.month() - earlier.month();
    if (later.day() < earlier.day())
        --count;
    return count;
}

// The text in either wording.
QString relative(const QDateTime &date, const QDateTime &now, const QTimeZone &zone, Style style)
{
    if (!date.isValid() || !now.isValid())
        return QString();
    const bool past = date <= now;
    const qint64 seconds = past ? date.secsTo(now) : now.secsTo(date);
    if (seconds < 60) {
        if (style == Style::Counted)
            return worded(past ? seconds : 0, true, secondCounts, style);
        return QCoreApplication::translate("RelativeDate", "ora");
    }
    if (seconds < 3600)
        return worded(seconds / 60, past, minutes, style);

    const QDate day = date.toTimeZone(zone).date();
    const QDate today = now.toTimeZone(zone).date();
    const QDate earlier = past ? day : today;
    const QDate later = past ? today : day;
    const qint64 dayCount = earlier.daysTo(later);
    if (dayCount == 0)
        return worded(seconds / 3600, past, hours, style);
    if (dayCount < 7)
        return worded(dayCount, past, days, style);
    const qint64 monthCount = wholeMonths(earlier, later);
    if (monthCount < 1)
        return worded(dayCount / 7, past, weeks, style);
    if (monthCount < 12)
        return worded(monthCount, past, months, style);
    return worded(monthCount / 12, past, years, style);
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
    return relative(date, now, zone, Style::Named);
}

QString countedText(const QDateTime &date, const QDateTime &now, const QTimeZone &zone)
{
    return relative(date, now, zone, Style::Counted);
}

} // namespace RelativeDate
