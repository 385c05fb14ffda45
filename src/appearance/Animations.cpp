#include "appearance/Animations.h"
#include "appearance/BandedFill.h"

#include "platform/Settings.h"

#include <QPixmap>

#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

namespace {

constexpr double mainResponse = 0.42;
constexpr double mainDamping = 0.72;
constexpr double quickResponse = 0.28;
constexpr double quickDamping = 0.6;
constexpr double foldResponse = 0.3;
constexpr double foldDamping = 1.0;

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

qreal foldSpring(qreal progress)
{
    if (progress >= 1)
        return 1;
    const double length = Animation::springSettleTime(foldResponse, foldDamping);
    return Animation::springPosition(foldResponse, foldDamping, progress * length);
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
    if (damping >= 1) // critically damped: no overshoot
        return 1 - (1 + omega * t) * std::exp(-omega * t);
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

// Lies over its parent in one colour, or as a picture, at an opacity that
// falls as the fade goes on, and lets the mouse through.
class FadeCover : public QWidget
{
public:
    FadeCover(QWidget *target, const QColor &color)
        : FadeCover(target, color, QPixmap())
    { }
    FadeCover(QWidget *target, const QPixmap &picture)
        : FadeCover(target, QColor(), picture)
    { }

    void setCover(qreal cover)
    {
        m_cover = cover;
        if (m_still && m_picture.isNull() && cover < 1)
            takeStill();
        // A step that changes no pixel is not drawn: past its first crossing
        // a spring's cover stays within one step of nothing for most of its
        // length, and each drawing covers the whole target.
        const std::pair<int, int> look{int(std::lround(std::clamp(cover, 0.0, 1.0) * 255)),
                                       m_slide ? int(std::lround(cover * height())) : 0};
        if (look == m_drawnLook)
            return;
        m_drawnLook = look;
        update();
    }

    // Stands for the target with a picture of it from now on: the cover is
    // then opaque, and the target under it is not drawn again.
    void useStill()
    {
        m_still = true;
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    // With a still, lets the picture come down from the top edge as it
    // fades in, by the cover's share of the height.
    void slideFromTop() { m_slide = true; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() && event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        else if (watched == parent() && event->type() == QEvent::ChildAdded)
            raise();
        return false;
    }

    void paintEvent(QPaintEvent *) override
    {
        if (m_takingStill)
            return; // the target is being drawn for its picture
        QPainter painter(this);
        const qreal cover = std::clamp(m_cover, 0.0, 1.0);
        if (m_still && m_slide) {
            // A spring past its end carries the picture a little below its place.
            painter.fillRect(rect(), m_color);
            if (!m_picture.isNull()) {
                painter.setOpacity(1 - cover);
                painter.drawPixmap(QPointF(0, -m_cover * height()), m_picture);
            }
            return;
        }
        if (m_still) {
            if (!m_picture.isNull())
                painter.drawPixmap(0, 0, m_picture);
            QColor color = m_color;
            color.setAlphaF(float(cover));
            BandedFill::fillRect(painter, rect(), color);
            return;
        }
        if (!m_picture.isNull()) {
            painter.setOpacity(cover);
            painter.drawPixmap(0, 0, m_picture);
            return;
        }
        QColor color = m_color;
        color.setAlphaF(float(cover * m_color.alphaF()));
        BandedFill::fillRect(painter, rect(), color);
    }

private:
    FadeCover(QWidget *target, const QColor &color, const QPixmap &picture)
        : QWidget(target)
        , m_color(color)
        , m_picture(picture)
    {
        setObjectName(QStringLiteral("fadeCover"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setGeometry(target->rect());
        target->installEventFilter(this);
        raise();
        show();
    }

    // The target drawn over the cover's opaque colour: a picture without an
    // alpha channel is copied, not blended, on each step of the fade.
    static QPixmap opaqueStill(QWidget &target, const QColor &color)
    {
        QPixmap still(target.size() * target.devicePixelRatioF());
        still.setDevicePixelRatio(target.devicePixelRatioF());
        still.fill(color);
        target.render(&still, QPoint(), QRegion(target.rect()),
                      QWidget::DrawWindowBackground | QWidget::DrawChildren | QWidget::IgnoreMask);
        return still;
    }

    void takeStill()
    {
        // An opaque child is left out of its parent's drawing: the cover
        // stops being one while the target is drawn for its picture.
        m_takingStill = true;
        setAttribute(Qt::WA_OpaquePaintEvent, false);
        m_picture = opaqueStill(*parentWidget(), m_color);
        setAttribute(Qt::WA_OpaquePaintEvent, m_still);
        m_takingStill = false;
    }

    QColor m_color;
    QPixmap m_picture;
    qreal m_cover = 1;
    // The opacity step and slide offset last drawn.
    std::pair<int, int> m_drawnLook{255, 0};
    bool m_still = false;
    bool m_slide = false;
    bool m_takingStill = false;
};

// Fades the cover out and deletes it.
void fadeOut(FadeCover *cover, const Motion &motion, std::function<void(qreal)> progress)
{
    auto *fade = new QVariantAnimation(cover);
    Animation::apply(*fade, motion);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    QObject::connect(fade, &QVariantAnimation::valueChanged, cover,
                     [cover, progress](const QVariant &value) {
                         const qreal position = value.toReal();
                         cover->setCover(1 - position);
                         if (progress)
                             progress(position);
                     });
    QObject::connect(fade, &QVariantAnimation::finished, cover, [cover, progress] {
        if (progress)
            progress(1);
        cover->deleteLater();
    });
    if (progress)
        progress(0);
    fade->start();
}

// A fade started again replaces the one under way.
void removeCover(QWidget *target)
{
    delete target->findChild<FadeCover *>(QStringLiteral("fadeCover"), Qt::FindDirectChildrenOnly);
}

} // namespace

void Animation::fadeIn(QWidget *target, const QColor &background, const Motion &motion,
                       std::function<void(qreal)> progress)
{
    removeCover(target);
    fadeOut(new FadeCover(target, background), motion, std::move(progress));
}

void Animation::fadeInStill(QWidget *target, const QColor &background, const Motion &motion)
{
    removeCover(target);
    auto *cover = new FadeCover(target, background);
    if (background.alpha() == 255)
        cover->useStill();
    fadeOut(cover, motion, {});
}

void Animation::slideInStill(QWidget *target, const QColor &background, const Motion &motion)
{
    if (background.alpha() != 255) {
        fadeIn(target, background, motion);
        return;
    }
    removeCover(target);
    auto *cover = new FadeCover(target, background);
    cover->useStill();
    cover->slideFromTop();
    fadeOut(cover, motion, {});
}

void Animation::crossFade(QWidget *target, const Motion &motion)
{
    if (!target->isVisible())
        return;
    removeCover(target);
    const QPixmap before = target->grab();
    fadeOut(new FadeCover(target, before), motion, {});
}
