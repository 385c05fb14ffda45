/*
 * Drives the sheet that moves notes to another place, checking which destination rows it lists for
 * the notes given and what a click on a row leaves in the store. The tests read the rows flattened
 * to strings or click one by its title, then look at the store and at whether the dialog is still
 * open. Opening again replaces the fixture's dialog and deletes the sheet in it, so a sheet
 * pointer is good only until the next open.
 */
#include "FoldersFixture.h"

#include "folders/MovePickerSheet.h"

#include <QPushButton>

namespace {

class MovePickerSheetTest : public FoldersTest
{
protected:
    MovePickerSheet *open(QList<QUuid> notes)
    {
        return host(new MovePickerSheet(*store, settings, std::move(notes)));
    }

    // The destination rows as "title@depth", a mark as "*".
    static QStringList shown(const MovePickerSheet &sheet)
    {
        QStringList rows;
        for (const MovePickerSheet::Row &row : sheet.rows())
            rows.append(row.title + u'@' + QString::number(row.depth)
                        + (row.selected ? QStringLiteral("*") : QString()));
        return rows;
    }
};

TEST_F(MovePickerSheetTest, ASingleNoteOpensItsSectionWithItsFolderMarked)
{
    struct Case
    {
        const char *name;
        QUuid note;
        QStringList rows;
    };
    const Case cases[] = {
            {"in a subfolder of a folder of Alfa",
             id(103),
             {"Inbox@0", "Alfa@-1", "Archivio@1", "Lavoro@1", "Progetti@2", "Bozze@3*",
              "Nuova cartella…@0", "Beta@-1", "Sparse@1"}},
            {"in the Inbox", id(106), {"Inbox@0*", "Alfa@-1", "Beta@-1", "Sparse@1"}},
            {"loose in Alfa: nothing marked",
             id(105),
             {"Inbox@0", "Alfa@-1", "Archivio@1", "Lavoro@1", "Progetti@2", "Bozze@3",
              "Nuova cartella…@0", "Beta@-1", "Sparse@1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shown(*open({c.note})), c.rows);
    }
}

TEST_F(MovePickerSheetTest, SeveralNotesMoveTogetherAndLoseTheirSection)
{
    // Both notes stand in Alfa, yet with more than one note no section starts open: Viaggi has a
    // row to click only after the click on Beta.
    MovePickerSheet *sheet = open({id(105), id(100)});
    EXPECT_EQ(sheet->titleText(), QStringLiteral("Sposta 2 note"));
    EXPECT_EQ(shown(*sheet), (QStringList{"Inbox@0", "Alfa@-1", "Beta@-1", "Sparse@1"}));
    sheet->rowTitled(QStringLiteral("Beta"))->click();
    EXPECT_TRUE(sheet->openSections().contains(beta));
    sheet->rowTitled(QStringLiteral("Viaggi"))->click();
    EXPECT_FALSE(dialogOpen());
    for (const QUuid &note : {id(105), id(100)}) {
        EXPECT_EQ(store->note(note)->folderID, viaggi);
        EXPECT_FALSE(store->note(note)->sectionID.has_value());
        // These are the times the fixture gave, at(n - 90): 15 for note 105 and 10 for note 100.
        // Moving a note must not make it look edited.
        EXPECT_EQ(store->note(note)->updatedAt, fixture::at(note == id(105) ? 15 : 10));
    }

    sheet = open({id(105)});
    sheet->rowTitled(QStringLiteral("Inbox"))->click();
    EXPECT_TRUE(store->note(id(105))->isInbox());
}

TEST_F(MovePickerSheetTest, NewFolderAsksThePromptAndMovesNothingYet)
{
    const QList<QUuid> notes{id(100), id(104), id(106)};
    MovePickerSheet *sheet = open(notes);
    // The new-folder row belongs to an open section, so Beta is opened first and the request must
    // then carry Beta.
    sheet->toggleSection(beta);
    sheet->rowTitled(QStringLiteral("Nuova cartella…"))->click();
    EXPECT_FALSE(dialogOpen());
    ASSERT_TRUE(store->moveToNewFolder().has_value());
    EXPECT_EQ(store->moveToNewFolder()->sectionID, beta);
    EXPECT_FALSE(store->moveToNewFolder()->parentID.has_value());
    EXPECT_EQ(store->moveToNewFolder()->noteIDs, notes);
    EXPECT_EQ(store->note(id(100))->folderID, lavoro);
}

TEST_F(MovePickerSheetTest, Screenshot)
{
    open({id(103)});
    saveShot(QStringLiteral("folders-move-picker.png"));
}

} // namespace
