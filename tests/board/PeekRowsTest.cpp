#include "support/Fixtures.h"
#include "support/StoreOnFolder.h"

#include "board/PeekListColumn.h"
#include "board/PeekModel.h"
#include "store/NoteSearch.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>

namespace {

// A list longer than a few pages: every seventh note pinned, and the change
// times repeating every 40 notes, so that many notes tie and only the
// library order tells them apart.
class PeekPagingFixture : public StandardStoreOnFolder
{
protected:
    static constexpr int noteCount = 345;

    PeekPagingFixture()
    {
        QList<Note> notes;
        for (int n = 0; n < noteCount; ++n) {
            Note note = fixture::note(1000 + n, QStringLiteral("Nota %1").arg(n),
                                      fixture::at(8, n % 40), QStringLiteral("testo %1").arg(n));
            note.pinned = n % 7 == 3;
            notes.append(note);
        }
        store->setNotes(notes);
    }

    // The panel's order worked out plainly: pinned first, the latest change
    // first, ties in library order.
    QList<QUuid> expectedOrder(const QString &query = {}) const
    {
        QList<Note> listed;
        for (const Note &note : store->notes()) {
            if (query.isEmpty() || NoteSearch::matches(note, query))
                listed.append(note);
        }
        std::stable_sort(listed.begin(), listed.end(), [](const Note &a, const Note &b) {
            if (a.pinned != b.pinned)
                return a.pinned;
            return a.updatedAt > b.updatedAt;
        });
        QList<QUuid> ids;
        for (const Note &note : std::as_const(listed))
            ids.append(note.id);
        return ids;
    }

    static QList<QUuid> idsOf(const QList<Note> &notes)
    {
        QList<QUuid> ids;
        for (const Note &note : notes)
            ids.append(note.id);
        return ids;
    }

    // Everything the model can hand out, page by page.
    static void fetchAll(PeekNotesModel &model)
    {
        while (model.canFetchMore({}))
            model.fetchMore({});
    }

    const PeekSource all = PeekSource::list(SidebarItem::all());
};

} // namespace

TEST_F(PeekPagingFixture, RowsComePageByPageInTheListOrder)
{
    for (const QString &query : {QString(), QStringLiteral("testo 1"), QStringLiteral("nota 3")}) {
        SCOPED_TRACE(query.toStdString());
        const QList<QUuid> expected = expectedOrder(query);
        EXPECT_EQ(idsOf(BoardPeek::notes(*store, all, query)), expected);

        PeekNotesModel model(*store);
        model.setRows(BoardPeek::rows(*store, all, query));
        EXPECT_EQ(model.total(), expected.size());
        EXPECT_EQ(model.rowCount(), std::min<qsizetype>(PeekNotesModel::pageSize, expected.size()));
        fetchAll(model);
        EXPECT_EQ(idsOf(model.notes()), expected);
    }
}

TEST_F(PeekPagingFixture, AChangedNoteTouchesItsRowOnly)
{
    PeekNotesModel model(*store);
    model.setRows(BoardPeek::rows(*store, all));
    model.fetchMore({}); // two pages handed out
    const int handedOut = model.rowCount();
    ASSERT_EQ(handedOut, 2 * PeekNotesModel::pageSize);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);

    // A new title keeps the note's place: one row is told, the pages stay.
    const int row = 150;
    const QUuid id = model.note(row).id;
    store->update(id, false, [](Note &note) { note.title = QStringLiteral("Rinominata"); });
    model.setRows(BoardPeek::rows(*store, all));
    EXPECT_EQ(resets.size(), 0);
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.first().at(0).toModelIndex().row(), row);
    EXPECT_EQ(changes.first().at(1).toModelIndex().row(), row);
    EXPECT_EQ(model.rowCount(), handedOut);
    EXPECT_EQ(model.note(row).title, QStringLiteral("Rinominata"));

    // A change that moves the note to the top starts the rows anew.
    clock.advance(60000);
    store->update(id, true, [](Note &note) { note.pinned = true; });
    model.setRows(BoardPeek::rows(*store, all));
    EXPECT_EQ(resets.size(), 1);
    EXPECT_EQ(model.rowCount(), PeekNotesModel::pageSize);
    EXPECT_EQ(model.note(0).id, id);
    fetchAll(model);
    EXPECT_EQ(idsOf(model.notes()), expectedOrder());
}

