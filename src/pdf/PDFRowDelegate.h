#pragma once

// Draws one row of the PDF gallery: a card with the first page's picture,
// the title and the reading place, on the selected colour when the document
// is the open one. A document whose file is missing shows as unavailable.

#include <QColor>
#include <QStyledItemDelegate>
#include <QUuid>

#include <functional>
#include <optional>

class PDFLibrary;

class PDFRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int rowHeight = 64;
    static constexpr int rowSpacing = 2;
    static constexpr int sideInset = 12;
    static constexpr int thumbWidth = 36;
    static constexpr int thumbHeight = 48;
    // The red of the PDF marks.
    static QColor pdfRed() { return QColor(217, 83, 79); }

    PDFRowDelegate(PDFLibrary &library, std::function<std::optional<QUuid>()> openID,
                   QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    // Where the card of a row lies inside the row's rectangle.
    static QRectF cardRect(const QRect &row);

private:
    void paintThumbnail(QPainter &painter, const QRectF &frame, const QUuid &id, bool available,
                        const QColor &secondary, const QColor &divider) const;

    PDFLibrary &m_library;
    std::function<std::optional<QUuid>()> m_openID;
};
