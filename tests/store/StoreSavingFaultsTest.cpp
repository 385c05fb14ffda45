// The ways a note could still be lost while saving: a full disk, a lock left
// by a crash, another program writing the file, a library file that is not a
// file, and blank notes two copies of the program disagree about.

#include "StoreFixture.h"
#include "platform/FileAccess.h"
#include "platform/FolderWriteLock.h"
#include "store/LibraryPieceWriter.h"
#include "store/UnsettledFile.h"

#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>

#include <cerrno>
#include <ctime>
#include <functional>
#include <memory>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>

using namespace fixture;
using namespace Qt::Literals::StringLiterals;

namespace {

class StoreSavingFaults : public StoreTest
{
protected:
    QStringList setAside() const
    {
        return QDir(dir.path())
                .entryList({QStringLiteral("library-illeggibile-*")},
                           QDir::System | QDir::Files | QDir::Hidden);
    }
};

TEST_F(StoreSavingFaults, AFullDiskIsReportedWithItsCauseUntilASaveSucceeds)
{
    writeLibrary(libraryWith({note(1, "uno")}));
    auto store = makeStore();
    QSignalSpy told(store.get(), &Store::saveErrorChanged);
    {
        FileAccess::InjectedWriteFailure full(ENOSPC);
        store->setNotes(store->notes() + QList<Note>{note(2, "nuova")});
        advance(*store, Store::saveDelayMs); // the background save
        ASSERT_TRUE(store->saveError().has_value());
        EXPECT_TRUE(store->saveError()->contains("ENOSPC")) << store->saveError()->toStdString();
        EXPECT_TRUE(store->saveError()->contains("spazio esaurito"));
        EXPECT_TRUE(store->hasUnsavedChanges());
        store->saveNow(); // the save on quit fails the same way
        EXPECT_TRUE(store->saveError()->contains("ENOSPC"));
        EXPECT_EQ(sortedTitles(diskLibrary().notes), QStringList{"uno"});
        EXPECT_EQ(entries(), QStringList{"library.json"}) << "no half-written file left";
    }
    EXPECT_EQ(told.count(), 1) << "told once, not at each attempt";
    store->saveNow();
    EXPECT_FALSE(store->saveError().has_value());
    EXPECT_FALSE(store->hasUnsavedChanges());
    EXPECT_EQ(told.count(), 2);
    EXPECT_EQ(sortedTitles(diskLibrary().notes), (QStringList{"nuova", "uno"}));
}

// The notes the file holds unchanged are copied from it and the others
// encoded between them; a copy that fails midway, or another copy of the
// program holding the folder, leaves the file as it was and nothing half
// written beside it, and the next save writes the changes.
TEST_F(StoreSavingFaults, AWriteFailingMidwayLeavesTheFileWhole)
{
    QList<Note> notes;
    for (int n = 1; n <= 50; ++n)
        notes.append(note(n, QStringLiteral("nota %1").arg(n)));
    writeLibrary(libraryWith(notes));
    const qint64 size = fileBytes().size();
    const struct
    {
        const char *name;
        std::function<std::unique_ptr<LibraryPieceWriter::InjectedCopyFailure>()> fail;
        const char *error;
    } cases[] = {
            {"a copy failing in the first stretch",
             [] { return std::make_unique<LibraryPieceWriter::InjectedCopyFailure>(EIO, 300); },
             "EIO"},
            {"a copy failing after notes encoded",
             [size] {
                 return std::make_unique<LibraryPieceWriter::InjectedCopyFailure>(EIO,
                                                                                  size * 3 / 4);
             },
             "EIO"},
            {"the folder held by another copy", [] { return nullptr; },
             "la libreria è in uso da un'altra copia del programma"},
    };
    auto store = makeStore();
    int added = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray before = fileBytes();
        // Changed notes at both ends and spread between them, and a new one.
        for (const int changed : {1, 10, 30, 50})
            store->update(id(changed), true, [&](Note &note) { note.title += u" cambiata"_s; });
        store->setNotes(store->notes() + QList<Note>{note(100 + ++added, "nuova")});
        {
            const auto failing = c.fail();
            FolderWriteLock other(folderPath());
            if (!failing) {
                ASSERT_TRUE(other.tryLock(0));
            }
            store->saveNow();
            ASSERT_TRUE(store->saveError().has_value());
            EXPECT_TRUE(store->saveError()->contains(QString::fromUtf8(c.error)))
                    << store->saveError()->toStdString();
            EXPECT_EQ(fileBytes(), before);
            const QStringList left =
                    entries().filter(QRegularExpression(QStringLiteral("\\.tmp$")));
            EXPECT_EQ(left, QStringList()) << "no half-written file left";
        }
        store->saveNow();
        EXPECT_FALSE(store->saveError().has_value());
        EXPECT_EQ(diskLibrary().notes, store->notes());
    }
}

