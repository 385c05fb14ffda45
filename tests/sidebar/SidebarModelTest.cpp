#include "SidebarFixture.h"
#include "support/Waits.h"

#include "platform/FirstScreen.h"

#include <QSignalSpy>

#include <functional>

// Counts what a model told its views.
struct ModelSignals
{
    explicit ModelSignals(QAbstractItemModel *model)
        : changed(model, &QAbstractItemModel::dataChanged)
        , inserted(model, &QAbstractItemModel::rowsInserted)
        , removed(model, &QAbstractItemModel::rowsRemoved)
        , reset(model, &QAbstractItemModel::modelReset)
        , layout(model, &QAbstractItemModel::layoutChanged)
    { }

    bool structureKept() const
    {
        return inserted.isEmpty() && removed.isEmpty() && reset.isEmpty() && layout.isEmpty();
    }

    QSignalSpy changed, inserted, removed, reset, layout;
};

class SidebarModelTest : public SidebarFixture
{
protected:
    void SetUp() override { unfold(alfa); }

    // Adds count notes, every other one in "Archivio", tagged "casa" or
    // "lavoro"; returns their ids.
    QList<QUuid> addNotes(int count)
    {
        QList<Note> notes = store->notes();
        QList<QUuid> added;
        for (int i = 0; i < count; ++i) {
            Note note = fixture::note(QStringLiteral("Nota %1").arg(i));
            note.folderID = i % 2 ? std::optional(archivio) : std::nullopt;
            note.tags = {i % 3 ? QStringLiteral("casa") : QStringLiteral("lavoro")};
            added.append(note.id);
            notes.append(note);
        }
        store->setNotes(notes);
        return added;
    }

    using Steps = QList<std::pair<const char *, std::function<void()>>>;

    // Changes of one note each: a pin, a move, a new tag, a tag's last use.
    Steps oneNoteSteps()
    {
        using fixture::id;
        return {
                {"pin one",
                 [this] {
                     store->togglePin(id(101));
                 }},
                {"move one",
                 [this] {
                     store->moveNote(id(102), archivio);
                 }},
                {"tag one with a new tag",
                 [this] {
                     store->addTags("nuovo", id(103));
                 }},
                {"drop the last use of a tag",
                 [this] {
                     store->removeTag("idee", id(104));
                 }},
        };
    }

    SidebarModel model{*store, settings, Folds::of(settings)};
};

TEST_F(SidebarModelTest, ARenameChangesOneRowInPlace)
{
    const int row = model.rowOf(folderKey(progetti)).value_or(-1);
    ASSERT_GE(row, 0);
    const qsizetype rows = model.rowCount();
    ModelSignals spy(&model);

    store->renameFolder(progetti, "Progetti 2026");

    EXPECT_TRUE(spy.structureKept());
    ASSERT_EQ(spy.changed.size(), 1);
    EXPECT_EQ(spy.changed.at(0).at(0).toModelIndex().row(), row);
    EXPECT_EQ(spy.changed.at(0).at(1).toModelIndex().row(), row);
    EXPECT_EQ(model.rowCount(), rows);
    EXPECT_EQ(model.entry(row).title, "Progetti 2026");
}

TEST_F(SidebarModelTest, FoldingRemovesAndUnfoldingInsertsTheBranchOnly)
{
    const int lavoroRow = model.rowOf(folderKey(lavoro)).value_or(-1);
    ModelSignals spy(&model);

    store->toggleCollapsed(lavoro);

    ASSERT_EQ(spy.removed.size(), 1);
    EXPECT_EQ(spy.removed.at(0).at(1).toInt(), lavoroRow + 1);
    EXPECT_EQ(spy.removed.at(0).at(2).toInt(), lavoroRow + 2) << "Progetti and Bozze";
    EXPECT_TRUE(spy.inserted.isEmpty());
    EXPECT_TRUE(spy.reset.isEmpty());
    EXPECT_TRUE(model.entry(lavoroRow).collapsed);
    // Rows are found by key after lines went and came.
    EXPECT_EQ(model.rowOf(folderKey(progetti)), std::nullopt);
    EXPECT_EQ(model.rowOf(folderKey(lavoro)), lavoroRow);

    store->toggleCollapsed(lavoro);
    ASSERT_EQ(spy.inserted.size(), 1);
    EXPECT_EQ(model.entry(lavoroRow + 1).id, progetti);
    EXPECT_EQ(model.entry(lavoroRow + 2).id, bozze);
    EXPECT_EQ(model.rowOf(folderKey(bozze)), lavoroRow + 2);
    for (int row = 0; row < model.rowCount(); ++row)
        EXPECT_EQ(model.rowOf(model.entry(row).key()), row) << row;
}

