// A page that fades in from a picture of itself: drawn once, in place, and
// never stale.

#include "appearance/Animations.h"
#include "appearance/FadeCover.h"
#include "support/CountedBlock.h"
#include "support/Pixels.h"
#include "support/Waits.h"

#include <QPainter>
#include <QScopeGuard>
#include <QVariantAnimation>
#include <QWidget>

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

// A page of two blocks on a window of its own colour.
class StillFadeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(320, 260);
        window.setAutoFillBackground(true);
        window.setPalette(QPalette(QColor(30, 40, 50)));
        buildPage();
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        shown();
    }

    // A page anew, in place of the last one.
    void buildPage()
    {
        delete page;
        page = new QWidget(&window);
        page->setGeometry(11, 21, 280, 200);
        left = new CountedBlock(page, QColor(200, 30, 30));
        left->setGeometry(20, 20, 100, 150);
        right = new CountedBlock(page, QColor(30, 200, 30));
        right->setGeometry(150, 20, 100, 150);
        page->show();
    }

    // Lets the window draw what waits to be drawn.
    static void shown()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // What the window shows now.
    QImage onScreen()
    {
        shown();
        return Pixels::ofWindow(window);
    }

    // What the window shows once everything in it is drawn anew.
    QImage drawnAnew()
    {
        window.repaint();
        return onScreen();
    }

    QWidget *cover() const
    {
        return page->findChild<QWidget *>(QStringLiteral("fadeCover"), Qt::FindDirectChildrenOnly);
    }

    // Shows the page again, as a page switch does, under a fade held at
    // its start.
    QVariantAnimation *switchToPage()
    {
        QVariantAnimation *motion = startPageSwitch();
        shown();
        return motion;
    }

    // The same, before the event loop has turned once under the fade.
    QVariantAnimation *startPageSwitch()
    {
        page->hide();
        shown();
        left->paints = 0;
        right->paints = 0;
        page->show();
        Animation::fadeInStill(page, background, {QEasingCurve(QEasingCurve::Linear), 1000, false});
        auto *motion = cover()->findChild<QVariantAnimation *>();
        motion->pause();
        return motion;
    }

    // The colour c seen through the fade's cover at the motion's time.
    QColor faded(const QColor &c, int time) const
    {
        const double cover = 1 - time / 1000.0;
        const auto mix = [cover](int under, int over) {
            return int(std::lround(under * (1 - cover) + over * cover));
        };
        return QColor(mix(c.red(), background.red()), mix(c.green(), background.green()),
                      mix(c.blue(), background.blue()));
    }

    static void expectNear(const QColor &seen, const QColor &expected, const char *where)
    {
        SCOPED_TRACE(where);
        EXPECT_NEAR(seen.red(), expected.red(), 2) << qPrintable(seen.name());
        EXPECT_NEAR(seen.green(), expected.green(), 2) << qPrintable(seen.name());
        EXPECT_NEAR(seen.blue(), expected.blue(), 2) << qPrintable(seen.name());
    }

    const QColor background{250, 248, 240};
    QWidget window;
    QWidget *page = nullptr;
    CountedBlock *left = nullptr;
    CountedBlock *right = nullptr;
};

} // namespace

// The page is drawn once for the whole fade, into a picture on its first
// step, and the window holds it as drawn anew when the fade has gone.
TEST_F(StillFadeTest, ThePageIsDrawnOnceForTheWholeFade)
{
    QVariantAnimation *motion = switchToPage();
    const QImage start = onScreen();
    ASSERT_FALSE(start.isNull()) << "the backing store is not an image";
    expectNear(Pixels::at(start, page->geometry().center()), background, "before the first step");
    EXPECT_EQ(left->paints, 0) << "nothing of the page shows before the first step";

    for (const int time : {1, 250, 600, 990}) {
        motion->setCurrentTime(time);
        const QImage seen = onScreen();
        expectNear(Pixels::at(seen, page->mapTo(&window, left->geometry().center())),
                   faded(QColor(200, 30, 30), time), "on the left block");
        expectNear(Pixels::at(seen, page->mapTo(&window, QPoint(135, 100))),
                   faded(window.palette().window().color(), time), "between the blocks");
    }
    motion->setCurrentTime(999); // no step after it changes a pixel
    ASSERT_EVENTUALLY(cover() == nullptr);
    const QImage end = onScreen();
    EXPECT_EQ(left->paints, 1);
    EXPECT_EQ(right->paints, 1);
    EXPECT_EQ(end, drawnAnew()) << "the window holds the page as it is";
}

