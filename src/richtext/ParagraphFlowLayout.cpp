#include "richtext/ParagraphFlowLayout.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QPainter>
#include <QScreen>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>

#include <climits>
#include <cmath>

namespace {

// A length in 64ths of a pixel, cut as the stock layout cuts it, and back.
constexpr qint64 flowFixed(qreal value)
{
    return qint64(int(value * 64.0));
}

constexpr qreal flowReal(qint64 value)
{
    return qreal(value) / 64.0;
}

// The alignment a paragraph shows in its direction: leading and trailing
// become left and right.
Qt::Alignment flowVisualAlignment(Qt::LayoutDirection direction, Qt::Alignment alignment)
{
    if (!(alignment & Qt::AlignHorizontal_Mask))
        alignment |= Qt::AlignLeft;
    if (!(alignment & Qt::AlignAbsolute) && (alignment & (Qt::AlignLeft | Qt::AlignRight))) {
        if (direction == Qt::RightToLeft)
            alignment ^= (Qt::AlignLeft | Qt::AlignRight);
        alignment |= Qt::AlignAbsolute;
    }
    return alignment;
}

// The resolution lengths in points are written for.
int flowDefaultDpi()
{
    if (QCoreApplication::testAttribute(Qt::AA_Use96Dpi))
        return 96;
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        return qRound(screen->logicalDotsPerInchY());
    return 100;
}

enum class FlowHit { Before, After, Inside, Exact };

} // namespace

ParagraphFlowLayout::ParagraphFlowLayout(QTextDocument *document)
    : QAbstractTextDocumentLayout(document)
{
    m_pendingTimer.setSingleShot(true);
    m_pendingTimer.setInterval(0);
    connect(&m_pendingTimer, &QTimer::timeout, this, [this] { layOutAll(); });
}

ParagraphFlowLayout::Column ParagraphFlowLayout::column() const
{
    const QTextFrameFormat frame = document()->rootFrame()->frameFormat();
    const qreal pageWidth = std::max(qreal(0), document()->pageSize().width());
    const Fixed width = flowFixed(frame.width().value(pageWidth));
    const Fixed border = flowFixed(frame.border()), padding = flowFixed(frame.padding());
    const Fixed left = flowFixed(frame.leftMargin()), right = flowFixed(frame.rightMargin());
    Column column;
    column.left = left + border + padding;
    column.right = column.left + width - 2 * (border + padding) - left - right;
    column.top = flowFixed(frame.topMargin()) + border + padding;
    column.bottom = border + padding + flowFixed(frame.bottomMargin());
    return column;
}

qreal ParagraphFlowLayout::dpiScale() const
{
    const QPaintDevice *device = paintDevice();
    if (!device)
        return 1;
    return qreal(device->logicalDpiY()) / qreal(flowDefaultDpi());
}

ParagraphFlowLayout::LineMetrics ParagraphFlowLayout::metrics(const QTextBlockFormat &format,
                                                              const QTextLine &line) const
{
    const qreal scaling = m_scale;
    const qreal raw = std::ceil(line.ascent() + line.descent() + line.leading());
    LineMetrics metrics;
    metrics.height = flowFixed(format.lineHeight(raw, scaling));
    metrics.bottom = flowFixed(format.lineHeight(line.height(), scaling));
    const int type = format.lineHeightType();
    if (type == QTextBlockFormat::FixedHeight)
        metrics.adjustment = flowFixed(line.ascent() + std::max(line.leading(), qreal(0)))
                             - (metrics.height * 4) / 5;
    else if (type == QTextBlockFormat::MinimumHeight)
        metrics.adjustment = flowFixed(line.height()) - metrics.height;
    return metrics;
}

ParagraphFlowLayout::Fixed ParagraphFlowLayout::gap(const QTextBlockFormat &format,
                                                    const QTextBlock &previous) const
{
    if (!previous.isValid())
        return 0;
    qreal margin = std::max(format.topMargin(), previous.blockFormat().bottomMargin());
    if (margin > 0 && paintDevice())
        margin *= m_dpiRatio;
    return flowFixed(margin);
}

