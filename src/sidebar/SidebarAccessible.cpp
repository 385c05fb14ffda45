/*
 * Gives assistive tools an item for each line of a list whose lines are painted and not widgets of
 * their own. Once install() has registered the factory, Qt gets a list interface for a
 * SidebarListView, and that interface's children stand for the lines. A child reads its entry from
 * the model by row at each question, and its actions go back to the view.
 */
#include "sidebar/SidebarAccessible.h"

#include "appearance/PaintedRowsAccessible.h"
#include "sidebar/SidebarDelegate.h"
#include "sidebar/SidebarEntries.h"
#include "sidebar/SidebarListView.h"
#include "sidebar/SidebarModel.h"

namespace {

using Kind = SidebarEntry::Kind;

// One line of the list, found again by its row each time it is asked.
class SidebarLineAccessible : public PaintedRowAccessible<SidebarListView>
{
public:
    using PaintedRowAccessible::PaintedRowAccessible;

    QAccessible::Role role() const override
    {
        // Checked before entry() is called, since the row may be gone from the model by the time a
        // tool asks.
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
        QAccessible::State state = shownState();
        if (state.invalid)
            return state;
        const SidebarEntry line = entry();
        // Lines without an item, such as titles, cannot be selected. The rest count as selected
        // only while the view shows its selection, the same test the painting uses.
        if (line.item) {
            state.selectable = true;
            const SidebarRowState rows = m_view->rowState();
            state.selected =
                    rows.selectionShown && SidebarDelegate::isSelected(line, rows.selection);
        }
        if (m_view->foldable(m_row)) {
            state.expandable = true;
            state.expanded = !line.collapsed;
            state.collapsed = line.collapsed;
        }
        return state;
    }

    QStringList actionNames() const override
    {
        if (!isValid())
            return {};
        // Press is offered on each valid line, toggle only where the view can fold the line.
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
    // Null tells Qt that this factory has nothing for the object.
    return nullptr;
}

void SidebarAccessible::install()
{
    // A static local is initialised once, so calling install() again does not register the factory
    // twice.
    static const bool installed = [] {
        QAccessible::installFactory(&SidebarAccessible::factory);
        return true;
    }();
    Q_UNUSED(installed);
}