// Whatever is drawn in the page during the fade shows on the next frame,
// faded as the rest, and stays when the fade has gone.
TEST_F(StillFadeTest, AChangeDuringTheFadeShowsAtOnce)
{
    const QColor blue(20, 40, 220);
    struct Change
    {
        const char *name;
        std::function<void()> make;
        QPoint where; // in the page
        QColor seen;
    };
    const QList<Change> changes{
            {"a block turns blue", [&] { left->setColor(blue); }, QPoint(70, 95), blue},
            {"a block moves", [&] { right->move(150, 60); }, QPoint(200, 30), QColor(30, 40, 50)},
            {"a block appears",
             [&] {
                 auto *added = new CountedBlock(page, blue);
                 added->setGeometry(125, 175, 20, 20);
                 added->show();
             },
             QPoint(135, 185), blue},
    };
    for (const Change &change : changes) {
        SCOPED_TRACE(change.name);
        buildPage();
        QVariantAnimation *motion = switchToPage();
        motion->setCurrentTime(400);
        change.make();
        shown();
        const QPoint where = page->mapTo(&window, change.where);
        expectNear(Pixels::at(onScreen(), where), faded(change.seen, 400), "as it is drawn");
        motion->setCurrentTime(700);
        expectNear(Pixels::at(onScreen(), where), faded(change.seen, 700), "on the next step");
        motion->setCurrentTime(1000);
        ASSERT_EVENTUALLY(cover() == nullptr);
        EXPECT_EQ(onScreen(), drawnAnew());
    }
}

// A widget wider than the part of its parent that shows it (the content of
// a row that scrolls sideways) fades in as the window draws it, cut off
// where its parent ends: nothing of it lies over the page beyond.
TEST_F(StillFadeTest, AWidgetWiderThanItsParentShowsOnlyWithinIt)
{
    auto *row = new QWidget(left);
    row->setGeometry(10, 10, 60, 30);
    auto *content = new CountedBlock(row, QColor(20, 40, 220));
    content->setAttribute(Qt::WA_OpaquePaintEvent);
    content->setGeometry(0, 0, 200, 30);
    row->show();
    content->show();
    QVariantAnimation *motion = switchToPage();
    motion->setCurrentTime(1000);
    ASSERT_EVENTUALLY(cover() == nullptr);
    const QImage end = onScreen();
    expectNear(Pixels::at(end, page->mapTo(&window, QPoint(135, 45))),
               window.palette().window().color(), "between the blocks");
    EXPECT_EQ(end, drawnAnew());
}

// Once the fade has gone, the page answers as any widget does.
TEST_F(StillFadeTest, ThePageAnswersAfterTheFade)
{
    QVariantAnimation *motion = switchToPage();
    motion->setCurrentTime(500);
    motion->setCurrentTime(1000);
    ASSERT_EVENTUALLY(cover() == nullptr);
    left->setColor(QColor(240, 200, 0));
    EXPECT_EQ(Pixels::at(onScreen(), page->mapTo(&window, left->geometry().center())),
              QColor(240, 200, 0));
    page->resize(200, 200);
    EXPECT_EQ(onScreen(), drawnAnew());
}

namespace {

// Half of a colour over whatever lies beneath.
class StillFadeShade : public QWidget
{
public:
    using QWidget::QWidget;
    void setColor(const QColor &color)
    {
        m_color = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), m_color); }

