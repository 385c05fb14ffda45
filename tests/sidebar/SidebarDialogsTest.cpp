/*
 * Drives the sidebar's name prompts, delete questions and row menus with clicks and keys, then
 * checks what the store holds. A request travels through the store: a menu action, the sections'
 * plus or a direct setter leaves the id to rename there, and the view's dialogs object shows a
 * prompt for it. The prompt's buttons write the name back or drop it, and clear the request either
 * way. A deletion is either asked in a QuestionSheet or handed on as deletingFolderID or
 * deletingSectionID. The dialogs belong to the view, so showView() has to run before any of them
 * is reached.
 */
#include "SidebarFixture.h"

#include "appearance/QuestionSheet.h"
#include "sidebar/SidebarDialogs.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

class SidebarDialogsTest : public SidebarFixture
{
protected:
    // Reads the current prompt afresh on each call, so a test calls it again after a step that
    // opens another one. ASSERT macros need a void function; here a missing prompt is recorded as
    // a failure and null is returned.
    SidebarPrompt *prompt()
    {
        SidebarPrompt *current = view->dialogs()->current();
        EXPECT_TRUE(current);
        return current;
    }

    // Compares the whole visible text, the ellipsis included, and looks only at the menu's top
    // level. Null means no such item, which is also how the tests check that an item is absent.
    QAction *menuItem(QMenu *menu, const QString &text)
    {
        for (QAction *action : menu->actions()) {
            if (action->text() == text)
                return action;
        }
        return nullptr;
    }
};

TEST_F(SidebarDialogsTest, TheSectionsPlusMakesASectionAndAsksItsNameInCapitals)
{
    showView();
    const int title = rowOf("sections");
    // The plus is found from the row's visual rectangle, in the viewport coordinates that click()
    // sends.
    const QRectF plus = SidebarDelegate::plusArea(list().visualRect(model().index(title)));
    click(plus.center().toPoint());
    ASSERT_EQ(store->sections().size(), 3);
    // The fixture starts with Alfa and Beta, so the third and last section is the new one.
    const QUuid made = store->sections().last().id;
    EXPECT_EQ(store->sidebarSelection(), SidebarItem::section(made));
    EXPECT_FALSE(store->section(made)->order) << "a new section has no order";
    // Without an order of its own the section still has to sort after the others.
    EXPECT_EQ(store->sortedSections().last().id, made);

    SidebarPrompt *dialog = prompt();
    EXPECT_EQ(dialog->title(), "Nome della sezione");
    EXPECT_EQ(dialog->field()->text(), "NUOVA SEZIONE");
    // The proposed name is cleared and the new one typed key by key in lower case: the field
    // itself must show capitals before anything is saved.
    dialog->field()->clear();
    QTest::keyClicks(dialog->field(), "ricette");
    EXPECT_EQ(dialog->field()->text(), "RICETTE");
    QTest::mouseClick(dialog->actionButton(), Qt::LeftButton);
    EXPECT_EQ(store->section(made)->name, "RICETTE");
    EXPECT_FALSE(store->renamingSectionID());
}

TEST_F(SidebarDialogsTest, ASectionRenameKeepsTheSectionItWasOpenedFor)
{
    showView();
    store->setRenamingSectionID(alfa);
    SidebarPrompt *dialog = prompt();
    dialog->field()->setText("NUOVO NOME");
    // Something else asks for the other section meanwhile; the open dialog
    // still saves to its own.
    QSignalBlocker quiet(store.get());
    // With the store's signals blocked the view does not hear of Beta, so the prompt opened for
    // Alfa stays up while the store already names the other section. Saving must go by the id the
    // prompt was opened with, not by the store's present request.
    store->setRenamingSectionID(beta);
    quiet.unblock();
    QTest::mouseClick(dialog->actionButton(), Qt::LeftButton);
    EXPECT_EQ(store->section(alfa)->name, "NUOVO NOME");
    EXPECT_EQ(store->section(beta)->name, "Beta");

    store->setRenamingSectionID(beta);
    // The first prompt was closed by its button, so the one for Beta has to be fetched anew.
    dialog = prompt();
    dialog->field()->setText("   ");
    QTest::mouseClick(dialog->actionButton(), Qt::LeftButton);
    EXPECT_EQ(store->section(beta)->name, "Beta") << "a name of spaces changes nothing";
    EXPECT_FALSE(store->renamingSectionID());

    store->setRenamingSectionID(beta);
    QTest::mouseClick(prompt()->cancelButton(), Qt::LeftButton);
    EXPECT_FALSE(store->renamingSectionID()) << "cancel clears the request";
    EXPECT_FALSE(view->dialogs()->current());
}

