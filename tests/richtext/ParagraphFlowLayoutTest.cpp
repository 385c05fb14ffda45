#include "richtext/ParagraphFlowLayout.h"

#include "LiveTextView.h"

#include "richtext/NoteTextCoordinator.h"
#include "richtext/RichText.h"
#include "support/RichTestSupport.h"
#include "support/Waits.h"

#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <climits>
#include <functional>

using namespace Qt::Literals::StringLiterals;
using RichTest::para;
using RichTest::run;

namespace {

// Paragraphs of every kind the notes use, some of them long enough to wrap,
// one with a word too long for any line, one written right to left.
RichDoc mixedNote(int paragraphs)
{
    const QList<RichBlock> blocks{RichBlock::Body,       RichBlock::Title, RichBlock::Heading,
                                  RichBlock::Subheading, RichBlock::Mono,  RichBlock::Quote};
    const QList<RichList> lists{RichList::None, RichList::Bullet, RichList::Number,
                                RichList::Check};
    QList<RichPara> paras;
    for (int p = 0; p < paragraphs; ++p) {
        QString text = u"riga %1 "_s.arg(p);
        for (int w = 0; w < (p * 7) % 23; ++w)
            text += u"parola%1 "_s.arg(w);
        if (p % 17 == 5)
            text += QString(90, u'x');
        if (p % 19 == 7)
            text = u"שלום עולם, riga %1"_s.arg(p);
        if (p % 13 == 3)
            text.clear();
        RichPara paragraph =
                para({run(text, {.b = p % 3 == 0})}, blocks.at(p % blocks.size()),
                     p % 5 == 0 ? lists.at((p / 5) % lists.size()) : RichList::None, p % 4);
        paragraph.setAlign((p % 11) % 4);
        paras << paragraph;
    }
    return RichDoc(paras);
}

// Two text views over the same note: one laid out by the stock document
// layout, one by the paragraph flow, which lays a short text out whole and a
// long one (the parameter) as far as asked.
class ParagraphFlowPair : public ::testing::TestWithParam<bool>
{
protected:
    void load(const RichDoc &doc)
    {
        EditorStyle style;
        style.size = 16;
        for (QTextEdit *view : {&stockView, &flowView})
            view->resize(520, 600);
        if (GetParam())
            flow->setWholeLimit(0);
        flowDocument->setDocumentLayout(flow);
        flowView.setDocument(flowDocument);
        stockView.setDocument(stockDocument);
        RichText::attributed(doc, style, stockDocument);
        RichText::attributed(doc, style, flowDocument);
        stockView.show();
        flowView.show();
        QCoreApplication::processEvents();
    }
    void onBoth(const std::function<void(QTextDocument &)> &change)
    {
        change(*stockDocument);
        change(*flowDocument);
    }
    // Every visible paragraph, line and size in the same place, asked for
    // from the top, and the same character under each point of a grid.
    void expectSameGeometry(const QString &after, bool compareHits = true)
    {
        SCOPED_TRACE(after.toStdString());
        const QAbstractTextDocumentLayout *stock = stockDocument->documentLayout();
        ASSERT_EQ(stockDocument->blockCount(), flowDocument->blockCount());
        int differing = 0;
        QTextBlock a = stockDocument->begin(), b = flowDocument->begin();
        for (; a.isValid(); a = a.next(), b = b.next()) {
            ASSERT_EQ(a.isVisible(), b.isVisible());
            if (!a.isVisible())
                continue;
            bool same = stock->blockBoundingRect(a) == flow->blockBoundingRect(b)
                        && a.layout()->lineCount() == b.layout()->lineCount();
            for (int i = 0; same && i < a.layout()->lineCount(); ++i) {
                same = a.layout()->lineAt(i).rect() == b.layout()->lineAt(i).rect()
                       && a.layout()->lineAt(i).textStart() == b.layout()->lineAt(i).textStart();
            }
            EXPECT_TRUE(same || ++differing > 3) << "paragraph " << a.blockNumber();
        }
        EXPECT_EQ(differing, 0);
        ASSERT_EQ(stock->documentSize(), flow->documentSize());
        if (!compareHits)
            return;
        const qreal height = flow->documentSize().height();
        for (qreal y = -10; y < height + 20; y += 37) {
            for (qreal x = -5; x < 540; x += 53) {
                for (const auto accuracy : {Qt::FuzzyHit, Qt::ExactHit}) {
                    ASSERT_EQ(stock->hitTest({x, y}, accuracy), flow->hitTest({x, y}, accuracy))
                            << "at " << x << "," << y;
                }
            }
        }
    }

