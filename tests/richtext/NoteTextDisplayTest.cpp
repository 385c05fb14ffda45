/*
 * Drives a live NoteTextView and checks what the reader sees: margins, list numbers, folding,
 * dimming, scrolling and painted pixels. A test loads a RichDoc, moves the caret or types, then
 * compares the published document, the layout's geometry or a grabbed picture. Once a note is
 * loaded, a changed style goes in through updateView() and a changed focus option through
 * applyFocusOptions(). Scrolling, painting and table placement may finish later, so those tests
 * process events or wait before they look.
 */
#include "NoteTextViewFixture.h"

#include "richtext/ParagraphFlowLayout.h"
#include "richtext/RichLayoutManager.h"
#include "richtext/RichTableView.h"
#include "support/Waits.h"

#include "appearance/Typography.h"
#include "support/Pixels.h"
#include "support/RichTestSupport.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDir>
#include <QPaintEvent>
#include <QRegion>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <limits>

using namespace Qt::Literals::StringLiterals;

TEST_F(NoteTextViewTest, SizeChangeRelaysOutWithoutReload)
{
    load(RichDoc({para(u"voce"_s, RichBlock::Body, RichList::Bullet)}));
    caret(2);
    inputs.style.size = 20;
    // Only the style differs from what the view already shows, so the caret has to stay at 2 while
    // the bullet's margin is worked out again, giving 32 at size 20.
    view.updateView(published, inputs);
    EXPECT_EQ(view.textCursor().position(), 2);
    EXPECT_EQ(view.document()->begin().blockFormat().leftMargin(), 32);
    EXPECT_EQ(current(), RichDoc({para(u"voce"_s, RichBlock::Body, RichList::Bullet)}));
}

TEST_F(NoteTextViewTest, UpdatesReloadOnlyOutsideChanges)
{
    load(RichDoc({para(u"uno due tre"_s)}));
    caret(8);
    type(u"x"_s);
    const RichDoc mine = published;
    int loads = 0;
    QObject::connect(view.coordinator()->document(), &QTextDocument::modificationChanged,
                     [&] { ++loads; });
    view.updateView(mine, inputs); // the document it published: no reload
    // The typed x moved the caret from 8 to 9. Both the caret and the undo history must outlive
    // the update, or typing would be disturbed each time the note comes back to the view.
    EXPECT_EQ(view.textCursor().position(), 9);
    EXPECT_TRUE(view.document()->isUndoAvailable());

    inputs.style.accent = Qt::darkGreen; // style only: restyle, caret kept
    view.updateView(mine, inputs);
    EXPECT_EQ(view.textCursor().position(), 9);
    EXPECT_TRUE(view.document()->isUndoAvailable());

    view.updateView(RichDoc({para(u"ab"_s)}), inputs); // changed elsewhere: reload, clamp
    EXPECT_EQ(current(), RichDoc({para(u"ab"_s)}));
    // The new text has caret positions 0 to 2, so the caret at 9 is brought back to its end.
    EXPECT_EQ(view.textCursor().position(), 2);
}

TEST_F(NoteTextViewTest, StateFollowsTheCaret)
{
    RichRun bold = RichTest::run(u"forte"_s);
    bold.setBold(true);
    bold.setColor(2);
    RichPara p = para(u"Ciao "_s, RichBlock::Body, RichList::Check, 1);
    p.runs << bold;
    load(RichDoc({p}));
    // The text reads "Ciao forte" and the bold run begins at position 5, so 7 lies inside it and 2
    // in the plain run before it.
    caret(7);
    EXPECT_TRUE(controller.state().bold);
    EXPECT_EQ(controller.state().color, 2);
    EXPECT_EQ(controller.state().list, RichList::Check);
    EXPECT_EQ(controller.state().indent, 1);
    caret(2);
    EXPECT_FALSE(controller.state().bold);
    load(RichDoc());
    // Loading an empty note must clear the list, indent and colour left over from the paragraph
    // before.
    EXPECT_EQ(controller.state(), RichState());
}

