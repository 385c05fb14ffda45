/*
 * Shows the destinations of a move as painted rows and reports the one chosen. The model keeps its
 * own copy of the rows and the mark, the delegate reads them through the roles while painting, and
 * the view turns a click, a key or a screen reader's press into the same choose() call, which
 * emits chosen. The row height is worked out once, in the delegate's constructor, and the size
 * hints of the rows and of the list are built on it. The accessible objects hold no data of a row:
 * they reach the model through the view.
 */
#include "notelist/MoveDestList.h"

#include "appearance/Icons.h"
#include "appearance/KeyFocus.h"
#include "appearance/PaintedRowsAccessible.h"
#include "appearance/Theme.h"
#include "appearance/Typography.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

// ----- The rows -----

MoveDestModel::MoveDestModel(QObject *parent)
    : QAbstractListModel(parent)
{ }

// The list is flat: a valid parent is a row, and rows have no children.
int MoveDestModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_dests.size());
}

QVariant MoveDestModel::data(const QModelIndex &index, int role) const
{
    // An index kept from before a reset may lie past the new end, so it gets an empty value
    // instead of reaching at().
    if (!index.isValid() || index.row() >= m_dests.size())
        return {};
    const MovePanel::Dest &dest = m_dests.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return dest.title;
    case Qt::AccessibleDescriptionRole:
    case DetailRole:
        return dest.detail;
    case DepthRole:
        return dest.depth;
    case IsFolderRole:
        return dest.folder.has_value();
    case MarkedRole:
        return isMarked(index.row());
    default:
        return {};
    }
}

// Rows and mark change inside one reset, so no view can read new rows against an old mark. A reset
// also drops the view's current row, so the keys are on no row afterwards.
void MoveDestModel::setDests(const QList<MovePanel::Dest> &dests, const Mark &marked)
{
    beginResetModel();
    m_dests = dests;
    m_marked = marked;
    endResetModel();
}

// The two levels of Mark give three cases: no mark matches no row, a mark holding none matches the
// loose notes' row, whose folder is none too, and a mark holding an id matches that folder's row.
// The row must be in range, as at() does not check it for the caller.
bool MoveDestModel::isMarked(int row) const
{
    return m_marked && *m_marked == m_dests.at(row).folder;
}

// ----- A row's picture -----

MoveDestRow::MoveDestRow(QObject *parent)
    : QStyledItemDelegate(parent)
    , m_title(Typography::system(13))
    , m_detail(Typography::system(10.5))
    , m_titleHeight(QFontMetricsF(m_title).height())
    , m_height(int(std::ceil(12 + m_titleHeight + 1 + QFontMetricsF(m_detail).height())))
{ }

// The gap belongs to the item's rectangle, under the row. With a row height of 40 the item is 42
// high, and paint() leaves the last 2 points bare.
QSize MoveDestRow::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return {option.rect.width(), m_height + spacing};
}

void MoveDestRow::paint(QPainter *painter, const QStyleOptionViewItem &option,
                        const QModelIndex &index) const
{
    const Palette palette = PaletteEnvironment::of(option.widget);
    // The rectangle leaves out the gap, so the hover shape and the focus ring don't reach towards
    // the next row.
    const QRectF row(option.rect.left(), option.rect.top(), option.rect.width(), m_height);
    const bool marked = index.data(MoveDestModel::MarkedRole).toBool();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (option.state.testFlag(QStyle::State_MouseOver)) {
        QPainterPath shape;
        shape.addRoundedRect(row, 6, 6);
        painter->fillPath(shape, palette.card);
    }
    if (option.state.testFlag(QStyle::State_HasFocus) && KeyFocus::shows(option.widget))
        KeyFocus::paint(*painter, row, 6, palette);

    // Dividing by 2.0 keeps the half point of an odd height, which integer division would drop.
    const qreal middle = row.top() + m_height / 2.0;
    // At depth 2, x is 8 + 28 = 36 from the row's left edge; the symbol then covers 38 to 52 and
    // the text starts at 36 + 26 = 62.
    qreal x = row.left() + 8 + 14 * index.data(MoveDestModel::DepthRole).toInt();
    Icons::paint(*painter, QRectF(x + 2, middle - 7, 14, 14),
                 index.data(MoveDestModel::IsFolderRole).toBool() ? QStringLiteral("folder")
                                                                  : QStringLiteral("tray"),
                 palette.accent);
    x += 18 + 8;
    // A marked row gives up 22 more points: 14 for the check mark and 8 between it and the text.
    // In a row 272 wide the text ends at 242 and the mark covers 250 to 264.
    const qreal right = row.right() - 8 - (marked ? 22 : 0);
    const qreal room = right - x;
    painter->setFont(m_title);
    painter->setPen(palette.text);
    painter->drawText(QRectF(x, row.top() + 6, room, m_titleHeight),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetricsF(m_title).elidedText(index.data(Qt::DisplayRole).toString(),
                                                        Qt::ElideRight, room));
    painter->setFont(m_detail);
    painter->setPen(palette.secondary);
    // The 13 taken off is the 6 above the title, the 1 between the lines and the 6 under the
    // detail. As the row height was rounded up, what remains is never less than the detail font's
    // height.
    painter->drawText(
            QRectF(x, row.top() + 6 + m_titleHeight + 1, room, m_height - m_titleHeight - 13),
            Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetricsF(m_detail).elidedText(index.data(MoveDestModel::DetailRole).toString(),
                                               Qt::ElideRight, room));
    if (marked)
        Icons::paint(*painter, QRectF(row.right() - 8 - 14, middle - 7, 14, 14),
                     QStringLiteral("checkmark"), palette.accent);
    painter->restore();
}