private:
    QColor m_color{0, 0, 0, 128};
};

} // namespace

// What lies over the page stays over it through the fade: an opaque widget
// as it is, a see-through one over each step, and a change in it shows.
TEST_F(StillFadeTest, WidgetsOverThePageStayOverItDuringTheFade)
{
    auto *shade = new StillFadeShade(&window);
    shade->setGeometry(QRect(page->mapTo(&window, QPoint(40, 40)), QSize(40, 40)));
    shade->show();
    auto *opaque = new QWidget(&window);
    opaque->setAutoFillBackground(true);
    opaque->setPalette(QPalette(QColor(250, 200, 0)));
    opaque->setGeometry(QRect(page->mapTo(&window, QPoint(170, 40)), QSize(40, 40)));
    opaque->show();
    QVariantAnimation *motion = switchToPage();
    const QPoint underShade = shade->geometry().center();
    const QColor red(200, 30, 30);
    const auto halfOver = [](const QColor &under, const QColor &over) {
        return QColor((under.red() + over.red()) / 2, (under.green() + over.green()) / 2,
                      (under.blue() + over.blue()) / 2);
    };
    for (const int time : {200, 500}) {
        motion->setCurrentTime(time);
        const QImage seen = onScreen();
        expectNear(Pixels::at(seen, underShade), halfOver(faded(red, time), Qt::black),
                   "under the shade");
        EXPECT_EQ(Pixels::at(seen, opaque->geometry().center()), QColor(250, 200, 0));
    }
    shade->setColor(QColor(0, 0, 255, 128));
    shown();
    motion->setCurrentTime(800);
    expectNear(Pixels::at(onScreen(), underShade), halfOver(faded(red, 800), Qt::blue),
               "under the shade turned blue");
    motion->setCurrentTime(999);
    ASSERT_EVENTUALLY(cover() == nullptr);
    EXPECT_EQ(onScreen(), drawnAnew());
}

// A page as large as a window's, with large children, is drawn into its
// picture a child at a time before the fade's first step, and a change to
// a child already drawn shows on that step all the same.
TEST_F(StillFadeTest, ALargePageDrawnAheadInPartsShowsAChangeMeanwhile)
{
    window.resize(900, 700);
    page->setGeometry(10, 10, 860, 660);
    left->setGeometry(20, 20, 400, 600);
    right->setGeometry(440, 20, 400, 600);
    shown();
    QVariantAnimation *motion = startPageSwitch();
    // Drawn ahead, each once, while the window shows only the background.
    ASSERT_EVENTUALLY(left->paints == 1 && right->paints == 1);
    const QPoint onLeft = page->mapTo(&window, left->geometry().center());
    expectNear(Pixels::at(onScreen(), onLeft), background, "before the first step");

    const QColor blue(20, 40, 220);
    left->setColor(blue);
    shown();
    motion->setCurrentTime(400);
    const QImage seen = onScreen();
    expectNear(Pixels::at(seen, onLeft), faded(blue, 400), "the changed child");
    expectNear(Pixels::at(seen, page->mapTo(&window, right->geometry().center())),
               faded(QColor(30, 200, 30), 400), "the other child");
    motion->setCurrentTime(1000);
    ASSERT_EVENTUALLY(cover() == nullptr);
    EXPECT_EQ(onScreen(), drawnAnew());
}

