/*
 * Drives a live note editor through key presses, the clipboard, drops and direct commands, and
 * checks the document that comes out. A typical test loads paragraphs, places the caret with
 * select, acts, and then reads published, the copy kept on the test's side, or current(), which
 * asks the coordinator. Positions run over the whole text and count one place for the break
 * between two paragraphs, so the numbers given to select hang on the lengths of the loaded
 * strings. Where a change has to undo in one go, expectOneUndoStep checks it and leaves the change
 * in place for the steps that follow.
 */
#include "LiveTextView.h"

#include "richtext/ForeignText.h"
#include "richtext/NoteTextView.h"
#include "richtext/RichCommands.h"
#include "richtext/RichEditor.h"
#include "richtext/RichFragments.h"
#include "richtext/RichText.h"
#include "support/RichTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// An empty text leaves the list of runs empty instead of adding a run without letters. Comparisons
// rely on this, since a paragraph read back from an empty block has no runs either.
RichPara para(const QString &text, RichBlock block = RichBlock::Body,
              RichList list = RichList::None, int indent = 0)
{
    RichPara p;
    p.block = block;
    p.list = list;
    p.setIndent(indent);
    if (!text.isEmpty())
        p.runs = {RichTest::run(text)};
    return p;
}

class RichEditingTest : public LiveTextView
{
protected:
    // Sets published before the view sees the document, so a test that expects no change still has
    // something to compare with. Calling it again in the same test replaces the document, which is
    // how one test goes through several cases.
    void load(const QList<RichPara> &paras)
    {
        published = RichDoc(paras);
        view->updateView(published, inputs);
    }
    void type(const QString &text) { QTest::keyClicks(view, text); }
    void key(Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QTest::keyClick(view, k, mods);
    }
    // Counts the steps on the document's own undo stack, so a test can tell that an action added
    // none.
    int undoSteps() const { return view->document()->availableUndoSteps(); }
    // One undo takes the text back to `before` in full, and redo brings the
    // change back: the change was one undo step.
    void expectOneUndoStep(const RichDoc &before)
    {
        // Taken before the undo, since it is what the redo has to restore. The helper ends on the
        // redo, so the change is still there afterwards, but the callers select again because the
        // selection is not checked here.
        const RichDoc after = current();
        view->undo();
        EXPECT_EQ(current(), before);
        view->redo();
        EXPECT_EQ(current(), after);
    }
    // Reads the document from the coordinator, while published holds what the test loaded or last
    // received. A test that compares the two checks that the view's report and its own text agree.
    RichDoc current() const { return view->coordinator()->currentDoc(); }
    RichCommands &commands() { return view->coordinator()->commands(); }
};

RichRun styled(const QString &text, RichTest::Style style)
{
    return RichTest::run(text, style);
}

} // namespace

// The first paragraph has 4 + 3 + 4 = 11 characters, the break takes one place and "quattro"
// seven, so select(0, 19) covers both paragraphs to the end.
TEST_F(RichEditingTest, TraitOnAMixedSelectionIsOneStepAndTogglesAllOnThenOff)
{
    RichPara p;
    // Only the middle run is bold. That makes the selection mixed, and the first toggle has to
    // turn bold on throughout instead of flipping run by run, which would take it off "due".
    p.runs = {RichTest::run(u"uno "_s), styled(u"due"_s, {.b = true}), RichTest::run(u" tre"_s)};
    load({p, para(u"quattro"_s)});
    select(0, 19);
    const RichDoc original = current();
    commands().toggleTrait(RichTrait::Bold);
    // The selection stays as it was.
    EXPECT_EQ(view->textCursor().selectionStart(), 0);
    EXPECT_EQ(view->textCursor().selectionEnd(), 19);
    for (const RichPara &q : published.paras)
        for (const RichRun &run : q.runs)
            EXPECT_EQ(run.bold(), std::optional(true)) << run.text.toString().toStdString();
    expectOneUndoStep(original);
    select(0, 19);
    // The starting point of the second toggle. With every run bold, the same command now has to
    // take bold away, and it leaves the trait without a value, not set to false.
    const RichDoc allBold = current();
    commands().toggleTrait(RichTrait::Bold);
    for (const RichPara &q : published.paras)
        for (const RichRun &run : q.runs)
            EXPECT_FALSE(run.bold().has_value());
    expectOneUndoStep(allBold);
    // expectOneUndoStep ended on a redo, so this undo goes back over the second toggle alone and
    // the text is bold again.
    view->undo();
    EXPECT_EQ(current().paras.first().runs.first().bold(), std::optional(true));
}

