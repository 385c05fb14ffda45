#include "notelist/NoteCardList.h"

#include "appearance/KeyFocus.h"
#include "appearance/PaintedRowsAccessible.h"
#include "appearance/Theme.h"
#include "appearance/ThinScrollBars.h"
#include "appearance/Typography.h"
#include "model/DisplayChoices.h"
#include "model/DragMime.h"
#include "notelist/NoteCardDelegate.h"
#include "notelist/NoteListModel.h"
#include "platform/Settings.h"
#include "store/Store.h"

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QDrag>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace {

// A card's hover fill eases in and out over this long.
constexpr int cardHoverMs = 120;

// One line of the list as readers meet it: a card, a group's heading or
// the line that says a group is empty. The open note's card and the cards
// chosen together are selected.
class NoteCardAccessible : public PaintedRowAccessible<NoteCardList>
{
public:
    using PaintedRowAccessible::PaintedRowAccessible;

    QAccessible::Role role() const override
    {
        if (!isValid())
            return QAccessible::NoRole;
        switch (kind()) {
        case NoteListRow::Kind::Note:
        case NoteListRow::Kind::GroupNote:
            return QAccessible::ListItem;
        case NoteListRow::Kind::SubfolderHeading:
        case NoteListRow::Kind::GroupHeader:
            return QAccessible::Heading;
        case NoteListRow::Kind::GroupEmpty:
            return QAccessible::StaticText;
        }
        return QAccessible::ListItem;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = shownState();
        if (state.invalid)
            return state;
        if (kind() == NoteListRow::Kind::Note || kind() == NoteListRow::Kind::GroupNote) {
            const QUuid id = index().data(NoteListModel::IdRole).toUuid();
            const Store &store = m_view->store();
            state.selectable = true;
            state.selected = store.selectedNoteID() == id || store.multiSelection().contains(id);
        }
        return state;
    }

    QStringList actionNames() const override { return {}; }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }
    void doAction(const QString &) override { }

private:
    NoteListRow::Kind kind() const
    {
        return NoteListRow::Kind(index().data(NoteListModel::KindRole).toInt());
    }
};

using NoteCardListAccessible = PaintedRowsAccessible<NoteCardList, NoteCardAccessible>;

QAccessibleInterface *noteCardListAccessible(const QString &className, QObject *object)
{
    if (className == QLatin1String("NoteCardList")) {
        if (auto *view = qobject_cast<NoteCardList *>(object))
            return new NoteCardListAccessible(view);
    }
    return nullptr;
}

} // namespace

NoteCardList::NoteCardList(Store &store, NoteListModel *model, NoteCardDelegate *delegate,
                           QWidget *parent)
    : QListView(parent)
    , m_store(store)
    , m_model(model)
    , m_delegate(delegate)
    , m_hoverFade(new QVariantAnimation(this))
{
    static const bool described = [] {
        QAccessible::installFactory(&noteCardListAccessible);
        return true;
    }();
    Q_UNUSED(described);
    setModel(model);
    setItemDelegate(delegate);
    followRowKinds();
    for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(model, signal, this, &NoteCardList::followRowKinds);
    connect(model, &QAbstractItemModel::modelReset, this, &NoteCardList::followRowKinds);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    ThinScrollBars::apply(this);
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    // The viewport hears the pointer come, move and go, for the hover fill.
    viewport()->setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    // The keys move the open note, whose card wears the ring and is the
    // line readers hear of.
    KeyFocus::marksItself(this);
    connect(&m_store, &Store::multiSelectionChanged, this,
            [this] { PaintedRowsAccessibleBase::tellStates(this); });
    connect(&m_store, &Store::selectedNoteIDChanged, this, [this] {
        followSelectedNote();
        PaintedRowsAccessibleBase::tellStates(this);
        // The ring leaves the list for the card, or the other way round.
        if (KeyFocus::shows(this))
            viewport()->update();
    });
    setDragEnabled(true);
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDropIndicatorShown(false);
    setDragDropMode(QAbstractItemView::DragDrop);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    // The cards' ground is painted here in the list's colour: what lies
    // under the list is not drawn first at each frame of its animations.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(tr("Note"));
    setBottomRoom(16);
    m_hoverFade->setDuration(cardHoverMs);
    m_hoverFade->setEasingCurve(QEasingCurve::OutCubic);
    m_hoverFade->setStartValue(0.0);
    m_hoverFade->setEndValue(1.0);
    connect(m_hoverFade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        const qreal progress = value.toReal();
        m_inAmount = progress;
        m_outAmount = m_outFrom * (1 - progress);
        updateCard(m_hoverIn);
        updateCard(m_hoverOut);
    });
}

