#pragma once

// Short texts drawn on every repaint (counts, titles, icons): each is laid
// out once per font and kept, so a repaint draws glyphs it already has.

#include <QList>
#include <QRectF>
#include <QString>

class QFont;
class QPainter;

namespace StillText {

// The advance of each prefix of text in the font: 0 first, the whole width
// last. Kept for the texts asked for most recently.
QList<qreal> prefixAdvances(const QFont &font, const QString &text);
qreal width(const QFont &font, const QString &text);

// A text cut with an ellipsis to fit a room, and the width it then takes.
// A text as wide as the room or narrower is shown whole.
struct Elided
{
    QString shown;
    qreal width = 0;
};
Elided elided(const QFont &font, const QString &text, qreal room,
              Qt::TextElideMode mode = Qt::ElideRight);
// A text cut at the end of a word with an ellipsis to fit a room, its last
// tailLength characters kept whole after the ellipsis while they fit with
// a word before them; a first word wider than the room is cut where it must.
Elided atWords(const QFont &font, const QString &text, qreal room, qsizetype tailLength = 0);

// Draws one line of text in the painter's font and pen, placed in rect by
// the alignment (left, centre or right; top, middle or bottom) as
// QPainter::drawText(rect, alignment, text) places it. A text of several
// lines is handed to drawText.
void paint(QPainter &painter, const QRectF &rect, Qt::Alignment alignment, const QString &text);

// Draws one line of text with its baseline starting at origin.
void paintAt(QPainter &painter, const QPointF &origin, const QString &text);

} // namespace StillText
