#pragma once

#include "model/Identifiers.h"
#include "model/Models.h"
#include "store/NewFolderRequest.h"
#include "store/NoteFilter.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

class Store;

// The store as the application shell sees it: the library and the shared
// view state that the windows, menus and toolbar read and set.
//
// Everything is passed through to the store, which owns it; this class only
// gathers the store's change signals into the few the shell listens to.
class ShellStore : public QObject
{
    Q_OBJECT

public:
    explicit ShellStore(Store &store, QObject *parent = nullptr);

    Store &store() const { return m_store; }

    // ----- Library -----
    const QList<Note> &notes() const;
    const QList<Folder> &folders() const;
    std::optional<Note> note(const QUuid &id) const;
    // The folder whose trimmed name matches, ignoring letter case.
    std::optional<Folder> folderNamed(const QString &name) const;
    // The notes of the current list: scope, search text and filter, in the
    // list's order.
    QList<Note> filteredNotes() const;
    QList<Note> latestNotes(int count) const;
    QString dataFolder() const;

    void newNote();
    QUuid newSection();
    void saveNow();

    // ----- Selection and list -----
    std::optional<QUuid> selectedNoteID() const;
    void setSelectedNoteID(std::optional<QUuid> id);
    std::optional<SidebarItem> sidebarSelection() const;
    void setSidebarSelection(std::optional<SidebarItem> item);
    std::optional<QUuid> currentFolderID() const;
    QString searchText() const;
    void setSearchText(const QString &text);
    NoteFilter noteFilter() const;
    void setNoteFilter(const NoteFilter &filter);
    QSet<QUuid> multiSelection() const;
    void setMultiSelection(const QSet<QUuid> &ids);
    bool showWelcome() const;
    void setShowWelcome(bool show);
    bool justSeeded() const;
    void setJustSeeded(bool seeded);
    bool focusMode() const;
    void setFocusMode(bool on);

    // ----- Requests answered at the main window -----
    int newNoteRequest() const;
    void requestNewNote();
    int sidebarTap() const;
    void tapSidebar();
    void setNewFolderRequest(std::optional<NewFolderRequest> request);
    std::optional<NewFolderRequest> newFolderRequest() const;
    std::optional<QUuid> renamingSectionID() const;
    void setRenamingSectionID(std::optional<QUuid> id);
    std::optional<QUuid> folderSettingsID() const;
    void setFolderSettingsID(std::optional<QUuid> id);
    std::optional<QUuid> deletingFolderID() const;
    void setDeletingFolderID(std::optional<QUuid> id);
    std::optional<QUuid> deletingSectionID() const;
    void setDeletingSectionID(std::optional<QUuid> id);
    bool showFeedback() const;
    void setShowFeedback(bool show);

    // ----- Split panes -----
    bool splitOpen() const;
    void setSplitOpen(bool open);
    bool splitStacked() const;
    void setSplitStacked(bool stacked);
    bool splitSwapped() const;
    void setSplitSwapped(bool swapped);
    std::optional<PaneItem> splitItem() const;
    void setSplitItem(std::optional<PaneItem> item);
    int activePane() const;
    void setActivePane(int pane);
    void closeSplit();

Q_SIGNALS:
    // Any published value changed; views that show the store refresh.
    void changed();
    // Emitted only when the value differs from the one before.
    void sidebarSelectionChanged();
    void searchTextChanged();
    void noteFilterChanged();
    void sidebarTapped();
    void newNoteRequested();
    void selectedNoteIDChanged();
    void sheetRequestsChanged();

private:
    Store &m_store;
    std::optional<SidebarItem> m_lastSidebarSelection;
    QString m_lastSearchText;
    std::optional<QUuid> m_lastSelectedNoteID;
    NoteFilter m_lastNoteFilter;
};
