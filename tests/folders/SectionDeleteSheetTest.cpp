/*
 * Checks the sheet that deletes a section, where each top folder gets a destination, another
 * section or deletion, and the loose notes get another section or the Inbox. The tests choose
 * destinations by calling the sheet or through its menus, then read the labels, the accessible
 * name of a row, or the store once the deletion is confirmed. The sheet follows the store while it
 * is open, so several tests change the store behind it and expect the rows, the texts or the final
 * result to fit the new state.
 */
#include "FoldersFixture.h"

#include "appearance/QuestionSheet.h"
#include "folders/SectionDeleteSheet.h"
#include "folders/SectionFolderList.h"
#include "support/Pixels.h"
#include "support/Waits.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>

namespace {

class SectionDeleteSheetTest : public FoldersTest
{
protected:
    SectionDeleteSheet *open(const QUuid &sectionID)
    {
        return host(new SectionDeleteSheet(*store, sectionID));
    }

    // Must stay the id of the section that addGamma builds from the same number 3.
    static inline const QUuid gamma = fixture::id(3);

    // Puts a third section after Alfa and Beta. setSections takes the whole list, so the present
    // sections are copied and extended.
    void addGamma()
    {
        QList<Notebook> sections = store->sections();
        Notebook third = fixture::section(3, "Gamma", 7);
        third.order = 2;
        sections.append(third);
        store->setSections(sections);
    }

    // What a reader hears of a folder's row: name, notes and destination.
    static QString rowSpoken(SectionDeleteSheet *sheet, const QUuid &folder)
    {
        // A folder without a row of its own, or a list without an accessible interface, gives "(no
        // row)", so a failed comparison prints a readable text instead of going through a null
        // pointer.
        const int row = sheet->folderList()->folders().rowOf(folder);
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(sheet->folderList());
        QAccessibleInterface *item = list && row >= 0 ? list->child(row) : nullptr;
        return item ? item->text(QAccessible::Name) : QStringLiteral("(no row)");
    }
};

// Deleting Alfa (top folders Archivio and Lavoro > Progetti > Bozze, one
// loose note), on small libraries.
TEST_F(SectionDeleteSheetTest, EveryPlanReachesTheLibraryAndNoNoteIsDeleted)
{
    struct Case
    {
        const char *name;
        std::function<void(SectionDeleteSheet &)> choose;
        std::optional<QUuid> lavoroIn; // nothing: deleted
        std::optional<QUuid> archivioIn;
        // Nothing here means that the note ends without a section, not that it is deleted.
        std::optional<QUuid> looseIn;
        bool info;
    };
    const Case cases[] = {
            {"defaults move everything to the first other section", [](SectionDeleteSheet &) {},
             beta, beta, beta, false},
            {"one folder deleted",
             [](SectionDeleteSheet &sheet) { sheet.setTarget(lavoro, std::nullopt); }, std::nullopt,
             beta, beta, true},
            {"all deleted, loose notes to the Inbox",
             [](SectionDeleteSheet &sheet) {
                 sheet.setAllTargets(std::nullopt);
                 sheet.setLooseTo(std::nullopt);
             },
             std::nullopt, std::nullopt, std::nullopt, true},
            {"a folder that appeared meanwhile moves with the others",
             [this](SectionDeleteSheet &) {
                 // The folder comes in after the sheet was opened and no target is ever set for
                 // it, so it must get the default destination, Beta.
                 QList<Folder> folders = store->folders();
                 folders.append(fixture::folder(40, "Nuova", {}, alfa, 2));
                 store->setFolders(folders);
             },
             beta, beta, beta, false},
            {"a chosen section deleted meanwhile gives way to the one left",
             [this](SectionDeleteSheet &sheet) {
                 // Gamma is added, chosen and removed again, all with the sheet open. Lavoro then
                 // falls back to Beta, the section left, while the loose note ends without a
                 // section.
                 addGamma();
                 sheet.setTarget(lavoro, gamma);
                 sheet.setLooseTo(gamma);
                 QList<Notebook> sections = store->sections();
                 sections.removeLast();
                 store->setSections(sections);
             },
             beta, beta, std::nullopt, false},
    };
    // Confirming removes Alfa from the store, so each case first puts back the sections, folders
    // and notes of this copy.
    const Library original = store->library();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        store->setSections(original.sections);
        store->setFolders(original.folders);
        store->setNotes(original.notes);
        SectionDeleteSheet *sheet = open(alfa);
        c.choose(*sheet);
        // isHidden looks at the line's own state. isVisible would also depend on the windows
        // around it.
        EXPECT_EQ(!sheet->infoLine()->isHidden(), c.info);
        sheet->confirmButton()->click();
        EXPECT_FALSE(dialogOpen());
        EXPECT_FALSE(store->section(alfa).has_value());
        EXPECT_EQ(store->notes().size(), original.notes.size());
        EXPECT_TRUE(store->trash().isEmpty());
        // Gives nothing both for a folder that is gone and for one without a section, which is why
        // Lavoro's existence is checked separately below.
        const auto placeOf = [&](const QUuid &folder) -> std::optional<QUuid> {
            const std::optional<Folder> found = store->folder(folder);
            return found ? found->sectionID : std::nullopt;
        };
        EXPECT_EQ(placeOf(lavoro), c.lavoroIn);
        EXPECT_EQ(store->folder(lavoro).has_value(), c.lavoroIn.has_value());
        EXPECT_EQ(placeOf(archivio), c.archivioIn);
        // Only the case that adds folder 40 has it; the others skip this check.
        if (store->folder(id(40))) {
            EXPECT_EQ(placeOf(id(40)), beta);
        }
        EXPECT_EQ(store->note(id(105))->sectionID, c.looseIn);
        // Notes of deleted folders stand in the Inbox; the others keep theirs.
        for (const Note &note : store->notes()) {
            if (note.folderID) {
                EXPECT_TRUE(store->folder(*note.folderID).has_value());
            }
        }
        // Note 103 lies in Bozze, two levels below Lavoro, so it shows what happens to the whole
        // subtree: deleting Lavoro sends it to the Inbox, moving Lavoro leaves it in Bozze.
        if (!c.lavoroIn) {
            EXPECT_TRUE(store->note(id(103))->isInbox());
        } else {
            EXPECT_EQ(store->note(id(103))->folderID, bozze);
        }
    }
}

