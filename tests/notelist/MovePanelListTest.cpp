#include "MovePanelFixture.h"
#include "support/AccessibleNames.h"
#include "support/KeyboardAccess.h"

#include "appearance/KeyFocus.h"
#include "notelist/MoveDestList.h"
#include "notelist/MovePanel.h"
#include "support/Pixels.h"
#include "support/Waits.h"

#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QToolButton>

#include <memory>

namespace {

// The rows of the panel for the notes, painted in the light palette.
class MovePanelListTest : public MovePanelTest
{
protected:
    ~MovePanelListTest() override
    {
        KeyFocus::setVisible(false);
        if (m_window)
            m_window->close();
    }

    // The panel alone, in a window of its own.
    std::unique_ptr<MovePanel> shownPanel(const QList<QUuid> &noteIDs)
    {
        auto panel = std::make_unique<MovePanel>(*store, noteIDs);
        PaletteEnvironment::set(panel.get(), Palette::qLight());
        panel->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
        return panel;
    }

    // The panel as it pops up under a button of a window, with the keys in
    // its search field.
    MovePanel *poppedUp(const QList<QUuid> &noteIDs)
    {
        m_window = std::make_unique<QWidget>();
        PaletteEnvironment::set(m_window.get(), Palette::qLight());
        m_window->resize(600, 700);
        auto *button = new QToolButton(m_window.get());
        button->setGeometry(200, 20, 200, 30);
        m_window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
        MovePanel *panel = MovePanel::popUp(*store, noteIDs, button);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(panel->window()));
        panel->window()->activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([panel] { return panel->searchField()->hasFocus(); }));
        return panel;
    }

    static QStringList shownTitles(const MovePanel &panel)
    {
        QStringList result;
        const MoveDestModel &model = panel.destList()->dests();
        for (int row = 0; row < model.rowCount(); ++row)
            result.append(model.dest(row).title);
        return result;
    }

    // Whether a colour is the accent's, or close to it on the edge of a
    // symbol.
    static bool inked(const QColor &colour)
    {
        const QColor accent = Palette::qLight().accent;
        return std::abs(colour.red() - accent.red()) < 48
               && std::abs(colour.green() - accent.green()) < 48
               && std::abs(colour.blue() - accent.blue()) < 48;
    }

    // The leftmost point of a row at which a symbol shows in the accent,
    // from the left or in the trailing 30 points; -1 where none does.
    static int firstInk(const QImage &picture, const QRect &row, int from)
    {
        for (int x = from; x < row.right(); ++x) {
            for (int y = row.center().y() - 7; y <= row.center().y() + 7; ++y) {
                if (inked(Pixels::at(picture, x, y)))
                    return x;
            }
        }
        return -1;
    }

private:
    std::unique_ptr<QWidget> m_window;
};

// Each row is painted as its button was: the symbol indented 14 points a
// level, and the check mark on the one note's folder only.
TEST_F(MovePanelListTest, RowsAreIndentedByDepthAndTheNotesFolderIsChecked)
{
    const auto panel = shownPanel({c});
    MoveDestList *list = panel->destList();
    const QImage picture = list->viewport()->grab().toImage();
    const int top = firstInk(picture, list->visualRect(list->dests().index(1)), 0);
    ASSERT_GE(top, 0) << "no folder symbol on Casa's row";
    const struct
    {
        const char *title;
        int indent;
        bool checked;
    } cases[] = {
            {"Casa", 0, false},   {"Ricette", 14, true}, {"Dolci", 28, false},
            {"Lavoro", 0, false}, {"Sparsa", 0, false},
    };
    ASSERT_EQ(shownTitles(*panel),
              (QStringList{"Note sciolte", "Casa", "Ricette", "Dolci", "Lavoro", "Sparsa"}));
    for (int row = 1; row <= 5; ++row) {
        const auto &expected = cases[row - 1];
        const QRect rect = list->visualRect(list->dests().index(row));
        EXPECT_EQ(firstInk(picture, rect, 0) - top, expected.indent) << expected.title;
        EXPECT_EQ(firstInk(picture, rect, rect.right() - 30) >= 0, expected.checked)
                << expected.title;
    }
    // The loose notes' row is the checked one for a note in no folder, and
    // no row is for two notes.
    const auto loose = shownPanel({d});
    const QRect looseRow = loose->destList()->visualRect(loose->destList()->dests().index(0));
    EXPECT_GE(firstInk(loose->destList()->viewport()->grab().toImage(), looseRow,
                       looseRow.right() - 30),
              0);
    const auto two = shownPanel({a, c});
    const QImage twoPicture = two->destList()->viewport()->grab().toImage();
    for (int row = 0; row < two->destList()->dests().rowCount(); ++row) {
        const QRect rect = two->destList()->visualRect(two->destList()->dests().index(row));
        EXPECT_LT(firstInk(twoPicture, rect, rect.right() - 30), 0) << row;
    }
}

