#pragma once

#include "store/NotesStats.h"

#include <QList>
#include <QWidget>

// The order score of the archive: a ring that fills clockwise from the top
// with the score out of 100, and beside it each part of the score with its
// percentage and a thin bar.
class OrderGauge : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal ringSize = 100;
    static constexpr qreal ringWidth = 10;
    static constexpr qreal spacing = 18;
    static constexpr qreal minimumHeight = 150;

    explicit OrderGauge(QWidget *parent = nullptr);

    void setScore(int order, const QList<NotesStats::OrderPart> &parts);
    int order() const { return m_order; }
    // A fraction as a whole percentage, halves away from zero: "13%".
    static QString percent(double value);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal partsHeight() const;

    int m_order = 0;
    QList<NotesStats::OrderPart> m_parts;
};
