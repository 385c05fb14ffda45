/*
 * Checks the Italian phrases for how far a date lies from a given moment. That moment and the time
 * zone are passed in as fixed values, so the results do not depend on the machine's clock. One
 * test goes through the units from minutes to years; the other shows that the zone decides which
 * day a date falls on.
 */
#include "model/RelativeDate.h"
#include "support/QtPrinters.h"

#include <QTimeZone>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Must stay above now, which is built from it: these objects are initialised in the order they are
// declared.
const QTimeZone rome("Europe/Rome");
// Saturday 15 March 2025, 10:30 in Rome.
const QDateTime now(QDate(2025, 3, 15), QTime(10, 30), rome);

QDateTime at(QDate date, int hour, int minute = 0)
{
    return QDateTime(date, QTime(hour, minute), rome);
}

} // namespace

TEST(RelativeDate, SaysHowLongAgoInWords)
{
    struct Case
    {
        QDateTime date;
        QString text;
    };
    // Within one day elapsed time counts, rounded down: 00:05 is 10 h 25 min ago and gives 10
    // hours. Across midnight calendar days count, so 23:59 the day before is ieri. 15 February is
    // 28 days back but a whole month; 16 February, 27 days back, gives 3 weeks.
    const Case cases[] = {
            {now, u"ora"_s},
            {now.addSecs(-59), u"ora"_s},
            {now.addSecs(30), u"ora"_s}, // another machine's clock runs a little ahead
            {now.addSecs(-60), u"1 minuto fa"_s},
            {now.addSecs(-2 * 60 - 10), u"2 minuti fa"_s},
            {now.addSecs(-59 * 60), u"59 minuti fa"_s},
            {now.addSecs(-3600), u"1 ora fa"_s},
            {at(now.date(), 0, 5), u"10 ore fa"_s},
            {at(QDate(2025, 3, 14), 23, 59), u"ieri"_s},
            {at(QDate(2025, 3, 14), 0, 1), u"ieri"_s},
            {at(QDate(2025, 3, 13), 12), u"2 giorni fa"_s},
            {at(QDate(2025, 3, 9), 12), u"6 giorni fa"_s},
            {at(QDate(2025, 3, 8), 12), u"la settimana scorsa"_s},
            {at(QDate(2025, 2, 22), 12), u"3 settimane fa"_s},
            {at(QDate(2025, 2, 15), 12), u"il mese scorso"_s},
            {at(QDate(2025, 2, 16), 12), u"3 settimane fa"_s},
            {at(QDate(2024, 10, 1), 12), u"5 mesi fa"_s},
            {at(QDate(2024, 3, 15), 12), u"l'anno scorso"_s},
            {at(QDate(2022, 1, 1), 12), u"3 anni fa"_s},
            {now.addSecs(5 * 60), u"tra 5 minuti"_s},
            {now.addSecs(3600), u"tra 1 ora"_s},
            {at(QDate(2025, 3, 16), 9), u"domani"_s},
            {at(QDate(2025, 3, 20), 9), u"tra 5 giorni"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RelativeDate::text(c.date, now, rome), c.text)
                << qPrintable(c.date.toString(Qt::ISODate));
}

TEST(RelativeDate, CountsCalendarDaysOfTheZone)
{
    // 23:30 UTC on the 14th is already the 15th in Rome, but still the 14th in UTC.
    const QDateTime lateEvening(QDate(2025, 3, 14), QTime(22, 30), QTimeZone::utc());
    const QDateTime morning(QDate(2025, 3, 15), QTime(7, 0), QTimeZone::utc());
    // 22:30 UTC is 23:30 in Rome, so both zones place it on the 14th.
    EXPECT_EQ(RelativeDate::text(lateEvening, morning, rome), u"ieri"_s);
    EXPECT_EQ(RelativeDate::text(lateEvening, morning, QTimeZone::utc()), u"ieri"_s);
    const QDateTime afterMidnightRome(QDate(2025, 3, 14), QTime(23, 30), QTimeZone::utc());
    // In Rome this is 00:30 on the 15th, 7 h 30 min before morning.
    EXPECT_EQ(RelativeDate::text(afterMidnightRome, morning, rome), u"7 ore fa"_s);
    EXPECT_EQ(RelativeDate::text(afterMidnightRome, morning, QTimeZone::utc()), u"ieri"_s);
    // An invalid date gives an empty text.
    EXPECT_TRUE(RelativeDate::text(QDateTime(), now, rome).isEmpty());
}