TEST_F(SidebarDialogsTest, ANewSubFolderUnfoldsItsParentAndAsksItsName)
{
    // Lavoro has a row only while Alfa is open; Lavoro itself is then folded so that its unfolding
    // can be seen.
    unfold(alfa);
    QSet<QUuid> collapsed = folds().collapsed();
    collapsed.insert(lavoro);
    folds().setCollapsed(collapsed);
    showView();
    // The caller owns the menu that menuFor returns, hence the unique_ptr.
    std::unique_ptr<QMenu> menu(list().menuFor(rowOf(folderKey(lavoro))));
    ASSERT_TRUE(menu);
    menuItem(menu.get(), "Nuova sottocartella")->trigger();
    EXPECT_FALSE(folds().collapsed().contains(lavoro));
    // The new folder's id is not known beforehand; it is reached through the selection, which
    // moves to the folder just made.
    const std::optional<SidebarItem> selected = store->sidebarSelection();
    ASSERT_TRUE(selected && selected->kind == SidebarItem::Kind::Folder);
    EXPECT_EQ(store->folder(selected->id)->parentID, lavoro);

    SidebarPrompt *dialog = prompt();
    EXPECT_EQ(dialog->title(), "Nome della cartella");
    // The outer spaces are cut and the inner one stays: "  Idee Sparse " is saved as "Idee
    // Sparse".
    dialog->field()->setText("  Idee Sparse ");
    QTest::mouseClick(dialog->actionButton(), Qt::LeftButton);
    EXPECT_EQ(store->folder(selected->id)->name, "Idee Sparse");
    EXPECT_FALSE(store->renamingFolderID());
}

TEST_F(SidebarDialogsTest, DeletingAFolderAsksOnlyWhenNoNoteIsBelowIt)
{
    showView();
    const auto question = [this] {
        QuestionSheet *box = view->dialogs()->folderQuestion();
        EXPECT_TRUE(box);
        return box;
    };
    const auto button = [](QuestionSheet *box, const QString &text) {
        for (QAbstractButton *candidate : box->buttons()) {
            if (candidate->text() == text)
                return candidate;
        }
        // The cast gives both returns of the lambda the same type, without which its return type
        // could not be deduced.
        return static_cast<QAbstractButton *>(nullptr);
    };
    // Sparse is empty and has no sub-folder: a question with no message,
    // which Return answers by keeping the folder.
    view->dialogs()->deleteFolder(*store->folder(sparse));
    QuestionSheet *box = question();
    EXPECT_EQ(box->text(), "Eliminare “Sparse”?");
    EXPECT_TRUE(box->informativeText().isEmpty());
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(store->folder(sparse));
    // The first question was answered, so the deletion is asked for again, this time to confirm
    // it.
    view->dialogs()->deleteFolder(*store->folder(sparse));
    button(question(), "Elimina cartella")->click();
    EXPECT_FALSE(store->folder(sparse));

    // Archivio with three empty sub-folders: the plural sentence.
    for (int n = 40; n < 43; ++n)
        store->newFolder({.parent = archivio, .name = QStringLiteral("Sotto %1").arg(n)});
    // The loop made folders for n = 40, 41 and 42, hence the 3 in the sentence.
    view->dialogs()->deleteFolder(*store->folder(archivio));
    EXPECT_EQ(question()->informativeText(), "Anche le sue 3 sottocartelle verranno eliminate.");
    button(question(), "Annulla")->click();
    EXPECT_TRUE(store->folder(archivio));

    // A note arrives while the question is open: the sheet decides instead.
    view->dialogs()->deleteFolder(*store->folder(archivio));
    box = question();
    // The question was opened while Archivio held no note. Confirming must look at the folder
    // again: it is kept, and the request passes to deletingFolderID.
    store->newNote(archivio);
    button(box, "Elimina cartella")->click();
    EXPECT_TRUE(store->folder(archivio));
    EXPECT_EQ(store->deletingFolderID(), archivio);
    // Cleared so that the id checked next can only come from deleting Lavoro.
    store->setDeletingFolderID(std::nullopt);

    // A note three levels down: the main window's sheet decides, no question.
    view->dialogs()->deleteFolder(*store->folder(lavoro));
    // A question answered earlier may still exist while hidden, so both its presence and its
    // visibility count.
    EXPECT_FALSE(view->dialogs()->folderQuestion()
                 && view->dialogs()->folderQuestion()->isVisible());
    EXPECT_EQ(store->deletingFolderID(), lavoro);

    view->dialogs()->deleteSection(*store->section(beta));
    EXPECT_EQ(store->deletingSectionID(), beta);
    EXPECT_FALSE(view->dialogs()->current());
}

