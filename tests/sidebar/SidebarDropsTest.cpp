/*
 * Drops notes, folders and sections on the sidebar's rows and checks both the answer of the drop
 * and the store afterwards. A test builds payload strings, the fixture wraps them in mime data and
 * sends the drag events to the list's viewport, and the row under the point decides what happens.
 * For a folder over a folder row the height within the row matters too. Refused drops are compared
 * with a copy of the library taken before them.
 */
#include "SidebarFixture.h"

class SidebarDropsTest : public SidebarFixture
{
protected:
    // Folder rows exist only in open sections, and the fixture starts with both folded, so they
    // are unfolded before the view is built.
    void SetUp() override
    {
        unfold(alfa);
        unfold(beta);
        showView();
    }

    // A payload is a kind, a colon and the id as uuidText writes it, in capitals.
    static QString note(const QUuid &n) { return "note:" + LibraryJson::uuidText(n); }
    static QString folderPayload(const QUuid &f) { return "folder:" + LibraryJson::uuidText(f); }
    static QString sectionPayload(const QUuid &s) { return "section:" + LibraryJson::uuidText(s); }
};

TEST_F(SidebarDropsTest, NotesLandOnRowsByTheStoresRules)
{
    EXPECT_TRUE(dropPayloads({note(id(101))}, pointIn(rowOf(rowKey(SidebarItem::pinned())))));
    EXPECT_TRUE(store->note(id(101))->pinned);

    // The recent notes follow from viewing, so a drop there is refused and note 102 stays in
    // Progetti.
    EXPECT_FALSE(dropPayloads({note(id(102))}, pointIn(rowOf(rowKey(SidebarItem::recent())))));
    EXPECT_EQ(store->note(id(102))->folderID, progetti);

    EXPECT_TRUE(
            dropPayloads({note(id(104))}, pointIn(rowOf(rowKey(SidebarItem::tagNamed("casa"))))));
    EXPECT_TRUE(store->note(id(104))->tags.contains("casa"));

    // Dropping on the Inbox row takes the note out of its folder.
    EXPECT_TRUE(dropPayloads({note(id(102))}, pointIn(rowOf(rowKey(SidebarItem::unfiled())))));
    EXPECT_FALSE(store->note(id(102))->folderID);

    EXPECT_TRUE(dropPayloads({note(id(104))}, pointIn(rowOf(folderKey(archivio)), 0.8)));
    EXPECT_EQ(store->note(id(104))->folderID, archivio);
}

TEST_F(SidebarDropsTest, TextFromAnotherProgramChangesNothing)
{
    const Library before = store->library();
    QMimeData foreign;
    // The text has the very form of valid payloads but comes only as plain text, so the drop must
    // tell its own format from text that looks alike.
    foreign.setText(note(id(101)) + "\n" + folderPayload(viaggi));
    EXPECT_FALSE(drop(&foreign, pointIn(rowOf(rowKey(SidebarItem::pinned())))));
    EXPECT_FALSE(drop(&foreign, pointIn(rowOf(folderKey(archivio)), 0.8)));
    EXPECT_FALSE(drop(&foreign, pointIn(rowOf(sectionKey(alfa)))));
    EXPECT_FALSE(drop(&foreign, pointIn(rowOf("nosection"))));
    EXPECT_TRUE(sameLibrary(store->library(), before));

    // Our own drag carries the same lines as plain text for other programs.
    std::unique_ptr<QMimeData> ours(DragMime::make({note(id(101))}));
    EXPECT_EQ(ours->text(), note(id(101)));
}

