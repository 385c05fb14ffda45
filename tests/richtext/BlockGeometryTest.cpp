#include "richtext/BlockGeometry.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

namespace {

// The answer the layout gives by walking every paragraph from the top.
int walkedFromTheTop(const QTextDocument &document, qreal y)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.isVisible() && document.documentLayout()->blockBoundingRect(block).bottom() >= y)
            return block.blockNumber();
    }
    return -1;
}

} // namespace

// Paragraphs of different heights with folded stretches at the start, in the
// middle and at the end: the halving search lands where the walk does.
TEST(BlockGeometryTest, FirstParagraphReachingAHeightMatchesAWalkFromTheTop)
{
    QTextDocument document;
    document.setTextWidth(300);
    QTextCursor cursor(&document);
    for (int i = 0; i < 400; ++i) {
        if (i > 0)
            cursor.insertBlock();
        cursor.insertText(QString(QStringLiteral("parola ")).repeated(1 + i % 23));
    }
    const auto hide = [&](int from, int to) {
        for (int i = from; i <= to; ++i)
            document.findBlockByNumber(i).setVisible(false);
    };
    hide(0, 2);
    hide(120, 260);
    hide(397, 399);
    document.markContentsDirty(0, document.characterCount());
    const qreal height = document.documentLayout()->documentSize().height();
    ASSERT_GT(height, 1000);

    for (qreal y = -10; y <= height + 20; y += 7.5) {
        const QTextBlock found = BlockGeometry::firstReaching(document, y);
        EXPECT_EQ(found.isValid() ? found.blockNumber() : -1, walkedFromTheTop(document, y))
                << "at y = " << y;
    }
}
