#include "app/CanvasHosting.h"
#include "app/ContentView.h"
#include "app/MainWindow.h"
#include "app/Navigation.h"
#include "app/PlumoraApp.h"
#include "canvas/CanvaEditor.h"
#include "canvas/CanvaHome.h"
#include "canvas/CanvaLibrary.h"
#include "platform/Settings.h"
#include "store/Store.h"
#include "support/ScopedEnv.h"

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

// The program as it starts with the drawings built in, on a library folder
// of its own.
class CanvasHostingTest : public ::testing::Test
{
protected:
    CanvasHostingTest()
    {
        app = std::make_unique<PlumoraApp>(
                std::make_unique<Settings>(std::make_unique<MemorySettingsBackend>()));
        hostCanvas(*app);
        app->start();
    }
    ~CanvasHostingTest() override { app.reset(); }

    CanvaLibrary &library() { return CanvaLibrary::shared(*app->store()); }
    QStringList drawingFiles() const
    {
        return QDir(dir.filePath("Canva")).entryList({"*.json"}, QDir::Files);
    }

    QTemporaryDir dir;
    ScopedEnv dataDir{"PLUMORA_DATA_DIR", dir.path().toUtf8()};
    QTemporaryDir trashHome;
    ScopedEnv dataHome{"XDG_DATA_HOME", trashHome.path().toUtf8()};
    std::unique_ptr<PlumoraApp> app;
};

TEST_F(CanvasHostingTest, TheCanvasPageIsTheGalleryOfTheLibrarysDrawings)
{
    app->navigation()->openCanva();
    QCoreApplication::processEvents();
    auto *page = qobject_cast<CanvaHome *>(app->mainWindow()->content()->currentPage());
    ASSERT_TRUE(page);
    EXPECT_EQ(library().folder(), QDir(dir.path()).filePath("Canva"));

    QTest::mouseClick(page->newDrawingButton(), Qt::LeftButton);
    EXPECT_EQ(drawingFiles().size(), 1);
    ASSERT_TRUE(library().openID());
    EXPECT_EQ(app->navigation()->panesSource(), PaneItem::canva(*library().openID()));

    // The new-item command of the page makes a drawing as well.
    app->navigation()->newNote();
    EXPECT_EQ(drawingFiles().size(), 2);
    EXPECT_EQ(library().docs().last().title, QStringLiteral("Disegno 2"));
}

TEST_F(CanvasHostingTest, TheBoardOpensADrawingOnTheCanvasPage)
{
    const QUuid first = library().create();
    library().create();
    app->navigation()->openCanvaDoc(first);
    QCoreApplication::processEvents();
    EXPECT_EQ(library().openID(), first);
    auto *page = qobject_cast<CanvaHome *>(app->mainWindow()->content()->currentPage());
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->editor());
    EXPECT_EQ(page->editor()->docID(), first);
}

TEST_F(CanvasHostingTest, LeavingTheProgramWritesWhatWaits)
{
    const QUuid id = library().create();
    CanvaDoc edited = *library().doc(id);
    edited.title = QStringLiteral("Scritto uscendo");
    library().update(edited, true);
    ASSERT_TRUE(library().isWritePending(id));
    app->prepareToQuit();
    EXPECT_FALSE(library().isWritePending(id));
    QFile file(library().fileOf(id));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("Scritto uscendo"));
}

TEST_F(CanvasHostingTest, ABoardOfADrawingTheLibraryLacksShowsTheGallery)
{
    const QUuid id = library().create();
    const ShellViews &views = app->services().views;
    const std::unique_ptr<QWidget> board(views.canvaEditor(id, nullptr));
    ASSERT_TRUE(qobject_cast<CanvaEditor *>(board.get()));
    EXPECT_EQ(static_cast<CanvaEditor *>(board.get())->docID(), id);
    const std::unique_ptr<QWidget> missing(views.canvaEditor(QUuid::createUuid(), nullptr));
    EXPECT_TRUE(qobject_cast<CanvaHome *>(missing.get()));
    EXPECT_EQ(library().docs().size(), 1);
}
