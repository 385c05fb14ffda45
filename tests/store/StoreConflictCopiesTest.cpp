// The copies a sync tool keeps of the library file when it changed on two
// computers between two syncs, and the files set aside as unreadable: what
// they hold comes into the library, and they go once it is written.

#include "StoreFixture.h"

#include "platform/FileAccess.h"

#include <QFileInfo>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>

using namespace fixture;
using namespace Qt::Literals::StringLiterals;

namespace {

class StoreConflictCopies : public StoreTest
{
protected:
    // This computer's library, and the other computer's copy of it: a store
    // on a folder of its own that starts from the same file.
    void startBoth(const QString &hereFolder, const QString &thereFolder)
    {
        const Library start =
                libraryWith({note(1, "Uno", at(10), u"uno"_s), note(2, "Due", at(10), u"due"_s)});
        TestFiles::writeBytes(hereFolder + u"/library.json"_s, start.toJson());
        TestFiles::writeBytes(thereFolder + u"/library.json"_s, start.toJson());
        here = std::make_unique<Store>(settings, clock, hereFolder);
        there = std::make_unique<Store>(settings, clock, thereFolder);
    }
    // Each computer types into a note of its own; the other one adds a note.
    void typeOnBoth()
    {
        clock.advance(1000);
        there->update(id(1), true, [](Note &n) { n.setBody(u"uno e parole di là"_s); });
        there->setNotes(there->notes() + QList<Note>{note(3, "Nuova di là", at(11))});
        there->saveNow();
        here->update(id(2), true, [](Note &n) { n.setBody(u"due e parole di qui"_s); });
        here->saveNow();
    }
    // The library file the other computer wrote, put beside this one's by
    // the sync tool under name.
    static void syncToolKeeps(const QString &thereFolder, const QString &path)
    {
        TestFiles::writeBytes(path, TestFiles::readBytes(thereFolder + u"/library.json"_s));
    }
    static QString allWords(const Library &library)
    {
        QString words;
        for (const Note &n : library.notes)
            words += n.title + u'\n' + n.body() + u'\n';
        return words;
    }
    static void expectEveryWord(const Library &library, const std::string &where)
    {
        const QString words = allWords(library);
        for (const QString &word :
             {u"uno e parole di là"_s, u"due e parole di qui"_s, u"Nuova di là"_s})
            EXPECT_TRUE(words.contains(word)) << where << ": " << words.toStdString();
    }

