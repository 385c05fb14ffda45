#pragma once

#include <QList>
#include <QString>

#include <optional>

// The formats one note can be exported in, in the order menus list them.
enum class NoteFormat { Pdf, Word, Rtf, Markdown };

namespace NoteFormats {

QList<NoteFormat> all();

// "pdf", "word", "rtf", "markdown"; only these, in lower case, read back.
QString raw(NoteFormat format);
std::optional<NoteFormat> fromRaw(const QString &raw);

// The name users see: "PDF", "Word", "Testo formattato (RTF)", "Markdown".
QString label(NoteFormat format);
// "pdf", "docx", "rtf", "md".
QString extension(NoteFormat format);
// The media type of the files.
QString mimeType(NoteFormat format);
// The save dialog's filter, such as "PDF (*.pdf)".
QString fileFilter(NoteFormat format);

} // namespace NoteFormats
