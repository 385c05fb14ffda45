// The rich text engine on a long note: conversion both ways and one
// keystroke through the whole post-edit pipeline.

#include "platform/Clocks.h"
#include "richtext/NoteTextView.h"
#include "richtext/RichEditor.h"
#include "richtext/RichFragments.h"
#include "richtext/RichText.h"
#include "richtext/SpellChecker.h"
#include "richtext/SpellingMarks.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <benchmark/benchmark.h>

#include <ctime>

namespace {

RichDoc mixedDocument(int paragraphs)
{
    QList<RichPara> paras;
    paras.reserve(paragraphs);
    for (int i = 0; i < paragraphs; ++i) {
        RichPara p;
        RichRun plain;
        plain.text =
                QStringLiteral("Paragrafo numero %1 con un po' di testo, àccenti e 漢字 ").arg(i);
        RichRun bold;
        bold.text = QStringLiteral("in grassetto");
        bold.setBold(true);
        RichRun link;
        link.text = QStringLiteral(" e un collegamento");
        link.setLink(QStringLiteral("nota:Ricette"));
        p.runs = {plain, bold, link};
        switch (i % 8) {
        case 0:
            p.block = RichBlock::Heading;
            p.runs = {plain};
            break;
        case 1:
        case 2:
            p.list = RichList::Number;
            break;
        case 3:
            p.list = RichList::Check;
            p.done = i % 16 == 3;
            break;
        case 4:
            p.block = RichBlock::Quote;
            break;
        case 5:
            p.block = RichBlock::Mono;
            p.runs = {plain};
            break;
        default:
            break;
        }
        paras.append(p);
    }
    return RichDoc(paras);
}

void documentToText(benchmark::State &state)
{
    const RichDoc doc = mixedDocument(int(state.range(0)));
    QTextDocument text;
    for (auto _ : state)
        RichText::attributed(doc, EditorStyle(), &text);
}

void textToDocument(benchmark::State &state)
{
    const RichDoc doc = mixedDocument(int(state.range(0)));
    QTextDocument text;
    RichText::attributed(doc, EditorStyle(), &text);
    for (auto _ : state)
        benchmark::DoNotOptimize(RichText::doc(text));
}

// The processor time this thread has used, in nanoseconds: on a busy
// machine it tells the work of one keystroke from the wait for a processor.
using Clocks::threadCpuNs;

// Types one letter per iteration where the caret is, each with the events it
// leaves behind (the repaint, the spelling of the paragraph), and reports the
// slowest: "max_ms" as the clock on the wall saw it, "max_cpu_ms" as the
// processor worked on it. Each must stay under 16 ms.
void typeLetters(benchmark::State &state, NoteTextView &view)
{
    QApplication::processEvents();
    qint64 slowest = 0, slowestWork = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const qint64 workBefore = threadCpuNs();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(&view, &press);
        QApplication::processEvents();
        slowest = std::max(slowest, timer.nsecsElapsed());
        slowestWork = std::max(slowestWork, threadCpuNs() - workBefore);
    }
    state.counters["max_ms"] = double(slowest) / 1e6;
    state.counters["max_cpu_ms"] = double(slowestWork) / 1e6;
}

// One typed letter in the middle of the note: the view inserts it, the
// pipeline repairs, restyles the touched paragraph and publishes the note.
void keystroke(benchmark::State &state)
{
    EditorController controller;
    NoteTextInputs inputs;
    inputs.controller = &controller;
    NoteTextView view;
    view.resize(700, 900);
    view.updateView(mixedDocument(int(state.range(0))), inputs);
    view.show();
    QTextCursor cursor = view.textCursor();
    cursor.setPosition(view.document()->findBlockByNumber(int(state.range(0)) / 2).position() + 5);
    view.setTextCursor(cursor);
    int published = 0;
    QObject::connect(&view, &NoteTextView::docEdited, [&](const RichDoc &) { ++published; });
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QApplication::sendEvent(&view, &press);
    }
    state.counters["published"] = published;
}

// Pastes a fragment of 2,000 formatted paragraphs into a note of the given
// length, then times keystrokes after it (the figure that counts: each stays
// under 16 ms). The paste itself is reported as "paste_ms".
void keystrokeAfterPaste(benchmark::State &state)
{
    EditorController controller;
    NoteTextInputs inputs;
    inputs.controller = &controller;
    inputs.spellCheck = true; // as by default
    NoteTextView view;
    view.resize(700, 900);
    view.updateView(mixedDocument(int(state.range(0))), inputs);
    view.show();
    const RichDoc fragment = mixedDocument(2000);
    QTextCursor cursor = view.textCursor();
    cursor.setPosition(view.document()->findBlockByNumber(int(state.range(0)) / 2).position() + 5);
    view.setTextCursor(cursor);
    QElapsedTimer timer;
    timer.start();
    view.coordinator()->fragments().insertFragment(fragment, false);
    state.counters["paste_ms"] = double(timer.nsecsElapsed()) / 1e6;
    typeLetters(state, view);
}

// A note of 5,000 paragraphs with spell checking on: the checking pass over
// the whole note ("pass_ms", every paragraph checked, no answer remembered
// beforehand), then keystrokes in the live view with checking on.
void keystrokeAfterSpellCheck(benchmark::State &state)
{
    const int paragraphs = int(state.range(0));
    const RichDoc doc = mixedDocument(paragraphs);
    {
        const auto fresh = SpellChecker::forLocale(QStringLiteral("it_IT"));
        if (!fresh) {
            state.SkipWithError("no Italian dictionary");
            return;
        }
        QElapsedTimer timer;
        timer.start();
        qsizetype found = 0;
        for (const RichPara &para : doc.paras)
            found += fresh->misspellings(para.text()).size();
        state.counters["pass_ms"] = double(timer.nsecsElapsed()) / 1e6;
        state.counters["misspelt"] = double(found);
    }
    EditorController controller;
    NoteTextInputs inputs;
    inputs.controller = &controller;
    inputs.spellCheck = true;
    NoteTextView view;
    view.resize(700, 900);
    view.updateView(doc, inputs);
    view.show();
    QTextCursor cursor = view.textCursor();
    cursor.setPosition(view.document()->findBlockByNumber(paragraphs / 2).position() + 5);
    view.setTextCursor(cursor);
    view.coordinator()->spelling().checkVisible();
    typeLetters(state, view);
}

} // namespace

BENCHMARK(keystrokeAfterPaste)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(keystrokeAfterSpellCheck)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(documentToText)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(textToDocument)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(keystroke)->Arg(5000)->Unit(benchmark::kMillisecond);
