// Dragging a selection of 200 elements in a drawing of 2,000 at 100 % zoom:
// one pointer step of the move (the 200 elements shifted and every bound
// arrow re-attached) alone, and with the frame the editor widget then
// paints, board, selection overlay and panels, into a picture of its size.
// The press that starts a drag, after which the board sets the selection
// apart from the pictures kept of the others while the pointer is still,
// the first moved frame, and a frame with nothing changed are measured
// apart.

#include "canvas/CanvaEditor.h"
#include "canvas/CanvaLibrary.h"
#include "canvas/CanvaOverlay.h"
#include "canvas/CanvaReveal.h"
#include "canvas/CanvaSession.h"
#include "platform/Clock.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr QSize frameSize(1600, 1000);
constexpr int drawingSize = 2000;
constexpr int selectedCount = 200;

// Shapes with fills, arrows bound to them, pencil strokes and texts, spread
// over twice the view; the first 200 are a filled rectangle followed by a mix.
QList<CanvaElement> drawing()
{
    using Kind = CanvaElement::Kind;
    QRandomGenerator random(20261213);
    const auto within = [&random](double low, double high) {
        return low + random.generateDouble() * (high - low);
    };
    QList<CanvaElement> elements;
    elements.reserve(drawingSize);
    for (int i = 0; i < drawingSize; ++i) {
        CanvaElement element;
        element.seed = i + 1;
        element.x = within(0, frameSize.width() * 2);
        element.y = within(0, frameSize.height() * 1.5);
        switch (i % 10) {
        case 0:
        case 1:
        case 2:
        case 3:
        case 4:
            element.kind = Kind(i % 3);
            element.w = within(40, 160);
            element.h = within(30, 120);
            if (i % 2 == 0) {
                element.fill = 0xFFE066;
                element.fillStyle = CanvaFill(i % 3);
            }
            break;
        case 5:
        case 6: {
            element.kind = Kind::Arrow;
            element.points = {{0, 0}, {within(-150, 150), within(-100, 100)}};
            element.startBinding = elements[i - 2].id;
            element.endBinding = elements[i - 5].id;
            break;
        }
        case 7:
        case 8: {
            element.kind = Kind::Pencil;
            double px = 0, py = 0;
            for (int p = 0; p < 40; ++p) {
                element.points.append({px, py});
                px += within(-6, 10);
                py += within(-6, 8);
            }
            break;
        }
        default: {
            element.kind = Kind::Text;
            element.text = QStringLiteral("Idea %1").arg(i);
            const QSizeF size = CanvaText::size(element.text, 24);
            element.w = size.width();
            element.h = size.height();
            break;
        }
        }
        elements.append(element);
    }
    elements[0] = CanvaElement();
    elements[0].x = 400;
    elements[0].y = 400;
    elements[0].w = 120;
    elements[0].h = 80;
    elements[0].fill = 0xA5D8FF;
    CanvaTargets::rebind(elements);
    return elements;
}

struct DragSetup
{
    QTemporaryDir folder;
    std::unique_ptr<CanvaLibrary> library;
    std::unique_ptr<CanvaEditor> editor;
    QImage frame{frameSize, QImage::Format_ARGB32_Premultiplied};
    QPointF press;