ParagraphFlowLayout::Fixed ParagraphFlowLayout::layOut(const QTextBlock &block,
                                                       const QTextBlockFormat &format, Fixed y,
                                                       const Column &column)
{
    if (!block.isVisible())
        return y;
    y += gap(format, block.previous());
    const Qt::LayoutDirection direction = block.textDirection();
    const bool rightToLeft = direction == Qt::RightToLeft;
    QTextOption option = document()->defaultTextOption();
    Fixed extra = 0;
    if (option.flags() & QTextOption::AddSpaceForLineAndParagraphSeparators)
        extra = flowFixed(
                QFontMetricsF(block.charFormat().font()).horizontalAdvance(QChar(0x21B5)));
    Fixed indent = 0;
    if (const qreal steps = format.indent(); steps != 0)
        indent = flowFixed(steps * (paintDevice() ? m_dpiRatio : 1.0) * document()->indentWidth());
    const Fixed totalLeft = flowFixed(format.leftMargin()) + (rightToLeft ? extra : indent);
    const Fixed totalRight = flowFixed(format.rightMargin()) + (rightToLeft ? indent : extra);

    QTextLayout *layout = block.layout();
    layout->setPosition(QPointF(flowReal(column.left), flowReal(y)));
    option.setTextDirection(direction);
    option.setTabs(format.tabPositions());
    Qt::Alignment alignment = option.alignment();
    if (format.hasProperty(QTextFormat::BlockAlignment))
        alignment = format.alignment();
    option.setAlignment(flowVisualAlignment(direction, alignment));
    if (format.nonBreakableLines() || document()->pageSize().width() < 0)
        option.setWrapMode(QTextOption::ManualWrap);
    layout->setTextOption(option);
    const bool wordOrAnywhere = option.wrapMode() == QTextOption::WrapAtWordBoundaryOrAnywhere;

    const Fixed top = y;
    const Fixed l = column.left + totalLeft;
    const Fixed r = column.right - totalRight;
    Fixed bottom = 0;
    bool firstLine = true;
    layout->beginLayout();
    while (true) {
        QTextLine line = layout->createLine();
        if (!line.isValid())
            break;
        line.setLeadingIncluded(true);
        Fixed left = std::max(column.left, l);
        Fixed right = std::min(column.right, r);
        if (firstLine) {
            const Fixed textIndent = flowFixed(format.textIndent());
            if (rightToLeft)
                right -= textIndent;
            else
                left += textIndent;
            firstLine = false;
        }
        line.setLineWidth(flowReal(right - left));
        // A word longer than the line: the line takes the word's width.
        if (flowFixed(line.naturalTextWidth()) > right - left) {
            line.setLineWidth(flowReal(right - left));
            if (flowFixed(line.naturalTextWidth()) > right - left) {
                if (wordOrAnywhere) {
                    option.setWrapMode(QTextOption::WrapAnywhere);
                    layout->setTextOption(option);
                }
                line.setLineWidth(std::max(line.naturalTextWidth(), flowReal(right - left)));
                if (wordOrAnywhere) {
                    option.setWrapMode(QTextOption::WordWrap);
                    layout->setTextOption(option);
                }
            }
        }
        const LineMetrics m = metrics(format, line);
        line.setPosition(QPointF(flowReal(left - column.left), flowReal(y - top - m.adjustment)));
        bottom = y + m.bottom;
        y += m.height;
        m_contentsWidth = std::max(m_contentsWidth,
                                   flowFixed(line.x() + line.naturalTextWidth()) + totalRight);
    }
    layout->endLayout();
    return std::max(y, bottom);
}

ParagraphFlowLayout::Fixed ParagraphFlowLayout::extent(const QTextBlock &block,
                                                       const QTextBlockFormat &format) const
{
    const QTextLayout *layout = block.layout();
    Fixed y = 0, bottom = 0;
    for (int i = 0; i < layout->lineCount(); ++i) {
        const LineMetrics m = metrics(format, layout->lineAt(i));
        bottom = y + m.bottom;
        y += m.height;
    }
    return std::max(y, bottom);
}

