#include "NoteListFixture.h"
#include "support/AccessibleNames.h"
#include "support/Waits.h"

#include "appearance/WindowSheet.h"
#include "notelist/NoteListTexts.h"
#include "notelist/TrashView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

namespace {

class TrashViewTest : public NoteListFixture
{
protected:
    TrashViewTest()
    {
        using namespace fixture;
        const QDateTime now = clock.now();
        store->setTrash({deleted(note(200, "Vecchia"), now.addDays(-29)),
                         deleted(note(201, "Senza data"), std::nullopt),
                         deleted(note(202, "Recente"), now.addSecs(-60)),
                         deleted(note(203, "Ieri"), now.addSecs(-23 * 3600))});
    }

    std::unique_ptr<TrashView> makeView()
    {
        auto trash = std::make_unique<TrashView>(*store, settings, clock, [this] { ++closed; });
        PaletteEnvironment::set(trash.get(), Palette::qLight());
        trash->show();
        return trash;
    }

    static QStringList titles(const TrashView &trash)
    {
        QStringList result;
        for (QWidget *row : trash.rows())
            result.append(row->findChild<QLabel *>(QStringLiteral("title"))->text());
        return result;
    }

    static QStringList daysLeft(const TrashView &trash)
    {
        QStringList result;
        for (QWidget *row : trash.rows())
            result.append(row->findChild<QLabel *>(QStringLiteral("daysLeft"))->text());
        return result;
    }

    // Right-clicks the row and chooses the entry from its menu with the
    // keyboard, as a user does; the menu must be gone afterwards.
    static void chooseFromRowMenu(QWidget *row, const QString &entry)
    {
        QContextMenuEvent click(QContextMenuEvent::Mouse, row->rect().center(),
                                row->mapToGlobal(row->rect().center()));
        QApplication::sendEvent(row, &click);
        ASSERT_EVENTUALLY(qobject_cast<QMenu *>(QApplication::activePopupWidget()));
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QAction *chosen = nullptr;
        for (QAction *action : menu->actions()) {
            if (action->text() == entry)
                chosen = action;
        }
        ASSERT_NE(chosen, nullptr) << entry.toStdString();
        menu->setActiveAction(chosen);
        QTest::keyClick(menu, Qt::Key_Return);
        ASSERT_EVENTUALLY(!QApplication::activePopupWidget());
    }

    int closed = 0;
};

TEST_F(TrashViewTest, ListsTheLatestDeletedFirstWithTheDaysLeft)
{
    const auto trash = makeView();
    EXPECT_EQ(titles(*trash), (QStringList{"Recente", "Ieri", "Vecchia", "Senza data"}));
    EXPECT_EQ(daysLeft(*trash),
              (QStringList{"Si elimina tra 30 giorni", "Si elimina tra 30 giorni",
                           "Si elimina tra 1 giorno", "Si elimina tra 30 giorni"}));
    settings.setInt(QStringLiteral("trashDays"), 7);
    EXPECT_EQ(daysLeft(*trash).first(), QStringLiteral("Si elimina tra 7 giorni"));
    settings.setInt(QStringLiteral("trashDays"), 0);
    EXPECT_EQ(daysLeft(*trash).first(), QStringLiteral("Resta finché non la elimini"));
}

TEST_F(TrashViewTest, DaysLeftReachZeroOnlyWhenThePurgeIsDue)
{
    const QDateTime now = fixture::at(12);
    struct Case
    {
        qint64 agoSeconds;
        int retention;
        int left;
    };
    const QList<Case> cases{{0, 30, 30},         {23 * 3600, 30, 30},
                            {29 * 86400, 30, 1}, {29 * 86400 + 43200, 30, 1},
                            {30 * 86400, 30, 0}, {40 * 86400, 30, 0},
                            {86400 - 1, 1, 1},   {60, 90, 90}};
    for (const Case &c : cases)
        EXPECT_EQ(NoteListTexts::daysLeft(now.addSecs(-c.agoSeconds), now, c.retention), c.left)
                << c.agoSeconds << " s ago, " << c.retention << " days";
    EXPECT_EQ(NoteListTexts::daysLeft(std::nullopt, now, 30), 30);
}

TEST_F(TrashViewTest, RestoresPurgesAndEmptiesAfterConfirmation)
{
    const auto trash = makeView();
    trash->rows().first()->findChild<QAbstractButton *>(QStringLiteral("restore"))->click();
    EXPECT_TRUE(store->note(fixture::id(202)).has_value());
    EXPECT_FALSE(store->selectedNoteID() == fixture::id(202));
    EXPECT_EQ(titles(*trash), (QStringList{"Ieri", "Vecchia", "Senza data"}));

    trash->purge(fixture::id(203));
    EXPECT_EQ(titles(*trash), (QStringList{"Vecchia", "Senza data"}));
    EXPECT_FALSE(store->note(fixture::id(203)).has_value());

    trash->emptyButton()->click();
    QMessageBox *alert = trash->pendingConfirmation();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), QStringLiteral("Eliminare per sempre tutte le note?"));
    alert->reject();
    EXPECT_EQ(store->trash().size(), 2);

    trash->emptyButton()->click();
    for (QAbstractButton *button : trash->pendingConfirmation()->buttons()) {
        if (button->text() == QStringLiteral("Elimina tutte"))
            button->click();
    }
    EXPECT_TRUE(store->trash().isEmpty());
    EXPECT_TRUE(trash->emptyState()->isVisible());
    EXPECT_FALSE(trash->emptyButton()->isVisible());
    trash->doneButton()->click();
    EXPECT_EQ(closed, 1);
}

