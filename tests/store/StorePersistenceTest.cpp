#include "StoreFixture.h"
#include "platform/BackgroundPriority.h"
#include "platform/FileAccess.h"
#include "store/UnsettledFile.h"
#include "support/ScopedEnv.h"
#include "support/Waits.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace fixture;
using namespace Qt::Literals::StringLiterals;

namespace {

class StorePersistence : public StoreTest
{
protected:
    // Another program rewrites the library file, replacing it.
    void writeFromOutside(const Library &library) { writeLibrary(library); }
};

TEST_F(StorePersistence, FirstRunWritesTheStartingLibraryAtOnce)
{
    auto store = makeStore();
    ASSERT_TRUE(QFileInfo::exists(libraryPath()));
    const Library disk = diskLibrary();
    ASSERT_EQ(disk.sections.size(), 1);
    EXPECT_EQ(disk.sections[0], Store::defaultSection());
    EXPECT_TRUE(disk.notes.isEmpty());
    EXPECT_TRUE(store->justSeeded());
    EXPECT_TRUE(store->lastSaved().has_value());
    EXPECT_FALSE(store->isSavePending());
}

TEST_F(StorePersistence, EveryFirstRunWritesItsFirstEditAndFindsItAtTheNextStart)
{
    // Many first runs in a row, each on an empty folder with one edit. The
    // store sees its own first-run write through the watcher and the check
    // before the edit comes; nothing may hold the save back.
    for (int run = 0; run < 25; ++run) {
        QTemporaryDir empty;
        const QString file = QDir(empty.path()).filePath(QStringLiteral("library.json"));
        const QString title = QStringLiteral("Prima nota %1").arg(run);
        QUuid id;
        {
            Store store(settings, clock, empty.path());
            QCoreApplication::processEvents();
            store.checkExternalChanges();
            id = store.newInboxNote();
            store.update(id, true, [&](Note &note) {
                note.title = title;
                note.setBody(QStringLiteral("scritta al primo avvio"));
            });
            QCoreApplication::processEvents();
            advance(store, Store::saveDelayMs);
            ASSERT_TRUE(
                    QTest::qWaitFor([&] { return !store.isWriting() && !store.isSavePending(); }));
            EXPECT_FALSE(store.isHoldingSaves()) << run;
            EXPECT_FALSE(store.storageMessage()) << run;
            const std::optional<Library> disk = Library::fromJson(TestFiles::readBytes(file));
            ASSERT_TRUE(disk) << run;
            EXPECT_EQ(sortedTitles(disk->notes), QStringList{title}) << run;
        }
        Store again(settings, clock, empty.path());
        const std::optional<Note> found = again.note(id);
        ASSERT_TRUE(found) << run;
        EXPECT_EQ(found->title, title);
    }
}

TEST_F(StorePersistence, SavingWithNothingChangedWritesNothing)
{
    writeLibrary(libraryWith({note(1, "uno")}));
    auto store = makeStore();
    advance(*store, 1000); // any repair of the file read is written first
    QSignalSpy saves(store.get(), &Store::lastSavedChanged);
    const std::optional<FileStamp> read = FileStamp::of(libraryPath());
    // Quitting saves on its way out, and again as the application goes.
    store->saveNow();
    store->saveNow();
    EXPECT_EQ(saves.count(), 0);
    EXPECT_EQ(FileStamp::of(libraryPath()), read);

    store->setNotes(store->notes() + QList<Note>{note(2, "due")});
    store->saveNow();
    store->saveNow();
    EXPECT_EQ(saves.count(), 1);
    // A file that someone else removed is written again.
    QFile::remove(libraryPath());
    store->saveNow();
    EXPECT_EQ(saves.count(), 2);
    EXPECT_EQ(sortedTitles(diskLibrary().notes), (QStringList{"due", "uno"}));
}

TEST_F(StorePersistence, TenQuickEditsMakeOneWriteAfterTheLast)
{
    writeLibrary(libraryWith({note(1, "uno")}));
    auto store = makeStore();
    QSignalSpy saves(store.get(), &Store::lastSavedChanged);
    for (int i = 0; i < 10; ++i) {
        QList<Note> notes = store->notes();
        notes[0].setBody(QStringLiteral("modifica %1 — è 🌸").arg(i));
        store->setNotes(notes);
        advance(*store, 100);
    }
    EXPECT_EQ(saves.count(), 0);
    advance(*store, 249);
    EXPECT_EQ(saves.count(), 0);
    advance(*store, 1);
    EXPECT_EQ(saves.count(), 1);
    EXPECT_EQ(diskLibrary().notes[0].body(), QStringLiteral("modifica 9 — è 🌸"));
    advance(*store, 5000);
    EXPECT_EQ(saves.count(), 1);
}

TEST_F(StorePersistence, EditDuringABackgroundWriteIsWrittenAfterIt)
{
    writeLibrary(libraryWith({note(1, "uno")}));
    auto store = makeStore();
    store->setNotes(store->notes() + QList<Note>{note(2, "due")});
    clock.advance(350); // the write starts on the writer thread
    EXPECT_TRUE(store->isWriting());
    store->setNotes(store->notes() + QList<Note>{note(3, "tre")});
    advance(*store, 350);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !store->isWriting() && !store->isSavePending(); }));
    EXPECT_EQ(fixture::sortedTitles(diskLibrary().notes), (QStringList{"due", "tre", "uno"}));
}