    QTextEdit stockView, flowView;
    QTextDocument *stockDocument = new QTextDocument(&stockView);
    QTextDocument *flowDocument = new QTextDocument(&flowView);
    ParagraphFlowLayout *flow = new ParagraphFlowLayout(flowDocument);
};

int startOf(QTextDocument &document, int paragraph)
{
    return document.findBlockByNumber(paragraph).position();
}

} // namespace

TEST_P(ParagraphFlowPair, PlacesParagraphsAsTheStockLayoutThroughEdits)
{
    load(mixedNote(160));
    expectSameGeometry(u"loading"_s);

    struct Edit
    {
        QString name;
        std::function<void(QTextDocument &)> change;
        bool hides = false;
    };
    const auto insertAt = [](int paragraph, int offset, const QString &text) {
        return [=](QTextDocument &document) {
            QTextCursor cursor(&document);
            cursor.setPosition(startOf(document, paragraph) + offset);
            cursor.insertText(text);
        };
    };
    const auto setVisible = [](int paragraph, bool visible) {
        return [=](QTextDocument &document) {
            QTextBlock block = document.findBlockByNumber(paragraph);
            block.setVisible(visible);
            document.markContentsDirty(block.position(), block.length());
        };
    };
    const QList<Edit> edits{
            {u"a letter typed at the start"_s, insertAt(0, 0, u"x"_s)},
            {u"a letter typed in the middle"_s, insertAt(80, 3, u"y"_s)},
            {u"a letter typed at the end"_s,
             [](QTextDocument &document) {
                 QTextCursor cursor(&document);
                 cursor.movePosition(QTextCursor::End);
                 cursor.insertText(u"z"_s);
             }},
            {u"a sentence that adds lines"_s,
             insertAt(40, 2,
                      u" una frase abbastanza lunga da andare a capo più volte, "_s.repeated(4))},
            {u"a paragraph split"_s,
             [](QTextDocument &document) {
                 QTextCursor cursor(&document);
                 cursor.setPosition(startOf(document, 60) + 4);
                 cursor.insertBlock();
             }},
            {u"two paragraphs joined"_s,
             [](QTextDocument &document) {
                 QTextCursor cursor(&document);
                 cursor.setPosition(startOf(document, 71) - 1);
                 cursor.deleteChar();
             }},
            {u"many paragraphs deleted"_s,
             [](QTextDocument &document) {
                 QTextCursor cursor(&document);
                 cursor.setPosition(startOf(document, 20) + 2);
                 cursor.setPosition(startOf(document, 55) + 1, QTextCursor::KeepAnchor);
                 cursor.removeSelectedText();
             }},
            {u"a paragraph turned into a heading"_s,
             [](QTextDocument &document) {
                 QTextCursor cursor(&document);
                 cursor.setPosition(startOf(document, 30));
                 EditorStyle style;
                 style.size = 16;
                 cursor.setBlockFormat(RichText::blockFormat(
                         para({}, RichBlock::Title, RichList::Bullet, 2), style));
             }},
            {u"a paragraph hidden"_s, setVisible(12, false), true},
            {u"a letter typed above the hidden one"_s, insertAt(5, 0, u"w"_s), true},
            {u"the hidden paragraph shown again"_s, setVisible(12, true)},
    };
    for (const Edit &edit : edits) {
        onBoth(edit.change);
        expectSameGeometry(edit.name, !edit.hides);
        if (HasFatalFailure())
            return;
    }
    for (QTextEdit *view : {&stockView, &flowView})
        view->resize(380, 600);
    QCoreApplication::processEvents();
    expectSameGeometry(u"a narrower view"_s);
}

TEST_P(ParagraphFlowPair, AKeystrokeLaysOutItsParagraphAlone)
{
    load(mixedNote(600));
    flow->blockBoundingRect(flowDocument->begin());
    QSignalSpy repaints(flow, &QAbstractTextDocumentLayout::update);

    // A letter that leaves the paragraph's height alone: the paragraph is
    // laid out, and only it is repainted.
    onBoth([](QTextDocument &document) { QTextCursor(&document).insertText(u"x"_s); });
    EXPECT_LE(flow->lastChangeWalk(), 2);
    ASSERT_EQ(repaints.size(), 1);
    const QRectF painted = repaints.takeFirst().at(0).toRectF();
    const QRectF first = flow->blockBoundingRect(flowDocument->begin());
    EXPECT_LE(painted.top(), first.top());
    EXPECT_GE(painted.bottom(), first.bottom());
    EXPECT_LT(painted.bottom(), first.bottom() + 100);

    // Lines added at the top move every paragraph below without laying any
    // of them out again, and all of it is repainted.
    onBoth([](QTextDocument &document) {
        QTextCursor(&document).insertText(u"una frase che va a capo e poi ancora "_s.repeated(6));
    });
    EXPECT_LE(flow->lastChangeWalk(), 2);
    ASSERT_EQ(repaints.size(), 1);
    EXPECT_GE(repaints.takeFirst().at(0).toRectF().bottom(), qreal(INT_MAX) / 2);
    expectSameGeometry(u"the top paragraph grown"_s);
}

