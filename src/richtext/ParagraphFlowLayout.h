#pragma once

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTimer>

#include <functional>
#include <optional>

class QTextBlockFormat;
class QTextLine;

// The layout of a note's text: paragraphs one below the other in the text's
// single frame, each with its margins, indents, alignment and line heights,
// placed exactly where the stock document layout places them (only a hidden
// paragraph, which the stock layout lets catch a click at its old place,
// never takes one here). An edit lays
// out again only the paragraphs it touched and moves those below only as
// far as one of them lands where it was: a keystroke that leaves its
// paragraph's height alone costs the same in a note of three thousand
// paragraphs as in one of three. A whole new layout (new text, a new width)
// waits until something asks where a paragraph is or the event loop comes
// round, so that a text loaded before its view takes its width is laid out
// once. The text must hold no tables or frames (the note's tables are inline
// objects).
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
    // Whether no paragraph waits to be laid out.
    bool laidOutWhole() const { return !m_frontier; }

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
    // The frame's width, laid out so far.
    qreal frameWidth() const;
    qreal dpiScale() const;
    // Takes the paint device's resolution for the lengths laid out next.
    void takeDevice();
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
    // Lays out the paragraphs from block on that start at or before
    // changedEnd, moving the others. Answers the top of the first paragraph
    // that stayed where it was, if one did.
    std::optional<qreal> layOutFrom(QTextBlock block, int changedEnd);
    // Lays out the paragraphs waiting for it, from the first of them until
    // done says so before one (given it and where it would begin).
    void layOutUntil(const std::function<bool(const QTextBlock &, Fixed)> &done) const;
    void layOutAll() const;
    // Lays out the waiting paragraphs that begin above y.
    void layOutDownTo(qreal y) const;
    bool laidOut(const QTextBlock &block) const;
    void reportSize();
    void drawBlock(QPainter *painter, const PaintContext &context, const QTextBlock &block) const;
    // The first paragraph that may reach down to y.
    QTextBlock blockNear(qreal y) const;

    // Where the paragraphs waiting to be laid out begin, none when all are.
    std::optional<int> m_frontier;
    QTimer m_pendingTimer;
    std::optional<Column> m_laidColumn; // none before the first layout
    qreal m_dpiRatio = 1; // the paint device's resolution over the default
    qreal m_scale = 1; // the same, for line heights
    Fixed m_height = 0;
    Fixed m_contentsWidth = 0;
    QSizeF m_reportedSize;
    int m_lastWalk = 0;
};
