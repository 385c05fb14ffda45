/*
 * Paints the decorations behind the text and turns clicks into paragraph starts, taking paragraph
 * kinds from the block formats and positions from the text layouts. drawBackground walks down from
 * firstExposed to the end of the exposed area and draws what each paragraph's kind asks for. The
 * click methods get a candidate paragraph from blockAt and then test a zone based on the same
 * geometry as the drawing, so a marker that moves must move in both. Style and document have to be
 * set first; without them nothing is drawn or hit.
 */
#include "richtext/RichLayoutManager.h"

#include "appearance/Contrast.h"
#include "richtext/BlockGeometry.h"
#include "richtext/RichText.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace {

RichPara paraOf(const QTextBlock &block)
{
    return RichText::para(block.blockFormat());
}

// The font of the character at offset, counted from the start of the block. Fragments count from
// the start of the document, so in a block at 100 a fragment at 104 with length 3 answers for
// offsets 4 to 6. When no fragment holds the offset, the plain font at the style's size is used.
QFont fontAt(const QTextBlock &block, int offset, const EditorStyle &style)
{
    // The looks are derived, so ask the styling for the font of that run.
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const int start = fragment.position() - block.position();
        if (offset >= start && offset < start + fragment.length())
            return RichText::visual(fragment.charFormat(), paraOf(block), style, RichContext(),
                                    false)
                    .font();
    }
    return style.font(style.size, false, false);
}

} // namespace

// A fold covers a half-open range: location 10 and length 5 hide positions 10 to 14, and 15 shows
// again. Length 0 hides nothing.
bool RichLayoutManager::hidden(int position) const
{
    for (const Fold &fold : folded) {
        if (position >= fold.location && position - fold.location < fold.length)
            return true;
    }
    return false;
}

bool RichLayoutManager::closed(int head) const
{
    for (const Fold &fold : folded) {
        if (fold.head == head)
            return true;
    }
    return false;
}

// Joins the line rectangles from first to last, both included. Lines are placed relative to their
// layout, so each is shifted by the layout's position to get document coordinates. Invisible
// blocks add nothing. last must not come before first, or the walk runs on to the end of the
// document.
std::optional<QRectF> RichLayoutManager::paragraphRect(const QTextBlock &first,
                                                       const QTextBlock &last) const
{
    QRectF united;
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        const QTextLayout *layout = block.layout();
        if (layout && block.isVisible()) {
            const QPointF at = layout->position();
            for (int i = 0; i < layout->lineCount(); ++i)
                united = united.united(layout->lineAt(i).rect().translated(at));
        }
        if (block == last)
            break;
    }
    // QRectF calls a rectangle without width empty, so the height is tested too: an area with
    // height but no width still counts.
    if (united.isEmpty() && united.height() <= 0)
        return std::nullopt;
    return united;
}

std::optional<qreal> RichLayoutManager::baseline(const QTextBlock &block) const
{
    const QTextLayout *layout = block.layout();
    if (!layout || layout->lineCount() == 0)
        return std::nullopt;
    const QTextLine line = layout->lineAt(0);
    return layout->position().y() + line.y() + line.ascent();
}

QTextBlock RichLayoutManager::firstExposed(qreal top) const
{
    // Start at the paragraph at the top of the exposed area, or at the start
    // of the code block it belongs to, whose background begins above.
    QTextBlock block = BlockGeometry::firstReaching(*m_document, std::max(top, 0.0));
    if (!block.isValid())
        block = m_document->lastBlock();
    if (block.previous().isValid())
        block = block.previous();
    // The limit of 2000 paragraphs bounds the cost of a repaint deep inside a very long code
    // block.
    for (int steps = 0;
         steps < 2000 && block.previous().isValid() && paraOf(block).block == RichBlock::Mono
         && paraOf(block.previous()).block == RichBlock::Mono;
         ++steps)
        block = block.previous();
    return block;
}

