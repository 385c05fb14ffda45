/*
 * Exercises typed settings held as JSON values, over a file backend and an in-memory one. Values
 * go in through typed setters and come back through typed getters, some of them given a fallback
 * to return. Each test builds its own Settings, so no state passes from one test to the next.
 */
#include "platform/Settings.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(Settings, KeepsTypesThroughTheFileAcrossRestarts)
{
    // Locals are destroyed in reverse order, so the directory outlives both Settings objects that
    // use the path in it.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.json"));
    {
        // The inner block destroys this object before the path is opened again. There is no sync()
        // call, so the values must have reached the file by the end of the destructor.
        Settings settings(std::make_unique<FileSettingsBackend>(path));
        settings.setBool(QStringLiteral("confirmDelete"), true);
        settings.setInt(QStringLiteral("trashDays"), 30);
        settings.setDouble(QStringLiteral("split.ratio"), 0.25);
        settings.setString(QStringLiteral("noteOrder"), QStringLiteral("title"));
        settings.setStringList(QStringLiteral("recentViewed"),
                               {QStringLiteral("A"), QStringLiteral("B")});
    }
    Settings reopened(std::make_unique<FileSettingsBackend>(path));
    // Looks at the stored JSON type itself, which boolValue() alone would not show.
    EXPECT_TRUE(reopened.value(QStringLiteral("confirmDelete")).isBool());
    EXPECT_TRUE(reopened.boolValue(QStringLiteral("confirmDelete")));
    EXPECT_EQ(reopened.intValue(QStringLiteral("trashDays")), 30);
    EXPECT_DOUBLE_EQ(reopened.doubleValue(QStringLiteral("split.ratio")), 0.25);
    EXPECT_EQ(reopened.stringValue(QStringLiteral("noteOrder")), QStringLiteral("title"));
    EXPECT_EQ(reopened.stringList(QStringLiteral("recentViewed")),
              QStringList({QStringLiteral("A"), QStringLiteral("B")}));
}

TEST(Settings, ReadsAFileWrittenBeforeThisRun)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.json"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"themeID": "dark", "bouncyAnimations": false, "editorFontSize": 17.5,
                  "collapsed": ["A", "B"]})");
    // Closing flushes the buffered text before Settings reads the path, and lets the same QFile be
    // opened for reading later.
    file.close();

    Settings settings(std::make_unique<FileSettingsBackend>(path));
    EXPECT_EQ(settings.stringValue(QStringLiteral("themeID")), QStringLiteral("dark"));
    EXPECT_EQ(settings.value(QStringLiteral("bouncyAnimations")), QJsonValue(false));
    EXPECT_DOUBLE_EQ(settings.doubleValue(QStringLiteral("editorFontSize")), 17.5);
    EXPECT_EQ(settings.stringList(QStringLiteral("collapsed")),
              QStringList({QStringLiteral("A"), QStringLiteral("B")}));

    // Keys this run leaves alone keep their values when it saves.
    settings.setString(QStringLiteral("homeMode"), QStringLiteral("notes"));
    // The object is still alive when the file is read back, so the save cannot be left to its
    // destructor.
    settings.sync();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject saved = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_EQ(saved.value(QStringLiteral("themeID")), QJsonValue(QStringLiteral("dark")));
    EXPECT_EQ(saved.value(QStringLiteral("bouncyAnimations")), QJsonValue(false));
    EXPECT_EQ(saved.value(QStringLiteral("homeMode")), QJsonValue(QStringLiteral("notes")));
}

TEST(Settings, WrongTypesAndMissingKeysGiveTheFallback)
{
    Settings settings(std::make_unique<MemorySettingsBackend>());
    settings.setString(QStringLiteral("trashDays"), QStringLiteral("many"));
    EXPECT_EQ(settings.intValue(QStringLiteral("trashDays"), 30), 30);
    EXPECT_EQ(settings.stringValue(QStringLiteral("missing"), QStringLiteral("x")),
              QStringLiteral("x"));
    EXPECT_FALSE(settings.contains(QStringLiteral("missing")));
    // 1e20 is a number but lies far beyond the range of int, so the fallback 7 is expected.
    settings.setDouble(QStringLiteral("huge"), 1e20);
    EXPECT_EQ(settings.intValue(QStringLiteral("huge"), 7), 7);
}

TEST(Settings, SignalsOnlyRealChanges)
{
    Settings settings(std::make_unique<MemorySettingsBackend>());
    QSignalSpy spy(&settings, &Settings::valueChanged);
    settings.setBool(QStringLiteral("a"), true);
    settings.setBool(QStringLiteral("a"), true);
    settings.setInt(QStringLiteral("a"), 1); // a number is not the Boolean true
    settings.remove(QStringLiteral("a"));
    settings.remove(QStringLiteral("a"));
    // The three are the first set, the change from true to 1 and the first remove; the repeated
    // set and remove add none.
    ASSERT_EQ(spy.count(), 3);
    EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("a"));
}
