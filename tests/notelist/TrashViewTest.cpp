/*
 * Exercises the trash sheet end to end over the fixture's store, settings and clock. Each test
 * builds a view from the same four deleted notes, acts on it through clicks, keys, menus,
 * accessibility actions or direct calls, and then checks both sides: the titles in the view's
 * model and the notes left in the store. Rows are named by index, so after each restore or purge
 * the next index counts from the shortened list. Removals may run an animation, so tests that go
 * on to depend on the settled layout wait for it first.
 */
#include "NoteListFixture.h"
#include "support/AccessibleNames.h"
#include "support/KeyboardAccess.h"
#include "support/Pixels.h"
#include "support/Waits.h"

#include "appearance/DesktopKeys.h"
#include "appearance/KeyFocus.h"
#include "appearance/WindowSheet.h"
#include "notelist/NoteListTexts.h"
#include "notelist/TrashList.h"
#include "notelist/TrashView.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>

namespace {

// Seeds the trash before each test and holds the helpers that drive the view. The helpers are
// static and take the view as an argument; only makeView ties a view to the fixture, through the
// closing callback.
class TrashViewTest : public NoteListFixture
{
protected:
    TrashViewTest()
    {
        using namespace fixture;
        const QDateTime now = clock.now();
        // The notes go in out of display order on purpose: sorted, they read 202, 203, 200, 201,
        // so a view that merely kept the store's order would fail. The dates are counted back from
        // the fixture's clock, which the view also receives, so the days left come out the same on
        // every run.
        store->setTrash({deleted(note(200, "Vecchia"), now.addDays(-29)),
                         deleted(note(201, "Senza data"), std::nullopt),
                         deleted(note(202, "Recente"), now.addSecs(-60)),
                         deleted(note(203, "Ieri"), now.addSecs(-23 * 3600))});
    }

    // The closing callback captures the fixture, so the view must not outlive the test; the
    // returned pointer owns it and ends with the caller's scope. The light palette is set before
    // the view is shown, and the painting tests count on starting from it.
    std::unique_ptr<TrashView> makeView()
    {
        auto trash = std::make_unique<TrashView>(*store, settings, clock, [this] { ++closed; });
        PaletteEnvironment::set(trash.get(), Palette::qLight());
        trash->show();
        return trash;
    }

    // Reads the model in row order rather than the screen, so rows scrolled out of sight are
    // included and a running animation does not matter.
    static QStringList texts(const TrashView &trash, int role)
    {
        QStringList result;
        const TrashListModel *model = trash.model();
        for (int row = 0; row < model->rowCount(); ++row)
            result.append(model->index(row).data(role).toString());
        return result;
    }
    static QStringList titles(const TrashView &trash) { return texts(trash, Qt::DisplayRole); }
    static QStringList daysLeft(const TrashView &trash)
    {
        return texts(trash, TrashListModel::DaysLeftRole);
    }

    // Where the row is drawn, scrolled into sight, in the list's viewport.
    static QRect shownRow(const TrashView &trash, int row)
    {
        TrashList *list = trash.list();
        list->scrollTo(trash.model()->index(row));
        const QRect shown = list->visualRect(trash.model()->index(row));
        // The check is not fatal: on failure the row number is reported and the rectangle is still
        // returned.
        EXPECT_TRUE(list->viewport()->rect().contains(shown)) << row;
        return shown;
    }

    // Clicks the row's "Ripristina" as a user does.
    static void clickRestore(const TrashView &trash, int row)
    {
        TrashList *list = trash.list();
        // Called only for its scrolling; the button's rectangle must be asked for afterwards,
        // since it moves with the row.
        shownRow(trash, row);
        const QRect button = list->restoreButtonRect(row);
        // A fatal check leaves only this helper, not the test that called it, so the caller's own
        // checks still run and report the missing restore.
        ASSERT_TRUE(list->viewport()->rect().contains(button));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, button.center());
    }

