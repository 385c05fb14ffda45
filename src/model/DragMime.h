#pragma once

#include <QString>
#include <QStringList>

class QMimeData;

// The one language of drags inside the program: "note:", "folder:" and
// "section:" payloads under our own MIME type, one per line, with the same
// lines as plain text for other programs. Drop targets read only our type,
// so text dragged in from elsewhere never moves, pins or tags anything.
namespace DragMime {

inline const QString type = QStringLiteral("application/x-plumora-items");

// New mime data carrying the payloads; the caller (or the drag) owns it.
QMimeData *make(const QStringList &payloads);

// Whether the data comes from a drag of this program.
bool isOurs(const QMimeData *mime);

// The payloads of a drag of this program; empty for anything else.
QStringList payloads(const QMimeData *mime);

} // namespace DragMime
