/*
 * Checks the motions of the interface twice over: as numbers, by sampling their curves and
 * lengths, and as pixels, by grabbing widgets while a fade or slide is under way. The fades work
 * through a child widget named fadeCover, which holds the animation and goes away when the fade
 * ends. Many tests therefore start a motion 100 seconds long, find its animation through the
 * cover, and set its time by hand to look at one exact moment. Covers may be deleted late, so
 * their end is waited for, or forced by delivering the deferred deletions. Settings live in
 * memory, so each test begins with none stored.
 */
#include "Gallery.h"

#include "appearance/Animations.h"
#include "appearance/ButtonStyles.h"
#include "appearance/Contrast.h"
#include "platform/Settings.h"
#include "support/Pixels.h"
#include "support/Waits.h"

#include <QJsonValue>
#include <QPainter>

#include <QSignalSpy>
#include <QTest>
#include <QVariantAnimation>
#include <cmath>
#include <gtest/gtest.h>

TEST(Animation, SpringsUnlessTheSettingIsFalse)
{
    Settings settings(std::make_unique<MemorySettingsBackend>());
    EXPECT_TRUE(Animation::plumora(settings).isSpring) << "absent means springs";
    EXPECT_TRUE(Animation::plumoraQuick(settings).isSpring);

    // Only a stored boolean false turns the springs off; the string "false" and the number 0
    // further down leave them on.
    settings.setBool(QStringLiteral("bouncyAnimations"), false);
    const Motion ease = Animation::plumora(settings);
    EXPECT_FALSE(ease.isSpring);
    EXPECT_EQ(ease.durationMs, 220);
    EXPECT_EQ(ease.curve.type(), QEasingCurve::InOutQuad);
    const Motion quickEase = Animation::plumoraQuick(settings);
    EXPECT_EQ(quickEase.durationMs, 150);
    EXPECT_EQ(quickEase.curve.type(), QEasingCurve::OutQuad);

    settings.setBool(QStringLiteral("bouncyAnimations"), true);
    EXPECT_TRUE(Animation::plumora(settings).isSpring);
    settings.setString(QStringLiteral("bouncyAnimations"), QStringLiteral("false"));
    EXPECT_TRUE(Animation::plumora(settings).isSpring) << "a value of another type counts as on";
    settings.setInt(QStringLiteral("bouncyAnimations"), 0);
    EXPECT_TRUE(Animation::plumoraQuick(settings).isSpring);
}

TEST(Animation, SpringsOvershootAndSettleOnTheirTarget)
{
    const Settings settings(std::make_unique<MemorySettingsBackend>());
    for (const Motion &motion : {Animation::plumora(settings), Animation::plumoraQuick(settings)}) {
        EXPECT_DOUBLE_EQ(motion.curve.valueForProgress(0), 0);
        EXPECT_DOUBLE_EQ(motion.curve.valueForProgress(1), 1);
        // The peak is taken from 101 evenly spaced samples; it must lie above the target, but by
        // less than a fifth.
        double peak = 0;
        for (int step = 0; step <= 100; ++step)
            peak = std::max(peak, motion.curve.valueForProgress(step / 100.0));
        EXPECT_GT(peak, 1.0) << "an underdamped spring passes its target";
        EXPECT_LT(peak, 1.2);
        EXPECT_NEAR(motion.curve.valueForProgress(0.98), 1, 0.005);
    }
    // Response 0.42 s, damping 0.72: settles in about two thirds of a second.
    EXPECT_NEAR(Animation::springSettleTime(0.42, 0.72), 0.64, 0.01);
    // The figure fits the decay of such a spring: 2π / 0.42 is about 14.96 per second, times 0.72
    // gives 10.77, and e^(-10.77 × 0.641) is about 0.001. After 641 ms a thousandth of the swing
    // is left.
    EXPECT_EQ(Animation::plumora(settings).durationMs, 641);
    EXPECT_LT(Animation::plumoraQuick(settings).durationMs,
              Animation::plumora(settings).durationMs);
}

