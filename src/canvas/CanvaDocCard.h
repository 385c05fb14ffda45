#pragma once

// The rows of the drawing list: the list model over the canvas library in
// the chosen order, and the card that draws one drawing with its thumbnail,
// title, time of the last change and number of elements.

#include "canvas/CanvaModel.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QStyledItemDelegate>

class CanvaLibrary;
class Clock;
struct Palette;

// The drawings of the library in one order. Each change of the library
// reaches the rows it touches: an edit repaints its row, or moves it when
// the order changes; only a new reading of the folder resets the list.
class CanvaDocListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        SelectedRole, // the drawing is the open one
        UpdatedRole, // its change time, told from now
        CountRole, // its number of elements, in words
    };

    CanvaDocListModel(CanvaLibrary &library, Clock &clock, QObject *parent = nullptr);

    CanvaSort order() const { return m_order; }
    void setOrder(CanvaSort order);
    // The drawing of a row, or null.
    const CanvaDoc *doc(int row) const;
    // The first row showing the drawing, or -1.
    int row(const QUuid &id) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    void resort();
    void inserted(qsizetype index);
    void changed(const QUuid &id);
    void removed(const QUuid &id);
    void reset();
    void openChanged();

    QPointer<CanvaLibrary> m_library;
    Clock &m_clock;
    CanvaSort m_order = CanvaSort::Modified;
    QList<qsizetype> m_rows; // positions in the library's docs
    QList<QUuid> m_ids; // the id each row shows
    std::optional<QUuid> m_open;
};

// Draws one row as a card: the thumbnail on the drawing's sheet colour,
// then the title, the change time and the element count; the open drawing
// on the palette's selected colour.
class CanvaDocCard : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int height = 64;
    static constexpr QSize thumbnailSize{64, 48};

    CanvaDocCard(const CanvaDocListModel &model, QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // One card into rect.
    static void paintCard(QPainter &painter, const QRectF &rect, const CanvaDoc &doc, bool selected,
                          const QString &updated, const Palette &palette, qreal devicePixelRatio);

private:
    const CanvaDocListModel &m_model;
};
