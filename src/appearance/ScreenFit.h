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

} // namespace ScreenFit
