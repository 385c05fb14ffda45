/*
 * Drives the whole program as a user would, through its windows, menus, shortcuts and links, and
 * reads the outcome from the store, the settings and the widgets. Each test gets a new program
 * with settings in memory and a temporary data folder, so it starts with no notes and on the
 * board. Most subsystems stay unhosted unless a test hosts them itself. Much of the work happens
 * in later turns of the event loop, so the tests process events or wait before they look at sizes,
 * prompts or sheets.
 */
#include "ShellFixture.h"

#include "app/BoardHosting.h"
#include "app/EditorHosting.h"
#include "app/FoldersHosting.h"
#include "app/MainWindow.h"
#include "app/MenuCommands.h"
#include "app/NoteListHosting.h"
#include "app/NoteWindow.h"
#include "app/PlumoraApp.h"
#include "app/RootSheets.h"
#include "app/SelectionSummary.h"
#include "app/SettingsHosting.h"
#include "app/SidebarHosting.h"
#include "appearance/Animations.h"
#include "appearance/Theme.h"
#include "appearance/ThemePicker.h"
#include "appearance/ThinScrollBars.h"
#include "folders/MovePickerSheet.h"
#include "onboarding/FeedbackView.h"
#include "platform/FirstScreen.h"
#include "settings/SettingsView.h"
#include "store/Store.h"
#include "support/Screenshots.h"
#include "support/Waits.h"

#include <QBackingStore>
#include <QDialog>
#include <QMenuBar>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace fixture;

class PlumoraAppTest : public ::testing::Test
{
protected:
    PlumoraAppTest()
    {
        // Set before the program is built, so that the store never opens the user's own data.
        qputenv("PLUMORA_DATA_DIR", dir.path().toUtf8());
        app = std::make_unique<PlumoraApp>(
                std::make_unique<Settings>(std::make_unique<MemorySettingsBackend>()));
        app->start();
    }
    ~PlumoraAppTest() override
    {
        app.reset();
        qunsetenv("PLUMORA_DATA_DIR");
    }

    // Declared before app, so the folder is removed after the program has gone.
    QTemporaryDir dir;
    std::unique_ptr<PlumoraApp> app;
};

TEST_F(PlumoraAppTest, LaunchOpensTheMainWindowOnTheBoard)
{
    ASSERT_NE(app->mainWindow(), nullptr);
    EXPECT_TRUE(app->mainWindow()->isVisible());
    EXPECT_EQ(app->settings().stringValue(QStringLiteral("homeMode")), QStringLiteral("home"));
}

// What the first screen does not wait for (the spell checker's dictionary,
// the sidebar's facts for later changes) starts once the window is painted.
TEST_F(PlumoraAppTest, WorkTheFirstScreenNeedsNotWaitsForItsPainting)
{
    // Has to be asked before the wait below: the window is shown but the event loop has not yet
    // run to paint it.
    EXPECT_TRUE(FirstScreen::isHeldBack());
    QSignalSpy painted(app->mainWindow(), &MainWindow::firstPainted);
    ASSERT_TRUE(painted.wait());
    EXPECT_FALSE(FirstScreen::isHeldBack());
}

TEST_F(PlumoraAppTest, OneWindowPerNote)
{
    app->store()->newNote();
    const QUuid noteID = *app->store()->selectedNoteID();
    NoteWindow *first = app->openNoteWindow(noteID);
    NoteWindow *again = app->openNoteWindow(noteID);
    EXPECT_EQ(first, again);
    EXPECT_EQ(app->noteWindows().size(), 1);
    // An id without a note gets a window as well, so the count goes from 1 to 2.
    app->openNoteWindow(QUuid::createUuid());
    EXPECT_EQ(app->noteWindows().size(), 2);
}