TEST_P(ParagraphFlowPair, UndoAndRedoPlaceParagraphsAsTheStockLayout)
{
    load(mixedNote(120));
    onBoth([](QTextDocument &document) {
        QTextCursor cursor(&document);
        cursor.setPosition(startOf(document, 50) + 3);
        cursor.insertText(u"testo che si allunga fino alla riga seguente "_s.repeated(3));
        cursor.insertBlock();
        cursor.insertText(u"nuovo"_s);
    });
    expectSameGeometry(u"the edits"_s);
    onBoth([](QTextDocument &document) { document.undo(); });
    expectSameGeometry(u"undo"_s);
    onBoth([](QTextDocument &document) { document.redo(); });
    expectSameGeometry(u"redo"_s);
}

INSTANTIATE_TEST_SUITE_P(ShortAndLong, ParagraphFlowPair, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? "LongText" : "ShortText";
                         });

namespace {

// The same text twice without views: the stock layout, laid out whole at
// once, and the flow, left waiting.
class ParagraphFlowWaiting : public ::testing::Test
{
protected:
    void load(int paragraphs)
    {
        flowing.setDocumentLayout(flow);
        for (QTextDocument *document : {&stock, &flowing}) {
            document->setPageSize(QSizeF(520, -1));
            RichText::attributed(mixedNote(paragraphs), EditorStyle(), document);
        }
        stock.documentLayout()->documentSize();
    }
    bool sameRects(int from, int to)
    {
        for (int paragraph = from; paragraph <= to; ++paragraph) {
            if (stock.documentLayout()->blockBoundingRect(stock.findBlockByNumber(paragraph))
                != flow->blockBoundingRect(flowing.findBlockByNumber(paragraph)))
                return false;
        }
        return true;
    }
    void onBoth(const std::function<void(QTextDocument &)> &change)
    {
        change(stock);
        change(flowing);
    }

    QTextDocument stock, flowing;
    ParagraphFlowLayout *flow = new ParagraphFlowLayout(&flowing);
};

} // namespace

TEST_F(ParagraphFlowWaiting, AShortTextIsLaidOutWholeWhenFirstAskedOrWhenTheEventLoopComesRound)
{
    load(300);
    EXPECT_FALSE(flow->laidOutWhole());
    EXPECT_TRUE(sameRects(0, 0));
    EXPECT_TRUE(flow->laidOutWhole());
    EXPECT_EQ(flow->documentSize(), stock.documentLayout()->documentSize());

    // A new width waits for the event loop when nobody asks before.
    onBoth([](QTextDocument &document) { document.setPageSize(QSizeF(400, -1)); });
    stock.documentLayout()->documentSize();
    EXPECT_FALSE(flow->laidOutWhole());
    ASSERT_EVENTUALLY(flow->laidOutWhole());
    EXPECT_TRUE(sameRects(0, flowing.blockCount() - 1));
    EXPECT_EQ(flow->documentSize(), stock.documentLayout()->documentSize());
}

