/*
 * Checks the PaneActions functions, which change the split by writing to the store and settings,
 * with no area widget built here. Most tests put the store in a known state with setSplit(), run
 * an action and compare the whole state read back by split(), so a field changed by accident fails
 * as well. While the split is open, the second pane shows the split item and the first shows the
 * primary item or, without one, the selected note. The later tests cover the recent notes list,
 * the clean-up of a restored split and a store built again.
 */
#include "PanesFixture.h"

#include "panes/PaneActions.h"

#include <functional>
#include <vector>

namespace {

using fixture::id;

// The split state the panes read, in one value for comparing.
struct Split
{
    // The tables below fill these fields by position, so their order is part of each case and must
    // match split().
    bool open = false;
    // The second pane's item. Empty with the split open means a pane that offers the picker, not
    // an error.
    std::optional<PaneItem> item;
    // The first pane's item when it is something other than the selected note, such as a PDF or a
    // drawing.
    std::optional<PaneItem> primary;
    bool stacked = false;
    // Moves the second pane to the first slot, on the left or, when stacked, on top. The panes
    // keep their numbers.
    bool swapped = false;
    // 0 is the first pane and 1 the second, wherever swapping has put them.
    int active = 0;
    std::optional<QUuid> selected;

    // A field added to the struct is compared without further work, but split(), setSplit() and
    // the output operator have to be extended by hand.
    bool operator==(const Split &) const = default;
};

// GoogleTest finds this through the argument's namespace and uses it to print both sides of a
// failed comparison; without it the message would show raw bytes.
std::ostream &operator<<(std::ostream &out, const Split &split)
{
    const auto raw = [](const std::optional<PaneItem> &item) {
        return item ? item->raw().toStdString() : std::string("none");
    };
    return out << "open " << split.open << " item " << raw(split.item) << " primary "
               << raw(split.primary) << " stacked " << split.stacked << " swapped " << split.swapped
               << " active " << split.active << " selected "
               << (split.selected ? split.selected->toString().toStdString() : "none");
}

class PaneActionsTest : public PanesFixture
{
protected:
    PaneActionsTest()
    {
        store->setNotes({fixture::note(1, "Prima", fixture::at(10)),
                         fixture::note(2, "Seconda", fixture::at(11)),
                         fixture::note(3, "Terza", fixture::at(12))});
        store->setSelectedNoteID(id(1));
    }

    // Reads the fields in the order in which Split declares them, since the braces fill it by
    // position.
    Split split() const
    {
        return {store->splitOpen(),     store->splitItem(),    store->primaryItem(),
                store->splitStacked(),  store->splitSwapped(), store->activePane(),
                store->selectedNoteID()};
    }

    // Writes every field of Split, so a table row starts from its own state and nothing carries
    // over from the row before.
    void setSplit(const Split &split)
    {
        store->setSelectedNoteID(split.selected);
        store->setSplitItem(split.item);
        store->setPrimaryItem(split.primary);
        store->setSplitStacked(split.stacked);
        store->setSplitSwapped(split.swapped);
        store->setSplitOpen(split.open);
        store->setActivePane(split.active);
    }

