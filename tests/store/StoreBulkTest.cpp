// Changes over a selection of notes are one change of the store: one notice
// names every note changed, the lookups answer for the new state, and the
// result is what the one-note operations give one by one.

#include "StoreOpsFixture.h"

namespace {

// Gives the tests a list of notes to work on and a record of what the store says about them. Both
// signals are recorded: notesUpdated for the ids and kind, notesChanged for a bare count, so a
// test can tell one notice for a selection from one for each note.
class StoreBulk : public StoreOpsTest
{
protected:
    // Call it once, after the set-up: notices sent earlier are not recorded, and a second call
    // would connect again and record each later notice twice.
    void recordNotices()
    {
        QObject::connect(&store, &Store::notesUpdated, &store,
                         [this](const NotesChange &change) { notices.append(change); });
        QObject::connect(&store, &Store::notesChanged, &store, [this] { ++changed; });
    }

    // Many notes, so the bulk paths that work the list out anew run too.
    QList<QUuid> addNotes(int count)
    {
        // The ids stand in the order the notes were made. The tests cut slices out of this list
        // and compare them with a notice's ids, order included.
        QList<QUuid> ids;
        for (int i = 0; i < count; ++i)
            ids.append(addNote(QStringLiteral("Nota %1").arg(i)).id);
        return ids;
    }

