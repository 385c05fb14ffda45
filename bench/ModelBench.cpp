// Derived values of a note on text made to hurt them: runs that a careless
// pattern would backtrack over again and again, and link openers that never
// close. Each figure should stay in the milliseconds.

#include "model/Models.h"
#include "model/RichDoc.h"

#include <QString>
#include <benchmark/benchmark.h>

namespace {

QString repeated(const QString &piece, int times)
{
    QString text;
    text.reserve(piece.size() * times);
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

void BM_PreviewOfHostileBodies(benchmark::State &state)
{
    const QString tail = repeated(QStringLiteral("x"), 5000);
    const QString bodies[] = {
            repeated(QStringLiteral(" "), 899) + QStringLiteral("-"),
            repeated(QStringLiteral("\n"), 899) + QStringLiteral("-"),
            repeated(QStringLiteral("\n"), 890) + QStringLiteral("-x"),
            repeated(QStringLiteral(" \n"), 445) + QStringLiteral("-:-x"),
            repeated(QStringLiteral(" -"), 449) + QStringLiteral("x"),
            repeated(QStringLiteral("\n|"), 449) + QStringLiteral("x"),
            repeated(QStringLiteral("|"), 900),
            repeated(QStringLiteral("| \n"), 300) + QStringLiteral("-"),
            repeated(QStringLiteral("*a"), 450),
            repeated(QStringLiteral("[[|"), 300),
    };
    QList<Note> notes;
    for (const QString &body : bodies) {
        Note note;
        note.setBody(body + tail);
        notes.append(note);
    }
    for (auto _ : state) {
        Note::previewCache().clear();
        for (const Note &note : std::as_const(notes))
            benchmark::DoNotOptimize(note.preview());
    }
}
BENCHMARK(BM_PreviewOfHostileBodies)->Unit(benchmark::kMillisecond);

void BM_InlineRunsOfUnclosedOpeners(benchmark::State &state)
{
    const QString line = repeated(QStringLiteral("[x ]] ("), 20000);
    for (auto _ : state)
        benchmark::DoNotOptimize(RichDoc::inlineRuns(line));
}
BENCHMARK(BM_InlineRunsOfUnclosedOpeners)->Unit(benchmark::kMillisecond);

} // namespace
