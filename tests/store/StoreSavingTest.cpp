// Saves that write again only what changed: the notes the file written last
// holds unchanged are copied from it, byte for byte as encoding them gives.

#include "StoreFixture.h"
#include "platform/FileAccess.h"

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

// A file another program wrote, or a person changed by hand, as it may come:
// keys this format does not know, dates with fractions of a second, notes
// without "attachments" or "updatedAt", ids in lower case, keys in another
// order, a "/" not escaped, other spacing. The first save writes the whole
// file in the file format, the notes read unchanged too: none is copied as
// it stood. A blank note left out when reading and a note longer than what
// the reader takes at once change nothing of that.
TEST_F(StoreSaving, TheFirstSaveWritesAFileAnotherProgramWroteInTheFileFormat)
{
    Library library = libraryOf(3);
    RichRun longRun;
    longRun.text = QString(40000, u'è'); // 80,000 bytes
    RichPara longPara;
    longPara.runs = {longRun};
    library.notes[1].rich = RichDoc({longPara});
    library.notes[1].setBody(library.notes[1].rich->plain());
    QByteArray encoded;
    LibraryPieces::encode(library.notes[1], encoded); // as the writer gives it
    const QByteArray foreign =
            "{\"notes\": [\n"
            "  {\"title\": \"a/b\", \"id\": \""
            + id(20).toString(QUuid::WithoutBraces).toLatin1()
            + "\", \"body\": \"testo\", \"createdAt\": \"2025-03-01T08:00:00.678Z\","
              " \"updatedAt\": \"2025-03-01T09:30:00.250Z\", \"pinned\": false, \"tags\": [],"
              " \"attachments\": [], \"altro\": {\"di\": \"un altro programma\"}},\n"
              "  {\"id\": \""
            + id(21).toString(QUuid::WithoutBraces).toLatin1()
            + "\", \"title\": \"senza date\", \"createdAt\": \"2025-03-01T08:00:00Z\"},\n"
              "  {\"id\": \""
            + id(22).toString(QUuid::WithoutBraces).toLatin1()
            + "\", \"title\": \"\", \"body\": \" \", \"createdAt\": \"2025-03-01T08:00:00Z\"},\n"
            + encoded
            + ",\n"
              "  {\"id\": \""
            + id(23).toString(QUuid::WithoutBraces).toUpper().toLatin1()
            + "\", \"title\": \"da cambiare\", \"createdAt\": \"2025-03-01T08:00:00Z\"}\n"
              "],\n"
              "\"folders\": [], \"sections\": [{\"name\": \"SEZIONE\", \"id\": \""
            + id(1).toString(QUuid::WithoutBraces).toLatin1()
            + "\", \"color\": 1, \"createdAt\": \"2025-03-01T07:00:00Z\"}],\n"
              "\"trash\": [{\"id\": \""
            + id(5).toString(QUuid::WithoutBraces).toLatin1()
            + "\", \"title\": \"vecchia\", \"deletedAt\": \"2025-03-01T09:00:00.5Z\","
              " \"createdAt\": \"2025-03-01T08:00:00Z\"}],\n"
              "\"sync\": {\"writes\": {\""
            + id(30).toString(QUuid::WithoutBraces).toLatin1()
            + "\": {\"count\": 2, \"at\": \"2025-03-01T09:00:00Z\"}}, \"writer\": \""
            + id(30).toString(QUuid::WithoutBraces).toLatin1()
            + "\"}\n"
              "}\n";
    writeFile(foreign);

    auto store = makeStore();
    ASSERT_EQ(store->notes().size(), 4);
    store->update(id(23), true, [](Note &note) { note.title = u"cambiata"_s; });
    store->saveNow();
    expectWrittenAsEncoded("the first save");
    const QByteArray written = fileBytes();
    EXPECT_TRUE(written.contains(encoded));
    EXPECT_FALSE(written.contains("altro"));
    EXPECT_FALSE(written.contains(".678Z"));
    EXPECT_TRUE(written.contains("\"a\\/b\""));
    Library inMemory = store->library();
    inMemory.sync = diskLibrary().sync;
    EXPECT_EQ(inMemory.toJson(), written);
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
