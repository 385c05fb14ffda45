#include "FoldersFixture.h"

#include "folders/SectionDeleteSheet.h"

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

    static inline const QUuid gamma = fixture::id(3);

    void addGamma()
    {
        QList<Notebook> sections = store->sections();
        Notebook third = fixture::section(3, "Gamma", 7);
        third.order = 2;
        sections.append(third);
        store->setSections(sections);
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
                 QList<Folder> folders = store->folders();
                 folders.append(fixture::folder(40, "Nuova", {}, alfa, 2));
                 store->setFolders(folders);
             },
             beta, beta, beta, false},
            {"a chosen section deleted meanwhile gives way to the one left",
             [this](SectionDeleteSheet &sheet) {
                 addGamma();
                 sheet.setTarget(lavoro, gamma);
                 sheet.setLooseTo(gamma);
                 QList<Notebook> sections = store->sections();
                 sections.removeLast();
                 store->setSections(sections);
             },
             beta, beta, std::nullopt, false},
    };
    const Library original = store->library();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        store->setSections(original.sections);
        store->setFolders(original.folders);
        store->setNotes(original.notes);
        SectionDeleteSheet *sheet = open(alfa);
        c.choose(*sheet);
        EXPECT_EQ(!sheet->infoLine()->isHidden(), c.info);
        sheet->confirmButton()->click();
        EXPECT_FALSE(dialogOpen());
        EXPECT_FALSE(store->section(alfa).has_value());
        EXPECT_EQ(store->notes().size(), original.notes.size());
        EXPECT_TRUE(store->trash().isEmpty());
        const auto placeOf = [&](const QUuid &folder) -> std::optional<QUuid> {
            const std::optional<Folder> found = store->folder(folder);
            return found ? found->sectionID : std::nullopt;
        };
        EXPECT_EQ(placeOf(lavoro), c.lavoroIn);
        EXPECT_EQ(store->folder(lavoro).has_value(), c.lavoroIn.has_value());
        EXPECT_EQ(placeOf(archivio), c.archivioIn);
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
        if (!c.lavoroIn) {
            EXPECT_TRUE(store->note(id(103))->isInbox());
        } else {
            EXPECT_EQ(store->note(id(103))->folderID, bozze);
        }
    }
}

TEST_F(SectionDeleteSheetTest, LabelsFollowTheChoices)
{
    SectionDeleteSheet *sheet = open(alfa);
    EXPECT_EQ(sheet->targetLabel(lavoro), QStringLiteral("BETA"));
    EXPECT_TRUE(sheet->infoLine()->isHidden());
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

    store->setNotes(store->notes() + QList<Note>{[] {
                        Note extra = fixture::note(107, QStringLiteral("Nota 107"));
                        extra.sectionID = alfa;
                        return extra;
                    }()});
    EXPECT_EQ(sheet->looseText()->text(), QStringLiteral("2 note senza cartella"));
}

TEST_F(SectionDeleteSheetTest, TheOnlySectionCannotBeDeletedAndSaysWhy)
{
    store->setSections({store->sections().first()});
    SectionDeleteSheet *sheet = open(alfa);
    EXPECT_FALSE(sheet->confirmButton()->isEnabled());
    EXPECT_FALSE(sheet->reason()->isHidden());
    EXPECT_EQ(sheet->targetLabel(lavoro), QStringLiteral("Elimina"));
    EXPECT_EQ(sheet->looseLabel(), QStringLiteral("Inbox"));
    EXPECT_EQ(texts(sheet->folderMenu(lavoro)), (QStringList{"-", "Elimina cartella"}));
    sheet->confirm();
    EXPECT_TRUE(store->section(alfa).has_value());
}

TEST_F(SectionDeleteSheetTest, AnEmptySectionShowsOnlyTheQuestionAndReturnNeverDeletes)
{
    addGamma();
    SectionDeleteSheet *sheet = open(gamma);
    EXPECT_TRUE(sheet->folderMenu(lavoro) == nullptr);
    EXPECT_TRUE(sheet->looseText()->parentWidget()->isHidden());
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
    sheet->setTarget(archivio, std::nullopt);
    saveShot(QStringLiteral("folders-section-delete.png"));
}

} // namespace
