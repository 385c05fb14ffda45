#include "NoteListFixture.h"

#include "model/DisplayChoices.h"
#include "model/DragMime.h"
#include "notelist/NoteCardDelegate.h"
#include "notelist/NoteCardList.h"
#include "support/Waits.h"

#include <QMimeData>

#include <QSignalSpy>
#include <QTest>

namespace {

class NoteListModelTest : public NoteListFixture
{
protected:
    NoteListModel model{*store, settings};
};

TEST_F(NoteListModelTest, ListsTheScopeInTheChosenOrder)
{
    // All notes: the pinned one first, then the latest change first.
    EXPECT_EQ(model.noteIDs(), (QList<QUuid>{b, a, c, d, e}));
    store->setSidebarSelection(SidebarItem::folder(casa));
    EXPECT_EQ(model.noteIDs(), (QList<QUuid>{b, a}));
    store->setSidebarSelection(SidebarItem::unfiled());
    EXPECT_EQ(model.noteIDs(), (QList<QUuid>{d}));
    store->setSidebarSelection(SidebarItem::all());
    settings.setString(DisplayChoices::noteOrderKey, QStringLiteral("title"));
    EXPECT_EQ(model.noteIDs(), (QList<QUuid>{b, a, d, e, c}));
}

TEST_F(NoteListModelTest, AnEditInPlaceChangesOnlyThatRow)
{
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Typing in the latest unpinned note keeps it where it is.
    store->update(a, true,
                  [](Note &note) { note.setBody(note.body() + QStringLiteral(" e altro")); });
    EXPECT_EQ(reset.count() + inserted.count() + removed.count() + moved.count(), 0);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.first().at(0).toModelIndex().row(), 1);
    EXPECT_EQ(changed.first().at(1).toModelIndex().row(), 1);
}

// A bulk edit that moves no row tells the views once per run of changed
// neighbouring rows, not once per note.
TEST_F(NoteListModelTest, ABulkEditInPlaceIsOneChangePerRunOfRows)
{
    QList<Note> notes;
    for (int n = 0; n < 40; ++n)
        notes.append(fixture::note(200 + n, QStringLiteral("Nota %1").arg(n),
                                   fixture::at(9).addSecs(60 * (40 - n))));
    store->setNotes(notes);
    ASSERT_EQ(model.noteIDs().size(), 40); // latest first: the stored order
    QList<QUuid> chosen;
    for (int row = 0; row < 40; ++row) {
        if (row < 12 || (row >= 20 && row < 35))
            chosen.append(model.noteIDs().at(row));
    }
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    store->updateNotes(chosen, false, [](Note &note) { note.setBody(QStringLiteral("cambiata")); });
    EXPECT_EQ(moved.count(), 0);
    QList<std::pair<int, int>> ranges;
    for (const QList<QVariant> &signal : std::as_const(changed))
        ranges.append({signal.at(0).toModelIndex().row(), signal.at(1).toModelIndex().row()});
    EXPECT_EQ(ranges, (QList<std::pair<int, int>>{{0, 11}, {20, 34}}));
}

// A bulk edit naming thousands of notes, scattered over the list, draws the
// whole list again in one notice rather than one per run of changed rows.
TEST_F(NoteListModelTest, ABulkEditOfThousandsIsOneChangeOfEveryRow)
{
    QList<Note> notes;
    constexpr int count = 3000;
    for (int n = 0; n < count; ++n)
        notes.append(fixture::note(200 + n, QStringLiteral("Nota %1").arg(n),
                                   fixture::at(9).addSecs(60 * (count - n))));
    store->setNotes(notes);
    ASSERT_EQ(model.noteIDs().size(), count);
    QList<QUuid> chosen;
    for (int row = 0; row < count; row += 2)
        chosen.append(model.noteIDs().at(row));
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    store->updateNotes(chosen, false, [](Note &note) { note.setBody(QStringLiteral("cambiata")); });
    EXPECT_EQ(moved.count(), 0);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.first().at(0).toModelIndex().row(), 0);
    EXPECT_EQ(changed.first().at(1).toModelIndex().row(), count - 1);
}

