// Keystrokes in the editor screen as the running program takes them: a key
// event into the body of a shown EditorView, the post-edit pipeline, the
// store's update of the note, and the repaint of what changed. The figure
// that counts is the processor time per key ("CPU").
//
//   QT_QPA_PLATFORM=offscreen ./build/bench/plumora_editor_bench

#include "editor/EditorView.h"
#include "platform/Clock.h"
#include "platform/Settings.h"
#include "richtext/NoteTextView.h"
#include "store/Store.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QVBoxLayout>
#include <QWindow>
#include <benchmark/benchmark.h>

namespace {

RichRun textRun(const QString &text)
{
    RichRun run;
    run.text = text;
    return run;
}

// A note of the given length mixing the paragraph kinds a long note has.
RichDoc longNote(int paragraphs)
{
    QList<RichPara> paras;
    paras.reserve(paragraphs);
    for (int i = 0; i < paragraphs; ++i) {
        RichPara para;
        RichRun emphasis = textRun(QStringLiteral("in grassetto"));
        emphasis.bold = true;
        para.runs = {
                textRun(QStringLiteral("Paragrafo %1 con un po' di testo, àccenti e 漢字 ").arg(i)),
                emphasis, textRun(QStringLiteral(" e ancora qualche parola per riempire."))};
        switch (i % 8) {
        case 0:
            para.block = RichBlock::Heading;
            para.runs = {textRun(QStringLiteral("Capitolo %1").arg(i / 8 + 1))};
            break;
        case 1:
        case 2:
            para.list = RichList::Number;
            break;
        case 3:
            para.list = RichList::Check;
            break;
        case 4:
            para.block = RichBlock::Quote;
            break;
        default:
            break;
        }
        paras.append(para);
    }
    return RichDoc(paras);
}

void waitUntil(const std::function<bool()> &condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

void sendKey(QWidget *target, int key, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

// One key is a letter typed or taken back with Backspace, in turn, so the
// note keeps its size; each is followed by the repaint it asks for.
void editorKeystroke(benchmark::State &state)
{
    QTemporaryDir folder;
    Settings settings(std::make_unique<MemorySettingsBackend>());
    Settings::setStandard(&settings);
    settings.setBool(EditorSettings::spellCheckKey, state.range(2) != 0);
    ManualClock clock(QDateTime(QDate(2025, 3, 2), QTime(9, 0), Qt::UTC));
    {
        Store store(settings, clock, folder.path());
        Note note;
        note.id = QUuid::createUuid();
        note.title = QStringLiteral("Appunti");
        note.rich = longNote(int(state.range(0)));
        note.body = note.rich->plain();
        note.createdAt = note.updatedAt = clock.now();
        store.setNotes({note});

        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *view = new EditorView(store, settings, note.id, {}, true, &window);
        layout->addWidget(view);
        window.resize(1100, 800);
        window.show();
        waitUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); });

        NoteTextView *body = view->textView();
        body->setFocus();
        QTextCursor caret = body->textCursor();
        // Near the top every paragraph below the edit moves; in the middle, half of them.
        const int blocks = body->document()->blockCount();
        const QTextBlock typedIn = body->document()->findBlockByNumber(
                state.range(1) == 0 ? std::min(3, blocks - 1) : std::max(0, blocks / 2 - 1));
        caret.setPosition(typedIn.position() + std::min(8, typedIn.length() - 1));
        body->setTextCursor(caret);
        body->ensureCursorVisible();
        // The text below the view is laid out a piece at a time after the
        // note opens; a writer types once that is done.
        body->document()->documentLayout()->blockBoundingRect(body->document()->lastBlock());
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();

        bool typeLetter = true;
        for (auto _ : state) {
            if (typeLetter)
                sendKey(body, Qt::Key_A, QStringLiteral("a"));
            else
                sendKey(body, Qt::Key_Backspace, QString());
            typeLetter = !typeLetter;
            QCoreApplication::processEvents();
        }
        state.counters["blocks"] = body->document()->blockCount();
    }
    Settings::setStandard(nullptr);
}

} // namespace

// Arguments: the note's paragraphs, where the keys go (0 near the top, 1 in
// the middle), and whether the spelling is checked.
BENCHMARK(editorKeystroke)
        ->ArgNames({"paragraphs", "middle", "spelling"})
        ->Args({5, 0, 1})
        ->Args({3000, 0, 1})
        ->Args({3000, 1, 1})
        ->Args({5, 0, 0})
        ->Args({3000, 0, 0})
        ->Args({3000, 1, 0})
        ->Unit(benchmark::kMillisecond)
        ->MeasureProcessCPUTime();
