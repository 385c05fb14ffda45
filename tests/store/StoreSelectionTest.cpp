/*
 * Checks what moving the selection does to the library, the recent list and the settings. The
 * tests add notes through the fixture, select them by id or go home, and read the outcome back
 * from the store and from the settings. Leaving a note is what discards a blank one or titles an
 * untitled one, so those tests select the note first and something else, or nothing, afterwards.
 */
#include "StoreOpsFixture.h"

#include <QTemporaryDir>

using namespace Qt::Literals::StringLiterals;

namespace {

class StoreSelection : public StoreOpsTest
{
protected:
    Note addBlank()
    {
        Note n = addNote(QString());
        // The body is whitespace rather than empty, so the tests also cover that spaces, tabs and
        // newlines count as blank.
        store.update(n.id, false, [](Note &note) { note.setBody(u"  \n\t\n"_s); });
        // The update changes the stored note and not n, so the caller gets a copy read back by id.
        return *store.note(n.id);
    }
    Note addUntitled(const QString &body)
    {
        Note n = addNote(QString());
        store.update(n.id, false, [&](Note &note) { note.setBody(body); });
        return *store.note(n.id);
    }
    QStringList storedRecent() const { return settings.stringList(u"recentViewed"_s); }
};

TEST_F(StoreSelection, LeavingABlankNoteDiscardsItForGood)
{
    const Note blank = addBlank();
    const Note other = addNote(u"Altra"_s);
    store.setSelectedNoteID(blank.id);
    settle();
    // Saves were settled just before, so the pending save checked below must come from this change
    // of selection.
    store.setSelectedNoteID(other.id);
    EXPECT_FALSE(store.note(blank.id));
    EXPECT_TRUE(store.trash().isEmpty());
    EXPECT_TRUE(store.isSavePending());
    EXPECT_EQ(saved().notes.size(), 1);
}

TEST_F(StoreSelection, LeavingANoteWithTextGivesItTheDefaultTitle)
{
    struct Case
    {
        const char *name;
        QString title;
        QString body;
        bool withAttachment;
        QString expectedTitle; // empty: the default title
    };
    const Case cases[] = {
            {"body only", QString(), u"una riga 🚀"_s, false, QString()},
            {"attachment only", u"  "_s, QString(), true, QString()},
            {"titled", u"Città"_s, u"testo"_s, false, u"Città"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Note left = addNote(c.title);
        store.update(left.id, false, [&](Note &n) {
            n.setBody(c.body);
            // An attachment alone is enough to keep a note whose title is spaces and whose body is
            // empty.
            if (c.withAttachment)
                n.setAttachments({Attachment{}});
        });
        // Read again after the update, because the times compared below must be those the note had
        // just before it was left.
        left = *store.note(left.id);
        const Note next = addNote(u"Dopo"_s);
        store.setSelectedNoteID(left.id);
        store.setSelectedNoteID(next.id);
        const std::optional<Note> after = store.note(left.id);
        ASSERT_TRUE(after);
        const QString expected =
                c.expectedTitle.isEmpty() ? Store::defaultTitle(left.createdAt) : c.expectedTitle;
        EXPECT_EQ(after->title, expected);
        // Getting a default title does not count as an edit, so the note keeps its time.
        EXPECT_EQ(after->updatedAt, left.updatedAt);
    }
}

TEST_F(StoreSelection, ReselectingOnlyHidesTheWelcomePage)
{
    const Note a = addNote(u"A"_s);
    const Note b = addNote(u"B"_s);
    store.setSelectedNoteID(a.id);
    store.setSelectedNoteID(b.id);
    store.setShowWelcome(true);
    // Taken after the welcome page is shown, so a difference could only come from selecting the
    // same note again.
    const int stamp = store.notesStamp();
    store.setSelectedNoteID(b.id);
    EXPECT_FALSE(store.showWelcome());
    EXPECT_EQ(store.recentViewed(), QList<QUuid>({b.id, a.id}));
    EXPECT_EQ(store.notesStamp(), stamp);
    EXPECT_EQ(settings.stringValue(u"lastNoteID"_s), LibraryJson::uuidText(b.id));
    store.setSelectedNoteID(std::nullopt); // clearing keeps the last note
    EXPECT_EQ(settings.stringValue(u"lastNoteID"_s), LibraryJson::uuidText(b.id));
}

TEST_F(StoreSelection, RecentNotesKeepTheTenLatestNewestFirst)
{
    QList<QUuid> opened;
    // Eleven notes are one more than the list holds. Nota 10 ends up first, and Nota 0, the first
    // one opened, drops out.
    for (int i = 0; i < 11; ++i) {
        const Note n = addNote(u"Nota %1"_s.arg(i));
        store.setSelectedNoteID(n.id);
        opened.prepend(n.id);
    }
    opened.resize(10);
    EXPECT_EQ(store.recentViewed(), opened);
    QStringList texts;
    for (const QUuid &id : opened)
        texts << LibraryJson::uuidText(id);
    EXPECT_EQ(storedRecent(), texts);

    // Opening one again moves it to the front, once.
    store.setSelectedNoteID(opened.at(5));
    // Index 0 is Nota 10, so index 5 is Nota 5. It is already listed, so it moves and the size
    // stays 10.
    EXPECT_EQ(store.recentViewed().first(), opened.at(5));
    EXPECT_EQ(store.recentViewed().count(opened.at(5)), 1);
    EXPECT_EQ(store.recentViewed().size(), 10);
}

TEST_F(StoreSelection, RecentNotesSkipMissingAndPinnedNotes)
{
    const Note a = addNote(u"A"_s);
    const Note b = addNote(u"B"_s);
    const Note c = addNote(u"C"_s);
    // No note has this id, so it must not appear among the recent notes.
    store.markViewed(QUuid::createUuid());
    store.markViewed(a.id);
    store.markViewed(b.id);
    store.markViewed(c.id);
    store.togglePin(b.id);
    QList<QUuid> ids;
    for (const Note &n : store.recentNotes())
        ids << n.id;
    // Viewing order gives c, b, a from the newest, and the pinned b is left out.
    EXPECT_EQ(ids, QList<QUuid>({c.id, a.id}));
    EXPECT_EQ(store.recentCount(), 2);
    store.deleteNote(a.id);
    EXPECT_EQ(store.recentCount(), 1);
    EXPECT_EQ(store.recentCount(), store.recentNotes().size());
}

TEST_F(StoreSelection, ClearingTheSelectionThroughHomeDiscardsABlankNote)
{
    const Note blank = addBlank();
    store.setSelectedNoteID(blank.id);
    store.setSplitOpen(true);
    store.setActivePane(1);
    store.goHome();
    EXPECT_FALSE(store.selectedNoteID());
    EXPECT_FALSE(store.note(blank.id));
    EXPECT_TRUE(store.showWelcome());
    EXPECT_FALSE(store.splitOpen());
    EXPECT_EQ(store.activePane(), 0);
    EXPECT_EQ(settings.stringValue(u"homeMode"_s), u"notes"_s);
    EXPECT_EQ(store.recentViewed(), QList<QUuid>({blank.id})); // a cleared selection leaves it
}

TEST_F(StoreSelection, LeavingANoteDeletedElsewhereChangesNothing)
{
    const Note kept = addNote(u"Resta"_s);
    // An id without a note stands for a selected note that has since been removed.
    store.setSelectedNoteID(QUuid::createUuid());
    const int stamp = store.notesStamp();
    store.setSelectedNoteID(kept.id);
    EXPECT_EQ(store.notesStamp(), stamp);
    EXPECT_EQ(store.notes().size(), 1);
}

TEST_F(StoreSelection, RecentViewedIsRestoredSkippingBadIds)
{
    const QUuid valid = QUuid::createUuid();
    settings.setStringList(u"recentViewed"_s, {u"non un id"_s, LibraryJson::uuidText(valid)});
    QTemporaryDir otherFolder;
    // A second store on the same settings reads the list when it is constructed, and the text that
    // is no id is dropped.
    Store restarted(settings, clock, otherFolder.path());
    EXPECT_EQ(restarted.recentViewed(), QList<QUuid>({valid}));
}

} // namespace
