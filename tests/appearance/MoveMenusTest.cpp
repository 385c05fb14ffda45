/*
 * Builds one library of sections, nested folders and notes, then checks the move menus against it
 * in three ways: the entry list from MoveDestinations::entries(), the effect of perform() on the
 * store, and the QMenu filled by attach(). Entry lists are turned into text by outline() and
 * marked(), so an expectation reads like the menu itself. Tests on a real QMenu open submenus
 * through opened(), which emits aboutToShow, since a submenu has no lines before that. The
 * fixture's members keep the values from setup, and tests compare the store with them after a
 * move.
 */
#include "Gallery.h"
#include "store/StoreOpsFixture.h"

#include "appearance/MoveMenus.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// A library with sections, nested folders, folders of no section and notes
// in every kind of place.
class MoveMenusTest : public StoreOpsTest
{
protected:
    // Several names carry an edge case: R&D holds the character Qt menus read as a shortcut mark,
    // café ☕ 日本 mixes letters that have an upper case with characters that have none, and 2024 is
    // a folder name made of digits.
    MoveMenusTest()
    {
        lavoro = addSection(u"Lavoro"_qs, 0);
        casa = addSection(u"café ☕ 日本"_qs, 1);
        vuota = addSection(u"Vuota"_qs, 2);
        progetti = addOrderedFolder(u"Progetti"_qs, 0, std::nullopt, lavoro.id);
        // Subfolders are given a parent and no section of their own. The menu still lists Alfa and
        // Beta under Lavoro, because their parent Progetti belongs to it.
        alfa = addOrderedFolder(u"Alfa"_qs, 0, progetti.id);
        beta = addOrderedFolder(u"Beta 🚀"_qs, 1, progetti.id);
        rd = addOrderedFolder(u"R&D"_qs, 1, std::nullopt, lavoro.id);
        ricette = addOrderedFolder(u"Ricette"_qs, 0, std::nullopt, casa.id);
        sparsi = addOrderedFolder(u"Sparsi"_qs, 0);
        archivio = addOrderedFolder(u"Archivio"_qs, 1);
        anno = addOrderedFolder(u"2024"_qs, 0, archivio.id);

        inInbox = addNote(u"Posta"_qs);
        inAlfa = addNote(u"Alfa note"_qs, alfa.id);
        inProgetti = addNote(u"Progetti note"_qs, progetti.id);
        inSparsi = addNote(u"Sparsa"_qs, sparsi.id);
        Note journal = fixture::note(u"Diario"_qs);
        // A journal day without a folder: the note has no folder, and still must not count as an
        // inbox note.
        journal.setJournalDay(u"2025-02-28"_qs);
        inJournal = addNote(journal);
        Note loose = fixture::note(u"Sciolta"_qs);
        // A section set directly on a note with no folder. That is a third state beside inbox and
        // folder, and moving the note has to clear it.
        loose.sectionID = casa.id;
        inSectionOnly = addNote(loose);
        Note trashed = fixture::note(u"Cestinata"_qs);
        // This note goes straight to the trash and is not passed to addNote(), so its id is known
        // to the store but names no live note.
        store.setTrash({trashed});
        trashedID = trashed.id;
        settle();
    }

    // Sets the order in a second step: it copies the folder list, changes the last folder and
    // gives the whole list back to the store. This relies on addFolder() having put the new folder
    // at the end. The returned copy includes the order.
    Folder addOrderedFolder(const QString &name, int order, std::optional<QUuid> parent = {},
                            std::optional<QUuid> section = {})
    {
        Folder f = addFolder(name, parent, section);
        QList<Folder> folders = store.folders();
        folders.last().order = order;
        store.setFolders(folders);
        return folders.last();
    }

    // Tries folders before sections. No id reads as Inbox, and an id that is neither folder nor
    // section gives "?", so a wrong target shows up in the compared text instead of stopping the
    // test.
    QString nameOf(const std::optional<QUuid> &id) const
    {
        if (!id)
            return u"Inbox"_qs;
        if (const std::optional<Folder> f = store.folder(*id))
            return f->name;
        if (const std::optional<Notebook> s = store.section(*id))
            return s->name;
        return u"?"_qs;
    }