qreal NoteCardList::hoverAmount(const QUuid &noteID) const
{
    if (noteID.isNull())
        return 0;
    if (noteID == m_hoverIn)
        return m_inAmount;
    return noteID == m_hoverOut ? m_outAmount : 0;
}

bool NoteCardList::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove: {
        const QModelIndex index = indexAt(static_cast<QHoverEvent *>(event)->position().toPoint());
        const auto row = index.data(NoteListModel::RowRole).value<NoteListRow>();
        const bool card = index.isValid()
                          && (row.kind == NoteListRow::Kind::Note
                              || row.kind == NoteListRow::Kind::GroupNote);
        hoverCard(card ? row.id : QUuid());
        break;
    }
    case QEvent::HoverLeave:
        hoverCard(QUuid());
        break;
    default:
        break;
    }
    return QListView::viewportEvent(event);
}

void NoteCardList::hoverCard(const QUuid &noteID)
{
    if (noteID == m_hoverIn)
        return;
    // Only the card entered and the card left are drawn on each step.
    updateCard(m_hoverOut);
    m_hoverOut = m_hoverIn;
    m_outFrom = m_inAmount;
    m_outAmount = m_inAmount;
    m_hoverIn = noteID;
    m_inAmount = 0;
    m_hoverFade->stop();
    m_hoverFade->start();
}

void NoteCardList::updateCard(const QUuid &noteID)
{
    if (noteID.isNull())
        return;
    if (const std::optional<int> row = m_model->rowOfNote(noteID))
        viewport()->update(visualRect(m_model->index(*row)));
}

void NoteCardList::setBottomRoom(int room)
{
    if (viewportMargins().bottom() != room)
        setViewportMargins(0, 0, 0, room);
}

void NoteCardList::followRowKinds()
{
    setUniformItemSizes(!m_model->hasSubfolders());
}

void NoteCardList::dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                               const QList<int> &roles)
{
    // The base class measures every row of a range to find the part on
    // screen, a pass over the whole list when every card changed: past a
    // screenful the viewport is simply drawn again.
    constexpr int screenfulRows = 64;
    if (bottomRight.row() - topLeft.row() < screenfulRows) {
        QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    viewport()->update();
    if (QAccessible::isActive()) {
        QAccessibleTableModelChangeEvent event(this, QAccessibleTableModelChangeEvent::DataChanged);
        event.setFirstRow(topLeft.row());
        event.setLastRow(bottomRight.row());
        event.setFirstColumn(0);
        event.setLastColumn(0);
        QAccessible::updateAccessibility(&event);
    }
}

int NoteCardList::groupHeaderAt(const QPoint &position) const
{
    const QModelIndex index = indexAt(position);
    if (!index.isValid())
        return -1;
    return NoteListRow::Kind(index.data(NoteListModel::KindRole).toInt())
                           == NoteListRow::Kind::GroupHeader
                   ? index.row()
                   : -1;
}

void NoteCardList::mousePressEvent(QMouseEvent *event)
{
    m_doubleClicked = false;
    const QModelIndex index = indexAt(event->position().toPoint());
    m_pressedRow = index.isValid() ? index.row() : -1;
    m_pressedAt = event->position().toPoint();
    QListView::mousePressEvent(event);
}

void NoteCardList::mouseMoveEvent(QMouseEvent *event)
{
    // The cards are never selected in the view, so the view itself never
    // starts a drag: a card pressed and moved far enough is dragged here.
    if ((event->buttons() & Qt::LeftButton) && m_pressedRow >= 0
        && (event->position().toPoint() - m_pressedAt).manhattanLength()
                   >= QApplication::startDragDistance()) {
        startDrag(Qt::MoveAction | Qt::CopyAction);
        return;
    }
    QListView::mouseMoveEvent(event);
}

void NoteCardList::mouseReleaseEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    const int row = index.isValid() ? index.row() : -1;
    const int pressed = m_pressedRow;
    m_pressedRow = -1;
    QListView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton || row < 0 || row != pressed)
        return;
    if (m_doubleClicked) {
        m_doubleClicked = false;
        return;
    }
    const NoteListRow &entry = m_model->row(row);
    switch (entry.kind) {
    case NoteListRow::Kind::Note:
    case NoteListRow::Kind::GroupNote:
        Q_EMIT cardClicked(row, event->modifiers(), 1);
        break;
    case NoteListRow::Kind::GroupHeader:
        groupClicked(row, event->position().toPoint());
        break;
    default:
        break;
    }
}

