#include "LiveTextView.h"

#include "richtext/NoteTextCoordinator.h"
#include "richtext/NoteTextView.h"
#include "richtext/ParagraphReader.h"
#include "richtext/RichCommands.h"
#include "richtext/RichEditor.h"
#include "richtext/RichText.h"
#include "richtext/SpareParagraphs.h"
#include "support/RichTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QThreadPool>
#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using RichTest::item;
using RichTest::run;

namespace {

// Paragraphs of every kind, some with several runs, so that the edits cross
// styles, lists and headings.
RichDoc readerSampleDoc()
{
    QList<RichPara> paras;
    paras << RichTest::para({run(u"Titolo della nota"_s)}, RichBlock::Title);
    for (int n = 0; n < 6; ++n) {
        paras << RichTest::para({run(u"Paragrafo %1 con "_s.arg(n)),
                                 run(u"grassetto"_s, {.b = true}), run(u" e testo."_s)});
        paras << item(RichList::Bullet, {run(u"voce %1"_s.arg(n))});
    }
    paras << RichTest::para({run(u"Sezione"_s)}, RichBlock::Heading);
    paras << RichTest::para({});
    paras << RichTest::para({run(u"Ultima riga"_s)});
    return RichDoc(paras);
}

struct ReaderEdit
{
    const char *name;
    std::function<void(QTextCursor &)> change;
};

int blockAt(const QTextCursor &cursor, int number)
{
    return cursor.document()->findBlockByNumber(number).position();
}

void selectRange(QTextCursor &cursor, int from, int to)
{
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
}

// Edits of every shape, at a paragraph given by number: within a paragraph,
// splitting and joining paragraphs, removing and inserting several,
// changing formats only.
ReaderEdit typedIn(int number)
{
    return {"letter typed", [number](QTextCursor &c) {
                c.setPosition(blockAt(c, number) + std::min(3, c.block().length() - 1));
                c.insertText(u"x"_s);
            }};
}
ReaderEdit splitAt(int number)
{
    return {"paragraph split", [number](QTextCursor &c) {
                c.setPosition(blockAt(c, number) + 2);
                c.insertBlock();
            }};
}
ReaderEdit joinedAfter(int number)
{
    return {"paragraphs joined", [number](QTextCursor &c) {
                c.setPosition(blockAt(c, number + 1) - 1);
                c.deleteChar();
            }};
}
ReaderEdit pastedAt(int number)
{
    return {"several paragraphs pasted", [number](QTextCursor &c) {
                c.setPosition(blockAt(c, number) + 2);
                c.insertText(u"uno\ndue\ntre\nquattro"_s);
            }};
}
ReaderEdit deletedAcross(int from, int to)
{
    return {"selection across paragraphs deleted", [from, to](QTextCursor &c) {
                selectRange(c, blockAt(c, from) + 2, blockAt(c, to) + 3);
                c.removeSelectedText();
            }};
}
ReaderEdit boldAcross(int from, int to)
{
    return {"bold over paragraphs", [from, to](QTextCursor &c) {
                selectRange(c, blockAt(c, from), blockAt(c, to) + 4);
                QTextCharFormat bold;
                bold.setProperty(RichText::rBold, true);
                c.mergeCharFormat(bold);
            }};
}
ReaderEdit madeListItem(int number)
{
    return {"paragraph made a list item", [number](QTextCursor &c) {
                c.setPosition(blockAt(c, number));
                QTextBlockFormat format = c.blockFormat();
                format.setProperty(RichText::rList, int(RichList::Check));
                c.setBlockFormat(format);
            }};
}

QList<ReaderEdit> readerEdits()
{
    return {
            typedIn(0),
            typedIn(5),
            splitAt(4),
            joinedAfter(6),
            deletedAcross(2, 6),
            pastedAt(8),
            {"everything replaced",
             [](QTextCursor &c) {
                 selectRange(c, 0, c.document()->characterCount() - 1);
                 c.insertText(u"nuovo\ntesto"_s);
             }},
            {"last paragraph removed",
             [](QTextCursor &c) {
                 const QTextBlock last = c.document()->lastBlock();
                 selectRange(c, last.position() - 1, last.position() + last.length() - 1);
                 c.removeSelectedText();
             }},
            boldAcross(1, 2),
            madeListItem(3),
    };
}

class ParagraphReaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A document reports its changes only once it has its layout.
        document.documentLayout();
        RichText::attributed(readerSampleDoc(), EditorStyle(), &document);
        QObject::connect(&document, &QTextDocument::contentsChange,
                         [this](int position, int, int added) { reader.changed(position, added); });
    }

    // What the reader holds against the document read whole.
    void expectReadsWhole(const std::string &context)
    {
        const RichDoc whole = RichText::doc(document);
        EXPECT_EQ(reader.doc(), whole) << context;
    }

    QTextDocument document;
    ParagraphReader reader{document};
};

} // namespace

