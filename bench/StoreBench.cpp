// The library file at full size: 10,000 notes with rich documents, about
// 30 MB of JSON. Each store figure has a plain QJsonDocument figure on the
// same bytes beside it.

#include "model/Models.h"
#include "platform/Clock.h"
#include "platform/FileAccess.h"
#include "platform/Settings.h"
#include "store/Store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The words mix character widths on purpose of the JSON work: in UTF-8 an accented letter takes
// two bytes, a kanji three and the emoji four, which is also a surrogate pair in a QString.
const QStringList kWords = {
        QStringLiteral("quaderno"), QStringLiteral("riunione"), QStringLiteral("progetto"),
        QStringLiteral("città"),    QStringLiteral("perché"),   QStringLiteral("caffè"),
        QStringLiteral("lunedì"),   QStringLiteral("idea"),     QStringLiteral("lista"),
        QStringLiteral("東京"),     QStringLiteral("🌸"),        QStringLiteral("note"),
        QStringLiteral("scrivere"), QStringLiteral("domani"),   QStringLiteral("libro"),
};

// Takes the generator by reference, so each call moves the caller's sequence on; a copy would give
// the same words again and again.
QString sentence(QRandomGenerator &random, int words)
{
    QStringList parts;
    for (int i = 0; i < words; ++i)
        parts.append(kWords.at(random.bounded(kWords.size())));
    return parts.join(QLatin1Char(' '));
}

RichRun textRun(const QString &text)
{
    RichRun run;
    run.text = text;
    return run;
}

// Builds a title of 4 words and three paragraphs of three 5-word runs, 49 words in all. Only p = 2
// becomes a check item, and it is ticked; the second run of each paragraph is bold, and the third
// is coloured for p = 0 and p = 2.
RichDoc richDocument(QRandomGenerator &random)
{
    QList<RichPara> paragraphs;
    RichPara title;
    title.block = RichBlock::Title;
    title.runs = {textRun(sentence(random, 4))};
    paragraphs.append(title);
    for (int p = 0; p < 3; ++p) {
        RichPara para;
        para.list = p % 3 == 2 ? RichList::Check : RichList::None;
        para.done = p % 2 == 0 && para.list == RichList::Check;
        for (int r = 0; r < 3; ++r) {
            RichRun run = textRun(sentence(random, 5));
            if (r == 1)
                run.setBold(true);
            if (r == 2 && p % 2 == 0)
                run.setColor(3);
            para.runs.append(run);
        }
        paragraphs.append(para);
    }
    return RichDoc(paragraphs);
}

Library generatedLibrary()
{
    QRandomGenerator random(2025);
    const QDateTime base(QDate(2024, 1, 1), QTime(9, 0), Qt::UTC);
    Library library;
    for (int s = 0; s < 5; ++s) {
        Notebook section;
        section.name = QStringLiteral("SEZIONE %1").arg(s + 1);
        section.color = s;
        section.createdAt = base;
        library.sections.append(section);
    }
    // Folders 0 to 39 are top level, 8 in each section. The other 160 hang under them, 4 to a
    // parent: folder 45 goes under folder 5. The first 40 must therefore be appended before the
    // rest.
    for (int f = 0; f < 200; ++f) {
        Folder folder;
        folder.name = QStringLiteral("Cartella %1").arg(f + 1);
        folder.color = f % 15;
        folder.createdAt = base;
        if (f < 40)
            folder.sectionID = library.sections.at(f % 5).id;
        else
            folder.parentID = library.folders.at(f % 40).id;
        library.folders.append(folder);
    }
    auto makeNote = [&](int n) {
        Note note;
        note.createdAt = base.addSecs(n * 60);
        note.updatedAt = note.createdAt.addSecs(3600);
        note.title = sentence(random, 3);
        note.rich = richDocument(random);
        // The body is taken from the rich document just set, so the two hold the same text.
        note.setBody(note.rich->plain());
        note.folderID = library.folders.at(n % 200).id;
        note.tags = {QStringLiteral("lavoro"), QStringLiteral("idee-%1").arg(n % 20)};
        // With 200 folders and a pin on each 50th note, the 200 pinned notes all fall into folders
        // 0, 50, 100 and 150.
        note.pinned = n % 50 == 0;
        return note;
    };
    for (int n = 0; n < 10000; ++n)
        library.notes.append(makeNote(n));
    for (int n = 0; n < 300; ++n) {
        Note note = makeNote(n);
        // The trashed notes repeat the dates, folders and tags of the first 300 notes, but with
        // new texts, since the generator has moved on. The deletion date follows the system clock,
        // as the fixture's clock does, so they are about a day old for the store.
        note.setDeletedAt(QDateTime::currentDateTimeUtc().addDays(-1));
        library.trash.append(note);
    }
    return library;
}

// One library folder with the generated file, shared by all benchmarks.
struct Fixture
{
    // Members are initialised before this body runs, so the temporary folder already exists when
    // the file is written. The bytes are kept as well, so the in-memory benchmarks work on what
    // was first written even after StoreSave has changed the file.
    Fixture()
        : settings(std::make_unique<MemorySettingsBackend>())
    {
        bytes = generatedLibrary().toJson();
        FileAccess::writeAtomically(dir.filePath(QStringLiteral("library.json")), bytes);
    }

    // Built on the first call and kept until the program ends. The benchmarks first call it before
    // their timed loop, so generating the library is not counted.
    static Fixture &shared()
    {
        static Fixture fixture;
        return fixture;
    }

