// Keystroke queries of the note list on a generated library of 10,000 notes:
// a one-word search, a tag scope, the title order and the folder counts.
//   ./build/bench/plumora_bench --benchmark_filter=NoteSearch

#include "model/Models.h"
#include "store/NoteSearch.h"
#include "store/NoteTextIndex.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QStringList>
#include <QUuid>

#include <benchmark/benchmark.h>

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

QStringList vocabulary(QRandomGenerator &random)
{
    const QStringList syllables{u"ca"_s,   u"sa"_s,  u"ro"_s, u"ma"_s,  u"te"_s,  u"li"_s,
                                u"no"_s,   u"pe"_s,  u"ri"_s, u"to"_s,  u"gio"_s, u"chia"_s,
                                u"stra"_s, u"ve"_s,  u"là"_s, u"più"_s, u"bu"_s,  u"fi"_s,
                                u"zo"_s,   u"que"_s, u"gna"_s};
    QStringList words = commonWords();
    while (words.size() < 3000) {
        QString word;
        const int parts = 2 + int(random.bounded(3));
        for (int i = 0; i < parts; ++i)
            word += syllables.at(int(random.bounded(syllables.size())));
        words << word;
    }
    return words;
}

// Skewed towards the start of the list, as word frequencies are.
const QString &pickWord(QRandomGenerator &random, const QStringList &words)
{
    const double r = random.generateDouble();
    return words.at(qMin(words.size() - 1, qsizetype(words.size() * r * r * r)));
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
    QString rareWord; // occurs in a few percent of the notes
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
        for (qsizetype i = 2000; i < words.size(); ++i) {
            if (words.at(i).size() > lib.rareWord.size())
                lib.rareWord = words.at(i);
        }
        lib.rareWord[0] = lib.rareWord.at(0).toUpper(); // typed with a capital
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
            note.body = paragraphs.join(u"\n\n"_s);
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

QString searchWord()
{
    return library().rareWord;
}

// The plain QString::contains path, for comparison.
void NoteSearch_OneWordSearchUnindexed(benchmark::State &state)
{
    const GeneratedLibrary &lib = library();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    qsizetype found = 0;
    for (auto _ : state) {
        QList<Note> list = NoteSearch::refine(lib.notes, searchWord(), {}, now);
        NoteSearch::sortForList(list, NoteOrder::Modified);
        found = list.size();
        benchmark::DoNotOptimize(list);
    }
    state.counters["found"] = double(found);
}
BENCHMARK(NoteSearch_OneWordSearchUnindexed)->Unit(benchmark::kMillisecond);

void NoteSearch_OneWordSearchList(benchmark::State &state)
{
    const GeneratedLibrary &lib = library();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    NoteTextIndex index;
    NoteSearch::refine(lib.notes, searchWord(), {}, now, &index); // first query folds the texts
    qsizetype found = 0;
    for (auto _ : state) {
        QList<Note> list = NoteSearch::refine(lib.notes, searchWord(), {}, now, &index);
        NoteSearch::sortForList(list, NoteOrder::Modified);
        found = list.size();
        benchmark::DoNotOptimize(list);
    }
    state.counters["found"] = double(found);
}
BENCHMARK(NoteSearch_OneWordSearchList)->Unit(benchmark::kMillisecond);

// A word found nowhere: every text is scanned to its end.
void NoteSearch_AbsentWordSearchList(benchmark::State &state)
{
    const GeneratedLibrary &lib = library();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    NoteTextIndex index;
    NoteSearch::refine(lib.notes, u"x"_s, {}, now, &index);
    for (auto _ : state) {
        QList<Note> list = NoteSearch::refine(lib.notes, u"Quadrifoglio"_s, {}, now, &index);
        NoteSearch::sortForList(list, NoteOrder::Modified);
        benchmark::DoNotOptimize(list);
    }
}
BENCHMARK(NoteSearch_AbsentWordSearchList)->Unit(benchmark::kMillisecond);

void NoteSearch_TagScopeList(benchmark::State &state)
{
    const GeneratedLibrary &lib = library();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    qsizetype found = 0;
    for (auto _ : state) {
        QList<Note> list = NoteSearch::inScope(lib.notes, SidebarItem::tagNamed(lib.tags.at(3)));
        list = NoteSearch::refine(list, QString(), {}, now);
        NoteSearch::sortForList(list, NoteOrder::Modified);
        found = list.size();
        benchmark::DoNotOptimize(list);
    }
    state.counters["found"] = double(found);
}
BENCHMARK(NoteSearch_TagScopeList)->Unit(benchmark::kMillisecond);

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

void NoteSearch_FolderCounts(benchmark::State &state)
{
    const GeneratedLibrary &lib = library();
    for (auto _ : state) {
        QHash<QUuid, int> counts = NoteSearch::folderCounts(lib.notes);
        benchmark::DoNotOptimize(counts);
    }
}
BENCHMARK(NoteSearch_FolderCounts)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