TEST_F(SidebarModelTest, AnEditThatLeavesTheCountsAloneTellsTheViewsNothing)
{
    ModelSignals spy(&model);
    store->update(id(101), true, [](Note &note) { note.setBody("altro testo"); });
    EXPECT_TRUE(spy.structureKept());
    EXPECT_TRUE(spy.changed.isEmpty());

    // A move changes the two folders' counts and nothing else, each row told
    // alone, so that a view repaints those rows and not all of itself.
    store->moveNote(id(101), archivio);
    EXPECT_TRUE(spy.structureKept());
    QSet<int> rows;
    for (const QList<QVariant> &change : std::as_const(spy.changed)) {
        EXPECT_EQ(change.at(0).toModelIndex(), change.at(1).toModelIndex());
        for (int row = change.at(0).toModelIndex().row(); row <= change.at(1).toModelIndex().row();
             ++row)
            rows.insert(row);
    }
    EXPECT_EQ(rows,
              QSet<int>({*model.rowOf(folderKey(lavoro)), *model.rowOf(folderKey(archivio))}));
}

TEST_F(SidebarModelTest, TheFirstTagAndTheFirstDeletedNoteAddTheirLines)
{
    store->setNotes({});
    ASSERT_FALSE(model.rowOf("tags"));
    ASSERT_FALSE(model.rowOf("trash"));
    Note note = fixture::note(200, "Con tag", fixture::at(9));
    note.tags = {"nuovo"};
    store->setNotes({note});
    EXPECT_TRUE(model.rowOf("tags"));
    EXPECT_TRUE(model.rowOf(rowKey(SidebarItem::tagNamed("nuovo"))));
    store->deleteNote(note.id);
    EXPECT_TRUE(model.rowOf("trash"));
    EXPECT_FALSE(model.rowOf("tags"));
    store->purgeNote(note.id);
    EXPECT_FALSE(model.rowOf("trash"));
}

TEST_F(SidebarModelTest, CountsKeptChangeByChangeMatchCountsReadAfresh)
{
    using fixture::id;
    const QList<QUuid> all{id(100), id(101), id(102), id(103), id(104)};
    Steps steps = oneNoteSteps();
    steps << Steps{
            {"pin all",
             [&] {
                 store->setPinned(all, true);
             }},
            {"move some",
             [&] {
                 store->moveNotes(all.mid(0, 3), progetti);
             }},
            {"tag some",
             [&] {
                 store->addTags("casa", all.mid(2));
             }},
            {"delete some",
             [&] {
                 store->deleteNotes(all.mid(1, 3));
             }},
            {"restore some",
             [&] {
                 store->restoreNotes(all.mid(1, 2));
             }},
            {"view one",
             [&] {
                 store->setSelectedNoteID(id(101));
             }},
    };
    for (const auto &[name, step] : steps) {
        step();
        const SidebarModel afresh{*store, settings, Folds::of(settings)};
        EXPECT_EQ(model.entries(), afresh.entries()) << "after: " << name;
    }
}

// A list replaced whole is counted at once, and the changes that follow it
// are counted against the notes it holds. Replaced before the first screen
// is painted, its count is put off, the changes meanwhile counted with it,
// and the changes after that are counted against the notes as they were
// then, also while the reading of what they are counted against waits for
// the first screen.
TEST_F(SidebarModelTest, ChangesAfterAReplacedListCountAgainstIt)
{
    using fixture::id;
    Steps steps = oneNoteSteps();
    steps << Steps{
            {"delete one",
             [&] {
                 store->deleteNotes({id(100)});
             }},
    };
    const auto countedAfresh = [&](const char *name, const char *when) {
        const SidebarModel afresh{*store, settings, Folds::of(settings)};
        EXPECT_EQ(model.entries(), afresh.entries()) << "after: " << name << when;
    };
    for (const bool heldBack : {false, true}) {
        for (const auto &[name, step] : steps) {
            if (heldBack)
                FirstScreen::holdBack();
            QList<Note> notes = store->notes();
            notes.last().tags.append(QStringLiteral("sostituita"));
            store->setNotes(notes);
            step();
            if (heldBack) {
                model.settleCounts();
                countedAfresh(name, ", counted before the first screen was painted");
                // Every note changed again, the one the step changed with them.
                store->setPinned({id(100), id(101), id(102), id(103), id(104)}, true);
                countedAfresh(name, ", then all pinned");
            } else {
                countedAfresh(name, "");
            }
            FirstScreen::painted();
        }
    }
}

// Before the first screen is painted, the count of a list replaced whole
// waits: for the screen's painting and a moment after, or for the list to
// show, whichever comes first.
TEST_F(SidebarModelTest, AListReplacedBeforeTheFirstScreenIsCountedOnceItIsPaintedOrShown)
{
    const auto replaceList = [&](SidebarModel &counting) {
        FirstScreen::holdBack();
        addNotes(6);
        const SidebarModel afresh{*store, settings, Folds::of(settings)};
        EXPECT_NE(counting.entries(), afresh.entries()) << "counted before the first screen";
        return afresh.entries();
    };

    const QList<SidebarEntry> counted = replaceList(model);
    FirstScreen::painted();
    EXPECT_TRUE(QTest::qWaitFor([&] { return model.entries() == counted; }));

    showView();
    view->hide();
    SidebarModel &listed = *list().sidebarModel();
    const QList<SidebarEntry> shown = replaceList(listed);
    QSignalSpy rolls(&listed, &SidebarModel::countChanged);
    view->show();
    EXPECT_EQ(listed.entries(), shown) << "counted as the list shows";
    EXPECT_TRUE(rolls.isEmpty()) << "the first counts shown do not roll";
    FirstScreen::painted();
}

