#pragma once

#include <QAbstractTextDocumentLayout>
#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>

#include <functional>
#include <optional>

class QTextBlockFormat;
class QTextLine;

// The layout of a note's text: paragraphs one below the other in the text's
// single frame, each with its margins, indents, alignment and line heights,
// placed exactly where the stock document layout places them (only a hidden
// paragraph, which the stock layout lets catch a click at its old place,
// never takes one here).
//
// It lays out and styles only what is asked for: the paragraphs drawn, hit
// or measured. A text of up to wholeLimit characters is laid out whole as
// soon as anything asks, so its sizes are exact from the start. In a longer
// one a paragraph not laid out yet takes the height its length and kind
// suggest, learnt from the paragraphs laid out so far: opening a note of fifty
// thousand paragraphs lays out the first screen of it, and the rest as the
// view reaches it. Where the paragraphs lie is kept as a list of heights, so
// an edit lays out again only the paragraphs it touched and moves those below
// without visiting them: a keystroke costs the same anywhere in a note of any
// length. The looks of a long text's paragraphs far from the view are let go
// once many were given, and given again when they are next drawn or asked
// for, so a note read to its end holds the looks of what is near the view,
// not of all of it. The text must hold no tables or frames (the note's tables
// are inline objects).
class ParagraphFlowLayout : public QAbstractTextDocumentLayout
{
    Q_OBJECT

public:
    // Gives a paragraph its looks (the formats laid over its text) just before
    // it is laid out.
    using Styler = std::function<void(const QTextBlock &)>;

    // Texts of at most this many characters are laid out whole.
    static constexpr int defaultWholeLimit = 60'000;

    explicit ParagraphFlowLayout(QTextDocument *document);

    void setStyler(Styler styler) { m_styler = std::move(styler); }
    // The paragraphs that the character range touches take new looks: at
    // once where they are laid out, else when they are.
    void restyle(int from, int length);
    // Every paragraph takes new looks as it is next drawn or asked for; until
    // then it keeps its size.
    void restyleAll();
    // The paragraph holding position, where the caret stands, keeps its
    // shaped text between layouts and paints, so the caret's blink and the
    // repaint after a key shape nothing again. Only that one paragraph
    // keeps it: what any other one shaped is let go as it is laid out or
    // drawn.
    void keepShaped(int position);
    // The first shown paragraph whose box reaches down to y or below; an
    // invalid block when none does.
    QTextBlock firstReaching(qreal y) const;
    // The text view's top: the paragraph there keeps its place when the text
    // is laid out anew for another width or paragraphs above it are laid
    // out, the guessed heights above them making room.
    void keepInPlace(qreal viewTop);

    void draw(QPainter *painter, const PaintContext &context) override;
    // The context of the last paint of the text: where the caret showed,
    // the selections, the palette. While only taking it, a paint of the
    // text takes its context and draws nothing, for the text view to draw
    // the text itself, or to show a picture it kept of it.
    const PaintContext &lastContext() const { return m_lastContext; }
    void setTakingContextOnly(bool only) { m_contextOnly = only; }
    int hitTest(const QPointF &point, Qt::HitTestAccuracy accuracy) const override;
    int pageCount() const override { return 1; }
    QSizeF documentSize() const override;
    QRectF frameBoundingRect(QTextFrame *frame) const override;
    QRectF blockBoundingRect(const QTextBlock &block) const override;

