#include "appearance/FadeCover.h"

#include "appearance/BandedFill.h"
#include "appearance/FadePictures.h"
#include "appearance/ShowingAhead.h"

#include <QAbstractAnimation>
#include <QBackingStore>
#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

QList<FadeCover *> &coversAlive()
{
    static QList<FadeCover *> covers;
    return covers;
}

// The covers over windows that draw their targets ahead, in turn: the first
// draws, the others wait for it to be done. A part may send the window's
// waiting events, which would bring another cover's next part into the
// same turn of the event loop.
QList<FadeCover *> &windowCoversAhead()
{
    static QList<FadeCover *> covers;
    return covers;
}

// Whether painter, begun in widget's paint event, draws into the window
// rather than into a picture of widget (QWidget::render, QWidget::grab).
bool paintsIntoWindow(const QPainter &painter, const QWidget *widget)
{
    const QPaintEngine *engine = painter.paintEngine();
    QBackingStore *store = widget->backingStore();
    return engine && store && engine->paintDevice() == store->paintDevice();
}

// Whether the window leaves what lies beneath widget undrawn, as it does
// for a widget that fills itself.
bool drawnOpaque(const QWidget *widget)
{
    if (widget->graphicsEffect() || !widget->mask().isEmpty())
        return false;
    if (widget->testAttribute(Qt::WA_OpaquePaintEvent))
        return true;
    return widget->autoFillBackground()
           && widget->palette().brush(widget->backgroundRole()).isOpaque();
}

// The rows of the window's pixels a step draws at a time.
constexpr int bandPixels = 48;

// The parts of a picture compared, in cells of this many points: few
// enough rectangles to draw one by one, small enough to leave out the
// margins and gaps of a page.
constexpr int cellWidth = 32;
constexpr int cellHeight = 16;

// The cells of a picture of size points, at pixelRatio and with its points
// starting phase pixels into it, in which differs finds a row of pixels that
// changes: differs(y, from, to) is given a row and the picture's columns
// [from, to) in pixels.
template<class Differs>
QRegion cellsWhere(const QSize &size, qreal pixelRatio, const QPointF &phase, const QSize &pixels,
                   Differs differs)
{
    QRegion region;
    for (int top = 0; top < size.height(); top += cellHeight) {
        const int bottom = std::min(top + cellHeight, size.height());
        const int firstRow = int(std::floor(top * pixelRatio + phase.y()));
        const int endRow =
                std::min(pixels.height(), int(std::ceil(bottom * pixelRatio + phase.y())));
        int runStart = -1;
        const auto endRun = [&](int end) {
            if (runStart >= 0)
                region += QRect(runStart, top, end - runStart, bottom - top);
            runStart = -1;
        };
        for (int left = 0; left < size.width(); left += cellWidth) {
            const int right = std::min(left + cellWidth, size.width());
            const int from = int(std::floor(left * pixelRatio + phase.x()));
            const int to = std::min(pixels.width(), int(std::ceil(right * pixelRatio + phase.x())));
            bool changes = false;
            for (int row = firstRow; row < endRow && !changes; ++row)
                changes = differs(row, from, to);
            if (changes && runStart < 0)
                runStart = left;
            else if (!changes)
                endRun(left);
        }
        endRun(size.width());
    }
    return region;
}

} // namespace

FadeCover *FadeCover::live(QWidget *target, const QColor &color)
{
    return new FadeCover(target, Kind::Live, color);
}

FadeCover *FadeCover::still(QWidget *target, const QColor &color)
{
    return new FadeCover(target, Kind::Still, color);
}

FadeCover *FadeCover::crossing(QWidget *target)
{
    QColor background = target->palette().color(QPalette::Window);
    background.setAlpha(255);
    return new FadeCover(target, Kind::Crossing, background);
}

FadeCover *FadeCover::crossingWindow(QWidget *target)
{
    // A window's pictures are the largest a fade takes. The pictures kept
    // are a page's, of no use to it: they go back to the system before it
    // takes its own.
    FadePictures::letKeptGo();
    QColor background = target->palette().color(QPalette::Window);
    background.setAlpha(255);
    return new FadeCover(target, Kind::Crossing, background, true);
}

