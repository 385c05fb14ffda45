#pragma once

// A paint device that hands everything drawn on it to another painter,
// except text whose baseline falls outside a band of that painter's device.
// A text layout draws a page of a long paragraph together with the line
// just above the page; clipped away on paper, that line would still be
// written into the page's text, where a reader's search and copy find it a
// second time. Drawn through this device, each line reaches only its page.

#include <QPaintDevice>
#include <QRectF>

#include <memory>

class QPainter;
class ColumnEngine;

class PageColumnDevice : public QPaintDevice
{
public:
    // target paints on a device measured as metrics is; band is in that
    // device's coordinates.
    PageColumnDevice(QPainter &target, const QPaintDevice &metrics);
    ~PageColumnDevice() override;

    // Text is let through where its baseline lies within band.
    void setBand(const QRectF &band);

    QPaintEngine *paintEngine() const override;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    const QPaintDevice &m_metrics;
    std::unique_ptr<ColumnEngine> m_engine;
};
