/*
 * Builds the motions that animations run with, and lays fading covers over widgets so that a
 * change of look blends in. A motion is an easing curve with a length: a spring worked out from
 * its response and damping, or a plain ease when the setting turns springs off. Each fade first
 * retires the covers already on its target, has FadeCover make a new one and hands it to fadeOut,
 * whose animation thins the cover and lets it leave. Transactions form a stack through one shared
 * pointer, from which the innermost motion is read.
 */
#include "appearance/Animations.h"
#include "appearance/FadeCover.h"

#include "platform/Settings.h"

#include <QVariantAnimation>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace {

// Responses are in seconds. The lengths follow from these pairs: about 641 ms for the main spring,
// 513 ms for the quick one and 441 ms for the fold.
constexpr double mainResponse = 0.42;
constexpr double mainDamping = 0.72;
constexpr double quickResponse = 0.28;
constexpr double quickDamping = 0.6;
constexpr double foldResponse = 0.3;
constexpr double foldDamping = 1.0;

// Easing functions take only the progress, so each spring gets its own.
qreal mainSpring(qreal progress)
{
    // At its settle time the spring is still a trace off its target, so the end is set to exactly
    // 1. Before that the progress is turned back into seconds: 0.5 of 0.641 s asks for the
    // position at 0.32 s.
    if (progress >= 1)
        return 1;
    const double length = Animation::springSettleTime(mainResponse, mainDamping);
    return Animation::springPosition(mainResponse, mainDamping, progress * length);
}

qreal quickSpring(qreal progress)
{
    if (progress >= 1)
        return 1;
    const double length = Animation::springSettleTime(quickResponse, quickDamping);
    return Animation::springPosition(quickResponse, quickDamping, progress * length);
}

qreal foldSpring(qreal progress)
{
    if (progress >= 1)
        return 1;
    const double length = Animation::springSettleTime(foldResponse, foldDamping);
    return Animation::springPosition(foldResponse, foldDamping, progress * length);
}

// function must be the easing function made for the same response and damping, since it stretches
// its progress over the settle time that is computed here as the length.
Motion spring(QEasingCurve::EasingFunction function, double response, double damping)
{
    QEasingCurve curve;
    curve.setCustomType(function);
    return {curve, int(std::lround(Animation::springSettleTime(response, damping) * 1000)), true};
}

} // namespace

bool Animation::springsOn(const Settings &settings)
{
    const QJsonValue value = settings.value(QString::fromLatin1(bouncyKey));
    // A string or a number in the setting is no Boolean and leaves the springs on.
    return !(value.isBool() && !value.toBool());
}

double Animation::springPosition(double response, double damping, double t)
{
    const double omega = 2 * std::numbers::pi / response;
    if (damping >= 1) // critically damped: no overshoot
        return 1 - (1 + omega * t) * std::exp(-omega * t);
    // Below a damping of 1 the spring swings past its target: the main one by about 4 % near 0.3
    // s, the quick one by about 9 % near 0.18 s. At a damping of 1 damped would be 0 and the
    // division below would fail, hence the separate case above.
    const double decay = damping * omega;
    const double damped = omega * std::sqrt(1 - damping * damping);
    return 1
           - std::exp(-decay * t) * (std::cos(damped * t) + decay / damped * std::sin(damped * t));
}

double Animation::springSettleTime(double response, double damping)
{
    const double omega = 2 * std::numbers::pi / response;
    if (damping >= 1)
        return 9.233 / omega; // where (1 + x) e^-x falls to 0.001
    // The time at which the decay factor e^(-damping * omega * t) has fallen to 0.001. Both
    // response and damping must be above 0.
    return std::log(1000.0) / (damping * omega);
}

Motion Animation::plumora(const Settings &settings)
{
    if (springsOn(settings))
        return spring(mainSpring, mainResponse, mainDamping);
    return {QEasingCurve(QEasingCurve::InOutQuad), 220, false};
}

Motion Animation::plumoraQuick(const Settings &settings)
{
    if (springsOn(settings))
        return spring(quickSpring, quickResponse, quickDamping);
    return {QEasingCurve(QEasingCurve::OutQuad), 150, false};
}

Motion Animation::sidebarFold(const Settings &settings)
{
    if (springsOn(settings))
        return spring(foldSpring, foldResponse, foldDamping);
    return {QEasingCurve(QEasingCurve::OutCubic), 300, false};
}

namespace {
Animation::Transaction *innermost = nullptr;
} // namespace

// Puts itself on top of the stack and remembers the one below, which the destructor puts back.
// Transactions must therefore end in the reverse order of their making, as local variables do.
Animation::Transaction::Transaction(const Motion &motion)
    : m_motion(motion)
    , m_outer(innermost)
{
    innermost = this;
}

Animation::Transaction::~Transaction()
{
    innermost = m_outer;
}

std::optional<Motion> Animation::Transaction::current()
{
    if (!innermost)
        return std::nullopt;
    return innermost->m_motion;
}

void Animation::apply(QVariantAnimation &animation, const Motion &motion)
{
    animation.setEasingCurve(motion.curve);
    animation.setDuration(motion.durationMs);
}

