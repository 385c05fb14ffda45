// Exports and imports at the sizes users reach: 1,000 notes written as a
// tree of Markdown files, one note of 200 pages as a PDF, the snapshot the
// window takes before handing an export to its worker thread (the only part
// that runs on the interface thread), and 1,000 imported HTML bodies turned
// into Markdown.
//
//   QT_QPA_PLATFORM=offscreen ./build/bench/plumora_importexport_bench

#include "importexport/NoteExport.h"
#include "importexport/NoteImport.h"
#include "platform/Clock.h"
#include "platform/Settings.h"
#include "store/MarkdownExport.h"
#include "store/Store.h"

#include <QApplication>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextDocument>
#include <benchmark/benchmark.h>

namespace {

using namespace Qt::Literals::StringLiterals;

const QStringList words = {u"casa"_s,   u"lavoro"_s, u"idea"_s,   u"progetto"_s, u"viaggio"_s,
                           u"caffè"_s,  u"città"_s,  u"treno"_s,  u"montagna"_s, u"mare"_s,
                           u"lunedì"_s, u"libro"_s,  u"musica"_s, u"giardino"_s, u"ricetta"_s};

QString sentence(QRandomGenerator &random, int count)
{
    QStringList parts;
    for (int i = 0; i < count; ++i)
        parts.append(words.at(random.bounded(words.size())));
    return parts.join(u' ');
}

RichPara paragraph(QRandomGenerator &random, int index)
{
    RichPara para;
    if (index % 9 == 0)
        para.block = RichBlock::Heading;
    else if (index % 4 == 1)
        para.list = RichList(1 + index % 4);
    RichRun run;
    run.text = sentence(random, 8 + random.bounded(20));
    para.runs = {run};
    if (index % 5 == 2) {
        RichRun bold;
        bold.text = u" "_s + sentence(random, 3);
        bold.bold = true;
        para.runs.append(bold);
    }
    return para;
}

// A library of notes with rich documents in nested folders of a few sections.
Library library(int notes)
{
    QRandomGenerator random(7);
    Library result;
    for (int s = 0; s < 4; ++s) {
        Notebook section;
        section.name = u"SEZIONE %1"_s.arg(s);
        result.sections.append(section);
    }
    for (int f = 0; f < std::max(8, notes / 50); ++f) {
        Folder folder;
        folder.name = u"Cartella %1 %2"_s.arg(f).arg(sentence(random, 1));
        if (!result.folders.isEmpty() && random.bounded(10) < 4)
            folder.parentID = result.folders.at(random.bounded(result.folders.size())).id;
        else
            folder.sectionID = result.sections.at(random.bounded(result.sections.size())).id;
        result.folders.append(folder);
    }
    for (int n = 0; n < notes; ++n) {
        Note note;
        note.title = sentence(random, 1 + random.bounded(5));
        QList<RichPara> paras;
        for (int p = 0; p < 2 + random.bounded(12); ++p)
            paras.append(paragraph(random, p));
        note.rich = RichDoc(paras);
        note.body = note.rich->plain();
        if (random.bounded(100) < 85)
            note.folderID = result.folders.at(random.bounded(result.folders.size())).id;
        result.notes.append(note);
    }
    return result;
}

MarkdownExport::Source source(const Library &library)
{
    return {library.folders, library.notes, QString(), QString()};
}

void BM_MarkdownExport(benchmark::State &state)
{
    const MarkdownExport::Source notes = source(library(int(state.range(0))));
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir out;
        state.ResumeTiming();
        QString error;
        const auto tree = MarkdownExport::writeTree(notes, out.path(), std::nullopt, {}, &error);
        if (!tree)
            state.SkipWithError(error.toUtf8().constData());
        state.PauseTiming();
        out.remove();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_MarkdownExport)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the window does before the worker thread takes over.
void BM_ExportSnapshot(benchmark::State &state)
{
    QTemporaryDir folder;
    Settings settings(std::make_unique<MemorySettingsBackend>());
    ManualClock clock;
    Store store(settings, clock, folder.path());
    const Library made = library(int(state.range(0)));
    store.setFolders(made.folders);
    store.setNotes(made.notes);
    for (auto _ : state) {
        MarkdownExport::Source taken = store.markdownSource();
        benchmark::DoNotOptimize(taken);
    }
}
BENCHMARK(BM_ExportSnapshot)->Arg(10000)->Unit(benchmark::kMicrosecond);

// A note of about 200 pages: title, headings, lists and long paragraphs.
NoteExportInput longNote(int paragraphs)
{
    QRandomGenerator random(11);
    NoteExportInput input;
    input.note.title = u"Romanzo"_s;
    QList<RichPara> paras;
    for (int p = 0; p < paragraphs; ++p)
        paras.append(paragraph(random, p));
    input.note.rich = RichDoc(paras);
    return input;
}

void BM_PdfExport(benchmark::State &state)
{
    Settings settings(std::make_unique<MemorySettingsBackend>());
    const EditorStyle style = NoteExport::printStyle(settings);
    const NoteExportInput input = longNote(int(state.range(0)));
    int pages = 0;
    for (auto _ : state) {
        const auto rendered = NoteExport::data(input, NoteFormat::Pdf, style);
        if (!rendered)
            state.SkipWithError("no PDF");
        else
            pages = rendered->pages;
    }
    state.counters["pages"] = pages;
}
BENCHMARK(BM_PdfExport)->Arg(3640)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HtmlToMarkdown(benchmark::State &state)
{
    QRandomGenerator random(3);
    QStringList bodies;
    for (int n = 0; n < state.range(0); ++n) {
        QString html = u"<div><h1>Titolo %1</h1></div>"_s.arg(n);
        for (int p = 0; p < 12; ++p)
            html += u"<div>"_s + sentence(random, 12) + u" <b>forte</b> &amp; caff&egrave;</div>"_s;
        html += u"<ul class=\"checklist\"><li class=\"checked\">uno</li><li>due</li></ul>"_s;
        bodies.append(html);
    }
    for (auto _ : state) {
        for (qsizetype n = 0; n < bodies.size(); ++n)
            benchmark::DoNotOptimize(NoteImport::markdown(bodies.at(n), u"Titolo %1"_s.arg(n)));
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HtmlToMarkdown)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace
