/*
 * Lists folders with a destination each and reports when a destination's menu is wanted. setItems
 * fills the model, the delegate reads the rows back by role and paints them, and the view turns a
 * press or a key into menuRequested with the folder's id and a rectangle. The static capsuleRect
 * alone computes where a destination lies: painting, hit testing and the rectangle in the signal
 * all use it, so a change there moves them together. The view holds the model by reference, so the
 * model has to live as long as the view is used.
 */
#include "folders/SectionFolderList.h"

#include "appearance/Icons.h"
#include "appearance/KeyFocus.h"
#include "appearance/Theme.h"
#include "appearance/Typography.h"
#include "folders/SheetParts.h"
#include "model/Counts.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

// A row: 12 points at the sides, the symbol in a column 24 points wide,
// 10 points between the parts, 50 points high and the divider under it.
constexpr qreal folderRowSide = 12;
constexpr qreal symbolColumn = 24;
constexpr qreal symbolSize = 14;
constexpr qreal gap = 10;
constexpr qreal folderRowContent = 50;
constexpr qreal dividerInset = 40;
// The capsule: 9 points at the sides, 5 above and below, 4 between the
// arrow, the text and the chevron, at least 24 points high.
constexpr qreal capsuleSide = 9;
constexpr qreal capsuleTop = 5;
constexpr qreal capsuleGap = 4;
constexpr qreal capsuleMinimum = 24;
constexpr qreal markSize = 10;

QFont nameFont()
{
    return Typography::system(13);
}

QFont countFont()
{
    return Typography::system(11);
}

// Measuring and drawing of the destination both go through this weight; a different one in either
// place would make the text miss its capsule.
QFont targetFont(QFont font)
{
    font.setWeight(QFont::DemiBold);
    return font;
}

QColor capsuleFill(QColor color)
{
    color.setAlphaF(0.1f);
    return color;
}

} // namespace

SectionFolderModel::SectionFolderModel(QObject *parent)
    : QAbstractListModel(parent)
{ }

int SectionFolderModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a row, and a row has no children.
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant SectionFolderModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const SectionFolderItem &item = m_items.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return item.name;
    case Qt::AccessibleTextRole:
        // The three texts go in with one call to arg, so a folder named "%2" is read out as it
        // stands instead of being taken for a placeholder.
        return QStringLiteral("%1, %2, %3")
                .arg(item.name, Counts::notes(item.noteCount), item.target);
    case IdRole:
        return item.id;
    case ColorRole:
        // A folder without a colour gives an invalid variant, which paint turns back into nullopt;
        // colour 0 thus stays distinct from no colour.
        return item.color ? QVariant(*item.color) : QVariant();
    case CountRole:
        return item.noteCount;
    case TargetRole:
        return item.target;
    case DeletingRole:
        return item.deleting;
    default:
        return {};
    }
}

// Compares the ids in order first. Folders A, B with a new destination for B emit dataChanged for
// row 1 alone, and the view keeps its current row; B, A or a list of another length resets the
// model, which clears the view's current row and selection.
void SectionFolderModel::setItems(const QList<SectionFolderItem> &items)
{
    bool sameFolders = items.size() == m_items.size();
    // sameFolders in the condition ends the loop at the first difference and, when the lengths
    // differ, keeps it from starting, so m_items is not read past its end.
    for (qsizetype row = 0; sameFolders && row < items.size(); ++row)
        sameFolders = items.at(row).id == m_items.at(row).id;
    if (!sameFolders) {
        beginResetModel();
        m_items = items;
        endResetModel();
        return;
    }
    for (qsizetype row = 0; row < items.size(); ++row) {
        if (items.at(row) == m_items.at(row))
            continue;
        m_items[row] = items.at(row);
        // Without a list of roles the signal means that any of them may have changed, which fits
        // the comparison of whole items above.
        Q_EMIT dataChanged(index(int(row)), index(int(row)));
    }
}

int SectionFolderModel::rowOf(const QUuid &id) const
{
    for (qsizetype row = 0; row < m_items.size(); ++row) {
        if (m_items.at(row).id == id)
            return int(row);
    }
    return -1;
}

SectionFolderRow::SectionFolderRow(QObject *parent)
    : QStyledItemDelegate(parent)
{ }

QSize SectionFolderRow::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return {option.rect.width(), rowHeight};
}

// The capsule grows leftwards from the trailing edge. A text 60 wide gives 18 + 14 + 60 + 4 + 10 =
// 106 for a folder that moves, and 92 for one that is deleted, which has no arrow.
QRectF SectionFolderRow::capsuleRect(const QRect &row, const QString &target, bool deleting,
                                     const QFont &font)
{
    const QFontMetricsF metrics(targetFont(font));
    const qreal width = 2 * capsuleSide + (deleting ? 0 : markSize + capsuleGap)
                        + metrics.horizontalAdvance(target) + capsuleGap + markSize;
    // A text 16 high gives 26; one 12 high would give 22 and is raised to 24.
    const qreal height =
            std::max(capsuleMinimum, std::max(metrics.height(), markSize) + 2 * capsuleTop);
    // QRect::right() is the last column inside the row, hence the 1: a row 400 wide from 0 puts a
    // capsule of 106 at 282. The height is centred in the 50 points above the divider, not in all
    // 51.
    return {row.right() + 1 - folderRowSide - width, row.top() + (folderRowContent - height) / 2,
            width, height};
}

void SectionFolderRow::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    const Palette palette = PaletteEnvironment::of(option.widget);
    const QRect row = option.rect;
    const QRectF content(row.left(), row.top(), row.width(), folderRowContent);
    const QString target = index.data(SectionFolderModel::TargetRole).toString();
    const bool deleting = index.data(SectionFolderModel::DeletingRole).toBool();
    const QVariant color = index.data(SectionFolderModel::ColorRole);

    // The view paints its rows with one painter, so pen, brush, font and hints must be put back
    // before the next row.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if ((option.state & QStyle::State_HasFocus) && KeyFocus::shows(option.widget))
        KeyFocus::paint(*painter, content.adjusted(3, 2, -3, -2), 9, palette);

    const qreal left = content.left() + folderRowSide;
    Icons::paint(
            *painter,
            QRectF(left + (symbolColumn - symbolSize) / 2, content.center().y() - symbolSize / 2,
                   symbolSize, symbolSize),
            QStringLiteral("folder.fill"),
            palette.folderColor(color.isValid() ? std::optional(color.toInt()) : std::nullopt));

    // The destination, in its capsule.
    const QColor ink = deleting ? SheetParts::danger() : palette.accent;
    const QRectF capsule = capsuleRect(row, target, deleting, option.font);
    painter->setPen(Qt::NoPen);
    painter->setBrush(capsuleFill(ink));
    painter->drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    // x runs along the capsule from part to part; without the arrow the text starts right at the
    // side padding, matching the width capsuleRect worked out.
    qreal x = capsule.left() + capsuleSide;
    const qreal markTop = capsule.center().y() - markSize / 2;
    if (!deleting) {
        Icons::paint(*painter, QRectF(x, markTop, markSize, markSize),
                     QStringLiteral("arrow.turn.down.right"), ink);
        x += markSize + capsuleGap;
    }
    const QFont wordFont = targetFont(option.font);
    const qreal textWidth = QFontMetricsF(wordFont).horizontalAdvance(target);
    painter->setFont(wordFont);
    painter->setPen(ink);
    // drawText clips to its rectangle, so the extra point leaves slack for rounding; the chevron
    // is still placed by the measured width.
    painter->drawText(QRectF(x, capsule.top(), textWidth + 1, capsule.height()),
                      Qt::AlignLeft | Qt::AlignVCenter, target);
    Icons::paint(*painter, QRectF(x + textWidth + capsuleGap, markTop, markSize, markSize),
                 QStringLiteral("chevron.up.chevron.down"), ink);

    // The name over the count, cut to the room left of the capsule.
    const QFontMetricsF nameMetrics(nameFont());
    const QFontMetricsF countMetrics(countFont());
    const qreal textLeft = left + symbolColumn + gap;
    // The destination keeps its full width and the name gives way. With the capsule at 282 and the
    // text starting at 12 + 24 + 10 = 46, the name gets 282 - 10 - 46 = 226; a very long
    // destination leaves 0, not a negative width.
    const qreal room = std::max<qreal>(0, capsule.left() - gap - textLeft);
    // Name, one point and count are centred as one block: heights of 16 and 14 make 31, which
    // starts 9.5 below the row's top.
    const qreal block = nameMetrics.height() + 1 + countMetrics.height();
    const qreal top = content.top() + (content.height() - block) / 2;
    painter->setFont(nameFont());
    painter->setPen(palette.text);
    painter->drawText(
            QRectF(textLeft, top, room, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
            nameMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, room));
    painter->setFont(countFont());
    painter->setPen(palette.secondary);
    painter->drawText(QRectF(textLeft, top + nameMetrics.height() + 1, room, countMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      Counts::notes(index.data(SectionFolderModel::CountRole).toInt()));

    // The last row gets no divider, though its height still includes the point for it.
    if (index.row() + 1 < index.model()->rowCount())
        painter->fillRect(
                QRectF(row.left() + dividerInset, content.bottom(), row.width() - dividerInset, 1),
                palette.divider);
    painter->restore();
}

