// A note open in several places at once (the main window, the second pane
// and a window of its own) is deleted, restored and moved from each place a
// user can do it: the note list's menu, the pane's and the window's trash
// buttons, the board's note menu and the quick look's. Every other place
// follows: the window says the note is gone and shows it again when it
// comes back, the pane offers its picker, and nothing is lost on disk.

#include "Journey.h"

#include "app/NoteWindow.h"
#include "appearance/CommandKeys.h"
#include "board/BoardBlocks.h"
#include "board/BoardFolderCard.h"
#include "board/BoardNoteRow.h"
#include "board/HomePeekPanel.h"
#include "board/HomepageView.h"
#include "board/PeekListColumn.h"
#include "editor/ActionBar.h"
#include "editor/EditorView.h"
#include "editor/RemovedElsewhereBar.h"
#include "editor/SymbolButton.h"
#include "notelist/NoteCardList.h"
#include "notelist/NoteListModel.h"
#include "notelist/NoteListView.h"
#include "notelist/TrashList.h"
#include "notelist/TrashView.h"
#include "panes/NoteDetailArea.h"
#include "panes/PanePicker.h"
#include "store/Store.h"
#include "support/Fixtures.h"
#include "support/MenuChoice.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QTest>

using fixture::id;

namespace {

// A right click, as the window system reports it.
void rightClick(QWidget *target, QPoint at)
{
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &event);
}

// Chooses an entry of the menu that shows, going down through submenus by
// their titles.
bool chooseInMenu(const QStringList &path)
{
    for (qsizetype step = 0; step + 1 < path.size(); ++step) {
        if (!QTest::qWaitFor(
                    [] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()); }, 5000))
            return false;
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QAction *opening = nullptr;
        for (QAction *action : menu->actions()) {
            if (action->text() == path.at(step) && action->menu())
                opening = action;
        }
        if (!opening) {
            ADD_FAILURE() << "the menu has no submenu " << path.at(step).toStdString();
            menu->close();
            return false;
        }
        menu->setActiveAction(opening);
        QTest::keyClick(menu, Qt::Key_Right);
        if (!QTest::qWaitFor([menu] { return QApplication::activePopupWidget() != menu; }, 5000))
            return false;
    }
    return chooseFromShownMenu(path.last());
}

bool clickMessageButton(const QString &text)
{
    if (!QTest::qWaitFor([] { return !shownMessages().isEmpty(); }, 5000))
        return false;
    for (const ShownMessage &message : shownMessages()) {
        for (QAbstractButton *button : message.buttons) {
            if (button->text() == text) {
                QTest::mouseClick(button, Qt::LeftButton);
                return true;
            }
        }
    }
    return false;
}

} // namespace

class ItemGoneJourneys : public Journey
{
protected:
    ItemGoneJourneys()
    {
        writeLibrary(JourneyLibrary::make());
        start();
    }

    static constexpr int noteNumber = 2; // in the folder "Progetti"

