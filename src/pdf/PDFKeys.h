#pragma once

#include <QString>

// The settings of the PDF gallery and reader.
namespace PDFKeys {

// The open document's id in upper-case text; empty or not an id of the
// library means none.
inline const QString open = QStringLiteral("pdf.open");
// "opened", "added" or "title".
inline const QString sort = QStringLiteral("pdf.sort");
// Hides the list column; only the shell writes it.
inline const QString hideList = QStringLiteral("pdf.hideList");

// The reader's tool: "select", "highlight", "text", "ink" or "erase".
inline const QString tool = QStringLiteral("pdf.tool");
// Colours as 0xRRGGBB numbers.
inline const QString highlight = QStringLiteral("pdf.highlight");
inline const QString textColor = QStringLiteral("pdf.textColor");
inline const QString inkColor = QStringLiteral("pdf.inkColor");
// Text boxes: a PostScript font name, a size in points, 0 left, 1 centre,
// 2 right.
inline const QString textFont = QStringLiteral("pdf.textFont");
inline const QString textSize = QStringLiteral("pdf.textSize");
inline const QString textAlign = QStringLiteral("pdf.textAlign");

inline constexpr quint32 defaultHighlight = 0xFFE066;
inline constexpr quint32 defaultTextColor = 0xD6336C;
inline constexpr quint32 defaultInkColor = 0x1971C2;

} // namespace PDFKeys
