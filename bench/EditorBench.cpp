// Keystrokes in the editor screen as the running program takes them: a key
// event into the body of a shown EditorView, the post-edit pipeline, the
// store's update of the note, and the repaint of what changed; and the
// opening of a long note in a shown editor. The figures are the interface
// thread's processor time ("cpu_ms" per key or per opening), for an opening
// also the part until the text is first painted ("first_ms"), and the longest
// stretch the thread worked without waiting for events ("longest_ms": past
// 16 ms the window skips a frame).
//
//   QT_QPA_PLATFORM=offscreen ./build/bench/plumora_editor_bench
//   ./build/bench/plumora_editor_bench --benchmark_filter=50000

#include "editor/EditorView.h"
#include "platform/Clock.h"
#include "platform/Clocks.h"
#include "platform/Settings.h"
#include "richtext/NoteTextView.h"
#include "store/Store.h"

#include <QAbstractEventDispatcher>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <benchmark/benchmark.h>

#include <ctime>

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
        emphasis.setBold(true);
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

using Clocks::threadCpuMs;

// Runs the event loop for ms, the thread asleep between events.
void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until the interface thread has had nothing to do for
// a tenth of a second (at most ten seconds).
void settleUntilIdle()
{
    QElapsedTimer timer;
    timer.start();
    double before = threadCpuMs();
    while (timer.elapsed() < 10000) {
        settle(100);
        const double now = threadCpuMs();
        if (now - before < 1)
            return;
        before = now;
    }
}

// The longest stretch of the interface thread's work between two waits of
// its event loop, from start() on: the processor time of one turn of the
// loop, from one announced wait to the next (the thread's clock stands
// still while it waits). The dispatcher announces a wait before it looks
// for events and says it woke at no fixed point of the turn, so a turn is
// counted from wait to wait.
class Stretches
{
public:
    Stretches()
        : m_connection(QObject::connect(QAbstractEventDispatcher::instance(),
                                        &QAbstractEventDispatcher::aboutToBlock, [this] {
                                            close();
                                            m_start = threadCpuMs();
                                        }))
    { }
    ~Stretches() { QObject::disconnect(m_connection); }

    void start()
    {
        m_running = true;
        m_start = threadCpuMs();
    }
    // Ends the stretch running now.
    void stop()
    {
        close();
        m_running = false;
    }
    double longest = 0;

private:
    void close()
    {
        if (m_running)
            longest = std::max(longest, threadCpuMs() - m_start);
    }

    QMetaObject::Connection m_connection;
    bool m_running = false;
    double m_start = 0;
};

// Runs the event loop until a widget paints (at most twenty seconds), each
// turn waiting for events as the program's own loop does.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(QWidget *widget) { widget->installEventFilter(this); }
    void waitForPaint()
    {
        QEventLoop loop;
        m_loop = &loop;
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        loop.exec();
        m_loop = nullptr;
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_loop)
            m_loop->quit();
        return false;
    }

private:
    QEventLoop *m_loop = nullptr;
};

void sendKey(QWidget *target, int key, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &release);
}

Note noteOf(const QString &title, const RichDoc &doc, const QDateTime &at)
{
    Note note;
    note.id = QUuid::createUuid();
    note.title = title;
    note.rich = doc;
    note.setBody(doc.plain());
    note.createdAt = note.updatedAt = at;
    return note;
}

// An editor screen in a window over a store of the given notes, showing the
// first of them.
struct ShownEditor
{
    ShownEditor(const QList<Note> &notes, bool spelling)
    {
        Settings::setStandard(&settings);
        settings.setBool(EditorSettings::spellCheckKey, spelling);
        store.setNotes(notes);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        view = new EditorView(store, settings, notes.first().id, {}, true, &window);
        layout->addWidget(view);
        window.resize(1100, 800);
        window.show();
        waitUntil([&] { return window.windowHandle() && window.windowHandle()->isExposed(); });
        settleUntilIdle();
    }
    ~ShownEditor() { Settings::setStandard(nullptr); }

    NoteTextView *body() const { return view->textView(); }

    QTemporaryDir folder;
    Settings settings{std::make_unique<MemorySettingsBackend>()};
    ManualClock clock{QDateTime(QDate(2025, 3, 2), QTime(9, 0), Qt::UTC)};
    Store store{settings, clock, folder.path()};
    QWidget window;
    EditorView *view = nullptr;
};

