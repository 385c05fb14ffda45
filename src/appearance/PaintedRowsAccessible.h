#pragma once

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QPointer>
#include <QWindow>

// One painted row of a list view, found again by its row in the view's
// model each time it is asked: what every such row answers alike (where it
// is, that it has no children, that it may be pressed, and by default its
// name and description from the model's Qt::AccessibleTextRole and
// Qt::AccessibleDescriptionRole). A row adds its role, its state beyond
// shownState() and its actions, and may tell its texts otherwise.
template<typename View>
class PaintedRowAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    PaintedRowAccessible(View *view, int row)
        : m_view(view)
        , m_row(row)
    { }

    bool isValid() const override { return m_view && m_row < m_view->model()->rowCount(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_view ? m_view->window()->windowHandle() : nullptr; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(m_view.data());
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    void setText(QAccessible::Text, const QString &) override { }
    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        switch (t) {
        case QAccessible::Name:
            return index().data(Qt::AccessibleTextRole).toString();
        case QAccessible::Description:
            return index().data(Qt::AccessibleDescriptionRole).toString();
        default:
            return {};
        }
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect local = m_view->visualRect(index());
        return QRect(m_view->viewport()->mapToGlobal(local.topLeft()), local.size());
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        return nullptr;
    }

protected:
    QModelIndex index() const { return m_view->model()->index(m_row, 0); }
    // Whether the row is shown and has the keys; invalid once it is gone.
    QAccessible::State shownState() const
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        state.invisible = !m_view->isVisible()
                          || !m_view->viewport()->rect().intersects(m_view->visualRect(index()));
        state.offscreen = state.invisible;
        state.focusable = true;
        state.focused = m_view->hasFocus() && m_view->currentIndex().row() == m_row;
        return state;
    }

    QPointer<View> m_view;
    int m_row;
};

// What every list of painted rows does alike, apart from making its rows:
// it keeps one interface per row a reader asked for, and follows the view
// so that an interface always stands for the same line. When rows come,
// go or move, the interfaces made so far are dropped (readers are told they
// went and that the list changed) and made anew when asked; a changed row
// tells its new name and states; the row the keys leave says it lost the
// focus.
class PaintedRowsFollow;

class PaintedRowsAccessibleBase : public QAccessibleWidget
{
public:
    explicit PaintedRowsAccessibleBase(QAbstractItemView *view);
    ~PaintedRowsAccessibleBase() override;

    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *focusChild() const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    // While a row has the keys, it is the one focused, not the list.
    QAccessible::State state() const override;

    // Tells readers the states of the rows made so far, for views whose
    // rows show a state kept outside their model (a selection).
    static void tellStates(QAbstractItemView *view);

protected:
    virtual QAccessibleInterface *makeRow(int row) const = 0;

private:
    QAbstractItemView *itemView() const;
    void forgetRows();
    void tellRowsChanged();
    void tellChanged(int first, int last, bool names);
    void followCurrent();
    void tellCurrent();
    void tellFocusLeft();

    friend class PaintedRowsFollow;
    mutable QHash<int, QAccessible::Id> m_rows;
    QPointer<PaintedRowsFollow> m_follow;
    int m_focusedRow = -1;
};

// A list view whose rows are painted, as readers meet it: a list whose
// children are its rows. Each row's interface, Row(view, row), is made the
// first time a reader asks for it.
template<typename View, typename Row>
class PaintedRowsAccessible : public PaintedRowsAccessibleBase
{
public:
    explicit PaintedRowsAccessible(View *view)
        : PaintedRowsAccessibleBase(view)
    { }

protected:
    QAccessibleInterface *makeRow(int row) const override
    {
        return new Row(static_cast<View *>(widget()), row);
    }
};
