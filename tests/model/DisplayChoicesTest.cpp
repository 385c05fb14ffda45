#include "model/DisplayChoices.h"
#include "platform/Settings.h"

#include <QSet>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Every case reads back from its raw value, and no two cases share one.
template<typename Enum, std::size_t N>
void expectRoundTrips(const RawValueTable<Enum, N> &table)
{
    QSet<QString> raws;
    for (Enum value : table.all()) {
        const QString raw = table.raw(value);
        EXPECT_FALSE(raw.isEmpty());
        EXPECT_EQ(table.fromRaw(raw), value) << raw.toStdString();
        raws.insert(raw);
    }
    EXPECT_EQ(raws.size(), qsizetype(N));
}

} // namespace

TEST(DisplayChoices, RawValuesReadBackAndNothingElseDoes)
{
    expectRoundTrips(paperStyles);
    expectRoundTrips(fontStyles);
    expectRoundTrips(noteOrders);
    expectRoundTrips(homeModes);
    EXPECT_EQ(paperStyles.raw(PaperStyle::Notepad), QStringLiteral("notepad"));
    EXPECT_EQ(homeModes.raw(HomeMode::Home), QStringLiteral("home"));
    EXPECT_EQ(paperStyles.fromRaw(QStringLiteral("theme")), PaperStyle::Theme);
    for (const char *raw : {"Washi", "", " washi", "washi "})
        EXPECT_EQ(paperStyles.fromRaw(QString::fromLatin1(raw)), std::nullopt) << raw;
}

TEST(DisplayChoices, LabelsAreItalian)
{
    EXPECT_EQ(fontStyles.label(FontStyle::Mono), QStringLiteral("Macchina da scrivere"));
    EXPECT_EQ(paperStyles.label(PaperStyle::Sumi), QStringLiteral("Carta nera"));
    EXPECT_EQ(noteOrders.label(NoteOrder::Created), QStringLiteral("Data di creazione"));
    for (FontStyle style : fontStyles.all())
        EXPECT_FALSE(fontStyles.label(style).isEmpty());
    // The modes are never named through the table.
    EXPECT_EQ(homeModes.label(HomeMode::Pdf), QString());
}

TEST(DisplayChoices, SettingsFallBackToTheirDefaults)
{
    Settings settings(std::make_unique<MemorySettingsBackend>());
    EXPECT_EQ(DisplayChoices::noteOrder(settings), NoteOrder::Modified);
    EXPECT_EQ(DisplayChoices::fontStyle(settings), FontStyle::Serif);
    EXPECT_EQ(DisplayChoices::paperStyle(settings), PaperStyle::Washi);
    EXPECT_EQ(DisplayChoices::homeMode(settings), HomeMode::Notes);
    settings.setString(QStringLiteral("noteOrder"), QStringLiteral("Title"));
    EXPECT_EQ(DisplayChoices::noteOrder(settings), NoteOrder::Modified);
    settings.setString(QStringLiteral("noteOrder"), QStringLiteral("title"));
    EXPECT_EQ(DisplayChoices::noteOrder(settings), NoteOrder::Title);
    settings.setInt(QStringLiteral("homeMode"), 3);
    EXPECT_EQ(DisplayChoices::homeMode(settings), HomeMode::Notes);
    settings.setString(QStringLiteral("paperStyle"), QStringLiteral("theme"));
    EXPECT_EQ(DisplayChoices::paperStyle(settings), PaperStyle::Theme);
}
