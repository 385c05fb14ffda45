// The PDF gallery on a library of 1,000 PDFs: how long the page takes from
// nothing to its first complete picture (reading the index, checking the
// files, building the rows and painting the visible ones), and how long the
// first-page pictures of the visible rows take on the worker threads, the
// first time and from the picture cache.
//
//   QT_QPA_PLATFORM=offscreen ./build/bench/plumora_pdf_bench

#include "pdf/PDFHome.h"
#include "pdf/PDFIndex.h"
#include "pdf/PDFLibrary.h"
#include "pdf/PDFListColumn.h"
#include "pdf/PDFListModel.h"
#include "pdf/PDFThumbnails.h"
#include "platform/FileAccess.h"
#include "platform/Settings.h"

#include <QApplication>
#include <QDir>
#include <QListView>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int documentCount = 1000;

// A data folder with documentCount PDFs of a few pages and their index.
class PDFShelf
{
public:
    PDFShelf()
    {
        const QString folder = QDir(m_data.path()).filePath(QStringLiteral("PDF"));
        QDir().mkpath(folder);
        const QString model = QDir(m_data.path()).filePath(QStringLiteral("model.pdf"));
        writeModel(model);
        QList<PDFItem> items;
        const QDateTime start(QDate(2025, 1, 1), QTime(9, 0), Qt::UTC);
        for (int n = 0; n < documentCount; ++n) {
            PDFItem item;
            item.id = QUuid::createUuid();
            item.title = QStringLiteral("Documento %1").arg(n + 1);
            item.addedAt = start.addSecs(n * 60);
            item.openedAt = start.addSecs(n * 97 % 50000);
            item.page = n % 7;
            item.pageCount = 8;
            item.annotationCount = n % 3;
            QFile::copy(model,
                        QDir(folder).filePath(item.id.toString(QUuid::WithoutBraces).toUpper()
                                              + QStringLiteral(".pdf")));
            items.append(item);
        }
        FileAccess::writeAtomically(QDir(folder).filePath(QStringLiteral("pdfs.json")),
                                    PDFIndex::encode(items));
    }

    QString dataFolder() const { return m_data.path(); }

private:
    static void writeModel(const QString &path)
    {
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&writer);
        const QRect sheet = painter.viewport();
        for (int page = 0; page < 8; ++page) {
            if (page > 0)
                writer.newPage();
            painter.fillRect(QRect(0, 0, sheet.width(), sheet.height() / 8), QColor(90, 130, 200));
            for (int line = 0; line < 40; ++line)
                painter.drawText(sheet.width() / 12,
                                 sheet.height() / 6 + line * sheet.height() / 50,
                                 QStringLiteral("Riga %1 della pagina %2").arg(line).arg(page));
        }
    }

    QTemporaryDir m_data;
};

// The settings every view of the run reads, the process's standard ones.
Settings &settings()
{
    static Settings shared(std::make_unique<MemorySettingsBackend>());
    static const bool standard = (Settings::setStandard(&shared), true);
    Q_UNUSED(standard);
    return shared;
}

PDFShelf &shelf()
{
    settings();
    static PDFShelf shared;
    return shared;
}

// The rows the page shows without scrolling.
QList<QUuid> visibleRows(PDFHome &home)
{
    QListView *list = home.listColumn()->listView();
    QList<QUuid> ids;
    for (int row = 0; row < list->model()->rowCount(); ++row) {
        const QModelIndex index = list->model()->index(row, 0);
        if (!list->viewport()->rect().intersects(list->visualRect(index)))
            break;
        ids.append(index.data(PDFListModel::IdRole).toUuid());
    }
    return ids;
}

struct Page
{
    std::unique_ptr<PDFLibrary> library;
    std::unique_ptr<PDFHome> home;
};

// Reads the library and shows the gallery until its first picture is
// complete. Pictures of pages are asked for, not waited for.
Page openGallery()
{
    Page page;
    page.library = std::make_unique<PDFLibrary>(shelf().dataFolder());
    page.home = std::make_unique<PDFHome>(*page.library, settings(), nullptr, nullptr);
    page.home->resize(1220, 780);
    page.home->show();
    benchmark::DoNotOptimize(page.home->grab());
    return page;
}

void waitForPictures(Page &page)
{
    page.library->thumbnails().waitForRenders();
    QCoreApplication::processEvents();
}

// Opening with an empty picture cache: the pictures are all still to draw.
void openGalleryCold(benchmark::State &state)
{
    shelf(); // the documents are made before anything is timed
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir cache;
        qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
        state.ResumeTiming();
        Page page = openGallery();
        state.PauseTiming();
        waitForPictures(page);
        page = {};
        state.ResumeTiming();
    }
    state.counters["documents"] = documentCount;
}

// Opening again in a later run: the pictures are in the cache folder.
void openGalleryWarm(benchmark::State &state)
{
    QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
    {
        Page first = openGallery();
        waitForPictures(first);
    }
    for (auto _ : state) {
        Page page = openGallery();
        state.PauseTiming();
        waitForPictures(page);
        page = {};
        state.ResumeTiming();
    }
}

// From the first picture of the page until every visible row has its page
// picture, rendered on the worker threads (Arg 0) or read from the cache
// (Arg 1).
void visiblePictures(benchmark::State &state)
{
    const bool cached = state.range(0) == 1;
    QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
    if (cached) {
        Page first = openGallery();
        waitForPictures(first);
    }
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<QTemporaryDir> fresh;
        if (!cached) {
            fresh = std::make_unique<QTemporaryDir>();
            qputenv("XDG_CACHE_HOME", fresh->path().toUtf8());
        }
        Page page = openGallery();
        const QList<QUuid> rows = visibleRows(*page.home);
        state.ResumeTiming();
        const bool ready = QTest::qWaitFor(
                [&] {
                    for (const QUuid &id : rows) {
                        if (!page.library->thumbnail(id))
                            return false;
                    }
                    return true;
                },
                60000);
        state.PauseTiming();
        if (!ready)
            state.SkipWithError("the pictures did not arrive within a minute");
        state.counters["rows"] = rows.size();
        page = {};
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(openGalleryCold)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(openGalleryWarm)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(visiblePictures)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);