TEST_F(StorePersistence, SaveNowWaitsForAWriteUnderWay)
{
    writeLibrary(libraryWith({note(1, "uno")}));
    auto store = makeStore();
    store->setNotes(store->notes() + QList<Note>{note(2, "due")});
    clock.advance(350);
    store->setNotes(store->notes() + QList<Note>{note(3, "tre")});
    store->saveNow(); // as on quitting
    EXPECT_FALSE(store->isWriting());
    EXPECT_FALSE(store->isSavePending());
    EXPECT_EQ(fixture::sortedTitles(diskLibrary().notes), (QStringList{"due", "tre", "uno"}));
}

// The threads of this process that run below the window's priority, by id.
QSet<QString> threadsGivingWay()
{
    QSet<QString> lowered;
    const QDir tasks(u"/proc/self/task"_s);
    for (const QString &thread : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(tasks.filePath(thread + u"/stat"_s));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "tid (name) state …": the nice value is the 17th field after the name.
        const QByteArray text = stat.readAll();
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.value(16).toInt() >= BackgroundPriority::niceness)
            lowered.insert(thread);
    }
    return lowered;
}

// A write in the background gives way to the window when the two want the
// same core; the window's own thread keeps its share.
TEST_F(StorePersistence, TheBackgroundWriteGivesWayToTheWindow)
{
    if (BackgroundPriority::thisThreadNiceness() >= BackgroundPriority::niceness)
        GTEST_SKIP() << "the tests run at niceness " << BackgroundPriority::thisThreadNiceness()
                     << ", where no thread can give way";
    writeLibrary(libraryWith({note(1, "uno")}));
    auto store = makeStore();
    const QSet<QString> before = threadsGivingWay();
    store->setNotes(store->notes() + QList<Note>{note(2, "due")});
    clock.advance(Store::saveDelayMs); // the write starts on the writer thread
    ASSERT_TRUE(store->isWriting());
    ASSERT_EVENTUALLY(!store->isWriting() && !store->isSavePending());
    EXPECT_EQ(fixture::sortedTitles(diskLibrary().notes), (QStringList{"due", "uno"}));
    EXPECT_EQ((threadsGivingWay() - before).size(), 1);
    EXPECT_LT(BackgroundPriority::thisThreadNiceness(), BackgroundPriority::niceness);
}

// Which of the pages wholly within the blocks the system holds for the process.
qsizetype residentPagesOf(const std::vector<char *> &blocks, size_t blockBytes)
{
    const quintptr pageBytes = quintptr(sysconf(_SC_PAGESIZE));
    qsizetype resident = 0;
    for (char *block : blocks) {
        const quintptr begin = (quintptr(block) + pageBytes - 1) & ~(pageBytes - 1);
        const quintptr end = (quintptr(block) + blockBytes) & ~(pageBytes - 1);
        for (quintptr page = begin; page < end; page += pageBytes) {
            unsigned char state = 0;
            if (mincore(reinterpret_cast<void *>(page), size_t(pageBytes), &state) == 0
                && (state & 1))
                ++resident;
        }
    }
    return resident;
}

// A write leaves the memory the window freed where it is: handed back to the
// system, each of its pages would cost the window a fault when next used.
TEST_F(StorePersistence, ABackgroundWriteLeavesTheWindowsFreedMemoryInPlace)
{
    writeLibrary(libraryWith({note(1, "uno")}));
    auto store = makeStore();
    // What the read freed is handed back once, on a worker, before this.
    QThreadPool::globalInstance()->waitForDone();
    // Freed blocks of the window's heap, each between two still in use. Those
    // kept are as large as the freed ones: small ones would come from the
    // small pieces earlier tests freed, leaving the freed blocks side by side
    // to merge into the heap's end, which the allocator hands back at once.
    constexpr size_t blockBytes = 3 * 4096;
    std::vector<char *> blocks;
    std::vector<void *> kept;
    for (int n = 0; n < 512; ++n) {
        blocks.push_back(static_cast<char *>(std::malloc(blockBytes)));
        std::memset(blocks.back(), n, blockBytes);
        kept.push_back(std::malloc(blockBytes));
    }
    for (char *block : blocks)
        std::free(block);
    const qsizetype before = residentPagesOf(blocks, blockBytes);
    ASSERT_GT(before, 512);

    store->setNotes(store->notes() + QList<Note>{note(2, "due")});
    clock.advance(Store::saveDelayMs); // the write starts on the writer thread
    ASSERT_TRUE(store->isWriting());
    ASSERT_EVENTUALLY(!store->isWriting() && !store->isSavePending());
    EXPECT_EQ(fixture::sortedTitles(diskLibrary().notes), (QStringList{"due", "uno"}));
    EXPECT_GE(residentPagesOf(blocks, blockBytes), before * 9 / 10);
    for (void *block : kept)
        std::free(block);
}

