#include "BoardFixture.h"
#include "support/Waits.h"

#include "board/BoardBlocks.h"
#include "board/BoardFolderCard.h"
#include "board/BoardLooks.h"
#include "board/BoardPanels.h"
#include "board/BoardResults.h"
#include "board/BoardSections.h"
#include "board/HomePeekPanel.h"
#include "board/PeekListColumn.h"
#include "board/PeekModel.h"
#include "model/Counts.h"
#include "notelist/FilterChips.h"
#include "store/NoteSearch.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>

// ----- Quick-look sources and listed notes -----

TEST_F(BoardFixture, PeekSourcesListTitleAndTakeDropsByKind)
{
    store->update(gamma, false, [](Note &note) { note.tags = {"cena"}; });
    store->markViewed(delta);
    store->markViewed(beta); // pinned: never among the recent notes
    store->markViewed(eta);
    struct Case
    {
        PeekSource source;
        QStringList titles;
        QString title;
        std::optional<SidebarItem> dropTarget;
    };
    const QList<Case> cases{
            {PeekSource::todos(), {"Gamma"}, "Da fare", std::nullopt},
            {PeekSource::list(SidebarItem::section(quaderno)),
             {"Beta", "Alfa", "Gamma"}, // sub-folders too; pinned first
             "QUADERNO",
             std::nullopt},
            {PeekSource::list(SidebarItem::folder(casa)),
             {"Beta", "Alfa"},
             "Casa",
             SidebarItem::folder(casa)},
            {PeekSource::list(SidebarItem::tagNamed("cena")),
             {"Beta", "Gamma"},
             "#cena",
             SidebarItem::tagNamed("cena")},
            {PeekSource::list(SidebarItem::tagNamed("Cena")),
             {},
             "#Cena",
             SidebarItem::tagNamed("Cena")},
            {PeekSource::list(SidebarItem::all()),
             {"Beta", "Alfa", "Gamma", "Delta", "Eta"},
             "Tutte le note",
             std::nullopt},
            {PeekSource::list(SidebarItem::pinned()), {"Beta"}, "Fissate", SidebarItem::pinned()},
            // Eta was viewed last, yet the list goes by change time.
            {PeekSource::list(SidebarItem::recent()),
             {"Delta", "Eta"},
             "Ultime viste",
             std::nullopt},
            {PeekSource::list(SidebarItem::unfiled()),
             {"Delta", "Eta"},
             "Inbox",
             SidebarItem::unfiled()},
            {PeekSource::list(SidebarItem::folder(fixture::id(999))),
             {},
             "Cartella",
             SidebarItem::folder(fixture::id(999))},
            {PeekSource::list(SidebarItem::section(fixture::id(999))), {}, "Sezione", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        EXPECT_EQ(fixture::titles(BoardPeek::notes(*store, c.source)), c.titles);
        EXPECT_EQ(BoardPeek::title(*store, c.source), c.title);
        EXPECT_EQ(BoardPeek::dropTarget(c.source), c.dropTarget);
    }
}

// The quick look's search goes through the store's index: it must find what
// the plain match finds in every source, for a query typed on and taken back,
// and its count, first note and membership agree with the list.
TEST_F(BoardFixture, PeekSearchCountAndFirstAgreeWithTheListedNotes)
{
    store->update(gamma, false, [](Note &note) { note.tags = {"cena"}; });
    store->update(delta, false, [](Note &note) { note.setBody("alfabeto e ALTRO"); });
    store->markViewed(delta);
    store->markViewed(eta);
    const QList<PeekSource> sources{
            PeekSource::todos(),
            PeekSource::list(SidebarItem::section(quaderno)),
            PeekSource::list(SidebarItem::folder(casa)),
            PeekSource::list(SidebarItem::tagNamed("cena")),
            PeekSource::list(SidebarItem::all()),
            PeekSource::list(SidebarItem::pinned()),
            PeekSource::list(SidebarItem::recent()),
            PeekSource::list(SidebarItem::unfiled()),
    };
    const QStringList queries{"a", "al", "alf", "alfa", "al", " ALT ",
                              "e", "et", "eta", "cena", "x",  ""};
    for (const PeekSource &source : sources) {
        const QList<Note> listed = BoardPeek::notes(*store, source);
        SCOPED_TRACE(BoardPeek::title(*store, source).toStdString());
        EXPECT_EQ(BoardPeek::count(*store, source), listed.size());
        EXPECT_EQ(BoardPeek::first(*store, source),
                  listed.isEmpty() ? std::nullopt : std::optional<QUuid>(listed.first().id));
        for (const Note &note : store->notes()) {
            const bool shown = std::any_of(listed.cbegin(), listed.cend(),
                                           [&](const Note &n) { return n.id == note.id; });
            EXPECT_EQ(BoardPeek::lists(*store, source, note.id), shown) << note.title.toStdString();
        }
        for (const QString &query : queries) {
            SCOPED_TRACE(query.toStdString());
            QStringList expected;
            const QString trimmed = NoteSearch::trimmedQuery(query);
            for (const Note &note : listed) {
                if (trimmed.isEmpty() || NoteSearch::matches(note, trimmed))
                    expected.append(note.title);
            }
            EXPECT_EQ(fixture::titles(BoardPeek::notes(*store, source, query)), expected);
        }
    }
}

TEST_F(BoardFixture, PeekSourceOfANoteAndBlankNotes)
{
    EXPECT_EQ(BoardPeek::sourceFor(*store, gamma), PeekSource::list(SidebarItem::folder(ricette)));
    EXPECT_EQ(BoardPeek::sourceFor(*store, delta), PeekSource::list(SidebarItem::unfiled()));
    EXPECT_EQ(BoardPeek::sourceFor(*store, fixture::id(999)), PeekSource::list(SidebarItem::all()));
    // A note in a section but in no folder is only in all notes.
    store->update(eta, false, [](Note &note) { note.sectionID = quaderno; });
    EXPECT_EQ(BoardPeek::sourceFor(*store, eta), PeekSource::list(SidebarItem::all()));
    EXPECT_FALSE(fixture::titles(
                         BoardPeek::notes(*store, PeekSource::list(SidebarItem::section(quaderno))))
                         .contains("Eta"));

    // A blank note is listed only while it is selected.
    const QUuid blank = store->newInboxNote();
    const PeekSource inbox = PeekSource::list(SidebarItem::unfiled());
    EXPECT_EQ(BoardPeek::notes(*store, inbox).size(), 2); // Delta and the new one
    store->update(blank, false, [](Note &note) { note.title = "   "; });
    store->setSelectedNoteID(delta);
    EXPECT_EQ(fixture::titles(BoardPeek::notes(*store, inbox)), QStringList{"Delta"});
}

TEST_F(BoardFixture, PeekNewNoteBelongsToItsListWhereItCan)
{
    const QDateTime now = clock.now();
    const QUuid inFolder = BoardPeek::newNote(*store, PeekSource::list(SidebarItem::folder(casa)));
    EXPECT_EQ(store->note(inFolder)->folderID, casa);
    const QUuid pinned = BoardPeek::newNote(*store, PeekSource::list(SidebarItem::pinned()));
    EXPECT_TRUE(store->note(pinned)->pinned);
    EXPECT_TRUE(store->note(pinned)->isInbox());
    const QUuid tagged =
            BoardPeek::newNote(*store, PeekSource::list(SidebarItem::tagNamed("Idee Nuove")));
    EXPECT_EQ(store->note(tagged)->tags, QStringList{"Idee Nuove"});
    EXPECT_EQ(store->note(tagged)->updatedAt, now);
    for (const PeekSource &source :
         {PeekSource::todos(), PeekSource::list(SidebarItem::section(quaderno)),
          PeekSource::list(SidebarItem::recent())}) {
        const QUuid id = BoardPeek::newNote(*store, source);
        EXPECT_TRUE(store->note(id)->isInbox());
        EXPECT_EQ(store->selectedNoteID(), id);
    }
}

// ----- The quick-look panel -----

TEST_F(BoardFixture, QuickLookSelectsFirstNoteAndFollowsItsList)
{
    HomepageView &view = board();
    view.routed().openList(SidebarItem::folder(casa));
    HomePeekPanel *panel = view.peekPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(view.peek()->noteID, beta); // pinned first
    EXPECT_EQ(store->selectedNoteID(), beta);
    EXPECT_EQ(editorsBuilt.last(), beta);
    ASSERT_NE(panel->editor(), nullptr);
    EXPECT_EQ(panel->crumbTitles(), (QStringList{"Quaderno", "Casa"}));
    EXPECT_EQ(panel->listColumn()->countText(), "2 note");
    EXPECT_TRUE(panel->listColumn()->chips().size() == 1);

    // A link followed to a note of another folder moves the panel there.
    followLink(gamma);
    EXPECT_EQ(view.peek()->source, PeekSource::list(SidebarItem::folder(ricette)));
    EXPECT_EQ(view.peek()->noteID, gamma);
    EXPECT_EQ(panel->crumbTitles(), (QStringList{"Quaderno", "Casa", "Ricette"}));
    // A parent crumb switches to its folder and picks its first note.
    panel->crumbButtons().at(1)->click();
    EXPECT_EQ(view.peek()->source, PeekSource::list(SidebarItem::folder(casa)));
    EXPECT_EQ(view.peek()->noteID, beta);
    panel->crumbButtons().at(0)->click();
    EXPECT_EQ(view.peek()->source, PeekSource::list(SidebarItem::section(quaderno)));
    EXPECT_EQ(panel->crumbTitles(), QStringList{"QUADERNO"});
    // The last crumb does nothing.
    panel->crumbButtons().last()->click();
    EXPECT_EQ(view.peek()->source, PeekSource::list(SidebarItem::section(quaderno)));
}

// The quick look keeps its editor: another note, or the panel opened again,
// switches it instead of building another; closed, it shows no note.
TEST_F(BoardFixture, QuickLookSwitchesItsOneEditor)
{
    switchEditor = true;
    HomepageView &view = board();
    view.routed().openList(SidebarItem::folder(casa));
    HomePeekPanel *panel = view.peekPanel();
    ASSERT_NE(panel, nullptr);
    const qsizetype built = editorsBuilt.size(); // one, or one made ahead
    QPointer<QWidget> editor = panel->editor();
    ASSERT_NE(editor, nullptr);

    panel->select(alfa);
    EXPECT_EQ(panel->editor(), editor.data());
    EXPECT_EQ(static_cast<QLabel *>(editor.data())->text(),
              "Editor di " + LibraryJson::uuidText(alfa));

    view.closePeek();
    EXPECT_EQ(view.peekPanel(), nullptr);
    EXPECT_EQ(editorsSwitched.mid(editorsSwitched.size() - 2), (QList<QUuid>{alfa, QUuid()}));
    EXPECT_TRUE(editor && editor->isHidden());

    view.routed().openList(SidebarItem::all());
    ASSERT_EQ(view.peekPanel(), panel);
    EXPECT_EQ(panel->editor(), editor.data());
    EXPECT_EQ(editorsBuilt.size(), built);
    EXPECT_EQ(editorsSwitched.last(), view.peek()->noteID.value());
    EXPECT_EQ(panel->listColumn()->titleText(), "Tutte le note");
    EXPECT_TRUE(editor->isVisibleTo(panel));
}

TEST_F(BoardFixture, QuickLookNewNotesCloseAndOpenInNotes)
{
    HomepageView &view = board();
    view.routed().openTodos();
    HomePeekPanel *panel = view.peekPanel();
    panel->listColumn()->newNoteButton()->click();
    // An Inbox note is not a to-do: the panel moves to the Inbox.
    const QUuid created = view.peek()->noteID.value();
    EXPECT_EQ(view.peek()->source, PeekSource::list(SidebarItem::unfiled()));
    EXPECT_TRUE(store->note(created)->isInbox());
    // Closing on the still blank note discards it.
    panel->closeButton()->click();
    EXPECT_FALSE(view.peek().has_value());
    EXPECT_FALSE(store->note(created).has_value());

    view.routed().openList(SidebarItem::tagNamed("vuoto"));
    panel = view.peekPanel();
    EXPECT_EQ(panel->listColumn()->emptyText(), "Ancora nessuna nota qui.");
    EXPECT_TRUE(panel->emptyState()->isVisibleTo(panel));
    panel->openButton()->click();
    EXPECT_FALSE(view.peek().has_value());
    EXPECT_EQ(left, QStringList{"list"});

    view.routed().openNote(alfa);
    view.peekPanel()->openInNotes();
    EXPECT_EQ(left.last(), "note:" + LibraryJson::uuidText(alfa));
    EXPECT_EQ(store->selectedNoteID(), alfa); // a note with text stays selected
}

// The quick look's list answers a change of one note by redoing that note's
// row: an edit in place tells its row only, a change that moves the note
// puts it in its new place, and neither looks through all the notes.
TEST_F(BoardFixture, QuickLookListRedoesOnlyTheRowOfAChangedNote)
{
    HomepageView &view = board();
    view.routed().openList(SidebarItem::all());
    PeekListColumn *column = view.peekPanel()->listColumn();
    QCoreApplication::processEvents(); // what opening set going
    const int passes = column->rowPasses();
    QAbstractItemModel *model = column->list()->model();
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(model, &QAbstractItemModel::dataChanged);

    store->update(gamma, false, [](Note &note) { note.title = "Gamma bis"; });
    EXPECT_EQ(resets.size(), 0);
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.first().at(0).toModelIndex().row(), 2);
    EXPECT_EQ(changes.first().at(1).toModelIndex().row(), 2);

    store->update(delta, true, [](Note &note) { note.setBody("ora la più recente"); });
    EXPECT_EQ(fixture::titles(column->shownNotes()),
              (QStringList{"Beta", "Delta", "Alfa", "Gamma bis", "Eta"}));
    QCoreApplication::processEvents();
    EXPECT_EQ(column->rowPasses(), passes);
    EXPECT_EQ(column->countText(), "5 note");
}