    const PaneItem note2 = PaneItem::note(id(2));
    const PaneItem note3 = PaneItem::note(id(3));
    // Just ids: no PDF or drawing is created here, and the tests look only at which item ends up
    // in which field.
    const PaneItem pdf = PaneItem::pdf(id(50));
    const PaneItem drawing = PaneItem::canva(id(60));
};

// An edge drop opens the split with the item in the second pane and makes it active. Left and top
// set swapped, top and bottom set stacked, so a drop on top gives both. A drop on the centre keeps
// the layout: a note on the first pane is selected, a drawing there becomes the primary item, and
// a PDF on a closed split opens beside the note.
TEST_F(PaneActionsTest, DropsLandOnTheirSideOrInThePaneUnderThem)
{
    struct Case
    {
        const char *name;
        Split before;
        PaneItem item;
        PaneDropZone zone;
        // Matters for the centre of an open split, where it picks the pane to fill. The edge rows
        // leave it false.
        bool inSecondPane;
        Split after;
    };
    const Split closed{false, {}, {}, false, false, 0, id(1)};
    // Note 1 stands first through the selection and note 3 second, so a drop that fills the wrong
    // pane changes the wrong field.
    const Split open{true, note3, {}, false, false, 0, id(1)};
    const Case cases[] = {
            {"note on the centre, closed: replaces the single note",
             closed,
             note2,
             PaneDropZone::Center,
             false,
             {false, {}, {}, false, false, 0, id(2)}},
            {"PDF on the centre, closed: opens beside",
             closed,
             pdf,
             PaneDropZone::Center,
             false,
             {true, pdf, {}, false, false, 1, id(1)}},
            {"left edge, closed: item on the left",
             closed,
             note2,
             PaneDropZone::Left,
             false,
             {true, note2, {}, false, true, 1, id(1)}},
            {"right edge, closed",
             closed,
             drawing,
             PaneDropZone::Right,
             false,
             {true, drawing, {}, false, false, 1, id(1)}},
            {"top edge, closed: stacked, item on top",
             closed,
             note2,
             PaneDropZone::Top,
             false,
             {true, note2, {}, true, true, 1, id(1)}},
            {"bottom edge, closed: stacked, item below",
             closed,
             note2,
             PaneDropZone::Bottom,
             false,
             {true, note2, {}, true, false, 1, id(1)}},
            {"centre of the second pane replaces its item",
             open,
             pdf,
             PaneDropZone::Center,
             true,
             {true, pdf, {}, false, false, 1, id(1)}},
            {"centre of the first pane, a note: selected there",
             open,
             note2,
             PaneDropZone::Center,
             false,
             {true, note3, {}, false, false, 0, id(2)}},
            {"centre of the first pane, a drawing: placed there",
             open,
             drawing,
             PaneDropZone::Center,
             false,
             {true, note3, drawing, false, false, 0, id(1)}},
            {"edge with the split open re-orients it",
             open,
             pdf,
             PaneDropZone::Top,
             false,
             {true, pdf, {}, true, true, 1, id(1)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setSplit(c.before);
        PaneActions::drop(*store, settings, c.item, c.zone, c.inSecondPane);
        EXPECT_EQ(split(), c.after);
        // A dropped note goes to the head of the viewed list even when it lands in the second pane
        // and the selection stays on note 1.
        if (c.item.kind == PaneItem::Kind::Note) {
            EXPECT_EQ(store->recentViewed().value(0), c.item.id);
        }
    }
}

TEST_F(PaneActionsTest, TheOpenMenuFillsItsPane)
{
    struct Case
    {
        const char *name;
        Split before;
        int pane;
        PaneItem item;
        Split after;
    };
    // Pane 1 may be asked for while the split is closed, and that opens it. Pane 0 then just
    // selects a note, whereas a PDF opens the split and goes into the second pane.
    const Split closed{false, {}, {}, false, false, 0, id(1)};
    // Stacked and swapped are both on, so an action that reset the layout while filling a pane
    // would fail its row.
    const Split open{true, note3, {}, true, true, 1, id(1)};
    const Case cases[] = {
            {"closed, first pane, a note: selected",
             closed,
             0,
             note2,
             {false, {}, {}, false, false, 0, id(2)}},
            {"closed, first pane, a PDF: opens the split",
             closed,
             0,
             pdf,
             {true, pdf, {}, false, false, 1, id(1)}},
            {"closed, second pane, a note: opens the split",
             closed,
             1,
             note2,
             {true, note2, {}, false, false, 1, id(1)}},
            {"open, second pane: replaces its item",
             open,
             1,
             drawing,
             {true, drawing, {}, true, true, 1, id(1)}},
            {"open, first pane, a note: selected there and active",
             open,
             0,
             note2,
             {true, note3, {}, true, true, 0, id(2)}},
            {"open, first pane, a PDF: placed there",
             open,
             0,
             pdf,
             {true, note3, pdf, true, true, 0, id(1)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        setSplit(c.before);
        PaneActions::open(*store, c.pane, c.item);
        EXPECT_EQ(split(), c.after);
    }
}

TEST_F(PaneActionsTest, ABlankNoteMadeForAPaneGoesOnceNoPaneShowsIt)
{
    // Each way a pane stops showing the new note, with the split open and
    // the note in the second pane (or in the first, for the last case).
    const std::vector<std::pair<const char *, std::function<void()>>> ways{
            {"replaced in its pane",
             [this] {
                 // The pane moves on to note 2, and with that the blank note is no longer on view.
                 PaneActions::open(*store, 1, note2);
             }},
            {"its pane closed",
             [this] {
                 PaneActions::closePane(*store, settings, 1);
             }},
            {"the other pane closed, then another note selected",
             [this] {
                 // Closing the first pane turns the second pane's note into the selected one, so
                 // the blank note is still on view. It can go only once the next line selects
                 // another.
                 PaneActions::closePane(*store, settings, 0);
                 store->setSelectedNoteID(id(2));
             }},
    };
    for (const auto &[name, leave] : ways) {
        SCOPED_TRACE(name);
        // Each way starts again from note 1 beside note 3, as the one before may have closed the
        // split.
        setSplit({true, note3, {}, false, false, 1, id(1)});
        const QUuid made = store->createNoteForPane();
        PaneActions::open(*store, 1, PaneItem::note(made));
        // Checked before leaving, so a note that was never made or went too early is not taken for
        // one that was cleaned up.
        EXPECT_TRUE(store->note(made).has_value());
        leave();
        EXPECT_FALSE(store->note(made).has_value());
        // The blank note is removed outright and leaves nothing in the trash.
        EXPECT_TRUE(store->trash().isEmpty());
    }
    // A note with a word in it stays, and so does a blank note still shown.
    setSplit({true, note3, {}, false, false, 1, id(1)});
    const QUuid written = store->createNoteForPane();
    PaneActions::open(*store, 1, PaneItem::note(written));
    // The title alone is enough to make the note count as written in.
    store->update(written, true, [](Note &note) { note.title = QStringLiteral("Appunto"); });
    PaneActions::open(*store, 1, note2);
    EXPECT_TRUE(store->note(written).has_value());
    const QUuid shown = store->createNoteForPane();
    PaneActions::open(*store, 1, PaneItem::note(shown));
    // Puts the same note in both panes. Replacing it in the second then leaves it selected in the
    // first, so it has to stay.
    PaneActions::open(*store, 0, PaneItem::note(shown));
    PaneActions::open(*store, 1, note3);
    EXPECT_TRUE(store->note(shown).has_value());
}

TEST_F(PaneActionsTest, TheToolbarSplitsFromTheDetailOrFromTheOpenDocument)
{
    // From the notes page: an empty second pane, which becomes active.
    setSplit({false, note3, {}, false, true, 0, id(1)});
    PaneActions::split(*store, settings, std::nullopt, false);
    // Opening a closed split empties the second pane, so the old note 3 is gone. Swapped stays on,
    // as there is no source document that has to come first.
    EXPECT_EQ(split(), (Split{true, {}, {}, false, true, 1, id(1)}));
    // Already open: the second pane keeps its item, only the orientation turns.
    store->setSplitItem(note3);
    PaneActions::split(*store, settings, std::nullopt, true);
    EXPECT_EQ(split(), (Split{true, note3, {}, true, true, 1, id(1)}));

    // From the PDF page: the PDF in the first pane, an empty one below it.
    setSplit({false, {}, {}, false, true, 0, id(1)});
    // The panes belong to the notes page, so splitting from the PDF page also has to turn this
    // setting back to "notes".
    settings.setString(QStringLiteral("homeMode"), QStringLiteral("pdf"));
    PaneActions::split(*store, settings, pdf, true);
    // With a source, swapped goes from true to false, which places the PDF before the empty pane.
    // Note 1 stays selected although the PDF takes its pane.
    EXPECT_EQ(split(), (Split{true, {}, pdf, true, false, 1, id(1)}));
    EXPECT_EQ(settings.stringValue(QStringLiteral("homeMode")), QStringLiteral("notes"));

    // Beside, without a source: the orientation stays.
    setSplit({false, {}, {}, true, false, 0, id(1)});
    // The state before is stacked and the call names no orientation, so the drawing opens below
    // the note.
    PaneActions::beside(*store, settings, std::nullopt, drawing);
    EXPECT_EQ(split(), (Split{true, drawing, {}, true, false, 1, id(1)}));
    // Beside a drawing open on its page: it goes first, the PDF second.
    setSplit({false, {}, {}, false, true, 0, id(1)});
    // The drawing passed as source becomes the primary item and swapped is cleared, so it stands
    // first with the PDF after it.
    PaneActions::beside(*store, settings, drawing, pdf);
    EXPECT_EQ(split(), (Split{true, pdf, drawing, false, false, 1, id(1)}));
}

TEST_F(PaneActionsTest, HeaderButtonsSwapTurnAndClose)
{
    // A PDF first and note 3 second, so closing the second pane leaves something that is not a
    // note.
    setSplit({true, note3, pdf, false, false, 0, id(1)});
    PaneActions::swap(*store, settings);
    EXPECT_TRUE(store->splitSwapped());
    PaneActions::toggleStacked(*store, settings);
    EXPECT_TRUE(store->splitStacked());
    // Closing the second pane keeps the first pane's PDF, on its own page.
    PaneActions::closePane(*store, settings, 1);
    EXPECT_FALSE(store->splitOpen());
    // A closed split shows a note, so the remaining PDF cannot stay as primary item. It is cleared
    // here and the home mode moves to the PDF page instead.
    EXPECT_FALSE(store->primaryItem());
    EXPECT_EQ(settings.stringValue(QStringLiteral("homeMode")), QStringLiteral("pdf"));

    // Closing the first pane keeps the second pane's note, selected.
    setSplit({true, note3, {}, false, false, 1, id(1)});
    PaneActions::closePane(*store, settings, 0);
    // The selection goes from note 1 to note 3, the split item is emptied, and pane 0 becomes
    // active as the only one left.
    EXPECT_EQ(split(), (Split{false, {}, {}, false, false, 0, id(3)}));
}

// Viewed notes come first, then the others by latest change, with no repeats, up to the limit. For
// eight that is 2, 22, 30 and 1 as viewed, then 23, 21, 20 and 19, with 22 skipped as already
// listed. Leaving out note 22 happens before counting, so the second list still has its full
// seven.
TEST_F(PaneActionsTest, RecentNotesPutTheViewedFirstThenTheLatestChanged)
{
    QList<Note> notes;
    // The time grows with n, so by latest change the order is 23, 22, 21 and so on down.
    for (int n = 1; n <= 23; ++n)
        notes.append(fixture::note(n, QStringLiteral("Nota %1").arg(n), fixture::at(0, n)));
    Note journal = fixture::note(30, "Diario", fixture::at(23));
    journal.setJournalDay(QStringLiteral("2025-03-01"));
    notes.append(journal);
    store->setNotes(notes);
    // Cleared so that no selected note plays a part; what counts as viewed is set by the calls
    // below.
    store->setSelectedNoteID(std::nullopt);
    store->markViewed(id(30)); // a journal note counts once viewed
    store->markViewed(id(22)); // also among the latest changed: listed once
    // Marked after 30 and 22, so it leads the list: the latest view comes first.
    store->markViewed(id(2));
    // Marked last of all, yet the list begins with note 2, because an id without a note is passed
    // over and takes no place.
    store->markViewed(id(99)); // gone

    const auto titles = [](const QList<Note> &list) {
        return fixture::titles(list);
    };
    // Viewed most recently first (note 1 was selected when the store began).
    EXPECT_EQ(titles(PaneActions::recentNotes(*store, 8)),
              (QStringList{"Nota 2", "Nota 22", "Diario", "Nota 1", "Nota 23", "Nota 21", "Nota 20",
                           "Nota 19"}));
    // The picker leaves out the selected note and lists seven.
    EXPECT_EQ(titles(PaneActions::recentNotes(*store, 7, id(22))),
              (QStringList{"Nota 2", "Diario", "Nota 1", "Nota 23", "Nota 21", "Nota 20",
                           "Nota 19"}));
}

TEST_F(PaneActionsTest, RecentNotesOfEqualTimesKeepTheStoreOrder)
{
    QList<Note> notes;
    // All twelve share one time, so the order must come from the store. A sort that does not keep
    // equal elements in order could return any seven of them.
    for (int n = 1; n <= 12; ++n)
        notes.append(fixture::note(n, QStringLiteral("Nota %1").arg(n), fixture::at(9)));
    store->setNotes(notes);
    store->setSelectedNoteID(std::nullopt);
    EXPECT_EQ(fixture::titles(PaneActions::recentNotes(*store, 7)),
              (QStringList{"Nota 1", "Nota 2", "Nota 3", "Nota 4", "Nota 5", "Nota 6", "Nota 7"}));
}

// Restoring only empties the fields of missing items. Open, stacked, swapped and the active pane
// stay, even when both items are gone. A closed split loses its primary item though nothing is
// missing, while its split item stays.
TEST_F(PaneActionsTest, ARestoredSplitLetsGoOfItemsThatAreGone)
{
    struct Case
    {
        const char *name;
        Split before;
        // Raw forms of the items to be reported as missing. An empty set means that everything
        // still exists.
        QSet<QString> gone;
        Split after;
        // The page expected afterwards. It is "notes" in each row, so a missing item must not send
        // the user to another page.
        const char *homeMode;
    };
    // A pane whose item is gone is left empty and shows the picker; the
    // split stays as it was.
    const Case cases[] = {
            {"everything there: the split comes back",
             {true, note3, pdf, true, true, 0, id(1)},
             {},
             {true, note3, pdf, true, true, 0, id(1)},
             "notes"},
            {"an empty second pane is no missing item",
             {true, {}, {}, false, false, 0, id(1)},
             {},
             {true, {}, {}, false, false, 0, id(1)},
             "notes"},
            {"the second pane's note is gone",
             {true, note3, {}, false, true, 1, id(1)},
             {note3.raw()},
             {true, {}, {}, false, true, 1, id(1)},
             "notes"},
            {"the second pane's PDF is gone, the first keeps its drawing",
             {true, pdf, drawing, false, false, 1, id(1)},
             {pdf.raw()},
             {true, {}, drawing, false, false, 1, id(1)},
             "notes"},
            {"the first pane's PDF is gone, the second keeps its note",
             {true, note3, pdf, true, false, 1, id(1)},
             {pdf.raw()},
             {true, note3, {}, true, false, 1, id(1)},
             "notes"},
            {"both gone",
             {true, note3, pdf, false, false, 1, id(1)},
             {note3.raw(), pdf.raw()},
             {true, {}, {}, false, false, 1, id(1)},
             "notes"},
            {"a closed split forgets its first pane",
             {false, note3, pdf, false, false, 0, id(1)},
             {},
             {false, note3, {}, false, false, 0, id(1)},
             "notes"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set again for each row, so that a page change in one row cannot hide in the next.
        settings.setString(QStringLiteral("homeMode"), QStringLiteral("notes"));
        setSplit(c.before);
        // The predicate answers whether an item still exists, which keeps the lookup of notes,
        // PDFs and drawings with the caller.
        PaneActions::restore(*store,
                             [&c](const PaneItem &item) { return !c.gone.contains(item.raw()); });
        EXPECT_EQ(split(), c.after);
        EXPECT_EQ(settings.stringValue(QStringLiteral("homeMode")), QLatin1String(c.homeMode));
    }
}

TEST_F(PaneActionsTest, TheSplitComesBackAfterARestart)
{
    setSplit({true, note3, {}, true, true, 1, id(1)});
    // The first store is destroyed before the second is made, so the two never exist together and
    // the checks below can pass only on what the first one saved.
    store.reset();
    store = makeStore();
    EXPECT_TRUE(store->splitOpen());
    // The item comes back with its kind and id, since the comparison is with the whole PaneItem.
    EXPECT_EQ(store->splitItem(), note3);
    EXPECT_TRUE(store->splitStacked());
    EXPECT_TRUE(store->splitSwapped());
}

} // namespace
