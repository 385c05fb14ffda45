/*
 * Drives the gallery page as a user would, with clicks, menu actions and dialogs, and checks the
 * cards, the open drawing and the files behind them. A test first puts its drawings on disk with
 * place, then calls show, which builds the library over that folder and the page over the library.
 * The list, the board and the library agree on one open id, so many tests change it in one place
 * and look at the others. Old boards are deleted late, which is why some tests send the deferred
 * deletes before they check.
 */
#include "CanvaSamples.h"

#include "appearance/Gallery.h"
#include "appearance/QuestionSheet.h"
#include "appearance/SortMenu.h"
#include "appearance/Theme.h"
#include "appearance/WindowSheet.h"
#include "canvas/CanvaDocCard.h"
#include "canvas/CanvaDocMenu.h"
#include "canvas/CanvaEditor.h"
#include "canvas/CanvaExport.h"
#include "canvas/CanvaFile.h"
#include "canvas/CanvaHome.h"
#include "canvas/CanvaLibrary.h"
#include "canvas/CanvaSession.h"
#include "model/Models.h"
#include "platform/Clock.h"
#include "platform/Settings.h"
#include "support/QtPrinters.h"
#include "support/ScopedEnv.h"
#include "support/StandardSettings.h"
#include "support/Waits.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using namespace CanvaSamples;
using Kind = CanvaElement::Kind;