// Position 9 is the end of "grassetto", where the state at the caret comes from the bold run
// before it. With nothing selected, Ctrl+B changes the state for the next letter and no text, so
// the undo count has to stay as it was.
TEST_F(RichEditingTest, TraitAtTheCaretChangesOnlyWhatIsTypedNext)
{
    RichPara p;
    p.runs = {styled(u"grassetto"_s, {.b = true})};
    load({p});
    select(9, 9);
    EXPECT_TRUE(controller.state().bold);
    const int before = undoSteps();
    key(Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(undoSteps(), before);
    EXPECT_FALSE(controller.state().bold);
    type(u"x"_s);
    // Two runs show that the old word kept its bold and that the "x" did not join it.
    ASSERT_EQ(published.paras.first().runs.size(), 2);
    EXPECT_EQ(published.paras.first().runs.last().text, u"x"_s);
    EXPECT_FALSE(published.paras.first().runs.last().bold().has_value());
}

TEST_F(RichEditingTest, SizeStepsFollowTheScale)
{
    // One step along the size scale. A size without a value stands for the normal size, 1, both
    // going in and coming out.
    struct Case
    {
        std::optional<double> from;
        int steps;
        std::optional<double> to;
    };
    // The ends hold: 2.5 stays at 2.5 going up and 0.75 at 0.75 going down. Zero steps means back
    // to normal, so 2.0 gives no value. A size off the scale is placed on it first: 1.1 counts as
    // 1.25 and goes up to 1.5, while 9.0, above the top, counts as normal and goes up to 1.25.
    const QList<Case> cases{{std::nullopt, 1, 1.25}, {2.5, 1, 2.5},
                            {0.75, -1, 0.75},        {1.25, -1, std::nullopt},
                            {1.1, 1, 1.5},           {0.875, 1, std::nullopt},
                            {1.5, 1, 2.0},           {2.0, 0, std::nullopt},
                            {9.0, 1, 1.25}};
    for (const Case &c : cases)
        EXPECT_EQ(RichCommands::steppedSize(c.from, c.steps), c.to)
                << c.from.value_or(1) << " " << c.steps;

    RichPara p;
    RichRun small = RichTest::run(u"piccolo"_s), big = RichTest::run(u"grande"_s);
    small.setSize(0.875);
    big.setSize(1.5);
    // Two runs of different sizes, 7 + 6 = 13 characters, so the selection below covers both.
    p.runs = {small, big};
    load({p});
    select(0, 13);
    const RichDoc original = current();
    key(Qt::Key_Equal, Qt::ControlModifier);
    // Each run steps from its own size: 0.875 goes up to normal, which is stored as no value, and
    // 1.5 goes up to 2.0. The sizes still differ, so the runs stay apart.
    ASSERT_EQ(published.paras.first().runs.size(), 2);
    EXPECT_FALSE(published.paras.first().runs.at(0).size().has_value());
    EXPECT_EQ(published.paras.first().runs.at(1).size(), std::optional(2.0));
    expectOneUndoStep(original);
    select(0, 13);
    key(Qt::Key_0, Qt::ControlModifier | Qt::AltModifier);
    // Back at the normal size the two runs have the same format, and the reading joins them into
    // one.
    ASSERT_EQ(published.paras.first().runs.size(), 1);
    EXPECT_FALSE(published.paras.first().runs.at(0).size().has_value());
}

// "link" and " testo" make 10 characters, all selected. The traits and the colour have to go,
// while the link, which is part of the content, and the quote, which belongs to the paragraph,
// have to stay.
TEST_F(RichEditingTest, ClearFormattingKeepsLinksAndParagraphs)
{
    RichPara p = para(QString(), RichBlock::Quote);
    RichRun linked = styled(u"link"_s, {.b = true, .i = true});
    linked.setLink(u"nota:Altro"_s);
    linked.setColor(2);
    p.runs = {linked, styled(u" testo"_s, {.u = true, .h = true})};
    load({p});
    select(0, 10);
    commands().clearFormatting();
    // Taken after the command, because the edit changes published and a reference from before
    // could be left dangling.
    const RichPara &result = published.paras.first();
    EXPECT_EQ(result.block, RichBlock::Quote);
    // Still two runs: with the traits gone, the link alone keeps them apart.
    ASSERT_EQ(result.runs.size(), 2);
    EXPECT_EQ(result.runs.at(0).link(), std::optional(u"nota:Altro"_s));
    EXPECT_FALSE(result.runs.at(0).bold() || result.runs.at(0).italic()
                 || result.runs.at(0).color());
    EXPECT_FALSE(result.runs.at(1).underline() || result.runs.at(1).highlight());
}

// With the breaks counted, the paragraphs start at 0, 7 and 12 and the text ends at 17. The carets
// at 0, 8 and 14 therefore each stand in a different paragraph, and no text has to be selected for
// a paragraph command to act on the whole of it.
TEST_F(RichEditingTest, ParagraphCommandsFollowTheirRules)
{
    load({para(u"titolo"_s, RichBlock::Heading), para(u"voce"_s, RichBlock::Quote),
          para(u"altro"_s, RichBlock::Body, RichList::Bullet, 2)});
    select(0, 0);
    controller.toggleList(RichList::Bullet); // a heading becomes a body bullet item
    EXPECT_EQ(published.paras.at(0).block, RichBlock::Body);
    EXPECT_EQ(published.paras.at(0).list, RichList::Bullet);
    select(8, 8);
    controller.toggleList(RichList::Bullet); // a quote stays a quote
    EXPECT_EQ(published.paras.at(1).block, RichBlock::Quote);
    EXPECT_EQ(published.paras.at(1).list, RichList::Bullet);
    select(14, 14);
    controller.setBlock(RichBlock::Heading); // a heading takes the list away
    EXPECT_EQ(published.paras.at(2).list, RichList::None);
    EXPECT_EQ(published.paras.at(2).block, RichBlock::Heading);

    // Indent over the whole selection, one undo step, clamped to 0…6.
    select(0, 17);
    // The indents are now 0, 0 and 2, as making the third paragraph a heading took its list away
    // but not its indent. One key press gives 1, 1 and 3, so the paragraphs keep their distance
    // until they reach the limit.
    const RichDoc original = current();
    key(Qt::Key_BracketRight, Qt::ControlModifier);
    EXPECT_EQ(published.paras.at(0).indent(), 1);
    EXPECT_EQ(published.paras.at(2).indent(), 3);
    expectOneUndoStep(original);
    select(0, 17);
    // Starting from 1, 1 and 3, five presses are enough for the lowest to reach 6. The others go
    // on past that to show that the limit holds and that paragraphs at the limit do not stop the
    // rest.
    for (int i = 0; i < 8; ++i)
        key(Qt::Key_BracketRight, Qt::ControlModifier);
    for (const RichPara &q : published.paras)
        EXPECT_EQ(q.indent(), 6);
    // An indent is part of the paragraph's format and adds no characters, so the selection still
    // ends at 17.
    EXPECT_EQ(view->textCursor().selectionEnd(), 17);
}

// Qt offers a key to the focused widget as a shortcut override before it looks for a matching
// action. The editor has to claim Ctrl+Shift+L at that point, or the menu's action would fire and
// the key press would not reach the text.
TEST_F(RichEditingTest, EditorKeysWinOverMenuShortcuts)
{
    QAction menuCommand(u"Menu"_s);
    menuCommand.setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));
    // Adding the action to the window makes its shortcut live there without building a menu.
    window.addAction(&menuCommand);
    int fired = 0;
    QObject::connect(&menuCommand, &QAction::triggered, [&fired] { ++fired; });
    load({para(u"compito"_s)});
    select(3, 3);
    key(Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(published.paras.first().list, RichList::Check);
    // Away from the editor the menu has its shortcut.
    view->clearFocus();
    window.setFocus();
    QTest::keyClick(&window, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    // One in total: the press inside the editor added nothing, and the one outside it fired the
    // action once.
    EXPECT_EQ(fired, 1);
}

// In a list item Tab changes the level and leaves the text alone, so seven presses from level 0
// stop at 6 and "voce" gains no tab. In a plain paragraph the same key puts in a tab character.
TEST_F(RichEditingTest, TabIndentsListItemsAndInsertsATabElsewhere)
{
    load({para(u"voce"_s, RichBlock::Body, RichList::Bullet), para(u"testo"_s)});
    select(2, 2);
    for (int i = 0; i < 7; ++i)
        key(Qt::Key_Tab);
    EXPECT_EQ(published.paras.at(0).indent(), 6);
    EXPECT_EQ(published.paras.at(0).text(), u"voce"_s);
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(published.paras.at(0).indent(), 5);
    // Tab and Shift+Tab usually move the focus between widgets. The editor has to use them up
    // itself, or the next letter would go to some other field.
    EXPECT_TRUE(view->hasFocus());
    type(u"!"_s); // still in the text, not in another field
    EXPECT_EQ(published.paras.at(0).text(), u"vo!ce"_s);

    // The typed "!" made the first paragraph five letters long, so the second now starts at 6 and
    // not at 5.
    select(6, 6);
    key(Qt::Key_Tab);
    EXPECT_EQ(published.paras.at(1).text(), u"\ttesto"_s);
}

TEST_F(RichEditingTest, TheDocumentReadAfterEachEditMatchesTheText)
{
    // Reading the text again converts only the paragraphs that changed: after
    // every kind of edit it still equals a reading of every block.
    const auto readAll = [this] {
        // Builds the document again from the blocks of the text, without the coordinator, so the
        // result cannot depend on anything kept from an earlier reading.
        QList<RichPara> paras;
        for (QTextBlock block = view->document()->begin(); block.isValid(); block = block.next()) {
            RichPara p = RichText::para(block.blockFormat());
            // The length of a block counts its closing separator, so an empty block has length 1.
            // Its runs stay empty, as they are in an empty paragraph built by para.
            if (block.length() > 1)
                p.runs = RichText::runs(block);
            paras.append(p);
        }
        return RichDoc(paras);
    };
    load({para(u"uno"_s), para(u"due"_s, RichBlock::Heading), para(u"tre"_s),
          para(u"quattro"_s, RichBlock::Body, RichList::Check), para(u"cinque"_s)});
    // Paragraphs are found by number at the moment of the call, since the edits before have moved
    // the positions.
    const auto atEndOf = [this](int paragraph) {
        QTextCursor cursor(view->document()->findBlockByNumber(paragraph));
        cursor.movePosition(QTextCursor::EndOfBlock);
        view->setTextCursor(cursor);
    };
    // The edits run in this order on one document, each on what the one before left, so moving or
    // removing an entry changes the paragraph numbers the later ones need. The split makes six
    // paragraphs of five, the join makes five again, and the replaced selection leaves three.
    const std::pair<const char *, std::function<void()>> edits[] = {
            {"a letter in the middle",
             [&] {
                 atEndOf(2);
                 type(u"x"_s);
             }},
            {"a letter at the top",
             [&] {
                 atEndOf(0);
                 type(u"y"_s);
             }},
            {"a letter at the end",
             [&] {
                 atEndOf(4);
                 type(u"z"_s);
             }},
            {"a paragraph split",
             [&] {
                 atEndOf(1);
                 key(Qt::Key_Return);
                 type(u"nuovo"_s);
             }},
            {"paragraphs joined",
             [&] {
                 atEndOf(0);
                 // Delete at the end of a paragraph removes the break after it, so "unoy" and
                 // "due" become one paragraph.
                 key(Qt::Key_Delete);
             }},
            {"a selection across paragraphs replaced",
             [&] {
                 const QTextBlock from = view->document()->findBlockByNumber(1);
                 const QTextBlock to = view->document()->findBlockByNumber(3);
                 // By now paragraph 1 is "nuovo" and paragraph 3 is "quattro". The selection runs
                 // from after the "n" to after the "qu", so the "w" typed over it leaves the
                 // single paragraph "nwattro".
                 select(from.position() + 1, to.position() + 2);
                 type(u"w"_s);
             }},
            {"a paragraph kind changed",
             [&] {
                 atEndOf(1);
                 commands().setParagraph([](RichPara &p) { p.block = RichBlock::Quote; });
             }},
            {"an undo",
             [&] {
                 view->undo();
             }},
            {"an undo of a join",
             [&] {
                 view->undo();
                 view->undo();
             }},
            {"a redo",
             [&] {
                 view->redo();
             }},
    };
    // The document is read after each edit and not only at the end, because a paragraph missed by
    // one reading could be put right by a later edit and go unseen.
    for (const auto &[name, edit] : edits) {
        SCOPED_TRACE(name);
        edit();
        // Read once and then compared twice, with the fresh reading of the blocks and with the
        // document the view reported.
        const RichDoc read = current();
        EXPECT_EQ(read, readAll());
        EXPECT_EQ(published, read);
    }
}

// "sopra" takes places 0 to 4 and the break place 5, so position 6 is the start of the middle
// paragraph. There Backspace first removes what sets the paragraph apart, and only a plain one is
// joined to the line above.
TEST_F(RichEditingTest, BackspaceAtTheStartTakesTheBlockAway)
{
    struct Case
    {
        RichPara para;
        RichPara expected;
    };
    RichPara bullet = para(u"voce"_s, RichBlock::Body, RichList::Bullet, 2);
    // A list item loses its bullet and both levels of indent at once, while an indented plain
    // paragraph goes back one level, from 2 to 1. The heading is empty because a heading with text
    // follows another rule, checked further down.
    const QList<Case> cases{
            {bullet, para(u"voce"_s)},
            {para(u"rientro"_s, RichBlock::Body, RichList::None, 2),
             para(u"rientro"_s, RichBlock::Body, RichList::None, 1)},
            {para(u"codice"_s, RichBlock::Mono), para(u"codice"_s)},
            {para(u"citazione"_s, RichBlock::Quote), para(u"citazione"_s)},
            {para(QString(), RichBlock::Heading), para(QString())},
    };
    for (const Case &c : cases) {
        load({para(u"sopra"_s), c.para, para(u"sotto"_s)});
        select(6, 6);
        const RichDoc original = current();
        key(Qt::Key_Backspace);
        expectOneUndoStep(original);
        // Still three paragraphs: the key took the kind, the list or the indent away and joined
        // nothing.
        ASSERT_EQ(published.paras.size(), 3);
        EXPECT_EQ(published.paras.at(1), c.expected) << c.para.text().toStdString();
    }
    // A second Backspace on the plain line joins it to the line above; a
    // non-empty heading joins at once.
    load({para(u"sopra"_s), bullet});
    // The first Backspace turns the item into a plain line and the second, from the same place,
    // joins it.
    select(6, 6);
    key(Qt::Key_Backspace);
    key(Qt::Key_Backspace);
    ASSERT_EQ(published.paras.size(), 1);
    EXPECT_EQ(published.paras.first().text(), u"sopravoce"_s);
    load({para(u"sopra"_s), para(u"Titolo"_s, RichBlock::Heading)});
    select(6, 6);
    key(Qt::Key_Backspace);
    EXPECT_EQ(published.paras.size(), 1);
}

// Copies a heading and a ticked item from one editor and pastes them into the middle of a line in
// another. The text covers 8 + 1 + 10 = 19 places.
TEST_F(RichEditingTest, FragmentRoundTripBetweenTwoNotesKeepsFormatting)
{
    RichPara heading = para(u"Capitolo"_s, RichBlock::Heading);
    RichPara item;
    item.list = RichList::Check;
    item.done = true;
    item.runs = {styled(u"fatto"_s, {.b = true}), RichTest::run(u" bene"_s)};
    load({heading, item, para(u"resto"_s)});
    select(0, 19); // the heading and the item, without its line break
    key(Qt::Key_C, Qt::ControlModifier);
    // The clipboard owns this object, so the test only reads it, and does so before anything else
    // is copied.
    const QMimeData *copied = QApplication::clipboard()->mimeData();
    // The fragment format carries the formatting between notes. The plain text is offered beside
    // it for other programs, with a line feed between paragraphs.
    ASSERT_TRUE(copied->hasFormat(RichFragments::mimeType))
            << copied->formats().join(u' ').toStdString();
    EXPECT_EQ(copied->text(), u"Capitolo\nfatto bene"_s);

    NoteTextView other(&window);
    other.resize(400, 400);
    RichDoc otherDoc;
    // Filled only when the second editor reports an edit, so the checks below see what it sent out
    // and not what was loaded into it.
    QObject::connect(&other, &NoteTextView::docEdited,
                     [&otherDoc](const RichDoc &doc) { otherDoc = doc; });
    other.updateView(RichDoc({para(u"inizio fine"_s)}), inputs);
    other.setFocus();
    QTextCursor cursor = other.textCursor();
    // Position 7 is just after "inizio ", so the paste has text on both sides and has to split the
    // line.
    cursor.setPosition(7);
    other.setTextCursor(cursor);
    QTest::keyClick(&other, Qt::Key_V, Qt::ControlModifier);
    other.undo(); // the whole paste is one step
    EXPECT_EQ(other.coordinator()->currentDoc(), RichDoc({para(u"inizio fine"_s)}));
    other.redo();
    ASSERT_EQ(otherDoc.paras.size(), 2);
    // The first pasted paragraph flows into the line that was there, which stays Body although a
    // heading was copied. The last one keeps its own kind, ticked item included, and takes over
    // the rest of the split line, "fine".
    EXPECT_EQ(otherDoc.paras.at(0).block, RichBlock::Body);
    EXPECT_EQ(otherDoc.paras.at(0).text(), u"inizio Capitolo"_s);
    EXPECT_EQ(otherDoc.paras.at(1).list, RichList::Check);
    EXPECT_TRUE(otherDoc.paras.at(1).done);
    EXPECT_EQ(otherDoc.paras.at(1).runs.first(), styled(u"fatto"_s, {.b = true}));
    EXPECT_EQ(otherDoc.paras.at(1).text(), u"fatto benefine"_s);
}

// The first paragraph covers places 0 to 3 and its break leads to 4. Up to 3 the fragment has one
// paragraph, and the kind, list and indent are left out of the JSON because they have their
// default values.
TEST_F(RichEditingTest, FragmentJsonOmitsDefaultsAndKeepsAFinalLineBreak)
{
    load({para(u"uno"_s), para(QString()), para(u"tre"_s)});
    EXPECT_EQ(view->coordinator()->fragments().fragmentData(0, 3),
              QByteArray(R"({"paras":[{"runs":[{"t":"uno"}]}]})"));
    const RichDoc withBreak = view->coordinator()->fragments().fragment(0, 4);
    // Up to 4 the break is included, and an empty second paragraph stands for it. Without that,
    // pasting the fragment would lose the line break.
    ASSERT_EQ(withBreak.paras.size(), 2);
    EXPECT_TRUE(withBreak.paras.last().runs.isEmpty());
}

// The pasted text starts with a line break, so its first line is empty and adds nothing to
// "primo", and the other two lines become new items. A carriage return and line feed have to count
// as one break, or there would be more than three paragraphs.
TEST_F(RichEditingTest, PlainPasteIntoAListItemGivesListItems)
{
    load({para(u"primo"_s, RichBlock::Body, RichList::Bullet)});
    select(5, 5);
    view->coordinator()->fragments().pastePlain(u"\r\n# due\r\nhttps://esempio.it"_s);
    ASSERT_EQ(published.paras.size(), 3);
    for (const RichPara &p : published.paras)
        EXPECT_EQ(p.list, RichList::Bullet);
    // Plain text is not read as markup: the "#" stays a character and makes no heading. A web
    // address does become a link.
    EXPECT_EQ(published.paras.at(1).text(), u"# due"_s);
    EXPECT_EQ(published.paras.at(1).block, RichBlock::Body);
    EXPECT_EQ(published.paras.at(2).runs.first().link(), std::optional(u"https://esempio.it"_s));
}

TEST_F(RichEditingTest, RtfAndHtmlFromOutsideBecomeBodyParagraphs)
{
    const QByteArray rtf = R"({\rtf1\ansi\ansicpg1252{\fonttbl\f0\fswiss Helvetica;}
{\colortbl;\red255\green0\blue0;}
\pard\qc\f0\fs48 \b Titolo grande\b0\par
\pard normale \i corsivo\i0  e \ul sottolineato\ulnone  caff\'e8 \u8364?\par
{\field{\*\fldinst{HYPERLINK "https://esempio.it"}}{\fldrslt \ul sito}}\par
})";
    const auto fromRtf = ForeignText::fromRtf(rtf);
    ASSERT_TRUE(fromRtf);
    ASSERT_EQ(fromRtf->paras.size(), 3);
    EXPECT_EQ(fromRtf->paras.at(0).block, RichBlock::Body);
    EXPECT_EQ(fromRtf->paras.at(0).align(), 1);
    // The run equals one that has bold and nothing else, so the large font size of the source was
    // dropped. The centring is kept, as the alignment 1 above.
    EXPECT_EQ(fromRtf->paras.at(0).runs, QList<RichRun>{styled(u"Titolo grande"_s, {.b = true})});
    EXPECT_EQ(fromRtf->paras.at(1).text(), u"normale corsivo e sottolineato caffè €"_s);
    EXPECT_EQ(fromRtf->paras.at(2).runs.first().link(), std::optional(u"https://esempio.it"_s));
    // The source underlines the text of the link. A link brings its own look, so that underline is
    // not kept as a trait.
    EXPECT_FALSE(fromRtf->paras.at(2).runs.first().underline().has_value());
    // Input that is not RTF gives no document at all, which a caller can tell apart from an empty
    // one.
    EXPECT_FALSE(ForeignText::fromRtf("non è rtf"));

    // HTML through the paste, an image left out and nothing fetched.
    load({para(u"ab"_s)});
    select(1, 1);
    auto *html = new QMimeData; // the clipboard takes it
    // The paragraphs go in between "a" and "b", so the first starts with the old "a" and the last
    // ends with the old "b".
    html->setHtml(u"<p style='text-align:right'><b style='font-size:24pt'>Uno</b> "
                  "<img src='file:///etc/passwd'><a href='https://x.it'><u>due</u></a></p>"
                  "<p><s>tre</s></p>"_s);
    // The same words as plain text. The paste has to prefer the HTML, since the bold, the link and
    // the strike checked below are not in this form.
    html->setText(u"Uno due\ntre"_s);
    QApplication::clipboard()->setMimeData(html, QClipboard::Clipboard);
    key(Qt::Key_V, Qt::ControlModifier);
    // The clipboard is shared by the whole program, so it is emptied for the tests that follow.
    QApplication::clipboard()->clear();
    ASSERT_EQ(published.paras.size(), 2);
    EXPECT_EQ(published.paras.at(0).text(), u"aUno due"_s);
    // Run 0 is the "a" that was already there. This run has bold alone, so the 24 point size was
    // dropped.
    EXPECT_EQ(published.paras.at(0).runs.at(1), styled(u"Uno"_s, {.b = true}));
    EXPECT_EQ(published.paras.at(0).runs.last(), RichTest::link(u"due"_s, u"https://x.it"_s));
    EXPECT_EQ(published.paras.at(1).runs.first(), styled(u"tre"_s, {.s = true}));
    EXPECT_EQ(published.paras.at(1).text(), u"treb"_s);
    // Qt puts the character U+FFFC in the text where an image stands. One left behind would show
    // that the image was taken in.
    EXPECT_FALSE(published.plain().contains(QChar(0xFFFC)));
}

