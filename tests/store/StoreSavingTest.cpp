// Saves that write again only what changed: the notes the file written last
// holds unchanged are copied from it, byte for byte as encoding them gives.

#include "StoreFixture.h"
#include "platform/FileAccess.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <cerrno>

using namespace fixture;
using namespace Qt::Literals::StringLiterals;

namespace {

class StoreSaving : public StoreTest
{
protected:
    static Library libraryOf(int count)
    {
        Library library;
        library.sections = {fixture::section(1, "SEZIONE")};
        library.folders = {folder(2, "Cartella")};
        for (int n = 10; n < 10 + count; ++n) {
            Note made = inFolder(note(n, u"nota %1 «/»"_s.arg(n)), id(2));
            RichPara para;
            RichRun run;
            run.text = u"testo %1 con caffè e 🌸"_s.arg(n);
            para.runs = {run};
            made.rich = RichDoc({para});
            made.setBody(made.rich->plain());
            made.tags = {u"tag%1"_s.arg(n % 3)};
            library.notes.append(made);
        }
        library.trash = {deleted(note(5, "vecchia"), at(9))};
        return library;
    }

    // The file holds exactly the bytes its library encodes to.
    void expectWrittenAsEncoded(const char *step)
    {
        const QByteArray bytes = fileBytes();
        const std::optional<Library> read = Library::fromJson(bytes);
        ASSERT_TRUE(read) << step;
        EXPECT_EQ(read->toJson(), bytes) << step;
    }
};

TEST_F(StoreSaving, EverySaveWritesTheBytesTheLibraryEncodesTo)
{
    writeLibrary(libraryOf(30));
    auto store = makeStore();
    const auto type = [&](int n, const QString &text) {
        clock.advance(1000);
        store->update(id(n), true, [&](Note &note) { note.title = text; });
    };
    const QList<std::pair<const char *, std::function<void()>>> steps{
            {"a note typed into",
             [&] {
                 type(12, u"dodici \"citato\""_s);
             }},
            {"another note typed into",
             [&] {
                 type(25, u"venticinque"_s);
             }},
            {"a note pinned",
             [&] {
                 store->togglePin(id(11));
             }},
            {"a note added",
             [&] {
                 store->newNote(id(2));
             }},
            {"a note in the middle deleted",
             [&] {
                 store->deleteNote(id(20));
             }},
            {"a note restored",
             [&] {
                 store->restoreNote(id(20));
             }},
            {"the trash emptied of one",
             [&] {
                 store->purgeNote(id(5));
             }},
            {"a folder renamed",
             [&] {
                 store->renameFolder(id(2), u"Rinominata"_s);
             }},
            {"the first and the last note typed into",
             [&] {
                 type(10, u"prima"_s);
                 type(39, u"ultima"_s);
             }},
    };
    for (const auto &[name, step] : steps) {
        step();
        store->saveNow();
        expectWrittenAsEncoded(name);
        Library inMemory = store->library();
        inMemory.sync = diskLibrary().sync;
        EXPECT_EQ(inMemory.toJson(), fileBytes()) << name;
    }
}

// A file this store did not write, in another layout: the first save copies
// the bytes of the notes it read unchanged as they stand, also a note longer
// than what the reader takes at once, and encodes only the changed notes and
// those whose reading took the time of reading (no creation time). A blank
// note left out when reading shifts no other note's bytes.
TEST_F(StoreSaving, TheFirstSaveAfterReadingCopiesTheUnchangedNotesAsTheyStand)
{
    Library library = libraryOf(4);
    RichRun longRun;
    longRun.text = QString(40000, u'è'); // 80,000 bytes
    RichPara longPara;
    longPara.runs = {longRun};
    library.notes[1].rich = RichDoc({longPara});
    library.notes[1].setBody(library.notes[1].rich->plain());
    const auto objects = [](const Library &of, const char *list) {
        return QJsonDocument::fromJson(of.toJson()).object()[QLatin1StringView(list)].toArray();
    };
    QJsonArray notes = objects(library, "notes");
    QJsonObject unknownKey = notes[1].toObject();
    unknownKey[u"altro"_s] = u"di un'altra versione"_s;
    notes[1] = unknownKey;
    QJsonObject undated = notes[2].toObject();
    undated.remove(u"createdAt"_s);
    undated.remove(u"updatedAt"_s);
    notes[2] = undated;
    notes.insert(1, objects(libraryWith({note(20, "")}), "notes")[0]);
    QJsonObject file = QJsonDocument::fromJson(library.toJson()).object();
    file[u"notes"_s] = notes;
    const auto compact = [](const QJsonObject &object) {
        return QJsonDocument(object).toJson(QJsonDocument::Compact);
    };
    writeFile(compact(file));

    auto store = makeStore();
    ASSERT_EQ(store->notes().size(), 4);
    store->update(id(13), true, [](Note &note) { note.title = u"cambiata"_s; });
    store->saveNow();

    const QByteArray written = fileBytes();
    const std::optional<Library> read = Library::fromJson(written);
    ASSERT_TRUE(read);
    Library inMemory = store->library();
    inMemory.sync = read->sync;
    EXPECT_EQ(read->toJson(), inMemory.toJson());
    const QList<std::pair<const char *, QJsonObject>> copied{
            {"a note", notes[0].toObject()},
            {"a long note with a key this version does not know", unknownKey},
            {"a note in the trash", objects(library, "trash")[0].toObject()},
    };
    for (const auto &[name, object] : copied)
        EXPECT_TRUE(written.contains(compact(object))) << name;
    for (const int encoded : {12, 13}) {
        QByteArray bytes;
        LibraryPieces::encode(*store->note(id(encoded)), bytes);
        EXPECT_TRUE(written.contains(bytes)) << encoded;
    }
}

// The save that quitting waits for is written on the writer thread while
// the window's thread goes on handling its events; every change is on disk
// once it returns, also one made while an earlier save was being written.
TEST_F(StoreSaving, ASaveWaitedForHandlesEventsAndWritesEveryChange)
{
    writeLibrary(libraryOf(3));
    auto store = makeStore();
    store->update(id(10), true, [](Note &note) { note.title = u"già in scrittura"_s; });
    clock.advance(Store::saveDelayMs);
    ASSERT_TRUE(store->isWriting());
    store->update(id(11), true, [](Note &note) { note.title = u"prima di uscire"_s; });
    ASSERT_TRUE(store->isSavePending());
    bool handled = false;
    QObject elsewhere;
    QTimer::singleShot(0, &elsewhere, [&handled] { handled = true; });
    store->saveNowHandlingEvents();
    EXPECT_TRUE(handled);
    EXPECT_FALSE(store->hasUnsavedChanges());
    const QStringList titles = fixture::sortedTitles(diskLibrary().notes);
    EXPECT_TRUE(titles.contains(u"già in scrittura"_s)) << titles.join(u", "_s).toStdString();
    EXPECT_TRUE(titles.contains(u"prima di uscire"_s)) << titles.join(u", "_s).toStdString();
}

// A write that did not take place gives back the version written before, so
// what another program writes next is still judged against what both saw:
// nothing typed here is lost, and its change comes in.
TEST_F(StoreSaving, AFailedWriteKeepsTheVersionWrittenBeforeAsTheBase)
{
    writeLibrary(libraryOf(5));
    auto store = makeStore();
    store->update(id(10), true, [](Note &note) { note.title = u"scritta qui"_s; });
    store->saveNow();
    {
        FileAccess::InjectedWriteFailure full(ENOSPC);
        store->update(id(11), true, [](Note &note) { note.title = u"non ancora salvata"_s; });
        store->saveNow();
        ASSERT_TRUE(store->saveError());
    }
    // Another program goes on from the file written here.
    Library other = diskLibrary();
    other.notes[0].title = u"scritta qui e altrove"_s;
    other.notes[0].updatedAt = clock.now().addSecs(5);
    other.notes[2].title = u"cambiata altrove"_s;
    other.notes[2].updatedAt = clock.now().addSecs(5);
    writeLibrary(other);
    store->saveNow();
    EXPECT_FALSE(store->saveError());
    const QStringList titles = fixture::sortedTitles(diskLibrary().notes);
    EXPECT_TRUE(titles.contains(u"scritta qui e altrove"_s));
    EXPECT_TRUE(titles.contains(u"non ancora salvata"_s));
    EXPECT_TRUE(titles.contains(u"cambiata altrove"_s));
    EXPECT_EQ(titles.size(), 5) << "no conflict copy: " << titles.join(u", "_s).toStdString();
    expectWrittenAsEncoded("after the merge");
}

} // namespace
