/*
 * Checks the rows of the sidebar as plain data, without showing a view. SidebarOutline and
 * SidebarCounts are read from the store, and sidebarEntries joins them with the folds into one
 * flat list, from top to bottom. The tests look rows up by key and compare titles, counts, depth
 * and colours. The later ones hold the counts against the store's own allTags() and against a
 * simple loop over the notes.
 */
#include "SidebarFixture.h"

#include "appearance/Theme.h"
#include "sidebar/SidebarEntries.h"

namespace {

using Kind = SidebarEntry::Kind;

// The folds are passed in by hand, so the ones the fixture keeps in the settings play no part
// here.
QList<SidebarEntry> entriesOf(const Store &store, const QSet<QUuid> &collapsed,
                              bool tagsCollapsed = false)
{
    return sidebarEntries(SidebarOutline::of(store), SidebarCounts::of(store), collapsed,
                          tagsCollapsed);
}

QStringList titles(const QList<SidebarEntry> &entries)
{
    QStringList result;
    for (const SidebarEntry &entry : entries)
        result.append(entry.title);
    return result;
}

// Returns a pointer into the given list, valid only until that list is changed or assigned again;
// null when no row has the key.
const SidebarEntry *find(const QList<SidebarEntry> &entries, const QString &key)
{
    for (const SidebarEntry &entry : entries) {
        if (entry.key() == key)
            return &entry;
    }
    return nullptr;
}

} // namespace

class SidebarEntriesTest : public SidebarFixture
{
};

TEST_F(SidebarEntriesTest, AnEmptyLibraryShowsTheFixedRowsTheSectionsAndTheBlockWithoutSection)
{
    store->setNotes({});
    store->setFolders({});
    const QList<SidebarEntry> entries = entriesOf(*store, {alfa, beta});
    // No trash row and no tags title show, since nothing was deleted and the tags went with the
    // notes. Section names are shown in capitals.
    EXPECT_EQ(titles(entries),
              QStringList({"Inbox", "Tutte le note", "Fissate", "Ultime viste", "SEZIONI", "ALFA",
                           "BETA", "SENZA SEZIONE", "Nuova cartella"}));
    for (const SidebarEntry &entry : entries)
        EXPECT_EQ(entry.count, 0) << entry.title.toStdString();
}

TEST_F(SidebarEntriesTest, CountsTheLibraryAsEachRowNamesIt)
{
    // Note 103 was the only one in Viaggi, so four notes remain and Beta's count falls to 0.
    store->deleteNote(id(103));
    store->markViewed(id(102));
    store->markViewed(id(100)); // pinned: not among the recent notes
    const QList<SidebarEntry> entries = entriesOf(*store, {alfa, beta});
    const auto count = [&](const QString &key) {
        const SidebarEntry *entry = find(entries, key);
        // A missing row gives -1, so it cannot pass for a row that counts 0.
        return entry ? entry->count : -1;
    };
    EXPECT_EQ(count(rowKey(SidebarItem::unfiled())), 1);
    EXPECT_EQ(count(rowKey(SidebarItem::all())), 4);
    EXPECT_EQ(count(rowKey(SidebarItem::pinned())), 1);
    EXPECT_EQ(count(rowKey(SidebarItem::recent())), 1);
    EXPECT_EQ(count("trash"), 1);
    // Folded sections count the notes of their folders at every depth.
    EXPECT_EQ(count(sectionKey(alfa)), 3);
    EXPECT_EQ(count(sectionKey(beta)), 0);
    EXPECT_EQ(count(rowKey(SidebarItem::tagNamed("casa"))), 1);
    EXPECT_EQ(count(rowKey(SidebarItem::tagNamed("idee"))), 1);
}

TEST_F(SidebarEntriesTest, AnOpenSectionListsItsTreeWithTrailsAndFoldedBranchesStayShut)
{
    QList<SidebarEntry> entries = entriesOf(*store, {beta});
    const SidebarEntry *header = find(entries, sectionKey(alfa));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->count, 0) << "an open section shows no count";
    QStringList shown;
    for (const SidebarEntry &entry : entries) {
        if (entry.kind == Kind::Folder)
            shown.append(QStringLiteral("%1:%2").arg(entry.title).arg(entry.depth));
    }
    // Roots have depth 1 and each level adds one. Beta is folded, so Viaggi is missing; Sparse
    // comes last, from the block without section.
    EXPECT_EQ(shown, QStringList({"Archivio:1", "Lavoro:1", "Progetti:2", "Bozze:3", "Sparse:1"}));

    const SidebarEntry *bozzeRow = find(entries, folderKey(bozze));
    ASSERT_TRUE(bozzeRow);
    // Lavoro is the last root of Alfa, Progetti the only child of Lavoro.
    EXPECT_EQ(bozzeRow->trail, QList<bool>({false, false, false}));
    // A trail has one value for each level, true where a sibling follows further down. Lavoro
    // follows Archivio, so its line goes on.
    EXPECT_EQ(find(entries, folderKey(archivio))->trail, QList<bool>({true}));
    EXPECT_EQ(bozzeRow->guide, SidebarTint::ofPastel(3)) << "lines take the section's colour";
    // Sparse has no section to take a colour from.
    EXPECT_EQ(find(entries, folderKey(sparse))->guide, SidebarTint::secondary());
    EXPECT_EQ(find(entries, folderKey(progetti))->tint, SidebarTint::ofPastel(std::nullopt));

    // The assignment replaces the list, so header and bozzeRow must not be used from here on.
    entries = entriesOf(*store, {beta, lavoro});
    EXPECT_TRUE(find(entries, folderKey(lavoro))->collapsed);
    EXPECT_FALSE(find(entries, folderKey(progetti)));
    // Folding Lavoro hides what is below it, but not the row for a new folder at the end of Alfa.
    EXPECT_TRUE(find(entries, "new/" + LibraryJson::uuidText(alfa)));
}

