#include "SidebarFixture.h"

#include "sidebar/SidebarDelegate.h"
#include "support/AccessibleNames.h"

#include <QAccessible>
#include <QAccessibleActionInterface>

namespace {

class SidebarAccessibleTest : public SidebarFixture
{
protected:
    // The accessible item of the line with the key, as a screen reader
    // finds it: through the list's own interface.
    QAccessibleInterface *line(const QString &key)
    {
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(&this->list());
        EXPECT_NE(list, nullptr);
        if (!list)
            return nullptr;
        EXPECT_EQ(list->childCount(), model().rowCount());
        QAccessibleInterface *item = list->child(rowOf(key));
        EXPECT_NE(item, nullptr);
        if (item) {
            EXPECT_EQ(list->indexOfChild(item), rowOf(key));
        }
        return item;
    }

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
    EXPECT_TRUE(pinned->state().selected);

    act(line(sectionKey(alfa)), QAccessibleActionInterface::pressAction());
    QAccessibleInterface *lavoroLine = line(folderKey(lavoro));
    ASSERT_NE(lavoroLine, nullptr);
    EXPECT_TRUE(lavoroLine->text(QAccessible::Name).startsWith(QStringLiteral("Lavoro")));
    act(lavoroLine, QAccessibleActionInterface::pressAction());
    EXPECT_EQ(store->sidebarSelection(), SidebarItem::folder(lavoro));
}

TEST_F(SidebarAccessibleTest, FoldingLinesTellTheirStateAndUnfoldThroughTheirToggle)
{
    showView();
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
        for (int turn = 0; turn < 2; ++turn) {
            QAccessibleInterface *item = line(c.key);
            ASSERT_NE(item, nullptr);
            const bool folded = c.folded();
            EXPECT_TRUE(item->state().expandable);
            EXPECT_EQ(item->state().collapsed, folded);
            EXPECT_EQ(item->state().expanded, !folded);
            act(item, QAccessibleActionInterface::toggleAction());
            EXPECT_EQ(c.folded(), !folded);
            EXPECT_EQ(line(c.key)->state().expanded, folded);
        }
    }
    // A folder with sub-folders folds through its toggle and opens its
    // scope when pressed; lines that fold nothing offer no toggle.
    if (folds().collapsed().contains(alfa))
        act(line(sectionKey(alfa)), QAccessibleActionInterface::toggleAction());
    act(line(folderKey(lavoro)), QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(folds().collapsed().contains(lavoro));
    EXPECT_FALSE(store->sidebarSelection());
    QAccessibleInterface *all = line(rowKey(SidebarItem::all()));
    ASSERT_NE(all, nullptr);
    EXPECT_FALSE(all->state().expandable);
    EXPECT_FALSE(all->actionInterface()->actionNames().contains(
            QAccessibleActionInterface::toggleAction()));
}

TEST_F(SidebarAccessibleTest, EveryControlIsNamedInWords)
{
    showView();
    EXPECT_EQ(unnamedControls(view.get()), QStringList());
}

} // namespace