    QString describe(const MoveCommand &command) const
    {
        // There is no default case, so compilers that warn about unhandled enumerators point here
        // when a new kind of command is added.
        switch (command.kind) {
        case MoveCommand::Kind::Move:
            return u"move "_qs + nameOf(command.target);
        case MoveCommand::Kind::NewFolderInSection:
            return u"new in "_qs + nameOf(command.target);
        case MoveCommand::Kind::NewSubfolder:
            return u"new under "_qs + nameOf(command.target);
        }
        return {};
    }

    // One line per menu line, two spaces deeper per submenu:
    // "symbol title -> command", "---" for a divider.
    QStringList outline(const QList<MoveMenuEntry> &entries, int depth = 0) const
    {
        QStringList lines;
        const QString indent(depth * 2, QLatin1Char(' '));
        for (const MoveMenuEntry &entry : entries) {
            if (entry.kind == MoveMenuEntry::Kind::Divider) {
                lines.append(indent + u"---"_qs);
                continue;
            }
            QString line = indent + entry.symbol + QLatin1Char(' ') + entry.title;
            // The label of a submenu has no command and so gets no arrow: "folder Progetti" is a
            // label, while "folder Sposta in “Progetti” -> move Progetti" inside it is the line
            // that acts.
            if (entry.command)
                line += u" -> "_qs + describe(*entry.command);
            lines.append(line);
            if (entry.kind == MoveMenuEntry::Kind::Submenu)
                lines += outline(entry.children, depth + 1);
        }
        return lines;
    }

    // The titles of the lines that carry the check mark, at any depth.
    QStringList marked(const QList<MoveMenuEntry> &entries) const
    {
        QStringList titles;
        for (const MoveMenuEntry &entry : entries) {
            if (entry.symbol == u"checkmark")
                titles.append(entry.title);
            // Goes into the children of every entry whatever its kind, and lists a parent before
            // its children. A check mark wrongly put on a submenu label is therefore reported too.
            titles += marked(entry.children);
        }
        return titles;
    }

    // Values as they were when the library was built. Moves change the store and not these, so
    // they serve as the "before" side of comparisons such as updatedAt.
    Notebook lavoro, casa, vuota;
    Folder progetti, alfa, beta, rd, ricette, sparsi, archivio, anno;
    Note inInbox, inAlfa, inProgetti, inSparsi, inJournal, inSectionOnly;
    QUuid trashedID;
};

// The submenu as it opens on screen, which fills it.
QMenu *opened(QMenu *submenu)
{
    // Emitting the signal runs the connected slots without a popup on screen.
    Q_EMIT submenu->aboutToShow();
    return submenu;
}

// Searches depth first and returns the first exact match, or null. It opens each submenu it
// passes, so a search also fills menus. The top menu is not opened here: a test that needs it
// rebuilt has to emit aboutToShow first. Text is compared as Qt stores it, with an ampersand
// doubled.
QAction *findAction(QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text)
            return action;
        if (action->menu()) {
            if (QAction *found = findAction(opened(action->menu()), text))
                return found;
        }
    }
    return nullptr;
}

} // namespace

TEST_F(MoveMenusTest, ListsEverySectionFolderAndNewFolderEntry)
{
    // A folder without subfolders is one line that moves. A folder with subfolders becomes a
    // submenu, whose first line moves to the folder itself. Section titles are in upper case while
    // their commands still lead to the section by id. Vuota has no folders, so its new-folder line
    // has no divider above it, and the group of folders without a section ends with no new-folder
    // line.
    const QStringList expected = {
            u"checkmark Inbox -> move Inbox"_qs,
            u"---"_qs,
            u"book.closed LAVORO"_qs,
            u"  folder Progetti"_qs,
            u"    folder Sposta in “Progetti” -> move Progetti"_qs,
            u"    ---"_qs,
            u"    folder Alfa -> move Alfa"_qs,
            u"    folder Beta 🚀 -> move Beta 🚀"_qs,
            u"    ---"_qs,
            u"    folder.badge.plus Nuova sottocartella… -> new under Progetti"_qs,
            u"  folder R&D -> move R&D"_qs,
            u"  ---"_qs,
            u"  folder.badge.plus Nuova cartella… -> new in Lavoro"_qs,
            u"book.closed CAFÉ ☕ 日本"_qs,
            u"  folder Ricette -> move Ricette"_qs,
            u"  ---"_qs,
            u"  folder.badge.plus Nuova cartella… -> new in café ☕ 日本"_qs,
            u"book.closed VUOTA"_qs,
            u"  folder.badge.plus Nuova cartella… -> new in Vuota"_qs,
            u"tray.2 Senza sezione"_qs,
            u"  folder Sparsi -> move Sparsi"_qs,
            u"  folder Archivio"_qs,
            u"    folder Sposta in “Archivio” -> move Archivio"_qs,
            u"    ---"_qs,
            u"    folder 2024 -> move 2024"_qs,
            u"    ---"_qs,
            u"    folder.badge.plus Nuova sottocartella… -> new under Archivio"_qs,
    };
    EXPECT_EQ(outline(MoveDestinations(store, {inInbox.id}).entries()), expected);
}

