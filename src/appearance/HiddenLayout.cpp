#include "appearance/HiddenLayout.h"

#include <QCoreApplication>
#include <QLayout>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QWidget>

namespace {

void sendPendingPlacement(QWidget *widget)
{
    if (widget->testAttribute(Qt::WA_PendingMoveEvent)) {
        widget->setAttribute(Qt::WA_PendingMoveEvent, false);
        QMoveEvent move(widget->pos(), widget->pos());
        QCoreApplication::sendEvent(widget, &move);
    }
    if (widget->testAttribute(Qt::WA_PendingResizeEvent)) {
        widget->setAttribute(Qt::WA_PendingResizeEvent, false);
        QResizeEvent resize(widget->size(), QSize());
        QCoreApplication::sendEvent(widget, &resize);
    }
}

// Each widget is placed before the widgets in it, which its layout sizes.
void settleHiddenTree(QWidget *widget)
{
    widget->ensurePolished();
    sendPendingPlacement(widget);
    if (QLayout *layout = widget->layout())
        layout->activate();
    const QObjectList children = widget->children();
    for (QObject *child : children) {
        auto *inner = qobject_cast<QWidget *>(child);
        if (inner && !inner->isWindow() && !inner->isHidden())
            settleHiddenTree(inner);
    }
}

} // namespace

void HiddenLayout::settle(QWidget *widget)
{
    if (widget && !widget->isVisible())
        settleHiddenTree(widget);
}
