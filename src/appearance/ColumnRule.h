#pragma once

#include <QWidget>

// The thin upright rule between two columns of a page: one point wide, in
// the palette's divider colour at 0.6 opacity.
class ColumnRule : public QWidget
{
    Q_OBJECT

public:
    explicit ColumnRule(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