    // Chooses the entry from the open menu with the keyboard, as a user
    // does; the menu must be gone afterwards.
    static void chooseFromMenu(const QString &entry)
    {
        // With no popup open the cast gives null, so this waits until a menu is really there
        // before its actions are read.
        ASSERT_EVENTUALLY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QAction *chosen = nullptr;
        for (QAction *action : menu->actions()) {
            if (action->text() == entry)
                chosen = action;
        }
        ASSERT_NE(chosen, nullptr) << entry.toStdString();
        // Return triggers the menu's active action, so the entry has to be made active first.
        menu->setActiveAction(chosen);
        QTest::keyClick(menu, Qt::Key_Return);
        // Waiting for the popup to go keeps a following call from picking up the old menu.
        ASSERT_EVENTUALLY(!QApplication::activePopupWidget());
    }

    // Right-clicks the row and chooses the entry from its menu.
    static void chooseFromRowMenu(const TrashView &trash, int row, const QString &entry)
    {
        QWidget *viewport = trash.list()->viewport();
        const QPoint at = shownRow(trash, row).center();
        QContextMenuEvent click(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
        // sendEvent returns only once the view has handled the event, so the menu has to open
        // without blocking; otherwise the choice below would never be reached.
        QApplication::sendEvent(viewport, &click);
        chooseFromMenu(entry);
    }

    // Counts the calls of the view's closing callback, so a test can tell one close from none or
    // two.
    int closed = 0;
};

// Undated notes come last and still get the full retention. Started days are not deducted: 23
// hours ago leaves 30 of 30 days, and 29 full days leave 1.
TEST_F(TrashViewTest, ListsTheLatestDeletedFirstWithTheDaysLeft)
{
    const auto trash = makeView();
    EXPECT_EQ(titles(*trash), (QStringList{"Recente", "Ieri", "Vecchia", "Senza data"}));
    EXPECT_EQ(daysLeft(*trash),
              (QStringList{"Si elimina tra 30 giorni", "Si elimina tra 30 giorni",
                           "Si elimina tra 1 giorno", "Si elimina tra 30 giorni"}));
    // The view stays open while the setting changes, so the text must follow the current value.
    // Zero is a special case: the note is kept until deleted by hand instead of being due at once.
    settings.setInt(QStringLiteral("trashDays"), 7);
    EXPECT_EQ(daysLeft(*trash).first(), QStringLiteral("Si elimina tra 7 giorni"));
    settings.setInt(QStringLiteral("trashDays"), 0);
    EXPECT_EQ(daysLeft(*trash).first(), QStringLiteral("Resta finché non la elimini"));
}

// A sheet opened again lists the trash as it is then, whatever changed it
// while no sheet was open.
TEST_F(TrashViewTest, ASheetOpenedAgainListsTheTrashAsItIsNow)
{
    const QStringList shown{"Recente", "Ieri", "Vecchia", "Senza data"};
    // The temporary view is destroyed at the end of the statement, so the purge below happens with
    // no view listening.
    EXPECT_EQ(titles(*makeView()), shown);
    EXPECT_EQ(titles(*makeView()), shown);
    store->purgeNote(fixture::id(203));
    EXPECT_EQ(titles(*makeView()), (QStringList{"Recente", "Vecchia", "Senza data"}));
    {
        // Here a view is open during the change, and its rows must follow the store without being
        // reopened.
        const auto open = makeView();
        store->restoreNote(fixture::id(202));
        EXPECT_EQ(titles(*open), (QStringList{"Vecchia", "Senza data"}));
    }
    EXPECT_EQ(titles(*makeView()), (QStringList{"Vecchia", "Senza data"}));
    store->deleteNote(a);
    EXPECT_EQ(titles(*makeView()), (QStringList{"Alfa", "Vecchia", "Senza data"}));
    store->setTrash({});
    const auto empty = makeView();
    EXPECT_TRUE(titles(*empty).isEmpty());
    EXPECT_TRUE(empty->emptyState()->isVisible());
}

// Only full days elapsed count against the retention, and the result stops at zero.
TEST_F(TrashViewTest, DaysLeftReachZeroOnlyWhenThePurgeIsDue)
{
    const QDateTime now = fixture::at(12);
    struct Case
    {
        qint64 agoSeconds;
        int retention;
        int left;
    };
    // Each case reads seconds ago, retention, days left. 29 days and 43200 seconds is 29.5 days,
    // so half a day remains and still shows as 1; exactly 30 days gives 0, and 40 days gives 0 as
    // well, not -10. One second short of a single day's retention still gives 1.
    const QList<Case> cases{{0, 30, 30},         {23 * 3600, 30, 30},
                            {29 * 86400, 30, 1}, {29 * 86400 + 43200, 30, 1},
                            {30 * 86400, 30, 0}, {40 * 86400, 30, 0},
                            {86400 - 1, 1, 1},   {60, 90, 90}};
    for (const Case &c : cases)
        EXPECT_EQ(NoteListTexts::daysLeft(now.addSecs(-c.agoSeconds), now, c.retention), c.left)
                << c.agoSeconds << " s ago, " << c.retention << " days";
    // With no deletion date there is nothing to count from, so the whole retention is returned.
    EXPECT_EQ(NoteListTexts::daysLeft(std::nullopt, now, 30), 30);
}

// Restoring and purging one note act at once, while emptying the trash goes through a question
// that must be accepted.
TEST_F(TrashViewTest, RestoresPurgesAndEmptiesAfterConfirmation)
{
    const auto trash = makeView();
    clickRestore(*trash, 0);
    EXPECT_TRUE(store->note(fixture::id(202)).has_value());
    // Restoring puts the note back without selecting it.
    EXPECT_FALSE(store->selectedNoteID() == fixture::id(202));
    EXPECT_EQ(titles(*trash), (QStringList{"Ieri", "Vecchia", "Senza data"}));

    trash->purge(fixture::id(203));
    EXPECT_EQ(titles(*trash), (QStringList{"Vecchia", "Senza data"}));
    EXPECT_FALSE(store->note(fixture::id(203)).has_value());

    trash->emptyButton()->click();
    QuestionSheet *alert = trash->pendingConfirmation();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), QStringLiteral("Eliminare per sempre tutte le note?"));
    // Rejecting leaves the two remaining notes in place, and the question has to be opened anew
    // before it can be accepted.
    alert->reject();
    EXPECT_EQ(store->trash().size(), 2);

    trash->emptyButton()->click();
    for (QAbstractButton *button : trash->pendingConfirmation()->buttons()) {
        if (button->text() == QStringLiteral("Elimina tutte"))
            button->click();
    }
    EXPECT_TRUE(store->trash().isEmpty());
    EXPECT_TRUE(trash->emptyState()->isVisible());
    // With nothing left to empty, the button gives way to the empty state.
    EXPECT_FALSE(trash->emptyButton()->isVisible());
    trash->doneButton()->click();
    EXPECT_EQ(closed, 1);
}

