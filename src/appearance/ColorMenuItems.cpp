/*
 * Paints a pastel's round swatch and builds colour menus from the pastel table. addTo walks the
 * table once, giving each entry its swatch as icon and its translated name from title, and ties
 * the entry's trigger to the caller's function.
 */
#include "appearance/ColorMenuItems.h"

#include "appearance/Swatch.h"
#include "appearance/Theme.h"
#include "model/Pastels.h"

#include <QAction>
#include <QCoreApplication>
#include <QIcon>
#include <QMenu>
#include <QPainter>

void Pastels::paintSwatch(QPainter &painter, int index)
{
    const Pastel &entry = pastel(index);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(rgbColor(entry.hex));
    painter.setPen(QPen(rgbColor(entry.ink), 1.5));
    painter.drawEllipse(Swatch::area);
    painter.restore();
}

QPixmap Pastels::swatch(int index, qreal devicePixelRatio)
{
    return Swatch::image([index](QPainter &painter) { paintSwatch(painter, index); },
                         devicePixelRatio);
}

QString ColorMenuItems::title(int index, std::optional<int> selected)
{
    QString text = QCoreApplication::translate("Pastels", Pastels::pastel(index).name);
    // An empty selection equals no index, so nothing is marked, and 0 still counts as a real
    // choice.
    if (selected == index)
        text += QStringLiteral("  \u2713");
    return text;
}

QList<QAction *> ColorMenuItems::addTo(QMenu *menu, std::optional<int> selected,
                                       const std::function<void(int)> &choose)
{
    QList<QAction *> actions;
    for (int index = 0; index < Pastels::count; ++index) {
        QAction *action = menu->addAction(QIcon(Pastels::swatch(index)), title(index, selected));
        // The lambda keeps its own copies of choose and index, since both are gone or changed by
        // the time an entry is picked. The menu as context ends the connection with it.
        QObject::connect(action, &QAction::triggered, menu, [choose, index] {
            if (choose)
                choose(index);
        });
        actions.append(action);
    }
    return actions;
}
