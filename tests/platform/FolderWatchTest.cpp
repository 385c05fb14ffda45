#include "platform/FolderWatch.h"
#include "platform/Clock.h"
#include "support/Waits.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void touch(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{}");
}

} // namespace

// A folder not there gives nothing to read; once made it is watched, and a
// change in it is told once it has been quiet for the time asked.
TEST(FolderWatch, TellsAChangeOnceTheFolderIsQuietAndLooksOnlyWhereItIs)
{
    for (const FolderWatch::Others others : {FolderWatch::Others::Stay, FolderWatch::Others::Go}) {
        QTemporaryDir dir;
        ManualClock clock;
        const QString folder = dir.filePath(QStringLiteral("PDF"));
        FolderWatch watch(clock, 300, others);
        QSignalSpy quiet(&watch, &FolderWatch::quiet);
        EXPECT_FALSE(watch.look(folder));

        ASSERT_TRUE(QDir().mkpath(folder));
        const std::optional<QFileInfoList> empty = watch.look(folder);
        ASSERT_TRUE(empty);
        EXPECT_TRUE(empty->isEmpty());
        touch(QDir(folder).filePath(QStringLiteral("a.json")));
        touch(QDir(folder).filePath(QStringLiteral(".b.json")));
        ASSERT_EVENTUALLY_WITHIN(10000, (clock.advance(300), quiet.count() > 0));
        const std::optional<QFileInfoList> files = watch.look(folder);
        ASSERT_TRUE(files);
        ASSERT_EQ(files->size(), 2);
        EXPECT_EQ(files->at(0).fileName(), QStringLiteral(".b.json"));

        // Gone again (a disk taken out): nothing to read, nothing dropped.
        ASSERT_TRUE(QDir(folder).removeRecursively());
        EXPECT_FALSE(watch.look(folder));
    }
}