void RichLayoutManager::drawBackground(QPainter &painter, const QRectF &exposed) const
{
    if (!style || !m_document)
        return;
    const EditorStyle &s = *style;
    const qreal step = RichText::indentStep(s);
    const QAbstractTextDocumentLayout *docLayout = m_document->documentLayout();
    // The helpers change pen, brush and font without putting them back; they rely on this one save
    // and its restore at the end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Position just past the code run already painted, so that a run gets one background for all
    // its paragraphs. With code paragraphs at 10 (length 5) and 15 (length 6), the first sets this
    // to 21 and the one at 15 paints no second background.
    int codeEnd = -1;
    // The margin of 8 covers decorations that stick out of their paragraph, such as the 3 units a
    // code background adds above and below.
    for (QTextBlock block = firstExposed(exposed.top() - 8); block.isValid();
         block = block.next()) {
        const QRectF bounds = docLayout->blockBoundingRect(block);
        if (bounds.bottom() < exposed.top() - 8)
            continue;
        if (bounds.top() > exposed.bottom() + 8)
            break;
        const int start = block.position();
        if (hidden(start))
            continue;
        const RichPara para = paraOf(block);
        // drawMarker and checkboxParagraph limit the indent to 0 to 12 in the same way. The limits
        // must agree, or a deeply indented box would be drawn in one place and clicked in another.
        const qreal indentX = step * qreal(std::clamp<qint64>(para.indent(), 0, 12));

        if (para.block == RichBlock::Mono && start >= codeEnd) {
            QTextBlock last = block;
            while (last.next().isValid() && paraOf(last.next()).block == RichBlock::Mono)
                last = last.next();
            codeEnd = last.position() + last.length();
            if (const auto rect = paragraphRect(block, last)) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(s.codeBackground);
                painter.drawRoundedRect(QRectF(indentX, rect->top() - 3, rect->right() - indentX,
                                               rect->height() + 6),
                                        7, 7);
            }
        }
        if (para.block == RichBlock::Quote) {
            if (const auto rect = paragraphRect(block, block)) {
                const qreal h = std::max(rect->height() - 4, 4.0);
                painter.setPen(Qt::NoPen);
                painter.setBrush(Contrast::withAlpha(s.accent, 0.55));
                const qreal x = indentX + (para.list != RichList::None ? step : 0) + 1;
                painter.drawRoundedRect(QRectF(x, rect->top() + 2, 3, h), 1.5, 1.5);
            }
        }
        if (richBlockIsHeading(para.block)) {
            const bool isClosed = closed(start);
            // A closed heading keeps its chevron even when foldable says no; otherwise nothing
            // would be left to open it with.
            if (isClosed || foldable(block)) {
                if (const auto rect = chevronRect(block))
                    drawChevron(painter, *rect, isClosed);
            }
        }
        if (para.list != RichList::None)
            drawMarker(painter, block, para);
    }
    painter.restore();
}

void RichLayoutManager::drawMarker(QPainter &painter, const QTextBlock &block,
                                   const RichPara &para) const
{
    const auto base = baseline(block);
    if (!base)
        return;
    const EditorStyle &s = *style;
    const qreal step = RichText::indentStep(s);
    const qreal x0 = step * qreal(std::clamp<qint64>(para.indent(), 0, 12));
    const QFont font = RichText::blockFont(para.block, s);
    const QFontMetricsF metrics(font);
    // Half the x-height above the baseline is the middle of the lowercase letters. Bullets, dashes
    // and boxes are placed around it, so they follow the paragraph's own font size.
    const qreal c = *base - metrics.xHeight() / 2;
    const QColor ink = Contrast::withAlpha(s.text, 0.85);
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    switch (para.list) {
    case RichList::Bullet: {
        const qreal d = std::max(s.size * 0.34, 5.0);
        painter.drawEllipse(QRectF(x0 + step * 0.42 - d / 2, c - d / 2, d, d));
        break;
    }
    case RichList::Dash: {
        const qreal w = std::max(s.size * 0.5, 7.0);
        painter.drawRoundedRect(QRectF(x0 + step * 0.42 - w / 2, c - 0.75, w, 1.5), 0.75, 0.75);
        break;
    }
    case RichList::Number: {
        // The number keeps the plain font at the style's size even when the paragraph is a
        // heading, and shares its baseline. Its width is subtracted below, so 9. and 10. end at
        // the same x.
        const QFont labelFont = s.font(s.size, false, false);
        const QString label = QString::number(number(block)) + QLatin1Char('.');
        const qreal width = QFontMetricsF(labelFont).horizontalAdvance(label);
        painter.setFont(labelFont);
        painter.setPen(ink);
        painter.drawText(QPointF(x0 + step - 6 - width, *base), label);
        break;
    }
    case RichList::Check: {
        const qreal b = std::min(s.size * 1.15, metrics.ascent() + metrics.descent());
        drawCheck(painter, QRectF(x0 + step * 0.42 - b / 2, c - b / 2 - s.size * 0.04, b, b),
                  para.done);
        break;
    }
    case RichList::None:
        break;
    }
}

