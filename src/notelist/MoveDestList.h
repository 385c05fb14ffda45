#pragma once

// The destinations of the move panel, painted rather than made of a widget
// each: a model of the rows shown, a delegate that paints one, and the view
// that chooses them.

#include "appearance/PaintedRowList.h"
#include "notelist/MovePanel.h"

#include <QAbstractListModel>
#include <QFont>
#include <QStyledItemDelegate>

#include <optional>

// The rows shown, and the folder marked as the notes' own.
class MoveDestModel : public QAbstractListModel
{
    Q_OBJECT

public:
    // The folder to mark (none: the loose notes), or no mark at all.
    using Mark = std::optional<std::optional<QUuid>>;

    enum Role {
        DetailRole = Qt::UserRole + 1,
        DepthRole,
        IsFolderRole, // a folder's row; else the loose notes'
        MarkedRole,
    };

    explicit MoveDestModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // Shows dests in place of the rows shown, in one reset.
    void setDests(const QList<MovePanel::Dest> &dests, const Mark &marked);
    const MovePanel::Dest &dest(int row) const { return m_dests.at(row); }
    bool isMarked(int row) const;

private:
    QList<MovePanel::Dest> m_dests;
    Mark m_marked;
};

// Paints a row as a plain button: the tray or folder symbol in the accent
// colour, indented 14 points a level, the title over the detail, and at the
// trailing end the check mark of the notes' own folder. The row under the
// pointer stands on the card colour, the row the keys are on wears the
// focus ring. Rows stand 2 points apart.
class MoveDestRow : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int spacing = 2;

    explicit MoveDestRow(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // A row's height, without the room under it.
    int rowHeight() const { return m_height; }

private:
    QFont m_title;
    QFont m_detail;
    qreal m_titleHeight;
    int m_height;
};

// The list, as high as its rows up to 320 points, in which they scroll. A
// click on a row, or Return, Enter or Space on the row the keys are on,
// chooses it; Up and Down go from row to row. Readers hear each row as its
// title, with its detail as description, checked when it is the notes' own
// folder, and press it to choose it.
class MoveDestList : public PaintedRowList
{
    Q_OBJECT

public:
    static constexpr int tallest = 320;

    explicit MoveDestList(MoveDestModel &model, QWidget *parent = nullptr);

    MoveDestModel &dests() const { return m_model; }
    // Chooses the row, as a click on it does.
    void choose(int row);

    QSize sizeHint() const override;

Q_SIGNALS:
    void chosen(const MovePanel::Dest &dest);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void updateGeometries() override;

private:
    MoveDestModel &m_model;
    MoveDestRow *m_row;
};