TEST_F(SidebarDropsTest, AFolderRowTellsBeforeFromInsideByItsBands)
{
    // The upper band: Viaggi goes just before Archivio, a root of Alfa.
    const QPoint upper = pointIn(rowOf(folderKey(archivio)), 0.2);
    EXPECT_TRUE(dropPayloads({folderPayload(viaggi)}, upper));
    EXPECT_EQ(store->folder(viaggi)->sectionID, alfa);
    EXPECT_FALSE(store->folder(viaggi)->parentID);
    // The fallbacks make a missing order fail: without one, Viaggi would count as 99 and Archivio
    // as -1, and neither could pass the comparison by accident.
    EXPECT_LT(store->folder(viaggi)->order.value_or(99),
              store->folder(archivio)->order.value_or(-1));

    // The lower part: Viaggi becomes a child of Archivio.
    EXPECT_TRUE(dropPayloads({folderPayload(viaggi)}, pointIn(rowOf(folderKey(archivio)), 0.8)));
    // The same payload on the same row, at 0.8 of its height instead of 0.2, now sets a parent.
    EXPECT_EQ(store->folder(viaggi)->parentID, archivio);

    // A note over the upper band goes inside; a folder on itself does nothing.
    EXPECT_TRUE(dropPayloads({note(id(104))}, pointIn(rowOf(folderKey(lavoro)), 0.2)));
    EXPECT_EQ(store->note(id(104))->folderID, lavoro);
    EXPECT_FALSE(dropPayloads({folderPayload(lavoro)}, pointIn(rowOf(folderKey(lavoro)), 0.8)));
    EXPECT_FALSE(dropPayloads({folderPayload(lavoro)}, pointIn(rowOf(folderKey(progetti)), 0.8)))
            << "a folder never goes inside its own descendant";
    EXPECT_EQ(store->folder(progetti)->parentID, lavoro);
}

TEST_F(SidebarDropsTest, SectionHeadersTakeFoldersAndSectionsButNotNotes)
{
    EXPECT_TRUE(dropPayloads({folderPayload(progetti)}, pointIn(rowOf(sectionKey(beta)))));
    // A folder dropped on a header becomes a root of that section, even if it had a parent.
    EXPECT_FALSE(store->folder(progetti)->parentID);
    EXPECT_EQ(store->folder(progetti)->sectionID, beta);
    EXPECT_EQ(store->folder(bozze)->parentID, progetti) << "sub-folders move along";

    EXPECT_TRUE(dropPayloads({sectionPayload(beta)}, pointIn(rowOf(sectionKey(alfa)))));
    // A section dropped on another's header goes before it, so Beta comes ahead of Alfa.
    EXPECT_EQ(store->sortedSections().first().id, beta);
    EXPECT_FALSE(dropPayloads({sectionPayload(beta)}, pointIn(rowOf(sectionKey(beta)))));

    const Library before = store->library();
    EXPECT_FALSE(dropPayloads({note(id(104))}, pointIn(rowOf(sectionKey(alfa)))));
    // A section that does not exist moves nothing and the drop fails.
    EXPECT_FALSE(dropPayloads({sectionPayload(id(999))}, pointIn(rowOf(sectionKey(alfa)))));
    EXPECT_TRUE(sameLibrary(store->library(), before));
}

TEST_F(SidebarDropsTest, TheBlockWithoutSectionTakesOnlyFolders)
{
    const Library before = store->library();
    // With no folder among the payloads the drop as a whole is refused.
    EXPECT_FALSE(dropPayloads({note(id(101)), sectionPayload(alfa)}, pointIn(rowOf("nosection"))));
    EXPECT_FALSE(dropPayloads({folderPayload(id(999))}, pointIn(rowOf("nosection"))));
    EXPECT_TRUE(sameLibrary(store->library(), before));

    // In a mixed drop the folders move although a note lies between them, and the drop counts as
    // taken.
    EXPECT_TRUE(dropPayloads({folderPayload(bozze), note(id(101)), folderPayload(viaggi)},
                             pointIn(rowOf("nosection"))));
    for (const QUuid &moved : {bozze, viaggi}) {
        EXPECT_FALSE(store->folder(moved)->parentID);
        EXPECT_FALSE(store->folder(moved)->sectionID);
    }
    EXPECT_TRUE(model().rowOf(folderKey(bozze)));
}

TEST_F(SidebarDropsTest, DragsOfFolderRowsAndHeadersCarryTheirPayloads)
{
    EXPECT_EQ(list().dragPayloads(rowOf(folderKey(lavoro))), QStringList({folderPayload(lavoro)}));
    EXPECT_EQ(list().dragPayloads(rowOf(sectionKey(alfa))), QStringList({sectionPayload(alfa)}));
    // Fixed rows have nothing to carry: an empty list means no payload to drag.
    EXPECT_TRUE(list().dragPayloads(rowOf(rowKey(SidebarItem::all()))).isEmpty());
    EXPECT_TRUE(folderPayload(lavoro).endsWith(LibraryJson::uuidText(lavoro)));
    EXPECT_EQ(LibraryJson::uuidText(lavoro), LibraryJson::uuidText(lavoro).toUpper());
}
