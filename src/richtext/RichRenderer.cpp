#include "richtext/RichRenderer.h"

#include "richtext/RichTable.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>

RichRenderer::RichRenderer(QTextDocument *document)
    : EmojiHighlighter(document)
{
    document->documentLayout()->registerHandler(RichText::objectType, this);
}

void RichRenderer::render(int from, int length)
{
    QTextDocument *doc = document();
    if (!doc || doc->isEmpty())
        return;
    const int last = doc->characterCount() - 1;
    QTextBlock block = doc->findBlock(std::clamp(from, 0, last));
    const QTextBlock end = doc->findBlock(std::clamp(from + std::max(length, 0), 0, last));
    while (block.isValid()) {
        rehighlightBlock(block);
        if (block == end)
            break;
        block = block.next();
    }
}

void RichRenderer::renderAll()
{
    rehighlight();
}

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

void RichRenderer::highlightBlock(const QString &text)
{
    const QTextBlock block = currentBlock();
    const RichPara para = RichText::para(block.blockFormat());
    const bool dim = dimmed(block);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (!fragment.isValid())
            continue;
        setFormat(fragment.position() - block.position(), fragment.length(),
                  RichText::visual(fragment.charFormat(), para, m_style, m_ctx, dim));
    }
    highlightEmoji(text);
}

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
        painter->drawImage(QRectF(rect.topLeft(), chip.deviceIndependentSize()), chip);
    }
}
