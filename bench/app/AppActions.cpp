#include "AppActions.h"

#include "AppSession.h"
#include "support/UserInput.h"

#include "app/PlumoraApp.h"
#include "appearance/CaretRest.h"
#include "board/BoardHeader.h"
#include "board/BoardLooks.h"
#include "board/HomepageView.h"
#include "board/PeekListColumn.h"
#include "notelist/BulkBar.h"
#include "notelist/ListButtons.h"
#include "notelist/NoteCardList.h"
#include "notelist/NoteListModel.h"
#include "notelist/TrashList.h"
#include "notelist/TrashView.h"
#include "richtext/NoteTextView.h"
#include "sidebar/SidebarListView.h"
#include "store/Store.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QStyleHints>
#include <QTimer>

namespace {

using Times = std::optional<ActionTimes>;

// Keys typed this far apart, as a quick typist does.
constexpr int keyGapMs = 40;
const QString searchWord = QStringLiteral("giardino");

// Types the text into the window's focused widget, the first key now and
// each next one keyGapMs later, the event loop running between them.
void typeSpaced(QWidget *window, const QString &text)
{
    UserInput::type(window, text.at(0));
    for (qsizetype i = 1; i < text.size(); ++i) {
        const QChar key = text.at(i);
        ActionClock::later(int(i) * keyGapMs, [window, key] { UserInput::type(window, key); });
    }
}

// Empties the line edit as a user does, settled.
void clearField(QLineEdit *field)
{
    UserInput::click(field);
    UserInput::key(field, Qt::Key_A, Qt::ControlModifier);
    UserInput::key(field, Qt::Key_Backspace);
    ActionClock::settle();
}

// A click on the widget, at (its centre when null), measured once the
// pointer rests over it and the program has settled, as a user's pointer
// comes to what they click before they click it.
Times measuredClick(QWidget *widget, QPoint at = {})
{
    UserInput::hover(widget, at);
    ActionClock::settle();
    return ActionClock::measure([&] { UserInput::click(widget, at); });
}

Times pressKey(RunningApp &app, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    return ActionClock::measure([&] { UserInput::key(app.window(), key, modifiers); });
}

// The menu bar's menu of that title, opened by a click, settled.
QMenu *openMenuBarMenu(RunningApp &app, const QString &title)
{
    auto *bar = app.window()->findChild<QMenuBar *>();
    for (QAction *entry : bar ? bar->actions() : QList<QAction *>()) {
        // The title as it reads, without the mark of its key letter.
        if (QString(entry->text()).remove(u'&') == title) {
            UserInput::click(bar, bar->actionGeometry(entry).center());
            return UserInput::shownMenu();
        }
    }
    return nullptr;
}

// ----- Pages -----

// Closes the settings window, settled.
void closeSettings(RunningApp &app)
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window != app.window() && window->isVisible()
            && window->testAttribute(Qt::WA_DeleteOnClose))
            window->close();
    }
    ActionClock::settle();
}

// From one page to another by its command key.
AppAction switchPage(Qt::Key from, Qt::Key to)
{
    return [from, to](RunningApp &app) {
        app.tidy();
        app.showPage(from);
        return pressKey(app, to, Qt::ControlModifier);
    };
}

// The page's first showing by its command key, on a program started afresh
// for it (see firstShowing()): what the program still prepares is counted in.
AppAction firstPage(Qt::Key key)
{
    return [key](RunningApp &app) {
        return pressKey(app, key, Qt::ControlModifier);
    };
}

Times openSettings(RunningApp &app)
{
    app.tidy();
    const Times times = pressKey(app, Qt::Key_Comma, Qt::ControlModifier);
    closeSettings(app);
    return times;
}

Times firstSettings(RunningApp &app)
{
    const Times times = pressKey(app, Qt::Key_Comma, Qt::ControlModifier);
    closeSettings(app);
    return times;
}

// ----- The sidebar and the list -----

