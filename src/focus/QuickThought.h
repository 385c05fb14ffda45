#pragma once

// Files a thought typed in the focus bar as an unchecked to-do, with a link
// back to the note it came from, at the end of the note "A margine" (made
// when there is none). The note being written never changes, unless it is
// "A margine" itself.

#include "model/RichDoc.h"

#include <QString>
#include <QUuid>

class EditorController;
class Store;

namespace QuickThought {

// The title of the note that receives the thoughts.
QString targetTitle();

// The to-do paragraph for a thought from the note with the title: the
// thought read as Markdown, " · " and a link to the title. The link is a
// rich link run, so any title works, "]]" and "|" included.
RichPara line(const QString &thought, const QString &fromTitle);

// Files the thought from the note; false when it is blank. When the note
// "A margine" is the one the editor shows, the line goes in through the
// editor as one undoable edit, so the editor's text and the store agree.
bool file(Store &store, const QUuid &fromNoteID, const QString &thought,
          EditorController *editor = nullptr);

} // namespace QuickThought
