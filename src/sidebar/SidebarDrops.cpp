/*
 * Turns a drag over a sidebar line into a zone, and a drop on it into a change of the store.
 * zoneAt() gives the zone for the pointer's height; drop() chooses by the kind of line who handles
 * the payloads, and passes back whether they were used.
 */
#include "sidebar/SidebarDrops.h"

#include "store/Store.h"

namespace {

QList<QUuid> folderIDs(const QStringList &payloads)
{
    QList<QUuid> ids;
    for (const QString &text : payloads) {
        const std::optional<DragPayload> payload = DragPayload::parse(text);
        // Texts that do not parse or name something else are skipped without failing the rest.
        if (payload && payload->kind == DragPayload::Kind::Folder)
            ids.append(payload->id);
    }
    return ids;
}

bool moveOutOfSections(Store &store, const QList<QUuid> &moving)
{
    // Comparing the list before and after the moves makes a drop that changes no folder return
    // false.
    const QList<Folder> before = store.folders();
    for (const QUuid &id : moving)
        store.moveFolderToNoSection(id);
    return store.folders() != before;
}

} // namespace

FolderDrop::Zone SidebarDrops::zoneAt(const SidebarEntry &entry, const QRect &rect, qreal y)
{
    if (!entry.takesDrops())
        return FolderDrop::Zone::None;
    if (entry.kind != SidebarEntry::Kind::Folder)
        return FolderDrop::Zone::Inside;
    // The height is measured from the top of the row itself, as rect also holds the gap below it.
    const QRectF row = SidebarDelegate::body(entry, rect);
    return FolderDrop::zoneFor(row.height(), y - row.top());
}

bool SidebarDrops::drop(Store &store, const SidebarEntry &entry, FolderDrop::Zone zone,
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
        const QUuid folderID = entry.id;
        return FolderDrop::perform(store, folderID, payloads, zone,
                                   [&store, folderID](const QStringList &rest) {
                                       return store.handleDrop(rest, SidebarItem::folder(folderID));
                                   });
    }
    default:
        return false;
    }
}