TEST(BouncyPress, ShrinksWhileHeldAndSpringsBack)
{
    Settings settings(std::make_unique<MemorySettingsBackend>());
    settings.setBool(QStringLiteral("bouncyAnimations"), false);
    QPushButton button(QStringLiteral("Prova"));
    BouncyPress press(&button, 0.94, settings);
    EXPECT_DOUBLE_EQ(press.currentScale(), 1);
    // The signals are emitted by hand, so no mouse or visible window is needed.
    Q_EMIT button.pressed();
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(press.currentScale() - 0.94) < 1e-6; }, 3000))
            << press.currentScale();
    Q_EMIT button.released();
    EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(press.currentScale() - 1) < 1e-6; }, 3000))
            << press.currentScale();

    // A scale of 1 leaves nothing to shrink. The first press is still attached to the button and
    // answers the same signal, so only flat's own scale is read.
    BouncyPress flat(&button, 1, settings);
    Q_EMIT button.pressed();
    EXPECT_TRUE(Waits::animationsSettled(&flat));
    EXPECT_DOUBLE_EQ(flat.currentScale(), 1);
}

TEST(CozyButton, AccentCapsuleWithTextThatReadsOnItInEveryTheme)
{
    const auto [light, dark] = Gallery::save(QStringLiteral("cozy-button"), [] {
        return new CozyButton(QStringLiteral("Nuova nota"));
    });
    EXPECT_TRUE(Gallery::contains(light, Palette::qLight().accent));
    EXPECT_TRUE(Gallery::contains(dark, Palette::qDark().accent));
    EXPECT_FALSE(Gallery::contains(light, Palette::qDark().accent, 2));
    EXPECT_TRUE(Gallery::contains(light, Qt::white, 10));
    // The dark theme's light accent takes dark text.
    EXPECT_TRUE(Gallery::contains(dark, Contrast::inkOn(Palette::qDark().accent), 10));
    // Makes sure the check above differs from the light theme's, where the text is white.
    EXPECT_NE(Contrast::inkOn(Palette::qDark().accent), QColor(Qt::white));
    CozyButton button(QStringLiteral("Svuota"));
    // The width follows the text, with 32 pixels added for both sides together.
    EXPECT_EQ(button.sizeHint().width(),
              QFontMetrics(button.font()).horizontalAdvance(u"Svuota"_qs) + 32);
}

TEST(Animation, FadeInCoversTheTargetUntilTheFadeEnds)
{
    QWidget target;
    target.resize(200, 120);
    target.show();
    QList<qreal> positions;
    const Motion quick{QEasingCurve(QEasingCurve::Linear), 60, false};
    Animation::fadeIn(&target, Qt::white, quick,
                      [&](qreal position) { positions.append(position); });

    auto covers = [&] {
        return target.findChildren<QWidget *>(QStringLiteral("fadeCover"));
    };
    ASSERT_EQ(covers().size(), 1);
    EXPECT_EQ(covers().first()->geometry(), target.rect());
    // The fade is still running here, so the cover has to follow the resize by itself.
    target.resize(300, 150); // the cover follows the target's size
    EXPECT_EQ(covers().first()->geometry(), target.rect());

    // Starting again replaces the fade under way.
    Animation::fadeIn(&target, Qt::white, quick,
                      [&](qreal position) { positions.append(position); });
    // Still one straight after the call: the earlier cover must be gone by then, not merely due
    // for deletion.
    EXPECT_EQ(covers().size(), 1);

    EXPECT_TRUE(QTest::qWaitFor([&] { return covers().isEmpty(); }, 2000));
    ASSERT_FALSE(positions.isEmpty());
    // Both fades add to the same list, so the first value comes from the one that was replaced and
    // the last from the one that ran to its end.
    EXPECT_EQ(positions.first(), 0);
    EXPECT_EQ(positions.last(), 1);
}

