/*
 * Forwards calls to the store and turns its many change signals into a few for the shell. Getters
 * read the store afresh, so the copies kept in the m_last members serve only to tell a real change
 * from a repeated signal. A setter touches no copy: the store changes, its signal comes back to a
 * handler from the constructor, and that handler compares, announces the particular change and
 * then emits changed. The store is held by reference and must outlive this object.
 */
#include "app/ShellStore.h"

#include "store/Store.h"

#include <QFileInfo>

// Starting the copies from the store's present values keeps a first signal that brings no new
// value from being announced as a change.
ShellStore::ShellStore(Store &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_lastSidebarSelection(store.sidebarSelection())
    , m_lastSearchText(store.searchText())
    , m_lastSelectedNoteID(store.selectedNoteID())
    , m_lastNoteFilter(store.noteFilter())
{
    // These need no particular signal, so they are joined straight to changed. The loop deduces
    // one type for the whole braced list, so a signal with other parameters needs a connect of its
    // own.
    for (auto signal :
         {&Store::notesChanged, &Store::foldersChanged, &Store::sectionsChanged,
          &Store::trashChanged, &Store::justSeededChanged, &Store::showWelcomeChanged,
          &Store::recentViewedChanged, &Store::splitOpenChanged, &Store::splitItemChanged,
          &Store::primaryItemChanged, &Store::splitStackedChanged, &Store::splitSwappedChanged,
          &Store::activePaneChanged, &Store::multiSelectionChanged, &Store::focusModeChanged,
          &Store::renamingSectionIDChanged})
        connect(&m_store, signal, this, &ShellStore::changed);
    // A request is an event, not a value, so two in a row are both announced and nothing is
    // compared.
    connect(&m_store, &Store::newNoteRequestChanged, this, [this] {
        Q_EMIT newNoteRequested();
        Q_EMIT changed();
    });
    connect(&m_store, &Store::sidebarTapChanged, this, [this] {
        Q_EMIT sidebarTapped();
        Q_EMIT changed();
    });
    // Five kinds of request share one signal that does not say which of them changed, so a
    // listener has to read the values again.
    for (auto signal : {&Store::newFolderRequestChanged, &Store::deletingSectionIDChanged,
                        &Store::folderSettingsIDChanged, &Store::deletingFolderIDChanged,
                        &Store::showFeedbackChanged}) {
        connect(&m_store, signal, this, [this] {
            Q_EMIT sheetRequestsChanged();
            Q_EMIT changed();
        });
    }
    // The copy is updated before the signal goes out, because a listener may set the filter again.
    // Going from A to B, a listener that sets C starts this handler anew with B as the copy;
    // updating afterwards would put B back over C.
    connect(&m_store, &Store::noteFilterChanged, this, [this] {
        const NoteFilter now = m_store.noteFilter();
        if (now != m_lastNoteFilter) {
            m_lastNoteFilter = now;
            Q_EMIT noteFilterChanged();
        }
        Q_EMIT changed();
    });
    // Two empty optionals compare equal, so clearing a selection that is already clear emits at
    // most changed.
    connect(&m_store, &Store::sidebarSelectionChanged, this, [this] {
        const std::optional<SidebarItem> now = m_store.sidebarSelection();
        if (now != m_lastSidebarSelection) {
            m_lastSidebarSelection = now;
            Q_EMIT sidebarSelectionChanged();
        }
        Q_EMIT changed();
    });
    // Null and empty strings compare equal in Qt, so going from one to the other is no change of
    // search text.
    connect(&m_store, &Store::searchTextChanged, this, [this] {
        const QString now = m_store.searchText();
        if (now != m_lastSearchText) {
            m_lastSearchText = now;
            Q_EMIT searchTextChanged();
        }
        Q_EMIT changed();
    });
    connect(&m_store, &Store::selectedNoteIDChanged, this, [this] {
        const std::optional<QUuid> now = m_store.selectedNoteID();
        if (now != m_lastSelectedNoteID) {
            m_lastSelectedNoteID = now;
            Q_EMIT selectedNoteIDChanged();
        }
        Q_EMIT changed();
    });
}

// The list comes by reference, so a caller that needs it to stay the same across edits has to copy
// it.
const QList<Note> &ShellStore::notes() const
{
    return m_store.notes();
}

const QList<Folder> &ShellStore::folders() const
{
    return m_store.folders();
}

std::optional<Note> ShellStore::note(const QUuid &id) const
{
    return m_store.note(id);
}

// Both names are trimmed and put in lower case, so " Work " finds "WORK". With duplicates the
// first in the store's order wins, and a blank name finds only a folder whose own name is blank.
std::optional<Folder> ShellStore::folderNamed(const QString &name) const
{
    const QString wanted = name.trimmed().toLower();
    for (const Folder &folder : m_store.folders()) {
        if (folder.name.trimmed().toLower() == wanted)
            return folder;
    }
    return std::nullopt;
}

QList<Note> ShellStore::filteredNotes() const
{
    return m_store.filteredNotes();
}

QList<Note> ShellStore::latestNotes(int count) const
{
    return m_store.latestNotes(count);
}

// Takes the folder part of the library file's path, made absolute: /data/notes/library.json gives
// /data/notes. This works on the path alone, so the file need not exist yet.
QString ShellStore::dataFolder() const
{
    return QFileInfo(m_store.fileURL()).absolutePath();
}

void ShellStore::newNote()
{
    m_store.newNote();
}

QUuid ShellStore::newSection()
{
    return m_store.newSection();
}

void ShellStore::saveNow()
{
    m_store.saveNow();
}

std::optional<QUuid> ShellStore::selectedNoteID() const
{
    return m_store.selectedNoteID();
}

void ShellStore::setSelectedNoteID(std::optional<QUuid> id)
{
    m_store.setSelectedNoteID(id);
}

std::optional<SidebarItem> ShellStore::sidebarSelection() const
{
    return m_store.sidebarSelection();
}

void ShellStore::setSidebarSelection(std::optional<SidebarItem> item)
{
    m_store.setSidebarSelection(item);
}

std::optional<QUuid> ShellStore::currentFolderID() const
{
    return m_store.currentFolderID();
}

QString ShellStore::searchText() const
{
    return m_store.searchText();
}

void ShellStore::setSearchText(const QString &text)
{
    m_store.setSearchText(text);
}

NoteFilter ShellStore::noteFilter() const
{
    return m_store.noteFilter();
}

void ShellStore::setNoteFilter(const NoteFilter &filter)
{
    m_store.setNoteFilter(filter);
}

QSet<QUuid> ShellStore::multiSelection() const
{
    return m_store.multiSelection();
}

void ShellStore::setMultiSelection(const QSet<QUuid> &ids)
{
    m_store.setMultiSelection(ids);
}

bool ShellStore::showWelcome() const
{
    return m_store.showWelcome();
}

void ShellStore::setShowWelcome(bool show)
{
    m_store.setShowWelcome(show);
}

bool ShellStore::justSeeded() const
{
    return m_store.justSeeded();
}

void ShellStore::setJustSeeded(bool seeded)
{
    m_store.setJustSeeded(seeded);
}

bool ShellStore::focusMode() const
{
    return m_store.focusMode();
}

void ShellStore::setFocusMode(bool on)
{
    m_store.setFocusMode(on);
}

int ShellStore::newNoteRequest() const
{
    return m_store.newNoteRequest();
}

void ShellStore::requestNewNote()
{
    m_store.requestNewNote();
}

int ShellStore::sidebarTap() const
{
    return m_store.sidebarTap();
}

void ShellStore::tapSidebar()
{
    m_store.tapSidebar();
}

// The request is this method's own copy, so it can be moved on; it is not read afterwards.
void ShellStore::setNewFolderRequest(std::optional<NewFolderRequest> request)
{
    m_store.setNewFolderRequest(std::move(request));
}

std::optional<NewFolderRequest> ShellStore::newFolderRequest() const
{
    return m_store.newFolderRequest();
}

std::optional<QUuid> ShellStore::renamingSectionID() const
{
    return m_store.renamingSectionID();
}

void ShellStore::setRenamingSectionID(std::optional<QUuid> id)
{
    m_store.setRenamingSectionID(id);
}

std::optional<QUuid> ShellStore::folderSettingsID() const
{
    return m_store.folderSettingsID();
}

void ShellStore::setFolderSettingsID(std::optional<QUuid> id)
{
    m_store.setFolderSettingsID(id);
}

std::optional<QUuid> ShellStore::deletingFolderID() const
{
    return m_store.deletingFolderID();
}

void ShellStore::setDeletingFolderID(std::optional<QUuid> id)
{
    m_store.setDeletingFolderID(id);
}

std::optional<QUuid> ShellStore::deletingSectionID() const
{
    return m_store.deletingSectionID();
}

void ShellStore::setDeletingSectionID(std::optional<QUuid> id)
{
    m_store.setDeletingSectionID(id);
}

bool ShellStore::showFeedback() const
{
    return m_store.showFeedback();
}

void ShellStore::setShowFeedback(bool show)
{
    m_store.setShowFeedback(show);
}

bool ShellStore::splitOpen() const
{
    return m_store.splitOpen();
}

void ShellStore::setSplitOpen(bool open)
{
    m_store.setSplitOpen(open);
}

bool ShellStore::splitStacked() const
{
    return m_store.splitStacked();
}

void ShellStore::setSplitStacked(bool stacked)
{
    m_store.setSplitStacked(stacked);
}

bool ShellStore::splitSwapped() const
{
    return m_store.splitSwapped();
}

void ShellStore::setSplitSwapped(bool swapped)
{
    m_store.setSplitSwapped(swapped);
}

std::optional<PaneItem> ShellStore::splitItem() const
{
    return m_store.splitItem();
}

void ShellStore::setSplitItem(std::optional<PaneItem> item)
{
    m_store.setSplitItem(item);
}

int ShellStore::activePane() const
{
    return m_store.activePane();
}

void ShellStore::setActivePane(int pane)
{
    m_store.setActivePane(pane);
}

void ShellStore::closeSplit()
{
    m_store.closeSplit();
}