    std::unique_ptr<Store> here;
    std::unique_ptr<Store> there;
};

// The copy each tool makes, in the library folder while the program runs:
// both computers' words end in the library and in its file, the copy goes
// once the file holds them, and the user is told once what came in.
TEST_F(StoreConflictCopies, EachToolsCopyIsTakenInThenRemoved)
{
    const QString names[] = {
            u"library.sync-conflict-20261217-130404-EE2QI2H.json"_s, // Syncthing
            u"library (fisso's conflicted copy 2026-12-17).json"_s, // Dropbox
            u"library (conflicted copy 2026-12-17 123456).json"_s, // Nextcloud
            u"library (conflict_on_2026-12-17).json"_s, // Unison
            u"library.Conflict.json"_s, // Resilio Sync
            u"library-fisso-safeBackup-0001.json"_s, // OneDrive
            u"library.json.conflict1"_s, // rclone (Google Drive)
    };
    for (const QString &name : names) {
        SCOPED_TRACE(name.toStdString());
        QTemporaryDir hereDir;
        QTemporaryDir thereDir;
        startBoth(hereDir.path(), thereDir.path());
        typeOnBoth();
        const QString copy = hereDir.filePath(name);
        syncToolKeeps(thereDir.path(), copy);

        here->checkExternalChanges();
        expectEveryWord(here->library(), "in memory");
        // Never removed before the library that holds it is written.
        EXPECT_TRUE(QFileInfo::exists(copy));
        EXPECT_FALSE(here->libraryNotice());
        advance(*here, Store::saveDelayMs);
        expectEveryWord(Library::fromJson(TestFiles::readBytes(hereDir.filePath(u"library.json"_s)))
                                .value_or(Library{}),
                        "on disk");
        EXPECT_FALSE(QFileInfo::exists(copy));
        ASSERT_TRUE(here->libraryNotice());
        EXPECT_TRUE(here->libraryNotice()->contains(name)) << here->libraryNotice()->toStdString();
        EXPECT_TRUE(here->libraryNotice()->contains(u"le 2 note nuove o cambiate"_s))
                << here->libraryNotice()->toStdString();
        here.reset();
        there.reset();
    }
}

// An offline computer typed, quit, and came back: its words exist only in
// the copy the sync tool made, found at the next start. A word changed two
// ways on the two computers keeps both versions.
TEST_F(StoreConflictCopies, ACopyFoundAtStartKeepsTheOfflineComputersWords)
{
    QTemporaryDir thereDir;
    startBoth(dir.path(), thereDir.path());
    clock.advance(1000);
    there->update(id(1), true, [](Note &n) { n.setBody(u"eins"_s); });
    there->setNotes(there->notes() + QList<Note>{note(3, "Nuova di là", at(11))});
    there->saveNow();
    here->update(id(1), true, [](Note &n) { n.setBody(u"one"_s); });
    here->update(id(2), true, [](Note &n) { n.setBody(u"due e parole di qui"_s); });
    here->saveNow();
    const QString copy = dir.filePath(u"library.sync-conflict-20261217-130404-EE2QI2H.json"_s);
    syncToolKeeps(thereDir.path(), copy);
    here.reset(); // quit before the copy came

    here = makeStore();
    const QString words = allWords(here->library());
    for (const QString &word : {u"eins"_s, u"one"_s, u"due e parole di qui"_s, u"Nuova di là"_s})
        EXPECT_TRUE(words.contains(word)) << words.toStdString();
    advance(*here, Store::saveDelayMs);
    EXPECT_EQ(entries(), QStringList{u"library.json"_s});
    EXPECT_EQ(allWords(diskLibrary()), allWords(here->library()));
    ASSERT_TRUE(here->libraryNotice());
    EXPECT_TRUE(here->libraryNotice()->contains(u"library.sync-conflict-"_s))
            << here->libraryNotice()->toStdString();
}

// A copy that does not read, at start or later, is left where it is, and
// nothing of the library changes for it.
TEST_F(StoreConflictCopies, ACopyThatDoesNotReadStays)
{
    writeLibrary(libraryWith({note(1, "Uno")}));
    const QString name = u"library (conflicted copy 2026-12-17 123456).json"_s;
    writeFile(QByteArray("{\"notes\": ["), name);
    auto store = makeStore();
    store->setNotes(store->notes() + QList<Note>{note(2, "Due", at(11))});
    advance(*store, Store::saveDelayMs);
    store->checkExternalChanges();
    advance(*store, Store::saveDelayMs);
    EXPECT_EQ(fileBytes(name), "{\"notes\": [");
    EXPECT_EQ(fixture::sortedTitles(diskLibrary().notes), (QStringList{u"Due"_s, u"Uno"_s}));
    EXPECT_FALSE(store->libraryNotice());
}

// A copy holding nothing the library lacks goes at once, with no word.
TEST_F(StoreConflictCopies, ACopyThatBringsNothingGoesQuietly)
{
    writeLibrary(libraryWith({note(1, "Uno")}));
    const QString name = u"library.Conflict.json"_s;
    writeFile(fileBytes(), name);
    auto store = makeStore();
    EXPECT_EQ(entries(), QStringList{u"library.json"_s});
    EXPECT_FALSE(store->libraryNotice());
}

// A copy renamed into the folder while the program runs is taken in when it
// comes, without waiting for the periodic look.
TEST_F(StoreConflictCopies, ACopyIsTakenInWhenItComes)
{
    QTemporaryDir thereDir;
    startBoth(dir.path(), thereDir.path());
    typeOnBoth();
    // Made aside and renamed into place, as the tools do.
    const QString made = dir.filePath(u".syncthing.library.json.tmp"_s);
    syncToolKeeps(thereDir.path(), made);
    ASSERT_TRUE(QFile::rename(
            made, dir.filePath(u"library.sync-conflict-20261217-130404-EE2QI2H.json"_s)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return here->note(id(3)).has_value(); }, 5000));
    expectEveryWord(here->library(), "in memory");
}

