#pragma once

#include "sidebar/SidebarDelegate.h"
#include "sidebar/SidebarEntries.h"

#include <QStringList>

class Store;

// What a drop on a line of the sidebar does. Every change goes through the
// store: its one drop operation with its rule table for rows, folder rows
// and section headers, the folders library's placing for the upper band of
// folder rows, and the store's move out of every section for the header of
// the folders without section.
namespace SidebarDrops {

// The zone a drag at height y of the line in rect is over: folder rows have
// the folders library's two bands, other lines one zone.
FolderDrop::Zone zoneAt(const SidebarEntry &entry, const QRect &rect, qreal y);

// Applies the payloads of a drop of this program; true when the drop was
// used. Folder rows go through the folders library's drop.
bool drop(Store &store, const SidebarEntry &entry, FolderDrop::Zone zone,
          const QStringList &payloads);

} // namespace SidebarDrops
