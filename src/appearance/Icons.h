#pragma once

// System symbol names drawn with one icon font, in any colour and size.

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QIcon;
class QPainter;
class QPixmap;

namespace Icons {

// The glyph that stands for a symbol name, if the name is known.
std::optional<char32_t> codepoint(const QString &symbol);
// Every known symbol name, sorted.
QStringList symbols();
// Whether the icon font is present and holds the symbol's glyph.
bool canDraw(const QString &symbol);
QFont font(qreal pixelSize);

// Draws the symbol centred in rect. An unknown name or a missing font draws
// a small ring instead, so no view ever shows an empty box.
void paint(QPainter &painter, const QRectF &rect, const QString &symbol, const QColor &color);
QPixmap pixmap(const QString &symbol, const QColor &color, qreal size, qreal devicePixelRatio = 1);
// A transparent picture size points square, drawn by paint in points, at the
// device pixel ratio.
QPixmap painted(qreal size, qreal devicePixelRatio, const std::function<void(QPainter &)> &paint);
QIcon icon(const QString &symbol, const QColor &color, qreal size = 16);

} // namespace Icons