    // Oldest first, so last() belongs to the operation just run.
    QList<NotesChange> notices;
    int changed = 0;
};

TEST_F(StoreBulk, EachOperationSendsOneNoticeNamingTheChangedNotes)
{
    const Folder target = addFolder(u"Meta"_qs);
    const QList<QUuid> ids = addNotes(100);
    const QUuid unknown = QUuid::createUuid();
    // Note 0 is pinned before recording starts, so the bulk pin below meets one note that needs no
    // change.
    store.update(ids.at(0), false, [](Note &note) { note.pinned = true; });
    // The target folder is shown while it is still empty. The list asked for here is thus the old
    // answer, and the check after the move fails if the store goes on giving it.
    store.setSidebarSelection(SidebarItem::folder(target.id));
    ASSERT_TRUE(store.filteredNoteIDs().isEmpty());
    recordNotices();

    // A repeat and an unknown id are passed over; a note already pinned is not changed.
    store.setPinned(ids + QList<QUuid>{ids.at(1), unknown}, true);
    ASSERT_EQ(notices.size(), 1);
    // Of the 102 ids passed, 99 are named: note 0 was pinned already, the second mention of note 1
    // adds nothing, and the unknown id has no note. The rest keep the order they were passed in.
    EXPECT_EQ(notices.last(), (NotesChange{NotesChange::Kind::Updated, ids.mid(1)}));
    EXPECT_EQ(changed, 1);
    for (const QUuid &id : ids)
        EXPECT_TRUE(store.note(id)->pinned);

    store.moveNotes(ids.mid(0, 70), target.id);
    ASSERT_EQ(notices.size(), 2);
    EXPECT_EQ(notices.last(), (NotesChange{NotesChange::Kind::Updated, ids.mid(0, 70)}));
    EXPECT_EQ(store.noteCount(target.id), 70);
    // Compared as sets, because the order in which the folder shows its notes is not the point
    // here.
    EXPECT_EQ(QSet<QUuid>(store.filteredNoteIDs().cbegin(), store.filteredNoteIDs().cend()),
              QSet<QUuid>(ids.cbegin(), ids.cbegin() + 70))
            << "the list answers for the new state";

    store.addTags(u"viaggio"_qs, ids.mid(0, 3));
    ASSERT_EQ(notices.size(), 3);
    EXPECT_EQ(notices.last(), (NotesChange{NotesChange::Kind::Updated, ids.mid(0, 3)}));
    EXPECT_EQ(store.note(ids.at(2))->tags, QStringList({u"viaggio"_qs}));
    EXPECT_EQ(store.note(ids.at(2))->updatedAt, clock.now()) << "tagging stamps the update";

    // An unknown id alone and an empty list are the two ways to ask for nothing. Both counters
    // must stay at 3, one for each of the pin, the move and the tagging above.
    store.setPinned({unknown}, true);
    store.moveNotes({}, target.id);
    EXPECT_EQ(notices.size(), 3) << "nothing changed, nothing said";
    EXPECT_EQ(changed, 3);
}

// A move names the notes it took elsewhere: those already where they go are
// not changed, and a move of none of them says nothing.
TEST_F(StoreBulk, AMoveNamesOnlyTheNotesThatChangePlace)
{
    const Folder target = addFolder(u"Meta"_qs);
    const QList<QUuid> ids = addNotes(100);
    recordNotices();
    struct Step
    {
        const char *name;
        QList<QUuid> moving;
        // No value means the Inbox, as in a note's own folderID, so the two can be compared
        // directly below.
        std::optional<QUuid> to;
        QList<QUuid> named; // empty: no notice
    };
    // The steps share one store, and each starts where the one before ended. After the first,
    // notes 0 to 69 are in the folder; the second passes 50 to 99 and so names 70 to 99. The
    // fourth takes 90 to 99 out, so the fifth, passing 80 to 99, names 80 to 89. Reordering the
    // steps would make the expected names wrong.
    const QList<Step> steps{
            {"into the folder", ids.mid(0, 70), target.id, ids.mid(0, 70)},
            {"some there already", ids.mid(50, 50), target.id, ids.mid(70, 30)},
            {"all there already", ids.mid(0, 70), target.id, {}},
            {"to the Inbox", ids.mid(90, 10), std::nullopt, ids.mid(90, 10)},
            {"to the Inbox, some there", ids.mid(80, 20), std::nullopt, ids.mid(80, 10)},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        const qsizetype before = notices.size();
        store.moveNotes(step.moving, step.to);
        if (step.named.isEmpty()) {
            EXPECT_EQ(notices.size(), before);
        } else {
            ASSERT_EQ(notices.size(), before + 1);
            EXPECT_EQ(notices.last(), (NotesChange{NotesChange::Kind::Updated, step.named}));
        }
        // Holds for the notes left out of the notice as well: they were already at the
        // destination.
        for (const QUuid &id : step.moving)
            EXPECT_EQ(store.note(id)->folderID, step.to);
    }
    // The first two steps bring in all 100 notes, and the last two take out 10 each.
    EXPECT_EQ(store.noteCount(target.id), 80);
}

TEST_F(StoreBulk, DeleteAndRestoreGoThroughTheTrashAsOneChangeEach)
{
    const QList<QUuid> ids = addNotes(80);
    store.setSidebarSelection(SidebarItem::all());
    const QList<QUuid> listed = store.filteredNoteIDs();
    // Cut from the shown order, not the order of making, so that what stays is exactly the first
    // ten rows.
    const QList<QUuid> gone = listed.mid(10, 70);
    // Row 20 is inside the part that goes, and so is every row after it. The nearest note left is
    // therefore row 9, the last one above the gap.
    store.setSelectedNoteID(listed.at(20));
    recordNotices();
    int trashNotices = 0;
    QObject::connect(&store, &Store::trashChanged, &store, [&] { ++trashNotices; });

    store.deleteNotes(gone);
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices.last(), (NotesChange{NotesChange::Kind::Removed, gone}));
    EXPECT_EQ(trashNotices, 1);
    EXPECT_EQ(store.notes().size(), 10);
    EXPECT_EQ(store.trash().size(), 70);
    EXPECT_EQ(store.filteredNoteIDs(), listed.mid(0, 10));
    EXPECT_EQ(store.selectedNoteID(), listed.at(9)) << "the selection moves to a note left";
    for (const QUuid &id : gone)
        EXPECT_FALSE(store.note(id));