// A note an edit moves across other rows is told as a change of the rows it
// crossed, which a list view draws again without laying out every row; the
// rows the views keep follow it. A kept row among those it crossed, which a
// selection over several rows could hold, makes it a move.
TEST_F(NoteListModelTest, AnEditThatReordersChangesTheRowsItCrosses)
{
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    const auto rowsAgree = [&] {
        EXPECT_EQ(model.noteIDs(), store->filteredNoteIDs());
        for (int row = 0; row < model.noteIDs().size(); ++row)
            EXPECT_EQ(model.row(row).id, model.noteIDs().at(row));
    };
    const auto crossed = [&](int first, int last) {
        return std::any_of(changed.cbegin(), changed.cend(), [&](const QList<QVariant> &signal) {
            return signal.at(0).toModelIndex().row() == first
                   && signal.at(1).toModelIndex().row() == last;
        });
    };
    // The views that hear of the change find each note in its new row.
    std::optional<int> rowOfE;
    QObject::connect(&model, &QAbstractItemModel::dataChanged, &model, [&] {
        if (!rowOfE)
            rowOfE = model.rowOfNote(e);
    });
    const QPersistentModelIndex current(model.index(4)); // e, the oldest
    const QPersistentModelIndex outside(model.index(0)); // b, pinned
    clock.setNow(fixture::at(20));
    store->update(e, true, [](Note &note) { note.setBody(QStringLiteral("nuovo")); });
    EXPECT_EQ(model.noteIDs(), (QList<QUuid>{b, e, a, c, d}));
    EXPECT_EQ(moved.count(), 0);
    EXPECT_TRUE(crossed(1, 4));
    EXPECT_EQ(current.row(), 1);
    EXPECT_EQ(outside.row(), 0);
    EXPECT_EQ(rowOfE, 1);
    rowsAgree();

    // Down again, with a kept row among those it crosses: one move, which
    // the kept rows follow as the model's own bookkeeping says.
    const QPersistentModelIndex among(model.index(3)); // c
    store->update(e, false, [](Note &note) { note.updatedAt = fixture::at(1); });
    EXPECT_EQ(model.noteIDs().last(), e);
    EXPECT_EQ(moved.count(), 1);
    EXPECT_EQ(current.row(), 4);
    EXPECT_EQ(among.row(), 2);
    EXPECT_EQ(reset.count() + inserted.count() + removed.count(), 0);
    rowsAgree();
}

TEST_F(NoteListModelTest, AddedAndRemovedNotesAreRowsInsertedAndRemoved)
{
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    const auto rowsAgree = [&] {
        EXPECT_EQ(model.noteIDs(), store->filteredNoteIDs());
        ASSERT_EQ(model.rowCount(), model.noteIDs().size());
        for (int row = 0; row < model.rowCount(); ++row)
            EXPECT_EQ(model.row(row).id, model.noteIDs().at(row));
    };
    store->deleteNote(c);
    EXPECT_EQ(removed.count(), 1);
    EXPECT_FALSE(model.noteIDs().contains(c));
    rowsAgree();
    store->restoreNote(c);
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_TRUE(model.noteIDs().contains(c));
    rowsAgree();
    // The first and the last of the list go and come back the same way.
    for (const QUuid &id : {model.noteIDs().first(), model.noteIDs().last()}) {
        store->deleteNote(id);
        rowsAgree();
        store->restoreNote(id);
        rowsAgree();
    }
    EXPECT_EQ(removed.count(), 3);
    EXPECT_EQ(inserted.count(), 3);
    EXPECT_EQ(reset.count(), 0);
}

// A list that changes in its middle (a search typed, then cleared) keeps the
// rows on either side and has every row where the store lists it.
TEST_F(NoteListModelTest, AListChangedInItsMiddleHasEveryRowInItsPlace)
{
    for (const QString &text : {QStringLiteral("ta"), QString()}) {
        SCOPED_TRACE(text.toStdString());
        store->setSearchText(text);
        const QList<QUuid> listed = store->filteredNoteIDs();
        ASSERT_EQ(model.rowCount(), listed.size());
        for (int row = 0; row < model.rowCount(); ++row)
            EXPECT_EQ(model.row(row).id, listed.at(row));
    }
    EXPECT_EQ(model.noteIDs(), (QList<QUuid>{b, a, c, d, e}));
}

TEST_F(NoteListModelTest, AListOffScreenWaitsAndCatchesUpOnceWhenShownAgain)
{
    model.setActive(false);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy listed(&model, &NoteListModel::listChanged);
    store->setSearchText(QStringLiteral("x"));
    store->setSearchText(QString());
    store->deleteNote(c);
    store->togglePin(a);
    store->setSidebarSelection(SidebarItem::folder(casa));
    EXPECT_EQ(inserted.count() + removed.count() + changed.count() + listed.count(), 0)
            << "nothing is worked out off screen";

    model.setActive(true);
    EXPECT_EQ(model.noteIDs(), store->filteredNoteIDs());
    EXPECT_EQ(model.noteIDs(), (QList<QUuid>{a, b})) << "pinned first, then the latest change";
    EXPECT_EQ(listed.count(), 1) << "one catching up";
    listed.clear();
    model.setActive(true);
    EXPECT_EQ(listed.count(), 0) << "nothing more to catch up";
}

