#pragma once

// The round swatch of a pastel and the entries of a colour menu.

#include <QList>
#include <QPixmap>
#include <QString>

#include <functional>
#include <optional>

class QAction;
class QMenu;
class QPainter;

namespace Pastels {
// A 16-point round swatch of the entry at index (wrapping around the table):
// the pastel filled, its ink around it.
QPixmap swatch(int index, qreal devicePixelRatio = 2);
void paintSwatch(QPainter &painter, int index);
} // namespace Pastels

namespace ColorMenuItems {

// The entry's name, with "  ✓" after it when it is the selected index. An
// index outside the table marks nothing.
QString title(int index, std::optional<int> selected);

// Adds one entry per pastel, in table order, to the menu; choosing one calls
// choose with its index.
QList<QAction *> addTo(QMenu *menu, std::optional<int> selected,
                       const std::function<void(int)> &choose);

} // namespace ColorMenuItems