// Numbers are not stored: an item counts back over the numbered items at its own indent. Deeper
// list items are passed over; a paragraph outside a list, a shallower item or another kind of list
// at the same indent ends the count. Numbered items with indents 1, 2, 2, 1 therefore show 1, 1,
// 2, 2. The walk looks at no more than 2000 paragraphs.
int RichLayoutManager::number(const QTextBlock &block) const
{
    const RichPara para = paraOf(block);
    if (para.list != RichList::Number)
        return 0;
    int count = 1;
    QTextBlock previous = block.previous();
    for (int examined = 0; previous.isValid() && examined < 2000;
         ++examined, previous = previous.previous()) {
        const RichPara earlier = paraOf(previous);
        if (earlier.list == RichList::None || earlier.indent() < para.indent())
            break;
        if (earlier.indent() > para.indent())
            continue;
        if (earlier.list != RichList::Number)
            break;
        ++count;
    }
    return count;
}

void RichLayoutManager::drawCheck(QPainter &painter, const QRectF &box, bool done) const
{
    const EditorStyle &s = *style;
    // The 1.4 wide pen is centred on the circle's edge and reaches 0.7 outwards, so the inset of
    // 0.75 keeps the ring inside the box.
    const QRectF circle = box.adjusted(0.75, 0.75, -0.75, -0.75);
    if (!done) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(Contrast::withAlpha(s.secondary, 0.75), 1.4));
        painter.drawEllipse(circle);
        return;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(s.accent);
    painter.drawEllipse(circle);
    QPainterPath tick;
    tick.moveTo(box.left() + 0.28 * box.width(), box.center().y() + 0.02 * box.height());
    tick.lineTo(box.left() + 0.44 * box.width(), box.center().y() + 0.17 * box.height());
    tick.lineTo(box.left() + 0.73 * box.width(), box.center().y() - 0.16 * box.height());
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, std::max(box.width() * 0.11, 1.6), Qt::SolidLine, Qt::RoundCap,
                        Qt::RoundJoin));
    painter.drawPath(tick);
}

// Points right when closed and down when open. The three dots of a closed heading lie outside the
// given rectangle: the last one ends 21 units past its right edge.
void RichLayoutManager::drawChevron(QPainter &painter, const QRectF &c, bool isClosed) const
{
    const EditorStyle &s = *style;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(isClosed ? s.accent : Contrast::withAlpha(s.secondary, 0.35), 1.8,
                        Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath path;
    if (isClosed) {
        path.moveTo(c.left() + 0.35 * c.width(), c.top() + 0.18 * c.height());
        path.lineTo(c.left() + 0.7 * c.width(), c.center().y());
        path.lineTo(c.left() + 0.35 * c.width(), c.bottom() - 0.18 * c.height());
        painter.drawPath(path);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Contrast::withAlpha(s.accent, 0.7));
        for (qreal dx : {6.0, 12.0, 18.0})
            painter.drawEllipse(QRectF(c.right() + dx, c.center().y() - 1.5, 3, 3));
    } else {
        path.moveTo(c.left() + 0.18 * c.width(), c.top() + 0.35 * c.height());
        path.lineTo(c.center().x(), c.top() + 0.7 * c.height());
        path.lineTo(c.right() - 0.18 * c.width(), c.top() + 0.35 * c.height());
        painter.drawPath(path);
    }
}