TEST_F(NoteTextViewTest, DimmingFollowsTheParagraph)
{
    controller.dimOthers = true;
    load(RichDoc({para(u"uno"_s), para(u"due"_s), para(u"tre"_s)}));
    // The word uno and its separator take positions 0 to 3, so 5 falls in due, block 1.
    caret(5);
    auto alphaOf = [&](int blockNumber) {
        // The looks as the paragraph is laid out and drawn.
        const QTextBlock block = view.document()->findBlockByNumber(blockNumber);
        // The rectangle is thrown away: asking for it gets the paragraph laid out, and only then
        // are its formats read.
        view.document()->documentLayout()->blockBoundingRect(block);
        const auto formats = block.layout()->formats();
        // A paragraph without formats gives -1, which is near neither 0.28 nor 1, so missing looks
        // fail the test instead of passing for a dimmed or a full one.
        return formats.isEmpty() ? -1.0 : formats.first().format.foreground().color().alphaF();
    };
    EXPECT_NEAR(alphaOf(0), 0.28, 0.01);
    EXPECT_NEAR(alphaOf(1), 1.0, 0.01);
    caret(0);
    EXPECT_NEAR(alphaOf(0), 1.0, 0.01);
    EXPECT_NEAR(alphaOf(1), 0.28, 0.01);
    controller.dimOthers = false;
    // The caret is still in paragraph 0, so paragraph 1 can only return to full strength because
    // the option was switched off.
    controller.applyFocusOptions();
    EXPECT_NEAR(alphaOf(1), 1.0, 0.01);
    EXPECT_FALSE(view.document()->isUndoAvailable()); // looks never enter the undo stack
}

TEST_F(NoteTextViewTest, CheckBoxClickTogglesOneItem)
{
    load(RichDoc({para(u"compra il latte"_s, RichBlock::Body, RichList::Check)}));
    RichLayoutManager &layout = view.coordinator()->layout();
    const QTextBlock block = view.document()->begin();
    // A line's rectangle is relative to its paragraph's layout; adding the layout's position gives
    // document coordinates, which checkboxParagraph() is asked in.
    const QRectF line = block.layout()->lineAt(0).rect().translated(block.layout()->position());
    const QPointF box(13, line.center().y());
    ASSERT_EQ(layout.checkboxParagraph(box), 0);
    // The area that answers is larger than the box: it reaches left to x = -9, 5 above the line, 6
    // below it and right to x = 30. At x = 32, or 9 below the line, there is no hit. The result is
    // an optional, so paragraph 0 counts as a hit and only an empty result as a miss.
    EXPECT_EQ(layout.checkboxParagraph(QPointF(-9, line.top() - 5)), 0);
    EXPECT_EQ(layout.checkboxParagraph(QPointF(26 + 4, line.bottom() + 6)), 0);
    EXPECT_FALSE(layout.checkboxParagraph(QPointF(26 + 6, line.center().y())));
    EXPECT_FALSE(layout.checkboxParagraph(QPointF(13, line.bottom() + 9)));
    // Mouse events use viewport coordinates, so the scroll offset is taken off the document point.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {},
                      (box - QPointF(0, view.verticalScrollBar()->value())).toPoint());
    EXPECT_TRUE(first().done);
    undo();
    // The tick is an edit like others, so one undo takes it back.
    EXPECT_FALSE(current().paras.first().done);
}

