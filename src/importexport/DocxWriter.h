#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class QTextDocument;

// A Word (Office Open XML) document of a printable text: one paragraph per
// block with its indents, hanging marker, tab stop, spacing and alignment;
// one run per stretch of equal looks with its font, size, weight, slant,
// underline, strike, colour and background; runs that open an address inside
// a hyperlink to it. A4 pages with 56-point margins.
namespace DocxWriter {

// The main part, "word/document.xml".
QByteArray documentXml(const QTextDocument &text);

// The zipped package. Fails only when the archive cannot be made.
std::optional<QByteArray> write(const QTextDocument &text, QString *error = nullptr);

} // namespace DocxWriter
