#include "appearance/Animations.h"
#include "appearance/BandedFill.h"

#include "platform/Settings.h"

#include <QEvent>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPixmap>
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

// The pictures of the last still fades, kept for the next ones of the same
// sizes (a page with the sidebar column beside it, a page without): a fresh
// picture of a whole page is a few megabytes of memory the system hands
// over page by page as it is first written.
constexpr qsizetype keptStills = 2;

QList<QImage> &spareStills()
{
    static QList<QImage> spares;
    return spares;
}

QImage stillOfSize(const QSize &size, qreal pixelRatio)
{
    QList<QImage> &spares = spareStills();
    QImage still;
    for (qsizetype i = 0; i < spares.size(); ++i) {
        if (spares.at(i).size() == size) {
            still = spares.takeAt(i);
            break;
        }
    }
    if (still.isNull() || !still.isDetached())
        still = QImage(size, QImage::Format_RGB32);
    still.setDevicePixelRatio(pixelRatio);
    return still;
}

void keepSpareStill(QImage still)
{
    QList<QImage> &spares = spareStills();
    spares.prepend(std::move(still));
    if (spares.size() > keptStills)
        spares.resize(keptStills);
}

// Lies over its parent in one colour, or as a picture, at an opacity that
// falls as the fade goes on, and lets the mouse through.
class FadeCover : public QWidget
{
public:
    FadeCover(QWidget *target, const QColor &color)
        : FadeCover(target, color, QPixmap())
    { }
    FadeCover(QWidget *target, const QPixmap &past)
        : FadeCover(target, QColor(), past)
    { }
    ~FadeCover() override
    {
        if (!m_still.isNull())
            keepSpareStill(std::move(m_still));
    }

    void setCover(qreal cover)
    {
        m_cover = cover;
        if (m_stands && m_still.isNull() && cover < 1)
            takeStill();
        // A step that changes no pixel is not drawn: past its first crossing
        // a spring's cover stays within one step of nothing for most of its
        // length, and each drawing covers the whole target.
        const Look look = lookAt(cover);
        if (look == m_drawnLook)
            return;
        m_drawnLook = look;
        update();
    }

    // What the cover draws at the given cover: its opacity step, and with a
    // slide the picture's offset.
    using Look = std::pair<int, int>;
    Look lookAt(qreal cover) const
    {
        // The engine draws a picture at an opacity of 256 steps, a colour
        // at an alpha of 255.
        const int steps = m_past.isNull() ? 255 : 256;
        return {int(std::lround(std::clamp(cover, 0.0, 1.0) * steps)),
                m_slide ? int(std::lround(cover * height())) : 0};
    }

    // Stands for the target with a picture of it from now on: the cover is
    // then opaque, and the target under it is not drawn again.
    void useStill()
    {
        m_stands = true;
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    bool standsForTarget() const { return m_stands; }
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
        if (m_stands && m_slide) {
            // A spring past its end carries the picture a little below its place.
            painter.fillRect(rect(), m_color);
            if (!m_still.isNull()) {
                painter.setOpacity(1 - cover);
                painter.drawImage(QPointF(0, -m_cover * height()), m_still);
            }
            return;
        }
        if (m_stands) {
            if (!m_still.isNull())
                painter.drawImage(0, 0, m_still);
            QColor color = m_color;
            color.setAlphaF(float(cover));
            BandedFill::fillRect(painter, rect(), color);
            return;
        }
        if (!m_past.isNull()) {
            painter.setOpacity(cover);
            painter.drawPixmap(0, 0, m_past);
            return;
        }
        QColor color = m_color;
        color.setAlphaF(float(cover * m_color.alphaF()));
        BandedFill::fillRect(painter, rect(), color);
    }

private:
    FadeCover(QWidget *target, const QColor &color, const QPixmap &past)
        : QWidget(target)
        , m_color(color)
        , m_past(past)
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
    void takeStill()
    {
        QWidget &target = *parentWidget();
        const qreal pixelRatio = target.devicePixelRatioF();
        m_still = stillOfSize(target.size() * pixelRatio, pixelRatio);
        m_still.fill(m_color);
        // An opaque child is left out of its parent's drawing: the cover
        // stops being one while the target is drawn for its picture.
        m_takingStill = true;
        setAttribute(Qt::WA_OpaquePaintEvent, false);
        target.render(&m_still, QPoint(), QRegion(target.rect()),
                      QWidget::DrawWindowBackground | QWidget::DrawChildren | QWidget::IgnoreMask);
        setAttribute(Qt::WA_OpaquePaintEvent, m_stands);
        m_takingStill = false;
    }

    QColor m_color;
    // The target's look before a cross fade.
    QPixmap m_past;
    // The target's look as the still fade began.
    QImage m_still;
    qreal m_cover = 1;
    Look m_drawnLook{255, 0};
    bool m_stands = false;
    bool m_slide = false;
    bool m_takingStill = false;
};

// The share of the motion from which on every step draws what its last
// step draws: a spring reaches its look at rest long before it settles,
// and the steps after that change nothing.
qreal settledFrom(const FadeCover &cover, const Motion &motion)
{
    const int samples = std::max(1, motion.durationMs);
    const FadeCover::Look last = cover.lookAt(1 - motion.curve.valueForProgress(1));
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
    auto *fade = new QVariantAnimation(cover);
    Animation::apply(*fade, motion);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    const qreal settled = progress ? 1 : settledFrom(*cover, motion);
    QObject::connect(fade, &QVariantAnimation::valueChanged, cover,
                     [cover, fade, progress, settled](const QVariant &value) {
                         const qreal position = value.toReal();
                         cover->setCover(1 - position);
                         if (progress)
                             progress(position);
                         else if (settled < 1 && fade->currentTime() >= settled * fade->duration())
                             cover->deleteLater();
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

FadeCover *coverOf(const QWidget *target)
{
    return target->findChild<FadeCover *>(QStringLiteral("fadeCover"), Qt::FindDirectChildrenOnly);
}

// A fade started again replaces the one under way.
void removeCover(QWidget *target)
{
    delete coverOf(target);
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

bool Animation::underStillFade(const QWidget *widget)
{
    for (const QWidget *shown = widget; shown; shown = shown->parentWidget()) {
        if (const FadeCover *cover = coverOf(shown); cover && cover->standsForTarget())
            return true;
    }
    return false;
}

void Animation::endFade(QWidget *target)
{
    removeCover(target);
}

void Animation::crossFade(QWidget *target, const Motion &motion)
{
    if (!target->isVisible())
        return;
    removeCover(target);
    const QPixmap before = target->grab();
    fadeOut(new FadeCover(target, before), motion, {});
}
