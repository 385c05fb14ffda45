/*
 * Reads and writes the image behind a window's backing store, and works out which widgets lie over
 * a given one. Positions are turned from a widget's coordinates into the window's, and into device
 * pixels where bytes are copied. Overlays takes its list from widgetsOver at refresh and renders
 * see-through widgets into pictures that draw reuses until forget drops them. A drawing run by
 * drawOver gets the window's image and the widget's offset, which beginOver turns into a painter
 * in the widget's coordinates.
 */
#include "appearance/WindowPixels.h"

#include <QBackingStore>
#include <QBrush>
#include <QGraphicsEffect>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// The rectangle's pixels at the ratio: rounded outwards, as the engine
// fills them.
QRect toDevice(const QRect &rect, qreal pixelRatio)
{
    // At a ratio of 1.5, a 3 by 3 rectangle at (1, 1) spans 1.5 to 6 and becomes 5 by 5 pixels at
    // (1, 1).
    return QRectF(QPointF(rect.topLeft()) * pixelRatio, QSizeF(rect.size()) * pixelRatio)
            .toAlignedRect();
}

} // namespace

QImage *WindowPixels::of(const QWidget *widget)
{
    QBackingStore *store = widget->backingStore();
    QPaintDevice *device = store ? store->paintDevice() : nullptr;
    // The cast below is valid only for an image, so the device's type is checked first.
    if (!device || device->devType() != QInternal::Image)
        return nullptr;
    return static_cast<QImage *>(device);
}

bool WindowPixels::paintsIntoWindow(const QPainter &painter, const QWidget *widget)
{
    const QPaintEngine *engine = painter.paintEngine();
    QBackingStore *store = widget->backingStore();
    return engine && store && engine->paintDevice() == store->paintDevice();
}

QRegion WindowPixels::inView(const QWidget *widget)
{
    QRegion region(widget->rect());
    QPoint offset; // widget's origin in the coordinates of the parent reached
    for (const QWidget *shown = widget; !shown->isWindow() && shown->parentWidget();
         shown = shown->parentWidget()) {
        offset += shown->pos();
        // In widget's coordinates the parent's rectangle starts at -offset. A 100 by 50 widget at
        // (10, 5) in a parent of the same size keeps only its first 90 by 45.
        region &= QRect(-offset, shown->parentWidget()->size());
    }
    return region;
}

// Climbs from widget to its window, collecting at each level the siblings that come later. Nearer
// levels come first, which is also the drawing order. Children of a found sibling are not listed,
// as they are drawn along with it.
QList<QWidget *> WindowPixels::widgetsOver(const QWidget *widget)
{
    QList<QWidget *> over;
    const QRect area = inView(widget).boundingRect();
    QPoint offset;
    for (const QWidget *shown = widget; !shown->isWindow() && shown->parentWidget();
         shown = shown->parentWidget()) {
        offset += shown->pos();
        // Later children lie over earlier ones.
        const QObjectList &siblings = shown->parentWidget()->children();
        for (qsizetype i = siblings.indexOf(shown) + 1; i < siblings.size(); ++i) {
            auto *sibling = qobject_cast<QWidget *>(siblings.at(i));
            // The sibling's geometry is in its parent's coordinates; moving it by -offset brings
            // it into widget's, where area lies.
            if (sibling && !sibling->isWindow() && !sibling->isHidden() && sibling->updatesEnabled()
                && sibling->geometry().translated(-offset).intersects(area))
                over.append(sibling);
        }
    }
    return over;
}

namespace {

// Whether the window leaves what lies beneath widget undrawn, as it does
// for an opaque widget.
bool drawnOpaque(const QWidget *widget)
{
    // An effect or a mask can leave parts uncovered whatever the widget's other settings say, so
    // this comes before them.
    if (widget->graphicsEffect() || !widget->mask().isEmpty())
        return false;
    if (widget->testAttribute(Qt::WA_OpaquePaintEvent))
        return true;
    const QBrush &fill = widget->palette().brush(widget->backgroundRole());
    return widget->autoFillBackground() && fill.style() != Qt::NoBrush && fill.isOpaque();
}

} // namespace

WindowPixels::Overlays::Overlays(const QWidget *under)
    : m_under(under)
{ }

void WindowPixels::Overlays::refresh()
{
    QList<Over> now;
    const QWidget *window = m_under->window();
    const QPoint origin = m_under->mapTo(window, QPoint());
    for (QWidget *widget : widgetsOver(m_under)) {
        // Only the part over the widget below is kept.
        const QRect place =
                QRect(widget->mapTo(window, QPoint()) - origin, widget->size()) & m_under->rect();
        Over over{widget, place, drawnOpaque(widget), QImage()};
        // A picture is carried over only when both widget and place match, because it holds just
        // the part inside place. A widget that moved or was resized there starts with no picture.
        for (Over &before : m_over) {
            if (before.widget == widget && before.place == over.place) {
                over.look = std::move(before.look);
                break;
            }
        }
        now.append(std::move(over));
    }
    m_over = std::move(now);
}

