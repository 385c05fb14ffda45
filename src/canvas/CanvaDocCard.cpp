#include "canvas/CanvaDocCard.h"
#include "appearance/KeyFocus.h"
#include "appearance/StillText.h"

#include "appearance/Theme.h"
#include "appearance/Typography.h"
#include "canvas/CanvaExport.h"
#include "canvas/CanvaLibrary.h"
#include "model/Counts.h"
#include "model/RelativeDate.h"
#include "platform/Clock.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {

// The trailing " (copia)" of a copy, of a copy's copy and so on: the part
// of its name that tells the copies apart.
qsizetype copyTailLength(const QString &title)
{
    const QString copy = QLatin1Char(' ') + QCoreApplication::translate("CanvaLibrary", "(copia)");
    qsizetype length = 0;
    while (title.size() - length > copy.size()
           && QStringView(title).left(title.size() - length).endsWith(copy))
        length += copy.size();
    return length;
}

QPainterPath rounded(const QRectF &rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

} // namespace

// ----- List model -----

CanvaDocListModel::CanvaDocListModel(CanvaLibrary &library, Clock &clock, QObject *parent)
    : QAbstractListModel(parent)
    , m_library(&library)
    , m_clock(clock)
    , m_open(library.openID())
{
    connect(&library, &CanvaLibrary::docsReset, this, &CanvaDocListModel::reset);
    connect(&library, &CanvaLibrary::docInserted, this, &CanvaDocListModel::inserted);
    connect(&library, &CanvaLibrary::docChanged, this, &CanvaDocListModel::changed);
    connect(&library, &CanvaLibrary::docRemoved, this, &CanvaDocListModel::removed);
    connect(&library, &CanvaLibrary::openIDChanged, this, &CanvaDocListModel::openChanged);
    m_rows = library.sortedIndexes(m_order);
    for (qsizetype index : std::as_const(m_rows))
        m_ids.append(library.docs()[index].id);
}

void CanvaDocListModel::setOrder(CanvaSort order)
{
    if (order == m_order)
        return;
    m_order = order;
    resort();
}

const CanvaDoc *CanvaDocListModel::doc(int row) const
{
    if (!m_library || row < 0 || row >= m_rows.size())
        return nullptr;
    const qsizetype index = m_rows[row];
    return index < m_library->docs().size() ? &m_library->docs()[index] : nullptr;
}

int CanvaDocListModel::row(const QUuid &id) const
{
    return int(m_ids.indexOf(id));
}

int CanvaDocListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant CanvaDocListModel::data(const QModelIndex &index, int role) const
{
    const CanvaDoc *shown = doc(index.row());
    if (!index.isValid() || !shown)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return shown->title;
    case Qt::AccessibleTextRole:
        return shown->title + QStringLiteral(", ")
               + RelativeDate::text(shown->updatedAt, m_clock.now()) + QStringLiteral(", ")
               + Counts::elements(shown->elements.size());
    case IdRole:
        return shown->id;
    case SelectedRole:
        return m_open == shown->id;
    case UpdatedRole:
        return RelativeDate::text(shown->updatedAt, m_clock.now());
    case CountRole:
        return Counts::elements(shown->elements.size());
    default:
        return {};
    }
}

