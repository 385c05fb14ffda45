/*
 * Runs the program with its PDF pages hosted, on a data folder of its own, and checks that the
 * gallery shows and that changes still waiting reach the disk on quitting. The tests that write
 * place a PDF and its index entry in the library's folder, then have the library read them by
 * changing its folder and changing it back. They make a change through the library or the reader,
 * call prepareToQuit, and judge the result mainly by what the files then hold.
 */
#include "OnePagePDF.h"

#include "app/ContentView.h"
#include "app/MenuCommands.h"
#include "app/PDFHosting.h"
#include "app/PlumoraApp.h"
#include "pdf/PDFAnnotationFile.h"
#include "pdf/PDFHome.h"
#include "pdf/PDFIndex.h"
#include "pdf/PDFLibrary.h"
#include "pdf/PDFPageView.h"
#include "pdf/PDFReaderDocument.h"
#include "pdf/PDFReaderView.h"
#include "platform/FileAccess.h"
#include "platform/Settings.h"
#include "store/Store.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The PDF gallery takes the PDF mode's place in the running program.
class PDFHostingTest : public ::testing::Test
{
protected:
    PDFHostingTest()
    {
        // Must come before the program is built, so that its library lies under this folder.
        qputenv("PLUMORA_DATA_DIR", dir.path().toUtf8());
        app = std::make_unique<PlumoraApp>(
                std::make_unique<Settings>(std::make_unique<MemorySettingsBackend>()));
        hostPDF(*app);
        app->start();
    }
    ~PDFHostingTest() override
    {
        // The program goes first, while the variable and the folder still stand: members are
        // destroyed only after this body.
        app.reset();
        qunsetenv("PLUMORA_DATA_DIR");
    }

    QTemporaryDir dir;
    std::unique_ptr<PlumoraApp> app;
};

TEST_F(PDFHostingTest, ThePDFModeShowsTheGalleryOfTheDataFolder)
{
    // Switched through the shared settings rather than through app, so the page becomes current
    // only if the program follows that object.
    Settings::standard().setString(QStringLiteral("homeMode"), QStringLiteral("pdf"));
    QWidget *page = app->mainWindow()->content()->page(HomeMode::Pdf);
    ASSERT_NE(qobject_cast<PDFHome *>(page), nullptr);
    EXPECT_EQ(app->mainWindow()->content()->currentPage(), page);
    EXPECT_EQ(PDFLibrary::shared(*app->store()).folder(), QDir(dir.path()).filePath("PDF"));
    EXPECT_TRUE(app->commands()->action(QStringLiteral("Apri un PDF accanto…"))->isEnabled());
}

TEST_F(PDFHostingTest, QuittingWritesAReadingPositionStillWaiting)
{
    PDFLibrary &library = PDFLibrary::shared(*app->store());
    PDFItem item;
    item.id = QUuid::createUuid();
    item.title = QStringLiteral("Manuale");
    item.addedAt = item.openedAt = QDateTime::currentDateTimeUtc();
    item.pageCount = 30;
    // An empty file will do, as the test reads the index and never opens the PDF.
    QFile file(library.url(item.id));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ASSERT_TRUE(FileAccess::writeAtomically(library.indexPath(), PDFIndex::encode({item})));
    // Read again, as at the next start.
    QTemporaryDir elsewhere;
    library.setFolder(elsewhere.path());
    library.setFolder(dir.path());
    ASSERT_EQ(library.items().size(), 1);

    library.remember(item.id, 21, QPointF(0, 10), 0);
    // Shows that the position is not written yet. Without this check, a library that saved at once
    // would pass too.
    ASSERT_TRUE(library.isSavePending());
    app->prepareToQuit();
    EXPECT_FALSE(library.isSavePending());
    const PDFIndexFile stored =
            PDFIndex::decode(FileAccess::readAll(library.indexPath()).value_or(QByteArray()));
    ASSERT_EQ(stored.items.size(), 1);
    EXPECT_EQ(stored.items.first().page, 21);
}

TEST_F(PDFHostingTest, APaneShowsTheReaderAndQuittingWritesItsAnnotations)
{
    PDFLibrary &library = PDFLibrary::shared(*app->store());
    const std::optional<PDFItem> added = addOnePagePDF(library, dir.path());
    ASSERT_TRUE(added);
    const PDFItem item = *added;

    ASSERT_TRUE(app->services().views.pdfReader);
    // Owned by the test and destroyed when its body ends, before the fixture takes the program
    // down.
    std::unique_ptr<QWidget> pane(app->services().views.pdfReader(item.id, nullptr));
    auto *reader = qobject_cast<PDFReaderView *>(pane.get());
    ASSERT_NE(reader, nullptr);
    ASSERT_NE(reader->pageView(), nullptr);
    PDFReaderDocument &document = reader->pageView()->document();
    // The annotation below goes on page 0, so the document must have finished loading.
    document.waitUntilLoaded();
    PDFAnnotation ink;
    ink.kind = PDFAnnotationKind::Ink;
    // Runs from 95 to 155 both ways, which leaves 5 around the stroke from 100 to 150.
    ink.rect = QRectF(95, 95, 60, 60);
    ink.color = 0x1971C2;
    ink.hasColor = true;
    ink.width = PDFAnnotation::inkWidth;
    ink.inkPaths.append(QPolygonF({QPointF(100, 100), QPointF(150, 150)}));
    document.add(0, ink);

    app->prepareToQuit(); // within the moment a change waits to be written
    // Read from the PDF itself, so an annotation held only in the reader's memory would not pass.
    const auto written = PDFAnnotationFile::read(library.url(item.id));
    ASSERT_TRUE(written.has_value());
    ASSERT_EQ(written->at(0).annotations.size(), 1);
    EXPECT_EQ(written->at(0).annotations.first().kind, PDFAnnotationKind::Ink);
    EXPECT_EQ(library.item(item.id)->annotationCount, 1);
}
