#pragma once

// Every change the split panes make to the store's pane state, in one place:
// the views (headers, menus, picker, drops, toolbar menu) call these and
// nothing else writes the split.

#include "model/Identifiers.h"
#include "model/Models.h"
#include "panes/PaneDropZone.h"

#include <QList>
#include <QUuid>

#include <functional>
#include <optional>

class Settings;
class Store;

namespace PaneActions {

// The notes offered first when a pane is to be filled: the recently viewed
// ones that still live, then the ten latest changed notes that are no journal
// entries, each once, without the excluded note, at most limit.
QList<Note> recentNotes(const Store &store, int limit,
                        std::optional<QUuid> excluding = std::nullopt);

// Shows the item in the pane whose open menu was used. With the split
// closed, a note for the first pane becomes the selected note; anything else
// opens the split with the item in the second pane.
void open(Store &store, int pane, const PaneItem &item);

// Places an item dropped on the zone. inSecondPane tells whether a drop on
// the centre fell on the second pane of an open split. Edges animate with
// the shared motion.
void drop(Store &store, const Settings &settings, const PaneItem &item, PaneDropZone zone,
          bool inSecondPane);

// The toolbar menu's two ways in. source is what the window shows on the
// drawing or PDF page; without it the split starts from the detail area.
void split(Store &store, const Settings &settings, std::optional<PaneItem> source, bool stacked);
void beside(Store &store, const Settings &settings, std::optional<PaneItem> source,
            const PaneItem &item);

// The pane header's buttons.
void swap(Store &store, const Settings &settings);
void toggleStacked(Store &store, const Settings &settings);
void closePane(Store &store, const Settings &settings, int pane);

// At launch: a pane of the split naming a note, PDF or drawing that no
// longer exists is left empty, to show the pane picker; a first-pane item
// left over from a closed split is forgotten.
void restore(Store &store, const std::function<bool(const PaneItem &)> &exists);

} // namespace PaneActions
