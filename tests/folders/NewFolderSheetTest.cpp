/*
 * Checks the sheet that asks for the name and place of a new folder, from the request that opens
 * it to the folder it adds to the store. A request is first turned into a starting place, which
 * the menu or setPlace can change; creating then uses the name field and the place of that moment.
 * The tests read the result from the end of the store's folder list, so they rely on a new folder
 * being added last. Where nothing may be created, the whole list is compared with a copy taken
 * before.
 */
#include "FoldersFixture.h"

#include "appearance/Theme.h"
#include "folders/NewFolderSheet.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

using Place = NewFolderSheet::Place;

// The defaults let a test give only what matters to it: requestFor(alfa) sets a section alone,
// requestFor({}, bozze) a parent alone.
NewFolderRequest requestFor(std::optional<QUuid> section, std::optional<QUuid> parent = {},
                            bool noSection = false)
{
    NewFolderRequest request;
    request.sectionID = section;
    request.parentID = parent;
    request.noSection = noSection;
    return request;
}

class NewFolderSheetTest : public FoldersTest
{
protected:
    NewFolderSheet *open(NewFolderRequest request)
    {
        return host(new NewFolderSheet(*store, request));
    }
};

TEST(NewFolderPlace, RequestChoosesThePlaceItOpensOn)
{
    const QUuid s = fixture::id(1);
    const QUuid f = fixture::id(2);
    struct Case
    {
        const char *name;
        NewFolderRequest request;
        Place place;
    };
    const Case cases[] = {
            {"parent wins over no section", requestFor(s, f, true), Place::folder(f)},
            {"no section wins over the section", requestFor(s, {}, true), Place::none()},
            {"a section", requestFor(s), Place::section(s)},
            {"nothing", {}, Place::none()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NewFolderSheet::initialPlace(c.request), c.place) << c.name;
}

TEST_F(NewFolderSheetTest, BlankNameCreatesNothingAndReturnKeepsTheSheet)
{
    NewFolderSheet *sheet = open(requestFor(alfa));
    const QList<Folder> before = store->folders();
    sheet->nameField()->setFocus();
    // Three spaces make the field's text non-empty but still blank, so testing for an empty text
    // alone would enable the button.
    QTest::keyClicks(sheet->nameField(), QStringLiteral("   "));
    EXPECT_FALSE(sheet->createButton()->isEnabled());
    press(Qt::Key_Return, sheet->nameField());
    EXPECT_TRUE(dialogOpen());
    EXPECT_EQ(store->folders(), before);
}

TEST_F(NewFolderSheetTest, CreaLooksDisabledUntilThereIsAName)
{
    NewFolderSheet *sheet = open(requestFor(alfa));
    QPushButton *create = sheet->createButton();
    // The capsule's colour beside its text, where no letter is drawn.
    const auto capsule = [create] {
        const QImage picture = create->grab().toImage();
        // Halfway across, and a sixth of the way down plus 2 pixels: in a picture 36 pixels high
        // that is row 8, above the letters.
        return picture.pixelColor(picture.width() / 2, picture.height() / 6 + 2);
    };
    ASSERT_FALSE(create->isEnabled());
    const QColor disabled = capsule();
    QTest::keyClicks(sheet->nameField(), QStringLiteral("Idee"));
    ASSERT_TRUE(create->isEnabled());
    const QColor enabled = capsule();
    EXPECT_EQ(enabled.rgb(), PaletteEnvironment::of(create).accent.rgb());
    // The two differences are added, each from a scale of 0 to 255: 40 in saturation and 30 in
    // value make 70 and pass, while 30 and 30 make 60 and fail.
    EXPECT_GT(std::abs(enabled.saturation() - disabled.saturation())
                      + std::abs(enabled.value() - disabled.value()),
              60)
            << enabled.name().toStdString() << " " << disabled.name().toStdString();
}

TEST_F(NewFolderSheetTest, ReturnCreatesTheTrimmedNameInThePlaceAndSelectsNothing)
{
    // A known selection is set first, so that a sheet that selected its new folder would show up
    // in the check at the end.
    store->setSidebarSelection(SidebarItem::all());
    NewFolderSheet *sheet = open(requestFor(alfa));
    sheet->nameField()->setFocus();
    QTest::keyClicks(sheet->nameField(), QStringLiteral("  Ricette \t"));
    press(Qt::Key_Return, sheet->nameField());
    EXPECT_FALSE(dialogOpen());
    const Folder created = store->folders().last();
    EXPECT_EQ(created.name, QStringLiteral("Ricette"));
    EXPECT_EQ(created.sectionID, alfa);
    EXPECT_FALSE(created.parentID.has_value());
    EXPECT_EQ(store->sidebarSelection(), SidebarItem::all());
    EXPECT_FALSE(store->renamingFolderID().has_value());
}

TEST_F(NewFolderSheetTest, EachPlaceReachesTheStore)
{
    struct Case
    {
        const char *name;
        Place place;
        std::optional<QUuid> parent;
        std::optional<QUuid> section;
    };
    // A folder made inside another carries only its parent and leaves its own section empty. No
    // case uses Alfa, where the sheet opens, so a place that was not taken over would be noticed.
    const Case cases[] = {
            {"section", Place::section(beta), {}, beta},
            {"folder", Place::folder(progetti), progetti, {}},
            {"outside every section", Place::none(), {}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        NewFolderSheet *sheet = open(requestFor(alfa));
        sheet->setPlace(c.place);
        sheet->nameField()->setText(QStringLiteral("Nuova"));
        sheet->createButton()->click();
        const Folder created = store->folders().last();
        EXPECT_EQ(created.parentID, c.parent);
        EXPECT_EQ(created.sectionID, c.section);
    }
}

TEST_F(NewFolderSheetTest, ParentDeletedMeanwhileGivesATopFolderOfItsSection)
{
    // The request names only the parent, so Alfa can come only from where Bozze stood, under
    // Lavoro and Progetti. Bozze is deleted while the sheet is open, before create() runs.
    NewFolderSheet *sheet = open(requestFor({}, bozze));
    sheet->nameField()->setText(QStringLiteral("Orfana"));
    store->deleteFolder(bozze);
    sheet->create();
    const Folder created = store->folders().last();
    EXPECT_EQ(created.name, QStringLiteral("Orfana"));
    EXPECT_FALSE(created.parentID.has_value());
    EXPECT_EQ(created.sectionID, alfa);
}

TEST_F(NewFolderSheetTest, MenuListsEverySectionAndTheFoldersWithoutSection)
{
    NewFolderSheet *sheet = open(requestFor({}, sparse));
    EXPECT_EQ(sheet->placeText(), QStringLiteral("Sparse"));
    // Depth inside a section is shown by three spaces a level: Progetti, one level down, gets 3
    // and Bozze, two down, gets 6.
    const QStringList expected{
            QStringLiteral("Senza sezione"),
            QStringLiteral("-"),
            QStringLiteral("ALFA [Al primo livello|-|Archivio|Lavoro|   Progetti|      Bozze]"),
            QStringLiteral("BETA [Al primo livello|-|Viaggi]"),
            QStringLiteral("-"),
            QStringLiteral("Dentro una cartella senza sezione"),
            QStringLiteral("Sparse"),
    };
    EXPECT_EQ(texts(sheet->placeMenu()), expected);
    // The folder without section carries no mark, even as the place.
    EXPECT_TRUE(action(sheet->placeMenu(), QStringLiteral("Sparse"))->icon().isNull());

    // A section without folders has no divider; without unsectioned
    // folders the last part goes.
    store->setFolders({fixture::folder(10, "Lavoro", {}, alfa, 1)});
    EXPECT_EQ(texts(sheet->placeMenu()),
              (QStringList{"Senza sezione", "-", "ALFA [Al primo livello|-|Lavoro]",
                           "BETA [Al primo livello]"}));
    // Both sections have an entry with this text. The search goes in menu order and stops at the
    // first match, so this is Alfa's.
    action(sheet->placeMenu(), QStringLiteral("Al primo livello"))->trigger();
    EXPECT_EQ(sheet->place(), Place::section(alfa));
    EXPECT_EQ(sheet->placeText(), QStringLiteral("Alfa"));
}

TEST_F(NewFolderSheetTest, EscapeAndAnnullaCreateNothing)
{
    const QList<Folder> before = store->folders();
    NewFolderSheet *sheet = open({});
    sheet->nameField()->setText(QStringLiteral("Mai"));
    press(Qt::Key_Escape, sheet->nameField());
    EXPECT_FALSE(dialogOpen());
    sheet = open({});
    sheet->nameField()->setText(QStringLiteral("Mai"));
    sheet->cancelButton()->click();
    EXPECT_FALSE(dialogOpen());
    EXPECT_EQ(store->folders(), before);
}

TEST_F(NewFolderSheetTest, Screenshot)
{
    NewFolderSheet *sheet = open(requestFor({}, progetti));
    sheet->nameField()->setText(QStringLiteral("Ricette di casa"));
    saveShot(QStringLiteral("folders-new-folder.png"));
}

// Return creates from the field also after Tab went round the sheet's
// buttons, "Crea" among them.
TEST_F(NewFolderSheetTest, ReturnCreatesAfterTabWentRound)
{
    NewFolderSheet *sheet = open(requestFor(alfa));
    sheet->nameField()->setFocus();
    QTest::keyClicks(sheet->nameField(), QStringLiteral("Ricette"));
    // The round ends with the focus back in the field, after it has passed over the buttons.
    ASSERT_TRUE(tabRound(sheet->nameField()));
    // In a QDialog an auto-default button becomes the default one while it has the focus, so
    // another button could have kept the role that Return relies on.
    EXPECT_TRUE(sheet->createButton()->isDefault());
    press(Qt::Key_Return, sheet->nameField());
    EXPECT_FALSE(dialogOpen());
    EXPECT_EQ(store->folders().last().name, QStringLiteral("Ricette"));
}

} // namespace