SectionFolderView::SectionFolderView(SectionFolderModel &model, QWidget *parent)
    : SheetRowList(model, new SectionFolderRow, parent)
    , m_model(model)
{
    setObjectName(QStringLiteral("folderList"));
    setAccessibleName(tr("Cartelle"));
    setAccessibleDescription(tr("Spazio o Invio sceglie dove va la cartella."));
}

int SectionFolderView::fittingHeight() const
{
    const int rows = m_model.rowCount();
    // No rows give 0 and five give 255, so the inner limit of 260 takes effect only if rowHeight
    // grows.
    return rows < 6 ? std::min(rows * SectionFolderRow::rowHeight, 260) : 260;
}

// The row must exist, since item() does not check it. The result follows the current scroll
// position and is rounded outwards to cover the whole painted capsule. font() has to match the
// option's font in paint, or the clickable area drifts from the visible one.
QRect SectionFolderView::capsuleAt(int row) const
{
    const SectionFolderItem &item = m_model.item(row);
    return SectionFolderRow::capsuleRect(visualRect(m_model.index(row)), item.target, item.deleting,
                                         font())
            .toAlignedRect();
}

QRect SectionFolderView::capsuleRect(const QUuid &folderID)
{
    const int row = m_model.rowOf(folderID);
    if (row < 0)
        return {};
    // After a model reset the list lays its rows out later, so the layout is forced here.
    // Scrolling comes before measuring because it moves the row's rectangle.
    executeDelayedItemsLayout();
    scrollTo(m_model.index(row));
    return capsuleAt(row);
}

int SectionFolderView::capsuleRowAt(const QPoint &point) const
{
    const QModelIndex index = indexAt(point);
    // Below the last row indexAt gives an invalid index, and the test stops before capsuleAt is
    // asked for a row that does not exist.
    return index.isValid() && capsuleAt(index.row()).contains(point) ? index.row() : -1;
}

void SectionFolderView::keyPressEvent(QKeyEvent *event)
{
    const QModelIndex current = currentIndex();
    const bool opens = event->key() == Qt::Key_Space || event->key() == Qt::Key_Return
                       || event->key() == Qt::Key_Enter;
    // With no current row, another key or a modifier held, the list's own key handling applies,
    // which includes moving between rows.
    if (!current.isValid() || !opens || event->modifiers() != Qt::NoModifier) {
        QListView::keyPressEvent(event);
        return;
    }
    // An accepted key does not travel on to the dialog, where Return would press the default
    // button.
    event->accept();
    Q_EMIT menuRequested(m_model.item(current.row()).id, capsuleAt(current.row()));
}

void SectionFolderView::mousePressEvent(QMouseEvent *event)
{
    // The capsule opens its menu as soon as it is pressed, as a menu button.
    const int row =
            event->button() == Qt::LeftButton ? capsuleRowAt(event->position().toPoint()) : -1;
    // The row was taken from the press point beforehand. The list finishes its own handling before
    // the signal goes out, because a directly connected slot runs inside the emit; the capsule is
    // measured last, so it reflects any change of position.
    QListView::mousePressEvent(event);
    if (row >= 0)
        Q_EMIT menuRequested(m_model.item(row).id, capsuleAt(row));
}

void SectionFolderView::mouseMoveEvent(QMouseEvent *event)
{
    // Uses the same hit test as a press, so true is passed exactly where a left press would ask
    // for a menu.
    showClickable(capsuleRowAt(event->position().toPoint()) >= 0);
    QListView::mouseMoveEvent(event);
}
