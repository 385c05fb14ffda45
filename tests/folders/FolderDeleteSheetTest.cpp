#include "FoldersFixture.h"

#include "folders/FolderDeleteSheet.h"
#include "folders/SheetParts.h"

#include <QLabel>
#include <QPushButton>

namespace {

using Mode = FolderDeleteSheet::Mode;

class FolderDeleteSheetTest : public FoldersTest
{
protected:
    FolderDeleteSheet *open(const QUuid &folderID)
    {
        return host(new FolderDeleteSheet(*store, folderID));
    }

    QStringList liveTitlesIn(const std::optional<QUuid> &folderID) const
    {
        QStringList titles;
        for (const Note &note : store->notes()) {
            if (note.folderID == folderID && !note.sectionID)
                titles.append(note.title);
        }
        titles.sort();
        return titles;
    }
    QStringList trashTitles() const { return fixture::sortedTitles(store->trash()); }
};

TEST_F(FolderDeleteSheetTest, HeaderCountsTheWholeSubtree)
{
    struct Case
    {
        QUuid folder;
        QString title;
        QString subtitle;
    };
    const Case cases[] = {
            {lavoro, "Eliminare “Lavoro”?", "4 note · 2 sottocartelle"},
            {progetti, "Eliminare “Progetti”?", "2 note · 1 sottocartella"},
            {viaggi, "Eliminare “Viaggi”?", "1 nota"},
            {archivio, "Eliminare “Archivio”?", "0 note"},
            {id(99), "Eliminare “”?", "0 note"},
    };
    for (const Case &c : cases) {
        FolderDeleteSheet sheet(*store, c.folder);
        EXPECT_EQ(sheet.titleText(), c.title);
        EXPECT_EQ(sheet.subtitleText(), c.subtitle);
    }
}

// Every way of deleting Progetti (notes 102 inside, 103 in its subfolder
// Bozze), on small libraries.
TEST_F(FolderDeleteSheetTest, EveryDeletionPlanReachesTheLibrary)
{
    struct Case
    {
        const char *name;
        Mode mode;
        std::optional<QUuid> dest; // unset: the default, the parent Lavoro
        QList<QUuid> trashedInPick;
        bool deleteDestFirst = false;
        QStringList inDest;
        std::optional<QUuid> destAfter;
        QStringList trashed;
        QStringList summary;
    };
    const Case cases[] = {
            {"move all to the parent",
             Mode::Move,
             {},
             {},
             false,
             {"Nota 100", "Nota 101", "Nota 102", "Nota 103"},
             lavoro,
             {},
             {"2 note andranno in “Lavoro”."}},
            {"move all to a folder of another section",
             Mode::Move,
             viaggi,
             {},
             false,
             {"Nota 102", "Nota 103", "Nota 104"},
             viaggi,
             {},
             {"2 note andranno in “Viaggi”."}},
            {"trash all",
             Mode::Trash,
             {},
             {},
             false,
             {"Nota 100", "Nota 101"},
             lavoro,
             {"Nota 102", "Nota 103"},
             {"2 note andranno in “Eliminate di recente”."}},
            {"pick one of each",
             Mode::Pick,
             {},
             {id(103)},
             false,
             {"Nota 100", "Nota 101", "Nota 102"},
             lavoro,
             {"Nota 103"},
             {"1 nota andrà in “Lavoro”.", "1 nota andrà in “Eliminate di recente”."}},
            {"destination deleted meanwhile: the Inbox",
             Mode::Move,
             archivio,
             {},
             true,
             {"Nota 102", "Nota 103", "Nota 106"},
             std::nullopt,
             {},
             {"2 note andranno in “Inbox”."}},
    };
    const Library original = store->library();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        store->setFolders(original.folders);
        store->setNotes(original.notes);
        store->setTrash({});
        FolderDeleteSheet *sheet = open(progetti);
        EXPECT_EQ(sheet->destination(), lavoro);
        if (c.dest)
            sheet->setDestination(c.dest);
        sheet->setMode(c.mode);
        for (const QUuid &note : c.trashedInPick)
            sheet->noteSwitch(note).second->click();
        if (c.deleteDestFirst)
            store->deleteFolder(*c.dest);
        EXPECT_EQ(sheet->summary(), c.summary);
        sheet->confirmButton()->click();
        EXPECT_FALSE(dialogOpen());
        EXPECT_FALSE(store->folder(progetti).has_value());
        EXPECT_FALSE(store->folder(bozze).has_value());
        EXPECT_EQ(liveTitlesIn(c.destAfter), c.inDest);
        EXPECT_EQ(trashTitles(), c.trashed);
        for (const Note &note : store->notes()) {
            if (note.folderID) {
                EXPECT_TRUE(store->folder(*note.folderID).has_value()) << note.title.toStdString();
            }
        }
    }
}