ParagraphFlowLayout::Fixed ParagraphFlowLayout::endOf(QTextBlock block, const Column &column) const
{
    while (block.isValid() && !block.isVisible())
        block = block.previous();
    if (!block.isValid())
        return column.top;
    return flowFixed(block.layout()->position().y()) + extent(block, block.blockFormat());
}

std::optional<qreal> ParagraphFlowLayout::layOutFrom(QTextBlock block, int changedEnd)
{
    const Column column = *m_laidColumn;
    Fixed y = endOf(block.previous(), column);
    m_lastWalk = 0;
    for (; block.isValid(); block = block.next()) {
        if (!laidOut(block))
            return std::nullopt; // what follows waits for its turn anyway
        ++m_lastWalk;
        if (!block.isVisible())
            continue;
        const QTextBlockFormat format = block.blockFormat();
        QTextLayout *layout = block.layout();
        if (block.position() <= changedEnd || layout->lineCount() == 0) {
            y = layOut(block, format, y, column);
            continue;
        }
        // Untouched: it moves with the paragraphs above, and where it
        // stays put, so do all below it.
        const Fixed top = y + gap(format, block.previous());
        if (flowFixed(layout->position().y()) == top)
            return flowReal(top);
        layout->setPosition(QPointF(layout->position().x(), flowReal(top)));
        y = top + extent(block, format);
    }
    m_height = y + column.bottom;
    return std::nullopt;
}

void ParagraphFlowLayout::layOutUntil(
        const std::function<bool(const QTextBlock &, Fixed)> &done) const
{
    if (!m_frontier)
        return;
    auto *self = const_cast<ParagraphFlowLayout *>(this);
    self->takeDevice();
    const Column column = *m_laidColumn;
    QTextBlock block = document()->findBlock(*m_frontier);
    Fixed y = endOf(block.isValid() ? block.previous() : document()->lastBlock(), column);
    for (; block.isValid(); block = block.next()) {
        if (done(block, y)) {
            self->m_frontier = block.position();
            return;
        }
        if (block.isVisible())
            y = self->layOut(block, block.blockFormat(), y, column);
    }
    self->m_frontier.reset();
    self->m_height = y + column.bottom;
    // The text view's scroll range follows at once: whoever asked may be
    // about to scroll to what was just laid out.
    self->reportSize();
}

void ParagraphFlowLayout::layOutAll() const
{
    layOutUntil([](const QTextBlock &, Fixed) { return false; });
}

void ParagraphFlowLayout::layOutDownTo(qreal y) const
{
    const Fixed limit = flowFixed(y);
    layOutUntil([limit](const QTextBlock &, Fixed reached) { return reached > limit; });
}

bool ParagraphFlowLayout::laidOut(const QTextBlock &block) const
{
    return !m_frontier || block.position() < *m_frontier;
}

