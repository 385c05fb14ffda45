/*
 * Reads and operates the sidebar through Qt's accessibility interfaces, the way a screen reader
 * does, and compares the answers with the model, the store, the fold set and the settings. A test
 * shows the view, takes a line's item with line() and triggers its actions by name with act().
 * Rows appear and vanish as blocks fold, so a line has to be in the list before its item is asked
 * for. The walking test keeps the ids of items it has met and checks them again after later
 * changes.
 */
#include "SidebarFixture.h"

#include "sidebar/SidebarDelegate.h"
#include "support/AccessibleNames.h"
#include "support/Waits.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QHash>

namespace {

class SidebarAccessibleTest : public SidebarFixture
{
protected:
    // The accessible item of the line with the key, as a screen reader
    // finds it: through the list's own interface.
    QAccessibleInterface *line(const QString &key)
    {
        // The local variable hides the fixture's list() from its own initialiser on, so the call
        // needs this->.
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(&this->list());
        // The fatal ASSERT macros work only in functions returning void, so a null is reported
        // with EXPECT and then handled by hand.
        EXPECT_NE(list, nullptr);
        if (!list)
            return nullptr;
        // Nested folders are direct children of the list too, one for each model row. That is what
        // lets a row number serve as the child index.
        EXPECT_EQ(list->childCount(), model().rowCount());
        QAccessibleInterface *item = list->child(rowOf(key));
        EXPECT_NE(item, nullptr);
        if (item) {
            EXPECT_EQ(list->indexOfChild(item), rowOf(key));
        }
        return item;
    }

