#pragma once

// The note by note list of the folder delete sheet: every note of the
// folder's subtree, newest first, each with a two-segment switch that says
// whether it moves with the kept notes ("Sposta") or goes to the trash
// ("Elimina"). The rows are painted, not made of widgets, so a folder of
// tens of thousands of notes lists them at once: a model of the notes and
// their choices, a delegate that paints one row, and the view that takes the
// clicks and the keys.

#include "folders/SheetRowList.h"

#include <QAbstractListModel>
#include <QHash>
#include <QPair>
#include <QSet>
#include <QStyledItemDelegate>
#include <QUuid>

#include <optional>

class Store;

// The notes and the choice made for each. A row's title and preview are
// read from the store when the row is first asked for, not when the list is
// made: a list of twenty thousand notes reads only those shown.
class NotePickModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        PreviewRole,
        // True while the note moves ("Sposta"), false while it goes to the
        // trash ("Elimina").
        KeptRole,
    };

    explicit NotePickModel(const Store &store, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // Lists the notes of ids, in that order. A note listed before keeps its
    // choice; one new to the list takes keptIfNew. The same notes in the same
    // order keep their rows (and the view its place): only their texts are
    // read again.
    void setNotes(const QList<QUuid> &ids, bool keptIfNew);

    // The row of a note, or -1 when it is not listed.
    int rowOf(const QUuid &id) const { return m_rows.value(id, -1); }
    QUuid id(int row) const { return m_items.at(row).id; }
    bool isKept(int row) const { return m_items.at(row).kept; }
    void setKept(int row, bool kept);
    // Every note on the same choice, told in one change.
    void setAllKept(bool kept);

    qsizetype keptCount() const { return m_keptCount; }
    QList<QUuid> ids() const;
    QSet<QUuid> keptIDs() const;

Q_SIGNALS:
    // A choice changed, or the notes listed did.
    void choicesChanged();

private:
    struct Item
    {
        QUuid id;
        bool kept = true;
        // Read on first use; the store's note may be gone meanwhile.
        mutable std::optional<QString> title;
        mutable std::optional<QString> preview;
    };
    const Item &read(int row) const;

    const Store &m_store;
    QList<Item> m_items;
    QHash<QUuid, int> m_rows;
    qsizetype m_keptCount = 0;
};

// Paints one row: the title (13 points) over the preview (11 points, in the
// secondary colour), each on one line, and at the trailing end the switch,
// a capsule holding the two segments, the chosen one filled: "Sposta" with
// the accent, "Elimina" with the red of deleting. A divider parts the rows.
class NotePickRow : public QStyledItemDelegate
{
    Q_OBJECT

public:
    enum class Segment { Move, Trash };

    explicit NotePickRow(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Every row is as high as this, in the view's font.
    static int rowHeight(const QFont &font);
    // Where a segment of the switch lies in a row's rectangle.
    static QRectF segmentRect(const QRect &row, Segment segment, const QFont &font);
};

// The list. A click on a segment chooses it for that note. From the keys,
// once Tab has come to the list: Up and Down move to the note before or
// after, and the note the keys are on wears the focus ring; Left chooses
// "Sposta" and Right "Elimina" (the segment on that side); Space turns the
// choice over. A reader hears each note as its title and its choice.
class NotePickView : public SheetRowList
{
    Q_OBJECT

public:
    explicit NotePickView(NotePickModel &model, QWidget *parent = nullptr);

    NotePickModel &picks() const { return m_model; }
    // Where the segment of the note's row lies in the viewport; an empty
    // rectangle for a note not listed. The row is scrolled into view first.
    QRect segmentRect(const QUuid &noteID, NotePickRow::Segment segment);
    // The height that shows every row while there are fewer than four,
    // else a height between 60 and 240 points in which the rows scroll.
    int fittingHeight() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    // The row and segment under a point of the viewport.
    std::optional<QPair<int, NotePickRow::Segment>> segmentAt(const QPoint &point) const;

    NotePickModel &m_model;
    std::optional<QPair<int, NotePickRow::Segment>> m_pressed;
    // The note the keys were on while the notes listed are replaced.
    std::optional<QUuid> m_currentNote;
};
