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

// A list view whose rows are painted, as readers meet it: a list whose
// children are its rows. Each row's interface, Row(view, row), is made the
// first time a reader asks for it and kept until the list goes; it finds its
// row again in the view's model each time it is asked.
template<typename View, typename Row>
class PaintedRowsAccessible : public QAccessibleWidget
{
public:
    explicit PaintedRowsAccessible(View *view)
        : QAccessibleWidget(view, QAccessible::List)
    { }

    ~PaintedRowsAccessible() override
    {
        for (const QAccessible::Id id : std::as_const(m_rows))
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return view()->model()->rowCount(); }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= childCount())
            return nullptr;
        const auto found = m_rows.constFind(index);
        if (found != m_rows.cend())
            return QAccessible::accessibleInterface(*found);
        auto *row = new Row(view(), index);
        m_rows.insert(index, QAccessible::registerAccessibleInterface(row));
        return row;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it) {
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key();
        }
        return -1;
    }
    QAccessibleInterface *focusChild() const override
    {
        const QModelIndex current = view()->currentIndex();
        return view()->hasFocus() && current.isValid() ? child(current.row()) : nullptr;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QPoint local = view()->viewport()->mapFromGlobal(QPoint(x, y));
        const QModelIndex index = view()->indexAt(local);
        return index.isValid() ? child(index.row()) : nullptr;
    }

private:
    View *view() const { return static_cast<View *>(widget()); }

    mutable QHash<int, QAccessible::Id> m_rows;
};
