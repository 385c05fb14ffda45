/*
 * Runs LaunchMigration::run against in-memory settings and checks which keys it writes, rewrites,
 * removes or leaves alone. Each test seeds a new store, calls run once, then reads the same store
 * back, so no state passes from one test to another. The expectations cover the start page and
 * home mode, the hidden panels, the language override and the split view. Many checks turn on the
 * difference between a key that is absent and one that holds a value.
 */
#include "app/LaunchMigration.h"
#include "platform/Settings.h"
#include "support/QtPrinters.h"

#include <QJsonArray>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The caller owns the returned store and passes it to run by reference, so the changes made there
// are visible to the checks that follow.
std::unique_ptr<Settings> settingsWith(const QList<std::pair<QString, QJsonValue>> &values)
{
    auto settings = std::make_unique<Settings>(std::make_unique<MemorySettingsBackend>());
    for (const auto &[key, value] : values)
        settings->setValue(key, value);
    return settings;
}

} // namespace

TEST(LaunchMigration, FirstLaunchOpensTheBoardAndShowsEverything)
{
    auto settings = settingsWith({});
    LaunchMigration::run(*settings);
    // The default is not written back: startPage stays absent even though homeMode is set to
    // "home".
    EXPECT_FALSE(settings->contains(QStringLiteral("startPage")));
    EXPECT_EQ(settings->value(QStringLiteral("homeMode")), QJsonValue(QStringLiteral("home")));
    // Streaming the key into the assertion names the failing one, which the shared line number
    // could not show.
    for (const char *key : {"sidebarHidden", "hideNoteList", "canva.hideList", "pdf.hideList"})
        EXPECT_EQ(settings->value(QLatin1String(key)), QJsonValue(false)) << key;
    EXPECT_FALSE(settings->contains(QStringLiteral("appLanguage")));
    EXPECT_FALSE(settings->contains(QStringLiteral("AppleLanguages")));
}

struct StartPageCase
{
    // Becomes the last part of the generated test name, so it must be unique among the cases and
    // hold only letters, digits and underscores.
    const char *name;
    QJsonValue stored;
    QJsonValue startPageAfter; // Undefined: the key stays absent
    const char *homeMode;
};

class LaunchStartPage : public ::testing::TestWithParam<StartPageCase>
{
};

TEST_P(LaunchStartPage, ChoosesTheHomeModeFromTheStartPage)
{
    const StartPageCase &c = GetParam();
    // The previous run left the dashboard in front.
    auto settings = settingsWith({{QStringLiteral("homeMode"), QStringLiteral("dashboard")}});
    // An Undefined value means the key is never written, which sets the absent case apart from a
    // stored value of the wrong type, such as true.
    if (!c.stored.isUndefined())
        settings->setValue(QStringLiteral("startPage"), c.stored);
    LaunchMigration::run(*settings);
    // For the absent case this relies on value() giving Undefined for a missing key.
    EXPECT_EQ(settings->value(QStringLiteral("startPage")), c.startPageAfter);
    // The seeded "dashboard" matches no expected mode, so this passes only if run overwrites
    // homeMode.
    EXPECT_EQ(settings->value(QStringLiteral("homeMode")),
              QJsonValue(QString::fromLatin1(c.homeMode)));
}

// Only an absent key or "homepage" leads to "home". Matching is exact: "Notes" is rewritten to
// "notes", and so is the boolean true, both giving the "notes" mode.
INSTANTIATE_TEST_SUITE_P(
        Cases, LaunchStartPage,
        ::testing::Values(
                StartPageCase{"absent", QJsonValue(QJsonValue::Undefined),
                              QJsonValue(QJsonValue::Undefined), "home"},
                StartPageCase{"homepage", QStringLiteral("homepage"), QStringLiteral("homepage"),
                              "home"},
                StartPageCase{"notes", QStringLiteral("notes"), QStringLiteral("notes"), "notes"},
                StartPageCase{"empty", QStringLiteral(""), QStringLiteral("notes"), "notes"},
                StartPageCase{"otherCase", QStringLiteral("Notes"), QStringLiteral("notes"),
                              "notes"},
                StartPageCase{"accented", QStringLiteral("bachéca 📌"), QStringLiteral("notes"),
                              "notes"},
                StartPageCase{"notText", QJsonValue(true), QStringLiteral("notes"), "notes"}),
        [](const auto &info) { return std::string(info.param.name); });

TEST(LaunchMigration, LanguageOverrideGoesWithTheSystemLanguages)
{
    // The override's type does not matter: the boolean false causes the removal of both keys just
    // as "en" does.
    for (const QJsonValue &language :
         {QJsonValue(QStringLiteral("en")), QJsonValue(false), QJsonValue(QStringLiteral(""))}) {
        auto settings = settingsWith(
                {{QStringLiteral("appLanguage"), language},
                 {QStringLiteral("AppleLanguages"), QJsonArray{QStringLiteral("en")}}});
        LaunchMigration::run(*settings);
        EXPECT_FALSE(settings->contains(QStringLiteral("appLanguage")));
        EXPECT_FALSE(settings->contains(QStringLiteral("AppleLanguages")));
    }
}

// Counterpart of the test above: without appLanguage, AppleLanguages must survive.
TEST(LaunchMigration, SystemLanguagesStayWithoutAnOverride)
{
    auto settings =
            settingsWith({{QStringLiteral("AppleLanguages"), QJsonArray{QStringLiteral("it")}}});
    LaunchMigration::run(*settings);
    EXPECT_TRUE(settings->contains(QStringLiteral("AppleLanguages")));
}

TEST(LaunchMigration, ClosesTheSplitAndKeepsItsArrangement)
{
    // The flags start as true, so those expected to become false prove a reset and those still
    // true prove they were kept.
    auto settings = settingsWith({{QStringLiteral("sidebarHidden"), true},
                                  {QStringLiteral("hideNoteList"), true},
                                  {QStringLiteral("split.open"), true},
                                  {QStringLiteral("split.primary"), QStringLiteral("pdf:ABC")},
                                  {QStringLiteral("split.item"), QStringLiteral("canva:XYZ")},
                                  {QStringLiteral("split.stacked"), true},
                                  {QStringLiteral("split.swapped"), true}});
    LaunchMigration::run(*settings);
    EXPECT_EQ(settings->value(QStringLiteral("sidebarHidden")), QJsonValue(false));
    EXPECT_EQ(settings->value(QStringLiteral("hideNoteList")), QJsonValue(false));
    EXPECT_EQ(settings->value(QStringLiteral("split.open")), QJsonValue(false));
    // Of the two split entries only split.primary is dropped; split.item keeps "canva:XYZ" along
    // with the stacked and swapped flags.
    EXPECT_FALSE(settings->contains(QStringLiteral("split.primary")));
    EXPECT_EQ(settings->value(QStringLiteral("split.item")),
              QJsonValue(QStringLiteral("canva:XYZ")));
    EXPECT_EQ(settings->value(QStringLiteral("split.stacked")), QJsonValue(true));
    EXPECT_EQ(settings->value(QStringLiteral("split.swapped")), QJsonValue(true));
}