TEST_F(PlumoraAppTest, LinksOpenTheirNoteInTheMainWindow)
{
    app->store()->newNote();
    const QUuid noteID = *app->store()->selectedNoteID();
    // Written in, so leaving it does not discard it.
    app->store()->update(noteID, true, [](Note &note) { note.title = QStringLiteral("Viaggio"); });
    app->store()->setSelectedNoteID(std::nullopt);
    // Written without braces because the link parser refuses an id within them.
    app->openLink(QStringLiteral("plumora://note/") + noteID.toString(QUuid::WithoutBraces));
    EXPECT_EQ(app->store()->selectedNoteID(), noteID);
    EXPECT_EQ(app->settings().stringValue(QStringLiteral("homeMode")), QStringLiteral("notes"));

    // Cleared again, so that a selection found after the next link could only have come from that
    // link.
    app->store()->setSelectedNoteID(std::nullopt);
    app->openLink(QStringLiteral("plumora://other/") + noteID.toString(QUuid::WithoutBraces));
    EXPECT_FALSE(app->store()->selectedNoteID());
}

TEST_F(PlumoraAppTest, ThemeMenuRecoloursEveryWindow)
{
    // Both windows are opened before the look changes, so the test covers recolouring windows that
    // already stand. An id without a note is enough for that.
    NoteWindow *noteWindow = app->openNoteWindow(QUuid::createUuid());
    QWidget *settingsWindow = app->openSettingsWindow();
    app->commands()->action(QStringLiteral("Scuro"))->trigger();
    for (QWidget *window : {static_cast<QWidget *>(app->mainWindow()),
                            static_cast<QWidget *>(noteWindow), settingsWindow})
        EXPECT_TRUE(PaletteEnvironment::of(window).isDark) << window->metaObject()->className();
    // The way back is tested too, as a window that was dark from the start would pass the first
    // half.
    app->commands()->action(QStringLiteral("Chiaro"))->trigger();
    for (QWidget *window : {static_cast<QWidget *>(app->mainWindow()),
                            static_cast<QWidget *>(noteWindow), settingsWindow})
        EXPECT_FALSE(PaletteEnvironment::of(window).isDark);
}

TEST_F(PlumoraAppTest, NoteWindowHasTheMenusAboveItsContent)
{
    NoteWindow *noteWindow = app->openNoteWindow(QUuid::createUuid());
    auto *bar = noteWindow->findChild<QMenuBar *>();
    ASSERT_NE(bar, nullptr);
    auto *placeholder = noteWindow->findChild<MissingNoteView *>();
    ASSERT_NE(placeholder, nullptr);
    // Lets the layout place the bar and the placeholder before their geometry is compared.
    QCoreApplication::processEvents();
    EXPECT_LE(bar->geometry().bottom(), placeholder->geometry().top());
    app->commands()->action(QStringLiteral("Scuro"))->trigger();
    saveShot(noteWindow, QStringLiteral("note-window-missing-dark.png"));
}