namespace {

// The share of the motion from which on every step draws what its last
// step draws: a spring reaches its look at rest long before it settles,
// and the steps after that change nothing.
qreal settledFrom(const FadeCover &cover, const Motion &motion)
{
    const int samples = std::max(1, motion.durationMs);
    const FadeCover::Look last = cover.lookAt(1 - motion.curve.valueForProgress(1));
    // Walks back from the end, about a millisecond a step, to the last sample that looks
    // different; the one after it is the answer. If sample 500 of 641 is the last to differ, the
    // result is 501 / 641, about 0.78.
    for (int sample = samples; sample >= 0; --sample) {
        const qreal progress = qreal(sample) / samples;
        if (cover.lookAt(1 - motion.curve.valueForProgress(progress)) != last)
            return qreal(sample + 1) / samples;
    }
    return 0;
}

// Fades the cover out and deletes it. Without a watcher of its progress the
// cover goes as soon as no later step would change what it draws.
void fadeOut(FadeCover *cover, const Motion &motion, std::function<void(qreal)> progress)
{
    // The animation is the cover's child, so it goes with the cover, and fadeProgress finds it
    // there.
    auto *fade = new QVariantAnimation(cover);
    Animation::apply(*fade, motion);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    // A watcher must hear every position up to the end, so with one the early leave is ruled out
    // by a share of 1.
    const qreal settled = progress ? 1 : settledFrom(*cover, motion);
    QObject::connect(fade, &QVariantAnimation::valueChanged, cover,
                     [cover, fade, progress, settled](const QVariant &value) {
                         const qreal position = value.toReal();
                         // A spring's position may pass 1, so the cover can be handed a value a
                         // little below 0.
                         cover->setCover(1 - position);
                         if (progress)
                             progress(position);
                         else if (settled < 1 && fade->currentTime() >= settled * fade->duration())
                             cover->leave();
                     });
    QObject::connect(fade, &QVariantAnimation::finished, cover, [cover, progress] {
        if (progress)
            progress(1);
        cover->leave();
    });
    if (progress)
        progress(0);
    fade->start();
}

FadeCover *coverOf(const QWidget *target)
{
    return target->findChild<FadeCover *>(FadeCover::coverName(), Qt::FindDirectChildrenOnly);
}

// A fade started again replaces the one under way, and the spent ones go
// under its cover.
void removeCover(QWidget *target)
{
    // Both names are searched, since a spent cover no longer answers to the name coverOf looks
    // for.
    for (const QString &name : {FadeCover::coverName(), FadeCover::spentName()}) {
        for (FadeCover *cover : target->findChildren<FadeCover *>(name, Qt::FindDirectChildrenOnly))
            cover->retire();
    }
}

void retireAll(const QList<FadeCover *> &covers)
{
    for (FadeCover *cover : covers)
        cover->retire();
}

} // namespace

void Animation::fadeIn(QWidget *target, const QColor &background, const Motion &motion,
                       std::function<void(qreal)> progress)
{
    removeCover(target);
    fadeOut(FadeCover::live(target, background), motion, std::move(progress));
}

namespace {

// A still fade over target replaces the one under way, and the still fades
// inside target end: what they fade in comes in with target's picture.
FadeCover *stillCover(QWidget *target, const QColor &background)
{
    removeCover(target);
    retireAll(FadeCover::stillCoversWithin(target));
    return FadeCover::still(target, background);
}

} // namespace

void Animation::fadeInStill(QWidget *target, const QColor &background, const Motion &motion)
{
    if (background.alpha() != 255) {
        fadeIn(target, background, motion);
        return;
    }
    fadeOut(stillCover(target, background), motion, {});
}

void Animation::slideInStill(QWidget *target, const QColor &background, const Motion &motion,
                             int distance)
{
    if (background.alpha() != 255) {
        fadeIn(target, background, motion);
        return;
    }
    FadeCover *cover = stillCover(target, background);
    // A distance of 0 stands for the default, the target's height from above. The slide is set
    // before fadeOut, which asks the cover for its looks over the whole motion.
    cover->slideFrom(distance != 0 ? distance : -target->height());
    fadeOut(cover, motion, {});
}

bool Animation::underStillFade(const QWidget *widget)
{
    for (const QWidget *shown = widget; shown; shown = shown->parentWidget()) {
        // widget's own cover counts as well as those of its parents; a cover that does not stand
        // for its target is passed over.
        if (const FadeCover *cover = coverOf(shown); cover && cover->standsForTarget())
            return true;
    }
    return false;
}

qreal Animation::fadeProgress(const QWidget *target)
{
    const FadeCover *cover = coverOf(target);
    const auto *motion = cover ? cover->findChild<QVariantAnimation *>() : nullptr;
    // A cover without an animation, as redrawWindowInParts leaves it, counts as a finished fade.
    return motion ? motion->currentValue().toReal() : 1;
}

void Animation::crossFade(QWidget *target, const Motion &motion)
{
    if (!target->isVisible())
        return;
    removeCover(target);
    // The look before holds the still fades inside target as they are now;
    // what they bring in comes in with target's new look.
    FadeCover *cover = FadeCover::crossing(target);
    retireAll(FadeCover::stillCoversWithin(target));
    fadeOut(cover, motion, {});
}

void Animation::crossFadeWindow(QWidget *window, const Motion &motion)
{
    if (!window->isVisible())
        return;
    removeCover(window);
    FadeCover *cover = FadeCover::crossingWindow(window);
    retireAll(FadeCover::stillCoversWithin(window));
    fadeOut(cover, motion, {});
}

void Animation::redrawWindowInParts(QWidget *window)
{
    if (!window->isVisible())
        return;
    removeCover(window);
    // With no parts to draw, the window is left to draw itself, its older covers already retired.
    if (FadeCover::partsOf(window, window->size()).isEmpty())
        return;
    FadeCover *cover = FadeCover::crossingWindow(window);
    retireAll(FadeCover::stillCoversWithin(window));
    // No fadeOut here: the cover itself ends the wait once the new look is drawn.
    cover->swapOnceDrawn();
}