// Where the keys go.
enum class TypedAt { Start, Middle, End };

// One key is a letter typed or taken back with Backspace, in turn, so the
// note keeps its size; each is followed by the repaint it asks for.
void editorKeystroke(benchmark::State &state)
{
    const RichDoc doc = longNote(int(state.range(0)));
    ShownEditor shown({noteOf(QStringLiteral("Appunti"), doc, QDateTime::currentDateTimeUtc())},
                      state.range(2) != 0);
    NoteTextView *body = shown.body();
    body->setFocus();
    QTextCursor caret = body->textCursor();
    // Near the top every paragraph below the edit moves; in the middle, half of them.
    const int blocks = body->document()->blockCount();
    const auto at = TypedAt(state.range(1));
    const int typedBlock = at == TypedAt::Start    ? std::min(3, blocks - 1)
                           : at == TypedAt::Middle ? std::max(0, blocks / 2 - 1)
                                                   : blocks - 1;
    const QTextBlock typedIn = body->document()->findBlockByNumber(typedBlock);
    caret.setPosition(typedIn.position() + std::min(8, typedIn.length() - 1));
    body->setTextCursor(caret);
    body->ensureCursorVisible();
    settleUntilIdle();

    Stretches stretches;
    double total = 0;
    bool typeLetter = true;
    for (auto _ : state) {
        const double start = threadCpuMs();
        stretches.start();
        if (typeLetter)
            sendKey(body, Qt::Key_A, QStringLiteral("a"));
        else
            sendKey(body, Qt::Key_Backspace, QString());
        typeLetter = !typeLetter;
        QCoreApplication::processEvents();
        stretches.stop();
        const double ms = threadCpuMs() - start;
        total += ms;
        state.SetIterationTime(ms / 1000);
    }
    state.counters["blocks"] = blocks;
    state.counters["cpu_ms"] = total / double(state.iterations());
    state.counters["longest_ms"] = stretches.longest;
}

// A long note opened in an editor that shows a short one: until its first
// screen is painted, and in all until the interface thread is idle again;
// and going back to the short one.
void editorOpenLongNote(benchmark::State &state)
{
    const QDateTime at(QDate(2025, 3, 2), QTime(9, 0), Qt::UTC);
    RichDoc shortDoc = longNote(3);
    const Note shortNote = noteOf(QStringLiteral("Breve"), shortDoc, at);
    const Note long_ = noteOf(QStringLiteral("Diario"), longNote(int(state.range(0))), at);
    ShownEditor shown({shortNote, long_}, state.range(1) != 0);
    PaintWatch watch(shown.body()->viewport());

    double total = 0, first = 0, left = 0;
    Stretches stretches;
    for (auto _ : state) {
        const double start = threadCpuMs();
        stretches.start();
        shown.view->switchNote(long_.id);
        watch.waitForPaint();
        first += threadCpuMs() - start;
        settleUntilIdle();
        stretches.stop();
        const double ms = threadCpuMs() - start;
        total += ms;
        state.SetIterationTime(ms / 1000);
        state.PauseTiming();
        const double leaving = threadCpuMs();
        shown.view->switchNote(shortNote.id);
        settleUntilIdle();
        left += threadCpuMs() - leaving;
        state.ResumeTiming();
    }
    state.counters["cpu_ms"] = total / double(state.iterations());
    state.counters["first_ms"] = first / double(state.iterations());
    state.counters["longest_ms"] = stretches.longest;
    // Back to the short note, the long one let go.
    state.counters["leave_ms"] = left / double(state.iterations());
}

} // namespace

// Arguments: the note's paragraphs, where the keys go (0 near the top, 1 in
// the middle, 2 at the end), and whether the spelling is checked.
BENCHMARK(editorKeystroke)
        ->ArgNames({"paragraphs", "at", "spelling"})
        ->Args({5, 0, 1})
        ->Args({3000, 0, 1})
        ->Args({3000, 1, 1})
        ->Args({5, 0, 0})
        ->Args({3000, 0, 0})
        ->Args({3000, 1, 0})
        ->Args({50000, 0, 1})
        ->Args({50000, 1, 1})
        ->Args({50000, 2, 1})
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime();

// Arguments: the note's paragraphs and whether the spelling is checked.
BENCHMARK(editorOpenLongNote)
        ->ArgNames({"paragraphs", "spelling"})
        ->Args({3000, 1})
        ->Args({50000, 1})
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond)
        ->UseManualTime();
