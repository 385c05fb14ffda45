#include "app/ShellStore.h"

#include "appearance/Styles.h"
#include "platform/Settings.h"
#include "store/NoteSearch.h"
#include "store/Store.h"

#include <QDateTime>
#include <QFileInfo>

ShellStore::ShellStore(Store &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_lastSidebarSelection(store.sidebarSelection())
    , m_lastSearchText(store.searchText())
    , m_lastSelectedNoteID(store.selectedNoteID())
{
    for (auto signal : {&Store::notesChanged, &Store::foldersChanged, &Store::sectionsChanged,
                        &Store::trashChanged, &Store::justSeededChanged})
        connect(&m_store, signal, this, &ShellStore::changed);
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
        // Opening a note hides the welcome screen.
        if (now)
            setShowWelcome(false);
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
    const SidebarItem scope = m_store.sidebarSelection().value_or(SidebarItem::all());
    QList<Note> notes;
    if (scope.kind == SidebarItem::Kind::Recent) {
        for (const QString &text :
             Settings::standard().stringList(QStringLiteral("recentViewed"))) {
            if (std::optional<Note> found = m_store.note(QUuid::fromString(text)))
                notes.append(*found);
        }
        return NoteSearch::refine(notes, m_store.searchText(), m_noteFilter,
                                  QDateTime::currentDateTime());
    }
    QSet<QUuid> sectionFolders;
    if (scope.kind == SidebarItem::Kind::Section) {
        for (const Folder &folder : m_store.foldersInSection(scope.id))
            sectionFolders.insert(folder.id);
    }
    notes = NoteSearch::refine(NoteSearch::inScope(m_store.notes(), scope, sectionFolders),
                               m_store.searchText(), m_noteFilter, QDateTime::currentDateTime());
    NoteSearch::sortForList(notes, DisplayChoices::noteOrder(Settings::standard()));
    return notes;
}

QList<Note> ShellStore::latestNotes(int count) const
{
    return NoteSearch::latest(m_store.notes(), count);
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
    const std::optional<SidebarItem> item = m_store.sidebarSelection();
    if (item && item->kind == SidebarItem::Kind::Folder)
        return item->id;
    return std::nullopt;
}

QString ShellStore::searchText() const
{
    return m_store.searchText();
}

void ShellStore::setSearchText(const QString &text)
{
    m_store.setSearchText(text);
}

void ShellStore::setNoteFilter(const NoteFilter &filter)
{
    const bool differs = filter != m_noteFilter;
    m_noteFilter = filter;
    if (differs)
        Q_EMIT noteFilterChanged();
    Q_EMIT changed();
}

void ShellStore::setMultiSelection(const QSet<QUuid> &ids)
{
    m_multiSelection = ids;
    Q_EMIT changed();
}

void ShellStore::setShowWelcome(bool show)
{
    m_showWelcome = show;
    Q_EMIT changed();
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

void ShellStore::setSplitOpen(bool open)
{
    m_splitOpen = open;
    Q_EMIT changed();
}

void ShellStore::setSplitStacked(bool stacked)
{
    m_splitStacked = stacked;
    Q_EMIT changed();
}

void ShellStore::setSplitSwapped(bool swapped)
{
    m_splitSwapped = swapped;
    Q_EMIT changed();
}

void ShellStore::setSplitItem(std::optional<PaneItem> item)
{
    m_splitItem = item;
    Q_EMIT changed();
}

void ShellStore::setActivePane(int pane)
{
    m_activePane = pane == 1 ? 1 : 0;
    Q_EMIT changed();
}

void ShellStore::closeSplit()
{
    m_splitOpen = false;
    m_activePane = 0;
    m_primaryItem.reset();
    Q_EMIT changed();
}
