// The hand-drawn renderer on a busy board: 2,000 elements of every kind,
// with fills and text, drawn at 100 % zoom into a window-sized picture.
// Building the path cache and drawing one frame from it are measured apart.
// Also what reading a drawing of 3.9 million points, then drawing its
// thumbnail, holds at its peak.

#include "appearance/Theme.h"
#include "canvas/CanvaExport.h"
#include "canvas/CanvaFile.h"
#include "canvas/CanvaLibrary.h"
#include "canvas/CanvaRender.h"
#include "platform/Clock.h"
#include "support/ResidentMemory.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr QSize frameSize(1600, 1000);

// A board as a long session leaves it: shapes of each fill, connectors
// straight and bent, pencil strokes and text boxes, spread over the view.
QList<CanvaElement> busyBoard(int count)
{
    using Kind = CanvaElement::Kind;
    QRandomGenerator random(20250302);
    const auto within = [&random](double low, double high) {
        return low + random.generateDouble() * (high - low);
    };
    static const quint32 colours[] = {0x1E1E1E, 0xE03131, 0x2F9E44, 0x1971C2, 0xF08C00};
    static const quint32 fills[] = {0xFFE066, 0xA5D8FF, 0xB2F2BB, 0xFFC9C9};
    QList<CanvaElement> elements;
    elements.reserve(count);
    for (int i = 0; i < count; ++i) {
        CanvaElement element;
        element.seed = i;
        element.x = within(0, frameSize.width() - 160);
        element.y = within(0, frameSize.height() - 120);
        element.stroke = colours[i % 5];
        switch (i % 10) {
        case 0:
        case 1:
        case 2: {
            element.kind = i % 10 == 0   ? Kind::Rectangle
                           : i % 10 == 1 ? Kind::Ellipse
                                         : Kind::Diamond;
            element.w = within(40, 160);
            element.h = within(30, 120);
            if (i % 3 != 0) {
                element.fill = fills[i % 4];
                element.fillStyle = CanvaFill(i % 3);
            }
            break;
        }
        case 3:
        case 4:
        case 5:
            element.kind = i % 2 ? Kind::Arrow : Kind::Line;
            element.points = {{0, 0}, {within(-150, 150), within(-100, 100)}};
            if (i % 4 == 0)
                element.bend = within(-40, 40);
            break;
        case 6:
        case 7: {
            element.kind = Kind::Pencil;
            double x = 0, y = 0;
            for (int p = 0; p < 40; ++p) {
                element.points.append({x, y});
                x += within(0, 4);
                y += within(-3, 3);
            }
            break;
        }
        default:
            element.kind = Kind::Text;
            element.text = i % 2 ? QStringLiteral("Idea %1").arg(i)
                                 : QStringLiteral("Da fare\nentro venerdì");
            element.fontSize = 20;
            const QSizeF size = CanvaText::size(element.text, element.fontSize);
            element.w = size.width();
            element.h = size.height();
            break;
        }
        elements.append(element);
    }
    return elements;
}

void BM_BuildCache(benchmark::State &state)
{
    const QList<CanvaElement> board = busyBoard(int(state.range(0)));
    for (auto _ : state) {
        CanvaPathCache cache;
        for (const CanvaElement &element : board) {
            if (element.kind != CanvaElement::Kind::Text)
                benchmark::DoNotOptimize(cache.paths(element));
        }
    }
}
BENCHMARK(BM_BuildCache)->Arg(2000)->Unit(benchmark::kMillisecond);

void drawBoard(QImage &frame, const QList<CanvaElement> &board, CanvaPathCache &cache)
{
    frame.fill(Qt::white);
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    for (const CanvaElement &element : board)
        CanvaRender::draw(element, painter, cache, false);
}

// A frame of an unchanged board at an unchanged zoom, as the editor redraws
// it while the pointer moves: every element comes from its cache entry.
void BM_DrawFrame(benchmark::State &state)
{
    const QList<CanvaElement> board = busyBoard(int(state.range(0)));
    QImage frame(frameSize, QImage::Format_ARGB32_Premultiplied);
    CanvaPathCache cache;
    drawBoard(frame, board, cache);
    drawBoard(frame, board, cache); // the zoom stays: pictures are kept
    for (auto _ : state)
        drawBoard(frame, board, cache);
    state.counters["spriteMB"] = double(cache.spritePixels()) * 4 / 1e6;
}
BENCHMARK(BM_DrawFrame)->Arg(2000)->Unit(benchmark::kMillisecond);

