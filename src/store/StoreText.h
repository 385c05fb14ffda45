#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>

struct Note;

// The store's text rules: one rule each for a note's default title, the form
// of a tag, names that are safe in the file system and a note's Markdown.
// They hold no state; Store offers them as its static members.
namespace StoreText {

// "yyMMdd HH:mm" of the date in the local time zone with English digits,
// a space and the translated "nota senza titolo".
QString defaultTitle(const QDateTime &date);

// Trimmed, every leading "#" removed, lower-cased, inner runs of white space
// joined by "-". May be empty, which callers treat as no tag.
QString normalizeTag(const QString &text);

// The longest name the file systems we write to accept, in UTF-8 bytes.
inline constexpr int fileNameByteLimit = 255;

// A name usable for a file or directory: the ten characters / : \ ? % * | " < >
// (and NUL) become "-", other control characters are left out, white space is
// trimmed, the result is cut to 120
// user-perceived characters and to maxBytes bytes of UTF-8 on a character
// boundary. Never "", "." or ".."; those give "Senza titolo". Callers that
// append a suffix pass the bytes left for the name.
QString safeFileName(const QString &name, int maxBytes = fileNameByteLimit);

// "# " and the display title, the tags as "#tag" joined by spaces when there
// are any, then the rich document's Markdown (or the plain body), then "\n".
// An attachment is written "![](allegato:" + its reference + ")", unless
// attachmentFiles names a copy of it beside the file (by reference), which
// its link then points at.
QString markdown(const Note &note, const QHash<QString, QString> &attachmentFiles = {});

} // namespace StoreText
