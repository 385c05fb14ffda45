/*
 * Checks that split settings read from storage are either taken as they stand or replaced by a
 * default. The first two tests go through read() on a Settings object with a memory backend; the
 * others hand raw JSON values straight to the converters for pane items, the divider ratio and
 * flags. Their inputs cover wrong types as well as wrong contents.
 */
#include "store/SplitSettings.h"
#include "platform/Settings.h"

#include <QJsonValue>
#include <gtest/gtest.h>

#include <limits>

using namespace Qt::Literals::StringLiterals;

TEST(SplitSettings, MissingKeysGiveDefaults)
{
    Settings settings(std::make_unique<MemorySettingsBackend>());
    EXPECT_EQ(SplitSettings::read(settings), SplitSettings());
}

TEST(SplitSettings, ReadsValidValues)
{
    Settings settings(std::make_unique<MemorySettingsBackend>());
    const QUuid note = QUuid::createUuid();
    const QUuid pdf = QUuid::createUuid();
    settings.setBool(SplitSettings::openKey, true);
    settings.setString(SplitSettings::itemKey, PaneItem::note(note).raw());
    settings.setString(SplitSettings::primaryKey, PaneItem::pdf(pdf).raw());
    settings.setBool(SplitSettings::stackedKey, true);
    settings.setBool(SplitSettings::swappedKey, true);
    // 0.3 is within the accepted range and is not the 0.5 fallback, so a ratio lost on the way
    // would show.
    settings.setDouble(SplitSettings::ratioKey, 0.3);
    const SplitSettings split = SplitSettings::read(settings);
    EXPECT_TRUE(split.open);
    EXPECT_EQ(split.item, PaneItem::note(note));
    EXPECT_EQ(split.primary, PaneItem::pdf(pdf));
    EXPECT_TRUE(split.stacked);
    EXPECT_TRUE(split.swapped);
    EXPECT_DOUBLE_EQ(split.ratio, 0.3);
}

TEST(SplitSettings, ItemsThatDoNotParseOrDoNotBelongGiveNoItem)
{
    const QString canva = PaneItem::canva(QUuid::createUuid()).raw();
    const QString note = PaneItem::note(QUuid::createUuid()).raw();
    struct Case
    {
        const char *name;
        QJsonValue value;
        bool item; // read as the second pane's item
        bool primary; // read as the first pane's item
    };
    // A canvas may stand in either pane, a note only in the second. mid(5) drops the five
    // characters of "note:", so the unknown kind still carries a well-formed id and fails by its
    // kind alone.
    const Case cases[] = {
            {"canvas", canva, true, true},
            {"note", note, true, false},
            {"unknown kind", QString(u"video:"_s + note.mid(5)), false, false},
            {"bad id", u"pdf:not-an-id"_s, false, false},
            {"empty", u""_s, false, false},
            {"number", 42, false, false},
            {"bool", true, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SplitSettings::paneItem(c.value).has_value(), c.item);
        EXPECT_EQ(SplitSettings::primaryItem(c.value).has_value(), c.primary);
    }
}

TEST(SplitSettings, RatioOutOfRangeFallsBack)
{
    struct Case
    {
        QJsonValue value;
        double ratio;
    };
    // Both ends, 0.18 and 0.82, are accepted. A value beyond them is not moved to the nearer end:
    // 0.9 gives 0.5, not 0.82. The string "0.4" falls back too, since text is not read as a
    // number.
    const Case cases[] = {
            {0.18, 0.18},
            {0.82, 0.82},
            {0.6, 0.6},
            {0.9, 0.5},
            {0.1, 0.5},
            {-1.0, 0.5},
            {std::numeric_limits<double>::infinity(), 0.5},
            {u"0.4"_s, 0.5},
            {QJsonValue(), 0.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value.toVariant().toString().toStdString());
        EXPECT_DOUBLE_EQ(SplitSettings::dividerRatio(c.value), c.ratio);
    }
}

TEST(SplitSettings, FlagsNeedBooleans)
{
    EXPECT_TRUE(SplitSettings::flag(true));
    EXPECT_FALSE(SplitSettings::flag(false));
    EXPECT_FALSE(SplitSettings::flag(u"true"_s));
    // A number is not converted either: 1 reads as false, like the text "true" and null.
    EXPECT_FALSE(SplitSettings::flag(1));
    EXPECT_FALSE(SplitSettings::flag(QJsonValue()));
}
