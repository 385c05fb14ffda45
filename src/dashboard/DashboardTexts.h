#pragma once

#include "store/NotesStats.h"

#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>

#include <optional>

// The small texts the dashboard makes of its figures.
namespace DashboardTexts {

inline constexpr int wordsPerMinute = 220;

// The reading time of a number of words at 220 a minute: "12 min", or from
// an hour on "1 h 5 min". Plain digits, never localized.
QString readTime(qint64 words);
// "picco alle 09:00" for the first hour with the most notes; nothing when
// there are no hours or no notes.
std::optional<QString> peakHour(const QList<NotesStats::Bucket> &hours);
// Day, abbreviated month name and year, in the order the locale writes
// dates: "3 mar 2025", "Mar 3, 2025".
QString abbreviatedDate(const QDate &date, const QLocale &locale);

} // namespace DashboardTexts
