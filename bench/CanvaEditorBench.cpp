// Dragging a selection of 200 elements in a drawing of 2,000: one frame is
// one pointer step of the move (the 200 elements shifted and every bound
// arrow re-attached) and, in the second measure, the board and its
// selection overlay drawn into a window-sized picture.

#include "canvas/CanvaEditor.h"
#include "canvas/CanvaLibrary.h"
#include "canvas/CanvaOverlay.h"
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
    QPointF press{460, 440}; // inside the first, selected rectangle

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
        session.dragChanged(press, press, false);
    }
    // One pointer step, alternating so every step moves the elements.
    void step(qint64 n)
    {
        const double dx = 20 + double(n % 40);
        editor->session().dragChanged(press, press + QPointF(dx, dx / 2), false);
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
    QImage frame(frameSize, QImage::Format_ARGB32_Premultiplied);
    qint64 n = 0;
    for (auto _ : state) {
        setup.step(n++);
        QPainter painter(&frame);
        setup.editor->paintBoard(painter);
        CanvaOverlay::paint(painter, setup.editor->session());
    }
}
BENCHMARK(BM_DragSelectionFrame)->Unit(benchmark::kMillisecond);

// The same frame with nothing moving, for comparison.
void BM_StillFrame(benchmark::State &state)
{
    DragSetup setup;
    QImage frame(frameSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&frame);
        setup.editor->paintBoard(painter);
        CanvaOverlay::paint(painter, setup.editor->session());
    }
}
BENCHMARK(BM_StillFrame)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