// The menu acts on the row under the pointer, so the same index reaches another note once a row
// has gone.
TEST_F(TrashViewTest, TheRowMenuRestoresAndPurges)
{
    const auto trash = makeView();
    chooseFromRowMenu(*trash, 1, QStringLiteral("Ripristina"));
    EXPECT_TRUE(store->note(fixture::id(203)).has_value());
    EXPECT_EQ(titles(*trash), (QStringList{"Recente", "Vecchia", "Senza data"}));

    chooseFromRowMenu(*trash, 0, QStringLiteral("Elimina per sempre"));
    EXPECT_FALSE(store->note(fixture::id(202)).has_value());
    EXPECT_EQ(titles(*trash), (QStringList{"Vecchia", "Senza data"}));
    EXPECT_EQ(store->trash().size(), 2);

    // Both again on the rows left.
    chooseFromRowMenu(*trash, 0, QStringLiteral("Elimina per sempre"));
    // The purge just above took "Vecchia", so row 0 is now "Senza data". The last two checks tell
    // the cases apart: 201 is back among the notes and 200 is not.
    chooseFromRowMenu(*trash, 0, QStringLiteral("Ripristina"));
    EXPECT_TRUE(store->trash().isEmpty());
    EXPECT_TRUE(store->note(fixture::id(201)).has_value());
    EXPECT_FALSE(store->note(fixture::id(200)).has_value());
}

