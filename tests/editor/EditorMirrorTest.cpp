/*
 * Checks that two editors on one note stay alike through the store: edits are made in the first,
 * and the document of the second is compared with what the store then holds. The fixture records
 * the extent of every change to the second document, so a rewrite of a few paragraphs can be told
 * from one of the whole note. The same pair then serves to follow a mirrored table and the caret
 * of the second screen.
 */
#include "EditorFixture.h"

#include "richtext/NoteTextCoordinator.h"
#include "richtext/NoteTextView.h"
#include "richtext/RichCommands.h"
#include "richtext/RichEditor.h"
#include "richtext/RichText.h"
#include "richtext/TableOverlays.h"
#include "support/Waits.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QTextBlock>
#include <QVBoxLayout>

#include <functional>

using namespace editortest;
using namespace fixture;

namespace {

// Two screens of one long note: the first one shown and typed in, the
// second one hidden, as a page not in view holds it.
class EditorMirrorTest : public EditorTest
{
protected:
    EditorMirrorTest()
    {
        Note long_ = note(1, QStringLiteral("Nota lunga"), at(9));
        QList<RichPara> paras;
        for (int n = 0; n < 40; ++n)
            paras << para(QStringLiteral("riga %1 del diario di bordo").arg(n));
        long_.rich = RichDoc(paras);
        // The plain body is taken from the rich text, so the note starts with both forms saying
        // the same; the first test compares the mirror with both.
        long_.setBody(long_.rich->plain());
        store->setNotes({long_});

        auto *layout = new QVBoxLayout(&host);
        auto *elsewhere = new QLineEdit(&host);
        layout->addWidget(elsewhere);
        first = new EditorView(*store, settings, id(1), {}, true, &host);
        layout->addWidget(first, 1);
        host.resize(900, 700);
        host.show();
        host.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&host));
        // It has no parent and is not shown, so the unique_ptr owns it, while the host owns the
        // first view.
        second = std::make_unique<EditorView>(*store, settings, id(1));
        second->resize(700, 600);
        QObject::connect(second->textView()->document(), &QTextDocument::contentsChange,
                         [this](int position, int removed, int added) {
                             // The larger of the two counts is kept, so a long deletion weighs as
                             // much as a long insertion.
                             secondChanges.append({position, std::max(removed, added)});
                         });
        first->textView()->setFocus();
    }

    void caretAt(int block, int offset = 0)
    {
        QTextCursor cursor = first->textView()->textCursor();
        cursor.setPosition(first->textView()->document()->findBlockByNumber(block).position()
                           + offset);
        first->textView()->setTextCursor(cursor);
    }
    // Both ends lie inside their paragraphs, so an edit has to join what is left of them. Deleting
    // from 5 to 8 keeps “ri” of the one and “a 8 del diario di bordo” of the other, as one
    // paragraph.
    void selectBlocks(int from, int to)
    {
        const QTextDocument *document = first->textView()->document();
        QTextCursor cursor = first->textView()->textCursor();
        cursor.setPosition(document->findBlockByNumber(from).position() + 2);
        cursor.setPosition(document->findBlockByNumber(to).position() + 3, QTextCursor::KeepAnchor);
        first->textView()->setTextCursor(cursor);
    }

    QWidget host;
    EditorView *first = nullptr;
    std::unique_ptr<EditorView> second;
    QList<std::pair<int, int>> secondChanges; // where and how long
};

} // namespace