namespace {

QStringList actionTexts(const QMenu *menu)
{
    QStringList texts;
    // A section is a separator with a text, so a heading such as Ordina per keeps its words and
    // only bare separators become a dash.
    for (const QAction *action : menu->actions())
        texts.append(action->isSeparator() && action->text().isEmpty() ? QStringLiteral("—")
                                                                       : action->text());
    return texts;
}

QAction *actionNamed(const QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

} // namespace

// The gallery on a library of its own, the settings in memory and a clock
// that moves only when told to.
class CanvaHomeTest : public ::testing::Test
{
protected:
    // Writes the file straight into the Canva folder under the drawing's id, without going through
    // a library, so it is already there when show builds one.
    void place(const CanvaDoc &doc)
    {
        QDir().mkpath(data.filePath("Canva"));
        QFile file(QDir(data.filePath("Canva")).filePath(LibraryJson::uuidText(doc.id) + ".json"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(*CanvaFile::encode(doc));
    }
    // The page works on the library it is given, so the library is built first. The size is fixed
    // because one test measures how much of the 1000 pixels the board takes. Without the callback
    // the page has no second pane to offer, which shortens the card's menu.
    CanvaHome *show(bool withBesideNote = true)
    {
        library = std::make_unique<CanvaLibrary>(data.path(), clock);
        CanvaHome::IdCallback beside;
        if (withBesideNote)
            beside = [this](const QUuid &id) {
                besideNote.append(id);
            };
        home = std::make_unique<CanvaHome>(*library, standard.settings, clock, beside);
        home->resize(1000, 640);
        home->show();
        return home.get();
    }
    QString rowTitle(int row) const { return home->model()->index(row).data().toString(); }
    QStringList rowTitles() const
    {
        QStringList titles;
        for (int row = 0; row < home->model()->rowCount(); ++row)
            titles.append(rowTitle(row));
        return titles;
    }
    bool rowSelected(int row) const
    {
        return home->model()->index(row).data(CanvaDocListModel::SelectedRole).toBool();
    }
    void click(int row)
    {
        // Item views take mouse events on their viewport, and visualRect is in the viewport's
        // coordinates, so the click goes there. The row has to be in view for its centre to be
        // hit.
        const QRect rect = home->list()->visualRect(home->model()->index(row));
        QTest::mouseClick(home->list()->viewport(), Qt::LeftButton, {}, rect.center());
    }

    QTemporaryDir home_;
    // On a freedesktop system the home trash lies under XDG_DATA_HOME, so pointing it at a
    // temporary folder keeps deleted test files out of the user's own trash. home_ is declared
    // first because its path is used here.
    ScopedEnv dataHome{"XDG_DATA_HOME", home_.path().toUtf8()};
    QTemporaryDir data;
    StandardSettings standard;
    ManualClock clock{QDateTime(QDate(2024, 3, 10), QTime(9, 0), Qt::UTC)};
    std::unique_ptr<CanvaLibrary> library;
    std::unique_ptr<CanvaHome> home;
    QList<QUuid> besideNote;

    // The page refers to the library, so it goes first. Doing this here also means that
    // besideNote, which is declared last and would be destroyed before both, still exists while
    // the page and its callback go.
    ~CanvaHomeTest() override
    {
        home.reset();
        library.reset();
    }
};

TEST_F(CanvaHomeTest, AnEmptyLibraryInvitesTheFirstDrawing)
{
    show();
    EXPECT_EQ(home->countLabel()->text(), QStringLiteral("0 disegni"));
    EXPECT_EQ(home->model()->rowCount(), 0);
    EXPECT_TRUE(home->emptyState()->isVisible());
    EXPECT_FALSE(home->editor());

    // One click makes the drawing, selects its card, opens it on a board and writes its file. The
    // last check does not wait, so the file has to be there by the time the click returns.
    QTest::mouseClick(home->newDrawingButton(), Qt::LeftButton);
    ASSERT_EQ(library->docs().size(), 1);
    EXPECT_EQ(rowTitles(), QStringList{"Il mio primo disegno"});
    EXPECT_TRUE(rowSelected(0));
    EXPECT_EQ(home->countLabel()->text(), QStringLiteral("1 disegno"));
    ASSERT_TRUE(home->editor());
    EXPECT_EQ(home->editor()->docID(), library->docs().first().id);
    EXPECT_FALSE(home->emptyState()->isVisible());
    EXPECT_TRUE(QFileInfo::exists(library->fileOf(library->docs().first().id)));
}

TEST_F(CanvaHomeTest, TheEmptyStatesButtonMakesADrawingToo)
{
    show();
    QTest::mouseClick(home->emptyStateButton(), Qt::LeftButton);
    EXPECT_EQ(rowTitles(), QStringList{"Il mio primo disegno"});
    EXPECT_TRUE(home->editor());
}

TEST_F(CanvaHomeTest, ComingOnScreenOpensTheLatestChangeWhateverTheOrder)
{
    CanvaDoc older = doc(1, QStringLiteral("Albero"));
    CanvaDoc newest = doc(2, QStringLiteral("Mappa"));
    CanvaDoc middle = doc(3, QStringLiteral("Zebra"));
    // The latest change is put in the middle of the title order, at row 1. A page that simply
    // opened its first card would open Albero.
    newest.updatedAt = at(9);
    middle.updatedAt = at(8);
    for (const CanvaDoc &drawing : {older, newest, middle})
        place(drawing);
    standard.settings.setString(CanvaHome::sortKey, QStringLiteral("title"));
    show();
    EXPECT_EQ(rowTitles(), (QStringList{"Albero", "Mappa", "Zebra"}));
    EXPECT_EQ(library->openID(), newest.id);
    EXPECT_TRUE(rowSelected(1));
    EXPECT_EQ(home->editor()->docID(), newest.id);

    // A drawing chosen elsewhere before the page shows stays open.
    home->hide();
    library->setOpenID(older.id);
    home->show();
    EXPECT_EQ(library->openID(), older.id);

    // Its file gone while the page was away: the latest remaining opens.
    home->hide();
    // The file is removed behind the library's back. The count of 2 shows that coming on screen
    // notices files that are gone, and the open id moves to the latest of what is left.
    QFile::remove(library->fileOf(older.id));
    home->show();
    EXPECT_EQ(library->openID(), newest.id);
    EXPECT_EQ(home->countLabel()->text(), QStringLiteral("2 disegni"));
}

TEST_F(CanvaHomeTest, ClickingACardOpensItsDrawingAfresh)
{
    place(doc(1, QStringLiteral("Uno")));
    place(doc(2, QStringLiteral("Due")));
    show();
    const QUuid first = library->openID().value();
    QPointer<CanvaEditor> board = home->editor();
    const int other = rowSelected(0) ? 1 : 0;
    click(other);
    EXPECT_NE(library->openID(), first);
    EXPECT_TRUE(rowSelected(other));
    ASSERT_TRUE(home->editor());
    EXPECT_NE(home->editor(), board.data()); // a new board for the new drawing
    // The old one goes once the click is over.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(board);
    EXPECT_EQ(home->editor()->docID(), library->openID());
    board = home->editor();
    click(other);
    EXPECT_EQ(home->editor(), board.data()); // the same card changes nothing
}

TEST_F(CanvaHomeTest, EachVisitBuildsTheBoardAfresh)
{
    place(doc(1, QStringLiteral("Uno"), {box(CanvaElement::Kind::Rectangle, 0, 0, 50, 50)}));
    show();
    QPointer<CanvaEditor> board = home->editor();
    ASSERT_TRUE(board);
    // used refers into the first board and is not touched after the page is hidden, as that board
    // is deleted; fresh below is taken from the new one.
    CanvaSession &used = board->session();
    used.setTool(CanvaTool::Ellipse);
    used.setLockTool(true);
    used.setSelection({used.elements().first().id});
    // Moves the rectangle from x 0 to 5 and leaves one undo step. On the next visit the 5 is still
    // there but the step is not: the edit went into the library, while the undo history went with
    // the board.
    used.nudge(5, 0);
    ASSERT_EQ(used.undoStack().size(), 1);

    home->hide();
    home->show();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(board);
    ASSERT_TRUE(home->editor());
    const CanvaSession &fresh = home->editor()->session();
    EXPECT_EQ(fresh.tool(), CanvaTool::Select);
    EXPECT_FALSE(fresh.lockTool());
    EXPECT_TRUE(fresh.selection().isEmpty());
    EXPECT_TRUE(fresh.undoStack().isEmpty());
    EXPECT_EQ(fresh.elements().first().x, 5); // the edit itself was kept
    EXPECT_EQ(home->editor()->docID(), library->openID());
}

TEST_F(CanvaHomeTest, SortingReordersTheCardsAndKeepsTheOpenOne)
{
    // Three drawings give three orders. By change, Bozza 10 leads with at(9). By title, letter
    // case is ignored and 2 comes before 10 as a number: Appunti, bozza 2, Bozza 10. By creation
    // the newest comes first: at(3), at(2), at(1).
    CanvaDoc b = doc(1, QStringLiteral("Bozza 10"));
    CanvaDoc a = doc(2, QStringLiteral("bozza 2"));
    CanvaDoc c = doc(3, QStringLiteral("Appunti"));
    b.createdAt = at(1);
    a.createdAt = at(3);
    c.createdAt = at(2);
    b.updatedAt = at(9);
    for (const CanvaDoc &drawing : {b, a, c})
        place(drawing);
    show();
    EXPECT_EQ(home->sortMenu()->selection(), QStringLiteral("modified"));
    EXPECT_EQ(rowTitle(0), QStringLiteral("Bozza 10"));

    QMenu *menu = home->sortMenu()->sortMenu();
    EXPECT_EQ(actionTexts(menu),
              (QStringList{"Ordina per", "Ultima modifica", "Data di creazione", "Titolo"}));
    actionNamed(menu, QStringLiteral("Titolo"))->trigger();
    EXPECT_EQ(standard.settings.stringValue(CanvaHome::sortKey), QStringLiteral("title"));
    EXPECT_EQ(rowTitles(), (QStringList{"Appunti", "bozza 2", "Bozza 10"}));
    EXPECT_TRUE(rowSelected(2));
    EXPECT_TRUE(actionNamed(menu, QStringLiteral("Titolo"))->isChecked());
    EXPECT_FALSE(actionNamed(menu, QStringLiteral("Ultima modifica"))->isChecked());
    actionNamed(menu, QStringLiteral("Data di creazione"))->trigger();
    EXPECT_EQ(rowTitles(), (QStringList{"bozza 2", "Appunti", "Bozza 10"}));
    EXPECT_EQ(library->openID(), b.id);
}

TEST_F(CanvaHomeTest, AnEditThatStampsTheDrawingMovesItsCardToTheTop)
{
    place(doc(1, QStringLiteral("Vecchio")));
    CanvaDoc recent = doc(2, QStringLiteral("Recente"));
    recent.updatedAt = at(9);
    place(recent);
    show();
    EXPECT_EQ(rowTitles(), (QStringList{"Recente", "Vecchio"}));
    // A persistent index follows its row only when the model reports a move. After a reset it
    // would be invalid and row() would be −1, so the check for 0 also shows that the list was not
    // rebuilt.
    const QPersistentModelIndex oldRow = home->model()->index(1);
    CanvaDoc edited = *library->doc(id(1));
    edited.elements.append(box(Kind::Ellipse, 0, 0, 40, 40));
    // The true asks for a new change date. The clock has not moved since, so the card reads ora as
    // well as going first, and the open drawing stays the one it was.
    library->update(edited, true);
    EXPECT_EQ(rowTitles(), (QStringList{"Vecchio", "Recente"}));
    EXPECT_EQ(oldRow.row(), 0); // the same card, moved
    EXPECT_EQ(home->model()->index(0).data(CanvaDocListModel::CountRole).toString(),
              QStringLiteral("1 elemento"));
    EXPECT_EQ(home->model()->index(0).data(CanvaDocListModel::UpdatedRole).toString(),
              QStringLiteral("ora"));
    EXPECT_EQ(home->model()->index(1).data(CanvaDocListModel::CountRole).toString(),
              QStringLiteral("0 elementi"));
    EXPECT_EQ(library->openID(), recent.id);
}

TEST_F(CanvaHomeTest, ACardsMenuOffersWhatFitsTheDrawing)
{
    place(doc(5, QStringLiteral("Vuoto")));
    place(sketch());
    show();
    const int empty = home->model()->row(id(5));
    const int full = home->model()->row(sketch().id);

    // contextMenu hands over the menu, so the caller deletes it. An empty drawing gets no Esporta,
    // in line with CanvaExport, which has nothing to export for it.
    std::unique_ptr<QMenu> plain(home->contextMenu(empty));
    EXPECT_EQ(actionTexts(plain.get()),
              (QStringList{"Apri accanto a una nota", "—", "Rinomina", "Duplica", "—", "Elimina"}));
    std::unique_ptr<QMenu> drawn(home->contextMenu(full));
    EXPECT_EQ(actionTexts(drawn.get()), (QStringList{"Apri accanto a una nota", "—", "Rinomina",
                                                     "Duplica", "Esporta", "—", "Elimina"}));
    QMenu *exports = actionNamed(drawn.get(), QStringLiteral("Esporta"))->menu();
    ASSERT_TRUE(exports);
    EXPECT_EQ(actionTexts(exports), (QStringList{"Immagine PNG…", "PDF…"}));

    actionNamed(drawn.get(), QStringLiteral("Apri accanto a una nota"))->trigger();
    EXPECT_EQ(besideNote, QList<QUuid>{sketch().id});

    const std::optional<QUuid> open = library->openID();
    actionNamed(drawn.get(), QStringLiteral("Duplica"))->trigger();
    EXPECT_EQ(library->docs().size(), 3);
    EXPECT_TRUE(rowTitles().contains(QStringLiteral("Schizzo (copia)")));
    EXPECT_EQ(library->openID(), open);
}

TEST_F(CanvaHomeTest, WithoutTheSecondPaneTheMenuBeginsWithRename)
{
    place(doc(1, QStringLiteral("Solo")));
    show(false);
    std::unique_ptr<QMenu> menu(home->contextMenu(0));
    EXPECT_EQ(actionTexts(menu.get()).first(), QStringLiteral("Rinomina"));
}

TEST_F(CanvaHomeTest, RenamingAsksWithTheCurrentTitle)
{
    place(doc(1, QStringLiteral("Prima")));
    show();
    std::unique_ptr<QMenu> menu(home->contextMenu(0));
    actionNamed(menu.get(), QStringLiteral("Rinomina"))->trigger();
    CanvaDialogs *dialogs = home->dialogs();
    ASSERT_TRUE(dialogs->renameDialog()->isVisible());
    EXPECT_NE(WindowSheet::of(dialogs->renameDialog()), nullptr);
    EXPECT_EQ(dialogs->renameDialog()->windowTitle(), QStringLiteral("Rinomina il disegno"));
    EXPECT_EQ(dialogs->nameField()->text(), QStringLiteral("Prima"));
    EXPECT_EQ(dialogs->nameField()->placeholderText(), QStringLiteral("Titolo"));

    dialogs->renameDialog()->reject(); // "Annulla" or Escape
    EXPECT_EQ(library->doc(id(1))->title, QStringLiteral("Prima"));
    EXPECT_FALSE(dialogs->renaming());
    EXPECT_TRUE(dialogs->nameField()->text().isEmpty());

    // A menu is made again for each round, and the field is filled again from the drawing's title
    // after the cancelled round left it empty.
    menu.reset(home->contextMenu(0));
    actionNamed(menu.get(), QStringLiteral("Rinomina"))->trigger();
    EXPECT_EQ(dialogs->nameField()->text(), QStringLiteral("Prima"));
    // Spaces around the name are cut off; a name of nothing but spaces, further down, becomes the
    // standard title.
    dialogs->nameField()->setText(QStringLiteral("  Seconda  "));
    dialogs->renameButton()->click();
    EXPECT_FALSE(dialogs->renameDialog()->isVisible());
    EXPECT_EQ(library->doc(id(1))->title, QStringLiteral("Seconda"));
    EXPECT_EQ(rowTitle(0), QStringLiteral("Seconda"));

    menu.reset(home->contextMenu(0));
    actionNamed(menu.get(), QStringLiteral("Rinomina"))->trigger();
    dialogs->nameField()->setText(QStringLiteral("   "));
    dialogs->renameButton()->click();
    EXPECT_EQ(library->doc(id(1))->title, QStringLiteral("Disegno senza titolo"));
}

TEST_F(CanvaHomeTest, DeletingTheOpenDrawingLeavesTheInvitation)
{
    CanvaDoc keep = doc(1, QStringLiteral("Resta"));
    CanvaDoc go = doc(2, QStringLiteral("Va via"));
    // at(9) makes this the latest change and so the drawing that opens. After it is deleted no
    // other takes its place, unlike coming back on screen, which opens the latest one left.
    go.updatedAt = at(9);
    place(keep);
    place(go);
    show();
    ASSERT_EQ(library->openID(), go.id);
    std::unique_ptr<QMenu> menu(home->contextMenu(home->model()->row(go.id)));
    actionNamed(menu.get(), QStringLiteral("Elimina"))->trigger();
    CanvaDialogs *dialogs = home->dialogs();
    ASSERT_TRUE(dialogs->deleteDialog()->isVisible());
    EXPECT_NE(WindowSheet::of(dialogs->deleteDialog()), nullptr);
    // Annulla is the default, so pressing Enter by habit deletes nothing.
    EXPECT_EQ(dialogs->deleteDialog()->defaultButton()->text(), QStringLiteral("Annulla"));
    EXPECT_EQ(dialogs->deleteDialog()->text(), QStringLiteral("Eliminare “Va via”?"));
    EXPECT_EQ(dialogs->deleteDialog()->informativeText(),
              QStringLiteral("Il file va nel Cestino di questo computer."));
    dialogs->deleteButton()->click();
    EXPECT_FALSE(dialogs->deleting());
    EXPECT_EQ(rowTitles(), QStringList{"Resta"});
    EXPECT_FALSE(library->openID());
    EXPECT_FALSE(rowSelected(0));
    EXPECT_TRUE(home->emptyState()->isVisible());
    EXPECT_FALSE(home->editor());
    EXPECT_FALSE(QFileInfo::exists(library->fileOf(go.id)));
}

TEST_F(CanvaHomeTest, ADrawingThatCannotBeTrashedStaysWithAMessage)
{
    place(doc(1, QStringLiteral("Bloccato")));
    show();
    // Takes the place of the trash and fails with a reason. The drawing then stays in the list,
    // and the banner has to pass that same reason on.
    library->setTrasher([](const QString &, QString *error) {
        *error = QStringLiteral("il Cestino non risponde");
        return false;
    });
    EXPECT_FALSE(home->messageBanner()->isVisible());
    home->dialogs()->confirmDelete(*library->doc(id(1)));
    home->dialogs()->deleteButton()->click();
    EXPECT_EQ(rowTitles(), QStringList{"Bloccato"});
    ASSERT_TRUE(home->messageBanner()->isVisible());
    EXPECT_TRUE(home->messageLabel()->text().contains(QStringLiteral("il Cestino non risponde")));
    QPushButton *close = home->messageBanner()->findChild<QPushButton *>();
    ASSERT_TRUE(close);
    EXPECT_EQ(close->text(), QStringLiteral("Chiudi"));
    close->click();
    EXPECT_FALSE(home->messageBanner()->isVisible());
}

TEST_F(CanvaHomeTest, TheListHidesWithItsSetting)
{
    place(doc(1, QStringLiteral("Uno")));
    standard.settings.setBool(CanvaHome::hideListKey, true);
    show();
    EXPECT_FALSE(home->listPanel()->isVisible());
    EXPECT_GE(home->editor()->width(), 990);
    standard.settings.setBool(CanvaHome::hideListKey, false);
    // The panel's change is waited for and not read at once. Visibility and width are waited for
    // separately, so the panel may show before it has its full width.
    ASSERT_EVENTUALLY(home->listPanel()->isVisible());
    ASSERT_EVENTUALLY_EQ(home->listPanel()->width(), CanvaHome::listWidth);
    standard.settings.setBool(CanvaHome::hideListKey, true);
    ASSERT_EVENTUALLY(!home->listPanel()->isVisible());
}

TEST_F(CanvaHomeTest, ScreenshotsOfTheGalleryAndASketch)
{
    CanvaDoc plan = sketch();
    // The latest change opens by itself, so this puts the sketch on the board.
    plan.updatedAt = at(9);
    CanvaDoc flow =
            doc(2, QStringLiteral("Flusso di lavoro"),
                {box(Kind::Rectangle, 0, 0, 120, 60, 11), box(Kind::Ellipse, 200, 0, 120, 60, 12)});
    flow.background = 0xFFF4D6;
    flow.pattern = CanvaPattern::Lines;
    place(plan);
    place(flow);
    place(doc(3, QStringLiteral("Idee sparse per il progetto del giardino")));
    // The library is built here and not by show, because Gallery::save gets its page from the
    // function it is given.
    library = std::make_unique<CanvaLibrary>(data.path(), clock);
    const auto [light, dark] = Gallery::save(
            QStringLiteral("canvas-gallery"),
            [this] { return new CanvaHome(*library, standard.settings, clock, {}); },
            QSize(1000, 640));
    EXPECT_TRUE(Gallery::contains(light, Palette::qLight().list));
    EXPECT_TRUE(Gallery::contains(dark, Palette::qDark().list));
    EXPECT_TRUE(Gallery::contains(dark, QColor(18, 18, 20)));

    // The sketch exported offscreen on each sheet.
    for (bool theme : {false, true}) {
        const QImage picture = QImage::fromData(
                *CanvaExport::data(sketch(), theme, CanvaExport::Format::Png), "PNG");
        EXPECT_FALSE(picture.isNull());
        picture.save(
                QDir(Gallery::folder())
                        .filePath(theme ? "canvas-sketch-dark.png" : "canvas-sketch-light.png"));
        // The dark ink 0x1E1E1E would hardly show on the dark sheet of (18, 18, 20), so there the
        // export is expected to hold the light 0xE8E4DC in its place.
        EXPECT_TRUE(Gallery::contains(
                picture, theme ? QColor(0xE8, 0xE4, 0xDC) : QColor(0x1E, 0x1E, 0x1E), 40));
    }
}
