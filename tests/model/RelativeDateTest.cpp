#include "model/RelativeDate.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

TEST(RelativeDate, TellsTheLargestWholeUnitInWords)
{
    const QDateTime now(QDate(2025, 3, 20), QTime(12, 0), Qt::UTC);
    const struct
    {
        qint64 secondsAgo;
        const char *expected;
    } cases[] = {
            {-30, "ora"}, // a clock a little ahead
            {0, "ora"},
            {59, "ora"},
            {60, "1 minuto fa"},
            {59 * 60, "59 minuti fa"},
            {3600, "1 ora fa"},
            {23 * 3600, "23 ore fa"},
            {24 * 3600, "ieri"},
            {2 * 24 * 3600, "l'altro ieri"},
            {6 * 24 * 3600, "6 giorni fa"},
            {7 * 24 * 3600, "la settimana scorsa"},
            {20 * 24 * 3600, "2 settimane fa"},
            {31 * 24 * 3600, "il mese scorso"},
            {200 * 24 * 3600, "6 mesi fa"},
            {400 * 24 * 3600, "l'anno scorso"},
            {800 * 24 * 3600, "2 anni fa"},
    };
    for (const auto &row : cases)
        EXPECT_EQ(RelativeDate::text(now.addSecs(-row.secondsAgo), now),
                  QString::fromUtf8(row.expected))
                << row.secondsAgo;
}