FadeCover::FadeCover(QWidget *target, Kind kind, const QColor &color, bool wholeWindow)
    : QWidget(target)
    , m_kind(kind)
    , m_color(color)
    , m_wholeWindow(wholeWindow)
    , m_planPending(wholeWindow)
{
    setObjectName(coverName());
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // A cover that stands for its target hides it from the window.
    setAttribute(Qt::WA_OpaquePaintEvent, standsForTarget());
    setGeometry(target->rect());
    m_drawnLook = lookAt(m_cover);
    if (m_kind == Kind::Crossing) {
        m_phase = pixelPhase();
        // Over a window that shows its look, the look before stays in the
        // window's pixels, which the cover leaves as they are, and the steps
        // blend the new look into them.
        m_pastInWindow = windowKeepsLook();
        m_blending = m_pastInWindow;
        if (!m_pastInWindow) {
            m_past = FadePictures::take(picturePixels(), devicePixelRatioF());
            drawTarget(m_past, QRegion(rect()));
        }
    }
    target->installEventFilter(this);
    raise();
    show();
    coversAlive().append(this);
}

FadeCover::~FadeCover()
{
    endDrawingAhead();
    coversAlive().removeOne(this);
    letGo(m_picture);
    letGo(m_past);
}

void FadeCover::letGo(QImage &picture) const
{
    QImage gone = std::exchange(picture, QImage());
    // A window's new look comes seldom, and its pictures are the largest:
    // they go at once rather than wait for a fade of their size.
    if (!m_wholeWindow)
        FadePictures::keep(std::move(gone));
}

qsizetype FadeCover::sparePictureBytes()
{
    return FadePictures::keptBytes();
}

void FadeCover::keepSparePicturesFor(int milliseconds)
{
    FadePictures::keepFor(milliseconds);
}

QList<FadeCover *> FadeCover::stillCoversWithin(const QWidget *widget)
{
    QList<FadeCover *> within;
    for (FadeCover *cover : std::as_const(coversAlive())) {
        if (cover->standsForTarget() && !cover->m_spent && !cover->m_leaving
            && cover->parentWidget() != widget && widget->isAncestorOf(cover))
            within.append(cover);
    }
    return within;
}

void FadeCover::slideFrom(int distance)
{
    m_slide = distance;
    m_drawnLook = lookAt(m_cover);
}

FadeCover::Look FadeCover::lookAt(qreal cover) const
{
    // The engine fills a colour at one of 256 alphas (0 to 255), and draws a
    // picture at one of 257 opacities (0 to 256).
    const qreal clamped = std::clamp(cover, 0.0, 1.0);
    const int steps = m_kind == Kind::Crossing ? 256 : 255;
    // A spring past its end carries a sliding picture a little past its place.
    return {int(std::lround(clamped * steps)), int(std::lround(cover * m_slide))};
}

void FadeCover::setCover(qreal cover)
{
    if (m_spent)
        return;
    m_cover = cover;
    // A step that changes no pixel is not drawn: past its first crossing a
    // spring's cover stays within one step of nothing for most of its length.
    const Look look = lookAt(cover);
    if (look == m_drawnLook || !isVisible())
        return;
    // The parts drawn ahead, a turn each, come before the first step, which
    // would else draw what is left of them all at once: the colour stays
    // until then, and the step comes in the turn after the last part.
    if (!m_pictured && (m_partQueued || m_planPending)) {
        m_stepWaits = true;
        return;
    }
    m_drawnLook = look;
    if (m_kind == Kind::Live) {
        update();
        return;
    }
    // What waits to be drawn is drawn first: beneath a cover that has no
    // picture yet the window leaves the target undrawn, and the picture
    // taken next shows it; beneath one that has, the window draws it in
    // place and the cover draws it into the picture. (What that sets going
    // may retire this cover.)
    const QPointer<FadeCover> self(this);
    QCoreApplication::sendPostedEvents(window(), QEvent::UpdateRequest);
    if (!self || m_leaving)
        return;
    if (!m_pictured) {
        // The target as laid out, before it is drawn into the picture.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (!self || m_leaving)
            return;
        if (m_blending && !windowKeepsLook()) {
            // The window's pixels went (resized, hidden): the new look
            // fades in from the colour.
            m_blending = false;
            m_pastInWindow = false;
            m_pastTaken = QRegion();
        }
        if (!m_swap && !m_blending)
            takePast();
        m_pastInWindow = false;
        takePicture();
        // The first step draws the whole cover, whatever the window shows
        // there now; the next ones only where the picture differs from
        // what it fades from. A blending one draws only where the picture
        // differs from the window's pixels.
        drawStep(m_blending && !m_swap ? m_changing : QRegion(rect()));
        return;
    }
    catchUp();
    drawStep(m_changing);
}

