/*
 * Lets a painter opened on the device paint through to another painter while filtering its text.
 * The painter asks the device for its engine, which passes each changed piece of state and each
 * shape or picture on to the target. Text alone is checked first, against the band and the last
 * transform received, both kept in the engine. The device answers size and resolution queries from
 * a second device, so a layout measures as it would there. Set the band before drawing the text it
 * should govern.
 */
#include "importexport/PageColumnDevice.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>

// Forwards the painter's state and drawing to the target painter, in the
// target's coordinates; text only within the band.
class ColumnEngine : public QPaintEngine
{
public:
    // Claiming all features keeps QPainter from emulating any of them, so gradients, transforms
    // and the like arrive as they were asked for and the target's own engine deals with them.
    explicit ColumnEngine(QPainter &target)
        : QPaintEngine(QPaintEngine::AllFeatures)
        , m_target(target)
    { }

    // Holds for the text items that follow, until the next call. Before the first call the band is
    // a null rectangle, which passes only a baseline at exactly 0.
    void setBand(const QRectF &band) { m_band = band; }

    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState &state) override
    {
        // Only the parts flagged as changed are forwarded; the target keeps its earlier values for
        // the rest.
        const DirtyFlags dirty = state.state();
        // The transform first: a clip is given in the coordinates of the
        // transform that comes with it.
        if (dirty & DirtyTransform) {
            // Kept as well as forwarded, because drawTextItem needs it to place a baseline. On the
            // target it replaces the transform set there before and is not combined with it.
            m_transform = state.transform();
            m_target.setTransform(m_transform);
        }
        if (dirty & DirtyPen)
            m_target.setPen(state.pen());
        if (dirty & DirtyBrush)
            m_target.setBrush(state.brush());
        if (dirty & DirtyBrushOrigin)
            m_target.setBrushOrigin(state.brushOrigin());
        if (dirty & DirtyFont)
            m_target.setFont(state.font());
        if (dirty & DirtyBackground)
            m_target.setBackground(state.backgroundBrush());
        if (dirty & DirtyBackgroundMode)
            m_target.setBackgroundMode(state.backgroundMode());
        if (dirty & DirtyHints)
            m_target.setRenderHints(state.renderHints());
        if (dirty & DirtyCompositionMode)
            m_target.setCompositionMode(state.compositionMode());
        if (dirty & DirtyOpacity)
            m_target.setOpacity(state.opacity());
        if (dirty & DirtyClipRegion)
            m_target.setClipRegion(state.clipRegion(), state.clipOperation());
        if (dirty & DirtyClipPath)
            m_target.setClipPath(state.clipPath(), state.clipOperation());
        if (dirty & DirtyClipEnabled)
            m_target.setClipping(state.isClipEnabled());
    }

    void drawTextItem(const QPointF &p, const QTextItem &textItem) override
    {
        // The point is in the painter's coordinates and the band in the device's, so the point is
        // mapped first. With a shift of 100 down and a band from 80 to 700, a baseline at 20 maps
        // to 120 and is drawn; one at -30 maps to 70 and is dropped. Both edges count as inside,
        // and x is not looked at.
        const qreal baseline = m_transform.map(p).y();
        if (baseline < m_band.top() || baseline > m_band.bottom())
            return;
        m_target.drawTextItem(p, textItem);
    }

    void drawRects(const QRectF *rects, int rectCount) override
    {
        m_target.drawRects(rects, rectCount);
    }
    void drawLines(const QLineF *lines, int lineCount) override
    {
        m_target.drawLines(lines, lineCount);
    }
    void drawEllipse(const QRectF &rect) override { m_target.drawEllipse(rect); }
    void drawPath(const QPainterPath &path) override { m_target.drawPath(path); }
    void drawPoints(const QPointF *points, int pointCount) override
    {
        m_target.drawPoints(points, pointCount);
    }
    void drawPolygon(const QPointF *points, int pointCount, PolygonDrawMode mode) override
    {
        // The mode carries the fill rule, which the points alone do not tell; a polyline stays
        // open and unfilled.
        switch (mode) {
        case PolylineMode:
            m_target.drawPolyline(points, pointCount);
            break;
        case ConvexMode:
            m_target.drawConvexPolygon(points, pointCount);
            break;
        case WindingMode:
            m_target.drawPolygon(points, pointCount, Qt::WindingFill);
            break;
        case OddEvenMode:
            m_target.drawPolygon(points, pointCount, Qt::OddEvenFill);
            break;
        }
    }
    void drawPixmap(const QRectF &rect, const QPixmap &pixmap, const QRectF &source) override
    {
        m_target.drawPixmap(rect, pixmap, source);
    }
    void drawTiledPixmap(const QRectF &rect, const QPixmap &pixmap, const QPointF &offset) override
    {
        m_target.drawTiledPixmap(rect, pixmap, offset);
    }
    void drawImage(const QRectF &rect, const QImage &image, const QRectF &source,
                   Qt::ImageConversionFlags flags) override
    {
        m_target.drawImage(rect, image, source, flags);
    }

private:
    // Not owned: the target painter must outlive this engine.
    QPainter &m_target;
    QRectF m_band;
    QTransform m_transform;
};

PageColumnDevice::PageColumnDevice(QPainter &target, const QPaintDevice &metrics)
    : m_metrics(metrics)
    , m_engine(std::make_unique<ColumnEngine>(target))
{ }

// Defined here, where ColumnEngine is a complete type, since the unique_ptr needs that to delete
// it.
PageColumnDevice::~PageColumnDevice() = default;

void PageColumnDevice::setBand(const QRectF &band)
{
    m_engine->setBand(band);
}

QPaintEngine *PageColumnDevice::paintEngine() const
{
    // The device keeps ownership and returns the same engine every time, so a band stays set from
    // one painter to the next.
    return m_engine.get();
}

int PageColumnDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return m_metrics.width();
    case PdmHeight:
        return m_metrics.height();
    case PdmWidthMM:
        return m_metrics.widthMM();
    case PdmHeightMM:
        return m_metrics.heightMM();
    case PdmNumColors:
        return m_metrics.colorCount();
    case PdmDepth:
        return m_metrics.depth();
    case PdmDpiX:
        return m_metrics.logicalDpiX();
    case PdmDpiY:
        return m_metrics.logicalDpiY();
    case PdmPhysicalDpiX:
        return m_metrics.physicalDpiX();
    case PdmPhysicalDpiY:
        return m_metrics.physicalDpiY();
    case PdmDevicePixelRatio:
        return m_metrics.devicePixelRatio();
    case PdmDevicePixelRatioScaled:
        // Qt expects this ratio as a scaled integer, so that fractions survive: 1.5 times 65536
        // gives 98304.
        return int(m_metrics.devicePixelRatioF() * devicePixelRatioFScale());
    }
    return 0;
}