QRegion WindowPixels::Overlays::hidden() const
{
    QRegion region;
    for (const Over &over : m_over) {
        if (over.opaque)
            region += over.place;
    }
    return region;
}

bool WindowPixels::Overlays::anySeeThrough() const
{
    return std::any_of(m_over.begin(), m_over.end(),
                       [](const Over &over) { return !over.opaque && over.widget; });
}

void WindowPixels::Overlays::forget(const QRegion &region)
{
    for (Over &over : m_over) {
        if (region.intersects(over.place))
            over.look = QImage();
    }
}

// Pictures are rendered only when missing, so repeated steps cost one image copy per widget.
// Opaque widgets are skipped, as are those deleted since the last refresh.
void WindowPixels::Overlays::draw(QPainter &painter)
{
    for (Over &over : m_over) {
        if (over.opaque || !over.widget)
            continue;
        if (over.look.isNull()) {
            const qreal pixelRatio = m_under->devicePixelRatioF();
            over.look = QImage((QSizeF(over.place.size()) * pixelRatio).toSize(),
                               QImage::Format_ARGB32_Premultiplied);
            over.look.setDevicePixelRatio(pixelRatio);
            over.look.fill(Qt::transparent);
            const QPoint origin = over.widget->mapTo(m_under->window(), QPoint())
                                  - m_under->mapTo(m_under->window(), QPoint());
            // The region picks the part of the widget that place covers: a widget starting 10 to
            // the left of the one below is rendered from x = 10. Without DrawWindowBackground,
            // what it leaves unpainted stays transparent.
            over.widget->render(&over.look, QPoint(), QRegion(over.place.translated(-origin)),
                                QWidget::DrawChildren);
        }
        painter.drawImage(over.place.topLeft(), over.look);
    }
}

bool WindowPixels::copyInto(const QWidget *widget, const QRegion &region, QImage &picture)
{
    const QImage *pixels = of(widget);
    // Rows are copied as raw bytes, four to a pixel, so the formats must be identical.
    if (!pixels || pixels->format() != picture.format() || pixels->depth() != 32)
        return false;
    const qreal pixelRatio = pixels->devicePixelRatio();
    const QPoint offset = widget->mapTo(widget->window(), QPoint());
    const QPoint deviceOffset = (QPointF(offset) * pixelRatio).toPoint();
    for (const QRect &rect : region & widget->rect()) {
        // At ratio 2, a 5 by 5 rectangle at the origin of a widget at (10, 20) gives 10 by 10
        // pixels at (20, 40) in the window, which go to (0, 0) in the picture.
        const QRect from = toDevice(rect.translated(offset), pixelRatio) & pixels->rect();
        const QRect to = from.translated(-deviceOffset) & picture.rect();
        if (to.isEmpty())
            continue;
        // Taken back from the clipped target, so source and target stay aligned when the picture's
        // edge cuts something off.
        const QPoint source = to.topLeft() + deviceOffset;
        const qsizetype bytes = qsizetype(to.width()) * 4;
        for (int row = 0; row < to.height(); ++row) {
            std::memcpy(picture.scanLine(to.top() + row) + qsizetype(to.left()) * 4,
                        pixels->constScanLine(source.y() + row) + qsizetype(source.x()) * 4,
                        size_t(bytes));
        }
    }
    return true;
}

bool WindowPixels::drawOver(QWidget *widget, const QRegion &region, const Drawing &draw)
{
    QWidget *window = widget->window();
    QWindow *handle = window->windowHandle();
    QBackingStore *store = window->backingStore();
    QImage *pixels = of(widget);
    if (!widget->isVisible() || !handle || !handle->isExposed() || !store || !pixels)
        return false;
    const QPoint offset = widget->mapTo(window, QPoint());
    const QRegion inWindow = region.translated(offset);
    // The backing store may be drawn on only between beginPaint and endPaint, and flushed only
    // afterwards. The flush puts the region on screen without waiting for a paint event.
    store->beginPaint(inWindow);
    draw(*pixels, offset);
    store->endPaint();
    store->flush(inWindow, handle);
    return true;
}

void WindowPixels::beginOver(QPainter &painter, QImage &pixels, const QPoint &offset,
                             const QRegion &region)
{
    painter.begin(&pixels);
    // The clip is set before the translation, hence in window coordinates. The painter is left
    // active; the drawing must end it before it returns, ahead of the store's endPaint.
    painter.setClipRegion(region.translated(offset));
    painter.translate(offset);
}
