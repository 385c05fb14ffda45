#include "store/DropRules.h"

DropAction dropAction(DragPayload::Kind payload, SidebarItem::Kind target)
{
    using Target = SidebarItem::Kind;
    switch (payload) {
    case DragPayload::Kind::Note:
        switch (target) {
        case Target::Folder:
            return DropAction::MoveNoteToFolder;
        case Target::All:
        case Target::Unfiled:
            return DropAction::MoveNoteToInbox;
        case Target::Pinned:
            return DropAction::PinNote;
        case Target::Tag:
            return DropAction::TagNote;
        case Target::Section:
        case Target::Recent:
            return DropAction::Ignore;
        }
        break;
    case DragPayload::Kind::Folder:
        switch (target) {
        case Target::Section:
            return DropAction::MoveFolderToSection;
        case Target::Folder:
            return DropAction::MoveFolderIntoFolder;
        case Target::All:
        case Target::Unfiled:
            return DropAction::MoveFolderToRoot;
        case Target::Tag:
        case Target::Pinned:
        case Target::Recent:
            return DropAction::Ignore;
        }
        break;
    case DragPayload::Kind::Section:
        return target == Target::Section ? DropAction::MoveSectionBefore : DropAction::Ignore;
    }
    return DropAction::Ignore;
}
