#pragma once

#include "model/Identifiers.h"

// What a drop of one dragged item on a library target does.
enum class DropAction {
    Ignore,
    MoveNoteToFolder, // the note moves into the target folder
    MoveNoteToInbox, // the note leaves its folder and section
    PinNote, // the note is pinned (never unpinned)
    TagNote, // the note gets the target tag
    MoveFolderToSection, // the folder becomes a root folder of the section
    MoveFolderIntoFolder, // the folder moves under the target folder
    MoveFolderToRoot, // the folder becomes a root folder of its own section
    MoveSectionBefore, // the section is placed before the target section
};

DropAction dropAction(DragPayload::Kind payload, SidebarItem::Kind target);
