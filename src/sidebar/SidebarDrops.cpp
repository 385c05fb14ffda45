#include "sidebar/SidebarDrops.h"

#include "store/Store.h"

namespace {

QList<QUuid> folderIDs(const QStringList &payloads)
{
    QList<QUuid> ids;
    for (const QString &text : payloads) {
        const std::optional<DragPayload> payload = DragPayload::parse(text);
        if (payload && payload->kind == DragPayload::Kind::Folder)
            ids.append(payload->id);
    }
    return ids;
}

bool dropInsideFolder(Store &store, const QUuid &folderID, const QStringList &payloads)
{
    QStringList rest;
    for (const QString &text : payloads) {
        const std::optional<DragPayload> payload = DragPayload::parse(text);
        if (payload && payload->kind == DragPayload::Kind::Folder && payload->id == folderID)
            continue; // a folder dropped on itself
        rest.append(text);
    }
    return store.handleDrop(rest, SidebarItem::folder(folderID));
}

bool placeBefore(Store &store, const QUuid &folderID, const QList<QUuid> &moving)
{
    const QList<Folder> before = store.folders();
    for (const QUuid &id : moving)
        store.placeFolder(id, folderID);
    return store.folders() != before;
}

bool moveOutOfSections(Store &store, const QList<QUuid> &moving)
{
    const QList<Folder> before = store.folders();
    for (const QUuid &id : moving)
        store.moveFolderToNoSection(id);
    return store.folders() != before;
}

} // namespace

FolderDropZone SidebarDrops::zoneAt(const SidebarEntry &entry, const QRect &rect, qreal y)
{
    if (!entry.takesDrops())
        return FolderDropZone::None;
    if (entry.kind == SidebarEntry::Kind::Folder && SidebarDelegate::inBeforeBand(entry, rect, y))
        return FolderDropZone::Before;
    return FolderDropZone::Inside;
}

bool SidebarDrops::drop(Store &store, const SidebarEntry &entry, FolderDropZone zone,
                        const QStringList &payloads)
{
    switch (entry.kind) {
    case SidebarEntry::Kind::Row:
        return entry.item && store.handleDrop(payloads, *entry.item);
    case SidebarEntry::Kind::SectionHeader:
        return store.handleDrop(payloads, SidebarItem::section(entry.id));
    case SidebarEntry::Kind::NoSectionHeader:
        return moveOutOfSections(store, folderIDs(payloads));
    case SidebarEntry::Kind::Folder: {
        if (zone == FolderDropZone::Before) {
            const QList<QUuid> moving = folderIDs(payloads);
            // Without a folder the upper band counts as the inside.
            if (!moving.isEmpty())
                return placeBefore(store, entry.id, moving);
        }
        return dropInsideFolder(store, entry.id, payloads);
    }
    default:
        return false;
    }
}