TEST_F(FolderDeleteSheetTest, PickListFollowsTheSwitchesAndSurvivesModeChanges)
{
    FolderDeleteSheet *sheet = open(lavoro); // four notes, newest first
    sheet->modeButton(Mode::Pick)->click();
    ASSERT_NE(sheet->noteSwitch(id(100)).first, nullptr);
    EXPECT_TRUE(sheet->noteSwitch(id(100)).first->isChecked());
    sheet->noteSwitch(id(100)).second->click();
    sheet->modeButton(Mode::Move)->click();
    EXPECT_EQ(sheet->effectiveKeep().size(), 4);
    EXPECT_TRUE(sheet->pickList()->isHidden());
    sheet->modeButton(Mode::Pick)->click();
    EXPECT_FALSE(sheet->noteSwitch(id(100)).first->isChecked());
    EXPECT_EQ(sheet->effectiveKeep().size(), 3);

    sheet->keepAll(false);
    EXPECT_TRUE(sheet->destinationBlock()->isHidden());
    EXPECT_EQ(sheet->summary(), QStringList{"4 note andranno in “Eliminate di recente”."});
    // Each summary line leads with its symbol.
    const auto symbolShown = [sheet](const QString &name) {
        for (const QLabel *label : sheet->findChildren<QLabel *>()) {
            if (label->property(SheetParts::symbolProperty).toString() == name
                && label->isVisibleTo(sheet))
                return true;
        }
        return false;
    };
    EXPECT_TRUE(symbolShown("trash.circle.fill"));
    EXPECT_FALSE(symbolShown("arrow.right.circle.fill"));
    sheet->keepAll(true);
    EXPECT_FALSE(symbolShown("trash.circle.fill"));
    EXPECT_TRUE(symbolShown("arrow.right.circle.fill"));
    sheet->keepAll(false);
    EXPECT_LE(sheet->pickList()->height(), 240);
    EXPECT_GE(sheet->pickList()->height(), 60);
}

TEST_F(FolderDeleteSheetTest, MenuOffersNeitherTheFolderNorItsSubtree)
{
    FolderDeleteSheet *sheet = open(progetti);
    EXPECT_EQ(texts(sheet->destinationMenu()),
              (QStringList{"Inbox", "-", "ALFA", "Archivio", "Lavoro", "-", "BETA", "Viaggi", "-",
                           "SENZA SEZIONE", "Sparse"}));
    // A section whose only folders go is left out; folders without section
    // are offered as everywhere else.
    sheet = open(lavoro);
    EXPECT_EQ(texts(sheet->destinationMenu()),
              (QStringList{"Inbox", "-", "ALFA", "Archivio", "-", "BETA", "Viaggi", "-",
                           "SENZA SEZIONE", "Sparse"}));
    // The only folder of no section is the one going: no such group.
    sheet = open(sparse);
    EXPECT_EQ(texts(sheet->destinationMenu()),
              (QStringList{"Inbox", "-", "ALFA", "Archivio", "Lavoro", "   Progetti", "      Bozze",
                           "-", "BETA", "Viaggi"}));
}

TEST_F(FolderDeleteSheetTest, ReturnNeverDeletesAndEscapeCancels)
{
    const Library before = store->library();
    FolderDeleteSheet *sheet = open(lavoro);
    sheet->confirmButton()->setFocus();
    press(Qt::Key_Return);
    EXPECT_TRUE(dialogOpen());
    press(Qt::Key_Enter);
    EXPECT_TRUE(dialogOpen());
    press(Qt::Key_Escape);
    EXPECT_FALSE(dialogOpen());
    EXPECT_EQ(store->folders(), before.folders);
    EXPECT_EQ(store->notes(), before.notes);
}

TEST_F(FolderDeleteSheetTest, Screenshots)
{
    FolderDeleteSheet *sheet = open(lavoro);
    saveShot(QStringLiteral("folders-folder-delete.png"));
    sheet->setMode(Mode::Pick);
    sheet->noteSwitch(id(101)).second->click();
    saveShot(QStringLiteral("folders-folder-delete-pick.png"));
}

} // namespace
