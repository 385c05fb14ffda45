#pragma once

#include <QString>

// The settings of the PDF gallery.
namespace PDFKeys {

// The open document's id in upper-case text; empty or not an id of the
// library means none.
inline const QString open = QStringLiteral("pdf.open");
// "opened", "added" or "title".
inline const QString sort = QStringLiteral("pdf.sort");
// Hides the list column; only the shell writes it.
inline const QString hideList = QStringLiteral("pdf.hideList");

} // namespace PDFKeys
