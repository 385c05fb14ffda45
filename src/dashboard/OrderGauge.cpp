/*
 * Draws a score ring with a column of labelled percentage bars beside it. setScore() stores the
 * values, rebuilds the accessible description and asks for a repaint; paintEvent() then works out
 * the positions from the current widget size. partHeight() and partsHeight() serve both the size
 * hints and the painting, so the room asked for is the room the rows take.
 */
#include "dashboard/OrderGauge.h"

#include "appearance/Theme.h"
#include "dashboard/DashboardCards.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

using namespace DashboardStyle;

namespace {

QFont scoreFont()
{
    return mono(26, QFont::Bold);
}

QFont outOfFont()
{
    return mono(10);
}

QFont labelFont()
{
    return font(11.5);
}

QFont percentFont()
{
    return mono(11);
}

constexpr qreal partSpacing = 8;
constexpr qreal partInnerSpacing = 3;
constexpr qreal partBarHeight = 4;

// The label and the percentage share one line, so the taller of their two fonts sets its height;
// the bar sits below it.
qreal partHeight()
{
    return std::max(lineHeight(labelFont()), lineHeight(percentFont())) + partInnerSpacing
           + partBarHeight;
}

} // namespace

OrderGauge::OrderGauge(QWidget *parent)
    : QWidget(parent)
{
    setAccessibleName(tr("Ordine dell'archivio"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

// 0.375 becomes 37.5 and then "38%". Nothing is clamped here: 1.2 reads "120%", although its bar
// stops at full width.
QString OrderGauge::percent(double value)
{
    return QString::number(qint64(std::round(value * 100))) + QLatin1Char('%');
}

void OrderGauge::setScore(int order, const QList<NotesStats::OrderPart> &parts)
{
    // The height depends on how many parts there are, not on their values, so the layout is
    // disturbed only when the count changes.
    const bool sizeChanged = parts.size() != m_parts.size();
    m_order = order;
    m_parts = parts;
    // Gives assistive tools the painted content as text, for example "72/100" followed by each
    // label with its percentage.
    QStringList description{QStringLiteral("%1/100").arg(order)};
    for (const NotesStats::OrderPart &part : parts)
        description.append(part.label + QStringLiteral(" ") + percent(part.value));
    setAccessibleDescription(description.join(QStringLiteral(", ")));
    if (sizeChanged)
        updateGeometry();
    update();
}

qreal OrderGauge::partsHeight() const
{
    // Without this check an empty list would yield minus one spacing.
    if (m_parts.isEmpty())
        return 0;
    return m_parts.size() * partHeight() + (m_parts.size() - 1) * partSpacing;
}

QSize OrderGauge::sizeHint() const
{
    return QSize(320, int(std::ceil(std::max(minimumHeight, partsHeight()))));
}

QSize OrderGauge::minimumSizeHint() const
{
    // 100 for the ring, 18 of spacing and 60 for the parts make 178.
    return QSize(int(ringSize + spacing + 60), sizeHint().height());
}

void OrderGauge::paintEvent(QPaintEvent *)
{
    const Palette palette = PaletteEnvironment::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    // The ring, its arc from the top clockwise, and the score inside.
    const QRectF ring(0, (height() - ringSize) / 2, ringSize, ringSize);
    // A pen straddles its path, so the path is inset by half the ring's width: a 90-point circle
    // whose 10-point stroke ends exactly at the 100-point square.
    const QRectF stroke =
            ring.adjusted(ringWidth / 2, ringWidth / 2, -ringWidth / 2, -ringWidth / 2);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(palette.card, ringWidth, Qt::SolidLine, Qt::FlatCap));
    painter.drawEllipse(stroke);
    // Only the arc is clamped; the number inside shows the score as given. A score of 25 spans 360
    // * 16 * 25 / 100 = 1440 sixteenths, a quarter turn, negative to run clockwise. At 0 the arc
    // is skipped and the bare ring remains.
    const int clamped = std::clamp(m_order, 0, 100);
    if (clamped > 0) {
        painter.setPen(QPen(palette.accent, ringWidth, Qt::SolidLine, Qt::RoundCap));
        // Qt counts angles counter-clockwise from three o'clock in 1/16 degree.
        painter.drawArc(stroke, 90 * 16, -int(std::lround(360.0 * 16 * clamped / 100)));
    }
    const qreal scoreHeight = lineHeight(scoreFont());
    const qreal outOfHeight = lineHeight(outOfFont());
    // The score and "/100" are centred as one block, so neither line alone sits on the ring's
    // centre.
    const qreal top = ring.center().y() - (scoreHeight + outOfHeight) / 2;
    painter.setFont(scoreFont());
    painter.setPen(palette.text);
    painter.drawText(QRectF(ring.left(), top, ringSize, scoreHeight), Qt::AlignCenter,
                     QString::number(m_order));
    painter.setFont(outOfFont());
    painter.setPen(palette.secondary);
    painter.drawText(QRectF(ring.left(), top + scoreHeight, ringSize, outOfHeight), Qt::AlignCenter,
                     QStringLiteral("/100"));

    // The parts, centred beside the ring.
    const qreal left = ringSize + spacing;
    const qreal partsWidth = std::max<qreal>(0, width() - left);
    qreal y = (height() - partsHeight()) / 2;
    // Undoes the additions in partHeight(), leaving the height of the text line.
    const qreal textHeight = partHeight() - partInnerSpacing - partBarHeight;
    for (const NotesStats::OrderPart &part : std::as_const(m_parts)) {
        const QRectF row(left, y, partsWidth, textHeight);
        const QString value = percent(part.value);
        const QFontMetricsF percentMetrics(percentFont());
        const qreal valueWidth = percentMetrics.horizontalAdvance(value);
        painter.setFont(percentFont());
        painter.setPen(palette.secondary);
        painter.drawText(row, Qt::AlignRight | Qt::AlignVCenter, value);
        painter.setFont(labelFont());
        painter.setPen(palette.text);
        // The label ends 8 points before the percentage and is elided to that same width, so a
        // long one cannot run into the figure. The floor of 0 covers rows narrower than the
        // percentage.
        painter.drawText(row.adjusted(0, 0, -valueWidth - 8, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(labelFont())
                                 .elidedText(part.label, Qt::ElideRight,
                                             std::max<qreal>(0, row.width() - valueWidth - 8)));
        QColor fill = palette.accent;
        fill.setAlphaF(0.8f);
        const QRectF track(left, y + textHeight + partInnerSpacing, partsWidth, partBarHeight);
        // The clamp keeps the filled length within the track for fractions outside 0 to 1.
        paintBar(painter, track, std::clamp(part.value, 0.0, 1.0) * partsWidth, fill, palette);
        y += partHeight() + partSpacing;
    }
}
