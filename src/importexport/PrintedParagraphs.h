#pragma once

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

class QTextDocument;

// A printable text read back as plain paragraphs and runs, the form that the
// Word and RTF writers share. Lengths are points; colours are opaque, any
// transparency already laid over white paper.
namespace PrintedParagraphs {

enum class Alignment { Left, Center, Right, Justify };

struct Run
{
    QString text; // may hold tabs and line separators (U+2028)
    QString family;
    qreal size = 12;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    QColor color;
    std::optional<QColor> background;
    QString link; // the address the run opens; empty for plain text

    bool operator==(const Run &) const = default;
};

struct Paragraph
{
    qreal left = 0;
    qreal right = 0;
    qreal firstLine = 0; // negative: a hanging first line
    qreal before = 0;
    qreal after = 0;
    qreal lineFactor = 1; // line height as a multiple of the single line
    Alignment alignment = Alignment::Left;
    std::optional<qreal> tab; // one left tab stop, from the left edge of the column
    QList<Run> runs;

    bool operator==(const Paragraph &) const = default;
};

QList<Paragraph> read(const QTextDocument &text);

} // namespace PrintedParagraphs
