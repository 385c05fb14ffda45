#include "pdf/PDFListModel.h"

#include "model/Counts.h"
#include "pdf/PDFLibrary.h"

PDFListModel::PDFListModel(PDFLibrary &library, QObject *parent)
    : QAbstractListModel(parent)
    , m_library(library)
    , m_items(library.items())
{
    connect(&library, &PDFLibrary::itemsReset, this, &PDFListModel::reset);
    connect(&library, &PDFLibrary::itemInserted, this, [this](int row) {
        beginInsertRows({}, row, row);
        m_items.insert(row, m_library.items().at(row));
        endInsertRows();
    });
    connect(&library, &PDFLibrary::itemRemoved, this, [this](int row) {
        beginRemoveRows({}, row, row);
        m_items.removeAt(row);
        endRemoveRows();
    });
    connect(&library, &PDFLibrary::itemChanged, this, [this](int row) {
        m_items[row] = m_library.items().at(row);
        Q_EMIT dataChanged(index(row), index(row));
    });
    connect(&library, &PDFLibrary::thumbnailReady, this, [this](const QUuid &id) {
        const int row = rowOf(id);
        if (row >= 0)
            Q_EMIT dataChanged(index(row), index(row), {Qt::DecorationRole});
    });
}

void PDFListModel::reset()
{
    beginResetModel();
    m_items = m_library.items();
    endResetModel();
}

int PDFListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_items.size());
}

int PDFListModel::rowOf(const QUuid &id) const
{
    for (int row = 0; row < m_items.size(); ++row) {
        if (m_items[row].id == id)
            return row;
    }
    return -1;
}

QString PDFListModel::pageText(const PDFItem &item)
{
    if (item.pageCount < 1)
        return {};
    return tr("pagina %1 di %2").arg(item.page + 1).arg(item.pageCount);
}

QVariant PDFListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const PDFItem &item = m_items[index.row()];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return item.title;
    case IdRole:
        return item.id;
    case AvailableRole:
        return m_library.isAvailable(item.id);
    case DetailRole:
    case Qt::AccessibleDescriptionRole: {
        if (!m_library.isAvailable(item.id))
            return tr("File non ancora disponibile");
        QStringList parts;
        if (const QString pages = pageText(item); !pages.isEmpty())
            parts.append(pages);
        if (item.annotationCount > 0)
            parts.append(item.annotationCount == 1
                                 ? tr("1 annotazione")
                                 : tr("%1 annotazioni").arg(Counts::number(item.annotationCount)));
        return parts.join(QStringLiteral(" · "));
    }
    default:
        return {};
    }
}

PDFSortedModel::PDFSortedModel(PDFListModel &rows, QObject *parent)
    : QSortFilterProxyModel(parent)
    , m_rows(rows)
{
    setSourceModel(&rows);
    setDynamicSortFilter(true);
    sort(0);
}

void PDFSortedModel::setOrder(PDFSort order)
{
    if (order == m_order)
        return;
    m_order = order;
    invalidate();
}

const PDFItem &PDFSortedModel::item(int row) const
{
    return m_rows.item(mapToSource(index(row, 0)).row());
}

int PDFSortedModel::rowOf(const QUuid &id) const
{
    const int source = m_rows.rowOf(id);
    return source < 0 ? -1 : mapFromSource(m_rows.index(source)).row();
}

bool PDFSortedModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    const PDFItem &a = m_rows.item(left.row());
    const PDFItem &b = m_rows.item(right.row());
    if (PDFSorts::lessThan(a, b, m_order))
        return true;
    // Ties keep index order, also when one changed row is put back alone.
    return !PDFSorts::lessThan(b, a, m_order) && left.row() < right.row();
}