// Watches a folder and a local port while HTML that names both is pasted, laid out and drawn. Both
// watchers are set up before the paste and read only at the end, so a late attempt counts as well.
TEST_F(RichEditingTest, PastedHtmlFetchesNothingItRefersTo)
{
    // Local files the HTML names, watched for any opening or reading.
    QTemporaryDir dir;
    for (const QString &name :
         {u"foto.png"_s, u"stile.css"_s, u"importato.css"_s, u"sfondo.png"_s}) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(name.endsWith(u".css"_s) ? "p { color: red }" : "\x89PNG");
    }
    // Added only after the files were written, so the test's own opening of them is not reported.
    // Non-blocking, because the result hoped for is that there is nothing to read, and a blocking
    // read would then hang.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // The guard closes the descriptor on the early returns of the ASSERT lines too.
    const auto closeWatch = qScopeGuard([watch] { ::close(watch); });
    ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(dir.path()).constData(),
                                  IN_OPEN | IN_ACCESS),
              0);
    // A remote server the HTML names, listening for any connection.
    const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    ASSERT_GE(server, 0);
    const auto closeServer = qScopeGuard([server] { ::close(server); });
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // The port is left at zero, so the system picks a free one and getsockname reads it back for
    // the address in the HTML.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(::bind(server, reinterpret_cast<sockaddr *>(&address), sizeof address), 0);
    // Once the socket listens, the system completes a connection and queues it without a call to
    // accept. An attempt made during the paste is therefore still there to be found at the end.
    ASSERT_EQ(::listen(server, 8), 0);
    ASSERT_EQ(::getsockname(server, reinterpret_cast<sockaddr *>(&address), &length), 0);
    const QString remote = u"http://127.0.0.1:%1"_s.arg(ntohs(address.sin_port));
    const QString local = QUrl::fromLocalFile(dir.path()).toString();

    load({para(u"ab"_s)});
    select(1, 1);
    auto *html = new QMimeData; // the clipboard takes it
    // %1 is the local folder and %2 the server, so both kinds of address are tried for linked and
    // imported styles and for images. Both are filled in by one call to arg, which does not look
    // for markers again in the text it has just put in.
    html->setHtml(u"<html><head><link rel='stylesheet' href='%1/stile.css'>"
                  "<link rel='stylesheet' href='%2/stile.css'>"
                  "<style>@import url('%1/importato.css'); @import url('%2/importato.css');"
                  "p { background-image: url('%1/sfondo.png') }</style></head>"
                  "<body><p>Uno <img src='%1/foto.png'> due</p>"
                  "<p><img src='%2/foto.png'>tre <img src='%1/foto.png' width='20'></p>"
                  "</body></html>"_s.arg(local, remote));
    QApplication::clipboard()->setMimeData(html, QClipboard::Clipboard);
    key(Qt::Key_V, Qt::ControlModifier);
    QApplication::clipboard()->clear();
    ASSERT_EQ(published.paras.size(), 2);
    // Two spaces, because the image stood between them and left nothing in its place.
    EXPECT_EQ(published.paras.at(0).text(), u"aUno  due"_s);
    EXPECT_EQ(published.paras.at(1).text(), u"tre b"_s);
    // The text laid out and drawn, the events handled: still nothing.
    view->viewport()->grab();
    // Loading that was only queued by the paste or the drawing gets its turn here, before the
    // watchers are read.
    QCoreApplication::processEvents();

    char events[4096];
    EXPECT_LT(::read(watch, events, sizeof events), 0) << "a file the HTML names was opened";
    // EAGAIN says that the queue was empty. Another error would also make the read negative, but
    // would prove nothing about the files.
    EXPECT_EQ(errno, EAGAIN);
    EXPECT_LT(::accept(server, nullptr, nullptr), 0) << "the HTML's server was called";
}