TEST_F(TrashViewTest, TheRowMenuRestoresAndPurgesThoughItRebuildsTheRows)
{
    const auto trash = makeView();
    chooseFromRowMenu(trash->rows().at(1), QStringLiteral("Ripristina"));
    EXPECT_TRUE(store->note(fixture::id(203)).has_value());
    EXPECT_EQ(titles(*trash), (QStringList{"Recente", "Vecchia", "Senza data"}));

    chooseFromRowMenu(trash->rows().first(), QStringLiteral("Elimina per sempre"));
    EXPECT_FALSE(store->note(fixture::id(202)).has_value());
    EXPECT_EQ(titles(*trash), (QStringList{"Vecchia", "Senza data"}));
    EXPECT_EQ(store->trash().size(), 2);

    // Both again on the rows built by the last rebuild.
    chooseFromRowMenu(trash->rows().first(), QStringLiteral("Elimina per sempre"));
    chooseFromRowMenu(trash->rows().first(), QStringLiteral("Ripristina"));
    EXPECT_TRUE(store->trash().isEmpty());
    EXPECT_TRUE(store->note(fixture::id(201)).has_value());
    EXPECT_FALSE(store->note(fixture::id(200)).has_value());
}

TEST_F(TrashViewTest, TheRestoreButtonRestoresAtOnceAndTheRowLeavesSmoothly)
{
    const auto trash = makeView();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(trash.get()));
    trash->rows().first()->findChild<QAbstractButton *>(QStringLiteral("restore"))->click();
    EXPECT_TRUE(store->note(fixture::id(202)).has_value());
    EXPECT_EQ(titles(*trash), (QStringList{"Ieri", "Vecchia", "Senza data"}));
    QWidget *leaving = trash->findChild<QWidget *>(QStringLiteral("leavingRow"));
    ASSERT_NE(leaving, nullptr);
    const int start = leaving->maximumHeight();
    EXPECT_GT(start, 0);
    ASSERT_TRUE(Waits::animationsSettled(trash.get()));
    ASSERT_EVENTUALLY(trash->findChild<QWidget *>(QStringLiteral("leavingRow")) == nullptr);
}

TEST_F(TrashViewTest, ReturnAndEscapeInTheEmptyQuestionKeepTheTrash)
{
    const auto trash = makeView();
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        trash->emptyButton()->click();
        QMessageBox *alert = trash->pendingConfirmation();
        ASSERT_NE(alert, nullptr);
        EXPECT_FALSE(alert->isWindow());
        EXPECT_NE(WindowSheet::of(alert), nullptr);
        EXPECT_EQ(alert->defaultButton()->text(), QStringLiteral("Annulla"));
        QTest::keyClick(alert, key);
        ASSERT_EVENTUALLY(trash->pendingConfirmation() == nullptr);
        EXPECT_EQ(store->trash().size(), 4) << key;
    }
    // Even where it has the focus, the destructive button takes no Return.
    trash->emptyButton()->click();
    QMessageBox *alert = trash->pendingConfirmation();
    ASSERT_NE(alert, nullptr);
    QAbstractButton *all = nullptr;
    for (QAbstractButton *button : alert->buttons()) {
        if (button->text() == QStringLiteral("Elimina tutte"))
            all = button;
    }
    ASSERT_NE(all, nullptr);
    QTest::keyClick(all, Qt::Key_Return);
    ASSERT_EVENTUALLY(trash->pendingConfirmation() == nullptr);
    EXPECT_EQ(store->trash().size(), 4);
}

TEST_F(TrashViewTest, EveryControlIsNamedInWords)
{
    const auto trash = makeView();
    EXPECT_EQ(unnamedControls(trash.get()), QStringList());
}

TEST_F(TrashViewTest, EqualDatesKeepTheTrashOrder)
{
    const QDateTime when = fixture::at(9);
    QList<Note> notes{fixture::deleted(fixture::note(1, "uno"), when),
                      fixture::deleted(fixture::note(2, "due"), std::nullopt),
                      fixture::deleted(fixture::note(3, "tre"), when)};
    EXPECT_EQ(fixture::titles(TrashView::sortedTrash(notes)), (QStringList{"uno", "tre", "due"}));
}

} // namespace
