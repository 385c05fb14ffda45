#pragma once

#include <QRect>
#include <QSize>

class QWidget;

// Windows open within the screen's available area: a window wanted larger
// than a laptop's screen takes what the screen leaves, room kept for the
// title bar a window manager adds, and opens centred on it.
namespace ScreenFit {

// Room left around a window for the frame a window manager draws.
inline constexpr QSize frameAllowance{0, 40};

QSize openingSize(QSize wanted, QSize least, const QRect &available);
// Sizes and centres a window not yet shown on its screen.
void fit(QWidget *window, QSize wanted);

// Where a window of size opens over another window's frame: centred on it,
// moved as little as it takes to stay whole within the available area,
// room kept for its own title bar; at the area's top left when larger.
QPoint placedOver(QSize size, const QRect &over, const QRect &available);
// Moves a window not yet shown over another window, on that one's screen.
void placeOver(QWidget *window, const QWidget *over);

} // namespace ScreenFit