TEST_F(ParagraphReaderTest, EachEditReadsAsTheWholeDocument)
{
    for (const ReaderEdit &edit : readerEdits()) {
        document.clear();
        RichText::attributed(readerSampleDoc(), EditorStyle(), &document);
        reader.reset();
        expectReadsWhole(std::string(edit.name) + " (before)");
        QTextCursor cursor(&document);
        edit.change(cursor);
        expectReadsWhole(edit.name);
    }
}

TEST_F(ParagraphReaderTest, EditsBetweenReadingsAddUp)
{
    // Read after every edit, after every other one, and only at the end: the
    // changed paragraphs of several edits, renumbered as paragraphs come and
    // go, all reach the reading.
    for (const int readEvery : {1, 2, 3, 100}) {
        document.clear();
        RichText::attributed(readerSampleDoc(), EditorStyle(), &document);
        reader.reset();
        reader.doc();
        int done = 0;
        for (const ReaderEdit &edit : readerEdits()) {
            QTextCursor cursor(&document);
            edit.change(cursor);
            if (++done % readEvery == 0)
                expectReadsWhole(std::string(edit.name) + " every " + std::to_string(readEvery));
        }
        expectReadsWhole("at the end, every " + std::to_string(readEvery));
    }
}

TEST_F(ParagraphReaderTest, EarlierChangesFollowTheirParagraphs)
{
    // Two edits, one reading: the paragraphs the first changed are read
    // where the second moved them.
    const QList<std::pair<ReaderEdit, ReaderEdit>> pairs{
            {typedIn(10), splitAt(2)},         {typedIn(10), joinedAfter(2)},
            {typedIn(10), pastedAt(1)},        {typedIn(10), deletedAcross(1, 4)},
            {typedIn(3), deletedAcross(2, 5)}, {splitAt(8), typedIn(1)},
            {pastedAt(9), joinedAfter(3)},     {boldAcross(9, 11), splitAt(1)},
            {madeListItem(12), pastedAt(0)},   {typedIn(1), pastedAt(6)},
    };
    for (const auto &[first, second] : pairs) {
        document.clear();
        RichText::attributed(readerSampleDoc(), EditorStyle(), &document);
        reader.reset();
        reader.doc();
        QTextCursor cursor(&document);
        first.change(cursor);
        second.change(cursor);
        expectReadsWhole(std::string(first.name) + ", then " + second.name);
    }
}

TEST_F(ParagraphReaderTest, UndoAndRedoReadAsTheWholeDocument)
{
    reader.doc();
    for (const ReaderEdit &edit : readerEdits()) {
        QTextCursor cursor(&document);
        edit.change(cursor);
    }
    while (document.isUndoAvailable()) {
        document.undo();
        expectReadsWhole("undo");
    }
    while (document.isRedoAvailable()) {
        document.redo();
        expectReadsWhole("redo");
    }
}

// The text view publishes what it reads: after each user edit the note it
// hands on is the document read whole.
class PublishedReadingTest : public LiveTextView
{
protected:
    RichDoc startDoc() const override { return readerSampleDoc(); }
};

TEST_F(PublishedReadingTest, UserEditsPublishTheWholeDocument)
{
    RichCommands &commands = view->coordinator()->commands();
    const QList<std::pair<const char *, std::function<void()>>> steps{
            {"typed",
             [&] {
                 QTest::keyClicks(view, u"ciao"_s);
             }},
            {"return",
             [&] {
                 QTest::keyClick(view, Qt::Key_Return);
             }},
            {"deleted across paragraphs",
             [&] {
                 select(blockStart(2) + 3, blockStart(5) + 2);
                 QTest::keyClick(view, Qt::Key_Backspace);
             }},
            {"pasted paragraphs",
             [&] {
                 auto *mime = new QMimeData;
                 mime->setText(u"primo\nsecondo\nterzo"_s);
                 QApplication::clipboard()->setMimeData(mime);
                 select(blockStart(3) + 1, blockStart(3) + 1);
                 QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
             }},
            {"undo",
             [&] {
                 QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
             }},
            {"redo",
             [&] {
                 QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
             }},
            {"bold",
             [&] {
                 select(blockStart(1), blockStart(2) + 4);
                 commands.toggleTrait(RichTrait::Bold);
             }},
            {"list",
             [&] {
                 select(blockStart(4), blockStart(6));
                 commands.setParagraph([](RichPara &p) { p.list = RichList::Number; });
             }},
            {"backspace joining paragraphs",
             [&] {
                 select(blockStart(7), blockStart(7));
                 QTest::keyClick(view, Qt::Key_Backspace);
                 QTest::keyClick(view, Qt::Key_Backspace);
             }},
    };
    for (const auto &[name, step] : steps) {
        const RichDoc before = published;
        step();
        const RichDoc whole = RichText::doc(*view->document());
        EXPECT_NE(whole, before) << name; // the step changed something
        EXPECT_EQ(published, whole) << name;
    }
}

