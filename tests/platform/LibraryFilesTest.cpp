#include "platform/FileAccess.h"
#include "platform/FilePieces.h"
#include "platform/LibraryWatcher.h"
#include "support/Waits.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>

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

TEST(FileAccess, AFailedWriteNamesItsCauseAndLeavesTheFileAsItWas)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("library.json");
    ASSERT_TRUE(FileAccess::writeAtomically(path, "prima"));
    QString error;
    {
        FileAccess::InjectedWriteFailure full(ENOSPC);
        EXPECT_FALSE(FileAccess::writeAtomically(path, "dopo", &error));
    }
    EXPECT_EQ(error, QStringLiteral("spazio esaurito sul disco (ENOSPC)"));
    EXPECT_EQ(contents(path), QByteArray("prima"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"library.json"});
}

// Another program puts its file in place at the last moment before ours
// replaces it: a guarded write keeps that file, or stops when told to.
TEST(FileAccess, GuardedWriteKeepsWhatItReplacesOrStopsUntouched)
{
    for (const bool mayReplace : {true, false}) {
        QTemporaryDir dir;
        const QString path = dir.filePath("library.json");
        ASSERT_TRUE(FileAccess::writeAtomically(path, "prima"));
        FileAccess::ReplaceGuard guard;
        guard.keepReplaced = dir.filePath(".sostituito.json");
        guard.mayReplace = [&] {
            EXPECT_TRUE(FileAccess::writeAtomically(path, "da fuori"));
            return mayReplace;
        };
        QString error;
        EXPECT_EQ(FileAccess::writeAtomically(path, "nostra", guard, &error), mayReplace);
        EXPECT_TRUE(error.isEmpty());
        if (mayReplace) {
            EXPECT_EQ(contents(path), QByteArray("nostra"));
            EXPECT_EQ(contents(guard.keepReplaced), QByteArray("da fuori"));
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                      (QStringList{".sostituito.json", "library.json"}));
        } else {
            EXPECT_EQ(contents(path), QByteArray("da fuori"));
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                      QStringList{"library.json"});
        }
    }
}

TEST(FileAccess, GuardedWriteOfANewFileKeepsNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("library.json");
    FileAccess::ReplaceGuard guard;
    guard.keepReplaced = dir.filePath(".sostituito.json");
    ASSERT_TRUE(FileAccess::writeAtomically(path, "nuova", guard));
    EXPECT_EQ(contents(path), QByteArray("nuova"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"library.json"});
}

TEST(FileAccess, ReadRefusesWhatIsNotARegularFileWithoutWaiting)
{
    QTemporaryDir dir;
    const QString pipe = dir.filePath("pipe.json");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString endless = dir.filePath("zero.json");
    ASSERT_TRUE(QFile::link("/dev/zero", endless));
    for (const QString &path : {pipe, endless, dir.path()}) {
        QString error;
        EXPECT_FALSE(FileAccess::readAll(path, &error)) << path.toStdString();
        EXPECT_EQ(error, QStringLiteral("non è un file normale")) << path.toStdString();
    }
}

TEST(FileAccess, AtomicWriteFollowsALinkAndNeverReplacesADevice)
{
    QTemporaryDir dir;
    const QString real = dir.filePath("sincronizzata.json");
    ASSERT_TRUE(FileAccess::writeAtomically(real, "prima"));
    const QString link = dir.filePath("library.json");
    ASSERT_TRUE(QFile::link(real, link));
    ASSERT_TRUE(FileAccess::writeAtomically(link, "dopo"));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(contents(real), QByteArray("dopo"));

    const QString device = dir.filePath("nulla.json");
    ASSERT_TRUE(QFile::link("/dev/null", device));
    QString error;
    EXPECT_FALSE(FileAccess::writeAtomically(device, "x", &error));
    EXPECT_EQ(error, QStringLiteral("non è un file normale"));
    EXPECT_FALSE(QFileInfo("/dev/null").isFile());
}

