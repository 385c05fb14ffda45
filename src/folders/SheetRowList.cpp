#include "folders/SheetRowList.h"

#include "appearance/Theme.h"

#include <QPainter>

SheetRowList::SheetRowList(QAbstractItemModel &model, QStyledItemDelegate *delegate,
                           QWidget *parent)
    : PaintedRowList(model, delegate, parent)
{
    viewport()->setAutoFillBackground(false);
}

void SheetRowList::paintEvent(QPaintEvent *event)
{
    {
        // The rows stand on paper, in a rounded card.
        QPainter painter(viewport());
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(PaletteEnvironment::of(this).paper);
        painter.drawRoundedRect(QRectF(viewport()->rect()), 12, 12);
    }
    PaintedRowList::paintEvent(event);
}
