// The notes page asked for by its key before it was built ahead: it comes a
// step per turn of the event loop, and the keys typed meanwhile wait for it.

#include "app/AllHosting.h"
#include "app/ContentView.h"
#include "app/MainWindow.h"
#include "app/Navigation.h"
#include "app/PlumoraApp.h"
#include "appearance/ReadingOrder.h"
#include "platform/Settings.h"
#include "support/Waits.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTest>

#include <vector>

namespace {

// The widgets each key press reached first, in order.
class KeyPressLog : public QObject
{
public:
    KeyPressLog() { qApp->installEventFilter(this); }
    ~KeyPressLog() override { qApp->removeEventFilter(this); }

    struct Press
    {
        QPointer<QWidget> widget;
        int key = 0;
    };
    std::vector<Press> presses;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A key ignored by its widget goes on to the widget's parents: the
        // first to hear it is the one it was sent to.
        if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            const int key = static_cast<QKeyEvent *>(event)->key();
            const bool passedOn = !presses.empty() && presses.back().key == key
                                  && presses.back().widget
                                  && widget->isAncestorOf(presses.back().widget);
            if (!passedOn)
                presses.push_back({widget, key});
        }
        return false;
    }
};

// The whole program started on the board, its pages not yet built ahead.
class NotesPageStepsTest : public ::testing::Test
{
protected:
    NotesPageStepsTest()
    {
        app = std::make_unique<PlumoraApp>(
                std::make_unique<Settings>(std::make_unique<MemorySettingsBackend>()));
        hostEverySubsystem(*app);
        app->settings().setBool(QStringLiteral("tour.bacheca.done"), true);
        app->settings().setString(QStringLiteral("homeMode"), QStringLiteral("home"));
        app->start();
        EXPECT_TRUE(QTest::qWaitForWindowActive(app->mainWindow()));
    }
    ~NotesPageStepsTest() override { app.reset(); }

    ContentView *content() const { return app->mainWindow()->content(); }

    std::unique_ptr<PlumoraApp> app;
};

} // namespace

// The key's turn shows the page area's ground and builds nothing of the
// page; a key typed before the page has come reaches, once it shows, the
// control a page shown at once gives the keys to: its first.
TEST_F(NotesPageStepsTest, TheKeysTypedWhileThePageComesReachItsFirstControl)
{
    ASSERT_EQ(app->navigation()->homeMode(), HomeMode::Home);
    ASSERT_EQ(content()->noteListColumn(), nullptr) << "the notes page was built ahead already";
    QWidget *board = content()->currentPage();
    QWidget *start = ReadingOrder::firstShown(board);
    ASSERT_NE(start, nullptr);
    start->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(start->hasFocus());

    KeyPressLog log;
    QTest::keyClick(start, Qt::Key_1, Qt::ControlModifier);
    ASSERT_EQ(app->navigation()->homeMode(), HomeMode::Notes);
    EXPECT_EQ(content()->noteListColumn(), nullptr);
    EXPECT_FALSE(board->isVisible());
    log.presses.clear();
    QWidget *typedInto =
            QApplication::focusWidget() ? QApplication::focusWidget() : app->mainWindow();
    QTest::keyClick(typedInto, Qt::Key_Down);
    EXPECT_TRUE(log.presses.empty()) << "the key went to a widget before the page came";

    ASSERT_EVENTUALLY(content()->noteListColumn() != nullptr
                      && content()->currentPage() == content()->noteListColumn()->parentWidget());
    ASSERT_TRUE(Waits::animationsSettled(app->mainWindow()));
    QWidget *first = ReadingOrder::firstShown(content()->currentPage());
    ASSERT_NE(first, nullptr);
    ASSERT_EVENTUALLY(!log.presses.empty());
    ASSERT_EQ(log.presses.size(), 1u);
    EXPECT_EQ(log.presses.front().key, Qt::Key_Down);
    EXPECT_EQ(log.presses.front().widget, first);
}
