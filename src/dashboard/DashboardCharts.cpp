/*
 * Draws bar charts and a smoothed hourly curve over axes that both share. setBuckets stores the
 * figures and derives the value marks from the largest of them; these marks then set the scale,
 * the grid lines and the width of the label column. On each repaint the base class computes the
 * plot rectangle once and hands it to the value axis, the marks and the category axis in that
 * order, so all three agree on positions and the grid lies underneath. Subclasses supply only the
 * marks and the category labels, and place values through yFor.
 */
#include "dashboard/DashboardCharts.h"

#include "appearance/Theme.h"
#include "dashboard/DashboardCards.h"
#include "model/Counts.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

QFont axisFont()
{
    return DashboardStyle::mono(9);
}

QString markText(qint64 value)
{
    // Measuring and drawing both take the text from here, so the label column is as wide as the
    // labels really are.
    return Counts::number(value);
}

} // namespace

// ----- Axes -----

DashboardChart::DashboardChart(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(chartHeight);
}

QList<qint64> DashboardChart::valueMarks(qint64 largest)
{
    // A largest value of zero would make the logarithm below infinite, so an empty chart is scaled
    // as if its largest value were 1, giving the marks 0 and 1.
    largest = std::max<qint64>(1, largest);
    // The ideal step for four intervals, with the power of ten at or below it. For 120 the ideal
    // is 30 and the magnitude 10, so 10 and 20 are too small and 50 is chosen; for 37 the ideal is
    // 9.25, and only the factor 10 is large enough.
    const double raw = double(largest) / 4;
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    qint64 step = 1;
    for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
        // Small figures give fractional steps, such as 0.1 for a largest value of 1. Counts are
        // whole, so the step is at least 1, which also keeps the division and the loop below
        // sound.
        step = std::max<qint64>(1, qint64(std::llround(factor * magnitude)));
        if (double(step) >= raw)
            break;
    }
    // Rounds up to a whole number of steps: 120 with a step of 50 gives 150, and the marks 0, 50,
    // 100 and 150.
    const qint64 top = (largest + step - 1) / step * step;
    QList<qint64> marks;
    for (qint64 value = 0; value <= top; value += step)
        marks.append(value);
    return marks;
}

void DashboardChart::setBuckets(const QList<NotesStats::Bucket> &buckets)
{
    if (buckets == m_buckets)
        return;
    m_buckets = buckets;
    qint64 largest = 0;
    QStringList description;
    for (const NotesStats::Bucket &bucket : buckets) {
        largest = std::max(largest, bucket.value);
        description.append(bucket.label + QLatin1Char(' ') + Counts::number(bucket.value));
    }
    // The marks must follow the buckets at once, because yFor scales by the last mark and a bucket
    // above it would rise out of the plot.
    m_marks = valueMarks(largest);
    // The chart is only painted, so the labels and figures are spelled out here for assistive
    // tools.
    setAccessibleDescription(description.join(QStringLiteral(", ")));
    update();
}

QRectF DashboardChart::plotRect() const
{
    // The label column is as wide as the widest mark, so the plot can shift sideways when the
    // figures gain a digit.
    const QFontMetricsF metrics(axisFont());
    qreal labelWidth = 0;
    for (qint64 mark : m_marks)
        labelWidth = std::max(labelWidth, metrics.horizontalAdvance(markText(mark)));
    const qreal labelHeight = DashboardStyle::lineHeight(axisFont());
    // Room above the top mark for its label, which sits on its grid line.
    return QRectF(labelWidth + labelGap, labelHeight / 2, width() - labelWidth - labelGap,
                  height() - labelHeight / 2 - labelHeight - labelGap);
}

qreal DashboardChart::yFor(qint64 value, const QRectF &plot) const
{
    // The top mark lands on the upper edge of the plot and zero on the lower one. With a top of 40
    // in a plot 128 high, a value of 10 stands 32 above the bottom. Taking the last mark is valid
    // because the list always holds at least the 0.
    const double top = double(std::max<qint64>(1, m_marks.last()));
    return plot.bottom() - plot.height() * double(value) / top;
}

QSize DashboardChart::sizeHint() const
{
    return QSize(300, chartHeight);
}

QSize DashboardChart::minimumSizeHint() const
{
    return QSize(60, chartHeight);
}

void DashboardChart::paintEvent(QPaintEvent *)
{
    const Palette palette = PaletteEnvironment::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF plot = plotRect();
    paintValueAxis(painter, palette, plot);
    paintMarks(painter, palette, plot);
    paintCategoryAxis(painter, palette, plot);
}

