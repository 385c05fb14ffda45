/*
 * Answers questions about where things lie in a text laid out in one column: a paragraph's
 * rectangle, the first visible paragraph reaching a height, the text position at a point. Until a
 * column is laid out, the paragraph, height and point queries give an empty answer. After that
 * they settle each paragraph they walk over and only then read its QTextLayout, whose position is
 * in document coordinates and whose lines are relative to it. The queries are const and reach the
 * steps that change the layout through self().
 */
#include "richtext/ParagraphFlowLayout.h"

#include "richtext/ParagraphFlowUnits.h"

#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>

#include <algorithm>

// ---------------------------------------------------------------------------
// Where a paragraph, a height or a point lies in the flow: each answer lays
// out what it reaches first.

namespace {

// Before and After are points level with no paragraph. Inside is level with a paragraph but off
// its text, and Exact is on a line's text, the one result an exact hit test accepts.
enum class FlowHit { Before, After, Inside, Exact };

} // namespace

QRectF ParagraphFlowLayout::frameBoundingRect(QTextFrame *frame) const
{
    if (frame != document()->rootFrame())
        return QRectF();
    return QRectF(QPointF(0, 0), documentSize());
}

QRectF ParagraphFlowLayout::blockBoundingRect(const QTextBlock &block) const
{
    if (!m_laidColumn || !block.isValid() || block.document() != document())
        return QRectF();
    ParagraphFlowLayout *flow = self();
    if (isShort())
        flow->settleShortText();
    // Asked again and again for the same paragraph (the caret's, at each
    // blink), the answer is read from where it is laid out.
    const qsizetype index = block.blockNumber();
    if (!current(index))
        flow->takeDevice();
    flow->settle(index, block);
    flow->reportSize();
    // Tested after settling, so a hidden paragraph is still settled even though it has no
    // rectangle.
    if (!block.isVisible())
        return QRectF();
    const QTextLayout *layout = block.layout();
    QRectF rect = layout->boundingRect();
    rect.moveTopLeft(layout->position());
    return rect;
}

QTextBlock ParagraphFlowLayout::firstReaching(qreal y) const
{
    if (!m_laidColumn)
        return {};
    ParagraphFlowLayout *flow = self();
    if (isShort())
        flow->settleShortText();
    // The walk below only goes forward, so the starting row must not lie past the wanted
    // paragraph.
    qsizetype index = flow->rowAt(flowFixed(y));
    for (QTextBlock block = document()->findBlockByNumber(int(index)); block.isValid();
         block = block.next(), ++index) {
        if (!current(index))
            flow->takeDevice();
        flow->settle(index, block);
        if (!block.isVisible())
            continue;
        const QTextLayout *layout = block.layout();
        // A paragraph ending exactly at y counts: with position 100 and bottom 20, y = 120 returns
        // it and y = 120.5 moves on.
        if (layout->position().y() + layout->boundingRect().bottom() >= y) {
            flow->reportSize();
            return block;
        }
    }
    flow->reportSize();
    return {};
}

int ParagraphFlowLayout::hitTest(const QPointF &point, Qt::HitTestAccuracy accuracy) const
{
    if (!m_laidColumn)
        return accuracy == Qt::ExactHit ? -1 : 0;
    ParagraphFlowLayout *flow = self();
    if (isShort())
        flow->settleShortText();
    flow->takeDevice();
    // Starting one row early lets the paragraph that ends just above the point be seen, so a point
    // in the gap after it becomes an After hit.
    qsizetype index = std::max<qsizetype>(flow->rowAt(flowFixed(point.y())) - 1, 0);
    QTextBlock block = document()->findBlockByNumber(int(index));
    int position = block.position();
    FlowHit hit = FlowHit::Before;
    const QTextLayout *hitLayout = nullptr;
    for (; block.isValid(); block = block.next(), ++index) {
        flow->settle(index, block);
        if (!block.isVisible())
            continue;
        const QTextLayout *layout = block.layout();
        const QRectF text = layout->boundingRect().translated(layout->position());
        if (point.y() < text.top() - block.blockFormat().topMargin()) {
            // This paragraph and all below it lie below the point.
            if (block.position() < position) {
                position = block.position();
                hit = FlowHit::Before;
            }
            break;
        }
        if (point.y() > text.bottom()) {
            // The length includes the paragraph separator, so a block at 40 of length 10 gives 50,
            // where the next block starts.
            if (block.position() + block.length() > position) {
                position = block.position() + block.length();
                hit = FlowHit::After;
            }
            continue;
        }
        const QPointF inside = point - layout->position();
        hit = FlowHit::Inside;
        hitLayout = layout;
        int offset = 0;
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            const QRectF box = line.naturalTextRect();
            if (box.top() > inside.y()) {
                offset = std::min(offset, line.textStart());
            } else if (box.bottom() <= inside.y()) {
                // The bottom edge belongs to the next line. A point below every line ends up with
                // the end of the last one.
                offset = std::max(offset, line.textStart() + line.textLength());
            } else {
                if (box.left() <= inside.x() && box.right() >= inside.x())
                    hit = FlowHit::Exact;
                offset = line.xToCursor(inside.x(), accuracy == Qt::ExactHit
                                                            ? QTextLine::CursorOnCharacter
                                                            : QTextLine::CursorBetweenCharacters);
                break;
            }
        }
        position = block.position() + offset;
        break;
    }
    if (accuracy == Qt::ExactHit && hit != FlowHit::Exact)
        return -1;
    // Input method text is in the layout but not in the document, so line offsets can run past the
    // last position: with 50 and three such characters the limit is 53.
    int last = document()->rootFrame()->lastPosition();
    if (hitLayout && !hitLayout->preeditAreaText().isEmpty())
        last += int(hitLayout->preeditAreaText().size());
    flow->reportSize();
    return std::clamp(position, 0, last);
}