AppAction sidebarRow(SidebarItem from, SidebarItem to)
{
    return [from, to](RunningApp &app) -> Times {
        app.showList(from);
        SidebarListView *sidebar = nullptr;
        const std::optional<QPoint> row = app.sidebarRow(to, &sidebar);
        if (!row)
            return std::nullopt;
        return measuredClick(sidebar->viewport(), *row);
    };
}

// The first note of the list that is pinned, or that is not.
std::optional<QUuid> firstListed(RunningApp &app, NoteCardList *list, bool pinned)
{
    for (const QUuid &id : list->listModel()->noteIDs()) {
        const Note *note = app.store().findNote(id);
        if (note && note->pinned == pinned)
            return id;
    }
    return std::nullopt;
}

// "Ultime viste" lists the notes viewed last, pinned ones left out. Clicked
// with a note open, as a user has it most of the time, what the detail pane
// does depends on that list: the note stays when it is listed, the newest
// listed note takes its place when it is not, and the welcome card when
// nothing is listed. Each case is set up before it is timed, whatever the
// earlier actions viewed.
enum class RecentCase { NoteStays, NoteReplaced, NothingListed };

AppAction recentFromNote(RecentCase kind)
{
    return [kind](RunningApp &app) -> Times {
        NoteCardList *list = app.showList(SidebarItem::all());
        const std::optional<QUuid> pinned = list ? firstListed(app, list, true) : std::nullopt;
        const std::optional<QUuid> unpinned = list ? firstListed(app, list, false) : std::nullopt;
        if (!pinned || !unpinned)
            return std::nullopt;
        if (kind == RecentCase::NothingListed) {
            // The notes viewed so far pinned for the while.
            QList<QUuid> listed;
            for (const Note &note : app.store().recentNotes())
                listed.append(note.id);
            app.store().setPinned(listed, true);
            ActionClock::settle();
            const Times times = app.clickCard(*pinned) && app.store().recentCount() == 0
                                        ? sidebarRow(SidebarItem::all(), SidebarItem::recent())(app)
                                        : std::nullopt;
            app.store().setPinned(listed, false);
            ActionClock::settle();
            return times;
        }
        if (!app.clickCard(*unpinned)
            || (kind == RecentCase::NoteReplaced && !app.clickCard(*pinned)))
            return std::nullopt;
        return sidebarRow(SidebarItem::all(), SidebarItem::recent())(app);
    };
}

// Back to every note from "Ultime viste", the note viewed last open.
Times backToAll(RunningApp &app)
{
    NoteCardList *list = app.showList(SidebarItem::all());
    const std::optional<QUuid> unpinned = list ? firstListed(app, list, false) : std::nullopt;
    if (!unpinned || !app.clickCard(*unpinned))
        return std::nullopt;
    return sidebarRow(SidebarItem::recent(), SidebarItem::all())(app);
}

AppAction bigFolderRow()
{
    return [](RunningApp &app) {
        return sidebarRow(SidebarItem::all(), SidebarItem::folder(app.library().bigFolder))(app);
    };
}

// Another note of the big folder opened by a click on its card.
Times openCard(RunningApp &app)
{
    const QUuid current = app.openNoteOfBigFolder();
    NoteCardList *list = app.showList(SidebarItem::folder(app.library().bigFolder));
    const QList<QUuid> &listed = list->listModel()->noteIDs();
    const QUuid next = listed.at((listed.indexOf(current) + 1) % listed.size());
    const std::optional<QPoint> card = app.cardOf(next, &list);
    if (!card)
        return std::nullopt;
    return measuredClick(list->viewport(), *card);
}

Times newNoteInBigFolder(RunningApp &app)
{
    app.showList(SidebarItem::folder(app.library().bigFolder));
    const Times times = pressKey(app, Qt::Key_N, Qt::ControlModifier);
    const std::optional<QUuid> created = app.store().selectedNoteID();
    if (!created || app.store().note(*created)->folderID != app.library().bigFolder)
        return std::nullopt;
    app.store().deleteNote(*created);
    ActionClock::settle();
    return times;
}

