/*
 * Checks a name comparison that ignores case and reads runs of digits as numbers, so tag2 sorts
 * before tag10.
 */
#include "platform/NameCollation.h"

#include <gtest/gtest.h>

TEST(NameCollation, IgnoresCaseAndComparesDigitsByValue)
{
    const std::tuple<QString, QString, int> cases[] = {
            {u"tag2"_qs, u"tag10"_qs, -1},   {u"Tag10"_qs, u"tag9"_qs, 1},
            {u"alpha"_qs, u"Beta"_qs, -1},   {u"a007"_qs, u"a7"_qs, 0},
            {u"2024 note"_qs, u"100"_qs, 1}, {u"x"_qs, u"x1"_qs, -1},
            {u"casa"_qs, u"CASA"_qs, 0},
    };
    for (const auto &[a, b, order] : cases) {
        const int compared = NameCollation::compare(a, b);
        // Only the sign of the result counts, so it is reduced to -1, 0 or 1 first.
        EXPECT_EQ(compared < 0 ? -1 : (compared > 0 ? 1 : 0), order)
                << a.toStdString() << " vs " << b.toStdString();
    }
}
