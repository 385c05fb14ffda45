#pragma once

// The board kept as pictures between frames, so that a frame draws only
// what changed. The lower picture holds the sheet, its pattern and the
// elements below the first one that changes; the upper picture, clear where
// nothing is drawn, holds the elements above the last one that changes.
// What lies between (a dragged selection, the stroke being drawn) is drawn
// between the two pictures every frame, so the drawing's order holds. Once
// nothing changes and no gesture is under way, the pictures become one.

#include "canvas/CanvaModel.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QSet>
#include <QSize>
#include <QUuid>

#include <optional>

class CanvaPathCache;
class QPainter;

class CanvaLayers
{
public:
    // Everything the pictures depend on besides the elements.
    struct View
    {
        QSize size; // view units
        qreal ratio = 1; // device pixels per view unit
        QPointF offset; // where the sheet origin lies, in view units
        double zoom = 1;
        QColor sheet;
        CanvaPattern pattern = CanvaPattern::Dots;
        bool dark = false;
        std::optional<QUuid> hidden; // not drawn: the text being typed shows it

        bool operator==(const View &) const = default;
    };

    // How far beyond the view elements are still drawn, in sheet units.
    static constexpr double visibleMargin = 40;

    // Paints the board in view units from the painter's origin. settled
    // tells that no gesture is under way, so the pictures may become one.
    void paint(QPainter &painter, const View &view, const QList<CanvaElement> &elements,
               CanvaPathCache &cache, bool settled);
    // How many elements the last frame drew one by one, between the pictures.
    qsizetype liveCount() const { return m_liveCount; }

    // Elements [first, last] of the drawing order, which a gesture is about
    // to change.
    struct Span
    {
        qsizetype first = 0;
        qsizetype last = 0;
    };
    // The span of the elements with these ids and of the connectors bound
    // to them, which follow them; none when no id is in the drawing.
    static std::optional<Span> spanOf(const QList<CanvaElement> &elements, const QSet<QUuid> &ids);
    // Draws the pictures again around the span ahead of the gesture that
    // changes it, so that its first frame only draws the span: called while
    // the board waits for the pointer to move, with the elements and view of
    // the last frame. Returns whether it drew anything.
    bool setApart(const View &view, const QList<CanvaElement> &elements, CanvaPathCache &cache,
                  Span span);

private:
    void drawLower(const QList<CanvaElement> &elements, qsizetype count, CanvaPathCache &cache);
    void drawUpper(const QList<CanvaElement> &elements, qsizetype count, CanvaPathCache &cache);
    void settle(const QList<CanvaElement> &elements, CanvaPathCache &cache);
    // Makes the picture the view's size, keeping it when it is already.
    void reuse(QImage &picture) const;
    // Draws elements [from, to) with the painter at the view's origin.
    void drawElements(QPainter &painter, const QList<CanvaElement> &elements, qsizetype from,
                      qsizetype to, CanvaPathCache &cache) const;

    std::optional<View> m_view;
    std::optional<View> m_sheetView;
    QImage m_sheet; // the sheet colour and pattern alone
    QImage m_lower; // the sheet and the first m_lowerCount elements
    QImage m_upper; // the last m_upperCount elements; kept for reuse when none
    qsizetype m_lowerCount = 0;
    qsizetype m_upperCount = 0;
    QList<CanvaElement> m_drawn; // the elements of the last frame
    qsizetype m_liveCount = 0;
};
