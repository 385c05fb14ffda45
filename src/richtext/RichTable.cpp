/*
 * Turns a table's cells, stored column widths and the editor width into sizes for its grid. The
 * cells are padded to a rectangle first, then the columns get their widths, and those widths
 * decide how the text wraps and so how tall the rows are. inlineTableSize runs these steps in that
 * order and adds the margins around the grid.
 */
#include "richtext/RichTable.h"

#include <QFontMetricsF>

#include <cmath>

namespace RichTableMetrics {

QList<QStringList> normalized(const QList<QStringList> &rows)
{
    if (rows.isEmpty())
        return {};
    qsizetype cols = 1;
    for (const QStringList &row : rows)
        cols = std::max(cols, row.size());
    QList<QStringList> result = rows;
    for (QStringList &row : result) {
        while (row.size() < cols)
            row.append(QString());
    }
    return result;
}

QList<qreal> widths(int cols, const std::optional<QList<double>> &stored, qreal width)
{
    const qreal avail = std::max(width - 30 - 4, 160.0);
    const int n = std::max(cols, 1);
    // Stored widths count only while there is exactly one per column; any other number falls
    // through to equal columns.
    if (stored && stored->size() == n) {
        QList<qreal> result;
        qreal sum = 0;
        for (double w : *stored) {
            const qreal raised = std::isfinite(w) ? std::max(qreal(w), 50.0) : 50.0;
            result.append(raised);
            sum += raised;
        }
        // Only a table that is too wide is shrunk, and the minimum of 50 wins over fitting: with
        // 400 available, stored widths of 10 and 590 are raised to 50 and 590, then become 50 and
        // 368.
        for (qreal &w : result) {
            if (sum > avail)
                w = std::max(avail * w / sum, 50.0);
            w = std::floor(w);
        }
        return result;
    }
    return QList<qreal>(n, std::max(std::floor(avail / n), 80.0));
}

QList<qreal> rowHeights(const QList<QStringList> &rows, const QList<qreal> &widths,
                        const EditorStyle &style)
{
    const qreal size = style.size * 0.92;
    const QFontMetricsF regular(style.font(size, false, false));
    const QFontMetricsF bold(style.font(size, true, false));
    const qreal minimum = std::ceil(regular.ascent() + regular.descent()) + 16;
    QList<qreal> heights;
    heights.reserve(rows.size());
    for (qsizetype r = 0; r < rows.size(); ++r) {
        const QFontMetricsF &metrics = r == 0 ? bold : regular;
        qreal height = minimum;
        const QStringList &row = rows.at(r);
        for (qsizetype j = 0; j < row.size() && j < widths.size(); ++j) {
            if (row.at(j).isEmpty())
                continue;
            // The height of 1e6 leaves the text unbounded downwards, so the result is its full
            // wrapped height. A column of 80 wraps at 64.
            const qreal wrap = std::max(widths.at(j) - 16, 10.0);
            const QRectF used =
                    metrics.boundingRect(QRectF(0, 0, wrap, 1e6), Qt::TextWordWrap, row.at(j));
            height = std::max(height, std::ceil(used.height()) + 18);
        }
        heights.append(height);
    }
    return heights;
}

} // namespace RichTableMetrics

namespace RichText {

QSizeF inlineTableSize(const QList<QStringList> &rows, const std::optional<QList<double>> &widths,
                       const EditorStyle &style, qreal width)
{
    const QList<QStringList> cells =
            RichTableMetrics::normalized(rows.isEmpty() ? QList<QStringList>{{QString()}} : rows);
    const int cols = cells.isEmpty() ? 1 : int(cells.first().size());
    const QList<qreal> columnWidths =
            RichTableMetrics::widths(cols, widths, std::max(width, 200.0));
    const QList<qreal> heights = RichTableMetrics::rowHeights(cells, columnWidths, style);
    qreal w = 0, h = 0;
    for (qreal c : columnWidths)
        w += c;
    for (qreal r : heights)
        h += r;
    // The margins 30 and 26 must equal those in RichTableView::frameSize.
    return {w + 30, h + 26};
}

} // namespace RichText
