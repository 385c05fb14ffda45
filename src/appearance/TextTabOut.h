#pragma once

// A text of several lines keeps Tab for itself (a tab character, an indent),
// so Ctrl+Tab and Ctrl+Shift+Tab take the focus on to the next control and
// back to the one before, as the desktop's texts do.

class QAbstractScrollArea;

namespace TextTabOut {

// text is a QTextEdit or a QPlainTextEdit; the keys leave it from then on.
void install(QAbstractScrollArea *text);

} // namespace TextTabOut