// The answer that deletes the section is drawn in the red of deleting, as in
// every other question, not in the accent of an ordinary command.
TEST_F(SectionDeleteSheetTest, TheDeleteAnswerIsDrawnInTheRedOfDeleting)
{
    SectionDeleteSheet *sheet = open(alfa);
    QPushButton *confirm = sheet->confirmButton();
    ASSERT_EVENTUALLY(confirm->isVisible());
    const QImage face = confirm->grab().toImage();
    // The point is 6 in from the left edge at half height, on the fill beside the text, so that no
    // letter changes the colour read.
    EXPECT_EQ(Pixels::at(face, 6, confirm->height() / 2).rgb(),
              SheetAnswerButton::destructiveFill().rgb());
}

TEST_F(SectionDeleteSheetTest, LabelsFollowTheChoices)
{
    SectionDeleteSheet *sheet = open(alfa);
    EXPECT_EQ(sheet->targetLabel(lavoro), QStringLiteral("BETA"));
    EXPECT_TRUE(sheet->infoLine()->isHidden());
    // The menu is asked for again at each choice, and action() emits aboutToShow before it
    // searches, so entries filled in at that moment are found too.
    action(sheet->folderMenu(lavoro), QStringLiteral("Elimina cartella"))->trigger();
    EXPECT_EQ(sheet->targetLabel(lavoro), QStringLiteral("Elimina"));
    EXPECT_FALSE(sheet->infoLine()->isHidden());
    action(sheet->folderMenu(lavoro), QStringLiteral("BETA"))->trigger();
    EXPECT_TRUE(sheet->infoLine()->isHidden());
    EXPECT_EQ(sheet->looseText()->text(), QStringLiteral("1 nota senza cartella"));
    EXPECT_EQ(sheet->looseLabel(), QStringLiteral("BETA"));
    action(sheet->looseMenu(), QStringLiteral("Inbox"))->trigger();
    EXPECT_EQ(sheet->looseLabel(), QStringLiteral("Inbox"));
    // "Tutte…" leaves the loose notes alone.
    action(sheet->allMenu(), QStringLiteral("Elimina tutte"))->trigger();
    EXPECT_EQ(sheet->targetLabel(archivio), QStringLiteral("Elimina"));
    action(sheet->allMenu(), QStringLiteral("BETA"))->trigger();
    EXPECT_EQ(sheet->targetLabel(archivio), QStringLiteral("BETA"));
    EXPECT_EQ(sheet->looseLabel(), QStringLiteral("Inbox"));

    // A second note directly in Alfa, added with the sheet open, must turn the text from singular
    // to plural without opening it again.
    store->setNotes(store->notes() + QList<Note>{[] {
                        Note extra = fixture::note(107, QStringLiteral("Nota 107"));
                        extra.sectionID = alfa;
                        return extra;
                    }()});
    EXPECT_EQ(sheet->looseText()->text(), QStringLiteral("2 note senza cartella"));
}

