#pragma once

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>

#include <optional>

class QTextBlockFormat;
class QTextLine;

// The layout of a note's text: paragraphs one below the other in the text's
// single frame, each with its margins, indents, alignment and line heights,
// placed exactly where the stock document layout places them. An edit lays
// out again only the paragraphs it touched and moves those below only as
// far as one of them lands where it was: a keystroke that leaves its
// paragraph's height alone costs the same in a note of three thousand
// paragraphs as in one of three. The text must hold no tables or frames
// (the note's tables are inline objects).
class ParagraphFlowLayout : public QAbstractTextDocumentLayout
{
    Q_OBJECT

public:
    explicit ParagraphFlowLayout(QTextDocument *document);

    void draw(QPainter *painter, const PaintContext &context) override;
    int hitTest(const QPointF &point, Qt::HitTestAccuracy accuracy) const override;
    int pageCount() const override { return 1; }
    QSizeF documentSize() const override;
    QRectF frameBoundingRect(QTextFrame *frame) const override;
    QRectF blockBoundingRect(const QTextBlock &block) const override;

    // Paragraphs laid out or moved by the last change, for the tests.
    int lastChangeWalk() const { return m_lastWalk; }

protected:
    void documentChanged(int from, int charsRemoved, int charsAdded) override;

private:
    // Lengths in 64ths of a pixel, rounded as the stock layout rounds them.
    using Fixed = qint64;
    struct Column
    {
        Fixed left = 0;
        Fixed right = 0;
        Fixed top = 0;
        Fixed bottom = 0;
    };
    struct LineMetrics
    {
        Fixed height = 0; // what the line advances
        Fixed bottom = 0; // where its box ends
        Fixed adjustment = 0; // how far it is lifted
    };

    Column column() const;
    qreal dpiScale() const;
    LineMetrics metrics(const QTextBlockFormat &format, const QTextLine &line) const;
    // The room between a paragraph and the one before it.
    Fixed gap(const QTextBlockFormat &format, const QTextBlock &previous) const;
    // Lays a paragraph's lines out from y; answers where the next begins.
    Fixed layOut(const QTextBlock &block, const QTextBlockFormat &format, Fixed y,
                 const Column &column);
    // How far a laid-out paragraph reaches below its top.
    Fixed extent(const QTextBlock &block, const QTextBlockFormat &format) const;
    // Where the paragraph after this one would begin, from its laid-out
    // place; the column's top for no paragraph.
    Fixed endOf(QTextBlock block, const Column &column) const;
    // Lays out the paragraphs from block on: all of them, or those that
    // start at or before changedEnd, moving the others. Answers the top of
    // the first paragraph that stayed where it was, if one did.
    std::optional<qreal> layOutFrom(QTextBlock block, int changedEnd, bool all);
    void drawBlock(QPainter *painter, const PaintContext &context, const QTextBlock &block) const;
    // The first paragraph that may reach down to y.
    QTextBlock blockNear(qreal y) const;

    std::optional<Column> m_laidColumn; // none before the first layout
    qreal m_dpiRatio = 1; // the paint device's resolution over the default
    qreal m_scale = 1; // the same, for line heights
    Fixed m_height = 0;
    Fixed m_contentsWidth = 0;
    QSizeF m_reportedSize;
    int m_lastWalk = 0;
};
