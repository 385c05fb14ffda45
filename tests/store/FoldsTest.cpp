#include "store/Folds.h"
#include "store/NewFolderRequest.h"

#include "StorePrinters.h"
#include "support/Fixtures.h"

#include "platform/Clock.h"
#include "platform/Settings.h"
#include "store/Store.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using fixture::id;

namespace {

TEST(Folds, StartsFromTheSettingsSkippingBadIds)
{
    Settings settings(std::make_unique<MemorySettingsBackend>());
    settings.setValue(u"collapsed"_qs,
                      QJsonArray{id(1).toString(QUuid::WithoutBraces), u"not a uuid"_qs, 7,
                                 id(2).toString(QUuid::WithoutBraces).toUpper()});
    Folds folds(settings);
    EXPECT_EQ(folds.collapsed(), QSet<QUuid>({id(1), id(2)}));
    EXPECT_EQ(settings.stringList(u"collapsed"_qs).size(), 3); // nothing written back yet
}

TEST(Folds, ToggleTwiceRestoresAndWritesEachTime)
{
    Settings settings(std::make_unique<MemorySettingsBackend>());
    Folds folds(settings);
    QSignalSpy written(&settings, &Settings::valueChanged);
    folds.toggle(id(3));
    EXPECT_EQ(folds.collapsed(), QSet<QUuid>({id(3)}));
    EXPECT_EQ(settings.stringList(u"collapsed"_qs),
              QStringList({u"00000000-0000-4000-8000-000000000003"_qs}));
    folds.toggle(id(3));
    EXPECT_TRUE(folds.collapsed().isEmpty());
    EXPECT_TRUE(settings.stringList(u"collapsed"_qs).isEmpty());
    EXPECT_EQ(written.count(), 2);

    Folds again(settings); // a restart keeps what the user left
    EXPECT_TRUE(again.collapsed().isEmpty());
}

// The same folds written again change nothing in the settings, in whatever
// order the set holds them: a start that folds the sections already folded
// writes no settings file.
TEST(Folds, TheSameFoldsWrittenAgainChangeNoSetting)
{
    Settings settings(std::make_unique<MemorySettingsBackend>());
    QSet<QUuid> ids;
    for (int n = 1; n <= 12; ++n)
        ids.insert(QUuid::createUuid());
    Folds(settings).setCollapsed(ids); // an earlier run
    QSignalSpy written(&settings, &Settings::valueChanged);
    for (int run = 0; run < 6; ++run) {
        QSet<QUuid> same;
        same.reserve(64 * (run + 1)); // another layout of the same set
        QList<QUuid> list = ids.values();
        std::reverse(list.begin(), list.end());
        for (const QUuid &id : std::as_const(list))
            same.insert(id);
        Folds folds(settings);
        folds.setCollapsed(same);
        EXPECT_EQ(folds.collapsed(), ids);
    }
    EXPECT_EQ(written.count(), 0);
    EXPECT_EQ(Folds(settings).collapsed(), ids);
}

TEST(NewFolderRequest, EqualOnlyWithTheSameId)
{
    NewFolderRequest a;
    a.sectionID = id(1);
    NewFolderRequest b = a;
    EXPECT_EQ(a, b);
    b.id = QUuid::createUuid();
    EXPECT_NE(a, b);
    NewFolderRequest c;
    EXPECT_NE(c.id, a.id);
}

} // namespace

namespace {

TEST(Folds, SectionsStartFoldedFoldersAsTheUserLeftThem)
{
    QTemporaryDir folder;
    ManualClock clock;
    const QUuid unfoldedFolder = id(10);
    const QUuid foldedFolder = id(11);
    QStringList persisted{LibraryJson::uuidText(foldedFolder)};
    QUuid section;
    for (int run = 0; run < 2; ++run) {
        Settings settings(std::make_unique<MemorySettingsBackend>());
        settings.setStringList(u"collapsed"_qs, persisted);
        Store store(settings, clock, folder.path());
        ASSERT_FALSE(store.sections().isEmpty());
        section = store.sections().first().id;
        const QSet<QUuid> collapsed = Folds::of(settings).collapsed();
        EXPECT_TRUE(collapsed.contains(section)) << "run " << run;
        EXPECT_TRUE(collapsed.contains(foldedFolder));
        EXPECT_FALSE(collapsed.contains(unfoldedFolder));

        store.toggleCollapsed(section); // the user unfolds the section
        store.toggleCollapsed(unfoldedFolder);
        store.toggleCollapsed(unfoldedFolder); // and leaves the folder as it was
        EXPECT_FALSE(Folds::of(settings).collapsed().contains(section));
        store.saveNow();
        persisted = settings.stringList(u"collapsed"_qs);
    }
}

} // namespace
