// Drops of notes, folders and sections on the places of the library, and the
// dragged pane item.

#include "store/Store.h"

#include "store/DragWatch.h"
#include "store/DropRules.h"

bool Store::handleDrop(const QStringList &texts, const SidebarItem &target)
{
    bool changed = false;
    for (const QString &text : texts) {
        const std::optional<DragPayload> payload = DragPayload::parse(text);
        if (!payload)
            continue;
        const QUuid id = payload->id;
        // Each rule runs only when the ids it needs name something, and counts
        // only when the library came out different.
        const DropAction action = dropAction(payload->kind, target.kind);
        switch (action) {
        case DropAction::Ignore:
            break;
        case DropAction::MoveNoteToFolder:
        case DropAction::MoveNoteToInbox:
        case DropAction::PinNote:
        case DropAction::TagNote: {
            const std::optional<Note> before = note(id);
            if (!before)
                break;
            if (action == DropAction::MoveNoteToFolder) {
                if (!folder(target.id))
                    break;
                moveNote(id, target.id);
            } else if (action == DropAction::MoveNoteToInbox) {
                moveNote(id, std::nullopt);
            } else if (action == DropAction::PinNote) {
                update(id, false, [](Note &n) { n.pinned = true; });
            } else {
                addTags(target.tag, id);
            }
            changed = note(id) != before || changed;
            break;
        }
        case DropAction::MoveFolderToSection:
        case DropAction::MoveFolderIntoFolder:
        case DropAction::MoveFolderToRoot: {
            if (!folder(id))
                break;
            const QList<Folder> before = m_folders;
            if (action == DropAction::MoveFolderToSection) {
                if (!section(target.id))
                    break;
                moveFolderToSection(id, target.id);
            } else if (action == DropAction::MoveFolderIntoFolder) {
                if (!folder(target.id))
                    break;
                moveFolder(id, target.id);
            } else {
                moveFolder(id, std::nullopt);
            }
            changed = m_folders != before || changed;
            break;
        }
        case DropAction::MoveSectionBefore: {
            if (!section(id) || !section(target.id))
                break;
            const QList<Notebook> before = m_sections;
            moveSection(id, target.id);
            changed = m_sections != before || changed;
            break;
        }
        }
    }
    return changed;
}

std::optional<PaneItem> Store::draggingItem() const
{
    return m_drag->item();
}

void Store::setDraggingItem(std::optional<PaneItem> item)
{
    m_drag->setItem(std::move(item));
}

void Store::setMouseButtonsProbe(std::function<bool()> probe)
{
    m_drag->setMouseButtonsProbe(std::move(probe));
}

void Store::beginDrag(const PaneItem &item)
{
    m_drag->begin(item);
}