// The card's menu of a note of the big folder, opened by a right click.
QMenu *cardMenu(RunningApp &app, QUuid *noteID)
{
    *noteID = app.openNoteOfBigFolder();
    NoteCardList *list = nullptr;
    const std::optional<QPoint> card = app.cardOf(*noteID, &list);
    if (!card)
        return nullptr;
    UserInput::click(list->viewport(), *card, Qt::RightButton);
    ActionClock::settle();
    return UserInput::shownMenu();
}

Times pinOne(RunningApp &app)
{
    QUuid id;
    QMenu *menu = cardMenu(app, &id);
    const bool pinned = app.store().note(id)->pinned;
    const QString text =
            pinned ? QStringLiteral("Togli dalle fissate") : QStringLiteral("Fissa in alto");
    if (!UserInput::entry(menu, text))
        return std::nullopt;
    return ActionClock::measure([&] { UserInput::clickEntry(menu, text); });
}

// The entry that moves notes into the folder, within the menu of a folder
// that holds others.
QString moveHereText(const Folder &folder)
{
    return QStringLiteral("Sposta in \u201c%1\u201d").arg(folder.name);
}

Times moveOne(RunningApp &app)
{
    QUuid id;
    QMenu *menu = cardMenu(app, &id);
    const std::optional<Folder> target = app.store().folder(app.folderElsewhere());
    const std::optional<Notebook> section =
            target ? app.store().section(*target->sectionID) : std::nullopt;
    QMenu *moves = UserInput::openSubmenu(menu, QStringLiteral("Sposta in"));
    QMenu *sectionMenu = section ? UserInput::openSubmenu(moves, section->name.toUpper()) : nullptr;
    if (!sectionMenu)
        return std::nullopt;
    QMenu *last = sectionMenu;
    QString text = target->name;
    if (QMenu *folderMenu = UserInput::openSubmenu(sectionMenu, target->name)) {
        last = folderMenu;
        text = moveHereText(*target);
    }
    if (!UserInput::entry(last, text))
        return std::nullopt;
    const Times times = ActionClock::measure([&] { UserInput::clickEntry(last, text); });
    app.store().moveNote(id, app.library().bigFolder);
    ActionClock::settle();
    return times;
}

Times renameFolder(RunningApp &app)
{
    app.showList(SidebarItem::all());
    SidebarListView *sidebar = nullptr;
    const std::optional<QPoint> row =
            app.sidebarRow(SidebarItem::folder(app.library().bigFolder), &sidebar);
    if (!row)
        return std::nullopt;
    UserInput::click(sidebar->viewport(), *row, Qt::RightButton);
    ActionClock::settle();
    if (!UserInput::clickEntry(UserInput::shownMenu(), QStringLiteral("Modifica cartella…")))
        return std::nullopt;
    ActionClock::settle();
    QLineEdit *name = nullptr;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        for (QLineEdit *field : window->findChildren<QLineEdit *>()) {
            if (field->isVisible()
                && field->accessibleName() == QStringLiteral("Nome della cartella"))
                name = field;
        }
    }
    if (!name)
        return std::nullopt;
    static int round = 0;
    clearField(name);
    for (const QChar key : QStringLiteral("Cartella grande %1").arg(++round))
        UserInput::type(name, key);
    ActionClock::settle();
    QAbstractButton *save = UserInput::button(name->window(), QStringLiteral("Salva"));
    if (!save)
        return std::nullopt;
    return measuredClick(save);
}

// The question that Delete asks over a note of the big folder, on screen.
QWidget *askToDelete(RunningApp &app, QUuid *id)
{
    *id = app.openNoteOfBigFolder();
    UserInput::key(app.window(), Qt::Key_Delete);
    ActionClock::settle();
    return UserInput::shownQuestion();
}

Times deleteQuestion(RunningApp &app)
{
    app.openNoteOfBigFolder();
    const Times times = pressKey(app, Qt::Key_Delete);
    QWidget *question = UserInput::shownQuestion();
    if (!question)
        return std::nullopt;
    UserInput::click(UserInput::button(question, QStringLiteral("Annulla")));
    ActionClock::settle();
    return times;
}