void FadeCover::retire()
{
    if (m_leaving)
        return;
    m_leaving = true;
    setObjectName(QString());
    for (QAbstractAnimation *motion : findChildren<QAbstractAnimation *>())
        motion->stop();
    hide();
    deleteLater();
    endDrawingAhead();
}

void FadeCover::catchUp(const QImage *window, const QRegion &drawnBeneath)
{
    if (!m_pictured)
        return;
    if (pixelPhase() != m_phase || m_pictureSize != size()) {
        // Moved across the window's pixels, or resized: drawn anew.
        m_phase = pixelPhase();
        preparePicture(true);
        m_pictureSize = size();
        m_stale = rect();
        m_changing = rect();
    }
    if (window && copyFromWindow(*window, drawnBeneath & m_stale))
        m_stale -= drawnBeneath;
    if (!m_stale.isEmpty())
        drawTarget(m_picture, std::exchange(m_stale, QRegion()));
}

bool FadeCover::copyFromWindow(const QImage &window, const QRegion &region)
{
    return copyFromWindow(m_picture, window, region);
}

bool FadeCover::copyFromWindow(QImage &into, const QImage &window, const QRegion &region) const
{
    // The picture's pixels lie on the window's where the cover's origin
    // falls on a pixel's.
    return m_phase == QPointF() && FadePictures::copyOneForOne(into, this, window, region);
}

bool FadeCover::windowKeepsLook() const
{
    // Pixels the cover can copy, one for one, of a window drawn at its size
    // (not one shown since its last paint, or resized).
    const qreal ratio = devicePixelRatioF();
    const QWidget *shown = window();
    return FadePictures::shownPixels(this) && shown->backingStore()->size() == shown->size()
           && int(ratio) == ratio && m_phase == QPointF();
}

void FadeCover::takePast(const QRegion &region)
{
    if (!m_pastInWindow || m_blending)
        return;
    const QRegion left = (region & rect()) - m_pastTaken;
    if (left.isEmpty())
        return;
    if (m_past.isNull())
        m_past = FadePictures::take(picturePixels(), devicePixelRatioF(), left == rect());
    if (left != rect())
        FadePictures::readyRows(m_past, left.boundingRect());
    m_pastTaken += left;
    const QImage *pixels = FadePictures::shownPixels(this);
    if (pixels && copyFromWindow(m_past, *pixels, left))
        return;
    // Pixels gone: the target as it is now.
    drawTarget(m_past, left);
}

void FadeCover::takePast()
{
    if (!m_pastInWindow)
        return;
    m_blending = false;
    takePast(rect());
    m_pastInWindow = false;
    m_pastTaken = QRegion();
}

bool FadeCover::drawWindowPixels(QPainter &painter, const QRegion &region) const
{
    const QImage *pixels = FadePictures::shownPixels(this);
    const int scale = int(devicePixelRatioF());
    const QRect source(mapTo(window(), QPoint()) * scale, size() * scale);
    if (!pixels || !pixels->rect().contains(source))
        return false;
    painter.setClipRegion(region);
    painter.drawImage(QRectF(rect()), *pixels, source);
    return true;
}

void FadeCover::leave()
{
    if (m_spent || m_leaving)
        return;
    if (!standsForTarget() || !m_pictured || m_drawnLook != lookAt(0) || !isVisible()) {
        m_leaving = true;
        deleteLater();
        return;
    }
    // The window holds the target's look as the last step drew it from the
    // picture: taking the cover away would have the target drawn again, so
    // it stays, left out of the window's drawing, until the target hides.
    m_spent = true;
    setObjectName(spentName());
    setUpdatesEnabled(false);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    for (QObject *motion : findChildren<QObject *>(Qt::FindDirectChildrenOnly))
        motion->deleteLater();
    letGo(m_picture);
    letGo(m_past);
    m_changing = QRegion();
}

QPointF FadeCover::pixelPhase() const
{
    const QPointF origin = QPointF(mapTo(window(), QPoint())) * devicePixelRatioF();
    return origin - QPointF(std::floor(origin.x()), std::floor(origin.y()));
}

