#include "appearance/Animations.h"

#include "platform/Settings.h"

#include <QVariantAnimation>

#include <cmath>
#include <numbers>

namespace {

constexpr double mainResponse = 0.42;
constexpr double mainDamping = 0.72;
constexpr double quickResponse = 0.28;
constexpr double quickDamping = 0.6;

// Easing functions take only the progress, so each spring gets its own.
qreal mainSpring(qreal progress)
{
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
    return !(value.isBool() && !value.toBool());
}

double Animation::springPosition(double response, double damping, double t)
{
    const double omega = 2 * std::numbers::pi / response;
    const double decay = damping * omega;
    const double damped = omega * std::sqrt(1 - damping * damping);
    return 1
           - std::exp(-decay * t) * (std::cos(damped * t) + decay / damped * std::sin(damped * t));
}

double Animation::springSettleTime(double response, double damping)
{
    const double omega = 2 * std::numbers::pi / response;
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

Motion Animation::plumora()
{
    return plumora(Settings::standard());
}

Motion Animation::plumoraQuick()
{
    return plumoraQuick(Settings::standard());
}

void Animation::apply(QVariantAnimation &animation, const Motion &motion)
{
    animation.setEasingCurve(motion.curve);
    animation.setDuration(motion.durationMs);
}