TEST_F(NoteTextViewTest, NumberingAndChevrons)
{
    load(RichDoc({para(u"uno"_s, RichBlock::Body, RichList::Number),
                  para(u"due"_s, RichBlock::Body, RichList::Number),
                  para(u"sotto"_s, RichBlock::Body, RichList::Bullet, 1),
                  para(u"tre"_s, RichBlock::Body, RichList::Number), para(QString()),
                  para(u"uno"_s, RichBlock::Body, RichList::Number),
                  para(u"trattino"_s, RichBlock::Body, RichList::Dash),
                  para(u"uno"_s, RichBlock::Body, RichList::Number),
                  para(u"Titolo"_s, RichBlock::Title), para(u"Titolo"_s, RichBlock::Title),
                  para(u"Capitolo"_s, RichBlock::Heading), para(QString(), RichBlock::Heading),
                  para(u"testo"_s)}));
    const RichLayoutManager &layout = view.coordinator()->layout();
    QList<int> numbers;
    for (QTextBlock b = view.document()->begin(); b.isValid(); b = b.next())
        numbers << layout.number(b);
    // The indented bullet does not break the count, so tre gets 3 after uno and due. An empty
    // plain paragraph or a dash item at the same level does, and the next number is 1 again.
    // Paragraphs that carry no number give 0.
    EXPECT_EQ(numbers, (QList<int>{1, 2, 0, 3, 0, 1, 0, 1, 0, 0, 0, 0, 0}));
    const QTextDocument *doc = view.document();
    // A section ends at the next heading of the same level, so title 8 holds nothing to fold,
    // while title 9 holds the chapter beneath it.
    EXPECT_FALSE(layout.foldable(doc->findBlockByNumber(8))); // title before title
    EXPECT_TRUE(layout.foldable(doc->findBlockByNumber(9))); // title before heading
    EXPECT_FALSE(layout.chevronRect(doc->findBlockByNumber(11))); // only its line break
    const auto chevron = layout.chevronRect(doc->findBlockByNumber(9));
    ASSERT_TRUE(chevron.has_value());
    // The toggle still answers 15 to the right of the chevron's centre, and what it returns is the
    // heading's position in the text, not its block number.
    EXPECT_EQ(layout.foldToggle(chevron->center() + QPointF(15, 0)),
              doc->findBlockByNumber(9).position());
    // Title 8 has a place for a chevron although it has nothing to fold, so the click itself must
    // be refused.
    EXPECT_FALSE(layout.foldToggle(layout.chevronRect(doc->findBlockByNumber(8))->center()));
}

TEST_F(NoteTextViewTest, ControllerWithoutTextView)
{
    EditorController lone;
    EXPECT_EQ(lone.selectedRange(), (std::pair{0, 0}));
    EXPECT_TRUE(lone.string().isEmpty());
    EXPECT_TRUE(lone.selectedText().isEmpty());
    EXPECT_TRUE(lone.headings().isEmpty());
    lone.undo();
    // The tick already reads 1 right after undo(), whereas noteEdit() waits for the event loop: it
    // still reads 1 after the call and 2 once events are processed.
    EXPECT_EQ(lone.editTick(), 1);
    lone.noteEdit();
    EXPECT_EQ(lone.editTick(), 1);
    QCoreApplication::processEvents();
    EXPECT_EQ(lone.editTick(), 2);
}

TEST_F(NoteTextViewTest, ControllerReachesTheLiveText)
{
    load(RichDoc({para(u"Titolo"_s, RichBlock::Title), para(u"corpo"_s)}));
    QTextCursor cursor = view.textCursor();
    // Titolo takes positions 0 to 5 and its separator 6, so corpo runs from 7 to 12. The range is
    // reported as start and length, {7, 5}, not as start and end.
    cursor.setPosition(7);
    cursor.setPosition(12, QTextCursor::KeepAnchor);
    view.setTextCursor(cursor);
    EXPECT_EQ(controller.selectedRange(), (std::pair{7, 5}));
    EXPECT_EQ(controller.selectedText(), u"corpo"_s);
    EXPECT_EQ(controller.string(), u"Titolo\ncorpo"_s);
    ASSERT_EQ(controller.headings().size(), 1);
    EXPECT_EQ(controller.headings().first().title, u"Titolo"_s);
}

