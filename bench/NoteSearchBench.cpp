// Keystroke queries of the note list on a generated library of 10,000 notes
// (a few hundred words each, tags, 300 folders): one-word searches, a tag
// scope, the title order and the folder counts.
//   ./build/bench/plumora_bench

#include "model/Models.h"
#include "platform/Clock.h"
#include "platform/Settings.h"
#include "store/NoteSearch.h"
#include "store/NoteTextIndex.h"
#include "store/Store.h"
#include "store/TitleOrder.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <memory>
#include <numeric>

using namespace Qt::Literals::StringLiterals;

namespace {

constexpr int noteCount = 10000;
constexpr int folderCount = 300;
constexpr int tagCount = 60;

// Common Italian words, most frequent first, drawn with a skew towards the
// head of the list, plus rarer made-up words from syllables; so the text has
// the length, letters and variety of real notes.
const QStringList &commonWords()
{
    static const QStringList words =
            u"di e il la che a per un in è non una del con sono mi si le "
            "ho da ma come lo al ci più anche alla questo della se ti ne gli nel era io cosa "
            "molto tutto fare quando già poi perché bene solo dopo casa oggi sempre tempo lavoro "
            "giorno domani ieri ancora prima fatto anni vita sera notte mattina settimana mese "
            "progetto riunione idea lista spesa libro città viaggio treno mare montagna estate "
            "inverno famiglia amici scuola università cena pranzo caffè pane latte frutta verdura "
            "acqua vino musica film teatro museo giardino fiori albero strada piazza chiesa ponte "
            "fiume lago cielo sole pioggia neve vento freddo caldo colore rosso verde blu giallo "
            "bianco nero grande piccolo nuovo vecchio bello brutto facile difficile importante "
            "pensare sapere vedere dire andare venire scrivere leggere parlare chiamare comprare "
            "pagare cercare trovare ricordare dimenticare aspettare finire iniziare provare "
            "capire sentire aprire chiudere portare lasciare prendere mettere tornare restare "
            "medico farmacia ospedale banca ufficio riunioni clienti fattura contratto budget "
            "obiettivo scadenza priorità appunti note domande risposte problema soluzione "
            "esempio capitolo pagina storia ricetta ingredienti forno zucchero farina uova olio "
            "sale pepe pomodoro basilico formaggio pasta riso carne pesce insalata dolce torta"_s
                    .split(u' ', Qt::SkipEmptyParts);
    return words;
}

// The common words, then rarer made-up words built from a few hundred
// syllables.
QStringList vocabulary(QRandomGenerator &random)
{
    const QStringList onsets{u""_s,   u"b"_s,  u"c"_s,   u"d"_s,  u"f"_s,  u"g"_s,  u"l"_s,
                             u"m"_s,  u"n"_s,  u"p"_s,   u"r"_s,  u"s"_s,  u"t"_s,  u"v"_s,
                             u"z"_s,  u"br"_s, u"cr"_s,  u"fr"_s, u"gr"_s, u"pr"_s, u"tr"_s,
                             u"st"_s, u"sc"_s, u"gl"_s,  u"gn"_s, u"ch"_s, u"gh"_s, u"qu"_s,
                             u"sp"_s, u"sf"_s, u"str"_s, u"pl"_s};
    const QStringList nuclei{u"a"_s,  u"e"_s, u"i"_s, u"o"_s, u"u"_s, u"ia"_s, u"ie"_s, u"io"_s,
                             u"uo"_s, u"à"_s, u"è"_s, u"ì"_s, u"ò"_s, u"ù"_s,  u"au"_s, u"ei"_s};
    QStringList words = commonWords();
    while (words.size() < 6000) {
        QString word;
        const int syllables = 2 + int(random.bounded(3));
        for (int i = 0; i < syllables; ++i) {
            word += onsets.at(int(random.bounded(onsets.size())));
            word += nuclei.at(int(random.bounded(i + 1 < syllables ? 9 : nuclei.size())));
        }
        if (random.bounded(3) == 0)
            word += QStringList{u"n"_s, u"r"_s, u"l"_s, u"s"_s}.at(int(random.bounded(4)));
        words << word;
    }
    return words;
}

// Four words in five from the common list, the head of it more often; the
// rest from the long tail.
const QString &pickWord(QRandomGenerator &random, const QStringList &words)
{
    const qsizetype common = commonWords().size();
    const double r = random.generateDouble();
    if (random.bounded(5) != 0)
        return words.at(qsizetype(common * r * r));
    return words.at(common + qsizetype((words.size() - common) * r * r));
}

QString sentence(QRandomGenerator &random, const QStringList &words, int length)
{
    QStringList picked;
    for (int i = 0; i < length; ++i)
        picked << pickWord(random, words);
    QString text = picked.join(u' ');
    text[0] = text.at(0).toUpper();
    return text;
}

struct GeneratedLibrary
{
    QList<Note> notes;
    QList<QUuid> folders;
    QStringList tags;
    // Two words that each occur in a few percent of the notes, neither
    // inside the other, typed with a capital.
    QString rareWord;
    QString otherRareWord;
};

const GeneratedLibrary &library()
{
    static const GeneratedLibrary generated = [] {
        QRandomGenerator random(20250310);
        const QStringList words = vocabulary(random);
        GeneratedLibrary lib;
        for (int i = 0; i < folderCount; ++i)
            lib.folders << QUuid::createUuid();
        for (int i = 0; i < tagCount; ++i)
            lib.tags << words.at(commonWords().size() + i);
        for (qsizetype i = 1000; i < 1400; ++i) {
            if (words.at(i).size() > lib.rareWord.size())
                lib.rareWord = words.at(i);
        }
        for (qsizetype i = 600; i < 1000; ++i) {
            const QString &word = words.at(i);
            if (word.size() > lib.otherRareWord.size() && !word.contains(lib.rareWord)
                && !lib.rareWord.contains(word))
                lib.otherRareWord = word;
        }
        lib.rareWord[0] = lib.rareWord.at(0).toUpper();
        lib.otherRareWord[0] = lib.otherRareWord.at(0).toUpper();
        const QDateTime start(QDate(2023, 1, 1), QTime(8, 0), Qt::UTC);
        for (int i = 0; i < noteCount; ++i) {
            Note note;
            note.title = sentence(random, words, 2 + int(random.bounded(5)));
            QStringList paragraphs;
            const int wordsInBody = 200 + int(random.bounded(300));
            for (int written = 0; written < wordsInBody;) {
                const int length = 20 + int(random.bounded(40));
                paragraphs << sentence(random, words, length) + u'.';
                written += length;
            }
            if (random.bounded(5) == 0)
                paragraphs << u"- [ ] "_s + sentence(random, words, 4);
            note.setBody(paragraphs.join(u"\n\n"_s));
            for (int t = int(random.bounded(4)); t > 0; --t) {
                const QString tag = lib.tags.at(int(random.bounded(tagCount)));
                if (!note.tags.contains(tag))
                    note.tags << tag;
            }
            if (random.bounded(10) < 7)
                note.folderID = lib.folders.at(int(random.bounded(folderCount)));
            note.pinned = random.bounded(50) == 0;
            note.createdAt = start.addSecs(qint64(i) * 3600);
            note.updatedAt = note.createdAt.addSecs(random.bounded(86400 * 30));
            lib.notes << note;
        }
        return lib;
    }();
    return generated;
}

// The plain QString::contains path on the whole library, for comparison.
void NoteSearch_OneWordUnindexed(benchmark::State &state)
{
    const GeneratedLibrary &lib = library();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    qsizetype found = 0;
    for (auto _ : state) {
        QList<Note> list = NoteSearch::refine(lib.notes, lib.rareWord, {}, now);
        NoteSearch::sortForList(list, NoteOrder::Modified);
        found = list.size();
        benchmark::DoNotOptimize(list);
    }
    state.counters["found"] = double(found);
}
BENCHMARK(NoteSearch_OneWordUnindexed)->Unit(benchmark::kMillisecond);

// Folding every note's texts for the index, as a first search over a fresh
// library sets going on worker threads: the time until they are all ready.
void NoteTextIndex_PrepareAll(benchmark::State &state)
{
    const GeneratedLibrary &lib = library();
    for (auto _ : state) {
        auto index = std::make_unique<NoteTextIndex>();
        index->prepare(lib.notes);
        index->finishPreparing();
        benchmark::DoNotOptimize(index->size());
        state.PauseTiming();
        index.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(NoteTextIndex_PrepareAll)->Unit(benchmark::kMillisecond)->UseRealTime();

void NoteSearch_AllNotesByTitle(benchmark::State &state)
{
    const GeneratedLibrary &lib = library();
    for (auto _ : state) {
        QList<Note> list = lib.notes;
        NoteSearch::sortForList(list, NoteOrder::Title);
        benchmark::DoNotOptimize(list);
    }
}
BENCHMARK(NoteSearch_AllNotesByTitle)->Unit(benchmark::kMillisecond);

// The same order as the store's list sorts it: positions, with the title keys
// it keeps (made on the first round only).
void NoteSearch_AllNotesByKeptTitleOrder(benchmark::State &state)
{
    const GeneratedLibrary &lib = library();
    TitleOrder order(lib.notes);
    for (auto _ : state) {
        QList<qsizetype> positions(lib.notes.size());
        std::iota(positions.begin(), positions.end(), qsizetype(0));
        NoteSearch::sortPositionsForList(lib.notes, positions, NoteOrder::Title, &order);
        benchmark::DoNotOptimize(positions);
    }
}
BENCHMARK(NoteSearch_AllNotesByKeptTitleOrder)->Unit(benchmark::kMillisecond);

// The store as the note list asks it, with the generated library loaded.
struct LoadedStore
{
    QTemporaryDir folder;
    ManualClock clock{QDateTime::currentDateTimeUtc()};
    Settings settings{std::make_unique<MemorySettingsBackend>()};
    Store store{settings, clock, folder.path()};

    LoadedStore()
    {
        QList<Folder> folders;
        for (const QUuid &id : library().folders) {
            Folder folder;
            folder.id = id;
            folder.name = u"Cartella"_s;
            folders << folder;
        }
        store.setFolders(folders);
        store.setNotes(library().notes);
        store.setSidebarSelection(SidebarItem::all());
        store.setSearchText(u"x"_s);
        store.filteredNotes(); // the first search after loading folds the texts
    }
};

Store &loadedStore()
{
    static LoadedStore loaded;
    return loaded.store;
}

// The store keeps the answers of its last few searches: each round forgets
// them (outside the timing), so the word searched is new to it as the
// benchmark's name says.
void forgetKeptSearches(benchmark::State &state, Store &store)
{
    state.PauseTiming();
    store.setNotes(QList<Note>(store.notes()));
    store.hasNote(QUuid()); // the id lookup the list reads through, built again
    state.ResumeTiming();
}

// A new word in the search field: two words alternate, so no query can be
// answered from the one before.
void Store_FilteredNotesNewWord(benchmark::State &state)
{
    Store &store = loadedStore();
    store.setSidebarSelection(SidebarItem::all());
    bool first = true;
    qsizetype found = 0;
    for (auto _ : state) {
        forgetKeptSearches(state, store);
        store.setSearchText(first ? library().rareWord : library().otherRareWord);
        const QList<Note> list = store.filteredNotes();
        found = list.size();
        benchmark::DoNotOptimize(list);
        first = !first;
    }
    state.counters["found"] = double(found);
}
BENCHMARK(Store_FilteredNotesNewWord)->Unit(benchmark::kMillisecond);

// A single letter: nearly every note matches and is listed.
void Store_FilteredNotesOneLetter(benchmark::State &state)
{
    Store &store = loadedStore();
    store.setSidebarSelection(SidebarItem::all());
    bool first = true;
    qsizetype found = 0;
    for (auto _ : state) {
        forgetKeptSearches(state, store);
        store.setSearchText(first ? u"S"_s : u"T"_s);
        const QList<Note> list = store.filteredNotes();
        found = list.size();
        benchmark::DoNotOptimize(list);
        first = !first;
    }
    state.counters["found"] = double(found);
}
BENCHMARK(Store_FilteredNotesOneLetter)->Unit(benchmark::kMillisecond);

// A word found nowhere: every text is scanned to its end.
void Store_FilteredNotesAbsentWord(benchmark::State &state)
{
    Store &store = loadedStore();
    store.setSidebarSelection(SidebarItem::all());
    bool first = true;
    for (auto _ : state) {
        forgetKeptSearches(state, store);
        store.setSearchText(first ? u"Quadrifoglio"_s : u"Zanzariera"_s);
        benchmark::DoNotOptimize(store.filteredNotes());
        first = !first;
    }
}
BENCHMARK(Store_FilteredNotesAbsentWord)->Unit(benchmark::kMillisecond);

// The view redrawing with the same search text.
void Store_FilteredNotesRedraw(benchmark::State &state)
{
    Store &store = loadedStore();
    store.setSidebarSelection(SidebarItem::all());
    store.setSearchText(library().rareWord);
    for (auto _ : state)
        benchmark::DoNotOptimize(store.filteredNotes());
}
BENCHMARK(Store_FilteredNotesRedraw)->Unit(benchmark::kMillisecond);

// A word typed one letter at a time, after a different word. The first
// letters match most notes and cost the most.
void Store_FilteredNotesTyping(benchmark::State &state)
{
    Store &store = loadedStore();
    store.setSidebarSelection(SidebarItem::all());
    const QString word = library().rareWord;
    QList<double> total(word.size(), 0.0);
    qint64 rounds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        store.setSearchText(library().otherRareWord);
        store.filteredNotes();
        state.ResumeTiming();
        for (qsizetype typed = 1; typed <= word.size(); ++typed) {
            QElapsedTimer keystroke;
            keystroke.start();
            store.setSearchText(word.left(typed));
            benchmark::DoNotOptimize(store.filteredNotes());
            total[typed - 1] += double(keystroke.nsecsElapsed()) / 1e6;
        }
        ++rounds;
    }
    double sum = 0;
    double costliest = 0;
    for (double t : std::as_const(total)) {
        sum += t;
        costliest = std::max(costliest, t);
    }
    state.counters["keystrokes"] = double(word.size());
    state.counters["mean_keystroke_ms"] = sum / double(rounds * word.size());
    state.counters["costliest_keystroke_ms"] = costliest / double(rounds);
}
BENCHMARK(Store_FilteredNotesTyping)->Unit(benchmark::kMillisecond);

void Store_FilteredNotesTagScope(benchmark::State &state)
{
    Store &store = loadedStore();
    store.setSearchText(QString());
    store.setSidebarSelection(SidebarItem::tagNamed(library().tags.at(3)));
    qsizetype found = 0;
    for (auto _ : state) {
        const QList<Note> list = store.filteredNotes();
        found = list.size();
        benchmark::DoNotOptimize(list);
    }
    state.counters["found"] = double(found);
    store.setSidebarSelection(SidebarItem::all());
}
BENCHMARK(Store_FilteredNotesTagScope)->Unit(benchmark::kMillisecond);

// The first folder count after a change of the notes counts every folder.
void Store_NoteCountAfterChange(benchmark::State &state)
{
    Store &store = loadedStore();
    const QUuid folder = library().folders.first();
    int count = 0;
    for (auto _ : state) {
        state.PauseTiming();
        store.setNotes(store.notes()); // any assignment of the notes clears the counts
        state.ResumeTiming();
        count = store.noteCount(folder);
        benchmark::DoNotOptimize(count);
    }
    state.counters["count"] = count;
}
BENCHMARK(Store_NoteCountAfterChange)->Unit(benchmark::kMillisecond);

// The sidebar's rows: one count per folder from the cache.
void Store_NoteCountAllFoldersCached(benchmark::State &state)
{
    Store &store = loadedStore();
    for (auto _ : state) {
        for (const QUuid &folder : library().folders)
            benchmark::DoNotOptimize(store.noteCount(folder));
    }
}
BENCHMARK(Store_NoteCountAllFoldersCached)->Unit(benchmark::kMicrosecond);

} // namespace