TEST_F(ParagraphFlowWaiting, ALongTextIsLaidOutOnlyAsFarAsAsked)
{
    flow->setWholeLimit(1000);
    load(300);
    // Its size is guessed without laying anything out.
    EXPECT_GT(flow->documentSize().height(), 0.5 * stock.documentLayout()->documentSize().height());
    EXPECT_LT(flow->documentSize().height(), 2 * stock.documentLayout()->documentSize().height());
    EXPECT_EQ(flow->laidOutCount(), 0);
    // Asked for the first paragraphs, it lays out those and no more.
    EXPECT_TRUE(sameRects(0, 3));
    EXPECT_EQ(flow->laidOutCount(), 4);
    // A paragraph far down is laid out alone, where the guesses above put it.
    const QTextBlock far = flowing.findBlockByNumber(250);
    const QRectF guessed = flow->blockBoundingRect(far);
    EXPECT_EQ(flow->laidOutCount(), 5);
    EXPECT_EQ(guessed.height(),
              stock.documentLayout()->blockBoundingRect(stock.findBlockByNumber(250)).height());
    EXPECT_EQ(flow->firstReaching(guessed.center().y()), far);

    // An edit above the part not laid out, and one inside it.
    onBoth([](QTextDocument &document) {
        QTextCursor cursor(&document);
        cursor.insertText(u"una frase che va a capo e poi ancora "_s.repeated(5));
        cursor.setPosition(document.findBlockByNumber(200).position());
        cursor.insertText(u"più avanti"_s);
    });
    EXPECT_TRUE(sameRects(0, 4));
    EXPECT_FALSE(flow->laidOutWhole());
    // Asked for every paragraph from the top, it places each where the stock
    // layout does, and its size becomes theirs.
    EXPECT_TRUE(sameRects(0, flowing.blockCount() - 1));
    EXPECT_TRUE(flow->laidOutWhole());
    EXPECT_EQ(flow->documentSize(), stock.documentLayout()->documentSize());
}

namespace {

class ParagraphFlowInTheView : public LiveTextView
{
protected:
    RichDoc startDoc() const override { return mixedNote(500); }

    QList<QRectF> paragraphRects() const
    {
        QList<QRectF> rects;
        const QTextDocument *document = view->document();
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
            rects << document->documentLayout()->blockBoundingRect(block);
        return rects;
    }
    // The places a layout of every paragraph from scratch gives.
    QList<QRectF> rectsLaidOutAgain() const
    {
        const QList<QRectF> before = paragraphRects();
        QTextDocument *document = view->document();
        document->markContentsDirty(0, document->characterCount());
        const QList<QRectF> after = paragraphRects();
        return after == before ? after : QList<QRectF>();
    }
    const ParagraphFlowLayout *flow() const
    {
        return qobject_cast<const ParagraphFlowLayout *>(view->document()->documentLayout());
    }
};

} // namespace

TEST_F(ParagraphFlowInTheView, TypingInALongNoteLaysOutOneParagraph)
{
    ASSERT_TRUE(flow());
    select(0, 0);
    QTest::keyClick(view, Qt::Key_X);
    // The paragraph, the one after it that starts where the change ends,
    // and the next, found in place.
    EXPECT_LE(flow()->lastChangeWalk(), 3);
    EXPECT_TRUE(published.paras.first().text().startsWith(u"x"_s));
    EXPECT_EQ(paragraphRects(), rectsLaidOutAgain());

    // A new paragraph moves all below it without laying them out again, each
    // where a whole layout puts it.
    const int paragraphs = view->document()->blockCount();
    select(blockStart(3) + 2, blockStart(3) + 2);
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(view->document()->blockCount(), paragraphs + 1);
    EXPECT_LE(flow()->lastChangeWalk(), 3);
    EXPECT_EQ(paragraphRects(), rectsLaidOutAgain());
}

// The caret's paragraph keeps its shaped text, so the caret's blink and the
// repaint after a key shape nothing again; it alone does, wherever the
// caret goes and whatever paragraph an edit takes away.
TEST_F(ParagraphFlowInTheView, TheCaretsParagraphAloneKeepsItsShapedText)
{
    const auto kept = [this] {
        QList<int> paragraphs;
        for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next()) {
            if (block.layout()->cacheEnabled())
                paragraphs << block.blockNumber();
        }
        return paragraphs;
    };
    select(blockStart(6) + 2, blockStart(6) + 2);
    EXPECT_EQ(kept(), QList<int>{6});
    // A plain paragraph, split and joined again.
    select(blockStart(12) + 1, blockStart(12) + 1);
    EXPECT_EQ(kept(), QList<int>{12});
    QTest::keyClick(view, Qt::Key_Return);
    EXPECT_EQ(kept(), QList<int>{13});
    QTest::keyClick(view, Qt::Key_Backspace);
    EXPECT_EQ(kept(), QList<int>{12});
    // A selection over several paragraphs, deleted: the caret's paragraph
    // is the one left.
    select(blockStart(20) + 1, blockStart(24) + 1);
    QTest::keyClick(view, Qt::Key_Delete);
    EXPECT_EQ(kept(), QList<int>{20});
    QTest::keyClick(view, Qt::Key_X);
    EXPECT_EQ(kept(), QList<int>{20});
    EXPECT_EQ(paragraphRects(), rectsLaidOutAgain());
}