void ParagraphFlowLayout::documentChanged(int from, int charsRemoved, int charsAdded)
{
    QTextDocument *doc = document();
    const QTextBlock first = doc->findBlock(from);
    QTextBlock end = doc->findBlock(std::max(0, from + charsAdded - 1));
    if (end.isValid())
        end = end.next();
    for (QTextBlock block = first; block.isValid() && block != end; block = block.next())
        block.clearLayout();
    if (doc->pageSize().isNull()) {
        m_laidColumn.reset();
        m_frontier.reset();
        return;
    }
    const Column column = this->column();
    const bool whole = !m_laidColumn || m_laidColumn->left != column.left
                       || m_laidColumn->right != column.right || m_laidColumn->top != column.top
                       || m_laidColumn->bottom != column.bottom
                       || (from == 0 && charsAdded == doc->characterCount());
    QTextBlock start = first.isValid() ? first : doc->lastBlock();
    if (whole || (m_frontier && from + charsRemoved >= *m_frontier)) {
        // Laid out when asked for or when the event loop comes round.
        if (whole) {
            m_laidColumn = column;
            m_contentsWidth = 0;
            m_frontier = 0;
        } else if (from < *m_frontier) {
            m_frontier = start.position();
        }
        m_pendingTimer.start();
        // Everything from the first waiting paragraph down is drawn anew.
        const QTextBlock waiting = doc->findBlock(*m_frontier);
        const qreal top = whole ? 0 : flowReal(endOf(waiting.previous(), column));
        Q_EMIT update(QRectF(0, top, qreal(INT_MAX), qreal(INT_MAX)));
        return;
    }
    if (m_frontier)
        *m_frontier += charsAdded - charsRemoved;
    takeDevice();
    const qreal top = flowReal(endOf(start.previous(), column));
    const std::optional<qreal> still = layOutFrom(start, from + charsAdded);
    if (!m_frontier)
        reportSize();
    // What lies below the first paragraph that stayed put is unchanged.
    const qreal bottom = still ? *still : qreal(INT_MAX);
    Q_EMIT update(QRectF(0, top, qreal(INT_MAX), bottom - top));
}

void ParagraphFlowLayout::takeDevice()
{
    m_dpiRatio = dpiScale();
    m_scale = (paintDevice() && paintDevice()->logicalDpiY() != flowDefaultDpi()) ? m_dpiRatio : 1;
}

void ParagraphFlowLayout::reportSize()
{
    const QSizeF size = documentSize();
    if (size != m_reportedSize) {
        m_reportedSize = size;
        Q_EMIT documentSizeChanged(size);
    }
}

QSizeF ParagraphFlowLayout::documentSize() const
{
    layOutAll();
    if (!m_laidColumn)
        return QSizeF();
    return QSizeF(frameWidth(), flowReal(m_height));
}

qreal ParagraphFlowLayout::frameWidth() const
{
    if (!m_laidColumn)
        return 0;
    const Column &column = *m_laidColumn;
    const QTextFrameFormat frame = document()->rootFrame()->frameFormat();
    const Fixed margins = 2 * (flowFixed(frame.border()) + flowFixed(frame.padding()))
                          + flowFixed(frame.leftMargin()) + flowFixed(frame.rightMargin());
    return flowReal(std::max(column.right - column.left, m_contentsWidth) + margins);
}

QRectF ParagraphFlowLayout::frameBoundingRect(QTextFrame *frame) const
{
    if (frame != document()->rootFrame())
        return QRectF();
    return QRectF(QPointF(0, 0), documentSize());
}

QRectF ParagraphFlowLayout::blockBoundingRect(const QTextBlock &block) const
{
    if (!m_laidColumn || !block.isValid())
        return QRectF();
    const int position = block.position();
    layOutUntil([position](const QTextBlock &next, Fixed) { return next.position() > position; });
    if (!block.isVisible())
        return QRectF();
    const QTextLayout *layout = block.layout();
    QRectF rect = layout->boundingRect();
    rect.moveTopLeft(layout->position());
    return rect;
}

QTextBlock ParagraphFlowLayout::blockNear(qreal y) const
{
    // The last visible paragraph whose top is at or above y, found by
    // halving: hidden paragraphs keep stale places, so each probe looks at
    // the first visible paragraph from it.
    const QTextDocument *doc = document();
    int low = 0, found = 0;
    int high = m_frontier ? doc->findBlock(*m_frontier).blockNumber() - 1 : doc->blockCount() - 1;
    while (low <= high) {
        const int middle = (low + high) / 2;
        QTextBlock probe = doc->findBlockByNumber(middle);
        while (probe.isValid() && laidOut(probe) && !probe.isVisible())
            probe = probe.next();
        if (!probe.isValid() || !laidOut(probe) || probe.layout()->position().y() > y) {
            high = middle - 1;
        } else {
            found = probe.blockNumber();
            low = middle + 1;
        }
    }
    return doc->findBlockByNumber(found);
}

