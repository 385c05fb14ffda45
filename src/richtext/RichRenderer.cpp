/*
 * Gives the text its derived looks, and sizes and paints the objects that stand in it for tables
 * and attachments. The layout's styler is style(), which takes a look for each fragment from
 * m_looks, replaces emoji stretches and sets the resulting runs on the block's text layout,
 * leaving the document's own formats alone. Looks depend on m_style and m_ctx, so changing either
 * empties the cache; applying the change to the text is a separate step, through render or
 * renderAll.
 */
#include "richtext/RichRenderer.h"

#include "richtext/EmojiHighlighter.h"
#include "richtext/ParagraphFlowLayout.h"
#include "richtext/RichPictures.h"
#include "richtext/RichTable.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

RichRenderer::RichRenderer(QTextDocument *document, ParagraphFlowLayout *layout)
    : QObject(document)
    , m_layout(layout)
{
    // The handler is registered with the layout the document has at this moment, so that layout
    // must be in place before the renderer is built.
    document->documentLayout()->registerHandler(RichText::objectType, this);
    layout->setStyler([this](const QTextBlock &block) { style(block); });
}

void RichRenderer::setStyle(const EditorStyle &style)
{
    m_style = style;
    m_looks.clear();
}

void RichRenderer::setContext(const RichContext &ctx)
{
    m_ctx = ctx;
    m_looks.clear();
}

void RichRenderer::render(int from, int length)
{
    m_looks.clear();
    m_layout->restyle(from, length);
}

void RichRenderer::renderAll()
{
    m_looks.clear();
    m_layout->restyleAll();
}

// Without a focus paragraph nothing is dimmed. Ranges are half-open: a focus at 10 with length 5
// ends before a block at 15, which is dimmed. A focus of length 0 overlaps nothing, so comparing
// the starts is what keeps its own block bright.
bool RichRenderer::dimmed(const QTextBlock &block) const
{
    if (!m_ctx.focusParagraph)
        return false;
    const auto [start, length] = *m_ctx.focusParagraph;
    const int blockStart = block.position();
    const int blockEnd = blockStart + block.length();
    const bool intersects = std::max(start, blockStart) < std::min(start + length, blockEnd);
    return !intersects && blockStart != start;
}

const QTextCharFormat &RichRenderer::looks(const QTextFragment &fragment, const QTextBlock &block,
                                           bool dim)
{
    // While style and context stay the same, these three values decide the look, so fragments with
    // equal formats share one computation. The reference returned points into the cache; style()
    // copies it before asking for the next.
    const LooksKey key{fragment.charFormatIndex(), block.blockFormatIndex(), dim};
    auto found = m_looks.find(key);
    if (found == m_looks.end()) {
        const RichPara para = RichText::para(block.blockFormat());
        found = m_looks.insert(key,
                               RichText::visual(fragment.charFormat(), para, m_style, m_ctx, dim));
    }
    return *found;
}

