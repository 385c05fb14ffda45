#pragma once

// A short text whose number changes rolls its changed digits: the old ones
// slide out by one line and fade, the new ones slide in from the other side,
// and the characters that stay glide from their old places to their new
// ones. Growing numbers roll upward, shrinking ones downward.

#include <QChar>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

class QFontMetricsF;
class QPainter;

namespace RollingText {

// Which characters roll when the text changes from `from` to `to`. The
// numbers are aligned on the right ends of their digits, and a place rolls
// where its digit differs (or where only one number has a digit); the rest
// of the text stays still. When the words around the number differ too, as
// between the singular and the plural, every character of both texts rolls.
struct Roll
{
    QList<bool> outgoing; // one per character of `from`: slides and fades out
    QList<bool> incoming; // one per character of `to`: slides and fades in
};
Roll roll(const QString &from, const QString &to);

// A roll under way: the text before the change, which way it rolls and
// how far it has come, from 0 to 1 (a spring may pass 1 for a moment). A
// step from the text itself is one at rest.
struct Step
{
    QString from;
    bool up = true;
    qreal progress = 1;
};

// One character as drawn at a step: its baseline origin and its opacity.
struct Glyph
{
    QChar character;
    QPointF origin;
    qreal opacity = 1;
};

// Where the characters of `to`, and the outgoing ones of step.from, stand
// at the step, the text set on the line's middle with the horizontal part
// of alignment (left, centre or right).
QList<Glyph> layout(const QFontMetricsF &metrics, const QRectF &line, Qt::Alignment alignment,
                    const QString &to, const Step &step);

// Draws `to` in the painter's font and pen, rolling from step.from; a step
// from the same text draws it still. The line
// clips the rolling characters.
void paint(QPainter &painter, const QRectF &line, Qt::Alignment alignment, const QString &to,
           const Step &step);

} // namespace RollingText
