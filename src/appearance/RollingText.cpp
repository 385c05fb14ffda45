#include "appearance/RollingText.h"

#include "appearance/StillText.h"

#include <QFont>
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

// The advance of each prefix of text: 0 first, the whole width last.
QList<qreal> rollingPrefixAdvances(const QFontMetricsF &metrics, const QString &text)
{
    QList<qreal> advances;
    advances.reserve(text.size() + 1);
    for (qsizetype i = 0; i <= text.size(); ++i)
        advances.append(i == 0 ? 0 : metrics.horizontalAdvance(text.left(i)));
    return advances;
}

// The left edge of each character of a text of these prefix advances, set
// on the line with alignment.
QList<qreal> rollingCharacterLefts(const QList<qreal> &advances, const QRectF &line,
                                   Qt::Alignment alignment)
{
    const qreal width = advances.last();
    qreal left = line.left();
    if (alignment & Qt::AlignRight)
        left = line.right() - width;
    else if (alignment & Qt::AlignHCenter)
        left = line.center().x() - width / 2;
    QList<qreal> lefts;
    lefts.reserve(advances.size() - 1);
    for (qsizetype i = 0; i + 1 < advances.size(); ++i)
        lefts.append(left + advances.at(i));
    return lefts;
}

QList<RollingText::Glyph> rollingLayout(const QFontMetricsF &metrics,
                                        const QList<qreal> &fromAdvances,
                                        const QList<qreal> &toAdvances, const QRectF &line,
                                        Qt::Alignment alignment, const QString &to,
                                        const RollingText::Step &step);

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
    return rollingLayout(metrics, rollingPrefixAdvances(metrics, step.from),
                         rollingPrefixAdvances(metrics, to), line, alignment, to, step);
}

} // namespace RollingText

namespace {

QList<RollingText::Glyph> rollingLayout(const QFontMetricsF &metrics,
                                        const QList<qreal> &fromAdvances,
                                        const QList<qreal> &toAdvances, const QRectF &line,
                                        Qt::Alignment alignment, const QString &to,
                                        const RollingText::Step &step)
{
    using RollingText::Glyph;
    const qreal baseline = line.top() + (line.height() - metrics.height()) / 2 + metrics.ascent();
    const QList<qreal> toLefts = rollingCharacterLefts(toAdvances, line, alignment);
    QList<Glyph> glyphs;
    if (step.from == to) {
        for (qsizetype i = 0; i < to.size(); ++i)
            glyphs.append({to.at(i), QPointF(toLefts.at(i), baseline), 1});
        return glyphs;
    }
    // A spring may carry the places past their ends; the fades stay within.
    const qreal progress = step.progress;
    const qreal shown = std::clamp<qreal>(progress, 0, 1);
    const RollingText::Roll changed = RollingText::roll(step.from, to);
    const QList<qreal> fromLefts = rollingCharacterLefts(fromAdvances, line, alignment);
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

} // namespace

namespace RollingText {

void paint(QPainter &painter, const QRectF &line, Qt::Alignment alignment, const QString &to,
           const Step &step)
{
    if (step.from == to) {
        StillText::paint(painter, line, (alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter,
                         to);
        return;
    }
    const QFontMetricsF metrics(painter.font());
    painter.save();
    painter.setClipRect(line, Qt::IntersectClip);
    const qreal opacity = painter.opacity();
    const QFont &font = painter.font();
    for (const Glyph &glyph :
         rollingLayout(metrics, StillText::prefixAdvances(font, step.from),
                       StillText::prefixAdvances(font, to), line, alignment, to, step)) {
        // Those faded out, the old ones once the roll has passed its end and
        // the new ones before it starts, are not drawn at all.
        if (glyph.opacity <= 0)
            continue;
        painter.setOpacity(opacity * glyph.opacity);
        StillText::paintAt(painter, glyph.origin, QString(glyph.character));
    }
    painter.restore();
}

} // namespace RollingText