// Each row counts the notes of its folder's whole subtree, and the rows and
// the loose notes follow the store while the sheet is open.
TEST_F(SectionDeleteSheetTest, RowsCountEachWholeSubtreeAndFollowTheStore)
{
    SectionDeleteSheet *sheet = open(alfa);
    struct Step
    {
        const char *name;
        std::function<void()> change;
        QString lavoro;
        QString archivio;
        QString loose; // empty: no loose-notes row
    };
    // The steps build on one another, so their order matters. Lavoro starts at 4: notes 100 and
    // 101 of its own, 102 in Progetti and 103 in Bozze. Note 104 coming into Bozze makes 5; when
    // Progetti leaves it takes 102, 103 and 104 along, and 2 remain.
    const Step steps[] = {
            {"as opened", [] {}, "Lavoro, 4 note, BETA", "Archivio, 0 note, BETA",
             "1 nota senza cartella"},
            {"a note of another section comes into Bozze, two levels down",
             [this] { store->moveNote(id(104), bozze); }, "Lavoro, 5 note, BETA",
             "Archivio, 0 note, BETA", "1 nota senza cartella"},
            {"the loose note goes into Archivio", [this] { store->moveNote(id(105), archivio); },
             "Lavoro, 5 note, BETA", "Archivio, 1 nota, BETA", ""},
            {"Progetti, with Bozze, leaves for Beta",
             [this] { store->moveFolderToSection(progetti, beta); }, "Lavoro, 2 note, BETA",
             "Archivio, 1 nota, BETA", ""},
            {"Lavoro marked for deletion", [sheet] { sheet->setTarget(lavoro, std::nullopt); },
             "Lavoro, 2 note, Elimina", "Archivio, 1 nota, BETA", ""},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        EXPECT_EQ(rowSpoken(sheet, lavoro), step.lavoro);
        EXPECT_EQ(rowSpoken(sheet, archivio), step.archivio);
        // The text sits in a row widget, and it is that whole row that is hidden when no loose
        // note is left.
        EXPECT_EQ(sheet->looseText()->parentWidget()->isHidden(), step.loose.isEmpty());
        if (!step.loose.isEmpty()) {
            EXPECT_EQ(sheet->looseText()->text(), step.loose);
        }
    }
}

// A click on a row's destination, or Space on the row the keys are on,
// opens that folder's menu under it; what is chosen there shows in the row.
TEST_F(SectionDeleteSheetTest, ARowsDestinationOpensItsMenuByClickAndByKey)
{
    SectionDeleteSheet *sheet = open(alfa);
    SectionFolderView *list = sheet->folderList();
    // Qt gives a widget the keyboard focus only in an active window, and the second half of the
    // test works by keys.
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    // Waits for a popup to appear and gives null when none comes or when it is not a QMenu. The
    // cast on the first return gives both returns the same type, which the lambda needs.
    const auto openedMenu = [] {
        QWidget *popup = nullptr;
        if (!QTest::qWaitFor([&popup] { return (popup = QApplication::activePopupWidget()); }))
            return static_cast<QMenu *>(nullptr);
        return qobject_cast<QMenu *>(popup);
    };

    QRect capsule;
    // The rectangle is read anew at each try, since it can change until the layout has settled. It
    // must lie wholly inside the viewport for the click at its centre to land on it.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        capsule = list->capsuleRect(lavoro);
        return list->isVisible() && list->viewport()->rect().contains(capsule);
    }));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, capsule.center());
    QMenu *menu = openedMenu();
    ASSERT_NE(menu, nullptr);
    QAction *remove = nullptr;
    // The entries are searched directly because action() would emit aboutToShow again on a menu
    // that is already open.
    for (QAction *entry : menu->actions())
        if (entry->text() == QStringLiteral("Elimina cartella"))
            remove = entry;
    ASSERT_NE(remove, nullptr);
    remove->trigger();
    // Triggering an action from code does not close its menu. Left open, it would be the popup
    // that the next openedMenu() finds.
    menu->close();
    EXPECT_EQ(rowSpoken(sheet, lavoro), QStringLiteral("Lavoro, 4 note, Elimina"));
    EXPECT_EQ(rowSpoken(sheet, archivio), QStringLiteral("Archivio, 0 note, BETA"));
    EXPECT_FALSE(sheet->infoLine()->isHidden());

    // The keys start on the row clicked; Archivio sorts before it.
    list->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(list->currentIndex().row(), list->folders().rowOf(lavoro));
    press(Qt::Key_Up, list);
    EXPECT_EQ(list->currentIndex().row(), list->folders().rowOf(archivio));
    press(Qt::Key_Down, list);
    EXPECT_EQ(list->currentIndex().row(), list->folders().rowOf(lavoro));
    press(Qt::Key_Space, list);
    menu = openedMenu();
    ASSERT_NE(menu, nullptr);
    // Inside this test the name now means the menu entry and hides the fixture's section id.
    QAction *beta = nullptr;
    for (QAction *entry : menu->actions())
        if (entry->text() == QStringLiteral("BETA"))
            beta = entry;
    ASSERT_NE(beta, nullptr);
    // The row still says "Elimina" here, so the icon of BETA does not depend on its being the
    // chosen destination.
    EXPECT_FALSE(beta->icon().isNull());
    beta->trigger();
    menu->close();
    EXPECT_EQ(rowSpoken(sheet, lavoro), QStringLiteral("Lavoro, 4 note, BETA"));
    EXPECT_TRUE(sheet->infoLine()->isHidden());
}

