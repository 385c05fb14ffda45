#include "model/LongDate.h"

#include <gtest/gtest.h>

// Each language of the tutorial writes the day in its own long form, the
// year left out with what joined it.
TEST(LongDate, EachLanguageWritesTheDayItsOwnWay)
{
    const QDate day(2026, 12, 14);
    struct Case
    {
        const char *locale;
        QString shown;
    };
    const QList<Case> cases = {
            {"it_IT", QStringLiteral("Lunedì 14 dicembre")},
            {"en_US", QStringLiteral("Monday, December 14")},
            {"en_GB", QStringLiteral("Monday, 14 December")},
            {"de_DE", QStringLiteral("Montag, 14. Dezember")},
            {"fr_FR", QStringLiteral("Lundi 14 décembre")},
            {"es_ES", QStringLiteral("Lunes, 14 de diciembre")},
            {"pt_BR", QStringLiteral("Segunda-feira, 14 de dezembro")},
            {"ja_JP", QStringLiteral("12月14日月曜日")},
            {"zh_CN", QStringLiteral("12月14日星期一")},
            {"ko_KR", QStringLiteral("12월 14일 월요일")},
    };
    for (const Case &c : cases) {
        const QLocale locale(QString::fromLatin1(c.locale));
        EXPECT_EQ(LongDate::text(locale, day), c.shown) << c.locale;
        EXPECT_FALSE(LongDate::patternWithoutYear(locale).contains(u'y')) << c.locale;
    }
}