// Drops two local files in the middle of a word and checks what the host is asked to store and
// where its answer goes. The host's answer is text with a link, and the view turns that into an
// attachment paragraph.
TEST_F(RichEditingTest, DroppedFilesBecomeAttachmentParagraphs)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"relazione.pdf"_s);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4");
    file.close();
    QList<AttachmentSource> received;
    // Keeps the sources for the checks and answers for one file only, so one attachment paragraph
    // is expected although two sources were sent.
    host.onAttach = [&received](const QList<AttachmentSource> &files) {
        received = files;
        return u"[relazione.pdf](allegato:ABC)"_s;
    };
    load({para(u"primadopo"_s)});

    QMimeData mime;
    // No file called "manca" is created. It has to reach the store all the same, as the view does
    // not sort out the files itself.
    mime.setUrls({QUrl::fromLocalFile(path), QUrl::fromLocalFile(dir.filePath(u"manca"_s))});
    // Measured with the caret after "prima". The caret then goes back to the start, so the
    // attachment can only land in the middle if the drop follows the mouse point and not the
    // caret.
    const QRect caretAt = [this] {
        select(5, 5);
        return view->cursorRect();
    }();
    select(0, 0);
    // A drop reaches the view that took the drag as it entered.
    const auto drop = [&] {
        QDragEnterEvent enter(caretAt.center(), Qt::CopyAction, &mime, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent dropped(caretAt.center(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &dropped);
    };
    drop();
    // Every local file goes to the store, which copies it or says why not.
    ASSERT_EQ(received.size(), 2);
    EXPECT_EQ(received.first().path, QFileInfo(path).absoluteFilePath());
    EXPECT_TRUE(received.first().data.isEmpty()); // the store copies the file itself
    EXPECT_EQ(received.first().name, u"relazione.pdf"_s);
    EXPECT_EQ(received.last().name, u"manca"_s);
    // The word is split at the drop point and the attachment gets a paragraph of its own between
    // the halves.
    ASSERT_EQ(published.paras.size(), 3);
    EXPECT_EQ(published.paras.at(0).text(), u"prima"_s);
    EXPECT_EQ(published.paras.at(1).runs.first().attachment(), std::optional(u"ABC"_s));
    EXPECT_EQ(published.paras.at(2).text(), u"dopo"_s);

    // A store that could not copy answers nothing, and nothing is inserted.
    host.onAttach = [](const QList<AttachmentSource> &) {
        return QString();
    };
    const RichDoc before = published;
    // An empty answer must not split the paragraph or leave an empty one behind, so the document
    // is compared as a whole.
    drop();
    EXPECT_EQ(current(), before);
}

// The clipboard holds only image data, with no file and no name. The view has to make up the name
// and encode the picture before it can hand it to the host.
TEST_F(RichEditingTest, ScreenshotOnTheClipboardIsAttachedAsAPicture)
{
    QList<AttachmentSource> received;
    host.onAttach = [&received](const QList<AttachmentSource> &files) {
        received = files;
        return u"![Immagine.png](allegato:IMG)"_s;
    };
    load({para(QString())});
    QImage picture(8, 8, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    auto *mime = new QMimeData;
    mime->setImageData(picture);
    QApplication::clipboard()->setMimeData(mime);
    key(Qt::Key_V, Qt::ControlModifier);
    QApplication::clipboard()->clear();
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.first().name, u"Immagine.png"_s);
    // Decoding the bytes shows that they really are a PNG. If that failed, the image would be null
    // with size 0 × 0 and the comparison would not hold.
    EXPECT_TRUE(QImage::fromData(received.first().data, "PNG").size() == QSize(8, 8));
}

TEST_F(RichEditingTest, InsertedLinksAndTablesLandWhereExpected)
{
    load({para(u"vedi altro"_s)});
    // The range is a start and a length: 5 characters from position 5, the word "altro". The link
    // replaces it and a space is added after it, giving "vedi ", the link and " ", with the caret
    // at 11, after the space and out of the link.
    controller.insertLink(u"Altro"_s, {5, 5});
    ASSERT_EQ(published.paras.first().runs.size(), 3);
    EXPECT_EQ(published.paras.first().runs.at(1).link(), std::optional(u"nota:Altro"_s));
    EXPECT_EQ(published.paras.first().text(), u"vedi Altro "_s);
    EXPECT_EQ(view->textCursor().position(), 11);

    load({para(u"prima dopo"_s)});
    select(5, 5);
    // The result is the position of the table. "prima" ends at 5, the break takes one place, and
    // the table's own paragraph starts at 6.
    EXPECT_EQ(commands().insertTable({{u"A"_s, u"B"_s}, {u"1"_s, u"2"_s}}), 6);
    ASSERT_EQ(published.paras.size(), 3);
    EXPECT_EQ(published.paras.at(1).runs.first().table(),
              std::optional(QList<QStringList>{{u"A"_s, u"B"_s}, {u"1"_s, u"2"_s}}));
    // What followed the caret moves into a paragraph after the table, with its leading space
    // untouched.
    EXPECT_EQ(published.paras.at(2).text(), u" dopo"_s);

    // Works out what a link opens: blanks around a note's name are cut, a name that starts with
    // the folder sign points to a folder instead of a note, and a web address passes through
    // unchanged.
    EXPECT_EQ(ForeignText::openTarget(u"nota:  Diario \t"_s), u"nota:Diario"_s);
    EXPECT_EQ(ForeignText::openTarget(u"nota:\U0001F4C1 Lavoro"_s), u"cartella:Lavoro"_s);
    EXPECT_EQ(ForeignText::openTarget(u"https://a.it"_s), u"https://a.it"_s);
}
