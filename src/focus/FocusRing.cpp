/*
 * Draws a circular progress ring with a symbol inside and a shading spread over a widget's whole
 * area, both in the palette's colours. The ring keeps two values, the progress it was told and the
 * one on screen; an animation moves the second towards the first, and each step asks for a
 * repaint. The static paint() does all the ring's drawing, so it also serves a painter that
 * belongs to no ring widget.
 */
#include "focus/FocusRing.h"

#include "appearance/Icons.h"
#include "appearance/Theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

FocusRing::FocusRing(qreal size, QWidget *parent)
    : QWidget(parent)
    , m_size(size)
    , m_glide(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(sizeHint());
    m_glide->setDuration(glideMs);
    m_glide->setEasingCurve(QEasingCurve::Linear);
    // Only the value on screen moves here; progress() already returns the target while the arc is
    // still gliding.
    connect(m_glide, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_shown = value.toDouble();
        update();
    });
}

QString FocusRing::symbol() const
{
    return m_running ? QStringLiteral("pause.fill") : QStringLiteral("play.fill");
}

// Repeating the current value leaves a running glide alone. The first value, and one set while
// hidden, appears at once. m_placed tells a first value of 0 from the initial 0, which would
// otherwise return early and leave the ring unplaced.
void FocusRing::setProgress(double progress)
{
    if (m_placed && progress == m_progress)
        return;
    m_progress = progress;
    m_glide->stop();
    if (!m_placed || !isVisible()) {
        m_placed = true;
        m_shown = progress;
        update();
        return;
    }
    // Starting from what is on screen keeps the arc from jumping when a value arrives in
    // mid-glide.
    m_glide->setStartValue(m_shown);
    m_glide->setEndValue(progress);
    m_glide->start();
}

void FocusRing::setRunning(bool running)
{
    if (m_running == running)
        return;
    m_running = running;
    update();
}

// Half of the stroke lies outside the ring's frame, so the widget leaves
// room for it.
QSize FocusRing::sizeHint() const
{
    // Rounded up so that the stroke is not clipped: a size of 18 has a stroke of 2.34, and 20.34
    // becomes 21.
    const int side = int(std::ceil(m_size + lineWidth()));
    return {side, side};
}

void FocusRing::paint(QPainter &painter, QPointF centre, qreal size, double progress, bool running,
                      const Palette &palette)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal width = size * 0.13;
    const QRectF circle(centre.x() - size / 2, centre.y() - size / 2, size, size);

    QPen track(palette.divider, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    track.setMiterLimit(10);
    painter.setPen(track);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle);

    const double shown = std::clamp(progress, 0.0, 1.0);
    // A zero-length arc with round caps could still leave a dot at the top, so none is drawn at 0.
    if (shown > 0) {
        QPen arc(palette.accent, width, Qt::SolidLine, Qt::RoundCap, Qt::MiterJoin);
        arc.setMiterLimit(10);
        painter.setPen(arc);
        QPainterPath path;
        // Qt counts degrees anticlockwise from three o'clock, so 90 is the top and a negative
        // sweep runs clockwise. A progress of 0.25 sweeps -90 and ends at three o'clock.
        path.arcMoveTo(circle, 90);
        path.arcTo(circle, 90, -360 * shown); // clockwise from twelve o'clock
        painter.drawPath(path);
    }

    // The symbols keep a margin inside their box: the box fills the ring.
    const qreal symbol = size * 0.72;
    Icons::paint(painter, QRectF(centre.x() - symbol / 2, centre.y() - symbol / 2, symbol, symbol),
                 running ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"),
                 palette.accent);
    painter.restore();
}

void FocusRing::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()).center(), m_size, m_shown, m_running,
          PaletteEnvironment::of(this));
}

FocusVignette::FocusVignette(qreal edge, QWidget *parent)
    : QWidget(parent)
    , m_edge(edge)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

qreal FocusVignette::shadeOpacity(const Palette &palette)
{
    return palette.isDark ? 0.28 : 0.1;
}

void FocusVignette::paintEvent(QPaintEvent *)
{
    const Palette palette = PaletteEnvironment::of(this);
    QPainter painter(this);
    const QRectF area = rect();
    const auto paper = [&](qreal alpha) {
        QColor colour = palette.paper;
        colour.setAlphaF(float(alpha));
        return colour;
    };

    QLinearGradient top(0, 0, 0, topBand());
    top.setColorAt(0, paper(0.9));
    top.setColorAt(1, paper(0));
    painter.fillRect(QRectF(0, 0, area.width(), topBand()), top);

    // With an edge of 90 the top band is 31.5 high and the bottom one 108, ending in solid paper.
    const qreal bottomTop = area.height() - bottomBand();
    QLinearGradient bottom(0, bottomTop, 0, area.height());
    bottom.setColorAt(0, paper(0));
    bottom.setColorAt(1, paper(1));
    painter.fillRect(QRectF(0, bottomTop, area.width(), bottomBand()), bottom);

    // Black multiplied over the picture darkens it exactly as black laid
    // over it at the same opacity, so plain blending draws the shade.
    QColor shade(Qt::black);
    shade.setAlphaF(float(shadeOpacity(palette)));
    // The radius does not scale with the widget: shading begins 350 from the centre and is
    // strongest at 700. In an area of 600 by 400 the corners lie about 360 away and are barely
    // darkened.
    QRadialGradient corners(area.center(), shadeRadius);
    corners.setColorAt(0, Qt::transparent);
    corners.setColorAt(0.5, Qt::transparent);
    corners.setColorAt(1, shade);
    corners.setSpread(QGradient::PadSpread);
    painter.fillRect(area, corners);
}