// Puts the chevron 10 units to the right of the heading's last character, on whichever line that
// character wrapped to. Painting and foldToggle share the result. A paragraph of length 1 holds
// only its separator and has no chevron.
std::optional<QRectF> RichLayoutManager::chevronRect(const QTextBlock &block) const
{
    if (!style || block.length() <= 1)
        return std::nullopt;
    const QTextLayout *layout = block.layout();
    const int lastOffset = block.length() - 2; // the character before the line break
    if (!layout || layout->lineCount() == 0)
        return std::nullopt;
    const QTextLine line = layout->lineForTextPosition(lastOffset);
    if (!line.isValid())
        return std::nullopt;
    const qreal side = std::max(style->size * 0.7, 10.0);
    const QFont font = fontAt(block, lastOffset, *style);
    const QPointF at = layout->position();
    // Both edges of the last character are measured and the larger is taken, because in
    // right-to-left text the position after a character lies to its left.
    const qreal right =
            at.x() + std::max(line.cursorToX(lastOffset), line.cursorToX(lastOffset + 1));
    const qreal y =
            at.y() + line.y() + line.ascent() - QFontMetricsF(font).xHeight() / 2 - side / 2;
    return QRectF(right + 10, y, side, side);
}

// Looks only at the next paragraph: there is something to fold unless that one is a heading of the
// same or a higher rank. A Title before a Heading can be folded, a Heading before a Title cannot,
// nor can the last paragraph. Whether block itself is a heading is for the caller to check.
bool RichLayoutManager::foldable(const QTextBlock &block) const
{
    const QTextBlock next = block.next();
    if (!next.isValid())
        return false;
    const RichBlock level = paraOf(block).block;
    switch (paraOf(next).block) {
    case RichBlock::Title:
        return false;
    case RichBlock::Heading:
        return level == RichBlock::Title;
    case RichBlock::Subheading:
        return level == RichBlock::Title || level == RichBlock::Heading;
    default:
        return true;
    }
}

std::optional<QTextBlock> RichLayoutManager::blockAt(QPointF point) const
{
    if (!style || !m_document || m_document->isEmpty())
        return std::nullopt;
    // A fuzzy hit also answers for points beside the characters, which is where boxes and chevrons
    // lie. The block found is only a candidate, so callers test their own zone afterwards.
    const int position = m_document->documentLayout()->hitTest(point, Qt::FuzzyHit);
    if (position < 0)
        return std::nullopt;
    const int last = std::max(m_document->characterCount() - 2, 0);
    const QTextBlock block = m_document->findBlock(std::min(position, last));
    if (!block.isValid())
        return std::nullopt;
    return block;
}

std::optional<int> RichLayoutManager::foldToggle(QPointF point) const
{
    const auto block = blockAt(point);
    if (!block || !richBlockIsHeading(paraOf(*block).block))
        return std::nullopt;
    const auto rect = chevronRect(*block);
    if (!rect)
        return std::nullopt;
    if (!closed(block->position()) && !foldable(*block))
        return std::nullopt;
    // The target is larger than the drawing: a chevron of 12 by 12 takes clicks in an area of 32
    // by 28.
    if (rect->adjusted(-10, -8, 10, 8).contains(point))
        return block->position();
    return std::nullopt;
}

std::optional<int> RichLayoutManager::checkboxParagraph(QPointF point) const
{
    const auto block = blockAt(point);
    if (!block)
        return std::nullopt;
    const RichPara para = paraOf(*block);
    if (para.list != RichList::Check)
        return std::nullopt;
    const QTextLayout *layout = block->layout();
    if (!layout || layout->lineCount() == 0)
        return std::nullopt;
    const QRectF line = layout->lineAt(0).rect().translated(layout->position());
    const qreal step = RichText::indentStep(*style);
    const int indent = int(std::clamp<qint64>(para.indent(), 0, 12));
    // The zone is the marker's column beside the first line, with some slack. With an indent step
    // of 24 and an indent of 1, x from 14 to 52 counts. Clicks further down, beside later wrapped
    // lines, do not.
    if (point.x() >= step * indent - 10 && point.x() <= step * (indent + 1) + 4
        && point.y() >= line.top() - 6 && point.y() <= line.bottom() + 6)
        return block->position();
    return std::nullopt;
}
