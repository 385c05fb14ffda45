#include "appearance/PaintedRowList.h"

#include "appearance/KeyFocus.h"

#include <QFocusEvent>
#include <QStyledItemDelegate>

PaintedRowList::PaintedRowList(QAbstractItemModel &model, QStyledItemDelegate *delegate,
                               QWidget *parent)
    : QListView(parent)
{
    setModel(&model);
    delegate->setParent(this);
    setItemDelegate(delegate);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    // Every row is as high as the others: the view lays out a list of any
    // length without asking each row.
    setUniformItemSizes(true);
    // The rows take the width left beside the scroll bar.
    setResizeMode(QListView::Adjust);
    setMouseTracking(true);
    KeyFocus::marksItself(this);
}

void PaintedRowList::showClickable(bool clickable)
{
    if (clickable)
        viewport()->setCursor(Qt::PointingHandCursor);
    else
        viewport()->unsetCursor();
}

void PaintedRowList::focusInEvent(QFocusEvent *event)
{
    QListView::focusInEvent(event);
    // The keys start on the first row shown; a click starts on its own.
    if (event->reason() != Qt::MouseFocusReason && !currentIndex().isValid()
        && model()->rowCount() > 0) {
        const QModelIndex shown = indexAt(QPoint(1, 1));
        setCurrentIndex(shown.isValid() ? shown : model()->index(0, 0));
    }
}

void PaintedRowList::leaveEvent(QEvent *event)
{
    viewport()->unsetCursor();
    QListView::leaveEvent(event);
}
