#include "app/ShellStore.h"

#include "store/Store.h"

#include <QFileInfo>

ShellStore::ShellStore(Store &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_lastSidebarSelection(store.sidebarSelection())
    , m_lastSearchText(store.searchText())
    , m_lastSelectedNoteID(store.selectedNoteID())
    , m_lastNoteFilter(store.noteFilter())
{
    for (auto signal :
         {&Store::notesChanged, &Store::foldersChanged, &Store::sectionsChanged,
          &Store::trashChanged, &Store::justSeededChanged, &Store::showWelcomeChanged,
          &Store::recentViewedChanged, &Store::splitOpenChanged, &Store::splitItemChanged,
          &Store::primaryItemChanged, &Store::splitStackedChanged, &Store::splitSwappedChanged,
          &Store::activePaneChanged})
        connect(&m_store, signal, this, &ShellStore::changed);
    connect(&m_store, &Store::noteFilterChanged, this, [this] {
        const NoteFilter now = m_store.noteFilter();
        if (now != m_lastNoteFilter) {
            m_lastNoteFilter = now;
            Q_EMIT noteFilterChanged();
        }
        Q_EMIT changed();
    });
    connect(&m_store, &Store::newFolderRequestChanged, this, [this] {
        Q_EMIT sheetRequestsChanged();
        Q_EMIT changed();
    });
    connect(&m_store, &Store::deletingSectionIDChanged, this, [this] {
        Q_EMIT sheetRequestsChanged();
        Q_EMIT changed();
    });
    connect(&m_store, &Store::sidebarSelectionChanged, this, [this] {
        const std::optional<SidebarItem> now = m_store.sidebarSelection();
        if (now != m_lastSidebarSelection) {
            m_lastSidebarSelection = now;
            Q_EMIT sidebarSelectionChanged();
        }
        Q_EMIT changed();
    });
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

void ShellStore::setMultiSelection(const QSet<QUuid> &ids)
{
    m_multiSelection = ids;
    Q_EMIT changed();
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

void ShellStore::setFocusMode(bool on)
{
    m_focusMode = on;
    Q_EMIT changed();
}

void ShellStore::requestNewNote()
{
    ++m_newNoteRequest;
    Q_EMIT newNoteRequested();
    Q_EMIT changed();
}

void ShellStore::tapSidebar()
{
    ++m_sidebarTap;
    Q_EMIT sidebarTapped();
    Q_EMIT changed();
}

void ShellStore::setNewFolderRequest(std::optional<NewFolderRequest> request)
{
    m_store.setNewFolderRequest(std::move(request));
}

std::optional<NewFolderRequest> ShellStore::newFolderRequest() const
{
    return m_store.newFolderRequest();
}

void ShellStore::setRenamingSectionID(std::optional<QUuid> id)
{
    m_renamingSectionID = id;
    Q_EMIT changed();
}

void ShellStore::setFolderSettingsID(std::optional<QUuid> id)
{
    m_folderSettingsID = id;
    Q_EMIT sheetRequestsChanged();
    Q_EMIT changed();
}

void ShellStore::setDeletingFolderID(std::optional<QUuid> id)
{
    m_deletingFolderID = id;
    Q_EMIT sheetRequestsChanged();
    Q_EMIT changed();
}

std::optional<QUuid> ShellStore::deletingSectionID() const
{
    return m_store.deletingSectionID();
}

void ShellStore::setDeletingSectionID(std::optional<QUuid> id)
{
    m_store.setDeletingSectionID(id);
}

void ShellStore::setShowFeedback(bool show)
{
    m_showFeedback = show;
    Q_EMIT sheetRequestsChanged();
    Q_EMIT changed();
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