TEST_F(EditorMirrorTest, TheOtherScreenRewritesOnlyTheChangedParagraphs)
{
    NoteTextView *text = first->textView();
    // The edits run in this order on the same note, so block numbers count in the text the earlier
    // ones left: 40 paragraphs, 41 after Return, 38 after the deletion.
    const QList<std::pair<const char *, std::function<void()>>> edits{
            {"typed at the top",
             [&] {
                 caretAt(0);
                 typeText(text, QStringLiteral("x"));
             }},
            {"typed in the middle",
             [&] {
                 caretAt(20, 4);
                 typeText(text, QStringLiteral("ancora"));
             }},
            {"return",
             [&] {
                 caretAt(10, 3);
                 QTest::keyClick(text, Qt::Key_Return);
             }},
            {"deleted across paragraphs",
             [&] {
                 selectBlocks(5, 8);
                 QTest::keyClick(text, Qt::Key_Backspace);
             }},
            {"pasted paragraphs",
             [&] {
                 // The clipboard takes ownership of the data, so it is not deleted here.
                 auto *mime = new QMimeData;
                 mime->setText(QStringLiteral("uno\ndue\ntre"));
                 QApplication::clipboard()->setMimeData(mime);
                 caretAt(30, 2);
                 QTest::keyClick(text, Qt::Key_V, Qt::ControlModifier);
             }},
            {"bold",
             [&] {
                 selectBlocks(12, 13);
                 first->textView()->coordinator()->commands().toggleTrait(RichTrait::Bold);
             }},
            {"last paragraph removed",
             [&] {
                 // The selection runs back from the end of the note to the end of the paragraph
                 // before, so the paragraph break goes together with the words.
                 QTextCursor cursor = text->textCursor();
                 cursor.movePosition(QTextCursor::End);
                 cursor.movePosition(QTextCursor::PreviousBlock, QTextCursor::KeepAnchor);
                 cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
                 text->setTextCursor(cursor);
                 QTest::keyClick(text, Qt::Key_Backspace);
             }},
    };
    NoteTextCoordinator *mirror = second->textView()->coordinator();
    // Forty paragraphs of 26 or 27 characters, each with its separator, make 1110; a quarter is
    // 277, about ten paragraphs.
    const int total = second->textView()->document()->characterCount();
    for (const auto &[name, edit] : edits) {
        secondChanges.clear();
        edit();
        // Read straight after the edit with no wait: the store and the second screen must both
        // have followed by the time the edit returns.
        const RichDoc stored = *live(1).rich;
        EXPECT_EQ(RichText::doc(*second->textView()->document()), stored) << name;
        EXPECT_EQ(mirror->currentDoc(), stored) << name;
        EXPECT_EQ(mirror->text(), live(1).body()) << name;
        // A few paragraphs' worth of text, never the whole note again.
        ASSERT_FALSE(secondChanges.isEmpty()) << name;
        for (const auto &[position, length] : secondChanges)
            EXPECT_LT(length, total / 4) << name;
    }
}

TEST_F(EditorMirrorTest, ATableMadeOnOneScreenIsShownOnTheOther)
{
    TableOverlays &mirrored = second->textView()->coordinator()->tables();
    ASSERT_TRUE(mirrored.views().isEmpty());
    caretAt(3, 4);
    first->textView()->coordinator()->commands().insertTable(
            {{QStringLiteral("A"), QStringLiteral("B")},
             {QStringLiteral("1"), QStringLiteral("2")}});
    ASSERT_EVENTUALLY(mirrored.views().size() == 1);
    // A later keystroke elsewhere keeps the one table view.
    caretAt(30);
    typeText(first->textView(), QStringLiteral("z"));
    QCoreApplication::processEvents();
    EXPECT_EQ(mirrored.views().size(), 1);
}

// Words arriving from elsewhere before the caret of the other screen push
// it on, so what is typed there next follows what was typed before.
TEST_F(EditorMirrorTest, TheOtherScreensCaretStaysAfterItsOwnWords)
{
    NoteTextView *text = first->textView();
    QTextDocument *mirror = second->textView()->document();
    const auto secondCaret = [&] {
        const QTextCursor cursor = second->textView()->textCursor();
        return std::pair(cursor.blockNumber(), cursor.positionInBlock());
    };
    QTextCursor end(mirror->findBlockByNumber(20));
    end.movePosition(QTextCursor::EndOfBlock);
    second->textView()->setTextCursor(end);
    const int line = end.positionInBlock();

    caretAt(0);
    // This shifts the absolute position of the second caret by one, but not its paragraph or its
    // place in it, which is why those two are compared.
    typeText(text, QStringLiteral("x"));
    EXPECT_EQ(secondCaret(), std::pair(20, line));

    caretAt(20);
    typeText(text, QStringLiteral("nuovo "));
    EXPECT_EQ(secondCaret(), std::pair(20, line + 6));

    caretAt(5);
    QTest::keyClick(text, Qt::Key_Return);
    EXPECT_EQ(secondCaret(), std::pair(21, line + 6));
}