    DragSetup()
    {
        library = std::make_unique<CanvaLibrary>(folder.path(), Clock::system());
        const QUuid id = library->create();
        CanvaDoc doc = *library->doc(id);
        doc.elements = drawing();
        library->update(doc, false);
        editor = std::make_unique<CanvaEditor>(*library, id);
        editor->resize(frameSize);
        CanvaSession &session = editor->session();
        QSet<QUuid> selection;
        for (int i = 0; i < selectedCount; ++i)
            selection.insert(session.elements()[i].id);
        session.setSelection(selection);
        paint();
        paint(); // the zoom stays: pictures of the elements are kept
        press = grabPoint();
        session.dragChanged(press, press, false);
        paint();
        if (session.selection().size() != selectedCount)
            qFatal("The press does not take the selection along");
    }
    // A point in the view where the topmost element is a selected one.
    QPointF grabPoint() const
    {
        const CanvaSession &session = editor->session();
        const CanvaViewport view = session.viewport();
        for (const CanvaElement &element : session.elements()) {
            const QPointF centre = element.bounds().center();
            const std::optional<QUuid> hit = CanvaTargets::topHit(session.elements(), centre, view);
            if (hit && session.selection().contains(*hit))
                return view.screen(centre);
        }
        qFatal("No selected element is uncovered");
    }
    // One pointer step, alternating so every step moves the elements.
    void step(qint64 n)
    {
        const double dx = 20 + double(n % 40);
        editor->session().dragChanged(press, press + QPointF(dx, dx / 2), false);
    }
    // The frame the widget paints, as the window would show it.
    void paint() { editor->render(&frame); }
    // Drops the selection where it is and presses on it again.
    void restart()
    {
        drop();
        pressAgain();
    }
    void drop()
    {
        editor->session().dragEnded(press, false);
        paint();
    }
    // The press, its frame, and what the board does while the pointer is
    // still within the dead zone.
    void pressAgain()
    {
        press = grabPoint();
        editor->session().dragChanged(press, press, false);
        paint();
        QCoreApplication::sendPostedEvents();
    }
};

void BM_DragSelectionStep(benchmark::State &state)
{
    DragSetup setup;
    qint64 n = 0;
    for (auto _ : state)
        setup.step(n++);
}
BENCHMARK(BM_DragSelectionStep)->Unit(benchmark::kMillisecond);

void BM_DragSelectionFrame(benchmark::State &state)
{
    DragSetup setup;
    setup.step(0);
    setup.paint(); // the moving elements are set apart
    qint64 n = 1;
    for (auto _ : state) {
        setup.step(n++);
        setup.paint();
    }
    state.counters["drawnApart"] = double(setup.editor->layers().liveCount());
}
BENCHMARK(BM_DragSelectionFrame)->Unit(benchmark::kMillisecond);

// The same while the style panel slides in halfway, faded: as when the
// press that starts the drag selected what it moves.
void BM_DragSelectionFrameWithPanelSliding(benchmark::State &state)
{
    DragSetup setup;
    setup.step(0);
    setup.paint();
    setup.editor->styleReveal()->setProgress(0.5);
    qint64 n = 1;
    for (auto _ : state) {
        setup.step(n++);
        setup.paint();
    }
}
BENCHMARK(BM_DragSelectionFrameWithPanelSliding)->Unit(benchmark::kMillisecond);

// The first moved frame of a drag, after the press and the pause before the
// pointer leaves the dead zone (the first drag of all makes the elements'
// own pictures, as the first frame at a zoom draws from the paths).
void BM_DragStartFrame(benchmark::State &state)
{
    DragSetup setup;
    setup.step(0);
    setup.paint();
    qint64 n = 1;
    for (auto _ : state) {
        state.PauseTiming();
        setup.restart();
        state.ResumeTiming();
        setup.step(n++);
        setup.paint();
    }
    state.counters["drawnApart"] = double(setup.editor->layers().liveCount());
}
BENCHMARK(BM_DragStartFrame)->Unit(benchmark::kMillisecond);

// The press on the selection before a drag, with its frame and the time the
// board takes while the pointer is still: the pictures are drawn again
// without the selection there, ahead of the first moved frame.
void BM_DragPress(benchmark::State &state)
{
    DragSetup setup;
    for (auto _ : state) {
        state.PauseTiming();
        setup.drop();
        state.ResumeTiming();
        setup.pressAgain();
    }
}
BENCHMARK(BM_DragPress)->Unit(benchmark::kMillisecond);

// A frame with nothing changed, as a repaint of the window asks for.
void BM_StillFrame(benchmark::State &state)
{
    DragSetup setup;
    for (auto _ : state)
        setup.paint();
}
BENCHMARK(BM_StillFrame)->Unit(benchmark::kMillisecond);

} // namespace