// The first frame at a new zoom: every element drawn from its paths.
void BM_DrawFirstFrame(benchmark::State &state)
{
    const QList<CanvaElement> board = busyBoard(int(state.range(0)));
    QImage frame(frameSize, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        state.PauseTiming();
        CanvaPathCache cache;
        for (const CanvaElement &element : board)
            cache.paths(element);
        state.ResumeTiming();
        drawBoard(frame, board, cache);
    }
}
BENCHMARK(BM_DrawFirstFrame)->Arg(2000)->Unit(benchmark::kMillisecond);

// A drawing of pencil strokes of 2,000 points each, points in all, at
// coordinates of two decimals: about 22 bytes of file per point.
CanvaDoc hugeDrawing(qsizetype points)
{
    QRandomGenerator random(39);
    CanvaDoc doc;
    doc.id = QUuid::createUuid();
    doc.title = QStringLiteral("Enorme");
    doc.createdAt = doc.updatedAt = QDateTime(QDate(2025, 1, 1), QTime(12, 0), Qt::UTC);
    constexpr qsizetype perStroke = 2000;
    for (qsizetype done = 0; done < points; done += perStroke) {
        CanvaElement stroke;
        stroke.kind = CanvaElement::Kind::Pencil;
        stroke.id = QUuid::createUuid();
        stroke.seed = done;
        double x = 0, y = 0;
        for (qsizetype p = 0; p < std::min(perStroke, points - done); ++p) {
            stroke.points.append({x, y});
            x = std::round((x + random.generateDouble() * 4) * 100) / 100;
            y = std::round((y + random.generateDouble() * 6 - 3) * 100) / 100;
        }
        doc.elements.append(std::move(stroke));
    }
    return doc;
}

// What the drawing library holds at its peak while it reads a drawing of
// range(0) thousand points from its folder, and what it keeps, beyond what
// the process held before; run it in a process of its own.
void BM_ReadHugeDrawingPeak(benchmark::State &state)
{
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("Canva"));
    const QString path = dir.filePath(QStringLiteral("Canva/enorme.json"));
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(*CanvaFile::encode(hugeDrawing(state.range(0) * 1000)));
    }
    const double fileMB = double(QFile(path).size()) / (1 << 20);
    ManualClock clock;
    double peakMB = 0;
    double residentMB = 0;
    double thumbnailPeakMB = 0;
    for (auto _ : state) {
        ResidentMemory::resetPeak();
        const qint64 before = ResidentMemory::statusKB("VmRSS");
        CanvaLibrary library(dir.path(), clock);
        library.waitUntilRead();
        peakMB = double(ResidentMemory::statusKB("VmHWM") - before) / 1024;
        residentMB = double(ResidentMemory::statusKB("VmRSS") - before) / 1024;
        if (library.docs().size() != 1) {
            state.SkipWithError("the drawing was not read");
            break;
        }
        // Then its picture in the gallery.
        ResidentMemory::resetPeak();
        const qint64 read = ResidentMemory::statusKB("VmRSS");
        CanvaThumbnail::pixmap(library.docs().constFirst(), QSize(160, 120), Palette::qLight(), 1);
        thumbnailPeakMB = double(ResidentMemory::statusKB("VmHWM") - read) / 1024;
    }
    state.counters["file_MB"] = fileMB;
    state.counters["peak_MB"] = peakMB;
    state.counters["resident_MB"] = residentMB;
    state.counters["peak_x_file"] = peakMB / fileMB;
    state.counters["thumbnail_peak_MB"] = thumbnailPeakMB;
}
BENCHMARK(BM_ReadHugeDrawingPeak)->Arg(3900)->Unit(benchmark::kMillisecond)->Iterations(1);

// What encoding the same drawing for its file holds at its peak, beyond the
// drawing; run it in a process of its own.
void BM_WriteHugeDrawingPeak(benchmark::State &state)
{
    const CanvaDoc drawing = hugeDrawing(state.range(0) * 1000);
    double peakMB = 0;
    double fileMB = 0;
    for (auto _ : state) {
        ResidentMemory::resetPeak();
        const qint64 before = ResidentMemory::statusKB("VmRSS");
        const std::optional<QByteArray> bytes = CanvaFile::encode(drawing);
        peakMB = double(ResidentMemory::statusKB("VmHWM") - before) / 1024;
        fileMB = bytes ? double(bytes->size()) / (1 << 20) : 0;
    }
    state.counters["file_MB"] = fileMB;
    state.counters["peak_MB"] = peakMB;
    state.counters["peak_x_file"] = peakMB / fileMB;
}
BENCHMARK(BM_WriteHugeDrawingPeak)->Arg(3900)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