void NoteCardList::groupClicked(int row, const QPoint &position)
{
    const NoteListRow entry = m_model->row(row);
    const QRect rect = visualRect(m_model->index(row));
    if (NoteCardDelegate::pinButtonRect(rect, entry.depth).contains(position)) {
        m_store.toggleFolderPin(entry.id);
        return;
    }
    if (NoteCardDelegate::openButtonRect(rect, entry.depth).contains(position)) {
        m_store.setSidebarSelection(SidebarItem::folder(entry.id));
        return;
    }
    m_model->toggleGroup(entry.id);
}

void NoteCardList::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || !index.isValid()) {
        QListView::mouseDoubleClickEvent(event);
        return;
    }
    const auto kind = m_model->row(index.row()).kind;
    if (kind == NoteListRow::Kind::Note || kind == NoteListRow::Kind::GroupNote) {
        m_doubleClicked = true;
        m_pressedRow = index.row();
        Q_EMIT cardClicked(index.row(), event->modifiers(), 2);
        return;
    }
    // A quick second click on a group header folds it back.
    m_pressedRow = index.row();
}

void NoteCardList::keyPressEvent(QKeyEvent *event)
{
    if (m_keys && m_keys(event)) {
        event->accept();
        return;
    }
    event->ignore();
}

void NoteCardList::followPointer()
{
    const QPointF at = viewport()->mapFromGlobal(QCursor::pos());
    QHoverEvent move(QEvent::HoverMove, at, QCursor::pos(), at);
    QCoreApplication::sendEvent(viewport(), &move);
    viewport()->update();
}

void NoteCardList::followSelectedNote()
{
    const std::optional<QUuid> selected = m_store.selectedNoteID();
    const std::optional<int> row = selected ? m_model->rowOfNote(*selected) : std::nullopt;
    if (!row || currentIndex().row() == *row)
        return;
    // The list scrolls where the one who chose the note wants it.
    const bool scrolls = hasAutoScroll();
    setAutoScroll(false);
    setCurrentIndex(m_model->index(*row));
    setAutoScroll(scrolls);
}

void NoteCardList::focusInEvent(QFocusEvent *event)
{
    followSelectedNote();
    QListView::focusInEvent(event);
    // The keys that come to the list find the open note's card, and its
    // ring, in view; a click leaves the list where it is.
    if (KeyFocus::shows(this) && listsOpenNote())
        scrollTo(currentIndex(), QAbstractItemView::EnsureVisible);
    updateKeyRing();
}

void NoteCardList::focusOutEvent(QFocusEvent *event)
{
    QListView::focusOutEvent(event);
    updateKeyRing();
}

bool NoteCardList::listsOpenNote() const
{
    const std::optional<QUuid> selected = m_store.selectedNoteID();
    if (!selected)
        return false;
    // The current row follows the open note: found there, the list is not
    // searched at every paint.
    const QModelIndex current = currentIndex();
    if (current.isValid() && current.row() < m_model->rowCount()) {
        const NoteListRow &row = m_model->row(current.row());
        if (row.kind == NoteListRow::Kind::Note && row.id == *selected)
            return true;
    }
    return m_model->rowOfNote(*selected).has_value();
}

void NoteCardList::updateKeyRing()
{
    if (listsOpenNote())
        updateCard(*m_store.selectedNoteID());
    else
        viewport()->update();
}

