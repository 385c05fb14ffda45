#pragma once

// The gallery's rows: every document of the PDF library, in index order,
// updated row by row from the library's change signals; and the same rows
// in the order the user chose.

#include "pdf/PDFItem.h"

#include <QAbstractListModel>
#include <QSortFilterProxyModel>

class PDFLibrary;

class PDFListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        AvailableRole,
        // The line under the title: "pagina 3 di 12", with the annotations.
        DetailRole,
    };

    explicit PDFListModel(PDFLibrary &library, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    PDFLibrary &library() const { return m_library; }
    const PDFItem &item(int row) const { return m_items[row]; }
    int rowOf(const QUuid &id) const;

    // "pagina 3 di 12"; empty without pages.
    static QString pageText(const PDFItem &item);

private:
    void reset();

    PDFLibrary &m_library;
    QList<PDFItem> m_items;
};

// The rows in one of the gallery's orders. A row whose change moves it (a
// new title, a new opening) moves alone; ties keep index order.
class PDFSortedModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit PDFSortedModel(PDFListModel &rows, QObject *parent = nullptr);

    PDFSort order() const { return m_order; }
    void setOrder(PDFSort order);
    const PDFItem &item(int row) const;
    // The proxy row of a document, or -1.
    int rowOf(const QUuid &id) const;

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    PDFListModel &m_rows;
    PDFSort m_order = PDFSort::Opened;
};
