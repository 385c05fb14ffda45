/*
 * Paints day counts as a grid of rounded squares and answers hover queries from the same geometry.
 * setDays() derives the weeks and the peak once; painting, hit testing and sizing then read them.
 * variantFor() turns a width into a cell size and a first week, and cellRect() places the squares
 * for both paintEvent() and dayAt(), so a tooltip matches the square drawn under the pointer.
 */
#include "dashboard/HeatMap.h"

#include "appearance/Theme.h"
#include "dashboard/DashboardTexts.h"
#include "model/Counts.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <cmath>

HeatMap::HeatMap(QWidget *parent)
    : QWidget(parent)
{
    setAccessibleName(tr("Attività degli ultimi 182 giorni"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void HeatMap::setDays(const QList<Day> &days, const QLocale &locale)
{
    // Stored before the early return, so that a new locale reaches the tooltips even when the days
    // are unchanged.
    m_locale = locale;
    if (days == m_days)
        return;
    // Compared before m_weeks is replaced. The size hints depend on the number of weeks, so new
    // counts over as many weeks need a repaint but no new layout.
    const bool shapeChanged = weeks(days).size() != m_weeks.size();
    m_days = days;
    m_weeks = weeks(days);
    m_peak = peak(days);
    if (shapeChanged)
        updateGeometry();
    update();
}

qint64 HeatMap::peak(const QList<Day> &days)
{
    qint64 most = 1;
    for (const Day &day : days)
        most = std::max(most, day.count);
    return most;
}

QList<QList<HeatMap::Day>> HeatMap::weeks(const QList<Day> &days)
{
    QList<QList<Day>> result;
    for (qsizetype first = 0; first < days.size(); first += 7)
        result.append(days.mid(first, 7));
    return result;
}

qreal HeatMap::opacity(qint64 count, qint64 peak)
{
    if (count <= 0)
        return 0;
    // With a peak of 20, a count of 5 gives 0.25 + 0.75 * 5 / 20 = 0.4375. The floor of 1 keeps a
    // peak of 0 from dividing by zero.
    return 0.25 + 0.75 * double(count) / double(std::max<qint64>(1, peak));
}

qreal HeatMap::gridWidth(qsizetype weekCount, qreal cell)
{
    if (weekCount <= 0)
        return 0;
    return weekCount * cell + (weekCount - 1) * 0.28 * cell;
}

qreal HeatMap::gridHeight(qreal cell)
{
    return 7 * cell + 6 * 0.28 * cell;
}

// For 26 weeks gridWidth() gives 396 with large cells and 264 with small ones: a width of 300
// keeps all the weeks in small cells, and 200 starts at week 26 - 16 = 10. The last choice is
// returned without a width check.
HeatMap::Variant HeatMap::variantFor(qreal width, qsizetype weekCount)
{
    if (gridWidth(weekCount, largeCell) <= width)
        return {0, largeCell};
    if (gridWidth(weekCount, smallCell) <= width)
        return {0, smallCell};
    return {std::max<qsizetype>(0, weekCount - shortWeeks), smallCell};
}

HeatMap::Variant HeatMap::variant() const
{
    return variantFor(width(), m_weeks.size());
}

QString HeatMap::helpText(const Day &day, const QLocale &locale)
{
    return DashboardTexts::abbreviatedDate(day.date, locale) + QStringLiteral(": ")
           + Counts::number(day.count);
}

// The column counts from the first week shown, so callers subtract firstWeek.
QRectF HeatMap::cellRect(const Variant &variant, qsizetype column, qsizetype row) const
{
    const qreal step = variant.cell + variant.gap();
    return QRectF(column * step, row * step, variant.cell, variant.cell);
}

// A point in the gap between squares, or below a short last week, finds no day.
std::optional<HeatMap::Day> HeatMap::dayAt(const QPointF &point) const
{
    const Variant shown = variant();
    for (qsizetype week = shown.firstWeek; week < m_weeks.size(); ++week) {
        const QList<Day> &days = m_weeks[week];
        for (qsizetype row = 0; row < days.size(); ++row) {
            if (cellRect(shown, week - shown.firstWeek, row).contains(point))
                return days[row];
        }
    }
    return std::nullopt;
}

QSize HeatMap::sizeHint() const
{
    return QSize(int(std::ceil(gridWidth(m_weeks.size(), largeCell))),
                 int(std::ceil(gridHeight(largeCell))));
}

QSize HeatMap::minimumSizeHint() const
{
    return QSize(int(std::ceil(gridWidth(std::min(m_weeks.size(), shortWeeks), smallCell))),
                 int(std::ceil(gridHeight(smallCell))));
}

bool HeatMap::hasHeightForWidth() const
{
    return true;
}

// Works from the width the layout offers, which may differ from the widget's present one.
int HeatMap::heightForWidth(int width) const
{
    return int(std::ceil(gridHeight(variantFor(width, m_weeks.size()).cell)));
}

bool HeatMap::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        if (const std::optional<Day> day = dayAt(help->pos()))
            QToolTip::showText(help->globalPos(), helpText(*day, m_locale), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

void HeatMap::paintEvent(QPaintEvent *)
{
    const Palette palette = PaletteEnvironment::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const Variant shown = variant();
    for (qsizetype week = shown.firstWeek; week < m_weeks.size(); ++week) {
        const QList<Day> &days = m_weeks[week];
        for (qsizetype row = 0; row < days.size(); ++row) {
            QColor fill = palette.card;
            if (days[row].count > 0) {
                fill = palette.accent;
                // The peak covers the weeks left out too, so shades hold still as the widget
                // narrows.
                fill.setAlphaF(float(opacity(days[row].count, m_peak)));
            }
            painter.setBrush(fill);
            painter.drawRoundedRect(cellRect(shown, week - shown.firstWeek, row), shown.radius(),
                                    shown.radius());
        }
    }
}
