#pragma once

#include <QListView>

class QAbstractItemModel;
class QStyledItemDelegate;

// A list of painted rows: rows of one height laid out at the viewport's
// width, no selection and no editing. The row the keys are on wears the
// focus ring, which the delegate draws; Tab brings the keys to the first row
// shown. Over what a click acts on the pointer is a hand (showClickable),
// elsewhere the arrow.
class PaintedRowList : public QListView
{
    Q_OBJECT

public:
    PaintedRowList(QAbstractItemModel &model, QStyledItemDelegate *delegate,
                   QWidget *parent = nullptr);

protected:
    void showClickable(bool clickable);

    void focusInEvent(QFocusEvent *event) override;
    void leaveEvent(QEvent *event) override;
};