void NoteCardList::paintEvent(QPaintEvent *event)
{
    const Palette palette = PaletteEnvironment::of(this);
    {
        QPainter ground(viewport());
        ground.fillRect(event->rect(), palette.list);
    }
    QListView::paintEvent(event);
    // The keys are on the list and on no card: the list wears the ring.
    if (!KeyFocus::shows(this) || listsOpenNote())
        return;
    QPainter painter(viewport());
    KeyFocus::paint(painter, QRectF(viewport()->rect()).adjusted(1, 1, -1, -1), 10, palette);
}

void NoteCardList::contextMenuEvent(QContextMenuEvent *event)
{
    // From the keyboard, the menu of the open note's card, beside it.
    if (event->reason() == QContextMenuEvent::Keyboard) {
        const std::optional<QUuid> selected = m_store.selectedNoteID();
        const std::optional<int> row = selected ? m_model->rowOfNote(*selected) : std::nullopt;
        if (row) {
            const QRect card = visualRect(m_model->index(*row));
            Q_EMIT cardMenuRequested(
                    *row, viewport()->mapToGlobal(QPoint(card.left() + 24, card.center().y())));
        }
        return;
    }
    const QModelIndex index = indexAt(event->pos());
    if (!index.isValid())
        return;
    switch (m_model->row(index.row()).kind) {
    case NoteListRow::Kind::Note:
        Q_EMIT cardMenuRequested(index.row(), event->globalPos());
        break;
    case NoteListRow::Kind::GroupHeader:
        Q_EMIT groupMenuRequested(index.row(), event->globalPos());
        break;
    default:
        break;
    }
}

void NoteCardList::startDrag(Qt::DropActions)
{
    if (m_pressedRow < 0 || m_pressedRow >= m_model->rowCount())
        return;
    const int row = m_pressedRow;
    const NoteListRow entry = m_model->row(row);
    if (entry.kind != NoteListRow::Kind::Note && entry.kind != NoteListRow::Kind::GroupNote)
        return;
    const std::optional<Note> note = m_store.note(entry.id);
    if (!note)
        return;
    m_pressedRow = -1;
    // The detail area takes the note wherever it is let go over it, until
    // the drag ends.
    m_store.setDraggingItem(PaneItem::note(entry.id));

    // The preview: the title on a small sheet of paper.
    const Palette palette = PaletteEnvironment::of(this);
    const QFont font =
            Typography::cozy(13, QFont::DemiBold, DisplayChoices::fontStyle(Settings::standard()));
    const QFontMetricsF metrics(font);
    const QString title = metrics.elidedText(note->shownTitle(), Qt::ElideRight, 260);
    const QSizeF size(metrics.horizontalAdvance(title) + 20, metrics.height() + 20);
    const qreal ratio = devicePixelRatioF();
    QPixmap pixmap((size * ratio).toSize());
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(QPointF(), size), 10, 10);
        painter.fillPath(shape, palette.paper);
        painter.setFont(font);
        painter.setPen(palette.text);
        painter.drawText(QRectF(QPointF(), size), Qt::AlignCenter, title);
    }
    auto *drag = new QDrag(this);
    drag->setMimeData(m_model->mimeData({m_model->index(row)}));
    drag->setPixmap(pixmap);
    // The picture hangs below and right of the pointer: the row under the
    // pointer, where the note would land, stays in sight.
    drag->setHotSpot(QPoint(-16, -20));
    drag->exec(Qt::MoveAction | Qt::CopyAction, Qt::MoveAction);
    m_store.setDraggingItem(std::nullopt);
}

void NoteCardList::dragEnterEvent(QDragEnterEvent *event)
{
    if (DragMime::isOurs(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void NoteCardList::dragMoveEvent(QDragMoveEvent *event)
{
    if (DragMime::isOurs(event->mimeData()) && groupHeaderAt(event->position().toPoint()) >= 0)
        event->acceptProposedAction();
    else
        event->ignore();
}

void NoteCardList::dropEvent(QDropEvent *event)
{
    const int row = groupHeaderAt(event->position().toPoint());
    if (row < 0 || !DragMime::isOurs(event->mimeData())) {
        event->ignore();
        return;
    }
    const bool changed = m_store.handleDrop(DragMime::payloads(event->mimeData()),
                                            SidebarItem::folder(m_model->row(row).id));
    if (changed)
        event->acceptProposedAction();
    else
        event->ignore();
}

void NoteCardList::leaveEvent(QEvent *event)
{
    QListView::leaveEvent(event);
    viewport()->update();
}