// The row under the pointer stands on the card colour; a click chooses it.
TEST_F(MovePanelListTest, TheRowUnderThePointerLightensAndAClickChoosesIt)
{
    const auto panel = shownPanel({d});
    MoveDestList *list = panel->destList();
    const QColor card = Palette::qLight().card;
    const QRect casaRow = list->visualRect(list->dests().index(1));
    const QRect lavoroRow = list->visualRect(list->dests().index(4));
    const auto fill = [list](const QRect &row) {
        return Pixels::at(list->viewport()->grab().toImage(), row.left() + 4, row.top() + 3);
    };
    ASSERT_NE(fill(lavoroRow), card);
    QTest::mouseMove(list->viewport(), lavoroRow.center());
    ASSERT_EVENTUALLY_EQ(fill(lavoroRow), card);
    EXPECT_NE(fill(casaRow), card);
    EXPECT_EQ(list->viewport()->cursor().shape(), Qt::PointingHandCursor);

    QSignalSpy done(panel.get(), &MovePanel::done);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, lavoroRow.center());
    EXPECT_EQ(store->note(d)->folderID, lavoro);
    EXPECT_EQ(done.count(), 1);
}

// Down in the field takes the keys to the first row, which wears the ring;
// the arrows go from row to row, Up from the first row goes back to the
// field, and a letter typed on a row goes to the field as well.
TEST_F(MovePanelListTest, TheArrowsGoFromTheFieldToTheRowsAndBack)
{
    MovePanel *panel = poppedUp({c});
    MoveDestList *list = panel->destList();
    QLineEdit *field = panel->searchField();
    const QRect first = list->visualRect(list->dests().index(0));
    const QImage plain = list->viewport()->grab().toImage();

    // The keyboard is in use, as the program follows it.
    KeyFocus::setVisible(true);
    QTest::keyClick(field, Qt::Key_Down);
    ASSERT_TRUE(list->hasFocus());
    ASSERT_EQ(list->currentIndex().row(), 0);
    const QImage ringed = list->viewport()->grab().toImage();
    EXPECT_GT(Pixels::largestDifference(plain, ringed, first), 60);
    EXPECT_EQ(Pixels::largestDifference(plain, ringed, list->visualRect(list->dests().index(1))),
              0);

    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentIndex().data().toString(), QStringLiteral("Ricette"));
    QTest::keyClick(list, Qt::Key_Up);
    QTest::keyClick(list, Qt::Key_Up);
    ASSERT_TRUE(list->hasFocus());
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(Pixels::largestDifference(plain, list->viewport()->grab().toImage(), first), 0)
            << "the ring stays on the row the keys left";

    QTest::keyClick(field, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_V);
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(field->text(), QStringLiteral("v"));
    EXPECT_EQ(shownTitles(*panel), QStringList{"Lavoro"});
    QTest::keyClick(field, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Backspace);
    EXPECT_TRUE(field->hasFocus());
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(list->dests().rowCount(), 6);
}

// Return, Enter or Space on a row chooses it, and the popover closes;
// Return in the field chooses nothing, and Escape closes without a move.
TEST_F(MovePanelListTest, TheKeysChooseARowOrCloseThePanel)
{
    const struct
    {
        Qt::Key key;
        bool fromList;
        std::optional<QUuid> folder;
    } cases[] = {
            {Qt::Key_Return, true, lavoro},   {Qt::Key_Enter, true, lavoro},
            {Qt::Key_Space, true, lavoro},    {Qt::Key_Escape, true, ricette},
            {Qt::Key_Escape, false, ricette},
    };
    for (const auto &each : cases) {
        const std::string name = QKeySequence(each.key).toString().toStdString()
                                 + (each.fromList ? " on the row" : " in the field");
        store->moveNotes({c}, ricette);
        MovePanel *panel = poppedUp({c});
        QPointer<QWidget> popover = panel->window();
        QTest::keyClicks(panel->searchField(), QStringLiteral("lav"));
        if (each.fromList) {
            QTest::keyClick(panel->searchField(), Qt::Key_Down);
            ASSERT_EQ(panel->destList()->currentIndex().data().toString(),
                      QStringLiteral("Lavoro"));
        } else {
            QTest::keyClick(panel->searchField(), Qt::Key_Return);
            EXPECT_TRUE(popover->isVisible()) << name;
        }
        QTest::keyClick(QApplication::focusWidget(), each.key);
        EXPECT_EQ(store->note(c)->folderID, each.folder) << name;
        ASSERT_EVENTUALLY(!popover) << name;
    }
}

