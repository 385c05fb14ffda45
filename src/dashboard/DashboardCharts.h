#pragma once

#include "store/NotesStats.h"

#include <QList>
#include <QPainterPath>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>

class QPainter;
struct Palette;

// The charts of the dashboard, drawn by hand: bars with rounded corners and
// the smoothed area of the hours, over the dashboard's own axes. The value
// axis sits on the leading edge with dashed grid lines and small monospaced
// labels; the category axis has labels only. Charts take no pointer input.
class DashboardChart : public QWidget
{
    Q_OBJECT

public:
    static constexpr int chartHeight = 150;
    static constexpr qreal labelGap = 4;

    // The values the value axis marks: 0 up to at least largest in even
    // steps of 1, 2 or 5 times a power of ten, about four of them.
    static QList<qint64> valueMarks(qint64 largest);

    void setBuckets(const QList<NotesStats::Bucket> &buckets);
    const QList<NotesStats::Bucket> &buckets() const { return m_buckets; }
    // The area the marks are drawn in, inside the axis labels.
    QRectF plotRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    explicit DashboardChart(QWidget *parent = nullptr);

    void paintEvent(QPaintEvent *event) override;
    virtual void paintMarks(QPainter &painter, const Palette &palette, const QRectF &plot) = 0;
    // The category labels and where their centres sit.
    virtual QList<std::pair<qreal, QString>> categoryLabels(const QRectF &plot) const = 0;

    qreal yFor(qint64 value, const QRectF &plot) const;

private:
    void paintValueAxis(QPainter &painter, const Palette &palette, const QRectF &plot) const;
    void paintCategoryAxis(QPainter &painter, const Palette &palette, const QRectF &plot) const;

    QList<NotesStats::Bucket> m_buckets;
    QList<qint64> m_marks{0, 1};
};

// One bar per bucket, in order, every bucket keeping its place.
class BarChart : public DashboardChart
{
    Q_OBJECT

public:
    static constexpr qreal cornerRadius = 3;

    enum class Fill {
        AccentGradient, // the accent, a shade lighter at the top
        Accent, // the accent at 75 %
        Text, // the text colour at 55 %
    };

    explicit BarChart(Fill fill, QWidget *parent = nullptr);

    // Where the bar of a bucket stands.
    QRectF barRect(qsizetype index, const QRectF &plot) const;

protected:
    void paintMarks(QPainter &painter, const Palette &palette, const QRectF &plot) override;
    QList<std::pair<qreal, QString>> categoryLabels(const QRectF &plot) const override;

private:
    qreal slotWidth(const QRectF &plot) const;

    Fill m_fill;
};

// The notes created per hour of the day as a smoothed line over a shaded
// area, the hours 0 to 23 across, marked at 00, 06, 12, 18 and 23.
class HoursChart : public DashboardChart
{
    Q_OBJECT

public:
    static constexpr int markedHours[] = {0, 6, 12, 18, 23};

    explicit HoursChart(QWidget *parent = nullptr);

    // The smoothed curve through the points: a cardinal spline of tension
    // 0.5, each piece a cubic Bézier. With a height range (top, bottom), the
    // curve never swings out of it, however steep its points.
    static QPainterPath smoothCurve(const QList<QPointF> &points,
                                    std::optional<std::pair<qreal, qreal>> heightRange = {});
    QList<QPointF> points(const QRectF &plot) const;

protected:
    void paintMarks(QPainter &painter, const Palette &palette, const QRectF &plot) override;
    QList<std::pair<qreal, QString>> categoryLabels(const QRectF &plot) const override;
};