// A large page is drawn into its picture a part per turn of the event loop
// before the fade's first step: each large child, or bands of the one child
// that fills it. A step due meanwhile waits, the background showing, and
// comes in the turn after the last part.
TEST_F(StillFadeTest, AStepDueWhileThePageIsDrawnAheadWaitsForItsParts)
{
    struct Case
    {
        const char *name;
        bool oneChild;
    };
    for (const Case &c : {Case{"two large children", false}, Case{"one filling child", true}}) {
        SCOPED_TRACE(c.name);
        window.resize(900, 700);
        page->setGeometry(10, 10, 860, 660);
        right->setVisible(!c.oneChild);
        left->setGeometry(c.oneChild ? page->rect() : QRect(20, 20, 400, 600));
        right->setGeometry(440, 20, 400, 600);
        shown();
        QVariantAnimation *motion = startPageSwitch();
        const auto drawn = [this] {
            return left->paints + right->paints;
        };
        // Turns until the first child or band is drawn ahead.
        for (int turn = 0; turn < 20 && drawn() == 0; ++turn)
            QCoreApplication::sendPostedEvents();
        ASSERT_EQ(drawn(), 1);
        motion->setCurrentTime(400);
        const QPoint onLeft = page->mapTo(&window, QPoint(60, 300));
        expectNear(Pixels::at(Pixels::ofWindow(window), onLeft), background, "the step waits");

        for (int turn = 0; turn < 20 && Pixels::at(Pixels::ofWindow(window), onLeft) == background;
             ++turn) {
            const int before = drawn();
            QCoreApplication::sendPostedEvents();
            EXPECT_LE(drawn() - before, 1) << "turn " << turn;
        }
        EXPECT_EQ(drawn(), 2) << "the parts, each once";
        expectNear(Pixels::at(Pixels::ofWindow(window), onLeft), faded(QColor(200, 30, 30), 400),
                   "the step after the parts");
        motion->setCurrentTime(1000);
        ASSERT_EVENTUALLY(cover() == nullptr);
        EXPECT_EQ(onScreen(), drawnAnew());
    }
}

// The pictures a fade leaves are kept for a fade that comes soon after, which
// takes them rather than new ones, and go once no fade has come for a while:
// a window left alone holds none. A fade after that makes them anew.
TEST_F(StillFadeTest, ThePicturesLeftAreKeptForTheNextFadeAWhileThenGo)
{
    FadeCover::keepSparePicturesFor(300);
    const auto restore = qScopeGuard([] { FadeCover::keepSparePicturesFor(4000); });
    window.resize(900, 700);
    page->setGeometry(10, 10, 860, 660);
    shown();
    const qsizetype pageBytes = qsizetype(860) * 660 * 4;
    const auto fade = [&] {
        QVariantAnimation *motion = switchToPage();
        motion->setCurrentTime(1000);
    };
    fade();
    ASSERT_EVENTUALLY(cover() == nullptr);
    const qsizetype kept = FadeCover::sparePictureBytes();
    EXPECT_GE(kept, pageBytes) << "the page's picture is kept for the next fade";
    fade();
    ASSERT_EVENTUALLY(cover() == nullptr);
    EXPECT_EQ(FadeCover::sparePictureBytes(), kept) << "the next fade took the kept picture";
    ASSERT_EVENTUALLY(FadeCover::sparePictureBytes() == 0);
    fade();
    ASSERT_EVENTUALLY(cover() == nullptr);
    EXPECT_EQ(onScreen(), drawnAnew()) << "a fade with a new picture shows the page";
    EXPECT_GE(FadeCover::sparePictureBytes(), pageBytes);
}

// A fade's picture lies on pages of its own, which go back to the system
// with it rather than stay in the heap, where the program has blocks of up
// to 32 MiB kept for reuse.
TEST(FadePictures, APictureGoesBackToTheSystemWithIt)
{
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
#endif
    const quintptr pageBytes = quintptr(sysconf(_SC_PAGESIZE));
    unsigned char state = 0;
    void *page = nullptr;
    {
        QImage picture = FadeCover::picture(QSize(600, 400), 1);
        picture.fill(Qt::red);
        page = reinterpret_cast<void *>(quintptr(picture.constBits()) & ~(pageBytes - 1));
        ASSERT_EQ(mincore(page, pageBytes, &state), 0);
    }
    EXPECT_NE(mincore(page, pageBytes, &state), 0) << "its pages are no longer mapped";
}