// Rows kept for opening the list again follow every change of the notes.
TEST_F(PeekPagingFixture, KeptRowsFollowTheNotes)
{
    BoardPeek::UnfilteredRows kept;
    const auto keptIds = [&] {
        PeekNotesModel model(*store);
        model.setRows(kept.of(*store, all));
        fetchAll(model);
        return idsOf(model.notes());
    };
    EXPECT_EQ(keptIds(), expectedOrder());
    EXPECT_EQ(keptIds(), expectedOrder()) << "asked again, unchanged";
    // The first rows alone, within the page put in order and past it.
    for (const qsizetype first : {0, 10, 150, 400})
        EXPECT_EQ(kept.firstIDs(*store, all, first), expectedOrder().mid(0, first)) << first;

    clock.advance(60000);
    const QUuid last = store->notes().constLast().id;
    store->update(last, true, [](Note &note) { note.setBody(QStringLiteral("cambiata")); });
    const QList<QUuid> changed = keptIds();
    EXPECT_EQ(changed, expectedOrder());
    const auto pinned = std::count_if(store->notes().cbegin(), store->notes().cend(),
                                      [](const Note &note) { return note.pinned; });
    EXPECT_EQ(changed.indexOf(last), pinned) << "first after the pinned notes";
    EXPECT_EQ(kept.firstIDs(*store, all, 150), expectedOrder().mid(0, 150));
    EXPECT_EQ(keptIds(), expectedOrder()) << "put in order further, the same rows";
}

// Rows kept while the panel is closed follow a few changed notes without a
// pass over all the notes, and end as the rows made afresh would; any other
// change has them made anew.
TEST_F(PeekPagingFixture, KeptRowsFollowChangedNotesOneByOne)
{
    struct Case
    {
        const char *name;
        std::function<void()> change;
        bool madeAnew;
    };
    const auto edit = [this](int n, bool touch, std::function<void(Note &)> change) {
        return [this, n, touch, change] {
            clock.advance(1000);
            store->update(fixture::id(1000 + n), touch, change);
        };
    };
    const Case cases[] = {
            {"retitled in place", edit(150, false, [](Note &note) { note.title = "Altro"; }),
             false},
            {"changed, to the top", edit(300, true, [](Note &note) { note.setBody("nuovo"); }),
             false},
            {"pinned", edit(20, false, [](Note &note) { note.pinned = true; }), false},
            {"unpinned", edit(3, true, [](Note &note) { note.pinned = false; }), false},
            {"left blank",
             edit(40, false,
                  [](Note &note) {
                      note.title.clear();
                      note.setBody(QString());
                  }),
             false},
            {"added", [this] { store->newInboxNote(); }, true}, // blank and selected
            {"added with text", [this] { store->duplicateNote(fixture::id(1010)); }, false},
            {"removed", [this] { store->deleteNote(fixture::id(1100)); }, true},
            {"many changed",
             [this] {
                 QList<QUuid> ids;
                 for (int n = 0; n < 100; ++n)
                     ids.append(fixture::id(1000 + n));
                 store->setPinned(ids, true);
             },
             true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BoardPeek::UnfilteredRows kept;
        QObject follower;
        QObject::connect(store.get(), &Store::notesUpdated, &follower,
                         [&](const NotesChange &change) { kept.follow(*store, change); });
        kept.prepare(*store, all);
        ASSERT_EQ(kept.passes(), 1);
        c.change();
        c.change(); // twice: the changes add up
        PeekNotesModel model(*store);
        model.setRows(kept.of(*store, all));
        fetchAll(model);
        PeekNotesModel fresh(*store);
        fresh.setRows(BoardPeek::rows(*store, all));
        fetchAll(fresh);
        EXPECT_EQ(idsOf(model.notes()), idsOf(fresh.notes()));
        EXPECT_EQ(kept.passes(), c.madeAnew ? 2 : 1);
    }
}

// Rows redone note by note, some among the rows handed out and some beyond,
// end in the order the whole list would have.
TEST_F(PeekPagingFixture, RowsRedoneNoteByNoteKeepTheListOrder)
{
    PeekNotesModel model(*store);
    model.setRows(BoardPeek::rows(*store, all));
    model.fetchMore({});
    const auto change = [&](int n, bool touch, const std::function<void(Note &)> &edit) {
        const QUuid id = fixture::id(1000 + n);
        clock.advance(1000);
        store->update(id, touch, edit);
        EXPECT_TRUE(model.updateRows(all, {id}, {}, {}, {}));
    };
    change(5, true, [](Note &note) { note.pinned = true; });
    change(200, true, [](Note &note) { note.setBody(QStringLiteral("la più recente")); });
    change(3, false, [](Note &note) { note.pinned = false; });
    change(150, false, [](Note &note) { note.title = QStringLiteral("Nuovo titolo"); });
    change(10, false, [](Note &note) {
        note.title.clear();
        note.setBody(QString()); // blank and not selected: no longer listed
    });
    fetchAll(model);
    QList<QUuid> expected = expectedOrder();
    expected.removeOne(fixture::id(1010));
    EXPECT_EQ(idsOf(model.notes()), expected);
}

// A row is sized at the column's width and painted at its own, narrower by
// the scroll bar: the preview counts of both widths are kept, and a changed
// text is measured again at each.
TEST(PeekPreviewLinesTest, KeepsTheCountsOfBothWidthsUntilTheTextChanges)
{
    PeekPreviewLines kept;
    Note note = fixture::note(1, "Nota", fixture::at(8), "una riga");
    int measures = 0;
    const auto measureAt = [&](int width) {
        return kept.of(note, width, [&] {
            ++measures;
            return width < 300 ? 2 : 1;
        });
    };
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(measureAt(310), 1);
        EXPECT_EQ(measureAt(296), 2);
    }
    EXPECT_EQ(measures, 2);
    EXPECT_EQ(kept.measured(), 2);

    // A third width takes the place of the oldest.
    EXPECT_EQ(measureAt(280), 2);
    EXPECT_EQ(measureAt(296), 2);
    EXPECT_EQ(measures, 3);
    EXPECT_EQ(measureAt(310), 1);
    EXPECT_EQ(measures, 4);

    note.setBody(QStringLiteral("un'altra riga"));
    EXPECT_EQ(measureAt(310), 1);
    EXPECT_EQ(measureAt(296), 2);
    EXPECT_EQ(measures, 6);
}

