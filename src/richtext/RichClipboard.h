#pragma once

#include "richtext/NoteTextHost.h"

#include <QList>
#include <QString>

#include <optional>

class QMimeData;

// What the editor reads from the clipboard and from drags, beside text.
namespace RichClipboard {

// The files and pictures the data gives as attachments: local files by path
// (whether they can be read is for the copy to find out);
// else, when no formatted text comes with it, one picture as PNG named
// "Immagine.png". Nothing when the data gives neither.
std::optional<QList<AttachmentSource>> attachments(const QMimeData *mime);
// Whether a drag brings files or pictures rather than text.
bool carriesFiles(const QMimeData *mime);
// The pane item ("note:" and an id) of a note dragged within the program.
std::optional<QString> paneItem(const QMimeData *mime);
// RTF data on the clipboard, under any of its usual types.
QByteArray rtf(const QMimeData *mime);

} // namespace RichClipboard