// The store and the model change at the click; only the drawing lags behind while the gap closes.
TEST_F(TrashViewTest, TheRestoreButtonRestoresAtOnceAndTheRowLeavesSmoothly)
{
    const auto trash = makeView();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(trash.get()));
    TrashList *list = trash->list();
    // Taken before the click, because row 1 becomes row 0 and must at first be drawn in this same
    // place.
    const QRect second = list->visualRect(trash->model()->index(1));
    clickRestore(*trash, 0);
    EXPECT_TRUE(store->note(fixture::id(202)).has_value());
    EXPECT_EQ(titles(*trash), (QStringList{"Ieri", "Vecchia", "Senza data"}));
    // The row's room closes: the row below starts where it stood and rises.
    ASSERT_TRUE(list->isLeaving());
    // The height of the gap still open, which pushes the remaining rows down. If it were 60
    // pixels, the new row 0 would be drawn 60 pixels below its final top of 0.
    const int start = list->leavingRoom();
    EXPECT_GT(start, 0);
    EXPECT_EQ(list->visualRect(trash->model()->index(0)).top(), second.top());
    // Meanwhile a click where the row stood finds no row to restore.
    QTest::mouseClick(
            list->viewport(), Qt::LeftButton, {},
            list->rowDelegate()->restoreButtonRect(second.translated(0, -start)).center());
    // One of four notes was restored, so three left means the second click hit nothing.
    EXPECT_EQ(store->trash().size(), 3);
    ASSERT_TRUE(Waits::animationsSettled(trash.get()));
    ASSERT_EVENTUALLY(!list->isLeaving());
    EXPECT_EQ(list->leavingRoom(), 0);
    EXPECT_EQ(list->visualRect(trash->model()->index(0)).top(), 0);
}

// The question's default is "Annulla", so the keys that usually confirm a dialog cancel this one.
TEST_F(TrashViewTest, ReturnAndEscapeInTheEmptyQuestionKeepTheTrash)
{
    const auto trash = makeView();
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        trash->emptyButton()->click();
        QuestionSheet *alert = trash->pendingConfirmation();
        ASSERT_NE(alert, nullptr);
        // The question is a child inside the window, held by a sheet, not a window of its own.
        EXPECT_FALSE(alert->isWindow());
        EXPECT_NE(WindowSheet::of(alert), nullptr);
        EXPECT_EQ(alert->defaultButton()->text(), QStringLiteral("Annulla"));
        QTest::keyClick(alert, key);
        // The question must be gone before the next key's turn, or the following click would meet
        // the old one.
        ASSERT_EVENTUALLY(trash->pendingConfirmation() == nullptr);
        EXPECT_EQ(store->trash().size(), 4) << key;
    }
    // Even where it has the focus, the destructive button takes no Return.
    trash->emptyButton()->click();
    QuestionSheet *alert = trash->pendingConfirmation();
    ASSERT_NE(alert, nullptr);
    QAbstractButton *all = nullptr;
    for (QAbstractButton *button : alert->buttons()) {
        if (button->text() == QStringLiteral("Elimina tutte"))
            all = button;
    }
    ASSERT_NE(all, nullptr);
    // The key is sent straight to the destructive button, past the default. The question still
    // closes with all four notes kept, so Return there counts as cancelling.
    QTest::keyClick(all, Qt::Key_Return);
    ASSERT_EVENTUALLY(trash->pendingConfirmation() == nullptr);
    EXPECT_EQ(store->trash().size(), 4);
}

TEST_F(TrashViewTest, EveryControlIsNamedInWords)
{
    const auto trash = makeView();
    // Comparing with an empty list, rather than testing for emptiness, makes a failure print the
    // offending controls.
    EXPECT_EQ(unnamedControls(trash.get()), QStringList());
    EXPECT_EQ(KeyboardAccess::faults(trash.get()), QStringList());
}

