// A window that takes a new look all over (a new palette) draws it a part
// per turn of the event loop while its pixels go on showing the look before,
// which is not drawn again, and shows the new one whole: never a frame of
// both.

#include "appearance/Animations.h"
#include "appearance/FadeCover.h"
#include "appearance/ShowingAhead.h"
#include "support/CountedBlock.h"
#include "support/Pixels.h"
#include "support/Waits.h"

#include <QPainter>
#include <QScopeGuard>
#include <QVariantAnimation>
#include <QWidget>

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace {

const QColor red(200, 30, 30);
const QColor green(30, 200, 30);
const QColor blue(20, 40, 220);
const QColor yellow(240, 200, 0);

// A window as large as a main window's, whose page holds two tall blocks:
// red on the left, green on the right.
struct BlockWindow
{
    BlockWindow()
    {
        window.resize(900, 700);
        window.setAutoFillBackground(true);
        window.setPalette(QPalette(QColor(30, 40, 50)));
        auto *page = new QWidget(&window);
        page->setGeometry(10, 10, 860, 660);
        left = new CountedBlock(page, red);
        left->setGeometry(20, 20, 400, 600);
        right = new CountedBlock(page, green);
        right->setGeometry(440, 20, 400, 600);
    }

    QPoint onLeft() const { return left->mapTo(&window, QPoint(200, 500)); }
    QPoint onRight() const { return right->mapTo(&window, QPoint(200, 100)); }
    int paints() const { return left->paints + right->paints; }
    void countAfresh() { left->paints = right->paints = 0; }

    QWidget window;
    CountedBlock *left = nullptr;
    CountedBlock *right = nullptr;
};

// Lets the window draw what waits to be drawn, one turn of the event loop.
void turn()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool covered(const QWidget &window)
{
    return window.findChild<QWidget *>(QStringLiteral("fadeCover"), Qt::FindDirectChildrenOnly);
}

// How many of the window's bands of rows a block of it lies in.
int bandsOver(const QWidget &block)
{
    const QRect inWindow(block.mapTo(block.window(), QPoint()), block.size());
    return inWindow.bottom() / ShowingAhead::partRows - inWindow.top() / ShowingAhead::partRows + 1;
}

// What the window shows once everything in it is drawn anew.
QImage drawnAnew(QWidget &window)
{
    window.repaint();
    turn();
    return Pixels::ofWindow(window);
}

// The colour t of the way from one colour to another.
QColor mix(const QColor &from, const QColor &to, double t)
{
    const auto channel = [t](int a, int b) {
        return int(std::lround(a + (b - a) * t));
    };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
                  channel(from.blue(), to.blue()));
}

void expectNear(const QColor &seen, const QColor &expected, const char *where)
{
    SCOPED_TRACE(where);
    EXPECT_NEAR(seen.red(), expected.red(), 2) << qPrintable(seen.name());
    EXPECT_NEAR(seen.green(), expected.green(), 2) << qPrintable(seen.name());
    EXPECT_NEAR(seen.blue(), expected.blue(), 2) << qPrintable(seen.name());
}

class WindowRedrawTest : public ::testing::Test
{
protected:
    void SetUp() override { show(shown); }

    static void show(BlockWindow &blocks)
    {
        blocks.window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&blocks.window));
        turn();
        blocks.countAfresh();
    }

    // The new look: blue and yellow blocks.
    static void recolour(BlockWindow &blocks)
    {
        blocks.left->setColor(blue);
        blocks.right->setColor(yellow);
    }

    BlockWindow shown;
};

} // namespace

