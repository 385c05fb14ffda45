#pragma once

// What the Markdown writer and reader of rich documents agree on.

#include <QChar>
#include <QString>

namespace MarkdownSyntax {

inline const QString notePrefix = QStringLiteral("nota:");
inline const QString attachmentPrefix = QStringLiteral("allegato:");
inline constexpr int maxIndent = 6;

// Whether a character written after a backslash stands for itself: the
// ASCII punctuation, and the bullet that begins a list line.
inline bool isEscapable(QChar c)
{
    return (c.unicode() < 128 && c.isPrint() && !c.isLetterOrNumber() && c != u' ')
           || c == QChar(0x2022);
}

// A text written so that a Markdown reader shows it as it is, also as the
// text of a heading.
QString escapedLine(const QString &text);

} // namespace MarkdownSyntax