    // Five are left in the trash on purpose: 70 - 65 = 5 there, and 10 + 65 = 75 notes in the
    // library.
    store.restoreNotes(gone.mid(0, 65));
    ASSERT_EQ(notices.size(), 2);
    EXPECT_EQ(notices.last().kind, NotesChange::Kind::Added);
    // The restored ids are compared as a set, unlike the deleted ones, whose order is checked
    // above.
    EXPECT_EQ(QSet<QUuid>(notices.last().ids.cbegin(), notices.last().ids.cend()),
              QSet<QUuid>(gone.cbegin(), gone.cbegin() + 65));
    EXPECT_EQ(trashNotices, 2);
    EXPECT_EQ(store.trash().size(), 5);
    EXPECT_EQ(store.notes().size(), 75);
    for (const QUuid &id : gone.mid(0, 65)) {
        ASSERT_TRUE(store.note(id));
        EXPECT_FALSE(store.note(id)->deletedAt());
        EXPECT_EQ(store.note(id)->updatedAt, clock.now());
    }
    EXPECT_EQ(store.filteredNoteIDs().size(), 75);
    EXPECT_EQ(saved().notes.size(), 75) << "and the file follows";
}

TEST_F(StoreBulk, AFewNotesGoFromTheirPlacesWithEveryLookupAnsweringForTheRest)
{
    const Folder home = addFolder(u"Casa"_qs);
    const Folder work = addFolder(u"Lavoro"_qs);
    QList<Note> notes;
    for (int i = 0; i < 30; ++i) {
        // Ten notes each in the first folder, in the second and in the Inbox, taking turns.
        const std::optional<QUuid> folder = i % 3 == 0   ? std::optional(home.id)
                                            : i % 3 == 1 ? std::optional(work.id)
                                                         : std::nullopt;
        notes.append(addNote(QStringLiteral("Nota %1").arg(i), folder));
    }
    // Changed at different times, so the order by change is not the list's.
    for (int i = 0; i < 30; i += 7) {
        clock.advance(60 * 1000);
        store.update(notes.at(i).id, true, [](Note &note) { note.setBody(u"cambiata"_qs); });
    }
    store.setSidebarSelection(SidebarItem::all());
    // Every lookup built before the notes go.
    const QList<QUuid> listed = store.filteredNoteIDs();
    ASSERT_EQ(store.noteCount(home.id), 10);
    ASSERT_EQ(store.noteTitled(u"Nota 29"_qs)->id, notes.at(29).id);
    // Neither the order of making nor its reverse, so the notice has to keep the order of the
    // request. Notes 0 and 21 are in the first folder, 14 and 29 in none, and the second folder
    // loses nothing.
    const QList<QUuid> gone{notes.at(14).id, notes.at(0).id, notes.at(29).id, notes.at(21).id};
    store.setSelectedNoteID(notes.at(14).id);
    const qsizetype selectedAt = listed.indexOf(notes.at(14).id);
    recordNotices();

    // Note 0 is passed twice and must count once, in the notice as in the trash.
    store.deleteNotes(gone + QList<QUuid>{notes.at(0).id});
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices.last(), (NotesChange{NotesChange::Kind::Removed, gone}));
    EXPECT_EQ(store.trash().size(), 4);
    QList<QUuid> expected = listed;
    for (const QUuid &id : gone)
        expected.removeOne(id);
    EXPECT_EQ(store.filteredNoteIDs(), expected);
    // selectedAt is a row of the old list, used here on the new one: the selection stays at the
    // same row number and takes whichever note stands there now.
    EXPECT_EQ(store.selectedNoteID(), expected.at(selectedAt))
            << "the selection moves to the note that took its place";
    // These copies were taken before some bodies were changed, so just their ids and titles are
    // compared with the store.
    for (const Note &note : std::as_const(notes)) {
        const bool deleted = gone.contains(note.id);
        EXPECT_EQ(store.note(note.id).has_value(), !deleted) << note.title.toStdString();
        if (!deleted) {
            EXPECT_EQ(store.note(note.id)->title, note.title);
            EXPECT_EQ(store.noteTitled(note.title)->id, note.id);
        } else {
            EXPECT_FALSE(store.noteTitled(note.title)) << note.title.toStdString();
        }
    }
    EXPECT_EQ(store.noteCount(home.id), 8);
    EXPECT_EQ(store.noteCount(work.id), 10);
    EXPECT_EQ(saved().notes.size(), 26) << "and the file follows";
}

} // namespace