    // Texts longer than this are laid out as far as asked (defaultWholeLimit
    // unless set): a text still being written that will be long is laid
    // out so from the start.
    void setWholeLimit(int characters) { m_wholeLimit = characters; }
    // Paragraphs laid out by the last change.
    int lastChangeWalk() const { return m_lastWalk; }
    // Paragraphs styled since the text was loaded.
    int styledCount() const { return m_styledCount; }
    // Whether every paragraph is laid out with its current looks.
    bool laidOutWhole() const;
    // How many paragraphs are laid out.
    int laidOutCount() const;
    // How many paragraphs hold their looks now.
    int styledNowCount() const;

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
        Fixed margins = 0; // the frame's margins, borders and paddings across
    };
    struct LineMetrics
    {
        Fixed height = 0; // what the line advances
        Fixed bottom = 0; // where its box ends
        Fixed adjustment = 0; // how far it is lifted
    };
    // One paragraph's place in the flow: the room above it and its own
    // height, both zero while it is hidden.
    struct Row
    {
        Fixed gap = 0;
        Fixed extent = 0; // laid out, or guessed while not measured
        int length = 0; // characters, for the guess
        int format = -1; // its block format's index
        quint32 styled = 0; // the looks' generation it was laid out with
        bool measured = false;
        bool hidden = false;
    };
    // What the paragraphs of one block format measured, for the guesses.
    struct FormatSizes
    {
        Fixed lines = 0; // heights of the lines laid out
        int count = 0; // lines laid out
    };

    Column column() const;
    qreal frameWidth() const;
    qreal dpiScale() const;
    // Takes the paint device's resolution for the lengths laid out next.
    void takeDevice();
    LineMetrics metrics(const QTextBlockFormat &format, const QTextLine &line) const;
    // The room between a paragraph and the one before it.
    Fixed gap(const QTextBlockFormat &format, const QTextBlock &previous) const;
    // Lays a paragraph's lines out from top, below its gap; answers how far
    // they reach.
    Fixed layOut(const QTextBlock &block, const QTextBlockFormat &format, Fixed top,
                 const Column &column);
    void learn(const QTextBlock &block, int format, Fixed extent);

    // The rows.
    Row rowOf(const QTextBlock &block) const;
    // How high a paragraph not laid out yet is taken to be.
    Fixed guess(const Row &row) const;
    void rebuildRows();
    // Stretches the guessed heights above the row so that it begins at y.
    void moveGuessesAbove(qsizetype row, Fixed y);
    // The paragraph index, above the view's top (the row kept), grew by
    // grown as it was laid out: the guesses above that top make up for it.
    void keepInView(qsizetype index, qsizetype kept, Fixed grown);
    void setRow(qsizetype index, Row row);
    // Where paragraph index begins, its gap included.
    Fixed start(qsizetype index);
    // The first row reaching down to y or below.
    qsizetype rowAt(Fixed y);
    // Lays the paragraph out, with its current looks, where it belongs now.
    void settle(qsizetype index, const QTextBlock &block);
    bool current(qsizetype index) const;
    // Lays out every paragraph of a short text.
    void settleShortText();
    bool isShort() const { return document()->characterCount() <= m_wholeLimit; }
    void reportSize();
    // Lets the looks of the paragraphs far from the rows first..last go,
    // once many were given since the last time.
    void dropFarLooks(qsizetype first, qsizetype last);
    void drawBlock(QPainter *painter, const PaintContext &context, const QTextBlock &block) const;
    ParagraphFlowLayout *self() const { return const_cast<ParagraphFlowLayout *>(this); }

    QList<Row> m_rows;
    QList<Fixed> m_starts; // where each row begins, valid below m_startsValid
    qsizetype m_startsValid = 0;
    Fixed m_total = 0; // the rows' heights together
    bool m_settled = false; // every row measured with its current looks
    QTimer m_pendingTimer; // lays out a short text whole
    std::optional<Column> m_laidColumn; // none before the first layout
    qreal m_dpiRatio = 1; // the paint device's resolution over the default
    qreal m_scale = 1; // the same, for line heights
    Fixed m_contentsWidth = 0;
    QSizeF m_reportedSize;
    int m_lastWalk = 0;
    int m_wholeLimit = defaultWholeLimit;
    Fixed m_viewTop = 0;

    // In the paragraph keeping its shaped text; it follows edits, so it
    // never stands in a paragraph that is gone.
    QTextCursor m_shaped;

    PaintContext m_lastContext;
    bool m_contextOnly = false;

    Styler m_styler;
    quint32 m_generation = 1;
    bool m_styling = false;
    int m_styledCount = 0;
    int m_styledSinceDrop = 0;

    // For the guesses: sizes measured per block format, and the width of a
    // character in full lines.
    QHash<int, FormatSizes> m_formatSizes;
    qreal m_fullLineWidth = 0;
    qint64 m_fullLineCharacters = 0;
    bool m_guessedAfterFirstScreen = false;
};