// The first search after the list shows rows makes its rows in the memory of
// the rows shown, which the model has already written, and so does each key
// after it while no other rows were replaced: the model lists the notes
// found, as rows made anew do.
TEST_F(PeekPagingFixture, FirstSearchRowsAreMadeInTheMemoryOfTheRowsShown)
{
    PeekNotesModel model(*store);
    model.setRows(BoardPeek::rows(*store, all));
    for (const QString &query : {QStringLiteral("testo"), QStringLiteral("testo 1")}) {
        SCOPED_TRACE(query.toStdString());
        BoardPeek::PeekRows *room = model.roomForRows();
        ASSERT_FALSE(room->isEmpty());
        room->orderFirst(1);
        const BoardPeek::PeekRows::Row *memory = &room->at(0);
        std::optional<BoardPeek::PeekRows> made = BoardPeek::rowsWithin(
                *store, all, query, {}, clock.now(), std::chrono::nanoseconds::max(), room);
        ASSERT_TRUE(made);
        ASSERT_FALSE(made->isEmpty());
        made->orderFirst(1);
        EXPECT_EQ(&made->at(0), memory);
        model.setRows(std::move(*made));
        fetchAll(model);
        EXPECT_EQ(idsOf(model.notes()), idsOf(BoardPeek::notes(*store, all, query)));
    }
}

