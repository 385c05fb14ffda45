#include "canvas/CanvaLayers.h"

#include "canvas/CanvaEditor.h"
#include "canvas/CanvaRender.h"

#include <QPainter>

#include <algorithm>

void CanvaLayers::paint(QPainter &painter, const View &view, const QList<CanvaElement> &elements,
                        CanvaPathCache &cache, bool settled)
{
    if (view.size.isEmpty())
        return; // nothing shows, and a picture of no pixels cannot be drawn on
    const qsizetype count = elements.size();
    // The last frame's elements are only read: a write access would copy
    // them all, as they share their data with the drawing's.
    const QList<CanvaElement> &drawn = m_drawn;
    const bool replaced = count > 0
                          && (drawn.isEmpty() || elements.constFirst().id != drawn.constFirst().id)
                          && (drawn.isEmpty() || elements.constLast().id != drawn.constLast().id);
    if (m_view != view || replaced) {
        // Another view, or another drawing (loaded, or all of it changed).
        m_view = view;
        drawLower(elements, count, cache);
        drawUpper(elements, 0, cache);
    } else {
        // How far the elements agree with the last frame's, from the bottom
        // and from the top; what lies between changed.
        const qsizetype common = std::min(count, drawn.size());
        qsizetype below = 0;
        while (below < common && elements[below] == drawn[below])
            ++below;
        qsizetype above = 0;
        while (above < common && elements[count - 1 - above] == drawn[drawn.size() - 1 - above])
            ++above;
        if (below < m_lowerCount || above < m_upperCount || m_lowerCount + m_upperCount > count) {
            // A change reached into a picture: the pictures are drawn again
            // around what changed, which is then drawn on its own while it
            // goes on changing.
            const qsizetype upper = std::min(above, count - below);
            if (below != m_lowerCount)
                drawLower(elements, below, cache);
            if (upper != m_upperCount)
                drawUpper(elements, upper, cache);
        } else if (settled && below == count && count == drawn.size()
                   && (m_lowerCount < count || m_upperCount > 0)) {
            settle(elements, cache);
        }
    }
    m_drawn = elements;
    m_liveCount = count - m_lowerCount - m_upperCount;

    painter.drawImage(QPointF(0, 0), m_lower);
    if (m_liveCount > 0)
        drawElements(painter, elements, m_lowerCount, count - m_upperCount, cache);
    if (m_upperCount > 0)
        painter.drawImage(QPointF(0, 0), m_upper);
}

std::optional<CanvaLayers::Span> CanvaLayers::spanOf(const QList<CanvaElement> &elements,
                                                     const QSet<QUuid> &ids)
{
    std::optional<Span> span;
    for (qsizetype i = 0; i < elements.size(); ++i) {
        const CanvaElement &element = elements[i];
        const bool follows = element.isConnector()
                             && ((element.startBinding && ids.contains(*element.startBinding))
                                 || (element.endBinding && ids.contains(*element.endBinding)));
        if (!follows && !ids.contains(element.id))
            continue;
        if (!span)
            span = Span{i, i};
        span->last = i;
    }
    return span;
}

bool CanvaLayers::setApart(const View &view, const QList<CanvaElement> &elements,
                           CanvaPathCache &cache, Span span)
{
    const qsizetype count = elements.size();
    if (view.size.isEmpty() || m_view != view || elements != m_drawn || span.first < 0
        || span.last >= count || span.first > span.last)
        return false;
    const qsizetype upper = count - 1 - span.last;
    if (m_lowerCount <= span.first && m_upperCount <= upper)
        return false; // the pictures leave it apart already
    if (m_lowerCount != span.first)
        drawLower(elements, span.first, cache);
    if (m_upperCount != upper)
        drawUpper(elements, upper, cache);
    return true;
}

void CanvaLayers::reuse(QImage &picture) const
{
    // A picture of the same size is drawn over: a new one would cost as
    // many page faults as it has pages.
    const QSize pixels = m_view->size * m_view->ratio;
    if (picture.size() != pixels)
        picture = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    picture.setDevicePixelRatio(m_view->ratio);
}

void CanvaLayers::drawLower(const QList<CanvaElement> &elements, qsizetype count,
                            CanvaPathCache &cache)
{
    const View &view = *m_view;
    if (m_sheetView != view) {
        m_sheetView = view;
        reuse(m_sheet);
        QPainter painter(&m_sheet);
        painter.fillRect(QRect(QPoint(0, 0), view.size), view.sheet);
        CanvaEditor::drawPattern(view.pattern, painter, view.size, view.offset, view.zoom,
                                 view.dark);
    }
    if (count == 0) {
        m_lower = m_sheet; // shared: nothing is drawn on it
    } else {
        // The sheet is copied into the picture's own pixels, which a
        // copy-on-write detach would allocate afresh; pixels shared with
        // the sheet are never detached.
        if (m_lower.isDetached())
            reuse(m_lower);
        else
            m_lower = QImage(m_sheet.size(), m_sheet.format());
        m_lower.setDevicePixelRatio(view.ratio);
        QPainter painter(&m_lower);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPointF(0, 0), m_sheet);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        drawElements(painter, elements, 0, count, cache);
    }
    m_lowerCount = count;
}

void CanvaLayers::drawUpper(const QList<CanvaElement> &elements, qsizetype count,
                            CanvaPathCache &cache)
{
    m_upperCount = count;
    if (count == 0)
        return; // the pixels stay for the next gesture
    reuse(m_upper);
    m_upper.fill(Qt::transparent);
    QPainter painter(&m_upper);
    drawElements(painter, elements, elements.size() - count, elements.size(), cache);
}

void CanvaLayers::settle(const QList<CanvaElement> &elements, CanvaPathCache &cache)
{
    QPainter painter(&m_lower);
    drawElements(painter, elements, m_lowerCount, elements.size() - m_upperCount, cache);
    if (m_upperCount > 0)
        painter.drawImage(QPointF(0, 0), m_upper);
    m_lowerCount = elements.size();
    m_upperCount = 0;
}

void CanvaLayers::drawElements(QPainter &painter, const QList<CanvaElement> &elements,
                               qsizetype from, qsizetype to, CanvaPathCache &cache) const
{
    const View &view = *m_view;
    painter.save();
    painter.setClipRect(QRect(QPoint(0, 0), view.size), Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.translate(view.offset);
    painter.scale(view.zoom, view.zoom);
    const QRectF visible =
            QRectF(-view.offset / view.zoom, QSizeF(view.size) / view.zoom)
                    .adjusted(-visibleMargin, -visibleMargin, visibleMargin, visibleMargin);
    for (qsizetype i = from; i < to; ++i) {
        const CanvaElement &element = elements[i];
        if (element.id == view.hidden)
            continue;
        const double reach = 4 + element.strokeWidth;
        if (!element.bounds().adjusted(-reach, -reach, reach, reach).intersects(visible))
            continue;
        CanvaRender::draw(element, painter, cache, view.dark);
    }
    painter.restore();
}