void DashboardChart::paintValueAxis(QPainter &painter, const Palette &palette,
                                    const QRectF &plot) const
{
    QPen grid(palette.divider, 0.5);
    // Dashes count in pen widths: 2 points on, 3 off.
    grid.setDashPattern({2 / 0.5, 3 / 0.5});
    const qreal labelHeight = DashboardStyle::lineHeight(axisFont());
    painter.setFont(axisFont());
    for (qint64 mark : m_marks) {
        const qreal y = yFor(mark, plot);
        // Set again for each mark, because the label drawn after the line changes the pen.
        painter.setPen(grid);
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        painter.setPen(palette.secondary);
        painter.drawText(QRectF(0, y - labelHeight / 2, plot.left() - labelGap, labelHeight),
                         Qt::AlignRight | Qt::AlignVCenter, markText(mark));
    }
}

void DashboardChart::paintCategoryAxis(QPainter &painter, const Palette &palette,
                                       const QRectF &plot) const
{
    const QList<std::pair<qreal, QString>> labels = categoryLabels(plot);
    const QFontMetricsF metrics(axisFont());
    const qreal top = plot.bottom() + labelGap;
    const qreal labelHeight = DashboardStyle::lineHeight(axisFont());
    painter.setFont(axisFont());
    painter.setPen(palette.secondary);
    for (const auto &[centre, text] : labels) {
        const qreal textWidth = metrics.horizontalAdvance(text);
        // Centres the label but keeps it inside the widget: in a width of 300, a label 16 wide
        // centred at 298 starts at 284 instead of 290. The inner maximum keeps the upper bound
        // from dropping below zero, as std::clamp needs ordered bounds.
        const qreal left =
                std::clamp(centre - textWidth / 2, 0.0, std::max(0.0, width() - textWidth));
        painter.drawText(QRectF(left, top, textWidth, labelHeight), Qt::AlignCenter, text);
    }
}

// ----- Bars -----

BarChart::BarChart(Fill fill, QWidget *parent)
    : DashboardChart(parent)
    , m_fill(fill)
{ }

qreal BarChart::slotWidth(const QRectF &plot) const
{
    // Without buckets the whole width is one slot, which avoids a division by zero.
    return buckets().isEmpty() ? plot.width() : plot.width() / buckets().size();
}

QRectF BarChart::barRect(qsizetype index, const QRectF &plot) const
{
    const qreal slot = slotWidth(plot);
    // A slot of 30 gives a bar of 18.6 with 5.7 free on either side; wide slots stop at a bar of
    // 40.
    const qreal barWidth = std::min<qreal>(slot * 0.62, 40);
    // value() yields a default bucket for an index out of range instead of failing.
    const qreal top = yFor(buckets().value(index).value, plot);
    return QRectF(plot.left() + slot * index + (slot - barWidth) / 2, top, barWidth,
                  plot.bottom() - top);
}

void BarChart::paintMarks(QPainter &painter, const Palette &palette, const QRectF &plot)
{
    painter.setPen(Qt::NoPen);
    for (qsizetype i = 0; i < buckets().size(); ++i) {
        const QRectF bar = barRect(i, plot);
        // A bucket of zero draws nothing, but its slot stays empty, since positions come from the
        // index.
        if (bar.height() <= 0)
            continue;
        switch (m_fill) {
        case Fill::AccentGradient: {
            // The gradient runs over each bar's own height, so short bars show the full range of
            // shades too.
            QLinearGradient gradient(bar.topLeft(), bar.bottomLeft());
            gradient.setColorAt(0, palette.accent.lighter(118));
            gradient.setColorAt(1, palette.accent);
            painter.setBrush(gradient);
            break;
        }
        case Fill::Accent: {
            QColor color = palette.accent;
            color.setAlphaF(0.75f);
            painter.setBrush(color);
            break;
        }
        case Fill::Text: {
            QColor color = palette.text;
            color.setAlphaF(0.55f);
            painter.setBrush(color);
            break;
        }
        }
        // Low or narrow bars get a smaller radius, so opposite corners never overlap: a bar 2 high
        // is rounded by 1.
        const qreal radius = std::min({cornerRadius, bar.width() / 2, bar.height() / 2});
        painter.drawRoundedRect(bar, radius, radius);
    }
}