namespace {

// A journal of twenty thousand paragraphs, a few of them headings and list
// items, in the live text view.
class LongNoteInTheView : public LiveTextView
{
protected:
    RichDoc startDoc() const override
    {
        QList<RichPara> paras;
        for (int p = 0; p < 20000; ++p) {
            RichPara paragraph =
                    para({run(u"giorno %1: pioggia, lettura e una passeggiata"_s.arg(p))});
            if (p % 50 == 0)
                paragraph.block = RichBlock::Heading;
            else if (p % 7 == 0)
                paragraph.list = RichList::Bullet;
            paras << paragraph;
        }
        return RichDoc(paras);
    }
    const ParagraphFlowLayout *flow() const
    {
        return qobject_cast<const ParagraphFlowLayout *>(view->document()->documentLayout());
    }
};

} // namespace

TEST_F(LongNoteInTheView, OpensWithItsFirstScreenAndTypesAnywhere)
{
    ASSERT_TRUE(flow());
    // Its first screen is written at once, the rest a slice at a time.
    NoteTextCoordinator *engine = view->coordinator();
    EXPECT_TRUE(engine->loading());
    EXPECT_LT(view->document()->blockCount(), 20000);
    ASSERT_EVENTUALLY(!engine->loading());
    EXPECT_EQ(view->document()->blockCount(), 20000);
    QCoreApplication::processEvents();
    // What the view shows is laid out and styled, not the rest.
    EXPECT_GT(flow()->laidOutCount(), 10);
    EXPECT_LT(flow()->laidOutCount(), 200);
    EXPECT_LT(flow()->styledCount(), 200);

    // The scroll range reaches the last paragraph.
    QScrollBar *bar = view->verticalScrollBar();
    bar->setValue(bar->maximum());
    QCoreApplication::processEvents();
    bar->setValue(bar->maximum());
    QCoreApplication::processEvents();
    const QTextBlock last = view->document()->lastBlock();
    const QRectF end = view->document()->documentLayout()->blockBoundingRect(last);
    EXPECT_GE(end.top(), bar->value());
    EXPECT_LE(end.bottom(), bar->value() + view->viewport()->height());
    EXPECT_LT(flow()->laidOutCount(), 400);

    // A letter typed at the start, in the middle and at the end lays out its
    // paragraph alone and reaches the published note there.
    struct Case
    {
        int paragraph;
        int offset;
    };
    for (const Case c : {Case{0, 0}, Case{10000, 7}, Case{19999, 44}}) {
        select(blockStart(c.paragraph) + c.offset, blockStart(c.paragraph) + c.offset);
        QTest::keyClick(view, Qt::Key_X);
        EXPECT_LE(flow()->lastChangeWalk(), 2) << c.paragraph;
        ASSERT_EQ(published.paras.size(), 20000);
        EXPECT_EQ(published.paras.at(c.paragraph).text().mid(c.offset, 1), u"x"_s) << c.paragraph;
    }
    EXPECT_LT(flow()->laidOutCount(), 600);
}

// Read page by page to its end, the note holds the looks of the paragraphs
// around the view, not of all it showed; back at its start, the first
// paragraphs take the same looks again, in the same places.
TEST_F(LongNoteInTheView, ReadToItsEndHoldsTheLooksOfWhatIsNearTheView)
{
    ASSERT_TRUE(flow());
    ASSERT_EVENTUALLY(!view->coordinator()->loading());
    QCoreApplication::processEvents();
    const auto firstScreen = [this] {
        QList<std::pair<QList<QTextLayout::FormatRange>, QRectF>> shown;
        for (QTextBlock block = view->document()->begin(); block.blockNumber() < 20;
             block = block.next())
            shown.append({block.layout()->formats(),
                          view->document()->documentLayout()->blockBoundingRect(block)});
        return shown;
    };
    const auto before = firstScreen();
    ASSERT_FALSE(before.first().first.isEmpty());

    QScrollBar *bar = view->verticalScrollBar();
    for (int top = 0; top < bar->maximum(); top += bar->pageStep()) {
        bar->setValue(top);
        view->viewport()->repaint();
    }
    bar->setValue(bar->maximum());
    view->viewport()->repaint();
    EXPECT_GT(flow()->styledCount(), 15000);
    EXPECT_LT(flow()->styledNowCount(), 4000);

    bar->setValue(0);
    view->viewport()->repaint();
    EXPECT_EQ(firstScreen(), before);
}