    // The note in the second pane beside note 1, and in a window of its own.
    void openEverywhere()
    {
        showPage(CommandKeys::notes);
        clickNoteInList(id(1));
        clickNoteInList(id(noteNumber), Qt::AltModifier);
        clickNoteInList(id(noteNumber), {}, true);
        ASSERT_EQ(app().noteWindows().size(), 1);
        app().mainWindow()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(app().mainWindow()));
        showPage(CommandKeys::notes);
    }
    NoteWindow *noteWindow() const
    {
        const QList<NoteWindow *> windows = app().noteWindows();
        return windows.isEmpty() ? nullptr : windows.first();
    }
    EditorView *editorIn(QWidget *root) const
    {
        for (EditorView *editor : root->findChildren<EditorView *>()) {
            if (editor->noteID() == id(noteNumber) && editor->isVisible())
                return editor;
        }
        return nullptr;
    }
    BoardNoteButton *boardRow() const
    {
        for (BoardNoteButton *row : window()->findChildren<BoardNoteButton *>()) {
            if (row->note().id == id(noteNumber) && row->isVisible())
                return row;
        }
        return nullptr;
    }
    // Opens the quick look on the note's folder from its card on the board.
    PeekNoteList *quickLookList()
    {
        showPage(CommandKeys::board);
        for (BoardFolderCard *card : window()->findChildren<BoardFolderCard *>()) {
            if (card->folder().id == id(JourneyLibrary::folderNumber) && card->isVisible()) {
                QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(20, 20));
                break;
            }
        }
        settle();
        if (!Waits::animationsSettled(window()))
            return nullptr;
        for (PeekListColumn *column : window()->findChildren<PeekListColumn *>()) {
            if (column->isVisible())
                return column->list();
        }
        return nullptr;
    }
    void deleteFrom(int source);
    // Every place that showed the note follows its deletion.
    void expectGoneEverywhere()
    {
        ASSERT_FALSE(store().note(id(noteNumber)));
        ASSERT_NE(noteWindow(), nullptr);
        EXPECT_FALSE(noteWindow()->showsEditor());
        showPage(CommandKeys::notes);
        detailArea()->refreshNow();
        EXPECT_NE(qobject_cast<PanePicker *>(detailArea()->content(1)), nullptr);
    }
    // Deleted on another machine: every place that showed the note keeps it
    // open and says so, while the list has it no more.
    void expectKeptOpenWithTheNotice()
    {
        ASSERT_TRUE(store().isRemovedElsewhere(id(noteNumber)));
        EXPECT_FALSE(store().filteredNoteIDs().contains(id(noteNumber)));
        ASSERT_NE(noteWindow(), nullptr);
        EXPECT_TRUE(noteWindow()->showsEditor());
        for (QWidget *place : QList<QWidget *>{noteWindow(), detailArea()}) {
            EditorView *editor = editorIn(place);
            ASSERT_NE(editor, nullptr);
            EXPECT_TRUE(editor->removedElsewhereBar()->isVisible());
        }
    }
};

// The places a note is deleted from, by number.
enum Source {
    AnotherMachine,
    NoteListMenu,
    PaneTrash,
    WindowTrash,
    BoardMenu,
    QuickLookMenu,
    Sources
};

void ItemGoneJourneys::deleteFrom(int source)
{
    switch (source) {
    case NoteListMenu: {
        auto *list = qobject_cast<NoteListView *>(content().noteListColumn());
        const QModelIndex index = list->model()->index(*list->model()->rowOfNote(id(noteNumber)));
        QTimer::singleShot(0, qApp, [] { chooseInMenu({QStringLiteral("Elimina…")}); });
        rightClick(list->list()->viewport(), list->list()->visualRect(index).center());
        ASSERT_TRUE(clickMessageButton(QStringLiteral("Elimina nota")));
        break;
    }
    case PaneTrash: {
        EditorView *editor = editorIn(detailArea());
        ASSERT_NE(editor, nullptr);
        QTest::mouseClick(editor->actionBar()->deleteButton(), Qt::LeftButton);
        ASSERT_TRUE(clickMessageButton(QStringLiteral("Elimina nota")));
        break;
    }
    case WindowTrash: {
        EditorView *editor = editorIn(noteWindow());
        ASSERT_NE(editor, nullptr);
        noteWindow()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(noteWindow()));
        QTest::mouseClick(editor->actionBar()->deleteButton(), Qt::LeftButton);
        ASSERT_TRUE(clickMessageButton(QStringLiteral("Elimina nota")));
        app().mainWindow()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(app().mainWindow()));
        break;
    }
    case BoardMenu: {
        showPage(CommandKeys::board);
        ASSERT_EVENTUALLY(boardRow());
        BoardNoteButton *row = boardRow();
        QTimer::singleShot(0, qApp, [] { chooseInMenu({QStringLiteral("Elimina")}); });
        rightClick(row, row->rect().center());
        break;
    }
    case QuickLookMenu: {
        PeekNoteList *list = quickLookList();
        ASSERT_NE(list, nullptr);
        auto *model = static_cast<PeekNotesModel *>(list->model());
        int row = 0;
        while (row < model->rowCount() && model->note(row).id != id(noteNumber))
            ++row;
        ASSERT_LT(row, model->rowCount());
        QTimer::singleShot(0, qApp, [] { chooseInMenu({QStringLiteral("Elimina")}); });
        rightClick(list->viewport(), list->visualRect(model->index(row)).center());
        break;
    }
    case AnotherMachine: {
        // The synced library file comes back with the note in the trash.
        // Everything written first, as the sync would find it.
        store().saveNow();
        ASSERT_TRUE(QTest::qWaitFor(
                [this] { return !store().isSavePending() && !store().isWriting(); }, 10000));
        Waits::finishBackgroundWork();
        QFile file(QDir(libraryFolder()).filePath(QStringLiteral("library.json")));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        std::optional<Library> library = Library::fromJson(file.readAll());
        file.close();
        ASSERT_TRUE(library);
        for (qsizetype i = 0; i < library->notes.size(); ++i) {
            if (library->notes.at(i).id == id(noteNumber)) {
                library->trash.append(fixture::deleted(library->notes.takeAt(i),
                                                       QDateTime::currentDateTimeUtc()));
                break;
            }
        }
        writeLibrary(*library);
        // The sync writes it a while after this program's last write.
        QFile written(QDir(libraryFolder()).filePath(QStringLiteral("library.json")));
        ASSERT_TRUE(written.open(QIODevice::ReadWrite));
        ASSERT_TRUE(written.setFileTime(QDateTime::currentDateTime().addSecs(5),
                                        QFileDevice::FileModificationTime));
        written.close();
        // As the file's watcher and the window's activation ask.
        ASSERT_EVENTUALLY(
                (store().checkExternalChanges(), store().isRemovedElsewhere(id(noteNumber))));
        break;
    }
    }
    settle();
}