void ParagraphFlowLayout::draw(QPainter *painter, const PaintContext &context)
{
    if (!m_laidColumn)
        return;
    if (context.clip.isValid())
        layOutDownTo(context.clip.bottom());
    else
        layOutAll();
    const QTextFrameFormat frame = document()->rootFrame()->frameFormat();
    const QRectF frameRect(0, 0, frameWidth(), qreal(INT_MAX));
    if (frame.background() != Qt::NoBrush)
        painter->fillRect(QRectF(frameRect.topLeft(), documentSize()), frame.background());
    const QRectF clip = context.clip.isValid() ? context.clip : frameRect;
    QTextBlock block = context.clip.isValid() ? blockNear(clip.top()) : document()->begin();
    for (; block.isValid() && laidOut(block); block = block.next()) {
        if (!block.isVisible())
            continue;
        if (block.layout()->position().y() > clip.bottom())
            break;
        drawBlock(painter, context, block);
    }
}

void ParagraphFlowLayout::drawBlock(QPainter *painter, const PaintContext &context,
                                    const QTextBlock &block) const
{
    const QTextLayout *layout = block.layout();
    QRectF bounds = layout->boundingRect();
    bounds.translate(layout->position());
    if (context.clip.isValid()
        && (bounds.bottom() < context.clip.y() || bounds.top() > context.clip.bottom()))
        return;
    const QTextBlockFormat format = block.blockFormat();
    if (const QBrush background = format.background(); background != Qt::NoBrush) {
        painter->save();
        painter->setBrushOrigin(bounds.topLeft());
        painter->fillRect(bounds, background);
        painter->restore();
    }
    const int start = block.position(), length = block.length();
    QList<QTextLayout::FormatRange> selections;
    for (const Selection &range : context.selections) {
        const int from = range.cursor.selectionStart() - start;
        const int to = range.cursor.selectionEnd() - start;
        if (from < length && to > 0 && to > from) {
            selections.append({from, to - from, range.format});
        } else if (!range.cursor.hasSelection()
                   && range.format.hasProperty(QTextFormat::FullWidthSelection)
                   && block.contains(range.cursor.position())) {
            // A whole line marked from a caret alone.
            const QTextLine line = layout->lineForTextPosition(range.cursor.position() - start);
            QTextLayout::FormatRange whole{line.textStart(), line.textLength(), range.format};
            if (whole.start + whole.length == length - 1)
                ++whole.length; // the line break too
            selections.append(whole);
        }
    }
    const QPen pen = painter->pen();
    painter->setPen(context.palette.color(QPalette::Text));
    const QRectF frameRect(0, 0, frameWidth(), qreal(INT_MAX));
    layout->draw(painter, QPointF(), selections,
                 context.clip.isValid() ? (context.clip & frameRect) : frameRect);
    const int caret = context.cursorPosition;
    if ((caret >= start && caret < start + length)
        || (caret < -1 && !layout->preeditAreaText().isEmpty())) {
        const int at = caret < -1 ? layout->preeditAreaPosition() - (caret + 2) : caret - start;
        bool ok = false;
        const int width = property("cursorWidth").toInt(&ok);
        layout->drawCursor(painter, QPointF(), at, ok ? width : 1);
    }
    painter->setPen(pen);
}

int ParagraphFlowLayout::hitTest(const QPointF &point, Qt::HitTestAccuracy accuracy) const
{
    if (!m_laidColumn)
        return accuracy == Qt::ExactHit ? -1 : 0;
    layOutDownTo(point.y());
    QTextBlock block = blockNear(point.y());
    if (block.previous().isValid())
        block = block.previous();
    int position = block.position();
    FlowHit hit = FlowHit::Before;
    const QTextLayout *hitLayout = nullptr;
    for (; block.isValid() && laidOut(block); block = block.next()) {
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
    int last = document()->rootFrame()->lastPosition();
    if (hitLayout && !hitLayout->preeditAreaText().isEmpty())
        last += int(hitLayout->preeditAreaText().size());
    return std::clamp(position, 0, last);
}