QSize FadeCover::picturePixels() const
{
    const QSizeF pixels = QSizeF(size()) * devicePixelRatioF();
    return {int(std::ceil(pixels.width() + m_phase.x())),
            int(std::ceil(pixels.height() + m_phase.y()))};
}

void FadeCover::takePicture()
{
    // The parts drawn ahead stand while the cover has neither moved across
    // the window's pixels nor been resized since.
    const bool partsStand = !m_taken.isEmpty() && m_pictureSize == size() && m_phase == pixelPhase()
                            && m_picture.size() == picturePixels();
    const QRegion left =
            partsStand ? (QRegion(rect()) - m_taken) + (m_stale & m_taken) : QRegion(rect());
    m_taken = QRegion();
    m_stale = QRegion();
    m_parts.clear();
    if (m_past.isNull())
        m_phase = pixelPhase();
    preparePicture(true);
    drawTarget(m_picture, left);
    m_pictureSize = size();
    m_pictured = true;
    // A swap has no step after its first.
    m_changing = m_swap ? QRegion() : changingRegion();
    if (m_slide != 0) {
        // What differs moves over the distance of the slide.
        QRegion swept;
        for (const QRect &part : m_changing)
            swept += part.adjusted(0, std::min(0, m_slide), 0, std::max(0, m_slide));
        m_changing = swept & rect();
    }
    // From now on the window draws what changes beneath the cover, and the
    // cover over it; only its steps hide the target.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

QRegion FadeCover::changingRegion() const
{
    const QImage &picture = m_picture;
    const qreal pixelRatio = picture.devicePixelRatio();
    const qsizetype bytesPerPixel = 4;
    // The cells where the picture's rows differ from those rowOf(y) gives,
    // which lie one for one on them.
    const auto differingFrom = [&](auto rowOf) {
        return cellsWhere(size(), pixelRatio, m_phase, picture.size(),
                          [&](int y, int from, int to) {
                              return std::memcmp(picture.constScanLine(y) + from * bytesPerPixel,
                                                 rowOf(y) + from * bytesPerPixel,
                                                 size_t(to - from) * bytesPerPixel)
                                     != 0;
                          });
    };
    if (m_blending) {
        const QImage *window = FadePictures::shownPixels(this);
        const QPoint origin = mapTo(this->window(), QPoint()) * int(pixelRatio);
        if (!window || !window->rect().contains(QRect(origin, picture.size()))
            || window->format() != picture.format())
            return rect();
        return differingFrom([&](int y) {
            return window->constScanLine(origin.y() + y) + origin.x() * bytesPerPixel;
        });
    }
    if (m_past.size() == picture.size())
        return differingFrom([&](int y) { return m_past.constScanLine(y); });
    if (!m_past.isNull())
        return rect();
    QImage one(1, 1, picture.format());
    one.fill(m_color);
    const quint32 color = *reinterpret_cast<const quint32 *>(one.constBits());
    return cellsWhere(size(), pixelRatio, m_phase, picture.size(), [&](int y, int from, int to) {
        const auto *line = reinterpret_cast<const quint32 *>(picture.constScanLine(y));
        quint32 differences = 0;
        for (int x = from; x < to; ++x)
            differences |= line[x] ^ color;
        return differences != 0;
    });
}

void FadeCover::queueNextPart()
{
    m_partQueued = true;
    QMetaObject::invokeMethod(
            this,
            [this] {
                m_partQueued = false;
                takeNextPart();
                if (!m_partQueued) {
                    queueWaitingStep();
                    endDrawingAhead();
                }
            },
            Qt::QueuedConnection);
}

void FadeCover::queueWaitingStep()
{
    if (!std::exchange(m_stepWaits, false))
        return;
    QMetaObject::invokeMethod(
            this,
            [this] {
                const QPointer<FadeCover> self(this);
                setCover(m_cover);
                if (self && m_swap && m_pictured)
                    leave();
            },
            Qt::QueuedConnection);
}

void FadeCover::startDrawingAhead()
{
    if (m_wholeWindow) {
        QList<FadeCover *> &ahead = windowCoversAhead();
        ahead.append(this);
        if (ahead.size() > 1)
            return;
    }
    QMetaObject::invokeMethod(this, &FadeCover::layOutTarget, Qt::QueuedConnection);
}

void FadeCover::endDrawingAhead()
{
    QList<FadeCover *> &ahead = windowCoversAhead();
    const qsizetype at = ahead.indexOf(this);
    if (at < 0)
        return;
    ahead.removeAt(at);
    if (at == 0 && !ahead.isEmpty())
        QMetaObject::invokeMethod(ahead.first(), &FadeCover::layOutTarget, Qt::QueuedConnection);
}

void FadeCover::swapOnceDrawn()
{
    m_swap = true;
    setCover(0);
}

void FadeCover::layOutTarget()
{
    if (m_pictured || m_leaving || !isVisible()) {
        endDrawingAhead();
        return;
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    layOut(parentWidget());
    planParts();
    m_planPending = false;
    if (!m_parts.isEmpty()) {
        queueNextPart();
        return;
    }
    queueWaitingStep();
    endDrawingAhead();
}

void FadeCover::planParts()
{
    // A page fading in from its background is drawn a large child at a
    // time; a window taking a new look all over, in bands of a few rows
    // across it, so that a key or a click waits for one band at most. What a cross-fade
    // over a part of a window covers may change on every turn, which the
    // window would draw beneath the cover between the parts.
    if (m_wholeWindow)
        m_parts = partsOf(parentWidget(), size(), this).isEmpty()
                          ? QList<QRegion>()
                          : ShowingAhead::banded({QRegion(rect())});
    else
        m_parts = m_kind == Kind::Still ? partsOf(parentWidget(), size(), this) : QList<QRegion>();
}

QList<QRegion> FadeCover::partsOf(const QWidget *target, const QSize &size, const QWidget *leftOut)
{
    const QRect whole(QPoint(), size);
    const qint64 area = qint64(whole.width()) * whole.height();
    if (area < partedArea)
        return {};
    // The target's own drawing and its small children go with the first
    // part; each large child is a part of its own.
    QRegion first = whole;
    QList<QRect> large;
    for (QObject *child : target->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (!widget || widget == leftOut || widget->isWindow() || widget->isHidden())
            continue;
        const QRect place = widget->geometry() & whole;
        if (qint64(place.width()) * place.height() * largePartShare < area)
            continue;
        large.append(place);
        first -= place;
    }
    if (large.size() >= 2)
        return QList<QRegion>{first} + QList<QRegion>(large.cbegin(), large.cend());
    if (large.isEmpty() || qint64(large.first().width()) * large.first().height() * 2 < area)
        return {};
    // One large child that fills most of the target (a page that scrolls):
    // bands of the target, each drawn with whatever lies in it.
    const int bands = int(area / partedArea) + 1;
    QList<QRegion> parts;
    for (int band = 0; band < bands; ++band) {
        const int top = whole.height() * band / bands;
        const int bottom = whole.height() * (band + 1) / bands;
        parts.append(QRect(0, top, whole.width(), bottom - top));
    }
    return parts;
}

void FadeCover::layOut(QWidget *target)
{
    // Rendering lays out the whole target before it draws the part asked
    // for, here one that lies outside it: nothing is drawn.
    QImage scratch(1, 1, QImage::Format_RGB32);
    QPainter painter(&scratch);
    target->render(&painter, QPoint(), QRegion(-1, -1, 1, 1));
}

QImage FadeCover::picture(const QSize &pixels, qreal pixelRatio)
{
    return FadePictures::take(pixels, pixelRatio);
}

void FadeCover::keepPicture(QImage picture)
{
    FadePictures::keep(std::move(picture));
}

void FadeCover::takeNextPart()
{
    if (m_pictured || m_leaving || m_parts.isEmpty() || !isVisible())
        return;
    const QPointer<FadeCover> self(this);
    if (m_taken.isEmpty()) {
        // What waits to be drawn goes first, the target left undrawn
        // beneath the cover, which from now on lets the window draw what
        // changes beneath it, so that it hears of it.
        QCoreApplication::sendPostedEvents(window(), QEvent::UpdateRequest);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (!self || m_leaving || m_pictured)
            return;
        if (m_past.isNull() && !m_pastInWindow)
            m_phase = pixelPhase();
        // While the look before lies in the window's pixels, the memory of
        // the picture's rows is handed over as each part is drawn, and the
        // window draws nothing beneath the cover: what changes there is
        // drawn into the picture anew on the step.
        preparePicture(!m_pastInWindow);
        m_pictureSize = size();
        if (!m_pastInWindow)
            setAttribute(Qt::WA_OpaquePaintEvent, false);
    }
    if (m_pictureSize != size() || m_phase != pixelPhase()) {
        // Resized or moved meanwhile: the first step draws it all, the
        // target left undrawn beneath the cover until then.
        m_taken = QRegion();
        m_parts.clear();
        setAttribute(Qt::WA_OpaquePaintEvent, true);
        return;
    }
    const QRegion part = m_parts.takeFirst() + (m_stale & m_taken);
    m_stale -= m_taken;
    // While the window shows the look before, a fade takes it a part at a
    // time too.
    if (!m_swap)
        takePast(part);
    if (m_pastInWindow)
        FadePictures::readyRows(m_picture, part.boundingRect());
    drawTarget(m_picture, part);
    m_taken += part;
    if (!m_parts.isEmpty())
        queueNextPart();
}

void FadeCover::preparePicture(bool ready)
{
    const QSize pixels = picturePixels();
    if (m_picture.size() != pixels) {
        letGo(m_picture);
        m_picture = FadePictures::take(pixels, devicePixelRatioF(), ready);
    }
}

void FadeCover::drawTarget(QImage &into, const QRegion &region) const
{
    QWidget *target = parentWidget();
    const QRegion part = region & rect();
    if (part.isEmpty())
        return;
    QPainter painter(&into);
    // The picture's pixels lie on the window's, which the cover's origin may
    // fall between at a fractional pixel ratio.
    painter.translate(m_phase / into.devicePixelRatio());
    // The painter is left unclipped: rendered through a clipped painter, a
    // child wider than its parent (the content of a row that scrolls
    // sideways) is drawn beyond the parent, over the page. Each widget is
    // rendered over its share of the part, which clips it as the window
    // does, and the fills go rectangle by rectangle.
    const auto fillPart = [&](const QBrush &brush) {
        for (const QRect &rect : part)
            painter.fillRect(rect, brush);
    };
    fillPart(m_color);
    // QWidget::render draws a region's top left corner at the offset given,
    // and without DrawChildren a widget's own drawing alone.
    const auto drawOwn = [&](QWidget *widget, const QPoint &origin, QWidget::RenderFlags flags) {
        const QRegion inWidget = part.translated(-origin) & widget->rect();
        if (!inWidget.isEmpty())
            widget->render(&painter, origin + inWidget.boundingRect().topLeft(), inWidget, flags);
    };
    // What the window draws beneath the target: its parents' own drawing,
    // from the nearest one that fills itself, or from the window's
    // background on.
    QList<QWidget *> beneath;
    for (QWidget *widget = target; !drawnOpaque(widget) && !widget->isWindow();) {
        widget = widget->parentWidget();
        beneath.prepend(widget);
    }
    const QWidget *bottom = beneath.isEmpty() ? target : beneath.first();
    if (bottom->isWindow() && !drawnOpaque(bottom))
        fillPart(bottom->palette().brush(QPalette::Window));
    for (QWidget *parent : std::as_const(beneath))
        drawOwn(parent, -target->mapTo(parent, QPoint()), {});
    drawOwn(target, QPoint(), {});
    for (QObject *child : target->children()) {
        auto *widget = qobject_cast<QWidget *>(child);
        if (widget && widget != this && !widget->isWindow() && !widget->isHidden())
            drawOwn(widget, widget->pos(), QWidget::DrawChildren);
    }
}

void FadeCover::drawStep(const QRegion &region)
{
    // The step alone, over a target left undrawn.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    if (m_blending) {
        // The window's pixels hold new × (1 − before) + past × before; the
        // picture over them at 1 − now ÷ before leaves new × (1 − now) +
        // past × now. The look before, once gone, does not come back.
        const int cover = std::min(m_drawnLook.first, m_blendedCover);
        m_blendShare = m_blendedCover > 0 ? 1 - qreal(cover) / m_blendedCover : 1;
        m_blendedCover = cover;
    }
    m_stepping = true;
    repaint(region);
    m_stepping = false;
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void FadeCover::drawLook(QPainter &painter, const QRect &rect) const
{
    painter.setClipRect(rect);
    const QPointF origin = -m_phase / devicePixelRatioF();
    if (m_blending && m_pictured) {
        painter.setOpacity(m_blendShare);
        painter.drawImage(origin, m_picture);
        painter.setOpacity(1);
        return;
    }
    // Until its first step the cover shows what the target fades from,
    // while a step waits for the parts.
    const Look look = m_pictured ? lookAt(m_cover) : m_drawnLook;
    if (!m_pictured || look.second != 0 || !QRect(QPoint(), m_pictureSize).contains(rect))
        painter.fillRect(rect, m_color);
    // The target's picture, covered by what it fades from: the picture of
    // the look before at an opacity, or the colour at an alpha.
    if (m_pictured)
        painter.drawImage(origin + QPointF(0, look.second), m_picture);
    else if (m_past.isNull())
        return; // the colour alone until the first step
    if (look.first == 0)
        return;
    if (m_past.isNull()) {
        QColor color = m_color;
        color.setAlpha(look.first);
        BandedFill::fillRect(painter, rect, color);
        return;
    }
    painter.setOpacity(look.first / 256.0);
    painter.drawImage(origin, m_past);
    painter.setOpacity(1);
}

bool FadeCover::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != parent())
        return false;
    switch (event->type()) {
    case QEvent::Resize:
        // The picture is drawn anew at the new size, once laid out, before
        // the cover is drawn again; the look before is taken from the
        // window's pixels before they are drawn at the new size.
        if (!m_spent) {
            takePast();
            setGeometry(parentWidget()->rect());
        }
        break;
    case QEvent::Hide:
        // A target put away takes its fade with it.
        retire();
        break;
    case QEvent::ChildAdded:
        if (!m_spent)
            raise();
        break;
    default:
        break;
    }
    return false;
}