// The keys reach the list with Tab, move with Up and Down, press a row's
// "Ripristina" with Return or Space and open its menu with Shift+F10.
TEST_F(TrashViewTest, TheKeysMoveAmongTheRowsRestoreThemAndOpenTheirMenu)
{
    DesktopKeys::install();
    const auto trash = makeView();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(trash.get()));
    trash->activateWindow();
    TrashList *list = trash->list();
    trash->doneButton()->setFocus(Qt::TabFocusReason);
    // The limit of four presses makes a broken tab order fail at the check below instead of
    // looping forever. Each press goes to whichever widget has the focus by then.
    for (int presses = 0; presses < 4 && !list->hasFocus(); ++presses)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_TRUE(list->hasFocus());
    ASSERT_EQ(list->currentIndex().row(), 0);
    // The ring checked below depends on this. It is set outside the view, so the end of the test
    // turns it off again.
    KeyFocus::setVisible(true);

    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentIndex().row(), 1);
    // Down to row 2 and Up again ends on row 1, which is "Ieri".
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Up);
    ASSERT_EQ(list->currentIndex().data().toString(), QStringLiteral("Ieri"));
    // The current row wears the ring.
    const QRect current = list->rowDelegate()->cardRect(list->visualRect(list->currentIndex()));
    // The pixel two below the card's top edge must differ from the paper colour that fills the
    // card, so something is drawn along that edge.
    const QImage picture = list->viewport()->grab().toImage();
    EXPECT_NE(Pixels::at(picture, current.center().x(), current.top() + 2),
              Palette::qLight().paper);

    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_TRUE(store->note(fixture::id(203)).has_value());
    EXPECT_EQ(titles(*trash), (QStringList{"Recente", "Vecchia", "Senza data"}));
    // The keys stay on the list, on the row that took its place.
    EXPECT_TRUE(list->hasFocus());
    // Row 1 stays current after "Ieri" leaves it, and "Vecchia" has moved up into it, so Space
    // restores a different note without any arrow key.
    ASSERT_EQ(list->currentIndex().data().toString(), QStringLiteral("Vecchia"));
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_TRUE(store->note(fixture::id(200)).has_value());
    EXPECT_EQ(titles(*trash), (QStringList{"Recente", "Senza data"}));
    // Lets the rows come to rest before the keys move on and the menu opens at one of them.
    ASSERT_TRUE(Waits::animationsSettled(trash.get()));

    QTest::keyClick(list, Qt::Key_Up);
    ASSERT_EQ(list->currentIndex().data().toString(), QStringLiteral("Recente"));
    QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
    chooseFromMenu(QStringLiteral("Elimina per sempre"));
    EXPECT_FALSE(store->note(fixture::id(202)).has_value());
    EXPECT_EQ(titles(*trash), (QStringList{"Senza data"}));
    // No arrow key is needed: the purge left one row, and it has become the current one.
    QTest::keyClick(list, Qt::Key_F10, Qt::ShiftModifier);
    chooseFromMenu(QStringLiteral("Ripristina"));
    EXPECT_TRUE(store->note(fixture::id(201)).has_value());
    EXPECT_TRUE(trash->emptyState()->isVisible());
    // The keys leave the emptied list for "Fatto", where Return closes.
    ASSERT_TRUE(trash->doneButton()->hasFocus());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(closed, 1);
    KeyFocus::setVisible(false);
}

// Readers hear each row's title, with its preview and days left, and press
// it to restore it.
TEST_F(TrashViewTest, ReadersHearEachRowAndRestoreIt)
{
    const auto trash = makeView();
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(trash->list());
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::List);
    EXPECT_EQ(face->text(QAccessible::Name), QStringLiteral("Note eliminate"));
    // One accessible child per row, in the model's order, so child 1 is "Ieri" and child 2
    // "Vecchia".
    ASSERT_EQ(face->childCount(), 4);
    QAccessibleInterface *first = face->child(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->role(), QAccessible::ListItem);
    EXPECT_EQ(first->text(QAccessible::Name), QStringLiteral("Recente"));
    // The description joins the preview, here the text for a note without content, and the days
    // left.
    EXPECT_EQ(first->text(QAccessible::Description),
              QStringLiteral("Nessun contenuto. Si elimina tra 30 giorni"));
    EXPECT_EQ(face->child(2)->text(QAccessible::Description),
              QStringLiteral("Nessun contenuto. Si elimina tra 1 giorno"));
    QAccessibleActionInterface *actions = face->child(1)->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // The generic press action is described by what it does to the row, so a reader announces the
    // restore.
    EXPECT_EQ(actions->localizedActionDescription(QAccessibleActionInterface::pressAction()),
              QStringLiteral("Ripristina"));
    EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
    actions->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(store->note(fixture::id(203)).has_value());
    EXPECT_EQ(titles(*trash), (QStringList{"Recente", "Vecchia", "Senza data"}));
    // The interface obtained before the restore is still in use, and its children follow the
    // model.
    EXPECT_EQ(face->childCount(), 3);
}