TEST_F(NoteTextViewTest, SampleNoteScreenshot)
{
    const RichRun link = RichTest::link(u"un collegamento"_s, u"nota:Ricette"_s);
    RichRun high = RichTest::run(u" evidenziato"_s);
    high.setHighlight(0);
    RichPara mixed = para(u"Testo con "_s);
    mixed.runs << link << high;
    RichRun chip = RichTest::run(richAttachmentChar);
    chip.setAttachment(u"F00D"_s);
    RichPara attachment = para(u"Allegato: "_s);
    attachment.runs << chip;
    // The chip's label comes from this callback, which gives the same name whatever the id.
    inputs.note.attachmentName = [](const QString &) {
        return std::optional(u"preventivo.pdf"_s);
    };
    inputs.style.codeBackground = QColor(0xEE, 0xE6, 0xD8);
    inputs.style.accent = QColor(0xE0, 0x45, 0x7B);
    load(RichDoc({para(u"Taccuino di prova"_s, RichBlock::Title), mixed,
                  para(u"primo"_s, RichBlock::Body, RichList::Number),
                  para(u"secondo"_s, RichBlock::Body, RichList::Number),
                  para(u"punto"_s, RichBlock::Body, RichList::Bullet, 1),
                  para(u"fatto"_s, RichBlock::Body, RichList::Check, 0, true),
                  para(u"da fare"_s, RichBlock::Body, RichList::Check),
                  para(u"Una citazione"_s, RichBlock::Quote), para(u"let x = 1"_s, RichBlock::Mono),
                  para(u"print(x)"_s, RichBlock::Mono), attachment}));
    const QImage shot = view.grab().toImage();
    // The picture is kept for looking at by eye, in the temporary folder unless the variable names
    // another one.
    const QString folder = qEnvironmentVariable("PLUMORA_TEST_OUTPUT", QDir::tempPath());
    QDir().mkpath(folder);
    EXPECT_TRUE(shot.save(folder + u"/richtext-sample.png"_s));

    // The code block's background is drawn behind its text.
    const QTextBlock code = view.document()->findBlockByNumber(8);
    const QRectF codeRect = view.document()->documentLayout()->blockBoundingRect(code);
    // Near the right edge the short code line has no letters, so the pixel there shows the bare
    // background.
    const QPoint inside = (QPointF(view.width() - 30, codeRect.center().y())).toPoint();
    // The grabbed picture is in device pixels: on a screen with ratio 2, the point (100, 50) is
    // read at (200, 100).
    EXPECT_EQ(shot.pixelColor(inside * shot.devicePixelRatio()).rgb(),
              inputs.style.codeBackground.rgb());
    // Consecutive code paragraphs share one box: the gap between them is filled.
    const QRectF nextRect = view.document()->documentLayout()->blockBoundingRect(code.next());
    const QPoint between =
            QPointF(view.width() - 30, (codeRect.bottom() + nextRect.top()) / 2).toPoint();
    EXPECT_EQ(shot.pixelColor(between * shot.devicePixelRatio()).rgb(),
              inputs.style.codeBackground.rgb());
    // The ticked box is filled with the accent colour.
    const QTextBlock done = view.document()->findBlockByNumber(5);
    const QRectF doneRect = view.document()->documentLayout()->blockBoundingRect(done);
    bool accentFound = false;
    // The box is drawn in the strip to the left of the text, so only x from 2 to 25 is searched.
    // The match must be exact, which the box's filled inside can give and its smoothed edges may
    // not.
    for (int x = 2; x < 26 && !accentFound; ++x) {
        for (int y = int(doneRect.top()); y < int(doneRect.bottom()) && !accentFound; ++y)
            accentFound = shot.pixelColor(QPoint(x, y) * shot.devicePixelRatio()).rgb()
                          == inputs.style.accent.rgb();
    }
    EXPECT_TRUE(accentFound);
}

