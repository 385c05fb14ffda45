/*
 * Holds what menus and views ask of each other in m_requests, mostly as pairs of a getter and a
 * setter with one change signal. Each setter stores the value before it emits, so a directly
 * connected slot that calls the getter sees the new state. No setter compares with the old value,
 * so a signal means that something was set, not that it differs. The multiple selection is the one
 * value checked against other store data on its way in, and new notes and sidebar taps are counted
 * rather than stored as flags.
 */
#include "store/Store.h"

#include "store/NoteIndexes.h"
#include "store/SheetRequests.h"

// The shared view state that menus and views set and answer. It lives only
// in memory; nothing here schedules a save or touches the settings.

std::optional<QUuid> Store::renamingFolderID() const
{
    return m_requests->renamingFolderID;
}

void Store::setRenamingFolderID(std::optional<QUuid> id)
{
    m_requests->renamingFolderID = id;
    Q_EMIT renamingFolderIDChanged();
}

std::optional<NewFolderRequest> Store::newFolderRequest() const
{
    return m_requests->newFolderRequest;
}

// Passing no value takes the request back, and views learn of that through the same signal as of a
// new one. The request comes by value, so it can be moved into place.
void Store::setNewFolderRequest(std::optional<NewFolderRequest> request)
{
    m_requests->newFolderRequest = std::move(request);
    Q_EMIT newFolderRequestChanged();
}

std::optional<MoveToNewFolder> Store::moveToNewFolder() const
{
    return m_requests->moveToNewFolder;
}

void Store::setMoveToNewFolder(std::optional<MoveToNewFolder> request)
{
    m_requests->moveToNewFolder = std::move(request);
    Q_EMIT moveToNewFolderChanged();
}

std::optional<QUuid> Store::deletingSectionID() const
{
    return m_requests->deletingSectionID;
}

void Store::setDeletingSectionID(std::optional<QUuid> id)
{
    m_requests->deletingSectionID = id;
    Q_EMIT deletingSectionIDChanged();
}

// Hands out a reference to the stored set, not a copy. A caller that has to compare the selection
// before and after a change must copy it first.
const QSet<QUuid> &Store::multiSelection() const
{
    return m_requests->multiSelection;
}

// Ids unknown to the index are dropped before the set is stored: of notes A, B and C with C
// deleted, A and B stay selected. The signal goes out even if nothing is left.
void Store::setMultiSelection(QSet<QUuid> ids)
{
    // A look in the index alone, without reading each note: a selection of
    // the whole list is checked at every change of it.
    ids.removeIf([this](const QUuid &id) { return !m_indexes->contains(id); });
    m_requests->multiSelection = std::move(ids);
    Q_EMIT multiSelectionChanged();
}

// Skips the lookup of each id when the list query recognises the list as one it keeps. Other lists
// go through setMultiSelection, which emits the signal itself, hence the early return. Repeated
// ids fall together in the set.
void Store::selectListed(const QList<QUuid> &ids)
{
    QSet<QUuid> selection(ids.cbegin(), ids.cend());
    if (!m_listQuery->keeps(ids)) {
        setMultiSelection(std::move(selection));
        return;
    }
    m_requests->multiSelection = std::move(selection);
    Q_EMIT multiSelectionChanged();
}

bool Store::focusMode() const
{
    return m_requests->focusMode;
}

void Store::setFocusMode(bool on)
{
    m_requests->focusMode = on;
    Q_EMIT focusModeChanged();
}

bool Store::quietChrome() const
{
    return m_requests->quietChrome;
}

void Store::setQuietChrome(bool quiet)
{
    m_requests->quietChrome = quiet;
    Q_EMIT quietChromeChanged();
}

std::optional<EditorJump> Store::editorJump() const
{
    return m_requests->editorJump;
}

void Store::setEditorJump(std::optional<EditorJump> jump)
{
    m_requests->editorJump = std::move(jump);
    Q_EMIT editorJumpChanged();
}

int Store::newNoteRequest() const
{
    return m_requests->newNoteRequest;
}

// A counter instead of a flag needs no reset: two requests in a row turn 0 into 1 and then 2, so a
// view that remembers the last number can tell the second from the first.
void Store::requestNewNote()
{
    ++m_requests->newNoteRequest;
    Q_EMIT newNoteRequestChanged();
}

int Store::sidebarTap() const
{
    return m_requests->sidebarTap;
}

// Counted like the new note requests, so a repeated tap still changes the value.
void Store::tapSidebar()
{
    ++m_requests->sidebarTap;
    Q_EMIT sidebarTapChanged();
}

bool Store::showFeedback() const
{
    return m_requests->showFeedback;
}

void Store::setShowFeedback(bool show)
{
    m_requests->showFeedback = show;
    Q_EMIT showFeedbackChanged();
}

std::optional<QUuid> Store::folderSettingsID() const
{
    return m_requests->folderSettingsID;
}

void Store::setFolderSettingsID(std::optional<QUuid> id)
{
    m_requests->folderSettingsID = id;
    Q_EMIT folderSettingsIDChanged();
}

std::optional<QUuid> Store::deletingFolderID() const
{
    return m_requests->deletingFolderID;
}

void Store::setDeletingFolderID(std::optional<QUuid> id)
{
    m_requests->deletingFolderID = id;
    Q_EMIT deletingFolderIDChanged();
}

std::optional<QUuid> Store::renamingSectionID() const
{
    return m_requests->renamingSectionID;
}

void Store::setRenamingSectionID(std::optional<QUuid> id)
{
    m_requests->renamingSectionID = id;
    Q_EMIT renamingSectionIDChanged();
}
