// Saves that write again only what changed: the notes the file written last
// holds unchanged are copied from it, byte for byte as encoding them gives.

#include "StoreFixture.h"
#include "platform/FileAccess.h"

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
            made.body = made.rich->plain();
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