TEST_F(NoteTextViewTest, ValuesFromElsewhereNeverBreakTheEditor)
{
    RichRun wild = RichTest::run(u"strano"_s);
    wild.setColor(99);
    wild.setHighlight(-5);
    // NaN makes every ordered comparison false, so a check such as "below the minimum" lets it
    // through; a merely huge size, as in the next run, would not show that.
    wild.setSize(std::numeric_limits<double>::quiet_NaN());
    wild.setFont(u"gotico"_s);
    RichRun huge = RichTest::run(u"enorme"_s);
    huge.setSize(1e9);
    RichRun table = RichTest::run(richAttachmentChar);
    table.setTable(QList<QStringList>{});
    table.setTableWidths(QList<double>{std::numeric_limits<double>::quiet_NaN(), -1, 1e300});
    RichPara deep = para(QString(), RichBlock::Body, RichList::Number, 1000000);
    // The indent is far beyond any depth that fits on the page, and the list kind makes the layout
    // work out a number for it too.
    deep.runs = {wild, huge};
    deep.setAlign(99);
    RichPara tablePara;
    tablePara.setIndent(-4);
    tablePara.runs = {table};
    load(RichDoc({deep, tablePara, para(u"fine"_s, RichBlock::Quote, RichList::Check, -1)}));
    // Grabbing the view forces a layout and a paint with all of these values in place.
    EXPECT_FALSE(view.grab().isNull());
    caret(3);
    type(u"x"_s);
    // Typing makes the view publish the note, so this looks at what comes back out after the odd
    // values have passed through the editor.
    EXPECT_EQ(published.paras.size(), 3);
    EXPECT_EQ(published.paras.at(0).indent(), 1000000); // kept as stored, drawn at a sane depth
    // The drawn margin stays below 26 * 14 = 364, however deep the stored indent is.
    EXPECT_LT(view.document()->begin().blockFormat().leftMargin(), 26 * 14);
}

TEST_F(NoteTextViewTest, FoldedHeadingsShowTheirChevronAndHideTheirSection)
{
    load(RichDoc({para(u"Capitolo"_s, RichBlock::Heading), para(u"Capitolo"_s, RichBlock::Heading),
                  para(u"nascosto"_s, RichBlock::Body, RichList::Bullet)}));
    RichLayoutManager &layout = view.coordinator()->layout();
    const QTextBlock first = view.document()->begin();
    const auto chevron = layout.chevronRect(first);
    ASSERT_TRUE(chevron.has_value());
    EXPECT_FALSE(layout.foldToggle(chevron->center())); // same level follows: no fold
    // The first two numbers match the second Capitolo, which starts at 9, after eight letters and
    // a separator, and is 8 letters long. With the fold in place the first heading answers clicks
    // it refused just above, so that what is hidden can be opened again.
    layout.folded = {{9, 8, 0}};
    EXPECT_EQ(layout.foldToggle(chevron->center() + QPointF(-9, 7)), 0);
    // A click 9 to the left and 7 down still counts, one 20 below the centre does not.
    EXPECT_FALSE(layout.foldToggle(chevron->center() + QPointF(0, 20)));
}

TEST_F(NoteTextViewTest, AKeystrokeRestylesOnlyItsParagraph)
{
    QList<RichPara> paras;
    for (int i = 0; i < 50; ++i)
        paras << para(u"riga %1"_s.arg(i));
    load(RichDoc(paras));
    const auto *flow = qobject_cast<ParagraphFlowLayout *>(view.document()->documentLayout());
    ASSERT_TRUE(flow);
    flow->documentSize(); // a short note is laid out and styled whole
    // Read only after the whole note is laid out; paragraphs styled later would otherwise add to
    // the count and blur the keystroke's own share.
    const int styled = flow->styledCount();
    EXPECT_GE(styled, 50);
    const QTextBlock near = view.document()->findBlockByNumber(2);
    caret(near.position() + 2);
    type(u"x"_s);
    // Moving the caret and typing one letter may together style one paragraph and no more, or
    // typing would slow down as notes grow.
    EXPECT_EQ(flow->styledCount(), styled + 1);
    EXPECT_FALSE(near.layout()->formats().isEmpty());
}

