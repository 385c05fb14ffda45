#pragma once

// The geometry of text boxes, the same on screen, in the file and in the
// editor: how a box fits its text and where the text stands in it; and the
// bullets of their lists. Boxes are in page space (y grows upwards).

#include "pdf/PDFTextStyle.h"

#include <QFontMetricsF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <optional>

namespace PDFTextLayout {

// Measures with one point per unit, whatever the screen.
QFontMetricsF metrics(const PDFTextStyle &style);
// Lines split at line breaks: the widest line and the lines' height.
QSizeF measure(const QString &text, const PDFTextStyle &style);
// The padding a box gives its text: 0.9 × size + 6.
double pad(double size);

// The box sized to its text, its top-left corner kept. An empty text counts
// as one space, and a last empty line counts. minWidth raises the width.
QRectF fit(const QRectF &box, const QString &text, const PDFTextStyle &style, double minWidth = 0);
// The box moved as little as it takes to lie on the page: a box wider or
// taller than the page keeps to its left or top edge.
QRectF keptOnPage(const QRectF &box, const QRectF &page);
// Where the text stands in the box: centred vertically, inset from the
// sides, aligned within the inset width.
QRectF textRect(const QRectF &box, const QString &text, const PDFTextStyle &style);

inline constexpr double newBoxWidth = 140;

// ----- Bullets -----
inline const QString bullet = QStringLiteral("\u2022 ");
// Takes the bullets off when every line with more than white space has one,
// else puts one before every line that is not empty (an empty text gets one).
QString bulleted(const QString &text);

struct Continuation
{
    QString text;
    int caret = 0;
};
// Return at caret (UTF-16 offset) on a bulleted line: a new bulleted line,
// or, on a line that is only a bullet, the end of the list. None when the
// line has no bullet.
std::optional<Continuation> bulletContinuation(const QString &text, int caret);

} // namespace PDFTextLayout