// ----- What readers meet -----

namespace {

// One destination, found again by its row each time it is asked.
class MoveDestAccessible : public PaintedRowAccessible<MoveDestList>
{
public:
    using PaintedRowAccessible::PaintedRowAccessible;

    QAccessible::Role role() const override { return QAccessible::ListItem; }
    QAccessible::State state() const override
    {
        QAccessible::State state = shownState();
        // The invalid state is tested first because isMarked() needs a row that exists; a reader
        // may still hold an object for a row that is gone.
        state.checked = !state.invalid && m_view->dests().isMarked(m_row);
        return state;
    }

    // Pressing a row chooses it.
    QStringList actionNames() const override
    {
        return isValid() ? QStringList{pressAction()} : QStringList();
    }
    QStringList keyBindingsForAction(const QString &name) const override
    {
        if (name == pressAction())
            return {QStringLiteral("Return"), QStringLiteral("Space")};
        return {};
    }
    // Goes through the view's choose(), so a reader's press ends in the same signal as a click.
    void doAction(const QString &name) override
    {
        if (isValid() && name == pressAction())
            m_view->choose(m_row);
    }
};

// The list itself: its rows are its children.
using MoveDestListAccessible = PaintedRowsAccessible<MoveDestList, MoveDestAccessible>;

// Qt hands each installed factory a class name and an object. A null result means this factory
// does not serve that class, and Qt goes on looking elsewhere. The name compared must stay the one
// in the class's meta-object, or readers would no longer meet the rows.
QAccessibleInterface *moveDestListAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("MoveDestList")) {
        if (auto *view = qobject_cast<MoveDestList *>(object))
            return new MoveDestListAccessible(view);
    }
    return nullptr;
}

} // namespace

// ----- The list -----

MoveDestList::MoveDestList(MoveDestModel &model, QWidget *parent)
    : PaintedRowList(model, new MoveDestRow, parent)
    , m_model(model)
    , m_row(static_cast<MoveDestRow *>(itemDelegate()))
{
    // A static local is initialised once, so the factory is installed with the first list and not
    // again for later ones.
    static const bool described = [] {
        QAccessible::installFactory(&moveDestListAccessible);
        return true;
    }();
    Q_UNUSED(described);
    setObjectName(QStringLiteral("destinations"));
    setAccessibleName(tr("Cartelle"));
    setMaximumHeight(tallest);
    // The rows stand on the window's colour.
    viewport()->setBackgroundRole(QPalette::Window);
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex &index) { choose(index.row()); });
}

// Every way of choosing ends here. A row outside the list is ignored, so a caller may pass one
// that went away in the meantime.
void MoveDestList::choose(int row)
{
    if (row < 0 || row >= m_model.rowCount())
        return;
    // A copy: the rows may be read again as the notes move.
    const MovePanel::Dest dest = m_model.dest(row);
    Q_EMIT chosen(dest);
}

// There is one gap fewer than there are rows. With rows 40 high, 3 rows take 3 * 42 - 2 = 124,
// while 8 rows would take 334 and are held to 320. No rows give 0, where the formula would give
// -2.
QSize MoveDestList::sizeHint() const
{
    const int rows = m_model.rowCount();
    const int height =
            rows > 0 ? rows * (m_row->rowHeight() + MoveDestRow::spacing) - MoveDestRow::spacing
                     : 0;
    return {PaintedRowList::sizeHint().width(), std::min(height, tallest)};
}

void MoveDestList::updateGeometries()
{
    // The base class goes first because it sets the scroll range itself and would undo the one set
    // below.
    PaintedRowList::updateGeometries();
    // The last row ends the list, with no room under it.
    if (m_model.rowCount() == 0)
        return;
    // The contents still count the gap under the last row, so it is taken off the range. Ten items
    // of 42 are 420 high; in a viewport of 320 the scroll bar ends at 420 - 2 - 320 = 98. Rows
    // that fit give 0.
    const int end =
            std::max(0, contentsSize().height() - MoveDestRow::spacing - viewport()->height());
    if (verticalScrollBar()->maximum() != end)
        verticalScrollBar()->setRange(0, end);
}

void MoveDestList::keyPressEvent(QKeyEvent *event)
{
    // Enter on the number pad carries the keypad modifier, which must not make it count as a key
    // held with another.
    const Qt::KeyboardModifiers held =
            event->modifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier);
    const int key = event->key();
    if (held == Qt::NoModifier && currentIndex().isValid()
        && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        // A repeat of a held key is accepted too but chooses nothing, so holding Return chooses
        // once and the repeats reach neither the base class nor the parent.
        event->accept();
        if (!event->isAutoRepeat())
            choose(currentIndex().row());
        return;
    }
    PaintedRowList::keyPressEvent(event);
}

void MoveDestList::mouseMoveEvent(QMouseEvent *event)
{
    // Mouse events of a scroll area come in the viewport's coordinates, which are the ones
    // indexAt() takes.
    showClickable(indexAt(event->position().toPoint()).isValid());
    PaintedRowList::mouseMoveEvent(event);
}