// Readers meet a list of the rows: each named by its title, described by
// its detail, checked on the note's folder, and pressed to choose it.
TEST_F(MovePanelListTest, ReadersHearEachRowAndChooseIt)
{
    const auto panel = shownPanel({c});
    EXPECT_EQ(unnamedControls(panel.get()), QStringList());
    EXPECT_EQ(KeyboardAccess::faults(panel.get()), QStringList());
    QAccessibleInterface *list = QAccessible::queryAccessibleInterface(panel->destList());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    ASSERT_EQ(list->childCount(), 6);
    const struct
    {
        int row;
        const char *name;
        const char *description;
        bool checked;
    } cases[] = {
            {0, "Note sciolte", "Senza cartella", false},
            {2, "Ricette", "Quaderno", true},
            {5, "Sparsa", "Senza quaderno", false},
    };
    for (const auto &expected : cases) {
        QAccessibleInterface *row = list->child(expected.row);
        ASSERT_NE(row, nullptr) << expected.name;
        EXPECT_EQ(row->role(), QAccessible::ListItem) << expected.name;
        EXPECT_EQ(row->text(QAccessible::Name), QString::fromUtf8(expected.name));
        EXPECT_EQ(row->text(QAccessible::Description), QString::fromUtf8(expected.description));
        EXPECT_EQ(bool(row->state().checked), expected.checked) << expected.name;
    }
    QAccessibleActionInterface *press = list->child(4)->actionInterface();
    ASSERT_NE(press, nullptr);
    ASSERT_TRUE(press->actionNames().contains(QAccessibleActionInterface::pressAction()));
    QSignalSpy done(panel.get(), &MovePanel::done);
    press->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(store->note(c)->folderID, lavoro);
    EXPECT_EQ(done.count(), 1);
}

// Two thousand folders are rows of one list, not a widget each; a key typed
// only filters them, and a folder renamed shows at once. The list is as
// high as its rows, 320 points at most.
TEST_F(MovePanelListTest, ThousandsOfFoldersAreRowsOfOneList)
{
    QList<Folder> folders = store->folders();
    for (int n = 0; n < 2000; ++n)
        folders.append(
                fixture::folder(1000 + n, QStringLiteral("Cartella %1").arg(n), {}, quaderno, {}));
    store->setFolders(folders);
    const auto panel = shownPanel({c});
    MoveDestList *list = panel->destList();
    EXPECT_EQ(list->dests().rowCount(), 2006);
    EXPECT_LT(panel->findChildren<QWidget *>().size(), 20);
    EXPECT_EQ(list->height(), MoveDestList::tallest);

    QSignalSpy resets(&list->dests(), &QAbstractItemModel::modelReset);
    QTest::keyClicks(panel->searchField(), QStringLiteral("19"));
    EXPECT_EQ(resets.count(), 2);
    QStringList expected;
    for (const MovePanel::Dest &dest : MovePanel::dests(*store, QStringLiteral("19")))
        expected.append(dest.title);
    EXPECT_EQ(shownTitles(*panel), expected);
    EXPECT_TRUE(expected.contains(QStringLiteral("Cartella 1019")));
    EXPECT_FALSE(expected.contains(QStringLiteral("Cartella 1020")));

    store->renameFolder(fixture::id(2019), QStringLiteral("Archivio"));
    EXPECT_FALSE(shownTitles(*panel).contains(QStringLiteral("Cartella 1019")));
    panel->searchField()->setText(QStringLiteral("archivio"));
    EXPECT_EQ(shownTitles(*panel), QStringList{"Archivio"});

    // A few rows take only their height and the room between them.
    store->setFolders({fixture::folder(10, "Casa", {}, quaderno, 3)});
    const auto few = shownPanel({c});
    ASSERT_EQ(few->destList()->dests().rowCount(), 2);
    const QRect second = few->destList()->visualRect(few->destList()->dests().index(1));
    EXPECT_EQ(few->destList()->height(), second.bottom() + 1 - MoveDestRow::spacing);
}

} // namespace