Times deleteOne(RunningApp &app)
{
    QUuid id;
    QWidget *question = askToDelete(app, &id);
    QAbstractButton *remove = UserInput::button(question, QStringLiteral("Elimina nota"));
    if (!remove)
        return std::nullopt;
    const Times times = measuredClick(remove);
    if (app.store().note(id))
        return std::nullopt;
    app.store().restoreNote(id);
    ActionClock::settle();
    return times;
}

Times restoreOne(RunningApp &app)
{
    const QUuid id = app.openNoteOfBigFolder();
    app.store().deleteNote(id);
    ActionClock::settle();
    SidebarListView *sidebar = nullptr;
    const std::optional<QPoint> row = app.trashRow(&sidebar);
    if (!row)
        return std::nullopt;
    UserInput::click(sidebar->viewport(), *row);
    ActionClock::settle();
    auto *trash = shown<TrashView>();
    // The note's row, the latest deleted, and its "Ripristina".
    const std::optional<int> trashed = trash ? trash->model()->rowOf(id) : std::nullopt;
    if (!trashed)
        return std::nullopt;
    TrashList *list = trash->list();
    list->scrollTo(trash->model()->index(*trashed));
    const Times times = measuredClick(list->viewport(), list->restoreButtonRect(*trashed).center());
    if (QAbstractButton *done = trash->doneButton())
        UserInput::click(done);
    ActionClock::settle();
    return app.store().note(id) ? times : std::nullopt;
}

// ----- The board -----

// The board's search field, emptied, with the focus.
QLineEdit *boardSearch(RunningApp &app)
{
    app.tidy();
    app.showPage(Qt::Key_0);
    auto *header = shown<BoardHeader>();
    if (!header)
        return nullptr;
    clearField(header->searchField());
    return header->searchField();
}

Times boardSearchTyped(RunningApp &app)
{
    QLineEdit *field = boardSearch(app);
    if (!field)
        return std::nullopt;
    const Times times = ActionClock::measure([&] { typeSpaced(app.window(), searchWord); });
    clearField(field);
    return times;
}

// The quick look of every note, closed.
BoardHeader *closedPeek(RunningApp &app)
{
    if (!boardSearch(app))
        return nullptr;
    auto *board = shown<HomepageView>();
    if (!board)
        return nullptr;
    board->closePeek();
    ActionClock::settle();
    // Scrolled back to the button, as a user does, should the board stand
    // scrolled away from it.
    auto *header = shown<BoardHeader>();
    for (QWidget *parent = header; parent; parent = parent->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(parent)) {
            area->ensureWidgetVisible(header->allNotesButton());
            ActionClock::settle();
            break;
        }
    }
    return header;
}

Times peekOpen(RunningApp &app)
{
    BoardHeader *header = closedPeek(app);
    if (!header)
        return std::nullopt;
    const Times times = measuredClick(header->allNotesButton());
    if (!shown<PeekListColumn>())
        return std::nullopt;
    return times;
}

Times peekSearchTyped(RunningApp &app)
{
    BoardHeader *header = closedPeek(app);
    if (!header)
        return std::nullopt;
    UserInput::click(header->allNotesButton());
    ActionClock::settle();
    auto *column = shown<PeekListColumn>();
    if (!column)
        return std::nullopt;
    UserInput::click(column->searchField());
    ActionClock::settle();
    return ActionClock::measure([&] { typeSpaced(app.window(), searchWord); });
}

Times boardAfterEdits(RunningApp &app)
{
    app.openNoteOfBigFolder();
    auto *text = shown<NoteTextView>();
    if (!text)
        return std::nullopt;
    UserInput::click(text->viewport());
    for (const QChar key : QStringLiteral(" appunti"))
        UserInput::type(app.window(), key);
    ActionClock::settle();
    return pressKey(app, Qt::Key_0, Qt::ControlModifier);
}

// ----- Selecting many notes -----