TEST_F(PlumoraAppTest, ShortcutsWorkWhicheverWindowIsInFront)
{
    MainWindow *main = app->mainWindow();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    // The program starts on the board, so a shortcut that did nothing would leave "home" here and
    // fail. Ctrl+0 below is checked the same way, starting from "notes".
    QTest::keyClick(main, Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(app->settings().stringValue(QStringLiteral("homeMode")), QStringLiteral("notes"));

    NoteWindow *noteWindow = app->openNoteWindow(QUuid::createUuid());
    // Qt matches shortcuts against the active window, so the keys must wait until the note window
    // is in front.
    ASSERT_TRUE(QTest::qWaitForWindowActive(noteWindow));
    QTest::keyClick(noteWindow, Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(app->settings().stringValue(QStringLiteral("homeMode")), QStringLiteral("home"));
    QTest::keyClick(noteWindow, Qt::Key_N, Qt::ControlModifier);
    QCoreApplication::processEvents();
    // The data folder began empty, so the single note is the one Ctrl+N made.
    EXPECT_EQ(app->store()->notes().size(), 1);
}

TEST_F(PlumoraAppTest, NoteWindowKeepsTheProgramRunningAfterTheMainWindow)
{
    // The platform quits when the last window that counts closes; a note
    // window counts on its own, apart from the main window.
    EXPECT_TRUE(QGuiApplication::quitOnLastWindowClosed());
    // Turns null if closing the main window takes the note window with it, and the ASSERT below
    // then stops the test before the pointer is used.
    QPointer<NoteWindow> noteWindow = app->openNoteWindow(QUuid::createUuid());
    app->mainWindow()->close();
    QCoreApplication::processEvents();
    ASSERT_TRUE(noteWindow);
    EXPECT_TRUE(noteWindow->isVisible());
    EXPECT_TRUE(noteWindow->isWindow());
    EXPECT_EQ(noteWindow->parentWidget(), nullptr);
    EXPECT_TRUE(noteWindow->testAttribute(Qt::WA_QuitOnClose));
    // Qt leaves windows with a transient parent out when it looks for the last one closed, so a
    // note window tied to the main window would not keep the program running.
    EXPECT_EQ(noteWindow->windowHandle()->transientParent(), nullptr);
}

TEST_F(PlumoraAppTest, MoveIntoANewFolderPromptsOverTheMainWindow)
{
    app->store()->newNote();
    const QUuid noteID = *app->store()->selectedNoteID();
    MoveToNewFolder request;
    request.noteIDs = {noteID};
    // The request is only set on the store; the main window answers it with a prompt. Control
    // returns here with the prompt still open, so it can be examined and then rejected.
    app->store()->setMoveToNewFolder(request);
    QCoreApplication::processEvents();
    auto *prompt = app->mainWindow()->findChild<QDialog *>();
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(prompt->isVisible());
    prompt->reject();
}

TEST_F(PlumoraAppTest, SettingsWindowShowsTheSettingsAtTheirSize)
{
    // Hosting after start is early enough here, since the settings window has not been opened yet.
    hostSettings(*app);
    QWidget *settingsWindow = app->openSettingsWindow();
    auto *view = settingsWindow->findChild<SettingsView *>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->tab(), SettingsView::Tab::General);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->size(), QSize(SettingsView::windowWidth, SettingsView::windowHeight));
    // A lower bound only, because the window also holds the menu bar while the view alone has the
    // exact size.
    EXPECT_GE(settingsWindow->height(), SettingsView::windowHeight);
    // The general tab offers the feedback form.
    EXPECT_NE(view->content()->findChild<FeedbackButton *>(), nullptr);

    view->tabRow(SettingsView::Tab::Appearance)->click();
    EXPECT_NE(settingsWindow->findChild<ThemePicker *>(), nullptr);

    // Opened again, the one window comes to the front.
    EXPECT_EQ(app->openSettingsWindow(), settingsWindow);
}

namespace {

// Records, as each window titled title shows, whether the memory of its
// pixels was already made at its size.
class PixelsAtShow : public QObject
{
public:
    explicit PixelsAtShow(const QString &title)
        : m_title(title)
    {
        // A filter on the application sees an event before the widget it is meant for does, so the
        // pixels are examined before the window has handled its own Show. Qt drops the filter when
        // this object is destroyed.
        qApp->installEventFilter(this);
    }

    // One entry for each Show of a matching window, in order.
    QList<bool> made;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *widget = qobject_cast<QWidget *>(watched);
        // The title must be set before the window shows, or the window is passed over.
        if (event->type() == QEvent::Show && widget && widget->isWindow()
            && widget->windowTitle() == m_title) {
            const QBackingStore *pixels = widget->backingStore();
            // A window without a backing store counts as false, the same as one whose store has
            // another size.
            made.append(pixels && pixels->size() == widget->size());
        }
        // The base class answers false, so the event goes on to its widget.
        return QObject::eventFilter(watched, event);
    }

private:
    QString m_title;
};

} // namespace

// The settings window's pixels are made at its size before it shows, each
// time it is built, so its first paint writes into memory already had.
TEST_F(PlumoraAppTest, SettingsWindowHasItsPixelsMadeBeforeItShows)
{
    hostSettings(*app);
    // Must exist before the window opens, as the Show it records comes during the opening.
    const PixelsAtShow shown(QStringLiteral("Impostazioni"));
    for (int opening = 0; opening < 2; ++opening) {
        QPointer<QWidget> settingsWindow = app->openSettingsWindow();
        ASSERT_FALSE(settingsWindow.isNull());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(settingsWindow));
        EXPECT_EQ(settingsWindow->backingStore()->size(), settingsWindow->size());
        settingsWindow->close();
        // Opening again while the old window lives would return that same window, so the second
        // round waits for it to be deleted and really builds a new one.
        ASSERT_EVENTUALLY(settingsWindow.isNull());
    }
    // The comparison covers the number of shows too: a third Show, or a missing one, fails as
    // surely as a false.
    EXPECT_EQ(shown.made, QList<bool>({true, true}));
}

