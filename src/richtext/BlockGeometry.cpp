#include "richtext/BlockGeometry.h"

#include "richtext/ParagraphFlowLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>

namespace BlockGeometry {

QTextBlock firstReaching(const QTextDocument &document, qreal y)
{
    const QAbstractTextDocumentLayout *layout = document.documentLayout();
    // The note's own layout knows where its paragraphs lie without laying
    // out those it passes over.
    if (const auto *flow = qobject_cast<const ParagraphFlowLayout *>(layout))
        return flow->firstReaching(y);
    // Every shown paragraph before `low` ends above y; the answer lies
    // before `high`, or there is none.
    int low = 0;
    int high = document.blockCount();
    while (low < high) {
        const int middle = low + (high - low) / 2;
        QTextBlock probe = document.findBlockByNumber(middle);
        while (probe.isValid() && probe.blockNumber() < high && !probe.isVisible())
            probe = probe.next();
        if (!probe.isValid() || probe.blockNumber() >= high)
            high = middle;
        else if (layout->blockBoundingRect(probe).bottom() < y)
            low = probe.blockNumber() + 1;
        else
            high = middle;
    }
    for (QTextBlock block = document.findBlockByNumber(low); block.isValid();
         block = block.next()) {
        if (block.isVisible() && layout->blockBoundingRect(block).bottom() >= y)
            return block;
    }
    return {};
}

} // namespace BlockGeometry
