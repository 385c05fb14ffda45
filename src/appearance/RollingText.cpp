#include "appearance/RollingText.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace {

// Where the first run of decimal digits starts, and its length.
std::pair<qsizetype, qsizetype> rollingDigitRun(const QString &text)
{
    qsizetype start = 0;
    while (start < text.size() && !text.at(start).isDigit())
        ++start;
    qsizetype end = start;
    while (end < text.size() && text.at(end).isDigit())
        ++end;
    return {start, end - start};
}

// The left edge of each character of text set on the line with alignment.
QList<qreal> rollingCharacterLefts(const QFontMetricsF &metrics, const QRectF &line,
                                   Qt::Alignment alignment, const QString &text)
{
    const qreal width = metrics.horizontalAdvance(text);
    qreal left = line.left();
    if (alignment & Qt::AlignRight)
        left = line.right() - width;
    else if (alignment & Qt::AlignHCenter)
        left = line.center().x() - width / 2;
    QList<qreal> lefts;
    lefts.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i)
        lefts.append(left + metrics.horizontalAdvance(text.left(i)));
    return lefts;
}

} // namespace

namespace RollingText {

Roll roll(const QString &from, const QString &to)
{
    Roll result{QList<bool>(from.size(), false), QList<bool>(to.size(), false)};
    const auto [fromStart, fromLength] = rollingDigitRun(from);
    const auto [toStart, toLength] = rollingDigitRun(to);
    const bool sameWords = from.left(fromStart) == to.left(toStart)
                           && from.mid(fromStart + fromLength) == to.mid(toStart + toLength);
    if (!sameWords) {
        result.outgoing.fill(true);
        result.incoming.fill(true);
        return result;
    }
    // Places counted from the right end of the digits: units, tens, ...
    for (qsizetype place = 0; place < qMax(fromLength, toLength); ++place) {
        const qsizetype f = fromStart + fromLength - 1 - place;
        const qsizetype t = toStart + toLength - 1 - place;
        const bool inFrom = place < fromLength;
        const bool inTo = place < toLength;
        if (inFrom && inTo && from.at(f) == to.at(t))
            continue;
        if (inFrom)
            result.outgoing[f] = true;
        if (inTo)
            result.incoming[t] = true;
    }
    return result;
}

QList<Glyph> layout(const QFontMetricsF &metrics, const QRectF &line, Qt::Alignment alignment,
                    const QString &to, const Step &step)
{
    const qreal baseline = line.top() + (line.height() - metrics.height()) / 2 + metrics.ascent();
    const QList<qreal> toLefts = rollingCharacterLefts(metrics, line, alignment, to);
    QList<Glyph> glyphs;
    if (step.from == to) {
        for (qsizetype i = 0; i < to.size(); ++i)
            glyphs.append({to.at(i), QPointF(toLefts.at(i), baseline), 1});
        return glyphs;
    }
    // A spring may carry the places past their ends; the fades stay within.
    const qreal progress = step.progress;
    const qreal shown = std::clamp<qreal>(progress, 0, 1);
    const Roll changed = roll(step.from, to);
    const QList<qreal> fromLefts = rollingCharacterLefts(metrics, line, alignment, step.from);
    // Upward, the old digits leave through the top and the new come from below.
    const qreal travel = step.up ? metrics.height() : -metrics.height();
    for (qsizetype i = 0; i < step.from.size(); ++i) {
        if (changed.outgoing.at(i))
            glyphs.append({step.from.at(i), QPointF(fromLefts.at(i), baseline - travel * progress),
                           1 - shown});
    }
    qsizetype from = 0;
    for (qsizetype i = 0; i < to.size(); ++i) {
        if (changed.incoming.at(i)) {
            glyphs.append(
                    {to.at(i), QPointF(toLefts.at(i), baseline + travel * (1 - progress)), shown});
            continue;
        }
        while (from < step.from.size() && changed.outgoing.at(from))
            ++from;
        const qreal start = from < fromLefts.size() ? fromLefts.at(from) : toLefts.at(i);
        glyphs.append({to.at(i), QPointF(start + (toLefts.at(i) - start) * progress, baseline), 1});
        ++from;
    }
    return glyphs;
}

void paint(QPainter &painter, const QRectF &line, Qt::Alignment alignment, const QString &to,
           const Step &step)
{
    if (step.from == to) {
        painter.drawText(line, (alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter, to);
        return;
    }
    const QFontMetricsF metrics(painter.font());
    painter.save();
    painter.setClipRect(line, Qt::IntersectClip);
    const qreal opacity = painter.opacity();
    for (const Glyph &glyph : layout(metrics, line, alignment, to, step)) {
        painter.setOpacity(opacity * glyph.opacity);
        painter.drawText(glyph.origin, QString(glyph.character));
    }
    painter.restore();
}

} // namespace RollingText