    QTemporaryDir dir;
    QByteArray bytes;
    Settings settings;
    ManualClock clock{QDateTime::currentDateTimeUtc()};
};

void setCounters(benchmark::State &state)
{
    // Widened before multiplying: 100 rounds over 30 MB are 3,000,000,000 bytes, more than a
    // 32-bit int holds. Call this after the loop, when the iteration count is final.
    state.SetBytesProcessed(int64_t(state.iterations()) * Fixture::shared().bytes.size());
    state.counters["MB"] = double(Fixture::shared().bytes.size()) / 1e6;
}

// The baseline for Decode: the bytes are already in memory, so no file access is timed. The
// document is destroyed inside the loop, so freeing it counts too.
void PlainParse(benchmark::State &state)
{
    const QByteArray &bytes = Fixture::shared().bytes;
    for (auto _ : state) {
        QJsonDocument document = QJsonDocument::fromJson(bytes);
        benchmark::DoNotOptimize(document);
    }
    setCounters(state);
}

// The baseline for StoreLoad, which also has to read the file; it is opened and read anew each
// round.
void ReadFileAndPlainParse(benchmark::State &state)
{
    const QString path = Fixture::shared().dir.filePath(QStringLiteral("library.json"));
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        QJsonDocument document = QJsonDocument::fromJson(file.readAll());
        benchmark::DoNotOptimize(document);
    }
    setCounters(state);
}

void Decode(benchmark::State &state)
{
    const QByteArray &bytes = Fixture::shared().bytes;
    for (auto _ : state) {
        std::optional<Library> library = Library::fromJson(bytes);
        benchmark::DoNotOptimize(library);
    }
    setCounters(state);
}

// The whole start-up of a store: read, decode, check ids, repair.
void StoreLoad(benchmark::State &state)
{
    Fixture &fixture = Fixture::shared();
    for (auto _ : state) {
        // The store lives for one round only, so its destruction is part of the measured time.
        Store store(fixture.settings, fixture.clock, fixture.dir.path());
        benchmark::DoNotOptimize(store.notes().size());
    }
    setCounters(state);
}

// The baseline for Encode. The parse happens once, before timing starts.
void PlainSerialize(benchmark::State &state)
{
    const QJsonDocument document = QJsonDocument::fromJson(Fixture::shared().bytes);
    for (auto _ : state) {
        QByteArray out = document.toJson(QJsonDocument::Indented);
        benchmark::DoNotOptimize(out);
    }
    setCounters(state);
}

void Encode(benchmark::State &state)
{
    const Library library = *Library::fromJson(Fixture::shared().bytes);
    for (auto _ : state) {
        QByteArray out = library.toJson();
        benchmark::DoNotOptimize(out);
    }
    setCounters(state);
}

// A save of a changed library: stamp check, encode, atomic write. Each
// round changes one note first (not timed), so every save has something to
// write; a store with nothing changed returns at once.
void StoreSave(benchmark::State &state)
{
    Fixture &fixture = Fixture::shared();
    Store store(fixture.settings, fixture.clock, fixture.dir.path());
    // The id is copied, so it stays usable while the updates below change the notes.
    const QUuid changed = store.notes().first().id;
    for (auto _ : state) {
        state.PauseTiming();
        // Flipping the pin makes each round differ from the last saved state; setting a fixed
        // value would change nothing from the second round on.
        store.update(changed, false, [](Note &note) { note.pinned = !note.pinned; });
        if (!store.hasUnsavedChanges()) {
            state.SkipWithError("the change left nothing to save");
            return;
        }
        state.ResumeTiming();
        store.saveNow();
    }
    if (store.hasUnsavedChanges())
        state.SkipWithError("the save did not write the change");
    setCounters(state);
}

// What a debounced save costs the main thread: the stamp check and the
// snapshot; encoding and writing run on the writer thread (not timed).
void StoreDebouncedSaveMainThread(benchmark::State &state)
{
    Fixture &fixture = Fixture::shared();
    Store store(fixture.settings, fixture.clock, fixture.dir.path());
    for (auto _ : state) {
        // The store gets its own list back as the change, and moving the manual clock by the save
        // delay makes the save due without real waiting.
        store.setNotes(store.notes());
        fixture.clock.advance(Store::saveDelayMs);
        state.PauseTiming();
        // The write must end before the next round, or two rounds would overlap. WaitForMoreEvents
        // sleeps until an event arrives instead of spinning.
        while (store.isWriting())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        state.ResumeTiming();
    }
}

// The periodic check while nobody touched the file.
void StoreCheckUnchanged(benchmark::State &state)
{
    Fixture &fixture = Fixture::shared();
    Store store(fixture.settings, fixture.clock, fixture.dir.path());
    for (auto _ : state)
        store.checkExternalChanges();
}

} // namespace

BENCHMARK(PlainParse)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadFileAndPlainParse)->Unit(benchmark::kMillisecond);
BENCHMARK(Decode)->Unit(benchmark::kMillisecond);
BENCHMARK(StoreLoad)->Unit(benchmark::kMillisecond);
BENCHMARK(PlainSerialize)->Unit(benchmark::kMillisecond);
BENCHMARK(Encode)->Unit(benchmark::kMillisecond);
BENCHMARK(StoreSave)->Unit(benchmark::kMillisecond);
// The round count is fixed because the library otherwise chooses it from the measured time, which
// leaves out the paused wait; many slow writes could be needed to reach its minimum.
BENCHMARK(StoreDebouncedSaveMainThread)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(StoreCheckUnchanged)->Unit(benchmark::kMicrosecond);
