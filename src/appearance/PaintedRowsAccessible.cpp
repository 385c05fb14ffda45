/*
 * Gives screen readers one accessible child per row of an item view and keeps those children in
 * step with the model. A reader's request reaches child(), which makes a row's interface on first
 * demand and remembers its id in m_rows under the row number. The follower, a child object of the
 * view, turns model signals and focus events into calls on the list: rows are forgotten before a
 * structural change and announced again after it. m_focusedRow carries the row last known to have
 * the keys from one focus change to the next.
 */
#include "appearance/PaintedRowsAccessible.h"

#include <QEvent>
#include <QItemSelectionModel>

// Follows the view and its model for the list's interface: lives as long as
// the interface and goes with it.
class PaintedRowsFollow : public QObject
{
public:
    PaintedRowsFollow(PaintedRowsAccessibleBase *list, QAbstractItemView *view)
        : m_list(list)
        , m_view(view)
    {
        // Runs while the list's own constructor is still initialising m_follow. The forgetRows()
        // it may reach touches m_rows, which is declared earlier and so already exists.
        follow();
        view->installEventFilter(this);
        // Queued rather than direct: m_focusedRow is initialised after m_follow, so a row stored
        // now would be overwritten with -1.
        if (view->hasFocus())
            tellCurrentSoon();
    }

    // Follows the model the view shows now: a view asked of while it is
    // made gets its model afterwards, and may get another one later.
    void follow()
    {
        QAbstractItemModel *model = m_view->model();
        QItemSelectionModel *selection = m_view->selectionModel();
        // Both are compared because a view can be given a new selection model while its model
        // stays the same.
        if (model == m_model && selection == m_selection)
            return;
        if (m_model)
            m_model->disconnect(this);
        if (m_selection)
            m_selection->disconnect(this);
        // Stored before forgetRows() sends its events, so a reader that calls child() in response
        // finds follow() with nothing to do.
        m_model = model;
        m_selection = selection;
        m_list->forgetRows();
        if (model) {
            const auto forget = [this] {
                m_list->forgetRows();
            };
            const auto changed = [this] {
                m_list->tellRowsChanged();
            };
            // The "about to" signals come while the old rows still exist, so isValid() holds and
            // readers can be told that they go.
            connect(model, &QAbstractItemModel::rowsAboutToBeInserted, this, forget);
            connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, forget);
            connect(model, &QAbstractItemModel::rowsAboutToBeMoved, this, forget);
            connect(model, &QAbstractItemModel::modelAboutToBeReset, this, forget);
            connect(model, &QAbstractItemModel::layoutAboutToBeChanged, this, forget);
            connect(model, &QAbstractItemModel::rowsInserted, this, changed);
            connect(model, &QAbstractItemModel::rowsRemoved, this, changed);
            connect(model, &QAbstractItemModel::rowsMoved, this, changed);
            connect(model, &QAbstractItemModel::modelReset, this, changed);
            connect(model, &QAbstractItemModel::layoutChanged, this, changed);
            // Row numbers stay the same here, so the interfaces are kept and just the changed
            // range is told, names included.
            connect(model, &QAbstractItemModel::dataChanged, this,
                    [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                        m_list->tellChanged(topLeft.row(), bottomRight.row(), true);
                    });
        }
        // The view tells readers of a new current row itself.
        if (selection) {
            connect(selection, &QItemSelectionModel::currentChanged, this,
                    [this] { m_list->followCurrent(); });
        }
    }

    // The widget's own focus event reaches readers after the focus came:
    // the row is told after it, as what the keys are on.
    void tellCurrentSoon()
    {
        // If the follower is deleted before the event loop gets to this call, Qt drops it, so
        // m_list is not used after its end.
        QMetaObject::invokeMethod(
                this, [this] { m_list->tellCurrent(); }, Qt::QueuedConnection);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut)
            m_list->tellFocusLeft();
        else if (event->type() == QEvent::FocusIn)
            tellCurrentSoon();
        // False lets the event go on to the view, which still has to handle its focus itself.
        return false;
    }

private:
    // A plain pointer is enough: the list deletes this follower in its destructor.
    PaintedRowsAccessibleBase *m_list;
    QAbstractItemView *m_view;
    // Guarded because a model may be destroyed before the view; follow() then has nothing to
    // disconnect.
    QPointer<QAbstractItemModel> m_model;
    QPointer<QItemSelectionModel> m_selection;
};

PaintedRowsAccessibleBase::PaintedRowsAccessibleBase(QAbstractItemView *view)
    : QAccessibleWidget(view, QAccessible::List)
    , m_follow(new PaintedRowsFollow(this, view))
{
    // The view may go before the list. As its child the follower goes with it, and the guarded
    // m_follow becomes null.
    m_follow->setParent(view);
}

PaintedRowsAccessibleBase::~PaintedRowsAccessibleBase()
{
    // The follower goes first so that no signal or queued call reaches a list being torn down.
    // Deleting null does nothing.
    delete m_follow.data();
    for (const QAccessible::Id id : std::as_const(m_rows))
        QAccessible::deleteAccessibleInterface(id);
}

QAbstractItemView *PaintedRowsAccessibleBase::itemView() const
{
    return static_cast<QAbstractItemView *>(widget());
}

int PaintedRowsAccessibleBase::childCount() const
{
    const QAbstractItemModel *model = itemView()->model();
    return model ? model->rowCount() : 0;
}

