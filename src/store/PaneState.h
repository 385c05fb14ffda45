#pragma once

#include "model/Identifiers.h"

#include <optional>

// What the detail area's two panes show. The split's settings are read at
// start-up and written at every assignment.
struct PaneState
{
    bool splitOpen = false;
    std::optional<PaneItem> splitItem; // what the second pane shows
    std::optional<PaneItem> primaryItem; // a drawing or PDF in the first pane
    bool splitStacked = false;
    bool splitSwapped = false;
    int activePane = 0; // 0 or 1: the pane that takes notes opened from lists
};