TEST_F(NoteListModelTest, AFolderShowsItsSubfoldersAsFoldableGroups)
{
    store->setSidebarSelection(SidebarItem::folder(casa));
    using Kind = NoteListRow::Kind;
    const auto kinds = [this] {
        QList<Kind> result;
        for (const NoteListRow &row : model.rows())
            result.append(row.kind);
        return result;
    };
    EXPECT_EQ(kinds(),
              (QList<Kind>{Kind::Note, Kind::Note, Kind::SubfolderHeading, Kind::GroupHeader}));
    model.toggleGroup(ricette);
    // Ricette's own note, then its nested group, which is folded.
    EXPECT_EQ(kinds(), (QList<Kind>{Kind::Note, Kind::Note, Kind::SubfolderHeading,
                                    Kind::GroupHeader, Kind::GroupNote, Kind::GroupHeader}));
    EXPECT_EQ(model.rows().at(5).depth, 1);
    model.toggleGroup(dolci);
    EXPECT_EQ(model.rows().last().kind, Kind::GroupEmpty);
    EXPECT_EQ(model.rows().last().depth, 2);
    // Choosing another scope and coming back folds the groups again.
    store->setSidebarSelection(SidebarItem::all());
    store->setSidebarSelection(SidebarItem::folder(casa));
    EXPECT_FALSE(model.isOpen(ricette));
    // Other scopes show no groups.
    store->setSidebarSelection(SidebarItem::folder(lavoro));
    EXPECT_FALSE(model.hasSubfolders());
}

TEST_F(NoteListModelTest, GroupNotesArePinnedFirstThenLatestWhateverTheOrderSetting)
{
    QList<Note> notes = store->notes();
    for (Note &note : notes)
        note.folderID = ricette;
    notes[4].pinned = true; // Epsilon, the oldest, beside the pinned Beta
    store->setNotes(notes);
    settings.setString(DisplayChoices::noteOrderKey, QStringLiteral("title"));
    EXPECT_EQ(model.groupNotes(ricette), (QList<QUuid>{b, e, a, c, d}));
}

TEST_F(NoteListModelTest, DragsThePressedNoteAsOneNotePayload)
{
    std::unique_ptr<QMimeData> data(model.mimeData({model.index(1), model.index(2)}));
    ASSERT_TRUE(data);
    EXPECT_EQ(DragMime::payloads(data.get()),
              QStringList{QStringLiteral("note:") + a.toString(QUuid::WithoutBraces).toUpper()});
}

// A folder renamed keeps every row and draws them again; a folder given its
// first sub-folder while it is the list's scope gains the group.
TEST_F(NoteListModelTest, FolderChangesKeepTheRowsUnlessGroupsAppear)
{
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    const auto rowChanges = [&] {
        return reset.count() + inserted.count() + removed.count();
    };

    store->renameFolder(casa, QStringLiteral("Casa mia"));
    EXPECT_EQ(rowChanges(), 0);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.first().at(0).toModelIndex().row(), 0);
    EXPECT_EQ(changed.first().at(1).toModelIndex().row(), model.rowCount() - 1);

    store->setSidebarSelection(SidebarItem::folder(casa));
    const int groupRow = int(model.noteIDs().size()) + 1; // past the heading
    store->renameFolder(ricette, QStringLiteral("Cucina"));
    EXPECT_EQ(model.index(groupRow).data().toString(), QStringLiteral("Cucina"));

    store->setSidebarSelection(SidebarItem::folder(lavoro));
    ASSERT_FALSE(model.hasSubfolders());
    const int before = model.rowCount();
    Folder sub = fixture::folder(21, "Progetti", lavoro, {}, {});
    store->setFolders(store->folders() + QList<Folder>{sub});
    EXPECT_TRUE(model.hasSubfolders());
    EXPECT_EQ(model.rowCount(), before + 2); // the heading and the group
}

// Counts the paint events of what it watches.
class NoteListPaintCounter : public QObject
{
public:
    explicit NoteListPaintCounter(int *paints)
        : m_paints(paints)
    { }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++*m_paints;
        return false;
    }

private:
    int *m_paints;
};

// A card list that counts how often it is asked where a row lies.
class MeasuredNoteCardList : public NoteCardList
{
public:
    using NoteCardList::NoteCardList;
    QRect visualRect(const QModelIndex &index) const override
    {
        ++measured;
        return NoteCardList::visualRect(index);
    }
    mutable int measured = 0;
};

// Every card drawn again (a renamed folder, say) repaints what is on screen
// without measuring each of the list's rows; one changed card is still
// repainted alone.
TEST_F(NoteListModelTest, AWholeListChangeRepaintsTheScreenWithoutMeasuringEveryRow)
{
    QList<Note> notes;
    for (int n = 0; n < 3000; ++n)
        notes.append(fixture::note(1000 + n, QStringLiteral("Nota %1").arg(n),
                                   fixture::at(9).addSecs(-n)));
    store->setNotes(notes);
    NoteCardDelegate delegate(*store, settings, [](const QUuid &) { return NoteCardMarks{}; });
    MeasuredNoteCardList list(*store, &model, &delegate);
    list.resize(320, 600);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));

    int paints = 0;
    NoteListPaintCounter counter(&paints);
    list.viewport()->installEventFilter(&counter);
    list.measured = 0;
    model.repaintAll();
    EXPECT_LT(list.measured, 64);
    ASSERT_EVENTUALLY(paints > 0);

    list.measured = 0;
    store->update(model.noteIDs().at(1), false, [](Note &note) { note.setBody("nuovo"); });
    EXPECT_GE(list.measured, 1);
    EXPECT_LT(list.measured, 64);
}

} // namespace