TEST_F(SidebarEntriesTest, FoldedTagsKeepTheirTitleAndNamesAreShownAsTyped)
{
    // The tag is given the title of a fixed row, to show that the two keep separate keys and that
    // userText marks the typed one.
    store->update(id(104), false, [](Note &note) { note.tags = {"Inbox"}; });
    QList<SidebarEntry> entries = entriesOf(*store, {}, true);
    EXPECT_TRUE(find(entries, "tags"));
    EXPECT_FALSE(find(entries, rowKey(SidebarItem::tagNamed("casa"))));
    entries = entriesOf(*store, {}, false);
    const SidebarEntry *tag = find(entries, rowKey(SidebarItem::tagNamed("Inbox")));
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->title, "Inbox");
    EXPECT_TRUE(tag->userText);
    EXPECT_EQ(tag->tint.resolve(Palette::qLight()), Palette::qLight().tagColor("Inbox"));
}

TEST_F(SidebarEntriesTest, TagsCountedTogetherComeInTheStoresOrderOfTags)
{
    // Each row: the tags of the first notes, in turn.
    const QList<QStringList> cases{
            {"zeta", "alfa", "Beta", "beta", "alfa"},
            {"Cartella 10", "Cartella 2", "cartella 2", "Cartella 02"},
            {"è", "e", "E", "é", "ea"},
            {"x", "x", "x"},
            // The same letter written in two ways, which the collation
            // cannot tell apart: the library's first comes first.
            {QStringLiteral("caf\u00e9"), QStringLiteral("cafe\u0301"), "b"},
            {QStringLiteral("cafe\u0301"), QStringLiteral("caf\u00e9"), "b"},
            {},
    };
    for (const QStringList &tags : cases) {
        // The five notes take the row's tags by position and the rest get none, so tags left by
        // the previous row cannot remain.
        QList<Note> notes = store->notes();
        for (qsizetype i = 0; i < notes.size(); ++i)
            notes[i].tags = i < tags.size() ? QStringList{tags.at(i)} : QStringList{};
        store->setNotes(notes);
        // The store's own list is the measure, both for the full count and for ordering totals
        // counted elsewhere.
        const QList<TagInfo> expected = store->allTags();
        const QString row = tags.join(u',');
        EXPECT_EQ(SidebarCounts::of(*store).tags, expected) << row.toStdString();
        // A hash keeps no order, so for names that collate alike orderedTags has to turn to the
        // store to learn which comes first.
        QHash<QString, int> totals;
        for (const QString &tag : tags)
            ++totals[tag];
        EXPECT_EQ(SidebarCounts::orderedTags(*store, totals), expected) << row.toStdString();
    }
}

// A large library is counted in parts on several threads: the counts are
// those of a count note by note, whatever the parts and wherever a folder's
// or a tag's notes fall among them.
TEST_F(SidebarEntriesTest, ALargeLibraryCountsAsNoteByNote)
{
    using namespace fixture;
    // n % 3 reaches only the first three places: Lavoro, no folder, Progetti. Viaggi goes to the
    // last 39 notes instead, with size 2049 those from n = 2010 to 2048. With size 1 the single
    // note lies in Viaggi.
    const QList<std::optional<QUuid>> folders = {lavoro, std::nullopt, progetti, viaggi, lavoro};
    const QStringList names = {"casa", "idee", "Casa", "zeta", "è"};
    for (const int size : {1, 2047, 2049, 6001, 20000}) {
        QList<Note> notes;
        notes.reserve(size);
        for (int n = 0; n < size; ++n) {
            Note note = fixture::note(1000 + n, QStringLiteral("Nota %1").arg(n), at(9));
            note.pinned = n % 7 == 3;
            // Some folders and tags only in the last part, one only in the first.
            note.folderID = n > size - 40 ? viaggi : folders.at(n % 3);
            // Every fifth note goes without a name from the cycle, so some notes have no tag.
            // "casa" and "Casa" both occur and must be counted apart.
            if (n % 5 != 0)
                note.tags = {names.at(n % 3)};
            // This gives some notes two tags: n = 1 has "idee" and "zeta", while n = 45 has "zeta"
            // alone.
            if (n % 11 == 1)
                note.tags.append(names.at(3));
            if (n == 0)
                note.tags.append(names.at(4));
            notes.append(note);
        }
        store->setNotes(notes);

        // The expected numbers come from one plain pass over the same notes, on a single thread.
        int pinned = 0;
        int inbox = 0;
        QHash<QUuid, int> inFolder;
        QHash<QString, int> tagged;
        // as_const keeps the loop from detaching the list, which would copy all the notes if their
        // data is shared.
        for (const Note &note : std::as_const(notes)) {
            pinned += note.pinned;
            inbox += note.isInbox();
            if (note.folderID)
                ++inFolder[*note.folderID];
            for (const QString &tag : note.tags)
                ++tagged[tag];
        }
        const SidebarCounts counts = SidebarCounts::of(*store);
        EXPECT_EQ(counts.all, size);
        EXPECT_EQ(counts.pinned, pinned) << size;
        EXPECT_EQ(counts.inbox, inbox) << size;
        // The hashes must match key for key, so a folder without notes may not appear with a 0.
        EXPECT_EQ(counts.folders, inFolder) << size;
        // As a hash this comparison ignores order and checks the numbers alone; the last check
        // covers the order too.
        QHash<QString, int> shown;
        for (const TagInfo &tag : counts.tags)
            shown.insert(tag.name, tag.count);
        EXPECT_EQ(shown, tagged) << size;
        EXPECT_EQ(counts.tags, store->allTags()) << size;
    }
}
