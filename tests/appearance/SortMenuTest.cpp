#include "appearance/SortMenu.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QStyleOptionMenuItem>
#include <gtest/gtest.h>

namespace {

QList<SortMenu::Option> orders()
{
    return {{"opened", "Aperti di recente"},
            {"added", "Data di importazione"},
            {"title", "Titolo"}};
}

// The entries of the menu below its heading, with their check marks.
QStringList entries(const SortMenu &menu)
{
    QStringList shown;
    for (QAction *action : menu.sortMenu()->actions()) {
        if (action->isSeparator() && action->text().isEmpty())
            continue;
        shown.append((action->isChecked() ? QStringLiteral("✓ ") : QString()) + action->text());
    }
    return shown;
}

QAction *entry(const SortMenu &menu, const QString &text)
{
    for (QAction *action : menu.sortMenu()->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// How a menu draws an entry's mark.
class MarkProbe : public QMenu
{
public:
    QStyleOptionMenuItem::CheckType markOf(QAction *action)
    {
        addAction(action);
        QStyleOptionMenuItem option;
        initStyleOption(&option, action);
        removeAction(action);
        return option.checkType;
    }
};

} // namespace

TEST(SortMenu, TheOrdersAreDrawnAsChoicesThatExcludeEachOther)
{
    SortMenu menu(orders());
    menu.setSelection("added");
    MarkProbe probe;
    for (const SortMenu::Option &option : orders()) {
        QAction *action = entry(menu, option.label);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(probe.markOf(action), QStyleOptionMenuItem::Exclusive)
                << option.label.toStdString();
    }
}

TEST(SortMenu, ListsTheOptionsUnderItsHeadingWithTheCurrentOneChecked)
{
    SortMenu menu(orders());
    menu.setSelection("added");
    EXPECT_EQ(menu.toolTip(), QStringLiteral("Ordina"));
    const QList<QAction *> actions = menu.sortMenu()->actions();
    ASSERT_FALSE(actions.isEmpty());
    EXPECT_TRUE(actions.first()->isSeparator());
    EXPECT_EQ(actions.first()->text(), QStringLiteral("Ordina per"));
    EXPECT_EQ(entries(menu),
              (QStringList{"Ordina per", "Aperti di recente", "✓ Data di importazione", "Titolo"}));
    EXPECT_EQ(menu.sizeHint(), QSize(26, 24));
}

TEST(SortMenu, PickingAnEntryChecksItAndReportsIt)
{
    SortMenu menu(orders());
    menu.setSelection("opened");
    QSignalSpy picked(&menu, &SortMenu::picked);

    entry(menu, "Titolo")->trigger();
    ASSERT_EQ(picked.size(), 1);
    EXPECT_EQ(picked.first().first().toString(), QStringLiteral("title"));
    EXPECT_EQ(menu.selection(), QStringLiteral("title"));
    EXPECT_EQ(entries(menu),
              (QStringList{"Ordina per", "Aperti di recente", "Data di importazione", "✓ Titolo"}));

    // Picking the checked entry keeps it checked.
    entry(menu, "Titolo")->trigger();
    EXPECT_TRUE(entry(menu, "Titolo")->isChecked());
    EXPECT_EQ(picked.size(), 2);
}

TEST(SortMenu, AValueOutsideTheOptionsChecksNone)
{
    SortMenu menu(orders());
    menu.setSelection("size");
    EXPECT_EQ(entries(menu),
              (QStringList{"Ordina per", "Aperti di recente", "Data di importazione", "Titolo"}));
    entry(menu, "Aperti di recente")->trigger();
    EXPECT_EQ(menu.selection(), QStringLiteral("opened"));
}