TEST_F(StoreSavingFaults, ALibraryFolderGoneMeanwhileIsMadeAgainOrTheSaveSaysWhy)
{
    writeLibrary(libraryWith({note(1, "uno")}));
    auto store = makeStore();
    const struct
    {
        const char *how;
        std::function<void()> save;
    } saves[] = {
            {"in the background",
             [&] {
                 advance(*store, Store::saveDelayMs);
             }},
            {"at once",
             [&] {
                 store->saveNow();
             }},
    };
    int added = 1;
    for (const auto &save : saves) {
        SCOPED_TRACE(save.how);
        ASSERT_TRUE(QDir(folderPath()).removeRecursively());
        store->setNotes(store->notes() + QList<Note>{note(++added, "nuova")});
        save.save();
        EXPECT_FALSE(store->saveError().has_value());
        EXPECT_EQ(diskLibrary().notes.size(), added);
    }
    // A file where the folder belongs: the save fails and names the folder.
    ASSERT_TRUE(QDir(folderPath()).removeRecursively());
    {
        QFile blocker(folderPath());
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    store->setNotes(store->notes() + QList<Note>{note(++added, "altra")});
    advance(*store, Store::saveDelayMs);
    ASSERT_TRUE(store->saveError().has_value());
    EXPECT_TRUE(store->saveError()->contains(u"impossibile creare la cartella"_s))
            << store->saveError()->toStdString();
    EXPECT_TRUE(store->hasUnsavedChanges());
    ASSERT_TRUE(QFile::remove(folderPath()));
    store->saveNow();
    EXPECT_FALSE(store->saveError().has_value());
    EXPECT_EQ(diskLibrary().notes.size(), added);
}

TEST_F(StoreSavingFaults, ACopyOfTheLibraryCanBeWrittenElsewhereWhenSavingFails)
{
    writeLibrary(libraryWith({note(1, "uno")}));
    auto store = makeStore();
    store->setNotes(store->notes() + QList<Note>{note(2, "nuova")});
    QTemporaryDir elsewhere;
    const QString copy = QDir(elsewhere.path()).filePath("copia.json");
    QString error;
    EXPECT_FALSE(store->writeCopy(libraryPath(), &error));
    EXPECT_FALSE(error.isEmpty());
    ASSERT_TRUE(store->writeCopy(copy, &error)) << error.toStdString();
    const std::optional<Library> written = Store::readLibrary(copy);
    ASSERT_TRUE(written);
    EXPECT_EQ(sortedTitles(written->notes), (QStringList{"nuova", "uno"}));
}

TEST_F(StoreSavingFaults, ALockLeftByACrashDoesNotDelayASave)
{
    writeLibrary(libraryWith({note(1, "uno")}));
    auto store = makeStore();
    // Lock files as a crashed writer leaves them: empty, or naming a process
    // that is gone.
    for (const QByteArray &left : {QByteArray(), QByteArray("2147483646\nPlumora\nqui\n")}) {
        writeFile(left, FolderWriteLock::lockFileName());
        QSignalSpy saved(store.get(), &Store::lastSavedChanged);
        store->setNotes(store->notes() + QList<Note>{note("dopo il crollo")});
        store->saveNow();
        EXPECT_EQ(saved.count(), 1) << left.constData();
        EXPECT_FALSE(store->saveError().has_value()) << store->saveError()->toStdString();
    }
    EXPECT_EQ(diskLibrary().notes.size(), 3);
}

TEST_F(StoreSavingFaults, AFileRewrittenInPlaceInChunksLosesNoneOfItsNotes)
{
    writeLibrary(libraryWith({note(1, "uno")}));
    auto store = makeStore();
    advance(*store, 2000);
    store->update(id(1), true, [](Note &note) { note.setBody(QStringLiteral("scritto qui")); });

    // Another program writes the whole library again, in place, in three
    // pieces, while this one is about to save.
    const QByteArray theirs = libraryWith({note(1, "uno"), note(2, "loro")}).toJson();
    const qsizetype piece = theirs.size() / 3;
    QFile writer(libraryPath());
    ASSERT_TRUE(writer.open(QIODevice::WriteOnly | QIODevice::Truncate));
    writer.write(theirs.left(piece));
    writer.flush();
    advance(*store, Store::saveDelayMs);
    writer.write(theirs.mid(piece, piece));
    writer.flush();
    advance(*store, UnsettledFile::recheckMs);
    EXPECT_TRUE(setAside().isEmpty());
    EXPECT_EQ(fileBytes(), theirs.left(2 * piece)) << "not written over while being written";
    writer.write(theirs.mid(2 * piece));
    writer.close();
    advance(*store, UnsettledFile::recheckMs);

    EXPECT_TRUE(setAside().isEmpty());
    const Library disk = diskLibrary();
    EXPECT_EQ(sortedTitles(disk.notes), (QStringList{"loro", "uno"}));
    EXPECT_EQ(sortedTitles(store->notes()), (QStringList{"loro", "uno"}));
    EXPECT_EQ(store->note(id(1))->body(), QStringLiteral("scritto qui"));
    EXPECT_FALSE(store->saveError().has_value());
}

// Rewrites the file at path in place, its size unchanged: from becomes to (of
// the same length). With keepTime, its modification time is set back to what
// it was, as a write in the same tick of the system's clock leaves it.
void rewriteInPlace(const QString &path, const QByteArray &from, const QByteArray &to,
                    bool keepTime)
{
    ASSERT_EQ(from.size(), to.size());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    struct stat before
    {
    };
    ASSERT_EQ(::fstat(file.handle(), &before), 0);
    QByteArray bytes = file.readAll();
    ASSERT_TRUE(bytes.contains(from));
    bytes.replace(from, to);
    ASSERT_TRUE(file.seek(0));
    ASSERT_EQ(file.write(bytes), bytes.size());
    ASSERT_TRUE(file.flush());
    if (keepTime) {
        const timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(::futimens(file.handle(), times), 0);
    }
}

// Another program rewrites the library in place, its size unchanged, at the
// moment this one's write replaces it: just after, or just before when the
// file's stamp is fresh (its time ahead of the clock here, say), in the same
// tick of the clock as the stamp. Its change is never taken for what this
// program wrote, nor dropped with the file replaced.
TEST_F(StoreSavingFaults, AFileRewrittenInPlaceAtTheMomentOfAWriteKeepsTheOtherProgramsChange)
{
    // The file replaced holds the other program's change beside an older
    // version of this one's: taken back, its note stands as a conflict copy.
    struct Case
    {
        const char *name;
        FileAccess::InjectedReplaceMoment::When when;
        bool freshFile;
        QStringList titles; // once the other program's change is taken in
    };
    const Case cases[] = {
            {"just after",
             FileAccess::InjectedReplaceMoment::When::AfterReplace,
             false,
             {"sua", "uno"}},
            {"just before, stamp fresh",
             FileAccess::InjectedReplaceMoment::When::BeforeReplace,
             true,
             {"due", "sua (conflitto)", "uno"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QDir(folderPath()).removeRecursively();
        QDir().mkpath(folderPath());
        writeLibrary(libraryWith({note(1, "uno"), note(2, "due")}));
        if (c.freshFile) {
            // Written by a computer whose clock is a little ahead.
            timespec ahead{};
            ::clock_gettime(CLOCK_REALTIME, &ahead);
            ahead.tv_sec += 1;
            const timespec times[2] = {ahead, ahead};
            ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(libraryPath()).constData(), times, 0),
                      0);
        }
        auto store = makeStore();
        ASSERT_EQ(store->notes().size(), 2);
        bool rewritten = false;
        const FileAccess::InjectedReplaceMoment moment(c.when, [&](const QString &target) {
            if (std::exchange(rewritten, true) || target != libraryPath())
                return;
            rewriteInPlace(libraryPath(), "\"due\"", "\"sua\"", c.freshFile);
        });
        store->update(id(1), true, [](Note &note) { note.title = QStringLiteral("uno qui"); });
        store->saveNow();
        ASSERT_TRUE(rewritten);
        store->checkExternalChanges();
        const auto withTitleOfOne = [&c](const QString &one) {
            QStringList titles = c.titles;
            titles.replace(titles.indexOf("uno"), one);
            titles.sort();
            return titles;
        };
        EXPECT_EQ(sortedTitlesWithCopies(store->notes()), withTitleOfOne("uno qui"));
        store->update(id(1), true, [](Note &note) { note.title = QStringLiteral("uno ancora"); });
        store->saveNow();
        advance(*store, Store::checkIntervalMs);

        EXPECT_EQ(sortedTitlesWithCopies(store->notes()), withTitleOfOne("uno ancora"));
        EXPECT_EQ(sortedTitlesWithCopies(diskLibrary().notes), withTitleOfOne("uno ancora"));
        EXPECT_FALSE(store->saveError().has_value());
    }
}

TEST_F(StoreSavingFaults, ALibraryBeingWrittenAtStartIsWaitedFor)
{
    // At start-up another program is half-way through writing the library in
    // place: it is not judged unreadable, nor written over, while it changes.
    const QByteArray theirs = libraryWith({note(1, "uno"), note(2, "loro")}).toJson();
    const qsizetype piece = theirs.size() / 3;
    QFile writer(libraryPath());
    ASSERT_TRUE(writer.open(QIODevice::WriteOnly | QIODevice::Truncate));
    writer.write(theirs.left(piece));
    writer.flush();
    auto store = makeStore();
    EXPECT_TRUE(setAside().isEmpty());
    EXPECT_TRUE(store->isHoldingSaves());
    EXPECT_TRUE(store->notes().isEmpty());
    store->newInboxNote();
    store->update(store->notes().first().id, true,
                  [](Note &note) { note.title = QStringLiteral("mia"); });
    advance(*store, Store::saveDelayMs);
    writer.write(theirs.mid(piece, piece));
    writer.flush();
    advance(*store, UnsettledFile::stableMs - UnsettledFile::recheckMs);
    EXPECT_TRUE(setAside().isEmpty());
    EXPECT_EQ(fileBytes(), theirs.left(2 * piece)) << "not written over while being written";

    writer.write(theirs.mid(2 * piece));
    writer.close();
    advance(*store, UnsettledFile::recheckMs);
    advance(*store, Store::saveDelayMs);
    EXPECT_TRUE(setAside().isEmpty());
    EXPECT_FALSE(store->isHoldingSaves());
    EXPECT_EQ(sortedTitles(store->notes()), (QStringList{"loro", "mia", "uno"}));
    EXPECT_EQ(sortedTitles(diskLibrary().notes), (QStringList{"loro", "mia", "uno"}));
}

TEST_F(StoreSavingFaults, ALibraryLeftHalfWrittenIsSetAsideOnceStill)
{
    // Found half-written at start, and never finished: set aside once it has
    // stayed the same a while, and the user told.
    const QByteArray half = libraryWith({note(1, "uno")}).toJson().left(40);
    writeFile(half);
    auto store = makeStore();
    advance(*store, UnsettledFile::stableMs - UnsettledFile::recheckMs);
    EXPECT_TRUE(setAside().isEmpty());
    advance(*store, 2 * UnsettledFile::recheckMs);
    ASSERT_EQ(setAside().size(), 1);
    EXPECT_FALSE(store->isHoldingSaves());
    ASSERT_TRUE(store->libraryNotice());
    EXPECT_TRUE(store->libraryNotice()->contains(setAside().first()))
            << store->libraryNotice()->toStdString();
    advance(*store, Store::saveDelayMs);
    EXPECT_EQ(diskLibrary().sections.size(), 1);
}

TEST_F(StoreSavingFaults, ALibraryFileThatIsNotAFileIsRefusedAtOnce)
{
    // A pipe would hold the start-up forever; it is set aside unread.
    ASSERT_EQ(::mkfifo(QFile::encodeName(libraryPath()).constData(), 0600), 0);
    auto store = makeStore();
    ASSERT_EQ(setAside().size(), 1);
    ASSERT_TRUE(store->storageMessage().has_value());
    EXPECT_TRUE(store->storageMessage()->contains("non è un file normale"))
            << store->storageMessage()->toStdString();
    advance(*store, Store::saveDelayMs);
    EXPECT_EQ(diskLibrary().sections.size(), 1);
}

TEST_F(StoreSavingFaults, ABlankNoteOneCopyDiscardedStaysDiscarded)
{
    writeLibrary(libraryWith({note(1, "uno")}));
    auto first = makeStore();
    auto second = makeStore();
    first->setSelectedNoteID(id(1));
    first->newNote();
    const QUuid blank = *first->selectedNoteID();
    first->saveNow();
    second->checkExternalChanges();
    ASSERT_TRUE(second->note(blank)) << "the other copy holds the blank note";

    // The second copy changes another note while the first leaves the blank
    // note behind, which discards it.
    second->update(id(1), true, [](Note &note) { note.setBody(QStringLiteral("dal secondo")); });
    first->setSelectedNoteID(id(1));
    ASSERT_FALSE(first->note(blank));
    first->saveNow();
    second->saveNow();

    EXPECT_EQ(sortedTitles(diskLibrary().notes), QStringList{"uno"});
    EXPECT_FALSE(second->note(blank));
    first->checkExternalChanges();
    EXPECT_FALSE(first->note(blank));
    EXPECT_EQ(first->note(id(1))->body(), QStringLiteral("dal secondo"));

    // A blank note the other copy has just made, and never had on disk
    // before, is kept: it is still being written.
    second->newNote();
    const QUuid fresh = *second->selectedNoteID();
    first->update(id(1), true, [](Note &note) { note.setBody(QStringLiteral("dal primo")); });
    second->saveNow();
    first->saveNow();
    EXPECT_TRUE(first->note(fresh));
}

} // namespace