TEST(Animation, TransactionsNestAndEnd)
{
    // A transaction counts for as long as its object lives. Leaving the inner block must bring the
    // outer motion back, and leaving the outer one must leave none.
    EXPECT_FALSE(Animation::Transaction::current());
    {
        const Animation::Transaction outer({QEasingCurve(QEasingCurve::InOutQuad), 250, false});
        EXPECT_EQ(Animation::Transaction::current()->durationMs, 250);
        {
            const Animation::Transaction inner({QEasingCurve(QEasingCurve::Linear), 80, false});
            EXPECT_EQ(Animation::Transaction::current()->durationMs, 80) << "the innermost counts";
        }
        EXPECT_EQ(Animation::Transaction::current()->durationMs, 250);
    }
    EXPECT_FALSE(Animation::Transaction::current());
}

TEST(Animation, CrossFadeLaysThePastLookOverTheTarget)
{
    QWidget target;
    target.setAutoFillBackground(true);
    target.setPalette(QPalette(Qt::red));
    target.resize(120, 80);
    // Long enough that the fade has hardly moved when the pixels are read, however slow the
    // machine.
    const Motion slow{QEasingCurve(QEasingCurve::Linear), 100000, false};
    Animation::crossFade(&target, slow);
    EXPECT_TRUE(target.findChildren<QWidget *>(u"fadeCover"_qs).isEmpty())
            << "a hidden target changes at once";

    target.show();
    Animation::crossFade(&target, slow);
    // The palette changes after the fade has begun, so red can only come from the look taken at
    // its start.
    target.setPalette(QPalette(Qt::blue));
    const QImage during = target.grab().toImage();
    EXPECT_GT(Pixels::at(during, 60, 40).red(), 200) << "the old look still shows";

    auto *cover = target.findChild<QWidget *>(u"fadeCover"_qs);
    ASSERT_NE(cover, nullptr);
    // Replaces the slow fade with one short enough to wait for; otherwise the cover would stay for
    // 100 seconds.
    Animation::crossFade(&target, {QEasingCurve(QEasingCurve::Linear), 60, false});
    EXPECT_TRUE(QTest::qWaitFor(
            [&] { return target.findChildren<QWidget *>(u"fadeCover"_qs).isEmpty(); }, 3000));
    const QImage after = target.grab().toImage();
    EXPECT_GT(Pixels::at(after, 60, 40).blue(), 200) << "the new look once the fade ends";
}

namespace {

// The motion of the fade cover laid over target, if there is one.
QVariantAnimation *coverMotion(const QWidget &target)
{
    // The animation is a descendant of the cover and is deleted with it, so the pointer must not
    // be used once the cover may have gone.
    const auto *cover = target.findChild<QWidget *>(u"fadeCover"_qs);
    return cover ? cover->findChild<QVariantAnimation *>() : nullptr;
}

// Red above, blue below, whatever the style.
class RedOverBlueWidget : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(QRect(0, 0, width(), height() / 2), Qt::red);
        // The lower part takes what the halving leaves over, so an odd height has no unpainted
        // row.
        painter.fillRect(QRect(0, height() / 2, width(), height() - height() / 2), Qt::blue);
    }
};

} // namespace

