#pragma once

#include <QLayout>
#include <QList>

// A grid whose columns adapt to its width: as many as fit side by side at
// their minimum width, never fewer than one, sharing the width equally. When
// the cells take more than one row, the rows are filled evenly, so that no
// last cell sits alone under a full row. Each row is as tall as its tallest
// cell, and every cell of the row takes that height.
class AdaptiveGrid : public QLayout
{
    Q_OBJECT

public:
    static constexpr int spacing = 10;

    AdaptiveGrid(int minimumColumnWidth, QWidget *parent = nullptr);
    ~AdaptiveGrid() override;

    // The number of columns a width holds.
    static int columnCount(int width, int minimumColumnWidth, int spacing = AdaptiveGrid::spacing);
    int columnCount(int width) const;
    // The columns that cells are laid out in when fitting columns fit: the
    // fewest that keep the same number of rows.
    static int balancedColumnCount(int fitting, int cells);

    void addItem(QLayoutItem *item) override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    int count() const override;

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    void setGeometry(const QRect &rect) override;

private:
    int arrange(const QRect &rect, bool place) const;

    int m_minimumColumnWidth;
    QList<QLayoutItem *> m_items;
};
