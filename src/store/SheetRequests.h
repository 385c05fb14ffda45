#pragma once

#include "model/Identifiers.h"
#include "store/MoveToNewFolder.h"
#include "store/NewFolderRequest.h"

#include <QSet>
#include <QUuid>

#include <optional>

// What menus and views ask of one another through the store: the sheets to
// open, the names to edit in place, the counters that views answer, focus
// mode, the multi-selection and the editor's jump requests. None of it is
// saved: every run starts with nothing asked.
struct SheetRequests
{
    std::optional<QUuid> renamingFolderID;
    std::optional<QUuid> renamingSectionID;
    std::optional<NewFolderRequest> newFolderRequest;
    std::optional<MoveToNewFolder> moveToNewFolder;
    std::optional<QUuid> deletingSectionID;
    std::optional<QUuid> deletingFolderID;
    std::optional<QUuid> folderSettingsID;
    bool showFeedback = false;
    int newNoteRequest = 0;
    int sidebarTap = 0;
    QSet<QUuid> multiSelection;
    bool focusMode = false;
    bool quietChrome = false;
    std::optional<EditorJump> editorJump;
};