// Quitting while a write is under way and the next one is already due (an
// edit made during the write): the final save waits for both and is the
// only writer left, never one that finds the lock taken by its own program.
TEST_F(StorePersistence, TheFinalSaveWaitsForTheWriteDueAfterTheOneUnderWay)
{
    writeLibrary(libraryWith({note(1, "uno")}));
    auto store = makeStore();
    store->setNotes(store->notes() + QList<Note>{note(2, "due")});
    clock.advance(350); // the write starts on the writer thread
    store->setNotes(store->notes() + QList<Note>{note(3, "tre")});
    clock.advance(350); // the next write falls due while the first runs
    store->setNotes(store->notes() + QList<Note>{note(4, "quattro")});
    store->saveNow(); // as on quitting
    EXPECT_FALSE(store->isWriting()) << "nothing writes after the final save";
    EXPECT_FALSE(store->saveError().has_value()) << store->saveError()->toStdString();
    EXPECT_FALSE(store->hasUnsavedChanges());
    EXPECT_EQ(fixture::sortedTitles(diskLibrary().notes),
              (QStringList{"due", "quattro", "tre", "uno"}));
}

// The library kept as last read or written shares no list with the store:
// the store's first change after a start or a save edits its one note in
// place instead of copying every note of the library first.
TEST_F(StorePersistence, AChangeAfterAReadOrAWriteCopiesNoOtherNote)
{
    writeLibrary(libraryWith({note(1, "uno"), note(2, "due"), note(3, "tre")}));
    auto store = makeStore();
    const QUuid id = store->notes().at(1).id;
    const auto pinnedOnDisk = [&] {
        const QList<Note> notes = diskLibrary().notes;
        const auto found = std::find_if(notes.cbegin(), notes.cend(),
                                        [&](const Note &note) { return note.id == id; });
        return found != notes.cend() && found->pinned;
    };
    bool pinned = false;
    const auto changesInPlace = [&](const char *after) {
        ASSERT_EVENTUALLY(store->notes().isDetached());
        const Note *array = store->notes().constData();
        store->togglePin(id);
        pinned = !pinned;
        EXPECT_EQ(store->notes().constData(), array) << after;
        EXPECT_EQ(store->note(id)->pinned, pinned) << after;
    };
    changesInPlace("the start");
    advance(*store, Store::saveDelayMs + 50); // written in the background
    ASSERT_TRUE(QTest::qWaitFor([&] { return !store->isWriting() && !store->isSavePending(); }));
    EXPECT_TRUE(pinnedOnDisk());
    changesInPlace("a write in the background");
    store->saveNow();
    EXPECT_FALSE(pinnedOnDisk());
    changesInPlace("a save at once");
    store->saveNow();
    EXPECT_TRUE(pinnedOnDisk());
}

// A write takes the store's notes as they are and copies them on its own
// thread, a long list in parts. A change made as the write starts waits for
// that copy and edits its note in place, and the file gets every note in the
// store's order.
TEST_F(StorePersistence, AChangeAsAWriteStartsWaitsForTheWritesOwnCopy)
{
    QList<Note> many;
    for (int n = 1; n <= 20000; ++n)
        many.append(note(n, QStringLiteral("nota %1").arg(n)));
    writeLibrary(libraryWith(many));
    auto store = makeStore();
    ASSERT_EVENTUALLY(store->notes().isDetached());
    const QUuid first = store->notes().first().id;
    const QUuid last = store->notes().last().id;
    store->togglePin(first);
    clock.advance(Store::saveDelayMs); // the write starts on the writer thread
    ASSERT_TRUE(store->isWriting());
    const Note *array = store->notes().constData();
    store->togglePin(last);
    EXPECT_EQ(store->notes().constData(), array);

    advance(*store, Store::saveDelayMs + 50);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !store->isWriting() && !store->isSavePending(); }));
    const QList<Note> written = diskLibrary().notes;
    ASSERT_EQ(written.size(), store->notes().size());
    for (qsizetype i = 0; i < written.size(); ++i) {
        ASSERT_EQ(written.at(i).id, store->notes().at(i).id) << "at " << i;
        ASSERT_EQ(written.at(i).pinned, store->notes().at(i).pinned) << "at " << i;
    }
    EXPECT_TRUE(written.first().pinned);
    EXPECT_TRUE(written.last().pinned);
}

