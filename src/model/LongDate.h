#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

// A day as a language writes it in full, without the year: "Lunedì 14
// dicembre", "Montag, 14. Dezember", "Monday, December 14",
// "12月14日月曜日". The pattern is the language's own long date with its
// year and what joins the year to the rest taken out.
namespace LongDate {

QString patternWithoutYear(const QLocale &locale);
// The day in that pattern, its first letter a capital.
QString text(const QLocale &locale, const QDate &date);

} // namespace LongDate