Times selectAll(RunningApp &app)
{
    app.showList(SidebarItem::all());
    if (!app.clickCard(app.library().longNoteID))
        return std::nullopt;
    const Times times = pressKey(app, Qt::Key_A, Qt::ControlModifier);
    return app.store().multiSelection().isEmpty() ? std::nullopt : times;
}

Times endSelection(RunningApp &app)
{
    if (!selectAll(app))
        return std::nullopt;
    auto *bar = shown<BulkBar>();
    if (!bar)
        return std::nullopt;
    const Times times = measuredClick(bar->doneButton());
    return app.store().multiSelection().isEmpty() ? times : std::nullopt;
}

// The first count notes of the list selected by a click on the first and a
// Shift+click on the last; the bulk bar.
BulkBar *selectRange(RunningApp &app, const SidebarItem &item, qsizetype count,
                     QList<QUuid> *selected)
{
    NoteCardList *list = app.showList(item);
    if (!list)
        return nullptr;
    *selected = list->listModel()->noteIDs().mid(0, count);
    app.store().setPinned(*selected, false);
    ActionClock::settle();
    *selected = list->listModel()->noteIDs().mid(0, count);
    if (!app.clickCard(selected->first()) || !app.clickCard(selected->last(), Qt::ShiftModifier))
        return nullptr;
    if (app.store().multiSelection().size() != selected->size())
        return nullptr;
    return shown<BulkBar>();
}

AppAction bulkPin(bool bigFolder, qsizetype count)
{
    return [bigFolder, count](RunningApp &app) -> Times {
        const SidebarItem item =
                bigFolder ? SidebarItem::folder(app.library().bigFolder) : SidebarItem::all();
        QList<QUuid> selected;
        BulkBar *bar = selectRange(app, item, count, &selected);
        if (!bar)
            return std::nullopt;
        const Times times = measuredClick(bar->pinButton());
        app.store().setMultiSelection({});
        app.store().setPinned(selected, false);
        ActionClock::settle();
        return times;
    };
}

// The notes selected moved into the Inbox from the bulk bar's menu; their
// places are given back afterwards, unmeasured.
Times moveSelectedToInbox(RunningApp &app, BulkBar *bar, const QList<QUuid> &selected)
{
    struct Place
    {
        std::optional<QUuid> folderID;
        std::optional<QUuid> sectionID;
    };
    QHash<QUuid, Place> places;
    places.reserve(selected.size());
    for (const QUuid &id : selected) {
        const Note *note = app.store().findNote(id);
        places.insert(id, {note->folderID, note->sectionID});
    }
    UserInput::click(bar->moveButton());
    ActionClock::settle();
    QMenu *menu = UserInput::shownMenu();
    if (!UserInput::entry(menu, QStringLiteral("Inbox")))
        return std::nullopt;
    const Times times =
            ActionClock::measure([&] { UserInput::clickEntry(menu, QStringLiteral("Inbox")); });
    app.store().setMultiSelection({});
    app.store().updateNotes(selected, false, [&places](Note &note) {
        const Place &place = places[note.id];
        note.folderID = place.folderID;
        note.sectionID = place.sectionID;
    });
    ActionClock::settle();
    return times;
}

Times bulkMove(RunningApp &app)
{
    QList<QUuid> selected;
    BulkBar *bar = selectRange(app, SidebarItem::all(), 10000, &selected);
    if (!bar)
        return std::nullopt;
    return moveSelectedToInbox(app, bar, selected);
}

// Every note of the library selected (Ctrl+A over "Tutte le note") and moved
// into the Inbox: those in folders, most of them, change place.
Times bulkMoveAll(RunningApp &app)
{
    if (!selectAll(app))
        return std::nullopt;
    auto *bar = shown<BulkBar>();
    const QList<QUuid> selected = app.store().multiSelection().values();
    if (!bar || selected.size() != app.store().notes().size())
        return std::nullopt;
    return moveSelectedToInbox(app, bar, selected);
}

// ----- Typing -----

