#pragma once

#include "appearance/PaintedRowList.h"

// A list of painted rows in a deleting sheet, on a rounded card of paper.
class SheetRowList : public PaintedRowList
{
    Q_OBJECT

public:
    SheetRowList(QAbstractItemModel &model, QStyledItemDelegate *delegate,
                 QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