// Puts the rows in the library's order anew; rows that only moved keep
// their persistent indexes.
void CanvaDocListModel::resort()
{
    const QList<qsizetype> order = m_library->sortedIndexes(m_order);
    if (order == m_rows)
        return;
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    QList<qsizetype> libraryIndexOfPersistent;
    for (const QModelIndex &index : before)
        libraryIndexOfPersistent.append(m_rows.value(index.row(), -1));
    m_rows = order;
    m_ids.clear();
    for (qsizetype index : std::as_const(m_rows))
        m_ids.append(m_library->docs()[index].id);
    QModelIndexList after;
    for (qsizetype index : std::as_const(libraryIndexOfPersistent)) {
        const int row = int(m_rows.indexOf(index));
        after.append(row < 0 ? QModelIndex() : createIndex(row, 0));
    }
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void CanvaDocListModel::inserted(qsizetype index)
{
    // A new drawing comes last in the library, so no other row's position
    // in it changes.
    const QList<qsizetype> order = m_library->sortedIndexes(m_order);
    const int row = int(order.indexOf(index));
    beginInsertRows({}, row, row);
    m_rows.insert(row, index);
    m_ids.insert(row, m_library->docs()[index].id);
    endInsertRows();
    resort();
}

void CanvaDocListModel::changed(const QUuid &id)
{
    const QList<qsizetype> order = m_library->sortedIndexes(m_order);
    if (order != m_rows) {
        resort();
        return;
    }
    for (int row = 0; row < m_ids.size(); ++row) {
        if (m_ids[row] == id)
            Q_EMIT dataChanged(index(row), index(row));
    }
}

void CanvaDocListModel::removed(const QUuid &id)
{
    for (int row = int(m_ids.size()) - 1; row >= 0; --row) {
        if (m_ids[row] != id)
            continue;
        beginRemoveRows({}, row, row);
        m_ids.removeAt(row);
        m_rows.removeAt(row);
        endRemoveRows();
    }
    // The positions in the library behind the removed drawings moved up.
    const QList<qsizetype> order = m_library->sortedIndexes(m_order);
    QList<QUuid> ids;
    for (qsizetype index : order)
        ids.append(m_library->docs()[index].id);
    if (ids == m_ids) {
        m_rows = order;
        return;
    }
    reset();
}

void CanvaDocListModel::reset()
{
    beginResetModel();
    m_rows = m_library->sortedIndexes(m_order);
    m_ids.clear();
    for (qsizetype index : std::as_const(m_rows))
        m_ids.append(m_library->docs()[index].id);
    m_open = m_library->openID();
    endResetModel();
}

void CanvaDocListModel::openChanged()
{
    const std::optional<QUuid> before = m_open;
    m_open = m_library->openID();
    for (int row = 0; row < m_ids.size(); ++row) {
        if (m_ids[row] == before || m_ids[row] == m_open)
            Q_EMIT dataChanged(index(row), index(row), {SelectedRole});
    }
}

// ----- Card -----

CanvaDocCard::CanvaDocCard(const CanvaDocListModel &model, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
{ }

QSize CanvaDocCard::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return QSize(option.rect.width(), height);
}

void CanvaDocCard::paint(QPainter *painter, const QStyleOptionViewItem &option,
                         const QModelIndex &index) const
{
    const CanvaDoc *doc = m_model.doc(index.row());
    if (!doc)
        return;
    const QWidget *view = option.widget;
    const Palette palette = PaletteEnvironment::of(view);
    paintCard(*painter, QRectF(option.rect), *doc,
              index.data(CanvaDocListModel::SelectedRole).toBool(),
              index.data(CanvaDocListModel::UpdatedRole).toString(), palette,
              view ? view->devicePixelRatioF() : 1);
    // The card the keys are on.
    if ((option.state & QStyle::State_HasFocus) && KeyFocus::shows(view))
        KeyFocus::paint(*painter, QRectF(option.rect), 10, palette);
}

void CanvaDocCard::paintCard(QPainter &painter, const QRectF &rect, const CanvaDoc &doc,
                             bool selected, const QString &updated, const Palette &palette,
                             qreal devicePixelRatio)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (selected)
        painter.fillPath(rounded(rect, 10), palette.selected);

    const QRectF content = rect.adjusted(8, 8, -8, -8);
    const QRectF thumb(content.left(), content.center().y() - thumbnailSize.height() / 2.0,
                       thumbnailSize.width(), thumbnailSize.height());
    const QPainterPath frame = rounded(thumb, 8);
    painter.fillPath(frame, doc.boardColor(palette.isDark));
    painter.save();
    painter.setClipPath(frame);
    painter.drawPixmap(thumb.topLeft(),
                       CanvaThumbnail::pixmap(doc, thumbnailSize, palette, devicePixelRatio));
    painter.restore();
    painter.setPen(QPen(palette.divider, 1));
    painter.drawPath(rounded(thumb.adjusted(0.5, 0.5, -0.5, -0.5), 8));

    const QFont titleFont = Typography::system(14, QFont::DemiBold);
    const QFont timeFont = Typography::system(11.5);
    const QFont countFont = Typography::system(11);
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF timeMetrics(timeFont);
    const QFontMetricsF countMetrics(countFont);
    const double textLeft = thumb.right() + 12;
    const double textWidth = std::max(0.0, content.right() - textLeft);
    const double blockHeight =
            titleMetrics.height() + 3 + timeMetrics.height() + 3 + countMetrics.height();
    double top = content.center().y() - blockHeight / 2;

    painter.setFont(titleFont);
    painter.setPen(palette.text);
    // A long name is cut at a word's end before its copies' "(copia)", kept
    // whole, so copies of copies read apart.
    painter.drawText(
            QRectF(textLeft, top, textWidth, titleMetrics.height()),
            Qt::AlignLeft | Qt::AlignVCenter,
            StillText::atWords(titleFont, doc.title, textWidth, copyTailLength(doc.title)).shown);
    top += titleMetrics.height() + 3;
    painter.setFont(timeFont);
    painter.setPen(palette.secondary);
    painter.drawText(QRectF(textLeft, top, textWidth, timeMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     timeMetrics.elidedText(updated, Qt::ElideRight, textWidth));
    top += timeMetrics.height() + 3;
    painter.setFont(countFont);
    QColor countColour = palette.secondary;
    countColour.setAlphaF(0.8f);
    painter.setPen(countColour);
    painter.drawText(QRectF(textLeft, top, textWidth, countMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     countMetrics.elidedText(Counts::elements(doc.elements.size()), Qt::ElideRight,
                                             textWidth));
    painter.restore();
}
