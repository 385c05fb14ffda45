/*
 * Turns word counts, hour buckets and dates into short captions, keeping no state between calls.
 */
#include "dashboard/DashboardTexts.h"

#include <QCoreApplication>

namespace DashboardTexts {

QString readTime(qint64 words)
{
    // Whole minutes, rounded down: 219 words give "0 min", and 14,300 give 65, shown as "1 h 5
    // min".
    const qint64 minutes = std::max<qint64>(0, words / wordsPerMinute);
    if (minutes >= 60)
        return QStringLiteral("%1 h %2 min").arg(minutes / 60).arg(minutes % 60);
    return QStringLiteral("%1 min").arg(minutes);
}

std::optional<QString> peakHour(const QList<NotesStats::Bucket> &hours)
{
    const NotesStats::Bucket *best = nullptr;
    for (const NotesStats::Bucket &bucket : hours) {
        // The strict comparison keeps the earlier of two equal hours.
        if (!best || bucket.value > best->value)
            best = &bucket;
    }
    if (!best || best->value <= 0)
        return std::nullopt;
    return QCoreApplication::translate("DashboardView", "picco alle %1:00").arg(best->label);
}

QString abbreviatedDate(const QDate &date, const QLocale &locale)
{
    // The locale's short date pattern tells the order of its parts.
    const QString pattern = locale.dateFormat(QLocale::ShortFormat);
    const qsizetype day = pattern.indexOf(QLatin1Char('d'));
    const qsizetype month = pattern.indexOf(QLatin1Char('M'));
    const qsizetype year = pattern.indexOf(QLatin1Char('y'));
    QString format = QStringLiteral("d MMM yyyy");
    // A letter missing from the pattern has index -1, which the checks for 0 keep from counting as
    // first. "yyyy-MM-dd" puts the year first, "M/d/yy" the month, and "dd/MM/yy" stays with the
    // default.
    if (year >= 0 && year < month && year < day)
        format = QStringLiteral("yyyy MMM d");
    else if (month >= 0 && month < day)
        format = QStringLiteral("MMM d, yyyy");
    return locale.toString(date, format);
}

} // namespace DashboardTexts