QList<std::pair<qreal, QString>> BarChart::categoryLabels(const QRectF &plot) const
{
    // Every label while they fit side by side; otherwise every second,
    // third … so none overlap.
    const QFontMetricsF metrics(axisFont());
    qreal widest = 0;
    for (const NotesStats::Bucket &bucket : buckets())
        widest = std::max(widest, metrics.horizontalAdvance(bucket.label));
    const qreal slot = slotWidth(plot);
    // The labels kept are at least the widest label plus 4 points apart. With a widest label of 26
    // and slots of 12, 30 / 12 rounds up to 3, so buckets 0, 3, 6 and so on are labelled. A plot
    // squeezed to no width skips the division.
    const qsizetype every =
            slot > 0 ? std::max<qsizetype>(1, qsizetype(std::ceil((widest + 4) / slot))) : 1;
    QList<std::pair<qreal, QString>> labels;
    for (qsizetype i = 0; i < buckets().size(); i += every)
        labels.append({plot.left() + slot * (i + 0.5), buckets()[i].label});
    return labels;
}

// ----- Hours -----

HoursChart::HoursChart(QWidget *parent)
    : DashboardChart(parent)
{ }

QList<QPointF> HoursChart::points(const QRectF &plot) const
{
    QList<QPointF> result;
    // The place across comes from the bucket's order, with 0 at the left edge and 23 at the right.
    // The curve joins the points in list order, so the buckets have to arrive sorted.
    for (const NotesStats::Bucket &bucket : buckets())
        result.append({plot.left() + plot.width() * bucket.order / 23.0, yFor(bucket.value, plot)});
    return result;
}

QPainterPath HoursChart::smoothCurve(const QList<QPointF> &points,
                                     std::optional<std::pair<qreal, qreal>> heightRange)
{
    QPainterPath path;
    if (points.isEmpty())
        return path;
    path.moveTo(points.first());
    constexpr qreal tension = 0.5;
    // A quarter of the way from the previous point to the next. The first and last points stand in
    // for their own missing neighbour, so their tangents look to one side only.
    const auto tangent = [&](qsizetype i) {
        const QPointF before = points[std::max<qsizetype>(0, i - 1)];
        const QPointF after = points[std::min(points.size() - 1, i + 1)];
        return (after - before) * ((1 - tension) / 2);
    };
    // Each piece lies within the hull of its four points, so control points
    // held inside the range keep the whole curve inside it.
    const auto held = [&heightRange](QPointF control) {
        // Only the height is limited. The range is given top first, which in widget coordinates is
        // the smaller number, as std::clamp requires.
        if (heightRange)
            control.setY(std::clamp(control.y(), heightRange->first, heightRange->second));
        return control;
    };
    for (qsizetype i = 0; i + 1 < points.size(); ++i) {
        // A third of each tangent turns the spline piece into Bézier control points. The end
        // points are passed on unclamped, so the curve stays in the range only if the points
        // themselves do.
        path.cubicTo(held(points[i] + tangent(i) / 3), held(points[i + 1] - tangent(i + 1) / 3),
                     points[i + 1]);
    }
    return path;
}

void HoursChart::paintMarks(QPainter &painter, const Palette &palette, const QRectF &plot)
{
    const QList<QPointF> curvePoints = points(plot);
    // A single point gives no line and no area.
    if (curvePoints.size() < 2)
        return;
    // Never below the zero line nor above the highest value.
    const QPainterPath curve = smoothCurve(curvePoints, std::pair(plot.top(), plot.bottom()));
    // The area is a closed copy taken down to the zero line; the curve itself stays open, so the
    // stroke does not run along the base and sides.
    QPainterPath area = curve;
    area.lineTo(curvePoints.last().x(), plot.bottom());
    area.lineTo(curvePoints.first().x(), plot.bottom());
    area.closeSubpath();

    // The painter is shared with the category axis drawn next, whose labels lie outside this clip,
    // so the clip must be undone.
    painter.save();
    // The line's width reaches a little past the plot; the area stays in it.
    painter.setClipRect(plot.adjusted(-2, -2, 2, 0));
    QColor top = palette.accent;
    top.setAlphaF(0.45f);
    QColor bottom = palette.accent;
    bottom.setAlphaF(0.02f);
    // Spans the whole plot and not the curve's own height, so low stretches of the area are paler
    // than peaks.
    QLinearGradient gradient(QPointF(0, plot.top()), QPointF(0, plot.bottom()));
    gradient.setColorAt(0, top);
    gradient.setColorAt(1, bottom);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawPath(area);
    painter.setPen(QPen(palette.accent, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(curve);
    painter.restore();
}

QList<std::pair<qreal, QString>> HoursChart::categoryLabels(const QRectF &plot) const
{
    QList<std::pair<qreal, QString>> labels;
    // These labels are fixed and do not depend on the buckets. The scale has to match the one in
    // points(), or the hours would not stand under their values.
    for (int hour : markedHours) {
        labels.append({plot.left() + plot.width() * hour / 23.0,
                       QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0'))});
    }
    return labels;
}