// Versions handed out are kept by the note while the reader writes the next
// ones, partly into a version it handed out before: each stays as it was
// read, and the ends it shares with the one before are told as read.
TEST_F(ParagraphReaderTest, VersionsHandedOutStayAsTheyWereRead)
{
    struct Kept
    {
        RichDoc doc;
        QByteArray docAsRead; // a copy made as it was read
    };
    QList<Kept> kept;
    RichDoc previous = reader.doc();
    int step = 0;
    for (const ReaderEdit &edit : readerEdits()) {
        QTextCursor cursor(&document);
        edit.change(cursor);
        const RichDoc doc = reader.doc();
        const RichDoc whole = RichText::doc(document);
        ASSERT_EQ(doc, whole) << edit.name;
        // The ends told hold the same paragraphs in both versions.
        const SharedParagraphEnds ends = SharedParagraphEnds::of(previous.paras, doc.paras);
        for (qsizetype i = 0; i < ends.head; ++i)
            EXPECT_EQ(previous.paras.at(i), doc.paras.at(i)) << edit.name << " head " << i;
        for (qsizetype i = 1; i <= ends.tail; ++i)
            EXPECT_EQ(previous.paras.at(previous.paras.size() - i),
                      doc.paras.at(doc.paras.size() - i))
                    << edit.name << " tail " << i;
        // Every other version is kept, the others let go, so that the
        // reader writes into some and not into others.
        if (++step % 2 == 0)
            kept.append({doc, doc.toJson()});
        previous = doc;
    }
    ASSERT_GE(kept.size(), 4);
    for (const Kept &version : kept)
        EXPECT_EQ(version.doc.toJson(), version.docAsRead);
}

// A document written a part at a time is taken a part at a time, however
// the parts fall: it then reads as the whole document, paragraphs the text
// gives back in another form included, and edits after it read alike.
TEST_F(ParagraphReaderTest, ADocumentTakenAPartAtATimeReadsAsTheWholeDocument)
{
    RichDoc doc = readerSampleDoc();
    RichRun notBold = run(u" chiaro"_s);
    notBold.setBold(false);
    doc.paras.insert(3, RichTest::para({run(u"Riga"_s), run(QString()), notBold}));
    const qsizetype all = doc.paras.size();
    const QList<QList<qsizetype>> splits = {
            {all}, {1, all}, {0, 4, 4, 9, all}, {all - 1, all + 5}, {2, 3, 5, 8, 13, all}};
    for (const QList<qsizetype> &split : splits) {
        std::string parts;
        for (const qsizetype count : split)
            parts += std::to_string(count) + " ";
        document.clear();
        reader.startTaking(doc);
        RichText::attributed(doc, EditorStyle(), &document);
        for (const qsizetype count : split) {
            EXPECT_TRUE(reader.taking()) << parts;
            reader.takeWritten(count);
        }
        EXPECT_FALSE(reader.taking()) << parts;
        expectReadsWhole("taken in parts " + parts);
        for (const ReaderEdit &edit : {typedIn(4), splitAt(2), joinedAfter(8)}) {
            QTextCursor cursor(&document);
            edit.change(cursor);
            expectReadsWhole(std::string(edit.name) + " after parts " + parts);
        }
    }
}

namespace {

// The sample's paragraphs repeated into a document long enough for its
// paragraphs to be copied ahead.
RichDoc longReaderDoc()
{
    const QList<RichPara> sample = readerSampleDoc().paras;
    QList<RichPara> paras;
    while (paras.size() < ParagraphReader::spareFrom + 200)
        paras << sample;
    return RichDoc(paras);
}

} // namespace

