#include "platform/FileAccess.h"
#include "platform/LibraryWatcher.h"
#include "support/Waits.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(FileAccess, AtomicWriteReplacesTheFileAndReportsItsInode)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("library.json");
    ASSERT_TRUE(FileAccess::writeAtomically(path, "prima"));
    const std::optional<FileStamp> before = FileStamp::of(path);
    quint64 inode = 0;
    ASSERT_TRUE(FileAccess::writeAtomically(path, "dopo è", nullptr, &inode));
    const std::optional<FileStamp> after = FileStamp::of(path);
    ASSERT_TRUE(before && after);
    EXPECT_EQ(contents(path), QByteArray("dopo è"));
    EXPECT_EQ(after->inode, inode);
    EXPECT_NE(*before, *after);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"library.json"});
}

TEST(FileAccess, WriteIntoAMissingFolderFailsWithAReason)
{
    QTemporaryDir dir;
    QString error;
    EXPECT_FALSE(FileAccess::writeAtomically(dir.filePath("manca/library.json"), "x", &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(FileAccess, MoveAsideNeverReplacesAnExistingCopy)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("library.json");
    QFile(dir.filePath("copia.json")).open(QIODevice::WriteOnly);
    ASSERT_TRUE(FileAccess::writeAtomically(path, "illeggibile"));
    const std::optional<QString> moved = FileAccess::moveAside(path, "copia", ".json");
    ASSERT_TRUE(moved.has_value());
    EXPECT_EQ(*moved, dir.filePath("copia-2.json"));
    EXPECT_EQ(contents(*moved), QByteArray("illeggibile"));
    EXPECT_TRUE(contents(dir.filePath("copia.json")).isEmpty());
    EXPECT_FALSE(QFile::exists(path));
}

TEST(FileAccess, FingerprintTellsContentApart)
{
    EXPECT_EQ(ContentFingerprint::of("abc"), ContentFingerprint::of("abc"));
    EXPECT_NE(ContentFingerprint::of("abc"), ContentFingerprint::of("abd"));
    EXPECT_NE(ContentFingerprint::of("abc"), ContentFingerprint::of("abcd"));
}

TEST(FolderWriteLock, SecondWriterWaitsThenGetsIn)
{
    QTemporaryDir dir;
    FolderWriteLock first(dir.path());
    FolderWriteLock second(dir.path());
    ASSERT_TRUE(first.tryLock(0));
    EXPECT_FALSE(second.tryLock(50));
    EXPECT_FALSE(second.errorText().isEmpty());
    first.unlock();
    EXPECT_TRUE(second.tryLock(0));
}

TEST(LibraryWatcher, ReportsOutsideReplacesButNotOwnWrites)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("library.json");
    ASSERT_TRUE(FileAccess::writeAtomically(path, "uno"));
    LibraryWatcher watcher;
    int calls = 0;
    watcher.onChange = [&calls] {
        ++calls;
    };
    watcher.setPresentedItemURL(path);
    QSignalSpy changed(&watcher, &LibraryWatcher::presentedItemDidChange);

    ASSERT_TRUE(FileAccess::writeAtomically(path, "nostro"));
    watcher.expectOwnWrite(FileStamp::of(path));
    Waits::deliverPendingEvents();
    EXPECT_EQ(changed.count(), 0);

    // Two replaces in a row: the watch follows the file to its new inode.
    for (const char *text : {"loro", "loro ancora"}) {
        const int before = changed.count();
        ASSERT_TRUE(FileAccess::writeAtomically(path, text));
        EXPECT_TRUE(QTest::qWaitFor([&] { return changed.count() > before; }, 3000)) << text;
    }
    EXPECT_EQ(calls, changed.count());
}

} // namespace
