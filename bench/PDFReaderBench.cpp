// The PDF reader on a PDF of 500 A4 pages of text: how long from opening
// it until its first page is on screen, and how long one page takes to
// render at 100 % zoom.
//
//   QT_QPA_PLATFORM=offscreen ./build/bench/plumora_pdfreader_bench

#include "pdf/PDFEngine.h"
#include "pdf/PDFEngineModule.h"
#include "pdf/PDFIndex.h"
#include "pdf/PDFLibrary.h"
#include "pdf/PDFPageRenderer.h"
#include "pdf/PDFPageView.h"
#include "pdf/PDFReaderDocument.h"
#include "pdf/PDFReaderView.h"
#include "platform/FileAccess.h"
#include "platform/Settings.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int pageCount = 500;

// A data folder with one PDF of pageCount pages of text in its library.
class LongPDF
{
public:
    LongPDF()
    {
        const QString folder = QDir(m_data.path()).filePath(QStringLiteral("PDF"));
        QDir().mkpath(folder);
        m_id = QUuid::createUuid();
        m_path = QDir(folder).filePath(m_id.toString(QUuid::WithoutBraces).toUpper()
                                       + QStringLiteral(".pdf"));
        QPdfWriter writer(m_path);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(72);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        QFont font(QStringLiteral("Helvetica"));
        font.setPixelSize(10);
        painter.setFont(font);
        for (int page = 0; page < pageCount; ++page) {
            if (page > 0)
                writer.newPage();
            painter.drawText(72, 60, QStringLiteral("Capitolo %1").arg(page + 1));
            for (int line = 0; line < 55; ++line)
                painter.drawText(72, 90 + line * 13,
                                 QStringLiteral("Riga %1 della pagina %2: testo da leggere, "
                                                "evidenziare e annotare con calma.")
                                         .arg(line + 1)
                                         .arg(page + 1));
        }
        painter.end();
        PDFItem item;
        item.id = m_id;
        item.title = QStringLiteral("Manuale");
        item.addedAt = item.openedAt = QDateTime::currentDateTimeUtc();
        item.pageCount = pageCount;
        FileAccess::writeAtomically(QDir(folder).filePath(QStringLiteral("pdfs.json")),
                                    PDFIndex::encode({item}));
    }

    QString dataFolder() const { return m_data.path(); }
    QString path() const { return m_path; }
    QUuid id() const { return m_id; }

private:
    QTemporaryDir m_data;
    QString m_path;
    QUuid m_id;
};

// The settings every view of the run reads, the process's standard ones.
Settings &settings()
{
    static Settings shared(std::make_unique<MemorySettingsBackend>());
    static const bool standard = (Settings::setStandard(&shared), true);
    Q_UNUSED(standard);
    return shared;
}

LongPDF &longPDF()
{
    settings();
    static LongPDF shared;
    return shared;
}

// From nothing to the reader showing the first page's picture: reading the
// file, laying out its pages and rendering what the window shows.
void openToFirstPage(benchmark::State &state)
{
    PDFLibrary library(longPDF().dataFolder());
    for (auto _ : state) {
        auto reader = std::make_unique<PDFReaderView>(library, longPDF().id(), settings());
        reader->resize(1000, 800);
        reader->show();
        PDFPageView *pages = reader->pageView();
        PDFPageRenderer &renderer = pages->document().renderer();
        const bool shown = QTest::qWaitFor(
                [&] {
                    return !renderer.image(0, pages->scale(), pages->devicePixelRatioF()).isNull();
                },
                10000);
        state.PauseTiming();
        if (!shown)
            state.SkipWithError("the first page did not show within ten seconds");
        reader.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["pages"] = pageCount;
}

// One A4 page of text at 100 % zoom on a screen of one pixel per point.
void renderA4Page(benchmark::State &state)
{
    PDFEngine *engine = pdfEngine();
    if (!engine) {
        state.SkipWithError(qPrintable(PDFEngineModule::shared().problem()));
        return;
    }
    std::unique_ptr<PDFEngineReaderDocument> document = engine->openForReader(longPDF().path(), {});
    int page = 0;
    for (auto _ : state) {
        const QImage image = PDFPageRenderer::render(*document, page, 1.0, 1.0);
        benchmark::DoNotOptimize(image.constBits());
        page = (page + 37) % pageCount;
    }
}

} // namespace

BENCHMARK(openToFirstPage)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(renderA4Page)->Unit(benchmark::kMillisecond);