// Half way, the picture of a red-over-blue target has come half way down:
// its blue lower half shows at the top, half faded over the white
// background, and below it lies the background alone.
TEST(Animation, SlideInBringsThePictureDownFromTheTopEdge)
{
    RedOverBlueWidget target;
    target.resize(120, 80);
    target.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&target));
    Animation::slideInStill(&target, Qt::white,
                            {QEasingCurve(QEasingCurve::Linear), 100000, false});
    QVariantAnimation *motion = coverMotion(target);
    ASSERT_NE(motion, nullptr);
    // At half of 40 + 40 rows the picture stands 40 rows too high: row 20 shows its row 60, which
    // is blue, and row 60 has nothing of it. Blue half faded over white keeps blue at 255 and
    // brings red to about 128.
    motion->setCurrentTime(50000);

    const QImage half = target.grab().toImage();
    const QColor high = Pixels::at(half, 60, 20);
    EXPECT_GT(high.blue(), 240) << qPrintable(high.name());
    EXPECT_NEAR(high.red(), 128, 20) << "half faded over white";
    EXPECT_EQ(Pixels::at(half, 60, 60), QColor(Qt::white)) << "the picture has left the bottom";

    // Setting the time to the full length finishes the motion, but the cover may be deleted only
    // later, hence the wait.
    motion->setCurrentTime(100000);
    ASSERT_EVENTUALLY(target.findChildren<QWidget *>(u"fadeCover"_qs).isEmpty());
    EXPECT_EQ(Pixels::at(target.grab().toImage(), 60, 20), QColor(Qt::red));
}

// Half way, a still fade shows the target's picture half covered by the
// colour, in every band of the fill.
TEST(Animation, AStillFadeBlendsThePictureWithTheColour)
{
    RedOverBlueWidget target;
    target.resize(120, 300);
    target.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&target));
    Animation::fadeInStill(&target, Qt::white, {QEasingCurve(QEasingCurve::Linear), 100000, false});
    QVariantAnimation *motion = coverMotion(target);
    ASSERT_NE(motion, nullptr);
    motion->setCurrentTime(50000);

    const QImage half = target.grab().toImage();
    // The rows are the two edges, both sides of row 64, and both sides of the change from red to
    // blue at 150. Over red the expected colour is 255, 128, 127; over blue it is 127, 128, 255.
    for (const int y : {0, 63, 64, 149, 150, 299}) {
        const QColor seen = Pixels::at(half, 60, y);
        const QColor beneath = y < 150 ? QColor(Qt::red) : QColor(Qt::blue);
        SCOPED_TRACE(y);
        EXPECT_NEAR(seen.red(), (beneath.red() + 255) / 2, 3);
        EXPECT_NEAR(seen.green(), 128, 3);
        EXPECT_NEAR(seen.blue(), (beneath.blue() + 255) / 2, 3);
    }
    motion->setCurrentTime(100000);
    ASSERT_EVENTUALLY(target.findChildren<QWidget *>(u"fadeCover"_qs).isEmpty());
    EXPECT_EQ(Pixels::at(target.grab().toImage(), 60, 20), QColor(Qt::red));
}

// The fold's spring rises without passing its target and ends on it.
TEST(Animation, TheFoldSpringNeverOvershoots)
{
    const Settings settings(std::make_unique<MemorySettingsBackend>());
    const Motion fold = Animation::sidebarFold(settings);
    EXPECT_TRUE(fold.isSpring);
    qreal last = 0;
    for (int step = 1; step <= 100; ++step) {
        const qreal value = fold.curve.valueForProgress(step / 100.0);
        // The margin allows for rounding between neighbouring samples; the upper limit of 1 has
        // none.
        EXPECT_GE(value, last - 1e-9) << "at " << step;
        EXPECT_LE(value, 1.0) << "at " << step;
        last = value;
    }
    EXPECT_NEAR(fold.curve.valueForProgress(0.99), 1.0, 0.002);
    // Accepts 0.90 to 1.00: most of the fold is done in the first half of its time.
    EXPECT_NEAR(fold.curve.valueForProgress(0.5), 0.95, 0.05);
}