TEST(FileAccess, ReadRefusesAFileLargerThanTheCapUnread)
{
    QTemporaryDir dir;
    const QString huge = dir.filePath("huge.json");
    {
        QFile file(huge); // sparse: no disk space taken
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(FileAccess::maxReadBytes + 1));
    }
    QString error;
    EXPECT_FALSE(FileAccess::readAll(huge, &error));
    EXPECT_TRUE(error.startsWith("il file è troppo grande")) << error.toStdString();

    const QString small = dir.filePath("small.json");
    ASSERT_TRUE(FileAccess::writeAtomically(small, "1234"));
    EXPECT_EQ(FileAccess::readAll(small, nullptr, 4), QByteArray("1234"));
    EXPECT_FALSE(FileAccess::readAll(small, nullptr, 3));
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

// What a reader of pieces takes in: the file's bytes, and the fingerprint of
// the whole content, wherever the pieces end.
TEST(FilePieces, ReadTheBytesAndTheFingerprintOfTheWholeFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("library.json");
    const qsizetype piece = FilePieces::pieceBytes;
    for (const qsizetype size :
         {qsizetype(0), qsizetype(1), piece - 1, piece, piece + 1, 3 * piece + 7}) {
        QByteArray bytes(size, Qt::Uninitialized);
        for (qsizetype i = 0; i < size; ++i)
            bytes[i] = char('a' + (i * 7 + i / 13) % 26);
        ASSERT_TRUE(FileAccess::writeAtomically(path, bytes));
        FilePieces pieces(path);
        QByteArray read;
        for (;;) {
            const std::optional<QByteArrayView> next = pieces.next();
            ASSERT_TRUE(next) << pieces.error().toStdString();
            if (next->isEmpty())
                break;
            EXPECT_LE(next->size(), piece);
            read += *next;
        }
        EXPECT_EQ(read, bytes) << size;
        EXPECT_EQ(pieces.fingerprint(), ContentFingerprint::of(bytes)) << size;
        EXPECT_TRUE(pieces.error().isEmpty());
    }
}

TEST(FilePieces, RefuseWhatReadingWholeRefuses)
{
    QTemporaryDir dir;
    const QString pipe = dir.filePath("pipe.json");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString small = dir.filePath("small.json");
    ASSERT_TRUE(FileAccess::writeAtomically(small, "1234"));
    const struct
    {
        QString path;
        qint64 maxBytes;
    } cases[] = {{pipe, FileAccess::maxReadBytes},
                 {dir.path(), FileAccess::maxReadBytes},
                 {dir.filePath("assente.json"), FileAccess::maxReadBytes},
                 {small, 3}};
    for (const auto &c : cases) {
        QString wholeError;
        EXPECT_FALSE(FileAccess::readAll(c.path, &wholeError, c.maxBytes));
        FilePieces pieces(c.path, c.maxBytes);
        EXPECT_FALSE(pieces.next()) << c.path.toStdString();
        EXPECT_EQ(pieces.error(), wholeError) << c.path.toStdString();
    }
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

TEST(FolderWriteLock, ALockFileNoOneHoldsIsTakenOverAtOnce)
{
    QTemporaryDir dir;
    const QString lockPath = QDir(dir.path()).filePath(FolderWriteLock::lockFileName());
    // Left by writers that crashed: empty, naming a process that is gone,
    // naming this very process.
    const QByteArray leftovers[] = {
            QByteArray(),
            QByteArray("2147483646\nPlumora\nqui\n"),
            QByteArray::number(QCoreApplication::applicationPid()) + "\nPlumora\n\n",
    };
    for (const QByteArray &left : leftovers) {
        QFile file(lockPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(left);
        file.close();
        FolderWriteLock lock(dir.path());
        EXPECT_TRUE(lock.tryLock(0)) << left.constData();
        lock.unlock();
        EXPECT_FALSE(QFile::exists(lockPath)) << "removed when let go";
    }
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
