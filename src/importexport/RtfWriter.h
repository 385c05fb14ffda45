#pragma once

#include <QByteArray>

class QTextDocument;

// An RTF document of a printable text, with the same paragraphs and looks as
// the Word export: indents, hanging marker and tab stop, spacing, alignment,
// fonts, sizes, weight, slant, underline, strike, colours, backgrounds and
// links, as hyperlink fields.
// Text beyond ASCII is written as Unicode escapes, so the file is plain ASCII.
namespace RtfWriter {

QByteArray write(const QTextDocument &text);

} // namespace RtfWriter
