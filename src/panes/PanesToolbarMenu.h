#pragma once

// The toolbar's "Riquadri" menu: opens a second pane beside or below what
// the window shows, or a PDF or drawing beside it, and while the split is
// open swaps the panes or closes the second one.

#include "panes/PaneContext.h"

#include <QString>

#include <optional>

class QMenu;

namespace PanesToolbarMenu {

// The menu's symbol, which shows whether and how the split is open.
QString symbol(const Store &store);
QString helpText();

// Fills the (cleared) menu. source is the PDF or drawing the window shows
// on its own page, if any.
void fill(QMenu &menu, const PaneContext &context, std::optional<PaneItem> source);

inline constexpr int listedLimit = 10;

} // namespace PanesToolbarMenu