TEST_F(StorePersistence, AssigningAnEqualArrayStillRunsTheRules)
{
    writeLibrary(libraryWith({note(1, "uno")}));
    auto store = makeStore();
    QSignalSpy changed(store.get(), &Store::notesChanged);
    const int stamp = store->notesStamp();
    store->setNotes(store->notes());
    EXPECT_EQ(store->notesStamp(), stamp + 1);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(store->isSavePending());
}

TEST_F(StorePersistence, BlankNotesAreDroppedAtStartButKeptWhenTakenOver)
{
    Note blank = note(2, "  ");
    blank.setBody(QStringLiteral("\n"));
    writeLibrary(libraryWith({note(1, "piena"), blank}));
    auto store = makeStore();
    EXPECT_EQ(fixture::sortedTitles(store->notes()), QStringList{"piena"});

    Note other = note(3, "nuova");
    writeFromOutside(libraryWith({note(1, "piena"), blank, other}));
    store->checkExternalChanges();
    EXPECT_EQ(store->notes().size(), 3);
}

TEST_F(StorePersistence, UnreadableFileIsSetAsideWithItsBytes)
{
    const QByteArray garbage = "{\"folders\": [ non è JSON";
    writeFile(garbage);
    age();
    auto store = makeStore();
    const QString aside =
            QStringLiteral("library-illeggibile-%1.json").arg(clock.now().toSecsSinceEpoch());
    EXPECT_EQ(fileBytes(aside), garbage);
    ASSERT_EQ(store->sections().size(), 1);
    EXPECT_EQ(store->sections()[0].id, Store::defaultSectionID());
    EXPECT_FALSE(store->isHoldingSaves());
    advance(*store, 350);
    const Library disk = diskLibrary();
    ASSERT_EQ(disk.sections.size(), 1);
    EXPECT_EQ(disk.sections[0].name, "Il mio quaderno");
}

