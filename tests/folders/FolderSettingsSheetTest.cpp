/*
 * Opens the settings sheet of a folder, changes its fields as a user would and checks what reaches
 * the store. Edits stay in the sheet until it is saved by Return, by the button or by save(), and
 * an untouched field leaves the folder's value alone. Deleting takes one of two paths: a folder
 * with notes is passed to a callback and the sheet closes, while an empty one is asked about and
 * deleted from here. Other tests cover the place menu, the tag row, keyboard movement and the
 * layout of the colours.
 */
#include "FoldersFixture.h"

#include "appearance/QuestionSheet.h"
#include "folders/FolderSettingsSheet.h"
#include "model/Pastels.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

namespace {

using Place = FolderSettingsSheet::Place;

class FolderSettingsSheetTest : public FoldersTest
{
protected:
    // The callback only records the ID, so a test can tell a handed-over deletion from one done by
    // the sheet itself.
    FolderSettingsSheet *open(const QUuid &folderID)
    {
        return host(new FolderSettingsSheet(*store, settings, folderID,
                                            [this](const QUuid &id) { handedOver.append(id); }));
    }

    // Folders whose deletion the sheet passed on. It belongs to the fixture, so it collects over
    // all the sheets a test opens.
    QList<QUuid> handedOver;
};

// Return saves from the name field also after Tab went round the sheet's
// controls, "Salva" among them.
TEST_F(FolderSettingsSheetTest, ReturnSavesAfterTabWentRound)
{
    FolderSettingsSheet *sheet = open(progetti);
    sheet->nameField()->setText(QStringLiteral("Progetti nuovi"));
    ASSERT_TRUE(tabRound(sheet->nameField()));
    // In a Qt dialog an auto-default button becomes the default while it has the focus. After the
    // round "Salva" must hold that role, or Return would set off some other button.
    EXPECT_TRUE(sheet->saveButton()->isDefault());
    press(Qt::Key_Return, sheet->nameField());
    EXPECT_FALSE(dialogOpen());
    EXPECT_EQ(store->folder(progetti)->name, QStringLiteral("Progetti nuovi"));
}

// The pastels stand in two rows: Up and Down move between the rows, Left
// and Right along a row.
TEST_F(FolderSettingsSheetTest, TheArrowsMoveAcrossTheSwatchGrid)
{
    FolderSettingsSheet *sheet = open(progetti);
    const QList<QPushButton *> &swatches = sheet->swatches();
    // Rounds up, so that with an odd number the first row gets the extra one: 9 swatches would
    // stand as 5 and 4.
    const int perRow = int((swatches.size() + 1) / 2);
    // The second swatch of the second row, right below index 1. It has neighbours above and to the
    // left, which the three key presses need; this index exists from four swatches up.
    QPushButton *below = swatches.at(perRow + 1);
    below->setFocus(Qt::TabFocusReason);
    QTest::keyClick(below, Qt::Key_Up);
    EXPECT_TRUE(swatches.at(1)->hasFocus());
    QTest::keyClick(swatches.at(1), Qt::Key_Down);
    EXPECT_TRUE(below->hasFocus());
    QTest::keyClick(below, Qt::Key_Left);
    EXPECT_TRUE(swatches.at(perRow)->hasFocus());
}

TEST_F(FolderSettingsSheetTest, LoadsTheFolderAndSavesOnlyWhatChanged)
{
    // Progetti has no colour: saving untouched keeps it without one.
    FolderSettingsSheet *sheet = open(progetti);
    EXPECT_EQ(sheet->nameField()->text(), QStringLiteral("Progetti"));
    // The sheet shows a missing colour as 0, but the folder must keep an empty optional: saving 0
    // would turn "none" into a value.
    EXPECT_EQ(sheet->color(), 0);
    EXPECT_EQ(sheet->place(), Place::folder(lavoro));
    EXPECT_EQ(sheet->placeName(), QStringLiteral("Lavoro"));
    // Created after the sheet is open, so it counts what saving emits. An untouched save must not
    // report a change.
    QSignalSpy folderChanges(store.get(), &Store::foldersChanged);
    press(Qt::Key_Return, sheet->nameField());
    EXPECT_FALSE(dialogOpen());
    EXPECT_FALSE(store->folder(progetti)->color.has_value());
    EXPECT_EQ(folderChanges.size(), 0);

    // Every field changed reaches the library file.
    sheet = open(progetti);
    // The blanks around the name are cut off on saving.
    sheet->nameField()->setText(QStringLiteral("  Progetti 2025 "));
    sheet->setColor(7);
    // The tag is normalised on saving: the leading hash goes, letters become small and the blank
    // turns into a hyphen.
    sheet->tagField()->setText(QStringLiteral("#Lavoro Vero"));
    sheet->pinToggle()->setChecked(true);
    // Moves the folder out of Lavoro to the top level of a section, so the parent has to be
    // cleared as the section is set.
    sheet->setPlace(Place::section(beta));
    sheet->saveButton()->click();
    const Folder saved = *store->folder(progetti);
    EXPECT_EQ(saved.name, QStringLiteral("Progetti 2025"));
    EXPECT_EQ(saved.color, 7);
    EXPECT_EQ(saved.defaultTag, QStringLiteral("lavoro-vero"));
    EXPECT_TRUE(saved.pinned);
    EXPECT_FALSE(saved.parentID.has_value());
    EXPECT_EQ(saved.sectionID, beta);
    // Forces the library to be written now, since the file is read back on the next line.
    store->saveNow();
    const std::optional<Library> file = Store::readLibrary(store->libraryFilePath());
    ASSERT_TRUE(file.has_value());
    // Compares whole folders, so a field that was set in memory but not written to the file would
    // fail here.
    EXPECT_TRUE(file->folders.contains(saved));
}

TEST_F(FolderSettingsSheetTest, PlacesThatChangeNothingMoveNothing)
{
    struct Case
    {
        const char *name;
        QUuid folder;
        Place place;
        std::optional<QUuid> parent;
        std::optional<QUuid> section;
    };
    // A folder has a parent or a section or neither, so going into another folder leaves the
    // section empty. The cases share one store: the third moves Bozze from the top level, where
    // the second put it.
    const Case cases[] = {
            {"top folder kept at the top of its section", lavoro, Place::section(alfa), {}, alfa},
            {"subfolder to no section", bozze, Place::none(), {}, {}},
            {"subfolder into another folder", bozze, Place::folder(archivio), archivio, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FolderSettingsSheet *sheet = open(c.folder);
        sheet->setPlace(c.place);
        sheet->save();
        EXPECT_EQ(store->folder(c.folder)->parentID, c.parent);
        EXPECT_EQ(store->folder(c.folder)->sectionID, c.section);
    }
}

TEST_F(FolderSettingsSheetTest, TagRowOffersOnlyNotesDirectlyInside)
{
    FolderSettingsSheet *sheet = open(progetti); // one note inside, one below in Bozze
    EXPECT_TRUE(sheet->applyTagRow()->isHidden());
    // A tag of nothing but blanks counts as no tag, so there is nothing to offer.
    sheet->tagField()->setText(QStringLiteral("   "));
    EXPECT_TRUE(sheet->applyTagRow()->isHidden());
    sheet->tagField()->setText(QStringLiteral("idea"));
    EXPECT_FALSE(sheet->applyTagRow()->isHidden());
    // The label is in the singular because Progetti has one note of its own; the one in Bozze
    // isn't counted.
    EXPECT_EQ(sheet->applyTagToggle()->accessibleName(),
              QStringLiteral("Anche alla nota già presente"));
    // Shown isn't yet chosen: the existing note gets the tag because the box is ticked before
    // saving.
    sheet->applyTagToggle()->setChecked(true);
    sheet->save();
    EXPECT_EQ(store->note(id(102))->tags, QStringList{"idea"});
    EXPECT_TRUE(store->note(id(103))->tags.isEmpty()); // in the subfolder

    // A folder without notes of its own never offers it.
    sheet = open(archivio);
    sheet->tagField()->setText(QStringLiteral("idea"));
    EXPECT_TRUE(sheet->applyTagRow()->isHidden());
}

TEST_F(FolderSettingsSheetTest, PlaceMenuNeverOffersTheFolderOrItsSubtree)
{
    FolderSettingsSheet *sheet = open(progetti);
    // texts() writes a submenu as its title with the entries in brackets, separated by bars. The
    // entry "Al primo livello" stands for the section itself, above its folders.
    const QStringList expected{
            QStringLiteral("Senza sezione"),
            QStringLiteral("-"),
            // Lavoro's only child is Progetti itself: a plain entry.
            QStringLiteral("ALFA [Al primo livello|-|Archivio|Lavoro]"),
            QStringLiteral("BETA [Al primo livello|-|Viaggi]"),
            QStringLiteral("-"),
            QStringLiteral("Dentro una cartella senza sezione"),
            QStringLiteral("Sparse"),
    };
    EXPECT_EQ(texts(sheet->placeMenu()), expected);
    // A folder of no section is offered as a place, but never for itself.
    action(sheet->placeMenu(), QStringLiteral("Sparse"))->trigger();
    EXPECT_EQ(sheet->place(), Place::folder(sparse));
    sheet = open(sparse);
    EXPECT_FALSE(texts(sheet->placeMenu()).contains(QStringLiteral("Sparse")));

    sheet = open(archivio);
    // Index 2 is ALFA, after "Senza sezione" and the separator. A folder that has children becomes
    // a submenu, which can't be chosen itself, so its first entry "Dentro …" stands for the
    // folder.
    EXPECT_EQ(texts(sheet->placeMenu()).at(2),
              QStringLiteral("ALFA [Al primo livello|-|Lavoro [Dentro “Lavoro”|-|Progetti "
                             "[Dentro “Progetti”|-|Bozze]]]"));
    // Bozze sits three submenus deep, and choosing it there must set the place just as a top entry
    // does.
    action(sheet->placeMenu(), QStringLiteral("Bozze"))->trigger();
    EXPECT_EQ(sheet->place(), Place::folder(bozze));
    EXPECT_EQ(sheet->placeName(), QStringLiteral("Bozze"));
}

TEST_F(FolderSettingsSheetTest, DeletingAFolderWithNotesHandsOverToTheDeleteSheet)
{
    // Lavoro's notes: the sheet closes and asks the main window for the
    // delete sheet; nothing is deleted here.
    FolderSettingsSheet *sheet = open(lavoro);
    sheet->deleteButton()->click();
    EXPECT_FALSE(dialogOpen());
    // Exactly one request, for this folder.
    EXPECT_EQ(handedOver, QList<QUuid>{lavoro});
    EXPECT_TRUE(store->folder(lavoro).has_value());
}

TEST_F(FolderSettingsSheetTest, DeletingAnEmptyFolderAsksAndReturnKeepsIt)
{
    FolderSettingsSheet *sheet = open(archivio);
    // Not saved yet. The question must name the folder as the field shows it now, not as the store
    // still has it.
    sheet->nameField()->setText(QStringLiteral("Archivio vecchio"));
    sheet->deleteButton()->click();
    auto *box = qobject_cast<QuestionSheet *>(sheet->confirmation());
    // The cast gives null if the confirmation is of another type, so the test stops here instead
    // of using it.
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("Eliminare “Archivio vecchio”?"));
    EXPECT_TRUE(box->informativeText().isEmpty()); // no subfolders, no notes
    // Return gives the harmless answer: the folder stays, and the sheet stays open for the second
    // attempt below.
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_TRUE(store->folder(archivio).has_value());
    EXPECT_TRUE(handedOver.isEmpty());

    sheet->deleteButton()->click();
    // Asked for again, because the first question has been answered and its pointer must not be
    // used any more.
    box = qobject_cast<QuestionSheet *>(sheet->confirmation());
    box->findChild<QPushButton *>(QStringLiteral("confirmDelete"))->click();
    // The settings sheet closes together with the deletion, since the folder it was editing is
    // gone.
    EXPECT_FALSE(store->folder(archivio).has_value());
    EXPECT_FALSE(dialogOpen());
}

TEST_F(FolderSettingsSheetTest, Screenshot)
{
    FolderSettingsSheet *sheet = open(lavoro);
    // A tag makes the row for tagging existing notes appear, since Lavoro has notes of its own, so
    // the picture includes it.
    sheet->tagField()->setText(QStringLiteral("lavoro"));
    saveShot(QStringLiteral("folders-folder-settings.png"));
}

} // namespace

// Every colour shows whole inside the sheet, none cut at its edge.
TEST_F(FolderSettingsSheetTest, EverySwatchShowsWhole)
{
    FolderSettingsSheet *sheet = open(progetti);
    // Checked first, so that the loop can't pass by going over too few swatches.
    ASSERT_EQ(sheet->swatches().size(), Pastels::count);
    for (QPushButton *swatch : sheet->swatches()) {
        EXPECT_TRUE(swatch->isVisible());
        // The swatch's rectangle in the sheet's coordinates. It may be nested in other widgets, so
        // its own position wouldn't do.
        const QRect placed(swatch->mapTo(sheet, QPoint()), swatch->size());
        EXPECT_TRUE(sheet->rect().contains(placed)) << swatch->accessibleName().toStdString();
        // The visible region leaves out what a parent clips. Lying inside the sheet isn't enough:
        // a container in between that is too small would still cut the swatch.
        EXPECT_EQ(swatch->visibleRegion().boundingRect(), swatch->rect())
                << swatch->accessibleName().toStdString();
    }
}