// A copy that comes into a folder listed long before, with the library file
// as it was, is found by the next periodic look, whether the tool writes it
// in place or renames it into place.
TEST_F(StoreConflictCopies, ACopyIsFoundByTheNextLookIntoAStillFolder)
{
    const QString name = u"library.sync-conflict-20261217-130404-EE2QI2H.json"_s;
    const QString made = u".syncthing.library.json.tmp"_s;
    for (const bool renamed : {false, true}) {
        SCOPED_TRACE(renamed ? "renamed into place" : "written in place");
        QTemporaryDir hereDir;
        QTemporaryDir thereDir;
        startBoth(hereDir.path(), thereDir.path());
        typeOnBoth();
        // The file and its folder last changed ten minutes ago: their times
        // stand for what they hold.
        const timespec longAgo{QDateTime::currentSecsSinceEpoch() - 600, 0};
        const timespec times[2] = {longAgo, longAgo};
        for (const QString &path : {hereDir.filePath(u"library.json"_s), hereDir.path()})
            ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
        here->checkExternalChanges(); // reads the file once, lists the folder
        here->checkExternalChanges(); // neither changed
        ASSERT_FALSE(here->note(id(3)));

        if (renamed) {
            syncToolKeeps(thereDir.path(), hereDir.filePath(made));
            ASSERT_TRUE(QFile::rename(hereDir.filePath(made), hereDir.filePath(name)));
        } else {
            syncToolKeeps(thereDir.path(), hereDir.filePath(name));
        }
        here->checkExternalChanges();
        expectEveryWord(here->library(), "in memory");
        advance(*here, Store::saveDelayMs);
        EXPECT_FALSE(QFileInfo::exists(hereDir.filePath(name)));
        here.reset();
        there.reset();
    }
}

// A file set aside as unreadable, by an earlier run or on the other
// computer, that reads whole now (its writer finished it after it was moved)
// is taken in at start and goes once written; one still unreadable stays.
TEST_F(StoreConflictCopies, ASetAsideFileThatReadsWholeComesBack)
{
    writeLibrary(libraryWith({note(1, "Uno")}));
    Library finished = libraryWith({note(1, "Uno"), note(2, "Finita dopo", at(11))});
    writeFile(finished.toJson(), u"library-illeggibile-1765000000.json"_s);
    writeFile(QByteArray("{\"notes\": ["), u"library-illeggibile-1765000100.json"_s);
    auto store = makeStore();
    EXPECT_EQ(fixture::sortedTitles(store->notes()), (QStringList{u"Finita dopo"_s, u"Uno"_s}));
    advance(*store, Store::saveDelayMs);
    EXPECT_EQ(fixture::sortedTitles(diskLibrary().notes),
              (QStringList{u"Finita dopo"_s, u"Uno"_s}));
    EXPECT_EQ(entries(),
              (QStringList{u"library-illeggibile-1765000100.json"_s, u"library.json"_s}));
    ASSERT_TRUE(store->libraryNotice());
    EXPECT_TRUE(store->libraryNotice()->contains(u"library-illeggibile-1765000000.json"_s))
            << store->libraryNotice()->toStdString();
}

// A copy of the attachments stopped half-way (the program killed) left a
// partial temporary file among them: the next start clears it, and leaves a
// fresh one, which a copy running now may still be filling.
TEST_F(StoreConflictCopies, PartialTemporariesAmongTheAttachmentsAreCleared)
{
    writeLibrary(libraryWith({note(1, "Uno")}));
    const QString stale =
            dir.filePath(u"Allegati/"_s + FileAccess::temporaryPrefix() + u"a1.tmp"_s);
    const QString fresh =
            dir.filePath(u"Allegati/"_s + FileAccess::temporaryPrefix() + u"b2.tmp"_s);
    TestFiles::writeBytes(stale, QByteArray(4096, 'x'));
    TestFiles::writeBytes(fresh, QByteArray(4096, 'x'));
    {
        QFile file(stale);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-600),
                                     QFileDevice::FileModificationTime));
    }
    auto store = makeStore();
    EXPECT_FALSE(QFileInfo::exists(stale));
    EXPECT_TRUE(QFileInfo::exists(fresh));
}

} // namespace