// Whatever stands in the library file's place, the user is told that it was
// set aside, where, and why in Italian.
TEST_F(StorePersistence, ASetAsideFileIsToldWithItsPlace)
{
    const struct
    {
        const char *what;
        std::function<void(const QString &)> plant;
        QString why = {};
    } cases[] = {
            {"a truncated file",
             [this](const QString &) {
                 writeFile("{\"folders\": [{\"id");
                 age();
             },
             u"JSON non valido: "_s},
            {"a note whose title is no text",
             [this](const QString &) {
                 writeFile(
                         R"({"folders": [], "notes": [{"id": "6F9619FF-8B86-D011-B42D-00C04FC964FF", "title": 1}]})");
                 age();
             },
             uR"((nota 1: il campo "title" non è un testo))"_s},
            {"a pipe",
             [](const QString &path) {
                 ::mkfifo(QFile::encodeName(path).constData(), 0600);
             }},
            {"a folder",
             [](const QString &path) {
                 QDir().mkpath(path);
             }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QDir(folderPath()).removeRecursively();
        QDir().mkpath(folderPath());
        c.plant(libraryPath());
        auto store = makeStore();
        const QString aside = QDir(folderPath())
                                      .filePath(QStringLiteral("library-illeggibile-%1.json")
                                                        .arg(clock.now().toSecsSinceEpoch()));
        EXPECT_TRUE(QFileInfo(aside).exists() || QFileInfo(aside).isSymLink());
        ASSERT_TRUE(store->libraryNotice().has_value());
        EXPECT_TRUE(store->libraryNotice()->contains(QDir::toNativeSeparators(aside)))
                << store->libraryNotice()->toStdString();
        EXPECT_TRUE(store->libraryNotice()->contains(u"messo da parte"_s));
        EXPECT_TRUE(store->libraryNotice()->contains(c.why))
                << store->libraryNotice()->toStdString();
        EXPECT_FALSE(store->justSeeded());
    }
}

// A library file that is a link to a disk not mounted is not a first run:
// nothing is seeded or written, the user is told, and the library comes back
// with the disk.
TEST_F(StorePersistence, ALinkToAMissingDiskIsNotAFirstRun)
{
    QTemporaryDir disk;
    const QString away = QDir(disk.path()).filePath(u"smontato/library.json"_s);
    ASSERT_TRUE(QFile::link(away, libraryPath()));
    auto store = makeStore();
    EXPECT_FALSE(store->justSeeded());
    EXPECT_TRUE(store->notes().isEmpty());
    EXPECT_TRUE(store->isHoldingSaves());
    ASSERT_TRUE(store->libraryNotice().has_value());
    EXPECT_TRUE(store->libraryNotice()->contains(u"non è raggiungibile"_s));
    EXPECT_EQ(store->saveError(), store->libraryNotice());
    store->newInboxNote();
    advance(*store, 3 * Store::checkIntervalMs);
    store->saveNow();
    EXPECT_FALSE(QFileInfo::exists(away));
    EXPECT_TRUE(QFileInfo(libraryPath()).isSymLink());

    // The disk is back: its notes and the one made meanwhile are kept.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(away).absolutePath()));
    ASSERT_TRUE(FileAccess::writeAtomically(away, libraryWith({note(1, "sul disco")}).toJson()));
    advance(*store, 2 * Store::checkIntervalMs);
    EXPECT_FALSE(store->isHoldingSaves());
    EXPECT_FALSE(store->libraryNotice().has_value());
    EXPECT_EQ(store->notes().size(), 2);
    store->saveNow();
    EXPECT_TRUE(QFileInfo(libraryPath()).isSymLink());
    EXPECT_EQ(diskLibrary().notes.size(), 2);
}

TEST_F(StorePersistence, UnreadableFileThatCannotBeMovedIsNeverOverwritten)
{
    const QByteArray garbage = "not json at all";
    writeFile(garbage);
    age();
    // Every name the copy could take is already in use.
    const QString stem =
            QStringLiteral("library-illeggibile-%1").arg(clock.now().toSecsSinceEpoch());
    writeFile("x", stem + ".json");
    for (int n = 2; n <= 100; ++n)
        writeFile("x", stem + QStringLiteral("-%1.json").arg(n));

    auto store = makeStore();
    EXPECT_TRUE(store->isHoldingSaves());
    ASSERT_TRUE(store->storageMessage().has_value());
    EXPECT_FALSE(store->storageMessage()->isEmpty());
    store->setNotes({note(5, "scritta in memoria")});
    advance(*store, 350);
    store->saveNow();
    EXPECT_EQ(fileBytes(), garbage);
    EXPECT_EQ(fixture::sortedTitles(store->notes()), QStringList{"scritta in memoria"});
    advance(*store, 3 * Store::checkIntervalMs);
    EXPECT_EQ(fileBytes(), garbage);

    // Once a name is free (a new second here), the next save moves the file
    // aside first.
    const QString later =
            QStringLiteral("library-illeggibile-%1.json").arg(clock.now().toSecsSinceEpoch());
    store->saveNow();
    EXPECT_FALSE(store->isHoldingSaves());
    EXPECT_EQ(fileBytes(later), garbage);
    EXPECT_EQ(fixture::sortedTitles(diskLibrary().notes), QStringList{"scritta in memoria"});
}

TEST_F(StorePersistence, NewerUnreadableFileIsSetAsideOnceStillBeforeSaving)
{
    writeLibrary(libraryWith({note(1, "uno")}));
    auto store = makeStore();
    advance(*store, 2000);
    writeFile("{ broken");
    store->setNotes(store->notes() + QList<Note>{note(2, "due")});
    advance(*store, 350);
    // It might be half-written: judged only once it has stayed the same.
    EXPECT_EQ(fileBytes(), QByteArray("{ broken"));
    EXPECT_EQ(entries().filter("illeggibile").size(), 0);
    advance(*store, UnsettledFile::stableMs);
    const QString aside =
            QStringLiteral("library-illeggibile-%1.json").arg(clock.now().toSecsSinceEpoch());
    EXPECT_EQ(fileBytes(aside), QByteArray("{ broken"));
    EXPECT_EQ(fixture::sortedTitles(diskLibrary().notes), (QStringList{"due", "uno"}));
}

TEST_F(StorePersistence, OutsideChangeIsPickedUpByThePeriodicCheck)
{
    writeLibrary(libraryWith({note(1, "uno")}));
    auto store = makeStore();
    writeFromOutside(libraryWith({note(1, "uno"), note(2, "da fuori ✓")}));
    advance(*store, Store::checkIntervalMs);
    EXPECT_EQ(fixture::sortedTitles(store->notes()), (QStringList{"da fuori ✓", "uno"}));
}

TEST_F(StorePersistence, TouchedFileWithTheSameBytesIsNotTakenOver)
{
    // One small file, and one that the start reads in several pieces.
    QList<Note> many;
    for (int n = 1; n <= 400; ++n)
        many.append(note(n, QString(300, QChar(u'a' + n % 26))));
    for (const QList<Note> &notes : {QList<Note>{note(1, "uno")}, many}) {
        writeLibrary(libraryWith(notes));
        auto store = makeStore();
        ASSERT_EQ(store->notes().size(), notes.size());
        QSignalSpy changed(store.get(), &Store::notesChanged);
        writeFile(fileBytes()); // same bytes, new write
        store->checkExternalChanges();
        EXPECT_EQ(changed.count(), 0) << notes.size();
    }
}

TEST_F(StorePersistence, TouchedFileWithTheSameBytesAsWrittenIsNotTakenOver)
{
    QList<Note> many;
    for (int n = 1; n <= 400; ++n)
        many.append(note(n, QString(300, QChar(u'a' + n % 26))));
    writeLibrary(libraryWith(many));
    auto store = makeStore();
    store->update(id(7), true, [](Note &note) { note.title = QStringLiteral("cambiata"); });
    store->saveNow();
    store->update(id(9), true, [](Note &note) { note.title = QStringLiteral("anche"); });
    store->saveNow();
    QSignalSpy changed(store.get(), &Store::notesChanged);
    writeFile(fileBytes()); // same bytes, new write
    store->checkExternalChanges();
    EXPECT_EQ(changed.count(), 0);
}

// Text holding a lone surrogate is written escaped, which only a reading of
// the whole file takes back: the start falls back to it.
TEST_F(StorePersistence, ALoneSurrogateWrittenIsReadBackAtTheNextStart)
{
    const QString title = u"prima "_s + QChar(0xD800) + u" dopo"_s;
    writeLibrary(libraryWith({note(1, title)}));
    ASSERT_TRUE(fileBytes().toLower().contains("\\ud800"));
    auto store = makeStore();
    ASSERT_EQ(store->notes().size(), 1);
    EXPECT_EQ(store->notes().at(0).title, title);
    EXPECT_FALSE(store->storageMessage());
    QSignalSpy changed(store.get(), &Store::notesChanged);
    writeFile(fileBytes());
    store->checkExternalChanges();
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(StorePersistence, WriteRightAfterOursWithTheSameTimeIsNotLost)
{
    writeLibrary(libraryWith({note(1, "uno")}));
    auto store = makeStore();
    store->saveNow();
    const QDateTime ours = QFileInfo(libraryPath()).lastModified();
    writeFromOutside(libraryWith({note(1, "uno"), note(2, "subito dopo")}));
    QFile file(libraryPath());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(ours, QFileDevice::FileModificationTime));
    file.close();

    store->checkExternalChanges();
    EXPECT_EQ(fixture::sortedTitles(store->notes()), (QStringList{"subito dopo", "uno"}));
}

TEST_F(StorePersistence, ChangeOnDiskDuringAPendingSaveIsMergedIn)
{
    writeLibrary(libraryWith({note(1, "uno", at(10))}));
    auto store = makeStore();
    store->setNotes(store->notes() + QList<Note>{note(2, "mia")});
    writeFromOutside(libraryWith({note(1, "uno cambiata", at(11)), note(3, "sua")}));
    store->checkExternalChanges(); // a save is pending: nothing taken over
    EXPECT_EQ(fixture::sortedTitles(store->notes()), (QStringList{"mia", "uno"}));
    advance(*store, 350);
    const QStringList expected{"mia", "sua", "uno cambiata"};
    EXPECT_EQ(fixture::sortedTitles(store->notes()), expected);
    EXPECT_EQ(fixture::sortedTitles(diskLibrary().notes), expected);
}

// Another program that read the file before our last save writes its older
// copy back: the words typed here stay, its own note joins them, and both go
// back to disk.
TEST_F(StorePersistence, OlderCopyWrittenFromOutsideKeepsTheWordsTypedHere)
{
    writeLibrary(libraryWith({note(1, "uno")}));
    auto store = makeStore();
    store->update(id(1), true, [](Note &n) { n.title = "uno p40"; });
    store->saveNow();
    writeFromOutside(libraryWith({note(1, "uno"), note(2, "da fuori")}));
    store->checkExternalChanges();
    const QStringList expected{"da fuori", "uno p40"};
    EXPECT_EQ(fixture::sortedTitles(store->notes()), expected);
    advance(*store, Store::saveDelayMs);
    EXPECT_EQ(fixture::sortedTitles(diskLibrary().notes), expected);
}

// A note made and saved here, then an older copy from outside that never
// knew it: the note stays and goes back to disk. A note the file held when
// last read stays too: lacking it, the copy shows no removal.
TEST_F(StorePersistence, OlderCopyWrittenFromOutsideKeepsTheNoteSavedHere)
{
    writeLibrary(libraryWith({note(1, "uno"), note(2, "due")}));
    auto store = makeStore();
    store->setNotes(store->notes() + QList<Note>{note(3, "salvata qui")});
    store->saveNow();
    ASSERT_EQ(fixture::sortedTitles(diskLibrary().notes),
              (QStringList{"due", "salvata qui", "uno"}));
    writeFromOutside(libraryWith({note(1, "uno"), note(4, "da fuori")}));
    store->checkExternalChanges();
    const QStringList expected{"da fuori", "due", "salvata qui", "uno"};
    EXPECT_EQ(fixture::sortedTitles(store->notes()), expected);
    advance(*store, Store::saveDelayMs);
    EXPECT_EQ(fixture::sortedTitles(diskLibrary().notes), expected);
}

TEST_F(StorePersistence, SelectedNoteTrashedOnDiskIsDeselected)
{
    writeLibrary(libraryWith({note(1, "uno"), note(2, "due")}));
    auto store = makeStore();
    store->setSelectedNoteID(id(2));
    Library changed = libraryWith({note(1, "uno")});
    changed.trash = {deleted(note(2, "due"), at(11))};
    writeFromOutside(changed);
    store->checkExternalChanges();
    EXPECT_EQ(store->selectedNoteID(), std::nullopt);
    EXPECT_EQ(fixture::sortedTitles(store->trash()), QStringList{"due"});
}

TEST_F(StorePersistence, TwoStoresOnOneFolderKeepEachOthersNotes)
{
    writeLibrary(libraryWith({note(1, "comune")}));
    auto first = makeStore();
    auto second = makeStore();

    first->setNotes(first->notes() + QList<Note>{note(2, "dalla prima")});
    second->setNotes(second->notes() + QList<Note>{note(3, "dalla seconda")});
    first->saveNow();
    second->saveNow(); // finds the first one's write and merges it in
    first->checkExternalChanges();

    const QStringList all{"comune", "dalla prima", "dalla seconda"};
    EXPECT_EQ(fixture::sortedTitles(diskLibrary().notes), all);
    EXPECT_EQ(fixture::sortedTitles(first->notes()), all);
    EXPECT_EQ(fixture::sortedTitles(second->notes()), all);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(".library.json.lock")));
}