TEST_F(WindowRedrawTest, TheNewLookShowsWholeOnceDrawnAPartPerTurn)
{
    Animation::redrawWindowInParts(&shown.window);
    recolour(shown);
    ASSERT_TRUE(covered(shown.window));
    bool changed = false;
    int turns = 0;
    for (; turns < 20 && !changed; ++turns) {
        const int before = shown.paints();
        turn();
        const QImage seen = Pixels::ofWindow(shown.window);
        const QColor left = Pixels::at(seen, shown.onLeft());
        const QColor right = Pixels::at(seen, shown.onRight());
        changed = left == blue;
        if (changed) {
            EXPECT_EQ(right, yellow) << "turn " << turns;
        } else {
            EXPECT_EQ(left, red) << "turn " << turns;
            EXPECT_EQ(right, green) << "turn " << turns << ": the look before, whole";
            // A turn draws a band of the window at most, with both blocks in it.
            EXPECT_LE(shown.paints() - before, 2) << "turn " << turns;
        }
    }
    ASSERT_TRUE(changed);
    EXPECT_GE(turns, 3) << "the window laid out, then drawn in bands, each in a turn of its own";
    EXPECT_EQ(shown.left->paints, bandsOver(*shown.left))
            << "once in each band, none for the look before";
    EXPECT_EQ(Pixels::ofWindow(shown.window), drawnAnew(shown.window));
}

// A window's pictures are the largest a fade takes and the rarest: they go
// once its new look shows, and a page's pictures kept for the next fades go
// before them.
TEST_F(WindowRedrawTest, KeepsNoPicturesOnceTheNewLookShows)
{
    FadeCover::keepPicture(FadeCover::picture(QSize(300, 200), 1));
    ASSERT_GT(FadeCover::sparePictureBytes(), 0);
    Animation::redrawWindowInParts(&shown.window);
    recolour(shown);
    EXPECT_EQ(FadeCover::sparePictureBytes(), 0);
    for (int turns = 0; turns < 20 && covered(shown.window); ++turns)
        turn();
    ASSERT_EQ(Pixels::at(Pixels::ofWindow(shown.window), shown.onLeft()), blue);
    EXPECT_EQ(FadeCover::sparePictureBytes(), 0);
}

TEST_F(WindowRedrawTest, APictureOfTheWindowShowsItAsItIsMeanwhile)
{
    Animation::redrawWindowInParts(&shown.window);
    recolour(shown);
    turn();
    EXPECT_EQ(Pixels::at(Pixels::ofWindow(shown.window), shown.onLeft()), red);
    const QImage picture = shown.window.grab().toImage();
    EXPECT_EQ(Pixels::at(picture, shown.onLeft()), blue);
    EXPECT_EQ(Pixels::at(picture, shown.onRight()), yellow);
}

TEST_F(WindowRedrawTest, AChangeWhileThePartsAreDrawnShowsWithTheNewLook)
{
    Animation::redrawWindowInParts(&shown.window);
    recolour(shown);
    for (int turns = 0; turns < 20 && shown.paints() == 0; ++turns)
        turn();
    ASSERT_GT(shown.paints(), 0);
    shown.left->setColor(yellow);
    ASSERT_EVENTUALLY(Pixels::at(Pixels::ofWindow(shown.window), shown.onLeft()) != red);
    EXPECT_EQ(Pixels::at(Pixels::ofWindow(shown.window), shown.onLeft()), yellow);
    EXPECT_EQ(Pixels::ofWindow(shown.window), drawnAnew(shown.window));
}

// Two windows fading at once (the main window and the settings) draw their
// parts one window after the other, never both in one turn.
TEST_F(WindowRedrawTest, TwoWindowsDrawTheirPartsInTurn)
{
    BlockWindow other;
    other.window.move(40, 40);
    show(other);
    for (BlockWindow *blocks : {&shown, &other}) {
        Animation::crossFadeWindow(&blocks->window,
                                   {QEasingCurve(QEasingCurve::Linear), 1000, false});
        blocks->window.findChild<QVariantAnimation *>()->pause();
        recolour(*blocks);
    }
    for (int turns = 0; turns < 30; ++turns) {
        const std::array<int, 2> before{shown.paints(), other.paints()};
        turn();
        EXPECT_FALSE(shown.paints() > before[0] && other.paints() > before[1])
                << "both windows drew in turn " << turns;
    }
    EXPECT_EQ(shown.left->paints, bandsOver(*shown.left)) << "in each of its bands";
    EXPECT_EQ(other.left->paints, bandsOver(*other.left));
}

