#include "EditorFixture.h"

#include "richtext/NoteTextView.h"
#include "richtext/RichEditor.h"
#include "richtext/RichText.h"
#include "support/RichTestSupport.h"
#include "support/Waits.h"

#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

using namespace editortest;
using namespace fixture;

namespace {

constexpr int paragraphs = 6000;

// A journal long enough to open a screenful at a time, in every kind of
// paragraph, some with bold words, links and letters beyond the first plane.
RichDoc journal()
{
    QList<RichPara> paras;
    for (int i = 0; i < paragraphs; ++i) {
        RichPara p = para(QStringLiteral("giorno %1: pioggia e caffè").arg(i));
        switch (i % 10) {
        case 1:
            p.block = RichBlock::Heading;
            break;
        case 3:
            p.list = RichList::Check;
            p.done = i % 20 == 3;
            break;
        case 5: {
            RichRun bold;
            bold.text = QStringLiteral(" al mare 🌊");
            bold.setBold(true);
            p.runs.append(bold);
            break;
        }
        case 7: {
            p.runs.append(
                    RichTest::link(QStringLiteral("Ricette"), QStringLiteral("nota:Ricette")));
            break;
        }
        default:
            break;
        }
        paras.append(p);
    }
    return RichDoc(paras);
}

class LongNoteTest : public EditorTest
{
protected:
    LongNoteTest()
    {
        Note note = fixture::note(1, QStringLiteral("Diario"), at(9));
        note.rich = journal();
        note.setBody(note.rich->plain());
        store->setNotes({note, fixture::note(2, QStringLiteral("Ricette"), at(9))});
    }

    EditorView *shown() { return shownIn(host, 1); }

    QWidget host;
};

void caretAt(NoteTextView *body, int paragraph, int offset)
{
    body->coordinator()->setSelection(body->document()->findBlockByNumber(paragraph).position()
                                      + offset);
}

} // namespace

// Typed into at its start while the rest is still being written into the
// editor, in its middle and at its end, a long note is saved exactly as
// typed: the edited paragraphs hold the keys, every other one is as it was.
TEST_F(LongNoteTest, TypedAtItsStartMiddleAndEndItIsSavedExactlyAsTyped)
{
    const RichDoc before = journal();
    EditorView *view = shown();
    NoteTextView *body = view->textView();
    body->setFocus();
    ASSERT_TRUE(body->coordinator()->loading());

    // At the start, while the note is still being written into the text.
    caretAt(body, 0, 0);
    typeText(body, QStringLiteral("Oggi "));
    EXPECT_FALSE(body->coordinator()->loading());
    ASSERT_EQ(body->document()->blockCount(), paragraphs);
    // In the middle: a new paragraph, and two paragraphs joined.
    caretAt(body, 3000, 7);
    typeText(body, QStringLiteral("xyz"));
    QTest::keyClick(body, Qt::Key_Return);
    typeText(body, QStringLiteral("nuova riga "));
    caretAt(body, 4501, 0); // the 4500th before the new paragraph
    QTest::keyClick(body, Qt::Key_Backspace);
    // At the end.
    QTest::keyClick(body, Qt::Key_End, Qt::ControlModifier);
    typeText(body, QStringLiteral(" fine.à"));
    QTest::keyClick(body, Qt::Key_Backspace);

    store->saveNow();
    const std::optional<Library> saved =
            Store::readLibrary(QDir(dir.path()).filePath(QStringLiteral("library.json")));
    ASSERT_TRUE(saved);
    const auto note = std::find_if(saved->notes.cbegin(), saved->notes.cend(),
                                   [](const Note &n) { return n.id == id(1); });
    ASSERT_NE(note, saved->notes.cend());
    ASSERT_TRUE(note->rich);
    const QList<RichPara> &after = note->rich->paras;
    // What the editor shows is what was saved, and its plain text with it.
    EXPECT_EQ(*note->rich, RichText::doc(*body->document()));
    EXPECT_EQ(note->body(), note->rich->plain());

    // Paragraph i before is paragraph i after, one further from the new
    // one on, and back in place after the joined pair.
    ASSERT_EQ(after.size(), paragraphs);
    const auto text = [&](int i) {
        return before.paras.at(i).text();
    };
    EXPECT_EQ(after.at(0).text(), QStringLiteral("Oggi ") + text(0));
    EXPECT_EQ(after.at(3000).text(), text(3000).left(7) + QStringLiteral("xyz"));
    EXPECT_EQ(after.at(3001).text(), QStringLiteral("nuova riga ") + text(3000).mid(7));
    EXPECT_EQ(after.at(3001).block, before.paras.at(3000).block);
    EXPECT_EQ(after.at(4500).text(), text(4499) + text(4500));
    EXPECT_EQ(after.last().text(), text(paragraphs - 1) + QStringLiteral(" fine."));
    const auto edited = [](int i) {
        return i == 0 || i == 3000 || i == 4499 || i == 4500;
    };
    int differing = 0;
    for (int i = 0; i < paragraphs - 1; ++i) {
        if (edited(i))
            continue;
        const int now = i < 3000 ? i : (i < 4500 ? i + 1 : i);
        if (after.at(now) != before.paras.at(i) && ++differing <= 3)
            ADD_FAILURE() << "paragraph " << i << " changed";
    }
    EXPECT_EQ(differing, 0);
}