// A search through many notes takes a few turns of the event loop: the
// column's rows and count follow each query once its look is done.
TEST_F(BoardFixture, QuickLookSearchThroughManyNotesListsOnceItIsDone)
{
    addManyNotes(60'000);
    HomepageView &view = board();
    view.routed().openList(SidebarItem::all());
    PeekListColumn *column = view.peekPanel()->listColumn();
    // A step at a time, however fast the machine.
    column->setSearchStep(std::chrono::nanoseconds(0));
    const QString total = Counts::number(int(store->notes().size()));
    for (const QString &query : {QStringLiteral("spesa"), QStringLiteral("lista 1")}) {
        SCOPED_TRACE(query.toStdString());
        const QList<Note> plain = NoteSearch::search(store->notes(), query, {}, clock.now());
        ASSERT_GT(plain.size(), 64);
        column->searchField()->setText(query);
        const QString counted =
                QStringLiteral("%1 di %2 note").arg(Counts::number(int(plain.size())), total);
        ASSERT_EVENTUALLY_EQ(column->countText(), counted);
        EXPECT_TRUE(column->shownNotes().constFirst().title.contains(query, Qt::CaseInsensitive));
    }
}

TEST_F(BoardFixture, QuickLookListColumnSearchesFiltersAndTakesDrops)
{
    HomepageView &view = board();
    view.routed().openList(SidebarItem::all());
    PeekListColumn *column = view.peekPanel()->listColumn();
    EXPECT_EQ(column->countText(), "5 note");
    column->searchField()->setText("   ");
    EXPECT_EQ(column->countText(), "5 note");
    column->searchField()->setText("testo");
    EXPECT_EQ(column->countText(), "2 di 5 note");
    column->searchField()->setText("alfa");
    EXPECT_EQ(column->countText(), "1 di 5 note");
    column->searchField()->setText("zzz");
    EXPECT_EQ(column->emptyText(), "Nessuna nota trovata.");
    // The board's search text replaces the column's; clearing the column's
    // field clears the board's.
    store->setSearchText("gamma");
    EXPECT_EQ(column->searchField()->text(), "gamma");
    column->searchField()->actions().first()->trigger();
    EXPECT_TRUE(column->searchField()->text().isEmpty());
    EXPECT_TRUE(store->searchText().isEmpty());
    NoteFilter todos;
    todos.todos = true;
    column->setFilter(todos);
    EXPECT_EQ(fixture::titles(column->shownNotes()), QStringList{"Gamma"});
    EXPECT_TRUE(column->filterChips()->isVisibleTo(column));
    // All notes take no drops; a tag list adds its tag.
    EXPECT_FALSE(column->drop({"note:" + LibraryJson::uuidText(delta)}));
    view.routed().openList(SidebarItem::tagNamed("cena"));
    column = view.peekPanel()->listColumn();
    EXPECT_TRUE(column->drop({"note:" + LibraryJson::uuidText(delta)}));
    EXPECT_TRUE(store->note(delta)->tags.contains("cena"));
    EXPECT_TRUE(column->rowDelegate()->showsFolder());
    view.routed().openList(SidebarItem::folder(casa));
    EXPECT_FALSE(view.peekPanel()->listColumn()->rowDelegate()->showsFolder());
}

TEST_F(BoardFixture, QuickLookListToggleIsRememberedAndEscapeCloses)
{
    HomepageView &view = board();
    view.routed().openList(SidebarItem::pinned());
    HomePeekPanel *panel = view.peekPanel();
    EXPECT_TRUE(panel->listColumn()->isVisibleTo(panel));
    panel->listToggle()->click();
    EXPECT_FALSE(panel->listColumn()->isVisibleTo(panel));
    EXPECT_EQ(panel->listToggle()->toolTip(), "Mostra l'elenco");
    EXPECT_FALSE(settings.boolValue(HomePeekPanel::showListKey, true));
    view.closePeek();
    view.routed().openList(SidebarItem::pinned());
    EXPECT_FALSE(view.peekPanel()->listColumn()->isVisibleTo(view.peekPanel()));
    QTest::keyClick(view.peekPanel(), Qt::Key_Escape);
    EXPECT_FALSE(view.peek().has_value());
}

TEST_F(BoardFixture, QuickLookCardKeepsItsMargins)
{
    HomepageView &view = board();
    view.routed().openList(SidebarItem::all());
    HomePeekPanel *panel = view.peekPanel();
    struct Case
    {
        QSize area;
        QSize card;
    };
    for (const Case &c : {Case{{2000, 900}, {1360, 860}}, Case{{700, 500}, {644, 460}},
                          Case{{500, 300}, {560, 360}}}) {
        panel->resize(c.area);
        EXPECT_EQ(panel->cardGeometry().size(), c.card);
        EXPECT_EQ(panel->cardGeometry().center().x(), (c.area.width() - 1) / 2);
    }
}

// A row's symbol follows the to-dos of the note it is given: a checklist
// while one is open, a page once none is.
TEST_F(BoardFixture, RowsShowAChecklistWhileAToDoIsOpen)
{
    HomepageView &view = board();
    view.flush();
    BoardNoteRow *row = view.panels()->panel(BoardRules::PanelKind::Inbox)->visibleRows().first();
    Note note = *store->note(delta);
    struct Case
    {
        const char *body;
        const char *icon;
    };
    for (const Case &c :
         {Case{"spesa\n- [ ] pane", "checklist"}, Case{"spesa\n- [x] pane", "doc.text"},
          Case{"- [ ] latte\n- [x] pane", "checklist"}, Case{"niente", "doc.text"}}) {
        note.rich.reset();
        note.setBody(QString::fromUtf8(c.body));
        row->setNote(note);
        EXPECT_EQ(row->icon(), QString::fromLatin1(c.icon)) << c.body;
    }
}

// The list column follows a change of theme while it is shown: its title,
// its count and its search field take the new palette's colours.
TEST_F(BoardFixture, QuickLookListFollowsTheTheme)
{
    HomepageView &view = board();
    view.routed().openList(SidebarItem::all());
    PeekListColumn *column = view.peekPanel()->listColumn();
    const auto inkOf = [column](const QString &text) {
        for (const QLabel *label : column->findChildren<QLabel *>()) {
            if (label->text() == text)
                return label->palette().color(QPalette::WindowText);
        }
        return QColor();
    };
    for (const Palette *palette : {&Palette::qDark(), &Palette::qLight()}) {
        SCOPED_TRACE(palette->id.toStdString());
        PaletteEnvironment::set(&view, *palette);
        EXPECT_EQ(inkOf("Tutte le note"), palette->text);
        EXPECT_EQ(inkOf("5 note"), palette->secondary);
        EXPECT_TRUE(
                column->searchField()->styleSheet().contains(palette->text.name(QColor::HexArgb)));
    }
}
