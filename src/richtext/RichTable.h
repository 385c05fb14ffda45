#pragma once

#include "richtext/EditorStyle.h"

#include <QList>
#include <QSizeF>
#include <QStringList>

#include <optional>

// Sizing rules of a table shared by the room reserved in the text and the
// table view drawn over it, so that both always agree.
namespace RichTableMetrics {

// Pads every row with empty cells to the length of the longest (at least 1).
QList<QStringList> normalized(const QList<QStringList> &rows);
// Column widths for a column count, the stored widths and the editor width.
QList<qreal> widths(int cols, const std::optional<QList<double>> &stored, qreal width);
// Row heights of normalised cells for the given column widths.
QList<qreal> rowHeights(const QList<QStringList> &rows, const QList<qreal> &widths,
                        const EditorStyle &style);

} // namespace RichTableMetrics

namespace RichText {
// Size of the room a table character reserves in the live editor: the grid
// plus the margin to its right and below for the table view's buttons.
QSizeF inlineTableSize(const QList<QStringList> &rows, const std::optional<QList<double>> &widths,
                       const EditorStyle &style, qreal width);
} // namespace RichText
