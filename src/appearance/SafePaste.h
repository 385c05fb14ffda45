#pragma once

// Pasting where the clipboard offers nothing. On X11 a clipboard that no
// program owns, or a selection that nothing was marked for, still hands out
// data, with no formats at all; Qt 6.4's text fields (every QTextEdit and
// QPlainTextEdit, ours and those inside Qt's own dialogs) read its first
// format without asking whether there is one, and the program dies. A paste
// by the keys or by the middle button is let go here, for the whole program,
// before a text field is handed that data.

class QMimeData;

namespace SafePaste {

// Whether the data offers anything a field could take: at least one format.
bool offersAnything(const QMimeData *data);

// Watches every text field of the program; safe to call again.
void install();

} // namespace SafePaste
