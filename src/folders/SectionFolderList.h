#pragma once

// The folder list of the section delete sheet: one row per folder at the
// section's top level, with its colour, its name, the notes of its whole
// subtree and where it goes (another section, or "Elimina"). The rows are
// painted, not made of widgets, so a section of hundreds of folders opens
// at once: a model of the rows, a delegate that paints one, and the view
// that opens a row's destination menu.

#include "folders/SheetRowList.h"

#include <QAbstractListModel>
#include <QHash>
#include <QStyledItemDelegate>
#include <QUuid>

#include <optional>

// One folder row, as the sheet fills it in.
struct SectionFolderItem
{
    QUuid id;
    QString name;
    std::optional<int> color;
    // The notes of the folder and of every folder below it.
    int noteCount = 0;
    // The destination's text: a section's name in capitals, or "Elimina".
    QString target;
    bool deleting = false;

    bool operator==(const SectionFolderItem &) const = default;
};

class SectionFolderModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        ColorRole,
        CountRole,
        TargetRole,
        DeletingRole,
    };

    explicit SectionFolderModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // Shows the rows of items. The same folders in the same order keep their
    // rows, and only the rows that differ are told.
    void setItems(const QList<SectionFolderItem> &items);
    const SectionFolderItem &item(int row) const { return m_items.at(row); }
    // The row of a folder, or -1 when it is not listed.
    int rowOf(const QUuid &id) const;

private:
    QList<SectionFolderItem> m_items;
};

// Paints one row: the folder symbol in the folder's colour, the name over
// the note count, and at the trailing end the destination in a capsule,
// with an arrow and in the accent colour when the folder moves, in the red
// of deleting when it goes. A divider parts the rows.
class SectionFolderRow : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 51; // 50 and the divider

    explicit SectionFolderRow(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Where the destination capsule lies in a row's rectangle.
    static QRectF capsuleRect(const QRect &row, const QString &target, bool deleting,
                              const QFont &font);
};

// The list. A click on a row's destination, or Space or Return on the row
// the keys are on, asks for that folder's menu (menuRequested), which the
// sheet opens under the capsule. Up and Down go from row to row, the row
// the keys are on wearing the focus ring. A reader hears each row as the
// folder's name, its notes and its destination.
class SectionFolderView : public SheetRowList
{
    Q_OBJECT

public:
    explicit SectionFolderView(SectionFolderModel &model, QWidget *parent = nullptr);

    SectionFolderModel &folders() const { return m_model; }
    // Where the destination of the folder's row lies in the viewport; an
    // empty rectangle for a folder not listed. The row is scrolled into
    // view first.
    QRect capsuleRect(const QUuid &folderID);
    // Every row while there are fewer than six, at most 260 points; from
    // six on 260 points, in which the rows scroll.
    int fittingHeight() const;

Q_SIGNALS:
    // The destination menu of the folder is wanted, under capsule (in the
    // viewport).
    void menuRequested(const QUuid &folderID, const QRect &capsule);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QRect capsuleAt(int row) const;
    // The row whose capsule is under a point of the viewport, or -1.
    int capsuleRowAt(const QPoint &point) const;

    SectionFolderModel &m_model;
};