TEST_F(ItemGoneJourneys, ANoteOpenEverywhereIsDeletedRestoredAndMovedFromEachPlace)
{
    const char *names[] = {
            "another machine",           "the note list's menu",  "the second pane's trash button",
            "its window's trash button", "the board's note menu", "the quick look's note menu"};
    touches(id(noteNumber));
    for (int source = 0; source < Sources; ++source) {
        SCOPED_TRACE(names[source]);
        openEverywhere();
        deleteFrom(source);
        if (source == AnotherMachine)
            expectKeptOpenWithTheNotice();
        else
            expectGoneEverywhere();
        if (HasFatalFailure())
            return;

        // Restored from the trash on the board: every place shows it again.
        showPage(CommandKeys::board);
        auto *footer = window()->findChild<BoardFooter *>();
        ASSERT_NE(footer, nullptr);
        QTest::mouseClick(footer->trashButton(), Qt::LeftButton);
        ASSERT_EVENTUALLY(QApplication::activeModalWidget() || window()->findChild<TrashView *>());
        TrashView *trash = nullptr;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (!trash)
                trash = top->findChild<TrashView *>();
        }
        ASSERT_NE(trash, nullptr);
        // Its row's "Ripristina", clicked.
        const std::optional<int> trashed = trash->model()->rowOf(id(noteNumber));
        ASSERT_TRUE(trashed.has_value());
        TrashList *trashList = trash->list();
        trashList->scrollTo(trash->model()->index(*trashed));
        QTest::mouseClick(trashList->viewport(), Qt::LeftButton, {},
                          trashList->restoreButtonRect(*trashed).center());
        EXPECT_FALSE(trash->model()->rowOf(id(noteNumber)).has_value());
        QTest::mouseClick(trash->doneButton(), Qt::LeftButton);
        settle();
        ASSERT_TRUE(store().note(id(noteNumber)));
        EXPECT_TRUE(noteWindow()->showsEditor());

        // Moved to the Inbox from the board's note menu, then back.
        showPage(CommandKeys::board);
        ASSERT_EVENTUALLY(boardRow());
        BoardNoteButton *row = boardRow();
        QTimer::singleShot(0, qApp, [] {
            chooseInMenu({QStringLiteral("Sposta in"), QStringLiteral("Inbox")});
        });
        rightClick(row, row->rect().center());
        settle();
        EXPECT_FALSE(store().note(id(noteNumber))->folderID);
        EXPECT_TRUE(noteWindow()->showsEditor());
        store().moveNote(id(noteNumber), id(JourneyLibrary::folderNumber));
        settle();
        noteWindow()->close();
        settle();
        press(Qt::CTRL | Qt::ALT | Qt::Key_W);
    }
    quit();
    expectLibraryWhole();
}
