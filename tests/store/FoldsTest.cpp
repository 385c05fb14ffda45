#include "store/Folds.h"
#include "store/NewFolderRequest.h"

#include "Fixtures.h"
#include "QtPrinters.h"

#include "platform/Settings.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <gtest/gtest.h>

using Fixtures::uuid;

namespace {

TEST(Folds, StartsFromTheSettingsSkippingBadIds)
{
    Settings settings(std::make_unique<MemorySettingsBackend>());
    settings.setValue(u"collapsed"_qs,
                      QJsonArray{uuid(1).toString(QUuid::WithoutBraces), u"not a uuid"_qs, 7,
                                 uuid(2).toString(QUuid::WithoutBraces).toUpper()});
    Folds folds(settings);
    EXPECT_EQ(folds.collapsed(), QSet<QUuid>({uuid(1), uuid(2)}));
    EXPECT_EQ(settings.stringList(u"collapsed"_qs).size(), 3); // nothing written back yet
}

TEST(Folds, ToggleTwiceRestoresAndWritesEachTime)
{
    Settings settings(std::make_unique<MemorySettingsBackend>());
    Folds folds(settings);
    QSignalSpy written(&settings, &Settings::valueChanged);
    folds.toggle(uuid(3));
    EXPECT_EQ(folds.collapsed(), QSet<QUuid>({uuid(3)}));
    EXPECT_EQ(settings.stringList(u"collapsed"_qs),
              QStringList({u"00000000-0000-4000-8000-000000000003"_qs}));
    folds.toggle(uuid(3));
    EXPECT_TRUE(folds.collapsed().isEmpty());
    EXPECT_TRUE(settings.stringList(u"collapsed"_qs).isEmpty());
    EXPECT_EQ(written.count(), 2);

    Folds again(settings); // a restart keeps what the user left
    EXPECT_TRUE(again.collapsed().isEmpty());
}

TEST(NewFolderRequest, EqualOnlyWithTheSameId)
{
    NewFolderRequest a;
    a.sectionID = uuid(1);
    NewFolderRequest b = a;
    EXPECT_EQ(a, b);
    b.id = QUuid::createUuid();
    EXPECT_NE(a, b);
    NewFolderRequest c;
    EXPECT_NE(c.id, a.id);
}

} // namespace