namespace {

// Draws a picture whose every pixel differs from its neighbours.
class FadePatternWidget : public QWidget
{
public:
    explicit FadePatternWidget(QWidget *parent)
        : QWidget(parent)
        , m_pattern(240, 180, QImage::Format_RGB32)
    {
        for (int y = 0; y < m_pattern.height(); ++y) {
            // One step right adds 5 to red and one step down adds 1, modulo 256, so a picture
            // drawn even one pixel off is noticed.
            for (int x = 0; x < m_pattern.width(); ++x)
                m_pattern.setPixel(x, y, qRgb((x * 5 + y) % 256, (y * 3) % 256, (x * y) % 256));
        }
    }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).drawImage(0, 0, m_pattern); }

private:
    QImage m_pattern;
};

// The window's pixels once it has painted what waits to be painted, read
// from its backing store.
QImage fadeWindowPixels(QWidget &window)
{
    // Delivers the events already posted, then paints at once instead of waiting for the event
    // loop, so the pixels belong to the time just set.
    QCoreApplication::sendPostedEvents();
    window.repaint();
    return Pixels::ofWindow(window);
}

} // namespace

// Each step of a still fade leaves in the window the target's picture with
// the colour filled over it at the step's alpha, within one level, and
// leaves alone what lies over the target.
TEST(Animation, EachStepOfAStillFadeIsThePictureUnderTheColour)
{
    QWidget window;
    window.resize(300, 240);
    auto *target = new FadePatternWidget(&window);
    target->setGeometry(20, 30, 240, 180);
    // A sibling made after the target lies above it. Its rectangle is wholly inside the target's,
    // so a fade painting over its neighbours would show here.
    auto *over = new QWidget(&window);
    over->setAutoFillBackground(true);
    over->setPalette(QPalette(Qt::green));
    over->setGeometry(180, 120, 70, 50);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QImage before = fadeWindowPixels(window);
    ASSERT_FALSE(before.isNull()) << "the backing store is not an image";

    const QColor background(250, 248, 240);
    Animation::fadeInStill(target, background, {QEasingCurve(QEasingCurve::Linear), 100000, false});
    QVariantAnimation *motion = coverMotion(*target);
    ASSERT_NE(motion, nullptr);
    // Paused so that the clock cannot move the fade between setting a time and reading the pixels.
    motion->pause();
    for (const int permille : {0, 1, 100, 333, 500, 750, 996}) {
        // A thousandth of 100000 ms is 100 ms: 333 becomes 33300 ms, with the colour at an alpha
        // of 0.667. At 996 the alpha is 0.004, about one level in 255, so the cover still has
        // something to change.
        motion->setCurrentTime(permille * 100);
        QImage expected = before.copy();
        {
            // The painter lives in a block of its own so that it has finished with the image
            // before the comparison.
            QPainter painter(&expected);
            painter.setClipRegion(QRegion(target->geometry()) - over->geometry());
            QColor color = background;
            color.setAlphaF(float(1 - permille / 1000.0));
            painter.fillRect(target->geometry(), color);
        }
        EXPECT_LE(Pixels::largestDifference(fadeWindowPixels(window), expected), 1)
                << "at " << permille << " of the fade";
    }
}