TEST_F(StorePersistence, FolderThatCannotBeCreatedReportsTheFailedSave)
{
    writeFile("un file, non una cartella", "occupato");
    Store store(settings, clock, dir.filePath("occupato/libreria"));
    ASSERT_TRUE(store.storageMessage().has_value());
    EXPECT_TRUE(store.storageMessage()->startsWith("Non riesco a salvare: "));
    EXPECT_FALSE(store.lastSaved().has_value());
}

TEST_F(StorePersistence, LibraryStillArrivingIsNeverOverwrittenAndIsTakenOverLater)
{
    writeFile("", ".library.json.icloud");
    auto store = makeStore();
    EXPECT_TRUE(store->isHoldingSaves());
    EXPECT_EQ(store->storageMessage(),
              QStringLiteral("Il programma di sincronizzazione non ha ancora portato qui il file "
                             "delle note. Riprova tra poco."));
    advance(*store, 1000);
    EXPECT_FALSE(QFileInfo::exists(libraryPath()));

    // Something typed meanwhile joins the library once it is there.
    store->setNotes({note(9, "scritta nell'attesa")});
    advance(*store, 1000);
    EXPECT_FALSE(QFileInfo::exists(libraryPath()));

    Library real = libraryWith({note(1, "vera")});
    real.sections[0].name = "LA MIA SEZIONE";
    writeLibrary(real);
    advance(*store, Store::checkIntervalMs);
    EXPECT_FALSE(store->isHoldingSaves());
    EXPECT_EQ(fixture::sortedTitles(store->notes()), (QStringList{"scritta nell'attesa", "vera"}));
    advance(*store, 350);
    const Library disk = diskLibrary();
    EXPECT_EQ(fixture::sortedTitles(disk.notes), (QStringList{"scritta nell'attesa", "vera"}));
    ASSERT_FALSE(disk.sections.isEmpty());
    EXPECT_EQ(disk.sections[0].name, "LA MIA SEZIONE");
}

