/*
 * Turns commands into writes to the settings and the store, and reacts to the change signals of
 * both. A page switch is a write of the homeMode key: the valueChanged handler compares the mode
 * with m_lastMode, runs homeModeChanged() if it differs and emits layoutChanged(). Store changes
 * that affect the layout also emit layoutChanged() at once, while a new list, search or filter
 * calls syncSelection() later, which keeps the selected note within the filtered list.
 */
#include "app/Navigation.h"

#include "app/NewNoteKeys.h"
#include "app/ShellKeys.h"
#include "platform/Settings.h"
#include "store/RealChange.h"
#include "store/Store.h"

#include <QPointer>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QTimer>

Navigation::Navigation(Store &store, Settings &settings, ShellServices services, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_settings(settings)
    , m_services(std::move(services))
    , m_lastMode(homeMode())
{
    m_newNoteKeys = new NewNoteKeys(this);
    connect(&m_settings, &Settings::valueChanged, this, [this](const QString &key) {
        if (key == ShellKeys::homeMode) {
            const HomeMode now = homeMode();
            const HomeMode before = m_lastMode;
            // Updated before homeModeChanged() runs, since that writes settings and can bring this
            // handler in again.
            m_lastMode = now;
            if (now != before)
                homeModeChanged(before, now);
            Q_EMIT layoutChanged();
        } else if (key == ShellKeys::sidebarHidden || key == ShellKeys::hideNoteList
                   || key == ShellKeys::canvaHideList || key == ShellKeys::pdfHideList) {
            Q_EMIT layoutChanged();
        }
    });
    // Only the store values that change what the window lays out; an edit
    // of a note's text does not.
    RealChange::watch(
            &m_store,
            {&Store::focusModeChanged, &Store::multiSelectionChanged, &Store::splitOpenChanged,
             &Store::splitStackedChanged, &Store::searchTextChanged},
            this, [this] { return storeLayout(); }, [this] { Q_EMIT layoutChanged(); },
            RealChange::When::AtOnce);
    // The reactions to the store run after the operation that changed it has
    // finished, so an operation that sets the list and then the note is not
    // undone half-way.
    RealChange::watch(
            &m_store, {&Store::sidebarSelectionChanged}, this,
            [this] { return m_store.sidebarSelection(); },
            [this] {
                // Cleared first: with the welcome showing and no note selected, syncSelection()
                // would return without choosing one.
                m_store.setShowWelcome(false);
                syncSelection();
            });
    RealChange::watch(
            &m_store, {&Store::searchTextChanged}, this, [this] { return m_store.searchText(); },
            [this] { syncSelection(); });
    RealChange::watch(
            &m_store, {&Store::noteFilterChanged}, this, [this] { return m_store.noteFilter(); },
            [this] { syncSelection(); });
    RealChange::eachLater(&m_store, &Store::sidebarTapChanged, this, [this] { sidebarTapped(); });
    RealChange::eachLater(&m_store, &Store::newNoteRequestChanged, this, [this] { newNote(); });
}

Navigation::StoreLayout Navigation::storeLayout() const
{
    // The values follow the field order of StoreLayout. The selection counts only as a yes or no,
    // so going from one selected note to two alters the layout, but from two to three does not.
    return {m_store.focusMode(), showsSelectionSummary(), m_store.splitOpen(),
            m_store.splitStacked(), m_store.searchText()};
}

HomeMode Navigation::homeMode() const
{
    return DisplayChoices::homeMode(m_settings);
}

void Navigation::setHomeMode(HomeMode mode)
{
    m_settings.setString(ShellKeys::homeMode, homeModes.raw(mode));
}

void Navigation::askPage(HomeMode mode)
{
    // True only while setHomeMode() runs, so what reacts directly to the page change can read
    // pageAsked(); the earlier value comes back on return.
    const QScopedValueRollback asked(m_pageAsked, true);
    setHomeMode(mode);
}

bool Navigation::sidebarHidden() const
{
    return m_settings.boolValue(ShellKeys::sidebarHidden);
}

bool Navigation::hideNoteList() const
{
    return m_settings.boolValue(ShellKeys::hideNoteList);
}

bool Navigation::hideCanvaList() const
{
    return m_settings.boolValue(ShellKeys::canvaHideList);
}

bool Navigation::hidePDFList() const
{
    return m_settings.boolValue(ShellKeys::pdfHideList);
}

bool Navigation::sidebarColumnShown() const
{
    return !(m_store.focusMode() || sidebarHidden() || homeMode() == HomeMode::Home);
}

void Navigation::requestSidebar(bool show)
{
    // The board never shows the sidebar column, so a request to show it moves to the notes page,
    // where homeModeChanged() clears sidebarHidden. A request to hide it changes nothing.
    if (homeMode() == HomeMode::Home) {
        if (show)
            setHomeMode(HomeMode::Notes);
        return;
    }
    // Focus mode hides the column as well, so showing it takes both this setting and leaving focus
    // mode.
    m_settings.setBool(ShellKeys::sidebarHidden, !show);
    if (show && m_store.focusMode())
        m_store.setFocusMode(false);
}

bool Navigation::noteListShown() const
{
    return !m_store.focusMode() && !hideNoteList();
}

bool Navigation::showsSelectionSummary() const
{
    return m_store.multiSelection().size() >= 2;
}

QString Navigation::listKey(HomeMode mode) const
{
    switch (mode) {
    case HomeMode::Pdf:
        return ShellKeys::pdfHideList;
    case HomeMode::Canva:
        return ShellKeys::canvaHideList;
    // The board falls here too and shares the key of the notes page.
    default:
        return ShellKeys::hideNoteList;
    }
}

bool Navigation::panelsHidden() const
{
    return sidebarHidden() && m_settings.boolValue(listKey(homeMode()));
}

void Navigation::togglePanels()
{
    // Read before the first write, which would alter the answer. With the sidebar hidden but the
    // list showing, this is false and both keys become true; the next call finds true and sets
    // both to false.
    const bool hidden = panelsHidden();
    const QString key = listKey(homeMode());
    m_settings.setBool(ShellKeys::sidebarHidden, !hidden);
    m_settings.setBool(key, !hidden);
}

std::optional<PaneItem> Navigation::panesSource() const
{
    switch (homeMode()) {
    case HomeMode::Pdf: {
        // An empty or malformed setting parses to a null id, which counts as no open PDF.
        const QUuid id = QUuid::fromString(m_settings.stringValue(ShellKeys::pdfOpen));
        if (id.isNull())
            return std::nullopt;
        return PaneItem::pdf(id);
    }
    case HomeMode::Canva:
        if (m_services.openDrawing) {
            if (const std::optional<QUuid> id = m_services.openDrawing())
                return PaneItem::canva(*id);
        }
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

void Navigation::openNote(const QUuid &id)
{
    // An id the store does not know changes nothing, not even the search text.
    const std::optional<Note> note = m_store.note(id);
    if (!note)
        return;
    m_store.setSearchText(QString());
    if (note->folderID)
        m_store.setSidebarSelection(SidebarItem::folder(*note->folderID));
    else if (note->isInbox())
        m_store.setSidebarSelection(SidebarItem::unfiled());
    else
        m_store.setSidebarSelection(SidebarItem::all());
    // The list is chosen before the note, and the syncSelection() that follows runs after both are
    // set, so it keeps this note if the filtered list holds it.
    m_store.setSelectedNoteID(id);
    setHomeMode(HomeMode::Notes);
}

void Navigation::openList(const SidebarItem &item)
{
    m_store.setSearchText(QString());
    m_store.setShowWelcome(false);
    m_store.setSidebarSelection(item);
    // homeModeChanged() shows the list again only when the page really changes and no split is
    // open; this covers a list opened from the notes page itself.
    m_settings.setBool(ShellKeys::hideNoteList, false);
    setHomeMode(HomeMode::Notes);
}

void Navigation::newNote()
{
    // Whatever this command makes, the keys typed since go on to it.
    const auto handOverKeys = qScopeGuard([this] { m_newNoteKeys->commandDone(); });
    switch (homeMode()) {
    case HomeMode::Canva:
        if (m_services.createDrawing)
            m_services.createDrawing();
        return;
    case HomeMode::Pdf:
        if (m_services.importPDF) {
            // The import may finish after this object is gone, so the callback holds a guarded
            // pointer and then does nothing.
            QPointer<Navigation> self(this);
            m_services.importPDF([self](const QUuid &id) {
                if (self)
                    self->m_settings.setString(ShellKeys::pdfOpen,
                                               id.toString(QUuid::WithoutBraces).toUpper());
            });
        }
        return;
    default: {
        const std::optional<SidebarItem> scope = m_store.sidebarSelection();
        // The Recent list gives way to the unfiled one before the note is made; another selection,
        // or none, stays as it is.
        if (scope && scope->kind == SidebarItem::Kind::Recent)
            m_store.setSidebarSelection(SidebarItem::unfiled());
        m_store.newNote();
        return;
    }
    }
}

void Navigation::syncSelection()
{
    const std::optional<QUuid> selected = m_store.selectedNoteID();
    if (m_store.showWelcome() && !selected)
        return;
    if (homeMode() == HomeMode::Home)
        return;
    // With A and B listed, a selected B stays, while a selected C, or no selection, becomes A. An
    // empty list clears the selection.
    const QList<QUuid> list = m_store.filteredNoteIDs();
    if (selected && list.contains(*selected))
        return;
    if (list.isEmpty())
        m_store.setSelectedNoteID(std::nullopt);
    else
        m_store.setSelectedNoteID(list.first());
}

void Navigation::sidebarTapped()
{
    if (homeMode() != HomeMode::Notes)
        setHomeMode(HomeMode::Notes);
}

void Navigation::openCanva()
{
    m_settings.setBool(ShellKeys::canvaHideList, false);
    setHomeMode(HomeMode::Canva);
}

void Navigation::openPDF()
{
    m_settings.setBool(ShellKeys::pdfHideList, false);
    setHomeMode(HomeMode::Pdf);
}

void Navigation::openTodos()
{
    // Replaces the whole filter, so criteria set earlier do not narrow the to-do list.
    NoteFilter todos;
    todos.todos = true;
    m_store.setNoteFilter(todos);
    openList(SidebarItem::all());
}

void Navigation::openCanvaDoc(const QUuid &id)
{
    // The drawing is set before the page changes, so whatever reacts to the change already finds
    // it.
    if (m_services.setOpenDrawing)
        m_services.setOpenDrawing(id);
    m_settings.setBool(ShellKeys::canvaHideList, false);
    setHomeMode(HomeMode::Canva);
}

void Navigation::openPDFDoc(const QUuid &id)
{
    m_settings.setString(ShellKeys::pdfOpen, id.toString(QUuid::WithoutBraces).toUpper());
    m_settings.setBool(ShellKeys::pdfHideList, false);
    setHomeMode(HomeMode::Pdf);
}

void Navigation::openBeside(const PaneItem &item)
{
    // Comes before the split opens because homeModeChanged() tests splitOpen(): in the reverse
    // order a hidden note list would stay hidden.
    setHomeMode(HomeMode::Notes);
    m_store.setSplitItem(item);
    m_store.setSplitOpen(true);
    m_store.setActivePane(1);
}

void Navigation::homeModeChanged(HomeMode from, HomeMode to)
{
    // Arriving on the notes page brings a hidden list back, unless an open split is using the
    // room.
    if (to == HomeMode::Notes && hideNoteList() && !m_store.splitOpen())
        m_settings.setBool(ShellKeys::hideNoteList, false);
    if (from == HomeMode::Home && to != HomeMode::Home) {
        m_settings.setBool(ShellKeys::sidebarHidden, false);
        m_settings.setBool(ShellKeys::hideNoteList, false);
        QPointer<Navigation> self(this);
        // Clears sidebarHidden once more after 400 ms, undoing a hide written in the meantime. If
        // the board is showing again by then, the setting is left alone.
        QTimer::singleShot(sidebarSettleMs, this, [self] {
            if (self && self->homeMode() != HomeMode::Home)
                self->m_settings.setBool(ShellKeys::sidebarHidden, false);
        });
    }
}

void Navigation::appeared()
{
    // A first run opens on the board, unless the notes were chosen as the
    // start page (the settings may outlive a library).
    if (m_store.justSeeded()) {
        if (m_settings.stringValue(ShellKeys::startPage) != ShellKeys::notesStart)
            setHomeMode(HomeMode::Home);
        m_store.setJustSeeded(false);
    }
    // Runs once the start page is settled, since on the board it leaves the selection untouched.
    syncSelection();
    // The two switches below act once and are cleared, so showing the window
    // again never repeats them.
    if (m_settings.value(ShellKeys::examples) == QJsonValue(true)) {
        // Only a JSON true gets here, not the string "true" or the number 1. The key goes before
        // the content is added.
        m_settings.remove(ShellKeys::examples);
        if (m_services.addExampleContent)
            m_services.addExampleContent();
    }
    const QJsonValue doomed = m_settings.value(ShellKeys::deleteFolder);
    if (doomed.isString()) {
        // Removed before the lookup, so a value that matches no folder is dropped as well.
        m_settings.remove(ShellKeys::deleteFolder);
        if (const std::optional<Folder> folder = m_store.folder(doomed.toString())) {
            QPointer<Navigation> self(this);
            // Copied out because the folder found here is gone by the time the timer fires, 600 ms
            // later.
            const QUuid id = folder->id;
            QTimer::singleShot(deleteFolderDelayMs, this, [self, id] {
                if (self)
                    self->m_store.setDeletingFolderID(id);
            });
        }
    }
}