TEST_F(MoveMenusTest, MarksTheCurrentPlaceOfOneLiveNoteOnly)
{
    // An empty marked list means that no line is checked. The mark needs exactly one id, and that
    // id must name a live note: the same id given twice counts as two and marks nothing.
    const struct
    {
        const char *name;
        QList<QUuid> ids;
        QStringList marked;
    } cases[] = {
            {"a note in the inbox", {inInbox.id}, {u"Inbox"_qs}},
            {"a note in a leaf folder", {inAlfa.id}, {u"Alfa"_qs}},
            {"a note in a folder with subfolders: its own entry, not the label",
             {inProgetti.id},
             {u"Sposta in “Progetti”"_qs}},
            {"a note in a folder of no section", {inSparsi.id}, {u"Sparsi"_qs}},
            {"a journal note is not in the inbox", {inJournal.id}, {}},
            {"a note with a section but no folder is not in the inbox", {inSectionOnly.id}, {}},
            {"two notes", {inInbox.id, inAlfa.id}, {}},
            {"the same note twice", {inAlfa.id, inAlfa.id}, {}},
            {"no notes", {}, {}},
            {"an id of no note", {QUuid::createUuid()}, {}},
            {"a note in the trash", {trashedID}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(marked(MoveDestinations(store, c.ids).entries()), c.marked) << c.name;
}

TEST_F(MoveMenusTest, WithoutSectionsOnlyTheInboxAndTheFoldersOfNoSectionRemain)
{
    store.setSections({});
    store.setFolders({sparsi});
    EXPECT_EQ(outline(MoveDestinations(store, {inInbox.id}).entries()),
              (QStringList{u"checkmark Inbox -> move Inbox"_qs, u"---"_qs,
                           u"tray.2 Senza sezione"_qs, u"  folder Sparsi -> move Sparsi"_qs}));
    // The divider under Inbox stays even when nothing follows it.
    store.setFolders({});
    EXPECT_EQ(outline(MoveDestinations(store, {inInbox.id}).entries()),
              (QStringList{u"checkmark Inbox -> move Inbox"_qs, u"---"_qs}));
}

TEST_F(MoveMenusTest, MovesEveryNoteInOrderWithoutStampingAndCallsOnDoneOnce)
{
    int done = 0;
    // The unknown id stands between two real ones, so the test also shows that it is skipped
    // without stopping the move of the note after it.
    const MoveDestinations menu(store, {inInbox.id, QUuid::createUuid(), inSectionOnly.id},
                                [&] { ++done; });
    // Attached after the library is built, so it counts only the signals sent from here on. Moving
    // note by note with a publication for each would give 2.
    QSignalSpy published(&store, &Store::notesChanged);
    menu.perform({MoveCommand::Kind::Move, alfa.id});
    EXPECT_EQ(done, 1);
    EXPECT_EQ(published.count(), 1) << "one publication for the whole move";
    for (const Note &before : {inInbox, inSectionOnly}) {
        const std::optional<Note> after = store.note(before.id);
        ASSERT_TRUE(after);
        EXPECT_EQ(after->folderID, alfa.id);
        EXPECT_EQ(after->sectionID, std::nullopt) << "the note loses its own section";
        EXPECT_EQ(after->updatedAt, before.updatedAt);
    }
    EXPECT_TRUE(store.isSavePending());

    // No target means the inbox. The same object is used again, so perform() must not use up its
    // ids or its callback. The note that began with only a section ends in the inbox as well,
    // since the first move removed that section.
    menu.perform({MoveCommand::Kind::Move, std::nullopt});
    EXPECT_EQ(done, 2);
    EXPECT_TRUE(store.note(inInbox.id)->isInbox());
    EXPECT_TRUE(store.note(inSectionOnly.id)->isInbox());

    const Library file = saved();
    for (const Note &n : file.notes) {
        if (n.id == inInbox.id) {
            EXPECT_EQ(n.updatedAt, inInbox.updatedAt) << "the saved note keeps its time";
        }
    }
}

TEST_F(MoveMenusTest, NewFolderEntriesOnlyPlaceARequest)
{
    int done = 0;
    const QList<QUuid> ids = {inAlfa.id, inInbox.id};
    const MoveDestinations menu(store, ids, [&] { ++done; });
    const qsizetype folderCount = store.folders().size();
    QSignalSpy requested(&store, &Store::moveToNewFolderChanged);

    menu.perform({MoveCommand::Kind::NewFolderInSection, vuota.id});
    ASSERT_TRUE(store.moveToNewFolder());
    // A copy, because the next command replaces the request held by the store.
    const MoveToNewFolder first = *store.moveToNewFolder();
    EXPECT_EQ(first.sectionID, vuota.id);
    EXPECT_EQ(first.parentID, std::nullopt);
    EXPECT_EQ(first.noteIDs, ids);

    menu.perform({MoveCommand::Kind::NewSubfolder, progetti.id});
    const MoveToNewFolder second = *store.moveToNewFolder();
    EXPECT_EQ(second.sectionID, std::nullopt);
    EXPECT_EQ(second.parentID, progetti.id);
    // Each request gets its own id, which tells a new request from the same one assigned again.
    EXPECT_NE(second.id, first.id);

    EXPECT_EQ(done, 2);
    EXPECT_EQ(requested.count(), 2);
    EXPECT_EQ(store.folders().size(), folderCount);
    // The note stays where it was: choosing a new-folder entry neither makes the folder nor moves
    // anything.
    EXPECT_EQ(store.note(inAlfa.id)->folderID, alfa.id);

    // The callback is left out here, so perform() has to work without one.
    MoveDestinations(store, {}).perform({MoveCommand::Kind::NewFolderInSection, lavoro.id});
    EXPECT_TRUE(store.moveToNewFolder()->noteIDs.isEmpty()) << "a request with no notes";
}

TEST_F(MoveMenusTest, TheMenuShowsNamesVerbatimAndItsEntriesAct)
{
    QMenu menu;
    int done = 0;
    // The MoveDestinations object is a temporary and is gone after this statement. The entries
    // triggered below can work only if the menu keeps for itself the ids and the callback.
    MoveDestinations(store, {inInbox.id}, [&] { ++done; }).attach(&menu);

    // Qt shows "&&" as one ampersand, so this is the text of an entry that reads R&D.
    QAction *rdEntry = findAction(&menu, u"R&&D"_qs);
    ASSERT_TRUE(rdEntry) << "an ampersand is not taken for a shortcut mark";
    rdEntry->trigger();
    EXPECT_EQ(store.note(inInbox.id)->folderID, rd.id);
    EXPECT_EQ(done, 1);

    // Looked up through its section, because "Nuova cartella…" occurs in each section and
    // findAction() would stop at the one in LAVORO. In VUOTA it is the first line, and value(0)
    // gives null if the submenu is empty, which the assertion below catches.
    QAction *newInVuota = nullptr;
    for (QAction *action : menu.actions()) {
        if (action->text() == u"VUOTA" && action->menu())
            newInVuota = opened(action->menu())->actions().value(0);
    }
    ASSERT_TRUE(newInVuota);
    EXPECT_EQ(newInVuota->text(), u"Nuova cartella…"_qs);
    newInVuota->trigger();
    ASSERT_TRUE(store.moveToNewFolder());
    EXPECT_EQ(store.moveToNewFolder()->sectionID, vuota.id);
    EXPECT_EQ(done, 2);
}

TEST_F(MoveMenusTest, TheMenuIsBuiltAnewEachTimeItOpens)
{
    QMenu menu;
    MoveDestinations(store, {inInbox.id}).attach(&menu);
    EXPECT_FALSE(findAction(&menu, u"Nuovissima"_qs));
    addOrderedFolder(u"Nuovissima"_qs, 5, std::nullopt, vuota.id);
    // The folder was added after the menu was filled; opening the menu again is what brings it in.
    Q_EMIT menu.aboutToShow();
    QAction *fresh = findAction(&menu, u"Nuovissima"_qs);
    ASSERT_TRUE(fresh);
    // Inbox, the divider, LAVORO, CAFÉ ☕ 日本, VUOTA and Senza sezione make 6. Appending to the old
    // lines instead of replacing them would give 12.
    EXPECT_EQ(menu.actions().size(), 6) << "the old lines are gone";
}

TEST_F(MoveMenusTest, ASubmenuGetsItsLinesAsItFirstOpensAndOnlyThen)
{
    QMenu menu;
    MoveDestinations(store, {inInbox.id}).attach(&menu);
    // Index 2 is LAVORO, after Inbox and the divider.
    QMenu *section = menu.actions().value(2)->menu();
    ASSERT_TRUE(section);
    EXPECT_TRUE(section->isEmpty()) << "nothing made for a section not opened";
    const qsizetype lines = opened(section)->actions().size();
    EXPECT_GT(lines, 0);
    // The second opening must not append the lines again, which would double the count.
    EXPECT_EQ(opened(section)->actions().size(), lines) << "opened again, the same lines";
}

TEST_F(MoveMenusTest, MoveToFolderMenuIsASubmenuForOneNote)
{
    QMenu context;
    // The caller's idea of the folder does not set the marks.
    const MoveToFolderMenu move(store, inAlfa.id, ricette.id);
    QMenu *submenu = move.addTo(&context);
    ASSERT_EQ(context.actions().size(), 1);
    EXPECT_EQ(context.actions().first()->menu(), submenu);
    EXPECT_EQ(submenu->title(), u"Sposta in"_qs);
    // The test opens the submenu before it reads any of its lines.
    Q_EMIT submenu->aboutToShow();
    EXPECT_EQ(submenu->actions().first()->text(), u"Inbox"_qs);
    QAction *ricetteEntry = findAction(submenu, u"Ricette"_qs);
    ASSERT_TRUE(ricetteEntry);
    ricetteEntry->trigger();
    EXPECT_EQ(store.note(inAlfa.id)->folderID, ricette.id);
    EXPECT_EQ(store.note(inAlfa.id)->updatedAt, inAlfa.updatedAt);
}

TEST_F(MoveMenusTest, Gallery)
{
    // Menus take the palette the theme gives every menu of the program.
    const QPalette before = QApplication::palette("QMenu");
    const auto make = [this](const Palette &palette) {
        // Set before the menus are created, so that they start with this palette.
        QApplication::setPalette(widgetPalette(palette), "QMenu");
        auto *row = new QWidget;
        auto *layout = new QHBoxLayout(row);
        auto *menu = new QMenu;
        // A note in Progetti puts the check mark in the innermost menu, on the line that moves to
        // the folder itself, so the picture includes it.
        MoveDestinations(store, {inProgetti.id}).attach(menu);
        // Follows the path LAVORO, then Progetti, its first line. Each level has to be opened
        // before the next one exists.
        QMenu *section = opened(menu->actions().value(2)->menu());
        QMenu *folder = opened(section->actions().value(0)->menu());
        for (QMenu *shown : {menu, section, folder}) {
            // Adding a menu to the layout makes it a child of the row, so the three levels are
            // drawn side by side in one widget and not as popups. Reparenting hides a widget,
            // hence the explicit show after it.
            layout->addWidget(shown, 0, Qt::AlignTop);
            shown->setVisible(true);
        }
        return row;
    };
    const QDir dir(Gallery::folder());
    for (const auto &[palette, suffix] :
         {std::pair{Palette::qLight(), u"light"_qs}, std::pair{Palette::qDark(), u"dark"_qs}}) {
        const QImage image = Gallery::render(make(palette), palette);
        image.save(dir.filePath(u"move-menus-"_qs + suffix + u".png"_qs));
        EXPECT_TRUE(Gallery::contains(image, palette.text, 40)) << suffix.toStdString();
    }
    // The palette belongs to the whole application, so leaving it changed would reach the tests
    // that run later in this process.
    QApplication::setPalette(before, "QMenu");
}