TEST_F(StorePersistence, WatcherReportsAnOutsideWriteWithoutWaitingForTheTimer)
{
    writeLibrary(libraryWith({note(1, "uno")}));
    auto store = makeStore();
    QSignalSpy changed(store.get(), &Store::notesChanged);
    store->saveNow(); // the store's own write is not reported back
    Waits::deliverPendingEvents();
    EXPECT_EQ(changed.count(), 0);

    writeFromOutside(libraryWith({note(1, "uno"), note(2, "osservata")}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return store->notes().size() == 2; }, 5000));
}

TEST_F(StorePersistence, AfterABackgroundSaveTheWatcherListensAgain)
{
    writeLibrary(libraryWith({note(1, "uno")}));
    auto store = makeStore();
    store->update(id(1), true, [](Note &note) { note.setBody(QStringLiteral("scritta qui")); });
    QSignalSpy changed(store.get(), &Store::notesChanged);
    advance(*store, Store::saveDelayMs); // written on the writer thread
    ASSERT_FALSE(store->isWriting());
    Waits::deliverPendingEvents();
    EXPECT_EQ(changed.count(), 0); // the store's own write is not reported back
    EXPECT_EQ(diskLibrary().notes.value(0).body(), QStringLiteral("scritta qui"));

    // The clock stands still: only the watcher can notice this write.
    Note later = note(1, "uno");
    later.setBody(QStringLiteral("scritta qui"));
    writeFromOutside(libraryWith({later, note(2, "osservata")}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return store->notes().size() == 2; }, 5000));
    EXPECT_EQ(store->note(id(1))->body(), QStringLiteral("scritta qui"));
}

