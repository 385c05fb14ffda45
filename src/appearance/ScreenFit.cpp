#include "appearance/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace ScreenFit {

QSize openingSize(QSize wanted, QSize least, const QRect &available)
{
    if (available.isEmpty())
        return wanted;
    return wanted.boundedTo(available.size() - frameAllowance).expandedTo(least);
}

void fit(QWidget *window, QSize wanted)
{
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    const QSize size = openingSize(wanted, window->minimumSizeHint().boundedTo(wanted), available);
    window->resize(size);
    // Only a window smaller than it wanted is moved: it would otherwise run
    // past the screen's edge where the window manager first puts it.
    if (size != wanted) {
        QRect placed(QPoint(), size + frameAllowance);
        placed.moveCenter(available.center());
        window->move(std::max(placed.left(), available.left()),
                     std::max(placed.top(), available.top()));
    }
}

} // namespace ScreenFit
