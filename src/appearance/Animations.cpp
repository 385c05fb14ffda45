#include "appearance/Animations.h"
#include "appearance/BandedFill.h"
#include "appearance/StillBlend.h"
#include "appearance/WindowPixels.h"

#include "platform/Settings.h"

#include <QEvent>
#include <QImage>
#include <QList>
#include <QPaintEvent>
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
// sizes (a page with the sidebar column beside it, a page without, and a
// small row that slides in on one of them): a fresh picture of a whole page
// is a few megabytes of memory the system hands over page by page as it is
// first written.
constexpr qsizetype keptStills = 3;

QList<QImage> &spareStills()
{
    static QList<QImage> spares;
    return spares;
}

QImage stillOfSize(const QSize &size, qreal pixelRatio, QImage::Format format)
{
    QList<QImage> &spares = spareStills();
    QImage still;
    for (qsizetype i = 0; i < spares.size(); ++i) {
        if (spares.at(i).size() == size && spares.at(i).format() == format) {
            still = spares.takeAt(i);
            break;
        }
    }
    if (still.isNull() || !still.isDetached())
        still = QImage(size, format);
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
//
// A cover that stands for its target keeps a picture of it, read from the
// window where the target was just drawn in place, and writes each step of
// the fade from that picture straight into the window: the target is drawn
// once, in place, for the whole fade, and the window holds its look when
// the fade ends. Until its first step the cover is of one colour, and the
// target is not drawn under it. Whatever is drawn under it after that (a
// change, a hover, a resize) is read into the picture as it is drawn, so
// the steps show it and nothing stale is left.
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
        // A step that changes no pixel is not drawn: past its first crossing
        // a spring's cover stays within one step of nothing for most of its
        // length, and each drawing covers the whole target.
        const Look look = lookAt(cover);
        if (look == m_drawnLook)
            return;
        m_drawnLook = look;
        if (m_stands)
            drawStep();
        else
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

    // Stands for the target with a picture of it from its first step on.
    void useStill()
    {
        m_stands = true;
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    bool standsForTarget() const { return m_stands; }
    // With a still, lets the picture come down from the top edge as it
    // fades in, by the cover's share of the height.
    void slideFromTop() { m_slide = true; }

    // Goes once the fade has no step left to draw. A cover that drew its
    // steps into the window has left the target's look there: taking it
    // away would have the target drawn again, so it stays, drawing nothing,
    // until the target hides.
    void leave()
    {
        if (m_spent)
            return;
        if (!m_stands || testAttribute(Qt::WA_OpaquePaintEvent)) {
            deleteLater();
            return;
        }
        m_spent = true;
        setObjectName(spentCoverName());
        // Left out of the window's drawing, and of what lies over others.
        setUpdatesEnabled(false);
        for (QVariantAnimation *motion : findChildren<QVariantAnimation *>())
            motion->deleteLater();
        if (!m_still.isNull())
            keepSpareStill(std::move(m_still));
        m_still = QImage();
        m_known = QRegion();
    }

    static QString spentCoverName() { return QStringLiteral("spentFadeCover"); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() && event->type() == QEvent::Hide && m_spent) {
            deleteLater();
        } else if (watched == parent() && event->type() == QEvent::Resize) {
            setGeometry(parentWidget()->rect());
            m_known = QRegion();
        } else if (watched == parent() && event->type() == QEvent::ChildAdded && !m_spent) {
            raise();
        }
        return false;
    }

    void paintEvent(QPaintEvent *event) override
    {
        if (m_spent)
            return;
        QPainter painter(this);
        const qreal cover = std::clamp(m_cover, 0.0, 1.0);
        if (m_stands) {
            if (testAttribute(Qt::WA_OpaquePaintEvent)) {
                painter.fillRect(rect(), m_color); // the look before the first step
                return;
            }
            if (!WindowPixels::paintsIntoWindow(painter, this)) {
                drawStill(painter); // a picture of the target, such as a grab
                return;
            }
            keepDrawnBeneath(event->region());
            m_overlays.forget(event->region());
            if (m_slide) {
                drawStill(painter);
                return;
            }
            // What lies beneath is the target as the picture holds it.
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

    // Writes the step into the window from the picture, with the widgets
    // that lie over the target drawn over it again. Where the picture lacks
    // the target, the window draws the target and the cover in place first.
    void drawStep()
    {
        if (testAttribute(Qt::WA_OpaquePaintEvent)) {
            // The target was not drawn under the cover of one colour.
            setAttribute(Qt::WA_OpaquePaintEvent, false);
            m_known = QRegion();
        }
        m_overlays.refresh();
        const QRegion shown = WindowPixels::inView(this) - m_overlays.hidden();
        const QRegion missing = shown - m_known;
        if (!missing.isEmpty()) {
            const bool nothingKept = m_known.isEmpty();
            repaint(missing);
            if (nothingKept)
                return; // the whole step was drawn in place
        }
        const QRegion direct = shown - missing;
        if (!WindowPixels::drawOver(this, direct, [&](QImage &pixels, const QPoint &offset) {
                drawStillInto(pixels, offset, direct);
            }))
            update(); // drawn once the window shows again
    }

    // Writes the step into the window's pixels over region, with offset the
    // cover's place in them.
    void drawStillInto(QImage &pixels, const QPoint &offset, const QRegion &region)
    {
        QPainter painter;
        if (!m_slide && pixels.devicePixelRatio() == 1 && StillBlend::handles(pixels)
            && pixels.format() == m_still.format()) {
            QColor color = m_color;
            color.setAlphaF(float(std::clamp(m_cover, 0.0, 1.0)));
            for (const QRect &rect : region)
                StillBlend::blend(pixels, offset, m_still, rect, color);
        } else {
            WindowPixels::beginOver(painter, pixels, offset, region);
            drawStill(painter);
        }
        if (!m_overlays.anySeeThrough())
            return;
        if (!painter.isActive())
            WindowPixels::beginOver(painter, pixels, offset, region);
        m_overlays.draw(painter);
    }

    // The fade's look drawn from the picture, over what the painter holds
    // where the picture lacks the target.
    void drawStill(QPainter &painter)
    {
        const qreal cover = std::clamp(m_cover, 0.0, 1.0);
        if (m_slide) {
            // A spring past its end carries the picture a little below its place.
            painter.fillRect(rect(), m_color);
            const QPointF place(0, -m_cover * height());
            painter.save();
            painter.setClipRegion(m_known.translated(place.toPoint()), Qt::IntersectClip);
            painter.setOpacity(1 - cover);
            painter.drawImage(place, m_still);
            painter.restore();
            return;
        }
        if (!m_known.isEmpty()) {
            painter.save();
            painter.setClipRegion(m_known, Qt::IntersectClip);
            painter.drawImage(0, 0, m_still);
            painter.restore();
        }
        QColor color = m_color;
        color.setAlphaF(float(cover));
        BandedFill::fillRect(painter, rect(), color);
    }

    // Reads what the window has just drawn beneath the cover over region
    // into the picture.
    void keepDrawnBeneath(const QRegion &region)
    {
        const QImage *pixels = WindowPixels::of(this);
        if (!pixels) {
            m_known -= region;
            return;
        }
        const qreal pixelRatio = pixels->devicePixelRatio();
        const QSize size = (QSizeF(this->size()) * pixelRatio).toSize();
        if (m_still.size() != size || m_still.format() != pixels->format()) {
            if (!m_still.isNull())
                keepSpareStill(std::move(m_still));
            m_still = stillOfSize(size, pixelRatio, pixels->format());
            m_known = QRegion();
        }
        if (WindowPixels::copyInto(this, region, m_still))
            m_known += region;
        else
            m_known -= region;
    }

    QColor m_color;
    // The target's look before a cross fade.
    QPixmap m_past;
    // The target's look as last drawn in the window, where m_known says.
    QImage m_still;
    QRegion m_known;
    WindowPixels::Overlays m_overlays{this};
    qreal m_cover = 1;
    Look m_drawnLook{255, 0};
    bool m_stands = false;
    bool m_slide = false;
    bool m_spent = false;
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
    return target->findChild<FadeCover *>(QStringLiteral("fadeCover"), Qt::FindDirectChildrenOnly);
}

// A fade started again replaces the one under way, and the spent ones go
// under its cover.
void removeCover(QWidget *target)
{
    delete coverOf(target);
    qDeleteAll(target->findChildren<FadeCover *>(FadeCover::spentCoverName(),
                                                 Qt::FindDirectChildrenOnly));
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
