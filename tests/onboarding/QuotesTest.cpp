#include "onboarding/Quotes.h"
#include "platform/Settings.h"
#include "support/QtPrinters.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

Settings memorySettings()
{
    return Settings(std::make_unique<MemorySettingsBackend>());
}

} // namespace

TEST(Quotes, TheCollectionHasItsNumberOfQuotationsAndAuthors)
{
    const QList<Quote> &all = Quotes::all();
    ASSERT_EQ(all.size(), Quotes::count);
    QSet<QString> authors;
    QSet<QString> texts;
    for (const Quote &quote : all) {
        SCOPED_TRACE(quote.en.toStdString());
        authors.insert(quote.author);
        texts.insert(quote.it);
        EXPECT_FALSE(quote.author.trimmed().isEmpty());
        EXPECT_NE(quote.it, quote.en);
        for (const QString &text : {quote.it, quote.en}) {
            EXPECT_GE(text.size(), 16);
            EXPECT_LE(text.size(), 158);
            EXPECT_EQ(text, text.trimmed());
        }
    }
    EXPECT_EQ(authors.size(), 89);
    EXPECT_EQ(texts.size(), Quotes::count);
}

TEST(Quotes, ThePickNeverRepeatsThePreviousRun)
{
    struct Case
    {
        const char *name;
        std::optional<int> stored;
        int drawn;
        int picked;
    };
    const QList<Case> cases = {
            {"first launch: absent counts as 0", {}, 0, 1},
            {"first launch, another draw", {}, 40, 40},
            {"same as last time", 5, 5, 6},
            {"the last one wraps to the first", 116, 116, 0},
            {"different from last time", 2, 7, 7},
            {"a stored index out of range never matches", 500, 3, 3},
            {"a negative stored index never matches", -1, 0, 0},
    };
    for (const Case &entry : cases) {
        SCOPED_TRACE(entry.name);
        Settings settings = memorySettings();
        if (entry.stored)
            settings.setInt(Quotes::lastKey, *entry.stored);
        int bound = 0;
        const int picked = Quotes::pick(settings, [&](int upTo) {
            bound = upTo;
            return entry.drawn;
        });
        EXPECT_EQ(bound, Quotes::count);
        EXPECT_EQ(picked, entry.picked);
        EXPECT_EQ(settings.intValue(Quotes::lastKey, -1), entry.picked);
    }
}

TEST(Quotes, TheQuotationOfARunIsPickedOnceAndTheNextRunGetsAnother)
{
    Settings settings = memorySettings();
    int draws = 0;
    const auto sameDraw = [&draws](int) {
        ++draws;
        return 42;
    };
    QuoteOfTheRun firstRun(settings, sameDraw);
    EXPECT_EQ(draws, 0); // nothing is picked before the welcome screen asks
    const Quote first = firstRun.quote();
    EXPECT_EQ(firstRun.quote(), first);
    EXPECT_EQ(firstRun.index(), 42);
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(first, Quotes::all()[42]);

    QuoteOfTheRun secondRun(settings, sameDraw);
    EXPECT_EQ(secondRun.index(), 43);
    EXPECT_NE(secondRun.quote(), first);
}

TEST(Quotes, TextFollowsTheInterfaceLanguage)
{
    const Quote quote{QStringLiteral("Ciao"), QStringLiteral("Hello"), QStringLiteral("Qualcuno")};
    struct Case
    {
        QStringList preferred;
        QString text;
    };
    const QList<Case> cases = {
            {{QStringLiteral("it")}, QStringLiteral("Ciao")},
            {{QStringLiteral("it-IT"), QStringLiteral("en")}, QStringLiteral("Ciao")},
            {{}, QStringLiteral("Ciao")},
            {{QStringLiteral("en-US")}, QStringLiteral("Hello")},
            {{QStringLiteral("fr"), QStringLiteral("it")}, QStringLiteral("Hello")},
            {{QStringLiteral("ja")}, QStringLiteral("Hello")},
            {{QStringLiteral("IT")}, QStringLiteral("Hello")},
    };
    for (const Case &entry : cases)
        EXPECT_EQ(quote.text(entry.preferred), entry.text)
                << entry.preferred.join(u',').toStdString();
}