// The note open with its text focused and the caret moved by the key.
NoteTextView *caretIn(RunningApp &app, const QUuid &noteID, Qt::Key caretKey)
{
    app.showList(SidebarItem::all());
    if (app.store().selectedNoteID() != noteID && !app.clickCard(noteID))
        return nullptr;
    auto *text = shown<NoteTextView>();
    if (!text)
        return nullptr;
    if (!text->hasFocus()) {
        UserInput::click(text->viewport());
        ActionClock::settle();
    }
    UserInput::key(app.window(), caretKey, Qt::ControlModifier);
    ActionClock::settle();
    return text;
}

AppAction keyIn(bool veryLong, Qt::Key caretKey)
{
    return [veryLong, caretKey](RunningApp &app) -> Times {
        const QUuid id = veryLong ? app.library().veryLongNoteID : app.library().longNoteID;
        if (!caretIn(app, id, caretKey))
            return std::nullopt;
        return ActionClock::measure([&] { UserInput::type(app.window(), u'x'); });
    };
}

Times openVeryLongNote(RunningApp &app)
{
    app.showList(SidebarItem::all());
    if (!app.clickCard(app.library().longNoteID))
        return std::nullopt;
    NoteCardList *list = nullptr;
    const std::optional<QPoint> card = app.cardOf(app.library().veryLongNoteID, &list);
    if (!card)
        return std::nullopt;
    return measuredClick(list->viewport(), *card);
}

// ----- Quiet and quitting -----

Times idleSecond(RunningApp &app)
{
    app.showList(SidebarItem::all());
    ActionClock::settle();
    return ActionClock::idle(1000);
}

// A second with the caret blinking at the end of a note's text, the window
// otherwise still.
Times idleCaretSecond(RunningApp &app)
{
    if (!caretIn(app, app.library().longNoteID, Qt::Key_End))
        return std::nullopt;
    return ActionClock::idle(1000);
}

// The same second once the caret holds still, the user having left the keys
// and the mouse alone for a while.
Times idleCaretAtRestSecond(RunningApp &app)
{
    if (!caretIn(app, app.library().longNoteID, Qt::Key_End))
        return std::nullopt;
    if (!ActionClock::waitFor([] { return QGuiApplication::styleHints()->cursorFlashTime() == 0; },
                              2 * CaretRest::restAfterMs))
        return std::nullopt;
    ActionClock::settle();
    return ActionClock::idle(1000);
}

// A few words typed into a note and the program quit by its key before
// their save is due: the event loop ends as the program's own does, and the
// program leaves as its main() has it leave. The interface thread waits for
// the last save, which its processor time leaves out and "wall_ms" counts.
Times quitAfterEdits(RunningApp &app)
{
    app.openNoteOfBigFolder();
    auto *text = shown<NoteTextView>();
    if (!text)
        return std::nullopt;
    UserInput::click(text->viewport());
    QWidget *window = app.window();
    UserInput::key(window, Qt::Key_End, Qt::ControlModifier);
    ActionClock::settle();
    const QString words = QStringLiteral(" ultime parole");
    typeSpaced(window, words);
    ActionClock::waitFor([&] {
        const std::optional<QUuid> id = app.store().selectedNoteID();
        return id && app.store().note(*id)->body().endsWith(words);
    });
    // The words typed, their save still to come.
    if (!app.store().isSavePending())
        return std::nullopt;
    // Quit from the File menu, where its key differs between desktops.
    QMenu *menu = openMenuBarMenu(app, QStringLiteral("File"));
    if (!menu || !UserInput::entry(menu, QStringLiteral("Esci da Plumora")))
        return std::nullopt;
    PlumoraApp *left = nullptr;
    const Times times = ActionClock::measureUntilReturn([&] {
        QTimer::singleShot(0, menu, [menu] {
            UserInput::clickEntry(menu, QStringLiteral("Esci da Plumora"));
        });
        QApplication::exec();
        std::unique_ptr<PlumoraApp> running = app.takeApp();
        left = running.get();
        PlumoraApp::leave(std::move(running));
    });
    // The process goes on to the next size: what the program left goes now.
    delete left;
    return times;
}

// ----- The theme -----