// A change of many notes at once is counted once the event loop has turned,
// in order with the changes that follow it before then.
TEST_F(SidebarModelTest, ManyNotesChangedAtOnceAreCountedInOrderWithTheChangesAfter)
{
    const QList<QUuid> added = addNotes(600);
    const auto expectFresh = [&](const char *step) {
        SCOPED_TRACE(step);
        ASSERT_EVENTUALLY_EQ(model.entries(),
                             (SidebarModel{*store, settings, Folds::of(settings)}.entries()));
    };
    expectFresh("at first");
    store->setPinned(added, true);
    expectFresh("pinned");
    store->togglePin(added.at(7));
    store->moveNotes(added.mid(0, 550), progetti);
    store->deleteNotes(added.mid(500, 20));
    expectFresh("one unpinned, many moved, some deleted");
    store->addTags(QStringLiteral("nuovo"), added);
    store->removeTag(QStringLiteral("nuovo"), added.at(3));
    expectFresh("a new tag on all but one");
}

// A change of thousands of notes is counted a slice per turn of the event
// loop: the lines keep their counts until every slice is counted, then show
// the change whole, and a change arriving meanwhile is counted after it.
TEST_F(SidebarModelTest, ThousandsOfNotesAreCountedOverTurnsAndShownWhole)
{
    const QList<QUuid> added = addNotes(5000);
    const auto fresh = [&] {
        return SidebarModel{*store, settings, Folds::of(settings)}.entries();
    };
    ASSERT_EQ(model.entries(), fresh());
    QSignalSpy counted(&model, &SidebarModel::countChanged);

    struct Case
    {
        const char *name;
        std::function<void()> meanwhile;
    };
    const QList<Case> cases{
            {"nothing else", {}},
            {"one note pinned",
             [&] {
                 store->togglePin(added.at(10));
             }},
            {"many moved back",
             [&] {
                 store->moveNotes(added.mid(0, 3000), archivio);
             }},
            {"a tag removed",
             [&] {
                 store->removeTag(QStringLiteral("casa"), added.at(1));
             }},
    };
    for (const auto &[name, meanwhile] : cases) {
        SCOPED_TRACE(name);
        const QList<SidebarEntry> before = model.entries();
        counted.clear();
        store->moveNotes(added, progetti);
        QCoreApplication::processEvents();
        // Counted in part, shown not at all.
        EXPECT_EQ(model.entries(), before);
        EXPECT_TRUE(counted.isEmpty());
        if (meanwhile)
            meanwhile();
        ASSERT_EVENTUALLY_EQ(model.entries(), fresh());
        // Alone, each line's count moved once, from what it showed to what
        // it shows.
        EXPECT_FALSE(counted.isEmpty());
        QSet<QString> keys;
        for (const QList<QVariant> &change : std::as_const(counted)) {
            const QString key = change.at(0).toString();
            EXPECT_TRUE(meanwhile || !keys.contains(key)) << key.toStdString();
            keys.insert(key);
        }
        store->moveNotes(added, archivio);
        ASSERT_EVENTUALLY_EQ(model.entries(), fresh());
    }
}

// Deleting thousands of notes and restoring them are counted over turns as
// a bulk move is, and end as a model counting afresh shows them; a notice of
// one note meanwhile counts the waiting ones with it.
TEST_F(SidebarModelTest, ThousandsDeletedAndRestoredAreCountedOverTurns)
{
    const QList<QUuid> added = addNotes(3000);
    const auto fresh = [&] {
        return SidebarModel{*store, settings, Folds::of(settings)}.entries();
    };
    ASSERT_EQ(model.entries(), fresh());
    const Steps steps{
            {"delete them",
             [&] {
                 store->deleteNotes(added);
             }},
            {"restore them",
             [&] {
                 store->restoreNotes(added);
             }},
            {"delete some, one more meanwhile",
             [&] {
                 store->deleteNotes(added.mid(0, 2000));
                 QCoreApplication::processEvents();
                 store->deleteNotes({added.at(2500)});
                 EXPECT_EQ(model.entries(), fresh());
             }},
    };
    for (const auto &[name, step] : steps) {
        SCOPED_TRACE(name);
        const QList<SidebarEntry> before = model.entries();
        step();
        ASSERT_NE(fresh(), before);
        ASSERT_EVENTUALLY_EQ(model.entries(), fresh());
    }
}
