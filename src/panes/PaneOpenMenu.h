#pragma once

// The menu of a pane header's "Apri" button: create a note, a drawing or
// imported PDFs for this pane, or open a recent note, an Inbox note, a note
// of any folder, a PDF or a drawing in it. Its lists are read each time the
// menu opens.

#include "panes/PaneContext.h"

#include <QIcon>
#include <QString>

class QMenu;

namespace PaneOpenMenu {

// Fills the (cleared) menu for the pane.
void fill(QMenu &menu, const PaneContext &context, int pane);

// A menu entry's symbol, in the menu's text colour.
QIcon icon(const QMenu &menu, const char *symbol);

// A section's name with every word capitalised, whatever the locale.
QString capitalisedWords(const QString &name);

} // namespace PaneOpenMenu
