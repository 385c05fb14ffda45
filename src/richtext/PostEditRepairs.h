#pragma once

#include <QString>

class QTextCursor;
class QTextDocument;

// The repairs that follow every change of the editor's text, written inside
// the change's own edit block so that they undo with it.
namespace PostEditRepairs {

// Object attributes stay on object characters: characters next to an
// attachment or a table that took its attributes become plain text. Looks
// one character beyond each end of the changed range.
void sanitizeObjects(const QTextDocument &document, QTextCursor &cursor, int from, int length);

// Web and mail addresses in the paragraphs the range touches become links;
// a match that already starts a link or a table is left alone.
void detectLinks(const QTextDocument &document, QTextCursor &cursor, int from, int length);

// Whether typed text holds a space or a line break, which ends an address.
bool endsAWord(const QString &typed);

} // namespace PostEditRepairs