// The settings window leaves its own ground unpainted, as its view and its
// menu bar cover every pixel of it, in either look: drawn without the
// window's ground, nothing of a colour laid under them shows.
TEST_F(PlumoraAppTest, SettingsWindowIsCoveredWholeByItsViewAndMenus)
{
    hostSettings(*app);
    QWidget *settingsWindow = app->openSettingsWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(settingsWindow));
    EXPECT_TRUE(settingsWindow->testAttribute(Qt::WA_OpaquePaintEvent));
    // A magenta that serves as a marker: a pixel still exactly this colour after drawing was
    // covered by nothing.
    const QColor under(0xFF, 0x00, 0xFF);
    for (const QString &look : {QStringLiteral("Chiaro"), QStringLiteral("Scuro")}) {
        app->commands()->action(look)->trigger();
        QCoreApplication::processEvents();
        QImage drawn(settingsWindow->size(), QImage::Format_RGB32);
        drawn.fill(under);
        // DrawChildren alone leaves out DrawWindowBackground, which the default flags include and
        // which would hide the gaps looked for here.
        settingsWindow->render(&drawn, QPoint(), QRegion(), QWidget::DrawChildren);
        int uncovered = 0;
        for (int y = 0; y < drawn.height(); ++y) {
            // Each comparison adds 1 or 0, so the sum is the number of bare pixels.
            for (int x = 0; x < drawn.width(); ++x)
                uncovered += drawn.pixelColor(x, y) == under;
        }
        EXPECT_EQ(uncovered, 0) << qPrintable(look);
    }
    app->commands()->action(QStringLiteral("Chiaro"))->trigger();
}

// Every list, panel and sheet of the window scrolls with the same thin
// bars: the board, the note list with its sidebar, and a sheet over them.
TEST(PlumoraAppLooks, EveryScrollAreaHasTheThinBars)
{
    // Built by hand instead of with the fixture, whose constructor starts the program before a
    // test could host the sidebar, folders, list, board and editor.
    QTemporaryDir dir;
    qputenv("PLUMORA_DATA_DIR", dir.path().toUtf8());
    auto app = std::make_unique<PlumoraApp>(
            std::make_unique<Settings>(std::make_unique<MemorySettingsBackend>()));
    hostSidebar(*app);
    hostFolders(*app);
    hostNoteList(*app);
    hostBoard(*app);
    hostEditor(*app);
    app->start();
    MainWindow *window = app->mainWindow();
    // Checks what is on screen at the moment of the call, so it runs again after each change of
    // page and once the sheet is up. The name passed in tells in a failure which stage it was.
    const auto check = [window](const char *where) {
        QCoreApplication::processEvents();
        const QList<QAbstractScrollArea *> areas = window->findChildren<QAbstractScrollArea *>();
        // Without any area the loop below would check nothing and still pass.
        EXPECT_FALSE(areas.isEmpty()) << where;
        for (QAbstractScrollArea *area : areas) {
            // Pages not on show may keep their areas in the window; they are passed over and
            // checked when their own turn comes.
            if (!area->isVisible())
                continue;
            // Looks at direct children only, so that the bars of an area nested inside this one do
            // not count as its own.
            EXPECT_NE(area->findChild<ThinScrollBars *>(QString(), Qt::FindDirectChildrenOnly),
                      nullptr)
                    << where << ": " << area->metaObject()->className() << " "
                    << area->objectName().toStdString();
        }
    };
    check("board");
    app->settings().setString(QStringLiteral("homeMode"), QStringLiteral("notes"));
    check("notes");
    app->store()->newNote();
    ASSERT_TRUE(app->store()->selectedNoteID());
    // The picker needs a note to move, which is why one was made and its selection asserted first.
    MovePickerSheet::present(*app->store(), app->settings(), {*app->store()->selectedNoteID()},
                             window);
    // The sheet may appear some turns later, and a sheet that exists but is still hidden would be
    // skipped by check.
    ASSERT_TRUE(QTest::qWaitFor([window] {
        auto *sheet = window->findChild<MovePickerSheet *>();
        return sheet && sheet->isVisible();
    }));
    check("sheet");
    // Taken down by hand while the folder and the variable still stand, in the order the fixture
    // keeps.
    app.reset();
    qunsetenv("PLUMORA_DATA_DIR");
}
