// Exports and imports at the sizes users reach: 1,000 notes written as a
// tree of Markdown files, one note of 200 pages as a PDF, the snapshot the
// window takes before handing an export to its worker thread (the only part
// that runs on the interface thread), and 1,000 imported HTML bodies turned
// into Markdown; and what reading the other notes program's notes holds at
// its peak when its scripting host prints nearly as much as it may.
//
//   QT_QPA_PLATFORM=offscreen ./build/bench/plumora_importexport_bench

#include "importexport/AppleNotesImport.h"
#include "importexport/NoteExport.h"
#include "importexport/NoteImport.h"
#include "platform/Clock.h"
#include "platform/Settings.h"
#include "store/MarkdownExport.h"
#include "store/Store.h"
#include "support/ResidentMemory.h"

#include <QApplication>
#include <QFile>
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
        bold.setBold(true);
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
        note.setBody(note.rich->plain());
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

// Writes, a note at a time, the scripting host's answer of about megabytes
// MB: notes of twenty paragraphs of Italian words as HTML.
qint64 writeHostOutput(const QString &path, int megabytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return 0;
    QRandomGenerator random(5);
    const qint64 target = qint64(megabytes) << 20;
    file.write("[");
    for (int n = 0; file.size() < target; ++n) {
        QString body = u"<div><h1>Nota %1</h1></div>"_s.arg(n);
        for (int p = 0; p < 20; ++p)
            body += u"<div>"_s + sentence(random, 40) + u"</div>"_s;
        const QString record =
                uR"(%1{"folder":"Cartella %2","title":"Nota %3","body":"%4",)"
                uR"("created":"2024-03-05T14:07:09.123Z","modified":"2024-03-06T14:07:09Z"})"_s
                        .arg(n ? u","_s : QString())
                        .arg(n % 50)
                        .arg(n)
                        .arg(body);
        file.write(record.toUtf8());
    }
    file.write("]");
    return file.size();
}

// What the program holds at its peak while it reads the notes the host
// prints, beyond what it held before; run it in a process of its own. At
// 240 MB the notes are read; at 480 MB they pass what a read takes, and the
// read stops there ("notes" is then -1).
void BM_AppleNotesReadPeak(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString output = dir.filePath(u"notes.json"_s);
    const qint64 bytes = writeHostOutput(output, int(state.range(0)));
    const QString host = dir.filePath(u"host"_s);
    QFile script(host);
    script.open(QIODevice::WriteOnly);
    script.write("#!/bin/sh\nexec cat '" + output.toUtf8() + "'\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    double peakMB = 0;
    qsizetype notes = 0;
    for (auto _ : state) {
        ResidentMemory::resetPeak();
        const qint64 before = ResidentMemory::statusKB("VmRSS");
        const AppleNotesImporter::Result result = AppleNotesImporter::readAll(
                host, std::chrono::minutes(5), {}, QDateTime::currentDateTimeUtc());
        peakMB = double(ResidentMemory::statusKB("VmHWM") - before) / 1024;
        notes = result.failure ? -1 : result.notes.size();
    }
    state.counters["output_MB"] = double(bytes) / (1 << 20);
    state.counters["peak_MB"] = peakMB;
    state.counters["peak_x_output"] = peakMB / (double(bytes) / (1 << 20));
    state.counters["host_peak_MB"] = double(ResidentMemory::childrenPeakKB()) / 1024;
    state.counters["notes"] = double(notes);
}
BENCHMARK(BM_AppleNotesReadPeak)->Arg(240)->Arg(480)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
