/*
 * Arranges cells in columns of equal width, as many as fit, then fewer if that fills the rows more
 * evenly. Measuring and placing both go through arrange(), so the height reported for a width is
 * the height the cells then take. Hidden cells are left out and leave no gap.
 */
#include "dashboard/AdaptiveGrid.h"

#include <QWidget>

#include <algorithm>

AdaptiveGrid::AdaptiveGrid(int minimumColumnWidth, QWidget *parent)
    : QLayout(parent)
    , m_minimumColumnWidth(minimumColumnWidth)
{
    setContentsMargins(0, 0, 0, 0);
}

AdaptiveGrid::~AdaptiveGrid()
{
    // The layout owns its items and deletes them here; the widgets inside belong to their parent.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

int AdaptiveGrid::columnCount(int width, int minimumColumnWidth, int spacing)
{
    if (minimumColumnWidth <= 0)
        return 1;
    // n columns need n widths and n - 1 gaps, so adding one gap to the width makes the division
    // exact. With a minimum of 200 and spacing of 10, a width of 620 gives 630 / 210 = 3.
    return std::max(1, (width + spacing) / (minimumColumnWidth + spacing));
}

int AdaptiveGrid::balancedColumnCount(int fitting, int cells)
{
    if (fitting <= 1 || cells <= fitting)
        return std::max(1, fitting);
    // Both divisions round up. Five cells with room for four need 2 rows, so 3 columns: 3 + 2
    // instead of 4 + 1, with the same number of rows.
    const int rows = (cells + fitting - 1) / fitting;
    return (cells + rows - 1) / rows;
}

int AdaptiveGrid::columnCount(int width) const
{
    return columnCount(width, m_minimumColumnWidth);
}

void AdaptiveGrid::addItem(QLayoutItem *item)
{
    m_items.append(item);
    invalidate();
}

QLayoutItem *AdaptiveGrid::itemAt(int index) const
{
    // Gives null past the end, which is how Qt's walk over a layout knows to stop.
    return m_items.value(index);
}

QLayoutItem *AdaptiveGrid::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    invalidate();
    return m_items.takeAt(index);
}

int AdaptiveGrid::count() const
{
    return int(m_items.size());
}

QSize AdaptiveGrid::sizeHint() const
{
    const int width = m_minimumColumnWidth;
    return QSize(width, heightForWidth(width));
}

QSize AdaptiveGrid::minimumSize() const
{
    // Lets the parent shrink below one column; arrange() then squeezes a single column into the
    // width.
    return QSize(0, 0);
}

Qt::Orientations AdaptiveGrid::expandingDirections() const
{
    return Qt::Horizontal;
}

bool AdaptiveGrid::hasHeightForWidth() const
{
    return true;
}

int AdaptiveGrid::heightForWidth(int width) const
{
    // The height of 0 does not matter, as arrange() reads only the position and width.
    return arrange(QRect(0, 0, width, 0), false);
}

void AdaptiveGrid::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

// Lays the shown cells out row by row, placing them when asked, and returns
// the height they take.
int AdaptiveGrid::arrange(const QRect &rect, bool place) const
{
    QList<QLayoutItem *> shown;
    for (QLayoutItem *item : m_items) {
        if (!item->isEmpty())
            shown.append(item);
    }
    if (shown.isEmpty())
        return 0;
    const int columns = balancedColumnCount(columnCount(rect.width()), int(shown.size()));
    // The division drops the remainder: a width of 100 with 3 columns and spacing of 10 gives 26
    // each and leaves 2 pixels at the right.
    const int columnWidth = std::max(0, (rect.width() - (columns - 1) * spacing) / columns);
    const auto cellHeight = [&](QLayoutItem *item) {
        return item->hasHeightForWidth() ? item->heightForWidth(columnWidth)
                                         : item->sizeHint().height();
    };
    int y = rect.y();
    for (qsizetype first = 0; first < shown.size(); first += columns) {
        const qsizetype end = std::min<qsizetype>(first + columns, shown.size());
        int rowHeight = 0;
        // The tallest cell sets the row height, so it must be known before any cell of the row is
        // placed.
        for (qsizetype i = first; i < end; ++i)
            rowHeight = std::max(rowHeight, cellHeight(shown[i]));
        if (place) {
            for (qsizetype i = first; i < end; ++i) {
                const int x = rect.x() + int(i - first) * (columnWidth + spacing);
                shown[i]->setGeometry(QRect(x, y, columnWidth, rowHeight));
            }
        }
        y += rowHeight + spacing;
    }
    // Each row added a gap below itself, so the last one is taken off: two rows of 50 with spacing
    // of 10 give 120 - 10 = 110.
    return y - spacing - rect.y();
}
