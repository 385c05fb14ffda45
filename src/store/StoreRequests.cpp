#include "store/Store.h"

// The shared view state that menus and views set and answer. It lives only
// in memory; nothing here schedules a save or touches the settings.

void Store::setMultiSelection(QSet<QUuid> ids)
{
    m_multiSelection = std::move(ids);
    Q_EMIT multiSelectionChanged();
}

void Store::setFocusMode(bool on)
{
    m_focusMode = on;
    Q_EMIT focusModeChanged();
}

void Store::setQuietChrome(bool quiet)
{
    m_quietChrome = quiet;
    Q_EMIT quietChromeChanged();
}

void Store::setEditorJump(std::optional<EditorJump> jump)
{
    m_editorJump = std::move(jump);
    Q_EMIT editorJumpChanged();
}

void Store::requestNewNote()
{
    ++m_newNoteRequest;
    Q_EMIT newNoteRequestChanged();
}

void Store::tapSidebar()
{
    ++m_sidebarTap;
    Q_EMIT sidebarTapChanged();
}

void Store::setShowFeedback(bool show)
{
    m_showFeedback = show;
    Q_EMIT showFeedbackChanged();
}

void Store::setFolderSettingsID(std::optional<QUuid> id)
{
    m_folderSettingsID = id;
    Q_EMIT folderSettingsIDChanged();
}

void Store::setDeletingFolderID(std::optional<QUuid> id)
{
    m_deletingFolderID = id;
    Q_EMIT deletingFolderIDChanged();
}

void Store::setRenamingSectionID(std::optional<QUuid> id)
{
    m_renamingSectionID = id;
    Q_EMIT renamingSectionIDChanged();
}
