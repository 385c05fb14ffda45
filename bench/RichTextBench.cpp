// The rich text engine on a long note: conversion both ways and one
// keystroke through the whole post-edit pipeline.

#include "richtext/NoteTextView.h"
#include "richtext/RichEditor.h"
#include "richtext/RichText.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextDocument>
#include <benchmark/benchmark.h>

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
        bold.bold = true;
        RichRun link;
        link.text = QStringLiteral(" e un collegamento");
        link.link = QStringLiteral("nota:Ricette");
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

} // namespace

BENCHMARK(documentToText)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(textToDocument)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(keystroke)->Arg(5000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