TEST_F(WindowRedrawTest, ASmallWindowIsLeftToDrawItself)
{
    shown.window.resize(300, 200);
    turn();
    Animation::redrawWindowInParts(&shown.window);
    EXPECT_FALSE(covered(shown.window));
}

// A cross-fade over the window waits for its new look to be drawn in parts,
// the look before standing meanwhile, then blends one into the other.
TEST_F(WindowRedrawTest, ACrossFadeBlendsTheLookBeforeIntoTheNewOneDrawnInParts)
{
    Animation::crossFadeWindow(&shown.window, {QEasingCurve(QEasingCurve::Linear), 1000, false});
    auto *motion = shown.window.findChild<QVariantAnimation *>();
    ASSERT_NE(motion, nullptr);
    motion->pause();
    recolour(shown);
    turn();
    EXPECT_EQ(shown.paints(), 0) << "the look before lies in the window's pixels";
    motion->setCurrentTime(300);
    EXPECT_EQ(Pixels::at(Pixels::ofWindow(shown.window), shown.onLeft()), red) << "the step waits";
    for (int turns = 0;
         turns < 20 && Pixels::at(Pixels::ofWindow(shown.window), shown.onLeft()) == red; ++turns)
        turn();
    const QImage seen = Pixels::ofWindow(shown.window);
    expectNear(Pixels::at(seen, shown.onLeft()), mix(red, blue, 0.3), "on the left block");
    expectNear(Pixels::at(seen, shown.onRight()), mix(green, yellow, 0.3), "on the right block");
    motion->setCurrentTime(1000);
    ASSERT_EVENTUALLY(!covered(shown.window));
    EXPECT_EQ(Pixels::ofWindow(shown.window), drawnAnew(shown.window));
}

// A cross-fade over a page blends each step into what the step before left
// in the window's pixels, keeping no picture of the look before; what the
// window draws again beneath it meanwhile shows the new look at once.
TEST_F(WindowRedrawTest, ACrossFadeOverAPageBlendsEachStepIntoTheWindowsPixels)
{
    QWidget *page = shown.left->parentWidget();
    FadeCover::keepSparePicturesFor(50);
    ASSERT_EVENTUALLY(FadeCover::sparePictureBytes() == 0);
    FadeCover::keepSparePicturesFor(60000);
    const auto restore = qScopeGuard([] { FadeCover::keepSparePicturesFor(4000); });

    Animation::crossFade(page, {QEasingCurve(QEasingCurve::Linear), 1000, false});
    auto *motion = page->findChild<QVariantAnimation *>();
    ASSERT_NE(motion, nullptr);
    motion->pause();
    recolour(shown);
    turn();
    ASSERT_EQ(Pixels::at(Pixels::ofWindow(shown.window), shown.onLeft()), red);
    for (const int time : {300, 550, 800}) {
        motion->setCurrentTime(time);
        turn();
        const QImage seen = Pixels::ofWindow(shown.window);
        const std::string where = "at " + std::to_string(time) + " ms";
        expectNear(Pixels::at(seen, shown.onLeft()), mix(red, blue, time / 1000.0), where.c_str());
        expectNear(Pixels::at(seen, shown.onRight()), mix(green, yellow, time / 1000.0),
                   where.c_str());
    }
    shown.right->update();
    turn();
    EXPECT_EQ(Pixels::at(Pixels::ofWindow(shown.window), shown.onRight()), yellow);
    motion->setCurrentTime(1000);
    ASSERT_EVENTUALLY(page->findChild<QWidget *>(QStringLiteral("fadeCover")) == nullptr);
    EXPECT_EQ(Pixels::ofWindow(shown.window), drawnAnew(shown.window));
    const qreal ratio = page->devicePixelRatioF();
    EXPECT_EQ(FadeCover::sparePictureBytes(), qsizetype(std::ceil(page->width() * ratio))
                                                      * qsizetype(std::ceil(page->height() * ratio))
                                                      * 4)
            << "the page's picture alone";
}