void FadeCover::paintEvent(QPaintEvent *event)
{
    if (m_spent)
        return;
    QPainter painter(this);
    if (m_kind == Kind::Live) {
        QColor color = m_color;
        color.setAlphaF(float(std::clamp(m_cover, 0.0, 1.0) * m_color.alphaF()));
        BandedFill::fillRect(painter, rect(), color);
        return;
    }
    const QRegion region = event->region();
    const bool intoWindow = paintsIntoWindow(painter, this);
    if (!m_pictured && !m_laidOut && intoWindow) {
        // Shown, the cover lays its target out in a turn of its own, not the
        // one that draws the window nor the first step.
        m_laidOut = true;
        startDrawingAhead();
    }
    // A swap stands in for the window's pixels only while the new look is
    // drawn: a picture taken of the target shows the target as it is.
    if (m_swap && !intoWindow) {
        QImage target(picturePixels(), QImage::Format_RGB32);
        target.setDevicePixelRatio(devicePixelRatioF());
        drawTarget(target, region);
        painter.setClipRegion(region);
        painter.drawImage(-m_phase / devicePixelRatioF(), target);
        return;
    }
    // A picture of a blending crossing shows what the window shows.
    if (m_blending && !intoWindow && drawWindowPixels(painter, region))
        return;
    if (m_pastInWindow && !m_stepping) {
        if (intoWindow) {
            // The window's pixels go on showing the look before; what the
            // window would have drawn beneath since a part was drawn is
            // drawn again on the step.
            m_stale += region & m_taken;
            return;
        }
        takePast();
    }
    if (!m_pictured && !m_taken.isEmpty() && !m_stepping && paintsIntoWindow(painter, this)) {
        // Between the parts drawn ahead, what the window has just drawn
        // beneath the cover goes into them.
        const QRegion changed = region & m_taken;
        const QImage *window = FadePictures::paintedPixels(painter);
        if (!changed.isEmpty() && !(window && copyFromWindow(*window, changed)))
            m_stale += changed;
    }
    if (m_pictured && !m_stepping && paintsIntoWindow(painter, this)) {
        // Drawn by the window for something else than a step, the cover
        // lies over what changed beneath it (or was uncovered), which the
        // window has just drawn in place: the picture takes it first,
        // copied from the window's pixels where it can be.
        m_stale += region;
        m_changing += region;
        catchUp(FadePictures::paintedPixels(painter), region);
        // Blending, the window's pixels there show the new look, as the
        // picture does.
        if (m_blending)
            return;
    }
    // A band at a time: its pixels are still in the processor's cache when
    // the colour is filled over the picture just copied there.
    const int band = std::max(1, int(bandPixels / devicePixelRatioF()));
    for (const QRect &rect : region) {
        for (int top = rect.top(); top <= rect.bottom(); top += band)
            drawLook(painter, QRect(rect.left(), top, rect.width(),
                                    std::min(band, rect.bottom() + 1 - top)));
    }
}