// A fade ends as soon as no later step would change a pixel, and the target
// then shows itself as it is, with what changed in it during the fade.
TEST(Animation, AStillFadeEndsOnTheTargetAsItIsOnceNoStepChangesAPixel)
{
    QWidget target;
    target.setAutoFillBackground(true);
    target.setPalette(QPalette(Qt::red));
    target.resize(160, 120);
    target.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&target));
    const auto cover = [&] {
        return target.findChild<QWidget *>(u"fadeCover"_qs);
    };

    Animation::fadeInStill(&target, Qt::white, {QEasingCurve(QEasingCurve::Linear), 100000, false});
    QVariantAnimation *motion = coverMotion(target);
    ASSERT_NE(motion, nullptr);
    motion->pause();
    // The remaining alpha of 0.01 makes 2.55 levels, rounded to 3. That is the blue seen below
    // over the red picture, although the target itself has turned blue by then.
    motion->setCurrentTime(99000); // three levels of white left
    target.setPalette(QPalette(Qt::blue));
    // Carries out any deletion already asked for; without this, a cover that had ended too early
    // could still be found.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_NE(cover(), nullptr) << "a step still to come changes the pixels";
    EXPECT_EQ(Pixels::at(target.grab().toImage(), 80, 60).blue(), 3)
            << "the picture taken at the start";

    // The alpha left is 0.001, about a quarter of a level, which can no longer alter a pixel.
    motion->setCurrentTime(99900);
    ASSERT_EVENTUALLY(cover() == nullptr);
    EXPECT_EQ(Pixels::at(target.grab().toImage(), 80, 60), QColor(Qt::blue));

    // A spring reaches its look at rest long before it settles: half way
    // through its length it has passed its target, and what is left of its
    // swing stays under half a level of the colour.
    const Settings settings(std::make_unique<MemorySettingsBackend>());
    const Motion spring = Animation::plumora(settings);
    Animation::fadeInStill(&target, Qt::white, spring);
    // The earlier animation went with its cover, so the pointer has to be fetched again.
    motion = coverMotion(target);
    ASSERT_NE(motion, nullptr);
    motion->pause();
    motion->setCurrentTime(spring.durationMs / 10);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_NE(cover(), nullptr);
    // With damping 0.72 the first overshoot is about e^(-3.26), or 0.038, and the dip after it
    // about its square, 0.0015. That is 0.4 of a level in 255, too little to show.
    motion->setCurrentTime(spring.durationMs / 2);
    ASSERT_EVENTUALLY(cover() == nullptr);
    EXPECT_EQ(Pixels::at(target.grab().toImage(), 80, 60), QColor(Qt::blue));
}

// A fade whose progress is followed runs its whole length: the follower
// draws with the position, not only the cover.
TEST(Animation, AFollowedFadeRunsItsWholeLength)
{
    QWidget target;
    target.resize(100, 80);
    target.show();
    QList<qreal> positions;
    Animation::fadeIn(&target, Qt::white, {QEasingCurve(QEasingCurve::Linear), 100000, false},
                      [&](qreal position) { positions.append(position); });
    QVariantAnimation *motion = coverMotion(target);
    ASSERT_NE(motion, nullptr);
    motion->pause();
    // Only 0.0001 of the fade is left, far less than what lets a still fade end early, so a cover
    // found here is kept for the follower's sake.
    motion->setCurrentTime(99990);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_NE(target.findChild<QWidget *>(u"fadeCover"_qs), nullptr);
    EXPECT_LT(positions.last(), 1);
}

// A still fade after another of the same size shows its own target, never
// what the picture of the last one held.
TEST(Animation, EachStillFadeShowsItsOwnTarget)
{
    const Motion slow{QEasingCurve(QEasingCurve::Linear), 100000, false};
    // Red, blue and red again at one size, so a picture kept from the last fade would show in
    // either direction. Each target is destroyed with its fade unfinished.
    for (const QColor &look : {QColor(Qt::red), QColor(Qt::blue), QColor(Qt::red)}) {
        QWidget target;
        target.setAutoFillBackground(true);
        target.setPalette(QPalette(look));
        target.resize(140, 100);
        target.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&target));
        Animation::fadeInStill(&target, Qt::white, slow);
        QVariantAnimation *motion = coverMotion(target);
        ASSERT_NE(motion, nullptr);
        motion->pause();
        motion->setCurrentTime(90000);
        const QColor seen = Pixels::at(target.grab().toImage(), 70, 50);
        // At nine tenths, a tenth of white adds 25.5: a channel of 255 stays at 255, and one of 0
        // rises to 25.5.
        EXPECT_NEAR(seen.red(), look.red() * 0.9 + 25.5, 2) << qPrintable(look.name());
        EXPECT_NEAR(seen.blue(), look.blue() * 0.9 + 25.5, 2) << qPrintable(look.name());
    }
}
