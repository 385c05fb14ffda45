/*
 * Starts the whole program on temporary folders and checks that the numbers on the tool tiles keep
 * up with the two libraries. Drawings are changed through their library, while a PDF arrives by
 * its index being rewritten on disk and read again. The board's tiles are given time to catch up,
 * whereas the sidebar's must be right as soon as the change returns. The board and the sidebar are
 * looked up in the main window, after the mode that shows them has been set.
 */
#include "app/BoardHosting.h"
#include "app/CanvasHosting.h"
#include "app/ContentView.h"
#include "app/MainWindow.h"
#include "app/PDFHosting.h"
#include "app/PlumoraApp.h"
#include "app/SidebarHosting.h"
#include "board/BoardBlocks.h"
#include "board/HomepageView.h"
#include "canvas/CanvaLibrary.h"
#include "pdf/PDFIndex.h"
#include "pdf/PDFLibrary.h"
#include "platform/FileAccess.h"
#include "platform/Settings.h"
#include "sidebar/SidebarView.h"
#include "sidebar/ToolTile.h"
#include "support/ScopedEnv.h"
#include "support/Waits.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

// The counts on the tool tiles of the sidebar and of the board, in the
// program as it starts with the drawings, the PDFs, the sidebar and the board
// built in.
class ToolCountsTest : public ::testing::Test
{
protected:
    ToolCountsTest()
    {
        app = std::make_unique<PlumoraApp>(
                std::make_unique<Settings>(std::make_unique<MemorySettingsBackend>()));
        hostCanvas(*app);
        hostPDF(*app);
        hostSidebar(*app);
        hostBoard(*app);
        app->start();
    }
    ~ToolCountsTest() override { app.reset(); }

    // raw must be the stored spelling of mode, as the page check compares the two. A failed ASSERT
    // leaves only this helper, and the calling test goes on.
    void setMode(HomeMode mode, const char *raw)
    {
        app->settings().setString(QStringLiteral("homeMode"), QLatin1String(raw));
        QCoreApplication::processEvents();
        ASSERT_EQ(app->mainWindow()->content()->currentPage(),
                  app->mainWindow()->content()->page(mode));
    }
    HomepageView *board() const { return app->mainWindow()->findChild<HomepageView *>(); }
    SidebarView *sidebar() const { return app->mainWindow()->findChild<SidebarView *>(); }
    CanvaLibrary &drawings() { return CanvaLibrary::shared(*app->store()); }
    PDFLibrary &pdfs() { return PDFLibrary::shared(*app->store()); }

    // Puts one PDF in the library as another machine would, and reads the
    // library again.
    void addPDFFromElsewhere()
    {
        PDFItem item;
        item.id = QUuid::createUuid();
        item.title = QStringLiteral("Manuale");
        item.addedAt = item.openedAt = QDateTime::currentDateTimeUtc();
        item.pageCount = 3;
        // An empty file is enough here: the page count of 3 comes from the index entry, not from
        // reading the PDF.
        QFile file(pdfs().url(item.id));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        // Written past the library object, and with this one item as the whole index, so entries
        // already there would be lost.
        ASSERT_TRUE(FileAccess::writeAtomically(pdfs().indexPath(), PDFIndex::encode({item})));
        QTemporaryDir elsewhere;
        // Going to an empty folder and back makes the library read the index just written; it must
        // end on dir, where the file is.
        pdfs().setFolder(elsewhere.path());
        pdfs().setFolder(dir.path());
    }

    // The order of these fields matters: each folder exists before the variable that names it, and
    // both variables are set before the constructor's body creates the program.
    QTemporaryDir dir;
    ScopedEnv dataDir{"PLUMORA_DATA_DIR", dir.path().toUtf8()};
    QTemporaryDir trashHome;
    ScopedEnv dataHome{"XDG_DATA_HOME", trashHome.path().toUtf8()};
    std::unique_ptr<PlumoraApp> app;
};

TEST_F(ToolCountsTest, TheBoardTilesFollowTheDrawingsAndThePDFs)
{
    setMode(HomeMode::Home, "home");
    ASSERT_NE(board(), nullptr);
    BoardToolTiles *tiles = board()->toolTiles();
    ASSERT_EVENTUALLY_EQ(tiles->drawings()->count(), 0);

    const QUuid first = drawings().create();
    drawings().create();
    ASSERT_EVENTUALLY_EQ(tiles->drawings()->count(), 2);
    addPDFFromElsewhere();
    ASSERT_EVENTUALLY_EQ(tiles->pdfs()->count(), 1);

    // Changed while the board is away: shown as it comes back.
    setMode(HomeMode::Canva, "canva");
    // One of the two drawings goes, so the count must fall from 2 to 1 on return.
    drawings().remove(first);
    setMode(HomeMode::Home, "home");
    ASSERT_EVENTUALLY_EQ(tiles->drawings()->count(), 1);
}

TEST_F(ToolCountsTest, TheSidebarTilesFollowTheDrawingsAndThePDFs)
{
    setMode(HomeMode::Notes, "notes");
    ASSERT_NE(sidebar(), nullptr);
    EXPECT_EQ(sidebar()->drawingTile()->count(), 0);
    drawings().create();
    // No waiting here, unlike on the board: the tile must already be right when create() returns.
    EXPECT_EQ(sidebar()->drawingTile()->count(), 1);
    addPDFFromElsewhere();
    EXPECT_EQ(sidebar()->pdfTile()->count(), 1);
}