// Thousands of trashed notes are rows of one list, not widgets; restoring
// or purging one takes its row away and leaves the others as they are.
TEST_F(TrashViewTest, AThousandsStrongTrashIsListedWithoutAWidgetPerRow)
{
    const QDateTime now = clock.now();
    QList<Note> notes;
    // Note n is deleted n + 1 minutes ago, so the newest comes first and row n holds id 1000 + n,
    // which the row checks below rely on.
    for (int number = 0; number < 5000; ++number)
        notes.append(fixture::deleted(fixture::note(1000 + number, "Nota"),
                                      now.addSecs(-60 * (number + 1))));
    store->setTrash(notes);
    const auto trash = makeView();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(trash.get()));
    TrashListModel *model = trash->model();
    ASSERT_EQ(model->rowCount(), 5000);
    const qsizetype widgets = trash->findChildren<QWidget *>().size();
    // The bound is far below 5000, so one widget per row could not pass, while the view's own
    // controls have room.
    EXPECT_LT(widgets, 30);

    // Attached after the view has loaded, so the spies record only what the changes below cause.
    QSignalSpy resets(model, &QAbstractItemModel::modelAboutToBeReset);
    QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
    clickRestore(*trash, 0);
    EXPECT_TRUE(store->note(fixture::id(1000)).has_value());
    ASSERT_EQ(removed.size(), 1);
    // The signal carries the parent, the first row and the last row; both rows being 0 means
    // exactly one row went.
    EXPECT_EQ(removed.first().at(1).toInt(), 0);
    EXPECT_EQ(removed.first().at(2).toInt(), 0);
    EXPECT_EQ(model->rowCount(), 4999);
    EXPECT_EQ(model->index(0).data(TrashListModel::IdRole).toUuid(), fixture::id(1001));

    trash->purge(fixture::id(1500));
    ASSERT_EQ(removed.size(), 2);
    // Id 1500 began at row 500 and moved up by one when row 0 was restored, hence 499.
    EXPECT_EQ(removed.last().at(1).toInt(), 499);
    EXPECT_EQ(model->rowCount(), 4998);
    EXPECT_FALSE(model->rowOf(fixture::id(1500)).has_value());
    // A reset would also give the right rows, but it would drop the list's current row and scroll
    // position, so none is allowed.
    EXPECT_EQ(resets.size(), 0);
    ASSERT_TRUE(Waits::animationsSettled(trash.get()));
    // Counted after the animation, so nothing made for the two removals may stay behind.
    EXPECT_LE(trash->findChildren<QWidget *>().size(), widgets);

    // A note deleted meanwhile comes first.
    store->deleteNote(a);
    // 4998 rows were left and the newly deleted note adds one.
    EXPECT_EQ(model->rowCount(), 4999);
    EXPECT_EQ(model->index(0).data().toString(), QStringLiteral("Alfa"));
}

// A new palette paints the rows in its colours without reading them again.
TEST_F(TrashViewTest, ANewPaletteRepaintsTheRows)
{
    const auto trash = makeView();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(trash.get()));
    QSignalSpy resets(trash->model(), &QAbstractItemModel::modelAboutToBeReset);
    // Dark comes first because the view starts light; that way both rounds really change the
    // palette.
    for (const Palette *palette : {&Palette::qDark(), &Palette::qLight()}) {
        PaletteEnvironment::set(trash.get(), *palette);
        const QRect card = trash->list()->rowDelegate()->cardRect(
                trash->list()->visualRect(trash->model()->index(0)));
        const QImage picture = trash->list()->viewport()->grab().toImage();
        // Six pixels in from the card's left edge at mid height lies on its plain fill, clear of
        // the text.
        EXPECT_EQ(Pixels::at(picture, card.left() + 6, card.center().y()), palette->paper);
    }
    EXPECT_EQ(resets.size(), 0);
    EXPECT_EQ(titles(*trash).size(), 4);
}

// The sort must be stable: "uno" and "tre" share a date and keep their order, while the undated
// "due" between them goes last.
TEST_F(TrashViewTest, EqualDatesKeepTheTrashOrder)
{
    const QDateTime when = fixture::at(9);
    QList<Note> notes{fixture::deleted(fixture::note(1, "uno"), when),
                      fixture::deleted(fixture::note(2, "due"), std::nullopt),
                      fixture::deleted(fixture::note(3, "tre"), when)};
    EXPECT_EQ(fixture::titles(TrashView::sortedTrash(notes)), (QStringList{"uno", "tre", "due"}));
}

} // namespace
