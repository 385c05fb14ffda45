#include "canvas/CanvaReveal.h"

#include "canvas/CanvaPanels.h"

#include <cmath>

namespace {

// Starts quickly and slows down to rest.
QEasingCurve easeOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

} // namespace

CanvaReveal::CanvaReveal(CanvaPanel &panel)
    : QObject(&panel)
    , m_panel(panel)
    , m_shown(!panel.isHidden())
    , m_progress(m_shown ? 1 : 0)
{
    m_animation.setEasingCurve(easeOut());
    // Setting the ends of a stopped animation reports a value too.
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        if (isRunning())
            setProgress(value.toDouble());
    });
    connect(&m_animation, &QAbstractAnimation::finished, this, &CanvaReveal::finish);
}

QPoint CanvaReveal::placeAt(double progress, QPoint place, int width)
{
    // Out of sight, the panel's trailing edge meets the board's leading one.
    const double away = (1 - progress) * (place.x() + width);
    return {place.x() - int(std::lround(away)), place.y()};
}

void CanvaReveal::setRestingPlace(QPoint place)
{
    m_place = place;
    setProgress(m_progress);
}

void CanvaReveal::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    const double target = shown ? 1 : 0;
    const QWidget *board = m_panel.parentWidget();
    if (!board || !board->isVisible()) {
        m_animation.stop();
        setProgress(target);
        finish();
        return;
    }
    // Turning back midway takes the part of the time that is left.
    m_animation.stop();
    m_animation.setStartValue(m_progress);
    m_animation.setEndValue(target);
    m_animation.setDuration(
            std::max(1, int(std::lround(durationMs * std::abs(target - m_progress)))));
    if (shown)
        m_panel.show();
    m_animation.start();
}

void CanvaReveal::setProgress(double progress)
{
    m_progress = progress;
    m_panel.setOpacity(progress);
    m_panel.moveWithShadow(placeAt(progress, m_place, m_panel.width()));
    Q_EMIT progressChanged(progress);
}

void CanvaReveal::finish()
{
    m_panel.setVisible(m_shown);
}
