#include "platform/FileAccess.h"
#include "platform/FilePieces.h"
#include "platform/FolderWriteLock.h"
#include "platform/LibraryWatcher.h"
#include "platform/LibraryWriteLock.h"
#include "support/Waits.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <future>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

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

// A file of a new batch is made, never put in the place of anything: a
// taken name (a file, a link, one that leads nowhere) is refused untouched,
// and a failed write leaves no file.
TEST(FileAccess, ANewFileNeverReplacesAndAFailureLeavesNothing)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("nota.md");
    ASSERT_TRUE(FileAccess::writeNew(path, "prima è"));
    EXPECT_EQ(contents(path), QByteArray("prima è"));
    QString error;
    EXPECT_FALSE(FileAccess::writeNew(path, "dopo", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(contents(path), QByteArray("prima è"));

    const QString link = dir.filePath("legame.md");
    ASSERT_TRUE(QFile::link(dir.filePath("non-c-e.md"), link));
    EXPECT_FALSE(FileAccess::writeNew(link, "attraverso"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("non-c-e.md")));

    const QString failing = dir.filePath("piena.md");
    {
        FileAccess::InjectedWriteFailure full(ENOSPC);
        EXPECT_FALSE(FileAccess::writeNew(failing, "x", &error));
    }
    EXPECT_EQ(error, QStringLiteral("spazio esaurito sul disco (ENOSPC)"));
    EXPECT_FALSE(QFileInfo::exists(failing));

    EXPECT_TRUE(FileAccess::syncFileSystem(dir.path(), &error));
    EXPECT_FALSE(FileAccess::syncFileSystem(dir.filePath("manca"), &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST(FileAccess, SystemErrorsAreSaidInItalianWithTheirName)
{
    const struct
    {
        int code;
        const char *text;
    } cases[] = {
            {EISDIR, "al suo posto c'è una cartella (EISDIR)"},
            {ENXIO, "il dispositivo o l'indirizzo non esiste (ENXIO)"},
            {ENOENT, "file o cartella inesistente (ENOENT)"},
            {ELOOP, "al suo posto c'è un collegamento simbolico, che non viene seguito (ELOOP)"},
            {ENOSPC, "spazio esaurito sul disco (ENOSPC)"},
            {9999, "errore di sistema (9999)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FileAccess::systemErrorText(c.code), QString::fromUtf8(c.text)) << c.code;

    // The system's English words inside a library's message.
    EXPECT_EQ(FileAccess::inItalian("open /tmp/a.pdf: No such file or directory"),
              QStringLiteral("open /tmp/a.pdf: file o cartella inesistente (ENOENT)"));
    EXPECT_EQ(FileAccess::inItalian("No such device or address"),
              QStringLiteral("il dispositivo o l'indirizzo non esiste (ENXIO)"));
    EXPECT_EQ(FileAccess::inItalian("già in italiano"), QStringLiteral("già in italiano"));
}

TEST(FileAccess, MakingAFolderSaysWhyItCouldNot)
{
    QTemporaryDir dir;
    const QString deep = dir.filePath("a/b/c");
    EXPECT_TRUE(FileAccess::makeFolder(deep));
    EXPECT_TRUE(QFileInfo(deep).isDir());
    EXPECT_TRUE(FileAccess::makeFolder(deep)) << "already there";
    ASSERT_TRUE(FileAccess::writeAtomically(dir.filePath("file"), "x"));
    QString error;
    EXPECT_FALSE(FileAccess::makeFolder(dir.filePath("file/sotto"), &error));
    EXPECT_EQ(error, QStringLiteral("una parte del percorso non è una cartella (ENOTDIR)"));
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

TEST(FileStamp, IsFreshWithinATickOfItsModificationOrALittleAhead)
{
    constexpr qint64 ms = 1'000'000;
    const struct
    {
        qint64 takenAfterNs; // when the stamp was taken, after the modification
        bool fresh;
    } cases[] = {
            {0, true},          {49 * ms, true},    {50 * ms, false},    {3600'000 * ms, false},
            {-1000 * ms, true}, {-1999 * ms, true}, {-2000 * ms, false},
    };
    for (const auto &c : cases) {
        FileStamp stamp;
        stamp.modifiedNs = 1'800'000'000'000 * ms;
        stamp.takenNs = stamp.modifiedNs + c.takenAfterNs;
        EXPECT_EQ(stamp.isFresh(), c.fresh) << c.takenAfterNs;
        FileStamp later = stamp;
        later.takenNs += 10'000 * ms;
        EXPECT_EQ(later, stamp) << "when it was taken tells no two stamps apart";
    }
}

// The new file's stamp, taken once no longer fresh, is the one the file has
// in the target's place: another program's write there after it changes its
// modification time.
TEST(FileAccess, ASettledWriteTakesItsPlaceOnceItsStampIsNoLongerFresh)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("library.json");
    ASSERT_TRUE(FileAccess::writeAtomically(path, "prima"));
    FileAccess::ReplaceGuard guard;
    guard.settled = true;
    FileStamp written;
    guard.written = &written;
    ASSERT_TRUE(FileAccess::writeAtomically(path, "nostra", guard));
    EXPECT_FALSE(written.isFresh());
    const std::optional<FileStamp> inPlace = FileStamp::of(path);
    ASSERT_TRUE(inPlace);
    EXPECT_TRUE(inPlace->sameContentAs(written));
    EXPECT_FALSE(inPlace->isFresh());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_EQ(file.write("sua"), 3);
    file.close();
    EXPECT_FALSE(FileStamp::of(path)->sameContentAs(written));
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
    ASSERT_TRUE(
            FileAccess::writeAtomically(link, "dopo", nullptr, nullptr, FileAccess::Links::Follow));
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(contents(real), QByteArray("dopo"));

    const QString device = dir.filePath("nulla.json");
    ASSERT_TRUE(QFile::link("/dev/null", device));
    QString error;
    EXPECT_FALSE(
            FileAccess::writeAtomically(device, "x", &error, nullptr, FileAccess::Links::Follow));
    EXPECT_EQ(error, QStringLiteral("non è un file normale"));
    EXPECT_FALSE(QFileInfo("/dev/null").isFile());

    // A link that leads nowhere (a disk not mounted) gets no new file.
    const QString dangling = dir.filePath("smontato.json");
    ASSERT_TRUE(QFile::link(dir.filePath("disco/library.json"), dangling));
    EXPECT_FALSE(
            FileAccess::writeAtomically(dangling, "x", &error, nullptr, FileAccess::Links::Follow));
    EXPECT_EQ(error, QStringLiteral("file o cartella inesistente (ENOENT)"));
}

// A folder someone else can write into may hold links, planted under the
// names the program writes, to files of the user elsewhere: every way of
// making a file there leaves what a link leads to untouched.
class PlantedLinks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        victim = QDir(outside.path()).filePath("privato.txt");
        ASSERT_TRUE(FileAccess::writeAtomically(victim, original));
    }
    QString plant(const QString &name) const
    {
        const QString path = QDir(library.path()).filePath(name);
        EXPECT_TRUE(QFile::link(victim, path)) << name.toStdString();
        return path;
    }
    void expectVictimUntouched(const char *what) const
    {
        EXPECT_EQ(contents(victim), original) << what;
    }

    QTemporaryDir library;
    QTemporaryDir outside;
    QString victim;
    const QByteArray original = "del proprietario";
};

TEST_F(PlantedLinks, WritesAndCopiesReplaceTheLinkNotItsTarget)
{
    const QString drawing = plant("disegno.json");
    ASSERT_TRUE(FileAccess::writeAtomically(drawing, "nostro"));
    expectVictimUntouched("write");
    EXPECT_FALSE(QFileInfo(drawing).isSymLink());
    EXPECT_EQ(contents(drawing), QByteArray("nostro"));

    const QString attachment = plant("allegato.png");
    ASSERT_TRUE(FileAccess::copyAtomically(drawing, attachment));
    expectVictimUntouched("copy");
    EXPECT_FALSE(QFileInfo(attachment).isSymLink());
    EXPECT_EQ(contents(attachment), QByteArray("nostro"));
}

TEST_F(PlantedLinks, TheLockFileIsNeverWrittenThrough)
{
    plant(FolderWriteLock::lockFileName());
    FolderWriteLock lock(library.path());
    ASSERT_TRUE(lock.tryLock(0)) << lock.errorText().toStdString();
    lock.unlock();
    expectVictimUntouched("symbolic link");

    // A second name of the victim's own file, in the lock's place.
    const QString sameFolderVictim = QDir(library.path()).filePath("mio.txt");
    ASSERT_TRUE(FileAccess::writeAtomically(sameFolderVictim, original));
    const QString lockPath = QDir(library.path()).filePath(FolderWriteLock::lockFileName());
    ASSERT_EQ(::link(QFile::encodeName(sameFolderVictim).constData(),
                     QFile::encodeName(lockPath).constData()),
              0);
    ASSERT_TRUE(lock.tryLock(0)) << lock.errorText().toStdString();
    lock.unlock();
    EXPECT_EQ(contents(sameFolderVictim), original);
}

TEST_F(PlantedLinks, SettingAsideSkipsANameTakenByALinkThatLeadsNowhere)
{
    const QString unreadable = QDir(library.path()).filePath("library.json");
    ASSERT_TRUE(FileAccess::writeAtomically(unreadable, "{ rotto"));
    const QString missing = QDir(outside.path()).filePath("creato.json");
    ASSERT_TRUE(QFile::link(missing, QDir(library.path()).filePath("copia.json")));
    const std::optional<QString> moved = FileAccess::moveAside(unreadable, "copia", ".json");
    ASSERT_TRUE(moved);
    EXPECT_EQ(*moved, QDir(library.path()).filePath("copia-2.json"));
    EXPECT_EQ(contents(*moved), QByteArray("{ rotto"));
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST(FileAccess, StaleTemporaryFilesOfOursAreRemovedFreshOnesKept)
{
    QTemporaryDir dir;
    const QDir folder(dir.path());
    const QString stale = folder.filePath(FileAccess::temporaryPrefix() + "vecchio.tmp");
    const QString fresh = folder.filePath(FileAccess::temporaryPrefix() + "nuovo.tmp");
    const QString notOurs = folder.filePath(".altro-vecchio.tmp");
    for (const QString &path : {stale, fresh, notOurs})
        ASSERT_TRUE(FileAccess::writeAtomically(path, QByteArray(1024, 'x')));
    const QDateTime longAgo = QDateTime::currentDateTimeUtc().addSecs(-3600);
    for (const QString &path : {stale, notOurs}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(longAgo, QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(FileAccess::removeStaleTemporaries(dir.path()), 1);
    EXPECT_FALSE(QFile::exists(stale));
    EXPECT_TRUE(QFile::exists(fresh));
    EXPECT_TRUE(QFile::exists(notOurs));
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

// Two writers of one program (the writer thread and the final save, two
// stores on one folder) take turns for as long as each writes, and neither
// ever says the library is in use by another copy; the lock file of another
// copy still keeps them out.
TEST(LibraryWriteLock, WritersOfOneProgramTakeTurnsAndWaitLimitedOnlyForAnotherCopy)
{
    QTemporaryDir dir;
    LibraryWriteLock first(dir.path());
    ASSERT_TRUE(first.tryLock(0));
    auto second = std::async(std::launch::async, [folder = dir.path()] {
        LibraryWriteLock lock(folder);
        return lock.tryLock(0) ? QString() : lock.errorText();
    });
    ASSERT_EVENTUALLY(LibraryWriteLock::waitingFor(dir.path()) == 1);
    first.unlock();
    EXPECT_EQ(second.get(), QString()) << "got in, told of no other copy";

    FolderWriteLock otherCopy(dir.path());
    ASSERT_TRUE(otherCopy.tryLock(0));
    LibraryWriteLock third(dir.path());
    EXPECT_FALSE(third.tryLock(20));
    EXPECT_EQ(third.errorText(), "la libreria è in uso da un'altra copia del programma");
    otherCopy.unlock();
    EXPECT_TRUE(third.tryLock(0));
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

// Two copies taking turns fast: one lets go (removing the file) just as the
// other opens it; the other waits and gets in, it never fails.
TEST(FolderWriteLock, TwoWritersTakingTurnsNeverFail)
{
    QTemporaryDir dir;
    constexpr int turns = 3000;
    std::atomic<int> failures = 0;
    QString firstError;
    QMutex errorMutex;
    const auto writer = [&] {
        for (int turn = 0; turn < turns; ++turn) {
            FolderWriteLock lock(dir.path());
            if (!lock.tryLock(5000)) {
                const QMutexLocker locker(&errorMutex);
                if (failures++ == 0)
                    firstError = lock.errorText();
                continue;
            }
            lock.unlock();
        }
    };
    std::thread other(writer);
    writer();
    other.join();
    EXPECT_EQ(failures, 0) << firstError.toStdString();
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

// Writes text at the end of the file where it is, as an editor saving in
// place does: only a watch on the file itself sees it.
void appendInPlace(const QString &path, const QByteArray &text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
    ASSERT_EQ(file.write(text), text.size());
}

TEST(LibraryWatcher, PausedForAnOwnWriteItFollowsTheNewFileAfterwards)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("library.json");
    ASSERT_TRUE(FileAccess::writeAtomically(path, "uno"));
    LibraryWatcher watcher;
    watcher.setPresentedItemURL(path);
    QSignalSpy changed(&watcher, &LibraryWatcher::presentedItemDidChange);

    watcher.pauseForOwnWrite();
    ASSERT_TRUE(FileAccess::writeAtomically(path, "nostro"));
    watcher.expectOwnWrite(FileStamp::of(path));
    watcher.resumeAfterOwnWrite();
    EXPECT_FALSE(watcher.isPaused());
    Waits::deliverPendingEvents();
    EXPECT_EQ(changed.count(), 0);

    // The watch moved to the file the write put in place: a change made to
    // it in place is seen.
    appendInPlace(path, " e loro");
    ASSERT_EVENTUALLY(changed.count() == 1);
}

TEST(LibraryWatcher, WhatOthersWroteDuringAPauseIsReportedOnceItEnds)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("library.json");
    ASSERT_TRUE(FileAccess::writeAtomically(path, "uno"));
    LibraryWatcher paused;
    paused.setPresentedItemURL(path);
    paused.expectOwnWrite(FileStamp::of(path));
    QSignalSpy pausedChanged(&paused, &LibraryWatcher::presentedItemDidChange);
    LibraryWatcher listening; // shows when the folder's events have come
    listening.setPresentedItemURL(path);
    QSignalSpy listeningChanged(&listening, &LibraryWatcher::presentedItemDidChange);

    // Pauses nest: the watcher listens again after the last one ends.
    paused.pauseForOwnWrite();
    paused.pauseForOwnWrite();
    ASSERT_TRUE(FileAccess::writeAtomically(path, "loro"));
    ASSERT_EVENTUALLY(listeningChanged.count() >= 1);
    paused.resumeAfterOwnWrite();
    EXPECT_TRUE(paused.isPaused());
    Waits::deliverPendingEvents();
    EXPECT_EQ(pausedChanged.count(), 0);

    paused.resumeAfterOwnWrite();
    ASSERT_EVENTUALLY(pausedChanged.count() == 1);
    Waits::deliverPendingEvents();
    EXPECT_EQ(pausedChanged.count(), 1);
}

} // namespace