// A section of hundreds of folders lists them without a widget for any.
TEST_F(SectionDeleteSheetTest, HundredsOfFoldersAreListedWithoutAWidgetEach)
{
    // Only the number is kept, because the next open deletes this sheet. Alfa has two top folders
    // at this point.
    const qsizetype widgetsForTwo = open(alfa)->findChildren<QWidget *>().size();
    QList<Folder> folders = store->folders();
    for (int n = 0; n < 300; ++n)
        folders.append(
                fixture::folder(1000 + n, QStringLiteral("Cartella %1").arg(n), {}, alfa, n % 15));
    store->setFolders(folders);
    SectionDeleteSheet *sheet = open(alfa);
    EXPECT_EQ(sheet->findChildren<QWidget *>().size(), widgetsForTwo);
    // The 300 new folders plus Archivio and Lavoro. Progetti and Bozze have no row, as they go
    // with Lavoro.
    EXPECT_EQ(sheet->folderList()->folders().rowCount(), 302);
    EXPECT_EQ(sheet->folderList()->height(), 260);
    // By name, numbers by their value.
    EXPECT_EQ(sheet->folderList()->folders().item(2).name, QStringLiteral("Cartella 1"));
    // Archivio is row 0 and "Cartella 0" row 1, so "Cartella 10" comes at row 11. Compared as
    // plain text it would follow "Cartella 1" directly, at row 3.
    EXPECT_EQ(sheet->folderList()->folders().item(11).name, QStringLiteral("Cartella 10"));
}

TEST_F(SectionDeleteSheetTest, TheOnlySectionCannotBeDeletedAndSaysWhy)
{
    // Keeps only the first section, Alfa, so there is nowhere to move anything: folders fall back
    // to deletion and loose notes to the Inbox, and the folder menu has no section above its
    // divider.
    store->setSections({store->sections().first()});
    SectionDeleteSheet *sheet = open(alfa);
    EXPECT_FALSE(sheet->confirmButton()->isEnabled());
    EXPECT_FALSE(sheet->reason()->isHidden());
    EXPECT_EQ(sheet->targetLabel(lavoro), QStringLiteral("Elimina"));
    EXPECT_EQ(sheet->looseLabel(), QStringLiteral("Inbox"));
    EXPECT_EQ(texts(sheet->folderMenu(lavoro)), (QStringList{"-", "Elimina cartella"}));
    // Called directly, past the disabled button, so confirm() itself has to refuse.
    sheet->confirm();
    EXPECT_TRUE(store->section(alfa).has_value());
}

TEST_F(SectionDeleteSheetTest, AnEmptySectionShowsOnlyTheQuestionAndReturnNeverDeletes)
{
    addGamma();
    SectionDeleteSheet *sheet = open(gamma);
    // Lavoro belongs to Alfa, so a sheet opened on Gamma has no menu for it and gives null.
    EXPECT_TRUE(sheet->folderMenu(lavoro) == nullptr);
    EXPECT_TRUE(sheet->looseText()->parentWidget()->isHidden());
    // The focus is put on the deleting button on purpose: press() then sends Return to that very
    // button, the case most likely to set it off. The click further down shows that the button
    // does work.
    sheet->confirmButton()->setFocus();
    press(Qt::Key_Return);
    EXPECT_TRUE(dialogOpen());
    EXPECT_TRUE(store->section(gamma).has_value());
    sheet->confirmButton()->click();
    EXPECT_FALSE(store->section(gamma).has_value());
}

TEST_F(SectionDeleteSheetTest, Screenshot)
{
    SectionDeleteSheet *sheet = open(alfa);
    // With Archivio deleted and Lavoro still moving to Beta, the picture shows both kinds of
    // destination and the information line.
    sheet->setTarget(archivio, std::nullopt);
    saveShot(QStringLiteral("folders-section-delete.png"));
}

} // namespace
