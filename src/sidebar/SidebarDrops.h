#pragma once

#include "sidebar/SidebarDelegate.h"
#include "sidebar/SidebarEntries.h"

#include <QStringList>

class Store;

// What a drop on a line of the sidebar does. Every change goes through the
// store: its one drop operation with its rule table for rows and section
// headers, its folder placing for the upper band of folder rows, and its
// move out of every section for the header of the folders without section.
namespace SidebarDrops {

// The zone a drag at height y of the line in rect is over.
FolderDropZone zoneAt(const SidebarEntry &entry, const QRect &rect, qreal y);

// Applies the payloads of a drop of this program; true when something changed.
bool drop(Store &store, const SidebarEntry &entry, FolderDropZone zone,
          const QStringList &payloads);

} // namespace SidebarDrops