// A store that reads its library meanwhile, on a thread of its own while the
// window is built, holds nothing and writes nothing until it takes the read
// in; then it stands as one that read in its constructor: the same notes, the
// same notice of a file it could not read (set aside, not written over), the
// same first-run library written. A view built meanwhile hears of the notes
// read or seeded.
TEST_F(StorePersistence, ReadingMeanwhileEndsAsReadingInTheConstructor)
{
    const QByteArray readable = libraryWith({note(1, "Prima"), note(2, "Seconda")}).toJson();
    const struct
    {
        const char *name;
        std::optional<QByteArray> file;
        bool notesHeard;
    } cases[] = {
            {"readable", readable, true},
            {"unreadable", QByteArray("{\"notes\": [{\"id\""), false},
            {"absent", std::nullopt, true},
    };
    for (const auto &c : cases) {
        struct Outcome
        {
            QStringList titles;
            int sections = 0;
            bool notice = false;
            bool message = false;
            QStringList files;
        };
        const auto start = [&](Store::Reading reading, Outcome *outcome) {
            QTemporaryDir folder;
            const QString path = QDir(folder.path()).filePath(QStringLiteral("library.json"));
            if (c.file)
                TestFiles::writeBytes(path, *c.file);
            Settings ownSettings(std::make_unique<MemorySettingsBackend>());
            Store store(ownSettings, clock, folder.path(), {}, reading);
            QSignalSpy heard(&store, &Store::notesUpdated);
            if (reading == Store::Reading::Meanwhile) {
                EXPECT_TRUE(store.notes().isEmpty()) << c.name;
                EXPECT_TRUE(store.sections().isEmpty()) << c.name;
                EXPECT_EQ(QFileInfo::exists(path), c.file.has_value()) << c.name;
                if (c.file) {
                    EXPECT_EQ(TestFiles::readBytes(path), *c.file) << c.name;
                }
                store.finishReading();
                EXPECT_EQ(!heard.isEmpty(), c.notesHeard) << c.name;
            }
            for (const Note &note : store.notes())
                outcome->titles.append(note.title);
            outcome->sections = int(store.sections().size());
            outcome->notice = store.libraryNotice().has_value();
            outcome->message = store.storageMessage().has_value();
            outcome->files = QDir(folder.path()).entryList(QDir::Files, QDir::Name);
        };
        Outcome now;
        Outcome meanwhile;
        start(Store::Reading::Now, &now);
        start(Store::Reading::Meanwhile, &meanwhile);
        EXPECT_EQ(meanwhile.titles, now.titles) << c.name;
        EXPECT_EQ(meanwhile.sections, now.sections) << c.name;
        EXPECT_EQ(meanwhile.notice, now.notice) << c.name;
        EXPECT_EQ(meanwhile.message, now.message) << c.name;
        EXPECT_EQ(meanwhile.files.size(), now.files.size()) << c.name;
        EXPECT_EQ(meanwhile.files.contains(QStringLiteral("library.json")),
                  now.files.contains(QStringLiteral("library.json")))
                << c.name;
    }
}

// The read started ahead, before the store, is taken over by a store that
// reads the same file; one that reads another folder, or a file changed
// since the read began, reads the file itself.
TEST_F(StorePersistence, AReadAheadIsTakenOverOnlyForTheSameUnchangedFile)
{
    const QByteArray before = libraryWith({note(1, "Prima")}).toJson();
    const QByteArray after = libraryWith({note(1, "Prima"), note(2, "Dopo")}).toJson();
    const struct
    {
        const char *name;
        bool otherFolder;
        bool changedMeanwhile;
        QStringList titles;
    } cases[] = {
            {"same file", false, false, {"Prima"}},
            {"changed meanwhile", false, true, {"Prima", "Dopo"}},
            {"another folder", true, false, {"Altrove"}},
    };
    for (const auto &c : cases) {
        QTemporaryDir ahead;
        QTemporaryDir other;
        const QString path = QDir(ahead.path()).filePath(QStringLiteral("library.json"));
        TestFiles::writeBytes(path, before);
        TestFiles::writeBytes(QDir(other.path()).filePath(QStringLiteral("library.json")),
                              libraryWith({note(3, "Altrove")}).toJson());
        // The process's threads: the read's own come and go.
        const auto threads = [] {
            return QDir(QStringLiteral("/proc/self/task"))
                    .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                    .size();
        };
        const qsizetype threadsBefore = threads();
        {
            const ScopedEnv dataDir("PLUMORA_DATA_DIR", ahead.path().toUtf8());
            Store::readAhead();
        }
        if (c.changedMeanwhile) {
            // Changed once the read ahead has read the file before.
            ASSERT_EVENTUALLY(threads() <= threadsBefore);
            TestFiles::writeBytes(path, after);
        }
        Settings ownSettings(std::make_unique<MemorySettingsBackend>());
        Store store(ownSettings, clock, c.otherFolder ? other.path() : ahead.path(), {},
                    Store::Reading::Meanwhile);
        store.finishReading();
        QStringList titles;
        for (const Note &note : store.notes())
            titles.append(note.title);
        EXPECT_EQ(titles, c.titles) << c.name;
    }
}

} // namespace