void RichRenderer::style(const QTextBlock &block)
{
    QTextLayout *layout = block.layout();
    const int length = block.length() - 1;
    // One look per character, as the text shows them (input still being
    // composed is not part of the text).
    QList<QTextCharFormat> characters(std::max(length, 0));
    const bool dim = dimmed(block);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid())
            continue;
        const QTextCharFormat &look = looks(fragment, block, dim);
        const int from = fragment.position() - block.position();
        const int to = std::min(from + fragment.length(), length);
        for (int i = std::max(from, 0); i < to; ++i)
            characters[i] = look;
    }
    const QString text = block.text();
    const auto lookAt = [&characters](qsizetype at) {
        return characters.at(at);
    };
    for (const auto &[start, stretch] : emojiStretches(text, lookAt)) {
        // The whole stretch gets one format, taken from its first character, so the loop below
        // does not split it into several runs.
        const QTextCharFormat picture = emojiPictureFormat(characters.at(start));
        for (qsizetype i = start; i < start + stretch; ++i)
            characters[i] = picture;
    }

    // Runs of equal looks, around the input being composed, whose own
    // formats stay.
    QList<QTextLayout::FormatRange> ranges = layout->formats();
    const int preeditStart = layout->preeditAreaPosition();
    const int preeditLength = int(layout->preeditAreaText().size());
    // Keeps only the formats that lie wholly inside the composed text; when nothing is being
    // composed, all the old ones go.
    ranges.removeIf([&](const QTextLayout::FormatRange &range) {
        return preeditLength == 0 || range.start < preeditStart
               || range.start + range.length > preeditStart + preeditLength;
    });
    for (int i = 0; i < characters.size();) {
        int end = i + 1;
        while (end < characters.size() && characters.at(end) == characters.at(i))
            ++end;
        if (characters.at(i).isValid() && !characters.at(i).properties().isEmpty()) {
            QTextLayout::FormatRange range{i, end - i, characters.at(i)};
            if (preeditLength != 0) {
                // Looks are counted without the composed text, layout positions with it. With 3
                // characters composed at 5, a run starting at 5 moves to 8, while a run of length
                // 3 starting at 2 grows to 6, so the composed text takes on the look of what
                // stands before it.
                if (range.start >= preeditStart)
                    range.start += preeditLength;
                else if (range.start + range.length >= preeditStart)
                    range.length += preeditLength;
            }
            ranges.append(range);
        }
        i = end;
    }
    layout->setFormats(ranges);
}

// Must choose in the same order as drawObject, which paints into the room reserved here. For
// inline tables the room is all this class provides. A format that is neither table nor attachment
// gets an empty size.
QSizeF RichRenderer::intrinsicSize(QTextDocument *, int, const QTextFormat &format)
{
    if (const auto rows = RichText::tableRows(format)) {
        if (m_ctx.inlineTables)
            return RichText::inlineTableSize(*rows, RichText::tableWidths(format), m_style,
                                             m_ctx.width);
        const QImage picture =
                RichText::tableImage(*rows, m_style, std::max(m_ctx.width - 4, 160.0));
        return picture.deviceIndependentSize();
    }
    if (const auto reference = RichText::stringValue(format, RichText::rAttach)) {
        const QImage picture = RichText::image(m_ctx.note.imageURL(*reference));
        if (!picture.isNull())
            return RichText::fitted(picture.deviceIndependentSize(), m_ctx.width);
        // The chip hangs below the baseline: the line makes room for the
        // part above it, and the part below falls in the line's descent.
        const QSizeF chip = RichText::fileChipSize(RichText::attachmentLabel(*reference, m_ctx));
        return {chip.width(), chip.height() - chipDrop};
    }
    return {};
}

void RichRenderer::drawObject(QPainter *painter, const QRectF &rect, QTextDocument *, int,
                              const QTextFormat &format)
{
    if (const auto rows = RichText::tableRows(format)) {
        // In the live editor a table view lies over this room and draws it.
        if (!m_ctx.inlineTables)
            painter->drawImage(
                    rect, RichText::tableImage(*rows, m_style, std::max(m_ctx.width - 4, 160.0)));
        return;
    }
    if (const auto reference = RichText::stringValue(format, RichText::rAttach)) {
        const QImage picture = RichText::image(m_ctx.note.imageURL(*reference));
        if (!picture.isNull()) {
            painter->save();
            painter->setRenderHint(QPainter::SmoothPixmapTransform);
            painter->drawImage(rect, picture);
            painter->restore();
            return;
        }
        const QImage chip =
                RichText::fileChip(RichText::attachmentLabel(*reference, m_ctx), m_style);
        // rect is chipDrop shorter than the chip, so the chip is drawn at its own size; fitting it
        // into rect would squash it.
        painter->drawImage(QRectF(rect.topLeft(), chip.deviceIndependentSize()), chip);
    }
}
