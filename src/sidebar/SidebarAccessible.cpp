#include "sidebar/SidebarAccessible.h"

#include "appearance/PaintedRowsAccessible.h"
#include "sidebar/SidebarDelegate.h"
#include "sidebar/SidebarEntries.h"
#include "sidebar/SidebarListView.h"
#include "sidebar/SidebarModel.h"

#include <QPointer>

namespace {

using Kind = SidebarEntry::Kind;

// One line of the list, found again by its row each time it is asked.
class SidebarLineAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    SidebarLineAccessible(SidebarListView *view, int row)
        : m_view(view)
        , m_row(row)
    { }

    bool isValid() const override { return m_view && m_row < m_view->sidebarModel()->rowCount(); }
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

    QString text(QAccessible::Text t) const override
    {
        if (!isValid())
            return {};
        const QModelIndex index = m_view->sidebarModel()->index(m_row);
        switch (t) {
        case QAccessible::Name:
            return index.data(Qt::AccessibleTextRole).toString();
        case QAccessible::Description:
            return index.data(Qt::ToolTipRole).toString();
        default:
            return {};
        }
    }
    void setText(QAccessible::Text, const QString &) override { }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect local = m_view->visualRect(m_view->sidebarModel()->index(m_row));
        return QRect(m_view->viewport()->mapToGlobal(local.topLeft()), local.size());
    }

    QAccessible::Role role() const override
    {
        if (!isValid())
            return QAccessible::NoRole;
        switch (entry().kind) {
        case Kind::SectionsTitle:
            return QAccessible::Button;
        case Kind::TagsTitle:
        case Kind::SectionHeader:
        case Kind::NoSectionHeader:
        case Kind::Folder:
            return QAccessible::TreeItem;
        default:
            return QAccessible::ListItem;
        }
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        const SidebarEntry line = entry();
        const QRect shown = m_view->viewport()->rect();
        state.invisible =
                !m_view->isVisible()
                || !shown.intersects(m_view->visualRect(m_view->sidebarModel()->index(m_row)));
        state.offscreen = state.invisible;
        state.focusable = true;
        state.focused = m_view->hasFocus() && m_view->currentIndex().row() == m_row;
        if (line.item) {
            state.selectable = true;
            state.selected = SidebarDelegate::isSelected(line, m_view->rowState().selection);
        }
        if (m_view->foldable(m_row)) {
            state.expandable = true;
            state.expanded = !line.collapsed;
            state.collapsed = line.collapsed;
        }
        return state;
    }

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ActionInterface)
            return static_cast<QAccessibleActionInterface *>(this);
        return nullptr;
    }

    QStringList actionNames() const override
    {
        if (!isValid())
            return {};
        QStringList names{pressAction()};
        if (m_view->foldable(m_row))
            names.append(toggleAction());
        return names;
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }
    void doAction(const QString &name) override
    {
        if (!isValid())
            return;
        if (name == pressAction())
            m_view->activateRow(m_row);
        else if (name == toggleAction())
            m_view->toggleFold(m_row);
    }

private:
    SidebarEntry entry() const { return m_view->sidebarModel()->entry(m_row); }

    QPointer<SidebarListView> m_view;
    int m_row;
};

// The list itself: its lines are its children.
using SidebarListAccessible = PaintedRowsAccessible<SidebarListView, SidebarLineAccessible>;

} // namespace

QAccessibleInterface *SidebarAccessible::factory(const QString &className, QObject *object)
{
    if (className == QLatin1String("SidebarListView")) {
        if (auto *view = qobject_cast<SidebarListView *>(object))
            return new SidebarListAccessible(view);
    }
    return nullptr;
}

void SidebarAccessible::install()
{
    static const bool installed = [] {
        QAccessible::installFactory(&SidebarAccessible::factory);
        return true;
    }();
    Q_UNUSED(installed);
}
