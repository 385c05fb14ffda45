// A page switch of the main window, its fade held half way: run at every
// pixel ratio the tests run at (a scaled desktop among them).

#include "ShellFixture.h"

#include "app/ContentView.h"
#include "app/MainWindow.h"
#include "app/MenuCommands.h"
#include "appearance/Animations.h"
#include "appearance/Theme.h"
#include "support/EventCounter.h"
#include "support/Pixels.h"
#include "support/Waits.h"

#include <QSplitter>
#include <QTest>
#include <QVariantAnimation>

#include <algorithm>

namespace {

class PageFadeTest : public ShellTest
{
protected:
    PageFadeTest()
    {
        // The plain curve: half way through its length the fade is half done.
        settings.setBool(QString::fromLatin1(Animation::bouncyKey), false);
        commands = std::make_unique<MenuCommands>(*navigation, settings);
        window = std::make_unique<MainWindow>(*navigation, *commands);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    ~PageFadeTest() override
    {
        window.reset();
        commands.reset();
    }

    ContentView *content() const { return window->content(); }

    // What the window shows, read from its backing store, at its pixel ratio.
    QImage onScreen() const
    {
        QCoreApplication::sendPostedEvents();
        return Pixels::ofWindow(*window);
    }

    QWidget *coverOver(const QWidget *page) const
    {
        return page->findChild<QWidget *>(QStringLiteral("fadeCover"), Qt::FindDirectChildrenOnly);
    }

    std::unique_ptr<MenuCommands> commands;
    std::unique_ptr<MainWindow> window;
};

} // namespace

// Half way through the fade the page shows in its place and at its size,
// half covered by the background, and once the fade has gone the window
// shows the page as drawn anew.
TEST_F(PageFadeTest, APageSwitchFadesThePageInWhereItLies)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    setMode("home");
    ASSERT_EVENTUALLY(window->findChild<QWidget *>(QStringLiteral("fadeCover")) == nullptr);

    for (const char *mode : {"notes", "home"}) {
        SCOPED_TRACE(mode);
        setMode(mode); // the page switches and its fade starts
        QWidget *page = content()->currentPage();
        QWidget *cover = coverOver(page);
        ASSERT_NE(cover, nullptr);
        auto *motion = cover->findChild<QVariantAnimation *>();
        ASSERT_NE(motion, nullptr);
        motion->pause();
        motion->setCurrentTime(motion->duration() / 2);
        const QImage half = onScreen();
        ASSERT_FALSE(half.isNull()) << "the backing store is not an image";

        motion->setCurrentTime(motion->duration());
        ASSERT_EVENTUALLY(coverOver(page) == nullptr);
        const QImage end = onScreen();
        window->repaint();
        const QImage drawnAnew = onScreen();
        const QRect place(page->mapTo(window.get(), QPoint()), page->size());
        EXPECT_EQ(Pixels::largestDifference(end, drawnAnew, place), 0) << "the page as it is";

        // Half the page over half the background, pixel for pixel.
        QImage expected = drawnAnew.copy();
        {
            QPainter painter(&expected);
            QColor background = PaletteEnvironment::of(page).background;
            background.setAlphaF(0.5);
            painter.fillRect(place, background);
        }
        EXPECT_LE(Pixels::largestDifference(half, expected, place), 2);
    }
}

namespace {

bool anyWaitingResize(const QWidget *window)
{
    const QList<QWidget *> widgets = window->findChildren<QWidget *>();
    return std::any_of(widgets.cbegin(), widgets.cend(), [](const QWidget *widget) {
        return widget->testAttribute(Qt::WA_PendingResizeEvent);
    });
}

} // namespace

// Once the window has stood idle, the notes page, not shown yet, stands
// polished and laid out, and the window's hidden widgets have taken their
// sizes. A page switch then resizes neither the page that comes nor the one
// that goes, though the sidebar column comes and goes beside them.
TEST_F(PageFadeTest, APageSwitchLaysNeitherPageOutAgain)
{
    setMode("home");
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    QWidget *board = content()->currentPage();
    QWidget *notes = content()->page(HomeMode::Notes);
    ASSERT_FALSE(notes->isVisible());
    // Beside the sidebar column at its width as it first shows.
    const auto *split = content()->findChild<QSplitter *>();
    const QSize notesSize(content()->width() - ContentView::sidebarIdealWidth
                                  - split->handleWidth(),
                          board->height());
    ASSERT_EVENTUALLY_WITHIN(10000, notes->size() == notesSize && !anyWaitingResize(window.get()));
    EXPECT_TRUE(notes->testAttribute(Qt::WA_WState_Polished));
    const QSize boardSize = board->size();

    EventCounter notesResized(QEvent::Resize);
    notesResized.watch(notes);
    EventCounter boardResized(QEvent::Resize);
    boardResized.watch(board);
    for (const char *mode : {"notes", "home", "notes"}) {
        SCOPED_TRACE(mode);
        setMode(mode);
        ASSERT_EVENTUALLY(window->findChild<QWidget *>(QStringLiteral("fadeCover")) == nullptr);
        EXPECT_EQ(content()->sidebarColumn()->isVisible(), QByteArray(mode) == "notes");
        EXPECT_EQ(notesResized.count(), 0);
        EXPECT_EQ(boardResized.count(), 0);
    }
    EXPECT_EQ(notes->size(), notesSize);
    EXPECT_EQ(board->size(), boardSize);
}
