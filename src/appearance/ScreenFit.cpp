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

QPoint placedOver(QSize size, const QRect &over, const QRect &available)
{
    QRect placed(QPoint(), size + frameAllowance);
    placed.moveCenter(over.center());
    if (available.isEmpty())
        return placed.topLeft();
    const int x = std::clamp(placed.left(), available.left(),
                             std::max(available.left(), available.right() + 1 - placed.width()));
    const int y = std::clamp(placed.top(), available.top(),
                             std::max(available.top(), available.bottom() + 1 - placed.height()));
    return {x, y};
}

void placeOver(QWidget *window, const QWidget *over)
{
    if (!over || !over->isVisible())
        return;
    const QScreen *screen = over->screen() ? over->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    window->adjustSize();
    window->move(placedOver(window->size(), over->frameGeometry(), screen->availableGeometry()));
}

} // namespace ScreenFit