TEST_F(SidebarDialogsTest, TagsAreRenamedAndRemovedThroughTheirMenu)
{
    showView();
    std::unique_ptr<QMenu> menu(list().menuFor(rowOf(rowKey(SidebarItem::tagNamed("casa")))));
    ASSERT_TRUE(menu);
    menuItem(menu.get(), "Rinomina…")->trigger();
    SidebarPrompt *dialog = prompt();
    EXPECT_EQ(dialog->title(), "Rinomina tag");
    EXPECT_EQ(dialog->field()->text(), "casa");
    // The typed name is normalised: outer spaces and the "#" go, capitals become small and the
    // inner space a hyphen, giving "casa-nuova".
    dialog->field()->setText("  #Casa Nuova ");
    QTest::mouseClick(dialog->actionButton(), Qt::LeftButton);
    EXPECT_EQ(store->note(id(100))->tags, QStringList({"casa-nuova"}));

    // A tag's row is found by its name, so after the rename the row has to be looked up under the
    // new one.
    menu.reset(list().menuFor(rowOf(rowKey(SidebarItem::tagNamed("casa-nuova")))));
    menuItem(menu.get(), "Rimuovi tag…")->trigger();
    EXPECT_EQ(prompt()->title(), "Rimuovere il tag #casa-nuova?");
    QTest::keyClick(prompt(), Qt::Key_Return);
    EXPECT_EQ(store->note(id(100))->tags, QStringList({"casa-nuova"})) << "Return removes nothing";
    menuItem(menu.get(), "Rimuovi tag…")->trigger();
    QTest::mouseClick(prompt()->actionButton(), Qt::LeftButton);
    // "casa-nuova" was the only tag of note 100, so its list ends empty.
    EXPECT_TRUE(store->note(id(100))->tags.isEmpty());
}

TEST_F(SidebarDialogsTest, FolderMenusFollowTheFolderAndTheSections)
{
    unfold(alfa);
    // Pinned before the menu is built, so that the menu offers to unpin.
    store->toggleFolderPin(archivio);
    showView();
    std::unique_ptr<QMenu> root(list().menuFor(rowOf(folderKey(archivio))));
    EXPECT_TRUE(menuItem(root.get(), "Togli dalle fissate"));
    EXPECT_FALSE(menuItem(root.get(), "Sposta al livello principale"));
    std::unique_ptr<QMenu> child(list().menuFor(rowOf(folderKey(progetti))));
    EXPECT_TRUE(menuItem(child.get(), "Fissa in alto"));
    menuItem(child.get(), "Sposta al livello principale")->trigger();
    // Progetti was a child of Lavoro; it becomes a root and stays in Alfa.
    EXPECT_FALSE(store->folder(progetti)->parentID);
    EXPECT_EQ(store->folder(progetti)->sectionID, alfa);

    // The move submenu leaves out the folder's own section.
    QAction *move = menuItem(root.get(), "Sposta nella sezione");
    ASSERT_TRUE(move && move->menu());
    // Of the two sections Archivio's own, Alfa, is left out, which leaves Beta alone.
    ASSERT_EQ(move->menu()->actions().size(), 1);
    EXPECT_EQ(move->menu()->actions().first()->text(), "Beta");
    move->menu()->actions().first()->trigger();
    EXPECT_EQ(store->folder(archivio)->sectionID, beta);

    // "Nuova nota qui" selects the folder and makes a note in it.
    menuItem(root.get(), "Nuova nota qui")->trigger();
    EXPECT_EQ(store->sidebarSelection(), SidebarItem::folder(archivio));
    EXPECT_EQ(store->note(*store->selectedNoteID())->folderID, archivio);
}

TEST_F(SidebarDialogsTest, ASectionCanBeDeletedOnlyWhileAnotherRemains)
{
    showView();
    std::unique_ptr<QMenu> menu(list().menuFor(rowOf(sectionKey(alfa))));
    EXPECT_TRUE(menuItem(menu.get(), "Elimina sezione…")->isEnabled());
    menuItem(menu.get(), "Nuova cartella")->trigger();
    // The new folder needs a visible place, so its section unfolds; the store then holds a request
    // for a folder in Alfa.
    EXPECT_FALSE(folds().collapsed().contains(alfa));
    EXPECT_EQ(store->newFolderRequest()->sectionID, alfa);

    store->setSections({*store->section(alfa)});
    // Alfa is now the only section, and a menu built afresh has to show the deletion disabled.
    menu.reset(list().menuFor(rowOf(sectionKey(alfa))));
    EXPECT_FALSE(menuItem(menu.get(), "Elimina sezione…")->isEnabled());
}