// "Scuro" chosen from the Tema menu over the page, with a note open on the
// notes page; "Chiaro" is chosen again afterwards, unmeasured.
AppAction darkThemeFromMenu(Qt::Key page)
{
    return [page](RunningApp &app) -> Times {
        app.tidy();
        if (page == Qt::Key_1)
            app.openNoteOfBigFolder();
        app.showPage(page);
        QMenu *menu = openMenuBarMenu(app, QStringLiteral("Tema"));
        if (!menu || !UserInput::entry(menu, QStringLiteral("Scuro")))
            return std::nullopt;
        ActionClock::settle();
        const Times times =
                ActionClock::measure([&] { UserInput::clickEntry(menu, QStringLiteral("Scuro")); });
        menu = openMenuBarMenu(app, QStringLiteral("Tema"));
        if (!menu || !UserInput::clickEntry(menu, QStringLiteral("Chiaro")))
            return std::nullopt;
        ActionClock::settle();
        return times;
    };
}

} // namespace

QList<NamedAction> appActions()
{
    QList<NamedAction> actions{
            // The first showing of each page, from the board the program
            // starts on, each on a program started afresh for it.
            {"FirstNotes", firstPage(Qt::Key_1), 1, true},
            {"FirstDashboard", firstPage(Qt::Key_2), 1, true},
            {"FirstCanvas", firstPage(Qt::Key_3), 1, true},
            {"FirstPDF", firstPage(Qt::Key_4), 1, true},
            {"FirstSettings", firstSettings, 1, true},
            {"Idle_PerSecond", idleSecond, 2},
            {"SwitchToNotes", switchPage(Qt::Key_0, Qt::Key_1)},
            {"SwitchToBoard", switchPage(Qt::Key_1, Qt::Key_0)},
            {"OpenDashboard", switchPage(Qt::Key_1, Qt::Key_2)},
            {"OpenSettings", openSettings},
            {"BoardAfterEdits", boardAfterEdits},
            {"SidebarRecent", recentFromNote(RecentCase::NoteStays)},
            {"SidebarBackToAll", backToAll},
            {"SidebarRecentFromNote", recentFromNote(RecentCase::NoteReplaced)},
            {"SidebarRecentNoneListed", recentFromNote(RecentCase::NothingListed)},
            {"SidebarInbox", sidebarRow(SidebarItem::all(), SidebarItem::unfiled())},
            {"SidebarBigFolder", bigFolderRow()},
            {"OpenCard", openCard},
            {"NewNoteInBigFolder", newNoteInBigFolder},
            {"PinOne", pinOne},
            {"MoveOne", moveOne},
            {"RenameFolder", renameFolder},
            {"DeleteQuestion", deleteQuestion},
            {"DeleteOne", deleteOne},
            {"RestoreOne", restoreOne},
            {"BoardSearch8Keys", boardSearchTyped},
            {"AllNotesPeekOpen", peekOpen, 2},
            {"AllNotesPeek8Keys", peekSearchTyped, 2},
            {"SelectAll", selectAll},
            {"SelectAllEnd", endSelection},
            {"BulkPinBigFolder", bulkPin(true, 250), 1},
            {"BulkPin10000", bulkPin(false, 10000), 1},
            {"BulkMove10000", bulkMove, 1},
            {"BulkMoveAll", bulkMoveAll, 1},
            {"TypedKeyLongNoteEnd", keyIn(false, Qt::Key_End), 5},
            {"IdleCaret_PerSecond", idleCaretSecond, 2},
            {"IdleCaretAtRest_PerSecond", idleCaretAtRestSecond, 2},
            {"DarkThemeOnBoard", darkThemeFromMenu(Qt::Key_0)},
            {"DarkThemeOnNotes", darkThemeFromMenu(Qt::Key_1)},
            {"VeryLongNoteOpen", openVeryLongNote, 1},
            {"VeryLongNoteKeyStart", keyIn(true, Qt::Key_Home), 3},
            {"VeryLongNoteKeyEnd", keyIn(true, Qt::Key_End), 3},
            {"QuitAfterEdits", quitAfterEdits, 1},
    };
    return actions;
}
