#include "sidebar/SidebarHover.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

struct HoverStep
{
    const char *key;
    bool inside;
    const char *expected; // the key afterwards; "" for none
    bool announced;
};

struct HoverCase
{
    const char *name;
    std::vector<HoverStep> steps;
};

} // namespace

// One table per sequence of pointer reports; every step checks the key and
// whether a change was announced.
TEST(SidebarHoverTest, OneRowAtATimeWhateverTheOrderOfReports)
{
    const std::vector<HoverCase> cases = {
            {"enter then exit", {{"row:all", true, "row:all", true}, {"row:all", false, "", true}}},
            {"entry into B before the exit from A",
             {{"row:all", true, "row:all", true},
              {"row:pinned", true, "row:pinned", true},
              {"row:all", false, "row:pinned", false}}},
            {"the same row entered twice",
             {{"section:X", true, "section:X", true}, {"section:X", true, "section:X", false}}},
            {"an exit with nothing hovered", {{"row:all", false, "", false}}},
    };
    for (const HoverCase &test : cases) {
        SidebarHover hover;
        QSignalSpy changes(&hover, &SidebarHover::keyChanged);
        for (const HoverStep &step : test.steps) {
            changes.clear();
            hover.set(QString::fromLatin1(step.key), step.inside);
            EXPECT_EQ(hover.key().value_or(QString()), QString::fromLatin1(step.expected))
                    << test.name << ", after " << step.key;
            EXPECT_EQ(!changes.isEmpty(), step.announced) << test.name << ", after " << step.key;
        }
    }
}

TEST(SidebarHoverTest, KeysOfDistinctItemsDifferAndNeverEqualAHeaderKey)
{
    const QUuid id = QUuid::createUuid();
    const QStringList keys = {SidebarHover::rowKey(SidebarItem::all()),
                              SidebarHover::rowKey(SidebarItem::unfiled()),
                              SidebarHover::rowKey(SidebarItem::folder(id)),
                              SidebarHover::rowKey(SidebarItem::section(id)),
                              SidebarHover::rowKey(SidebarItem::tagNamed("idee")),
                              SidebarHover::sectionKey(id)};
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), keys.size())
            << keys.join(", ").toStdString();
    EXPECT_TRUE(SidebarHover::rowKey(SidebarItem::folder(id)).contains(LibraryJson::uuidText(id)));
    EXPECT_EQ(SidebarHover::rowKey(SidebarItem::tagNamed("idee")), "row:tag(idee)");
}