    // Returns void so that ASSERT can be used. A failed ASSERT leaves act() and not the test that
    // called it. A null item is reported as a failure here, so the result of line() can be passed
    // in directly.
    static void act(QAccessibleInterface *item, const QString &action)
    {
        ASSERT_NE(item, nullptr);
        QAccessibleActionInterface *actions = item->actionInterface();
        ASSERT_NE(actions, nullptr);
        ASSERT_TRUE(actions->actionNames().contains(action))
                << actions->actionNames().join(u',').toStdString();
        actions->doAction(action);
    }
};

TEST_F(SidebarAccessibleTest, PressingALineDoesWhatAClickDoes)
{
    showView();
    QAccessibleInterface *pinned = line(rowKey(SidebarItem::pinned()));
    ASSERT_NE(pinned, nullptr);
    EXPECT_EQ(pinned->role(), QAccessible::ListItem);
    EXPECT_FALSE(pinned->state().selected);
    act(pinned, QAccessibleActionInterface::pressAction());
    EXPECT_EQ(store->sidebarSelection(), SidebarItem::pinned());
    EXPECT_EQ(store->sidebarTap(), 1);
    // The item fetched before the press is asked again: its state is read live and not frozen when
    // the item was handed out.
    EXPECT_TRUE(pinned->state().selected);

    // Sections start folded, so the header is pressed first to bring the folder's row into the
    // list; without that there would be no line to look up.
    act(line(sectionKey(alfa)), QAccessibleActionInterface::pressAction());
    QAccessibleInterface *lavoroLine = line(folderKey(lavoro));
    ASSERT_NE(lavoroLine, nullptr);
    // The name can go on with a count after the title, so only its start is compared.
    EXPECT_TRUE(lavoroLine->text(QAccessible::Name).startsWith(QStringLiteral("Lavoro")));
    act(lavoroLine, QAccessibleActionInterface::pressAction());
    EXPECT_EQ(store->sidebarSelection(), SidebarItem::folder(lavoro));
}

TEST_F(SidebarAccessibleTest, FoldingLinesTellTheirStateAndUnfoldThroughTheirToggle)
{
    showView();
    // Each case pairs a line with a way to read its fold from where it is kept: the sections and
    // the block without a section in the fold set, the tags in a setting. The accessible state is
    // thus checked against the source and not against itself.
    struct Case
    {
        QString key;
        std::function<bool()> folded;
    };
    const QList<Case> cases{
            {sectionKey(alfa),
             [this] {
                 return folds().collapsed().contains(alfa);
             }},
            {QStringLiteral("nosection"),
             [this] {
                 return folds().collapsed().contains(noSectionFoldKey());
             }},
            {QStringLiteral("tags"),
             [this] {
                 return settings.boolValue("tagsCollapsed");
             }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key.toStdString());
        // Two turns toggle there and back, so both directions are covered whichever state the line
        // starts in, and the block ends as it was found.
        for (int turn = 0; turn < 2; ++turn) {
            QAccessibleInterface *item = line(c.key);
            ASSERT_NE(item, nullptr);
            const bool folded = c.folded();
            EXPECT_TRUE(item->state().expandable);
            EXPECT_EQ(item->state().collapsed, folded);
            EXPECT_EQ(item->state().expanded, !folded);
            act(item, QAccessibleActionInterface::toggleAction());
            EXPECT_EQ(c.folded(), !folded);
            // The line is looked up afresh because the toggle has changed the rows. What was
            // folded before must now be expanded: folded = true expects expanded = true.
            EXPECT_EQ(line(c.key)->state().expanded, folded);
        }
    }
    // A folder with sub-folders folds through its toggle and opens its
    // scope when pressed; lines that fold nothing offer no toggle.
    if (folds().collapsed().contains(alfa))
        act(line(sectionKey(alfa)), QAccessibleActionInterface::toggleAction());
    // This folder's line exists while its section is open, which the step before makes sure of.
    act(line(folderKey(lavoro)), QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(folds().collapsed().contains(lavoro));
    EXPECT_FALSE(store->sidebarSelection());
    QAccessibleInterface *all = line(rowKey(SidebarItem::all()));
    ASSERT_NE(all, nullptr);
    EXPECT_FALSE(all->state().expandable);
    EXPECT_FALSE(all->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::toggleAction()));
}

// Lines come and go as notes are deleted and restored, sections added and
// blocks unfolded: a reader walking the list meets every line as it is shown
// (its name, role and states), and an item it met before either still
// stands for the same line or is gone; it never reads as another line.
TEST_F(SidebarAccessibleTest, TheTreeFollowsLinesThatComeAndGo)
{
    showView();
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(&this->list());
    ASSERT_NE(list, nullptr);
    // The line each item met so far stood for.
    QHash<QAccessible::Id, QString> met;
    // First tests the items met in earlier steps, then compares every row with the model and adds
    // its item to the met ones. The order matters: recording first would overwrite the old keys
    // that the check needs.
    const auto walk = [&](const QString &step) {
        SCOPED_TRACE(step.toStdString());
        // Lets the list catch up with changes still waiting in the event queue before it is
        // questioned.
        Waits::deliverPendingEvents();
        const std::optional<SidebarItem> selection = store->sidebarSelection();
        for (auto it = met.cbegin(); it != met.cend(); ++it) {
            // Items are kept by id and not by pointer, since the interface may have been deleted
            // in the meantime; the lookup then gives null, which counts as gone and is skipped.
            QAccessibleInterface *before = QAccessible::accessibleInterface(it.key());
            if (!before || !before->isValid())
                continue;
            const int row = list->indexOfChild(before);
            ASSERT_GE(row, 0) << it.value().toStdString();
            EXPECT_EQ(model().entry(row).key(), it.value()) << "an item reads as another line";
        }
        ASSERT_EQ(list->childCount(), model().rowCount());
        for (int row = 0; row < model().rowCount(); ++row) {
            const SidebarEntry entry = model().entry(row);
            QAccessibleInterface *item = list->child(row);
            ASSERT_NE(item, nullptr);
            EXPECT_EQ(list->indexOfChild(item), row);
            // A title "Casa" with a count of 2 reads "Casa, 2"; with a count of 0 it reads just
            // "Casa".
            const QString shown = entry.count > 0 ? entry.title + QStringLiteral(", ")
                                                            + QString::number(entry.count)
                                                  : entry.title;
            EXPECT_EQ(item->text(QAccessible::Name), shown) << "line " << row;
            const bool tree = entry.kind == SidebarEntry::Kind::SectionHeader
                              || entry.kind == SidebarEntry::Kind::NoSectionHeader
                              || entry.kind == SidebarEntry::Kind::Folder
                              || entry.kind == SidebarEntry::Kind::TagsTitle;
            EXPECT_EQ(item->role(), entry.kind == SidebarEntry::Kind::SectionsTitle
                                            ? QAccessible::Button
                                    : tree ? QAccessible::TreeItem
                                           : QAccessible::ListItem)
                    << shown.toStdString();
            const QAccessible::State state = item->state();
            EXPECT_FALSE(state.invalid);
            // The expected state comes from the delegate's own rule, which also marks the row of
            // all notes while the store has no selection.
            EXPECT_EQ(state.selected, SidebarDelegate::isSelected(entry, selection))
                    << shown.toStdString();
            if (this->list().foldable(row)) {
                EXPECT_EQ(state.collapsed, entry.collapsed) << shown.toStdString();
                EXPECT_EQ(state.expanded, !entry.collapsed) << shown.toStdString();
            }
            met.insert(QAccessible::uniqueId(item), entry.key());
        }
    };

    walk(QStringLiteral("at start"));
    store->setSidebarSelection(SidebarItem::pinned());
    walk(QStringLiteral("another list chosen"));
    // The id is copied out before the deletion, because the note is needed again for the restore
    // after it has left the list.
    const QUuid gone = store->notes().first().id;
    store->deleteNote(gone);
    walk(QStringLiteral("the trash line came"));
    store->newSection(QStringLiteral("Gamma"));
    walk(QStringLiteral("a section added"));
    unfold(alfa);
    walk(QStringLiteral("a section unfolded"));
    store->restoreNote(gone);
    walk(QStringLiteral("the trash line went"));
}

TEST_F(SidebarAccessibleTest, EveryControlIsNamedInWords)
{
    showView();
    EXPECT_EQ(unnamedControls(view.get()), QStringList());
}

} // namespace