TEST_F(NoteTextViewTest, TypewriterKeepsTheCaretLineHigh)
{
    QList<RichPara> paras;
    for (int i = 0; i < 80; ++i)
        paras << para(u"riga %1"_s.arg(i));
    load(RichDoc(paras));
    controller.typewriter = true;
    controller.applyFocusOptions();
    const int visible = view.viewport()->height();
    // The empty room of half a viewport below the text lets the last paragraphs rise to the
    // caret's height; without it the scroll could stop at the end of the text first.
    EXPECT_EQ(view.bottomInset(), visible / 2);
    caret(view.document()->findBlockByNumber(70).position());
    EXPECT_TRUE(Waits::animationsSettled(&view)); // the scroll is animated
    const int caretMiddle = view.cursorRect().center().y();
    // In a viewport 600 high the middle of the caret belongs at 270, give or take 3 for rounding.
    EXPECT_NEAR(caretMiddle, visible * 0.45, 3);
    controller.typewriter = false;
    controller.applyFocusOptions();
    EXPECT_EQ(view.bottomInset(), 0);
}

TEST_F(NoteTextViewTest, RevealPutsTheCaretInsideTheTextAndScrollsToIt)
{
    QList<RichPara> paras;
    for (int i = 0; i < 200; ++i)
        paras.append(para(u"riga %1 — 東京 🍎"_s.arg(i)));
    load(RichDoc(paras));
    NoteTextCoordinator *engine = view.coordinator();
    // characterCount() includes the last paragraph's separator, so the last place a caret can
    // stand is one less.
    const int length = engine->document()->characterCount() - 1;

    struct Case
    {
        int location;
        int expected;
    };
    // A place before the text goes to 0 and one past it to the end, while one inside is kept as it
    // is.
    for (const Case &c : {Case{-5, 0}, Case{7, 7}, Case{length + 100, length}}) {
        engine->reveal(c.location);
        EXPECT_EQ(view.textCursor().position(), c.expected) << c.location;
        EXPECT_FALSE(view.textCursor().hasSelection());
    }
    // The end of a long text is brought into view.
    QCoreApplication::processEvents();
    EXPECT_GT(view.verticalScrollBar()->value(), 0);
    EXPECT_TRUE(view.viewport()->rect().contains(view.cursorRect().center()));
}

// Pixels of strong colour in a rectangle of a picture.
static int colourfulPixels(const QImage &shot, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = Pixels::at(shot, x, y);
            // Saturation alone is not enough, since near-black pixels can score high: (10, 4, 4)
            // has saturation 0.6 but a brightness of only 0.04. The brightness limit drops those,
            // and the alpha limit drops pixels that are mostly transparent.
            if (pixel.alphaF() > 0.5 && pixel.hsvSaturationF() > 0.4 && pixel.valueF() > 0.3)
                ++count;
        }
    }
    return count;
}

TEST_F(NoteTextViewTest, EmojiAreDrawnInColourInEveryDesign)
{
    if (Typography::emojiFamily().isEmpty())
        GTEST_SKIP() << "no colour emoji font installed";
    view.clearFocus(); // no caret in the accent colour
    // The sans and mono faces have black outlines of their own for these.
    for (FontStyle design : {FontStyle::Serif, FontStyle::Sans, FontStyle::Mono}) {
        inputs.style.design = design;
        load(RichDoc({para(u"Oggi 😀 e ❤️ fine"_s), para(u"niente"_s, RichBlock::Mono)}));
        const QImage shot = view.grab().toImage();
        const QString text = view.coordinator()->text();
        for (const QString &emoji : {u"😀"_s, u"❤️"_s}) {
            // indexOf() and size() count UTF-16 units, as cursor positions do. Both emoji take
            // two: a surrogate pair for the face, the heart and its variation selector for the
            // other.
            const int at = int(text.indexOf(emoji));
            QTextCursor from(view.document());
            from.setPosition(at);
            QTextCursor to(view.document());
            to.setPosition(at + int(emoji.size()));
            // The area lies between the caret before the emoji and the caret after it. Caret
            // rectangles are in viewport coordinates while the picture is of the whole view, so
            // the area is moved by the viewport's place in it.
            const QRect area =
                    QRect(view.cursorRect(from).topLeft(), view.cursorRect(to).bottomLeft())
                            .translated(view.viewport()->pos());
            EXPECT_GT(colourfulPixels(shot, area), 20)
                    << fontStyles.raw(design).toStdString() << " " << emoji.toStdString();
        }
        // The plain words keep the text colour.
        QTextCursor word(view.document());
        word.setPosition(0);
        QTextCursor wordEnd(view.document());
        // Positions 0 to 4 cover Oggi, which must not hold a single coloured pixel.
        wordEnd.setPosition(4);
        EXPECT_EQ(colourfulPixels(shot, QRect(view.cursorRect(word).topLeft(),
                                              view.cursorRect(wordEnd).bottomLeft())
                                                .translated(view.viewport()->pos())),
                  0);
    }
}