// A copy made ahead is what the next edit writes into: the reading is the
// document read whole, the version handed out before stays as it was read,
// and the ends told hold the same paragraphs in both.
TEST_F(ParagraphReaderTest, ACopyMadeAheadIsWrittenIntoByTheNextEdit)
{
    const struct
    {
        ReaderEdit edit;
        bool sameCount; // paragraphs neither come nor go
    } cases[] = {
            {typedIn(0), true},    {typedIn(700), true},  {boldAcross(300, 302), true},
            {splitAt(500), false}, {pastedAt(10), false}, {deletedAcross(100, 900), false},
    };
    for (const auto &[edit, sameCount] : cases) {
        document.clear();
        RichText::attributed(longReaderDoc(), EditorStyle(), &document);
        reader.reset();
        const RichDoc held = reader.doc();
        const QByteArray heldAsRead = held.toJson();
        std::optional<QList<RichPara>> source = reader.spareWanted();
        ASSERT_TRUE(source) << edit.name;
        QList<RichPara> spare = *source;
        spare.detach();
        const RichPara *spareData = spare.constData();
        ASSERT_TRUE(reader.takeSpare(*source, spare)) << edit.name;
        EXPECT_TRUE(spare.isEmpty()) << edit.name;
        source.reset();
        EXPECT_FALSE(reader.spareWanted()) << edit.name << ": a copy is kept already";

        QTextCursor cursor(&document);
        edit.change(cursor);
        const RichDoc read = reader.doc();
        EXPECT_EQ(read, RichText::doc(document)) << edit.name;
        if (sameCount) {
            EXPECT_EQ(read.paras.constData(), spareData) << edit.name << ": written into";
        }
        EXPECT_EQ(held.toJson(), heldAsRead) << edit.name;
        const SharedParagraphEnds ends = SharedParagraphEnds::of(held.paras, read.paras);
        EXPECT_LT(ends.head, held.paras.size()) << edit.name;
        for (qsizetype i = 0; i < ends.head; ++i)
            ASSERT_EQ(held.paras.at(i), read.paras.at(i)) << edit.name << " head " << i;
        for (qsizetype i = 1; i <= ends.tail; ++i)
            ASSERT_EQ(held.paras.at(held.paras.size() - i), read.paras.at(read.paras.size() - i))
                    << edit.name << " tail " << i;
        EXPECT_TRUE(reader.takeStaleSpare().isEmpty()) << edit.name;
    }
}

// A copy that comes too late, or that the edit did not need, is handed back
// rather than written: the readings are the document's all the same.
TEST_F(ParagraphReaderTest, ACopyNotWrittenIsHandedBack)
{
    document.clear();
    RichText::attributed(longReaderDoc(), EditorStyle(), &document);
    reader.reset();
    std::optional<RichDoc> before = reader.doc(); // the version before, held
    // Made of a version the document has moved on from: refused.
    QTextCursor cursor(&document);
    {
        QList<RichPara> late = *reader.spareWanted();
        const QList<RichPara> lateSource = late;
        late.detach();
        typedIn(3).change(cursor);
        EXPECT_FALSE(reader.takeSpare(lateSource, late));
        EXPECT_FALSE(late.isEmpty());
        expectReadsWhole("a late copy refused");
    }

    // Kept while the version before is held elsewhere; once it is let go,
    // the edit writes into that version and the copy fits no more.
    const RichDoc now = reader.doc();
    std::optional<QList<RichPara>> source = reader.spareWanted();
    ASSERT_TRUE(source);
    QList<RichPara> spare = *source;
    spare.detach();
    ASSERT_TRUE(reader.takeSpare(*source, spare));
    source.reset();
    EXPECT_TRUE(reader.takeStaleSpare().isEmpty()) << "still fits";
    before.reset();
    typedIn(800).change(cursor);
    expectReadsWhole("the version before written into");
    EXPECT_EQ(reader.takeStaleSpare().size(), document.blockCount());
    EXPECT_TRUE(reader.takeStaleSpare().isEmpty());
}

// Copies made on a worker reach the reader when they still fit, and reach
// nothing once their maker is gone.
TEST_F(ParagraphReaderTest, CopiesMadeOnAWorkerReachTheReader)
{
    document.clear();
    RichText::attributed(longReaderDoc(), EditorStyle(), &document);
    reader.reset();
    // Every version is held, as a note's history may hold them: each edit
    // wants a copy of its own.
    QList<RichDoc> held{reader.doc()};
    {
        SpareParagraphs gone(reader);
        gone.ready();
    }
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_TRUE(reader.spareWanted()) << "a copy reached a reader its maker left";

    SpareParagraphs spares(reader);
    for (const ReaderEdit &edit : {typedIn(5), splitAt(600), typedIn(1100)}) {
        ASSERT_TRUE(reader.spareWanted()) << edit.name;
        spares.ready();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !reader.spareWanted(); })) << edit.name;
        QTextCursor cursor(&document);
        edit.change(cursor);
        held.append(reader.doc());
        EXPECT_EQ(held.last(), RichText::doc(document)) << edit.name;
    }
}