// Typing in the list's search makes the rows again at each key, in the
// memory of the rows replaced before: they list the same notes in the same
// order as rows made anew, with the library changed between keys.
TEST_F(PeekPagingFixture, RowsMadeInTheMemoryOfReplacedRowsListTheSameNotes)
{
    NoteFilter pinnedOnly;
    pinnedOnly.pinned = true;
    const PeekSource pinned = PeekSource::list(SidebarItem::pinned());
    // The panel's order worked out plainly for any source and filter.
    const auto reference = [&](const PeekSource &source, const QString &query,
                               const NoteFilter &filter) {
        QList<Note> listed;
        for (const Note &note : store->notes()) {
            if ((source == pinned && !note.pinned)
                || (!query.isEmpty() && !NoteSearch::matches(note, query))
                || (filter.isActive() && !filter.passes(note, clock.now())))
                continue;
            listed.append(note);
        }
        std::stable_sort(listed.begin(), listed.end(), [](const Note &a, const Note &b) {
            if (a.pinned != b.pinned)
                return a.pinned;
            return a.updatedAt > b.updatedAt;
        });
        return idsOf(listed);
    };
    struct Key
    {
        PeekSource source;
        QString query;
        NoteFilter filter;
        std::function<void()> change;
    };
    const QList<Key> keys = {
            {all, QStringLiteral("t"), {}, {}},
            {all, QStringLiteral("testo"), {}, {}},
            {all,
             QStringLiteral("testo 1"),
             {},
             [&] {
                 clock.advance(1000);
                 store->update(fixture::id(1013), true,
                               [](Note &note) { note.setBody(QStringLiteral("altro")); });
                 store->update(fixture::id(1200), true, [](Note &note) {
                     note.setBody(QStringLiteral("testo 1 di nuovo"));
                     note.pinned = false;
                 });
             }},
            {all, QStringLiteral("testo 1"), pinnedOnly, {}},
            {pinned,
             QStringLiteral("testo"),
             {},
             [&] {
                 store->deleteNote(fixture::id(1010));
             }},
            {pinned, QString(), {}, {}},
            {all,
             QStringLiteral("nota 3"),
             {},
             [&] {
                 clock.advance(1000);
                 ASSERT_TRUE(store->duplicateNote(fixture::id(1031)));
             }},
            {all, QString(), {}, {}},
    };

    PeekNotesModel model(*store);
    model.setRows(BoardPeek::rows(*store, all));
    model.setRows(BoardPeek::rows(*store, all));
    // Rows kept for each source, following the notes as the board's are.
    BoardPeek::UnfilteredRows kept;
    QObject follower;
    QObject::connect(store.get(), &Store::notesUpdated, &follower,
                     [&](const NotesChange &change) { kept.follow(*store, change); });
    for (const Key &key : keys) {
        SCOPED_TRACE(key.query.toStdString());
        if (key.change)
            key.change();
        BoardPeek::PeekRows *room = model.replacedRows();
        ASSERT_FALSE(room->isEmpty());
        const qsizetype roomSize = room->size();
        room->orderFirst(1);
        const BoardPeek::PeekRows::Row *memory = &room->at(0);

        std::optional<BoardPeek::PeekRows> made =
                BoardPeek::rowsWithin(*store, key.source, key.query, key.filter, clock.now(),
                                      std::chrono::nanoseconds::max(), room);
        ASSERT_TRUE(made);
        EXPECT_TRUE(room->isEmpty());
        made->orderFirst(1);
        // Rows as many as the room held fit in its memory.
        if (!made->isEmpty() && made->size() <= roomSize) {
            EXPECT_EQ(&made->at(0), memory);
        }

        model.setRows(std::move(*made));
        fetchAll(model);
        const QList<QUuid> expected = reference(key.source, key.query, key.filter);
        EXPECT_FALSE(expected.isEmpty());
        EXPECT_EQ(idsOf(model.notes()), expected);
        EXPECT_EQ(idsOf(BoardPeek::notes(*store, key.source, key.query, key.filter, clock.now())),
                  expected);

        // A search with no filter takes the same rows from the kept ones.
        if (key.query.isEmpty() || key.filter.isActive())
            continue;
        BoardPeek::PeekRows keptRoom = kept.of(*store, all);
        std::optional<BoardPeek::PeekRows> among =
                kept.among(*store, key.source, store->searchPositions(key.query), &keptRoom);
        ASSERT_TRUE(among);
        EXPECT_TRUE(keptRoom.isEmpty());
        PeekNotesModel fromKept(*store);
        fromKept.setRows(std::move(*among));
        fetchAll(fromKept);
        EXPECT_EQ(idsOf(fromKept.notes()), expected);
    }
}