TEST_F(NoteTextViewTest, TablesAreDrawnInTheText)
{
    // Without the focus no caret is drawn that could be counted as ink.
    view.clearFocus();
    RichRun table = RichTest::run(richAttachmentChar);
    table.setTable(QList<QStringList>{{u"Nome"_s, u"Voto"_s}, {u"Anna"_s, u"30"_s}});
    RichPara tablePara;
    tablePara.runs = {table};
    load(RichDoc({para(u"sopra"_s), tablePara, para(u"sotto"_s)}));
    const QTextBlock block = view.document()->findBlockByNumber(1);
    const QRectF room = view.document()->documentLayout()->blockBoundingRect(block);
    ASSERT_GT(room.height(), 20);
    // The table's cells are a view laid over the text once the text is placed.
    ASSERT_EVENTUALLY(std::any_of(view.viewport()->children().begin(),
                                  view.viewport()->children().end(), [](QObject *child) {
                                      // Finding the child is not enough: it must also be shown and
                                      // have a real height, or the picture could be taken before
                                      // the table is placed.
                                      auto *table = qobject_cast<RichTableView *>(child);
                                      return table && !table->isHidden() && table->height() > 20;
                                  }));
    const QImage shot = view.viewport()->grab().toImage();
    // The bottom right corner lies clear of the three short paragraphs and gives the paper's
    // colour that the table's pixels are compared with.
    const QColor paper = shot.pixelColor(shot.width() - 2, shot.height() - 2);
    int inked = 0;
    for (int y = int(room.top()); y < int(room.bottom()); ++y)
        for (int x = int(room.left()); x < int(room.right()); ++x)
            if (shot.rect().contains(x, y) && shot.pixelColor(x, y) != paper)
                ++inked;
    // The grid and the cells' words, not an empty room.
    EXPECT_GT(inked, 200);
}

namespace {

// The regions a widget is asked to paint, as they come.
class PaintedRegions : public QObject
{
public:
    // Nothing has to be undone at the end: Qt drops an event filter when the filter object is
    // destroyed.
    explicit PaintedRegions(QWidget *widget) { widget->installEventFilter(this); }
    QRegion all;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            all += static_cast<QPaintEvent *>(event)->region();
        // False lets the paint go on to the widget, so the recording changes nothing on screen.
        return false;
    }
};

} // namespace