QAccessibleInterface *PaintedRowsAccessibleBase::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    // A view sends no signal for a new model, so this is checked before the lookup; otherwise an
    // interface made for the old model could be returned.
    if (m_follow)
        m_follow->follow();
    const auto found = m_rows.constFind(index);
    if (found != m_rows.cend())
        return QAccessible::accessibleInterface(*found);
    QAccessibleInterface *row = makeRow(index);
    // Registering hands ownership to QAccessible's cache, which is why rows are removed by id and
    // not with delete.
    m_rows.insert(index, QAccessible::registerAccessibleInterface(row));
    return row;
}

// Searches the interfaces made so far and makes none, so an unknown child gives -1.
int PaintedRowsAccessibleBase::indexOfChild(const QAccessibleInterface *child) const
{
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it) {
        if (QAccessible::accessibleInterface(it.value()) == child)
            return it.key();
    }
    return -1;
}

QAccessibleInterface *PaintedRowsAccessibleBase::focusChild() const
{
    const QModelIndex current = itemView()->currentIndex();
    return itemView()->hasFocus() && current.isValid() ? child(current.row()) : nullptr;
}

QAccessibleInterface *PaintedRowsAccessibleBase::childAt(int x, int y) const
{
    // Readers give screen coordinates, while indexAt() expects those of the viewport.
    const QPoint local = itemView()->viewport()->mapFromGlobal(QPoint(x, y));
    const QModelIndex index = itemView()->indexAt(local);
    return index.isValid() ? child(index.row()) : nullptr;
}

QAccessible::State PaintedRowsAccessibleBase::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    // The same condition under which focusChild() names a row, so list and row do not both claim
    // the focus.
    if (state.focused && itemView()->currentIndex().isValid())
        state.focused = false;
    return state;
}

void PaintedRowsAccessibleBase::tellStates(QAbstractItemView *view)
{
    if (!QAccessible::isActive())
        return;
    auto *list =
            dynamic_cast<PaintedRowsAccessibleBase *>(QAccessible::queryAccessibleInterface(view));
    // With no rows the range is 0 to -1, which matches nothing. Names are left out since just the
    // states may differ.
    if (list)
        list->tellChanged(0, list->childCount() - 1, false);
}

// The rows are about to come, go or move: an interface made so far would
// stand for another line afterwards, so each goes now, while its line is
// still there for readers to be told of.
void PaintedRowsAccessibleBase::forgetRows()
{
    // Emptied before any event goes out: a reader asking for a row meanwhile fills the new hash
    // and leaves this loop undisturbed.
    const QHash<int, QAccessible::Id> rows = std::exchange(m_rows, {});
    for (const QAccessible::Id id : rows) {
        QAccessibleInterface *row = QAccessible::accessibleInterface(id);
        if (row && row->isValid() && QAccessible::isActive()) {
            QAccessibleEvent gone(row, QAccessible::ObjectDestroyed);
            QAccessible::updateAccessibility(&gone);
        }
        QAccessible::deleteAccessibleInterface(id);
    }
}

void PaintedRowsAccessibleBase::tellRowsChanged()
{
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent reordered(widget(), QAccessible::ObjectReorder);
    QAccessible::updateAccessibility(&reordered);
    // The line the keys are on has a new interface: readers follow it.
    tellCurrent();
}

void PaintedRowsAccessibleBase::tellChanged(int first, int last, bool names)
{
    if (!QAccessible::isActive())
        return;
    // These flags say which states may have changed, not their values; readers ask the row for
    // those.
    QAccessible::State states;
    states.selected = true;
    states.checked = true;
    states.expanded = true;
    states.collapsed = true;
    states.focused = true;
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it) {
        // Both ends belong to the range: with interfaces for rows 1, 3 and 7, a change of rows 2
        // to 4 tells row 3 alone.
        if (it.key() < first || it.key() > last)
            continue;
        QAccessibleInterface *row = QAccessible::accessibleInterface(it.value());
        if (!row || !row->isValid())
            continue;
        if (names) {
            QAccessibleEvent renamed(row, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&renamed);
        }
        QAccessibleStateChangeEvent changed(row, states);
        QAccessible::updateAccessibility(&changed);
    }
}

void PaintedRowsAccessibleBase::followCurrent()
{
    const QModelIndex current = itemView()->currentIndex();
    // Just notes the row, without an event, so that tellFocusLeft() later names the right one.
    m_focusedRow = itemView()->hasFocus() && current.isValid() ? current.row() : -1;
}

void PaintedRowsAccessibleBase::tellCurrent()
{
    const QModelIndex current = itemView()->currentIndex();
    // This call may have been queued, and the focus may have left again since.
    if (!itemView()->hasFocus() || !current.isValid()) {
        tellFocusLeft();
        return;
    }
    // Noted even when no reader is active, so the row is known should one start before the focus
    // leaves.
    m_focusedRow = current.row();
    if (!QAccessible::isActive())
        return;
    QAccessibleEvent focused(widget(), QAccessible::Focus);
    // The event names the list and a child number, so the row's interface need not exist yet.
    focused.setChild(m_focusedRow);
    QAccessible::updateAccessibility(&focused);
}

// The row the keys were on says so when they leave it.
void PaintedRowsAccessibleBase::tellFocusLeft()
{
    // Taken and cleared in one step: if row 3 had the keys, the first call reads 3 and a second
    // reads -1 and tells nothing.
    const int left = std::exchange(m_focusedRow, -1);
    const auto found = m_rows.constFind(left);
    if (left < 0 || found == m_rows.cend() || !QAccessible::isActive())
        return;
    QAccessibleInterface *row = QAccessible::accessibleInterface(*found);
    if (!row || !row->isValid())
        return;
    QAccessible::State states;
    states.focused = true;
    QAccessibleStateChangeEvent changed(row, states);
    QAccessible::updateAccessibility(&changed);
}
