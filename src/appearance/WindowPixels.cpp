#include "appearance/WindowPixels.h"

#include <QBackingStore>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QWidget>
#include <QWindow>

#include <cmath>
#include <cstring>

namespace {

// The rectangle's pixels at the ratio: rounded outwards, as the engine
// fills them.
QRect toDevice(const QRect &rect, qreal pixelRatio)
{
    return QRectF(QPointF(rect.topLeft()) * pixelRatio, QSizeF(rect.size()) * pixelRatio)
            .toAlignedRect();
}

} // namespace

QImage *WindowPixels::of(const QWidget *widget)
{
    QBackingStore *store = widget->backingStore();
    QPaintDevice *device = store ? store->paintDevice() : nullptr;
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

QRegion WindowPixels::unobscured(const QWidget *widget)
{
    QRegion region(widget->rect());
    QPoint offset; // widget's origin in the coordinates of the parent reached
    for (const QWidget *shown = widget; shown && !shown->isWindow();
         shown = shown->parentWidget()) {
        const QWidget *parent = shown->parentWidget();
        if (!parent)
            break;
        offset += shown->pos();
        region &= QRect(-offset, parent->size());
        // Later children lie over earlier ones.
        const QObjectList &siblings = parent->children();
        for (qsizetype i = siblings.indexOf(shown) + 1; i < siblings.size(); ++i) {
            const auto *sibling = qobject_cast<const QWidget *>(siblings.at(i));
            if (sibling && !sibling->isWindow() && !sibling->isHidden())
                region -= sibling->geometry().translated(-offset);
        }
        if (region.isEmpty())
            break;
    }
    return region;
}

bool WindowPixels::copyInto(const QWidget *widget, const QRegion &region, QImage &picture)
{
    const QImage *pixels = of(widget);
    if (!pixels || pixels->format() != picture.format() || pixels->depth() != 32)
        return false;
    const qreal pixelRatio = pixels->devicePixelRatio();
    const QPoint offset = widget->mapTo(widget->window(), QPoint());
    const QPoint deviceOffset = (QPointF(offset) * pixelRatio).toPoint();
    for (const QRect &rect : region & widget->rect()) {
        const QRect from = toDevice(rect.translated(offset), pixelRatio) & pixels->rect();
        const QRect to = from.translated(-deviceOffset) & picture.rect();
        if (to.isEmpty())
            continue;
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

bool WindowPixels::drawOver(QWidget *widget, const QRegion &region,
                            const std::function<void(QPainter &)> &draw)
{
    QWidget *window = widget->window();
    QWindow *handle = window->windowHandle();
    QBackingStore *store = window->backingStore();
    if (!widget->isVisible() || !handle || !handle->isExposed() || !store || !of(widget))
        return false;
    const QPoint offset = widget->mapTo(window, QPoint());
    const QRegion inWindow = region.translated(offset);
    store->beginPaint(inWindow);
    {
        QPainter painter(store->paintDevice());
        painter.setClipRegion(inWindow);
        painter.translate(offset);
        draw(painter);
    }
    store->endPaint();
    store->flush(inWindow, handle);
    return true;
}