TEST_F(NoteTextViewTest, RepaintingTheLineBelowAFileChipRedrawsTheChip)
{
    RichRun chip = RichTest::run(richAttachmentChar);
    chip.setAttachment(u"F00D"_s);
    RichPara attachment = para(u"Allegato: "_s);
    attachment.runs << chip << RichTest::run(u"\u2028sotto"_s);
    inputs.note.attachmentName = [](const QString &) {
        return std::optional(u"preventivo.pdf"_s);
    };
    load(RichDoc({attachment}));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    const QTextBlock block = view.document()->begin();
    ASSERT_GE(block.layout()->lineCount(), 2);
    const QPointF blockOrigin =
            view.document()->documentLayout()->blockBoundingRect(block).topLeft();
    // Paint regions come in viewport coordinates and line rectangles in document ones; this offset
    // brings the two together at the end.
    const QPointF scrolled(view.horizontalScrollBar()->value(), view.verticalScrollBar()->value());
    const QRectF chipLine = block.layout()->lineAt(0).rect().translated(blockOrigin);
    const QRectF lineBelow = block.layout()->lineAt(1).rect().translated(blockOrigin);
    // The chip hangs below its own line, into the one below.
    const QTextLine first = block.layout()->lineAt(0);
    // The test means something only if the chip reaches past its line: the baseline plus 8 must
    // lie below the line's rectangle.
    ASSERT_GT(blockOrigin.y() + first.y() + first.ascent() + 8, chipLine.bottom());

    // The layout asks for the line below alone, as when it changes.
    QApplication::processEvents();
    // Watching starts after the pending events are handled, so paints left over from showing the
    // view are not mistaken for the answer to the request below.
    PaintedRegions painted(view.viewport());
    Q_EMIT view.document()->documentLayout()->update(lineBelow);
    // The request only schedules a paint, so the region arrives once the event loop has run.
    ASSERT_EVENTUALLY(!painted.all.isEmpty());
    // The chip's line is drawn again, so the part of the chip that hangs
    // into the line below is never wiped out.
    EXPECT_TRUE(painted.all.intersects(chipLine.translated(-scrolled).toAlignedRect()));
}

namespace {

// The paragraphs whose spacing and margins are not those of the style.
QList<int> paragraphsLaidOutForAnotherStyle(const QTextDocument &text, const EditorStyle &style)
{
    QList<int> stale;
    for (QTextBlock block = text.begin(); block.isValid(); block = block.next()) {
        QTextBlockFormat expected = block.blockFormat();
        // The paragraph's own settings are read back from its format and applied again with the
        // given style. If its spacing and margins already belong to that style nothing changes;
        // any difference marks the paragraph as laid out for another one.
        RichText::applyPara(expected, RichText::para(expected), style);
        if (expected != block.blockFormat())
            stale.append(block.blockNumber());
    }
    return stale;
}

} // namespace

TEST_F(NoteTextViewTest, UndoAndRedoAfterAStyleChangeKeepTheNewLayout)
{
    load(RichDoc({para(u"Titolo"_s), para(u"voce"_s)}));
    caret(1);
    controller.setBlock(RichBlock::Heading);
    // Titolo and its separator take positions 0 to 6, so 8 is inside voce, and the two commands
    // act on different paragraphs.
    caret(8);
    controller.toggleList(RichList::Bullet);
    ASSERT_EQ(current().paras.at(0).block, RichBlock::Heading);

    inputs.style.size = 21;
    inputs.style.lineSpacing = 9;
    view.updateView(published, inputs);
    ASSERT_TRUE(paragraphsLaidOutForAnotherStyle(*view.document(), inputs.style).isEmpty());

    // One undo takes back one command; the new layout is no step of its own.
    undo();
    // The bullet was the last command, so it is the first to go, and the heading must still be
    // there.
    EXPECT_EQ(current().paras.at(1).list, RichList::None);
    EXPECT_EQ(current().paras.at(0).block, RichBlock::Heading);
    // The undo step was recorded at the old size and can bring the old spacing back with it.
    // Comparing with an empty list, not just asking isEmpty(), makes a failure print the numbers
    // of the paragraphs left behind.
    EXPECT_EQ(paragraphsLaidOutForAnotherStyle(*view.document(), inputs.style), QList<int>());
    undo();
    EXPECT_EQ(current().paras.at(0).block, RichBlock::Body);
    EXPECT_EQ(paragraphsLaidOutForAnotherStyle(*view.document(), inputs.style), QList<int>());
    redo();
    // Redo replays the commands in their first order, heading and then bullet. These formats too
    // were recorded before the style changed, so the layout is checked after each step.
    EXPECT_EQ(current().paras.at(0).block, RichBlock::Heading);
    EXPECT_EQ(paragraphsLaidOutForAnotherStyle(*view.document(), inputs.style), QList<int>());
    redo();
    EXPECT_EQ(current().paras.at(1).list, RichList::Bullet);
    EXPECT_EQ(paragraphsLaidOutForAnotherStyle(*view.document(), inputs.style), QList<int>());
}
