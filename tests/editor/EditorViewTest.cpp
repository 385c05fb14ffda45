/*
 * Exercises the editor's screen from the outside, with the store and the settings on one side and
 * the widgets on the other. A test builds a view over notes in the store, changes one side by
 * typing, dropping, resizing, setting or updating, and reads the other side to see that it
 * followed. Tests that need keyboard focus take their view from shown(), which puts it in an
 * active window; the others build the view directly and often leave it unshown. Animations,
 * spelling passes, focus moves and slow loading finish through the event loop, so the tests wait
 * on a condition before they check the result.
 */
#include "EditorFixture.h"

#include "appearance/PaperColors.h"
#include "appearance/Typography.h"
#include "editor/ActionBar.h"
#include "editor/FolderChip.h"
#include "editor/ThinScrollBar.h"
#include "richtext/BlockGeometry.h"
#include "richtext/NoteTextView.h"
#include "richtext/RichEditor.h"
#include "richtext/SpellingMarks.h"
#include "support/Waits.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QDropEvent>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMimeData>
#include <QPaintEvent>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

using namespace editortest;
using namespace fixture;

// Note 1 holds a heading and one paragraph, 19 characters as plain text with the line break; note
// 2 has neither title nor body. Tests pick between them by whether they need existing text or a
// blank start, and several replace both through setNotes.
class EditorViewTest : public EditorTest
{
protected:
    EditorViewTest()
    {
        Note first =
                note(1, QStringLiteral("Diario di bordo"), at(9), QStringLiteral("prima riga"));
        // The rich document takes the place of the plain text given just above, so "prima riga" is
        // not what the tests see.
        first.rich = RichDoc({para(QStringLiteral("Rotta"), RichBlock::Heading),
                              para(QStringLiteral("vento da nord"))});
        // The stored plain text must agree with the rich document. Without this line the body
        // would still read "prima riga", and checks such as "Rotta\nvento da nord" followed by
        // typed text would not hold.
        first.setBody(first.rich->plain());
        store->setNotes({first, note(2, QString(), at(9))});
    }

    // A screen in a shown, active window, after a field that takes the
    // window's first focus.
    EditorView *shown(int n)
    {
        // The window goes into the owning list at once, and the layout, the field and the view are
        // its children. Callers get a plain pointer that stays valid until the fixture goes, and
        // must not delete it.
        auto *host = new QWidget;
        hosts.emplace_back(host);
        auto *layout = new QVBoxLayout(host);
        auto *elsewhere = new QLineEdit(host);
        layout->addWidget(elsewhere);
        auto *view = new EditorView(*store, settings, id(n), {}, true, host);
        layout->addWidget(view, 1);
        host->resize(900, 700);
        host->show();
        host->activateWindow();
        // EXPECT and not ASSERT, because a fatal assertion returns from the function without a
        // value, which does not compile in one that returns a pointer.
        EXPECT_TRUE(QTest::qWaitForWindowActive(host));
        // With the focus parked in a neutral field, focus found later in the title or the body was
        // put there by the view or by the test, not by the window's activation.
        elsewhere->setFocus();
        return view;
    }

    // Owns the windows made by shown(), several of which can be open in one test. Members of a
    // derived class are destroyed before those of its base, so the windows go before the base
    // fixture's own members.
    std::vector<std::unique_ptr<QWidget>> hosts;

    // The object behind the body's text view, through which tests read the document as the editor
    // holds it, the style and options it was given, and its spelling marks.
    static NoteTextCoordinator *engine(EditorView &view) { return view.textView()->coordinator(); }
};

// The view reads the note while it is constructed: nothing here shows the window or runs the event
// loop before the checks.
TEST_F(EditorViewTest, ShowsTheNotesTitleAndRichBody)
{
    EditorView view(*store, settings, id(1));
    EXPECT_TRUE(view.showsNote());
    EXPECT_EQ(view.titleField()->toPlainText(), QStringLiteral("Diario di bordo"));
    EXPECT_EQ(engine(view)->currentDoc(), *live(1).rich);
    EXPECT_EQ(view.controller()->textView, view.textView());
    // isHidden() asks whether the widget itself was hidden. isVisible() would be false for every
    // child here, since the view is never shown.
    EXPECT_TRUE(view.journalChip()->isHidden());
    EXPECT_EQ(view.paper(), PaperStyle::Washi);
}

// An empty title field either asks for a title or offers the default one made from the creation
// time. Text or an attachment is enough for the default; a body of spaces, a line break and a tab
// still counts as empty.
TEST_F(EditorViewTest, TitlePlaceholderFollowsTextAndAttachments)
{
    struct Case
    {
        QString body;
        bool attachment;
        bool defaultTitle;
        int created = 9; // the hour the note was made, which the default title shows
    };
    // The last case differs from the third in its hour, 11 and not 9, which shows that the default
    // title is made from the creation time of the note passed in.
    const Case cases[] = {
            {QString(), false, false},
            {QStringLiteral(" \n\t"), false, false},
            {QStringLiteral("qualcosa"), false, true},
            {QString(), true, true},
            {QStringLiteral("un'altra nota"), false, true, 11},
    };
    EditorView view(*store, settings, id(2));
    for (const Case &c : cases) {
        // This note is built by hand and never stored. The view is asked about it directly, so the
        // cases don't disturb the note on screen.
        Note blank = note(2, QString(), at(9), c.body);
        blank.createdAt = at(c.created);
        if (c.attachment)
            blank.attachments = {Attachment{}};
        const QString expected = c.defaultTitle ? Store::defaultTitle(blank.createdAt)
                                                : QStringLiteral("Un titolo…");
        EXPECT_EQ(view.titlePlaceholder(blank), expected) << c.body.toStdString();
    }
    // The field on screen still follows the stored note 2, which is blank, and not the last case
    // of the table.
    EXPECT_EQ(view.titleField()->placeholderText(), QStringLiteral("Un titolo…"));
}

// A journal day on the note is what brings the chip out. The label has its own wording, which here
// differs from the note's title.
TEST_F(EditorViewTest, AJournalNoteShowsTheJournalLabel)
{
    Note day = note(3, QStringLiteral("12 marzo"), at(9));
    day.journalDay = QStringLiteral("2025-03-12");
    store->setNotes({day});
    EditorView view(*store, settings, id(3));
    EXPECT_FALSE(view.journalChip()->isHidden());
    EXPECT_EQ(view.journalLabel()->text(), QStringLiteral("Journal"));
}

// The view exists and is shown before the settings change, so the later checks prove that a live
// screen picks up the new values without being rebuilt or waiting for the event loop.
TEST_F(EditorViewTest, SettingsApplyAtOnce)
{
    EditorView view(*store, settings, id(1));
    view.resize(1200, 800);
    view.show();
    // The window offers 1200, more than the column needs, so the width comes from the column's own
    // limit.
    EXPECT_EQ(view.card()->width(), 720);
    EXPECT_EQ(view.titleFont().pixelSize(), 25); // 16 × 1.55, rounded

    settings.setDouble(QStringLiteral("editorFontSize"), 20);
    settings.setDouble(QStringLiteral("lineSpacing"), 3);
    settings.setString(QStringLiteral("fontStyle"), QStringLiteral("mono"));
    settings.setDouble(QStringLiteral("editorWidth"), 520);
    settings.setString(QStringLiteral("paperStyle"), QStringLiteral("kraft"));
    settings.setBool(QStringLiteral("autoList"), false);

    const EditorStyle style = engine(view)->inputs().style;
    EXPECT_EQ(style.size, 20);
    EXPECT_EQ(style.lineSpacing, 3);
    EXPECT_EQ(style.design, FontStyle::Mono);
    EXPECT_FALSE(engine(view)->inputs().autoList);
    // The title grows with the writing size by the same factor: 20 × 1.55 = 31.
    EXPECT_EQ(view.titleField()->font().pixelSize(), 31);
    // The title keeps the serif design whatever the writing font.
    EditorStyle serif;
    // A default EditorStyle carries the serif design, so its family at the same size and weight is
    // what the title must keep while the body turns to mono.
    EXPECT_EQ(view.titleField()->font().family(), serif.font(31, true).family());
    EXPECT_EQ(view.card()->width(), 520);
    EXPECT_EQ(view.paper(), PaperStyle::Kraft);
    // Text colour comes from the window's palette combined with the chosen paper, so changing the
    // paper has to reach the body's style as well as the card.
    EXPECT_EQ(style.text, view.basePalette().withPaper(PaperStyle::Kraft).text);
    // Compared with a tolerance because QColor keeps its channels as integers, and 0.7 doesn't
    // come back exactly.
    EXPECT_NEAR(style.codeBackground.alphaF(), 0.7, 0.01);

    // A narrow screen narrows the column with it.
    view.resize(400, 600);
    // The 400 wide window less 24 on either side gives 352, which is below the 520 set above, so
    // the room and not the setting decides.
    EXPECT_EQ(view.card()->width(), 400 - 2 * 24);
}

// A family can be asked for and quietly replaced by another, so the test looks at the font that
// the drawn characters resolve to rather than at the setting.
TEST_F(EditorViewTest, TheBodyIsDrawnInTheChosenWritingFont)
{
    struct Case
    {
        const char *setting;
        const char *family;
    };
    // Pairs of the stored setting value and the font family that the body must end up with.
    const Case cases[] = {
            {"serif", "DejaVu Serif"},    {"rounded", "Comfortaa"},   {"sans", "DejaVu Sans"},
            {"mono", "DejaVu Sans Mono"}, {"hand", "Dancing Script"}, {"chalk", "Comic Neue"},
    };
    EditorView view(*store, settings, id(1));
    const QTextDocument *document = view.textView()->document();
    for (const Case &c : cases) {
        // The first missing family ends the whole test as skipped; the cases before it have been
        // checked by then.
        if (!QFontDatabase::hasFamily(QString::fromLatin1(c.family)))
            GTEST_SKIP() << c.family << " is not installed";
        settings.setString(QStringLiteral("fontStyle"), QString::fromLatin1(c.setting));
        // The body paragraph, its text as drawn and the document's default.
        // The font the text is drawn with is the one the styling lays over
        // the characters.
        const QTextBlock body = document->lastBlock();
        // Guards the checks below: the last block must be the plain paragraph, because the heading
        // may be styled differently.
        ASSERT_EQ(body.text(), QStringLiteral("vento da nord"));
        // Asking for the block's rectangle makes the layout bring the block up to date. Its format
        // ranges are read next and would otherwise be those of the previous setting.
        document->documentLayout()->blockBoundingRect(body); // laid out as drawn
        const QList<QTextLayout::FormatRange> ranges = body.layout()->formats();
        ASSERT_FALSE(ranges.isEmpty());
        const QFont drawn = ranges.first().format.font();
        // QFontInfo reports the font that was really matched, while QFont::family() would only
        // repeat the request.
        EXPECT_EQ(QFontInfo(drawn).family(), QString::fromLatin1(c.family)) << c.setting;
        EXPECT_EQ(QFontInfo(document->defaultFont()).family(), QString::fromLatin1(c.family))
                << c.setting;
    }
}

// The setting and the note disagree on purpose. The note's paper has to win in the view, in the
// card with its own margin, and in the palette that the title inherits.
TEST_F(EditorViewTest, ANotesOwnPaperWinsOverTheSetting)
{
    settings.setString(QStringLiteral("paperStyle"), QStringLiteral("ivory"));
    store->setPaper(id(1), PaperStyle::Notepad);
    EditorView view(*store, settings, id(1));
    EXPECT_EQ(view.paper(), PaperStyle::Notepad);
    EXPECT_EQ(view.card()->paper(), PaperStyle::Notepad);
    EXPECT_EQ(view.card()->marginX(), 26);
    // The palette is looked up from the title field, so this also checks that the sheet's colours
    // reach a child widget. The first colour of the paper's list is the one used as its
    // background.
    EXPECT_EQ(PaletteEnvironment::of(view.titleField()).paper,
              rgbColor(PaperColors::colors(PaperStyle::Notepad)->at(0)));
}

// Two palettes are in play: the base one follows the surrounding window, and the paper one follows
// the sheet. Either can be dark while the other is light, and the border depends on both.
TEST_F(EditorViewTest, ADarkThemeKeepsALightPaperWithADarkerBorder)
{
    QWidget root;
    // Set on the parent before the view is made, so the view starts in the dark theme. Line by
    // line below, the same parent is switched to light while the view lives.
    PaletteEnvironment::set(&root, Palette::qDark());
    auto *view = new EditorView(*store, settings, id(1), {}, true, &root);
    EXPECT_TRUE(view->basePalette().isDark);
    EXPECT_FALSE(view->paperPalette().isDark);
    // The paper is light in both themes and the border black in both; the dark surroundings raise
    // its opacity from 0.10 to 0.35.
    EXPECT_EQ(view->card()->borderColor(), QColor::fromRgbF(0, 0, 0, 0.35f));
    PaletteEnvironment::set(&root, Palette::qLight());
    EXPECT_EQ(view->card()->borderColor(), QColor::fromRgbF(0, 0, 0, 0.10f));

    // The black paper darkens the sheet inside a light window.
    store->setPaper(id(1), PaperStyle::Sumi);
    EXPECT_FALSE(view->basePalette().isDark);
    EXPECT_TRUE(view->paperPalette().isDark);
    EXPECT_TRUE(PaletteEnvironment::of(view->titleField()).isDark);
    // On a dark sheet the border turns from black to white, since black would hardly show there.
    EXPECT_EQ(view->card()->borderColor(), QColor::fromRgbF(1, 1, 1, 0.12f));
    EXPECT_EQ(view->textView()->coordinator()->inputs().style.text,
              Palette::qLight().withPaper(PaperStyle::Sumi).text);
}

// Follows typed keys all the way to the store: the rich document, its plain text and the time of
// change must agree with one another and with what the editor holds.
TEST_F(EditorViewTest, TypingInTheBodyStoresTheDocumentAndItsPlainText)
{
    auto view = shown(2);
    view->textView()->setFocus();
    // Moves the test clock on before the first key, so that the time stored by the edit differs
    // from the one the note had.
    clock.advance(5000);
    // The two hashes and the space are a shortcut that makes the paragraph a heading and is itself
    // removed, which is why the stored body begins with "Menù" and not with "##".
    typeText(view->textView(), QStringLiteral("## Menù"));
    QTest::keyClick(view->textView(), Qt::Key_Return);
    typeText(view->textView(), QStringLiteral("uova e caffè ☕"));
    // Has to be fatal, because the next line dereferences the optional document.
    ASSERT_TRUE(live(2).rich);
    const RichDoc stored = *live(2).rich;
    ASSERT_EQ(stored.paras.size(), 2);
    EXPECT_EQ(stored.paras[0].block, RichBlock::Heading);
    EXPECT_EQ(live(2).body(), QStringLiteral("Menù\nuova e caffè ☕"));
    EXPECT_EQ(live(2).updatedAt, clock.now());
    EXPECT_EQ(engine(*view)->currentDoc(), stored);
}

// There are two ways to refresh the screen. An edit of the body's text updates the few parts that
// depend on the text, while a change of paper or title goes through a full showing, which
// fullShowings() counts.
TEST_F(EditorViewTest, KeysInTheBodyRefreshWhatShowsTheTextAlone)
{
    settings.setBool(QStringLiteral("showWordCount"), true);
    auto view = shown(2);
    view->textView()->setFocus();
    // Two empty paragraphs: no writing hint, and a title still asked for.
    QTest::keyClick(view->textView(), Qt::Key_Return);
    ASSERT_EQ(live(2).rich->paras.size(), 2);
    EXPECT_EQ(view->titleField()->placeholderText(), QStringLiteral("Un titolo…"));
    // The count starts after the Return that added the second paragraph, so whatever that key
    // caused is left out of the comparison.
    const int whole = view->fullShowings();

    clock.advance(5000);
    typeText(view->textView(), QStringLiteral("uova e"));
    EXPECT_EQ(view->fullShowings(), whole);
    // The first words turn the prompt for a title into the default title, though no full showing
    // took place.
    EXPECT_EQ(view->titleField()->placeholderText(), Store::defaultTitle(live(2).createdAt));
    // "uova e" is two words, and " caffè" below makes three. Just the start of the footer is
    // compared, which leaves room for other text after the count.
    EXPECT_TRUE(view->footer()->text().startsWith(FooterTexts::words(2)))
            << view->footer()->text().toStdString();
    typeText(view->textView(), QStringLiteral(" caffè"));
    EXPECT_TRUE(view->footer()->text().startsWith(FooterTexts::words(3)))
            << view->footer()->text().toStdString();
    EXPECT_EQ(engine(*view)->currentDoc(), *live(2).rich);
    EXPECT_EQ(view->fullShowings(), whole);

    // A change besides the text shows the note whole again.
    store->setPaper(id(2), PaperStyle::Notepad);
    EXPECT_EQ(view->fullShowings(), whole + 1);
    EXPECT_EQ(view->paper(), PaperStyle::Notepad);
    // Typing after a full showing must go back to the light refresh, so the count stays at one
    // more than before.
    typeText(view->textView(), QStringLiteral("!"));
    EXPECT_EQ(view->fullShowings(), whole + 1);
    store->updateNotes({id(2)}, true, [](Note &note) { note.title = QStringLiteral("Colazione"); });
    EXPECT_EQ(view->titleField()->toPlainText(), QStringLiteral("Colazione"));
    EXPECT_EQ(view->fullShowings(), whole + 2);
}

// The look of a link depends on another note's title, so a rename or a new note elsewhere has to
// restyle this text even though the text itself did not change.
TEST_F(EditorViewTest, ALinkBrightensWhenItsNoteAppears)
{
    Note linking = note(3, QStringLiteral("Indice"), at(9));
    RichRun link;
    link.text = QStringLiteral("Futuro");
    // The target is named by title and not by id, which is why renaming note 4 can make the link
    // valid and then missing again.
    link.link = QStringLiteral("nota:Futuro");
    RichPara line = para(QStringLiteral("vedi "));
    line.runs.append(link);
    linking.rich = RichDoc({line});
    linking.setBody(linking.rich->plain());
    store->setNotes({linking, note(4, QStringLiteral("Bozza"), at(9))});
    EditorView view(*store, settings, id(3));
    const QTextBlock block = view.textView()->document()->firstBlock();
    // Evaluated afresh at every call, because the formats laid over the block are replaced when
    // the link's state changes.
    const auto linkAlpha = [&] {
        // The looks as the paragraph is laid out and drawn.
        view.textView()->document()->documentLayout()->blockBoundingRect(block);
        for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
            // "vedi " is five characters long, so the format range that starts at 5 is the link's.
            if (range.start == 5)
                return range.format.foreground().color().alphaF();
        }
        return -1.0f;
    };
    EXPECT_LT(linkAlpha(), 0.6f) << "a link to a missing note is faded";
    // Renamed elsewhere into the link's target, then renamed away again.
    store->update(id(4), true, [](Note &n) { n.title = QStringLiteral("Futuro"); });
    EXPECT_FLOAT_EQ(linkAlpha(), 1.0f);
    store->update(id(4), true, [](Note &n) { n.title = QStringLiteral("Passato"); });
    EXPECT_LT(linkAlpha(), 0.6f);
    // Created elsewhere.
    store->createLinkedNote(QStringLiteral("Futuro"), std::nullopt);
    EXPECT_FLOAT_EQ(linkAlpha(), 1.0f);
}

// Applying a new size or spacing rewrites the format of every paragraph in the document. That must
// neither clear the undo history nor become a step that the user has to undo.
TEST_F(EditorViewTest, UndoOutlivesAChangeOfSizeOrSpacing)
{
    auto view = shown(2);
    view->textView()->setFocus();
    typeText(view->textView(), QStringLiteral("uno"));
    QTest::keyClick(view->textView(), Qt::Key_Return);
    typeText(view->textView(), QStringLiteral("due"));
    ASSERT_EQ(live(2).body(), QStringLiteral("uno\ndue"));
    const QTextDocument *document = view->textView()->document();

    settings.setDouble(QStringLiteral("editorFontSize"), 22);
    settings.setDouble(QStringLiteral("lineSpacing"), 9);
    // Every paragraph is laid out for the new size and spacing, the text is
    // the same and the caret stays at its end.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // The space below a paragraph is a quarter of the writing size, here 22 × 0.25 = 5.5, and
        // the line height takes the spacing setting directly.
        EXPECT_DOUBLE_EQ(block.blockFormat().bottomMargin(), 22 * 0.25);
        EXPECT_DOUBLE_EQ(block.blockFormat().lineHeight(), 9);
    }
    EXPECT_EQ(live(2).body(), QStringLiteral("uno\ndue"));
    // Three letters, the paragraph break and three more letters put the end of the text at 7.
    EXPECT_EQ(view->textView()->textCursor().position(), 7);
    ASSERT_TRUE(document->isUndoAvailable());

    // The steps typed before the change still undo, one by one, and redo.
    view->controller()->undo();
    // The very first undo has to change the text. If the change of settings had its own step, this
    // undo would leave the text as it was.
    EXPECT_NE(live(2).body(), QStringLiteral("uno\ndue"));
    // Undoes to the very beginning without counting steps, because how typing is grouped is
    // checked by the next test.
    while (document->isUndoAvailable())
        view->controller()->undo();
    EXPECT_EQ(live(2).body(), QString());
    while (document->isRedoAvailable())
        view->controller()->redo();
    EXPECT_EQ(live(2).body(), QStringLiteral("uno\ndue"));
    // Undo and redo bring back text from before the change, yet the paragraphs must carry the
    // margins of the current size and not those they were first typed with.
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        EXPECT_DOUBLE_EQ(block.blockFormat().bottomMargin(), 22 * 0.25);
}

// Separate runs of typing are separate steps, as in every editor: a change
// of the settings between them, or a Tab, parts them.
TEST_F(EditorViewTest, SeparateTypingRunsUndoOneAtATime)
{
    // The note starts with text that was not typed in this editor, so undoing everything typed
    // must stop at "Testo".
    store->update(id(2), false, [](Note &note) { note.setBody(QStringLiteral("Testo")); });
    auto view = shown(2);
    NoteTextView *text = view->textView();
    text->setFocus();
    text->moveCursor(QTextCursor::End);
    typeText(text, QStringLiteral(" ABC"));
    // The size's slider in the settings passes through every size.
    for (int size = 17; size <= 22; ++size)
        settings.setDouble(QStringLiteral("editorFontSize"), size);
    // Continues right where the last run ended. Without the settings change in between, the editor
    // could join both runs into a single step.
    typeText(text, QStringLiteral(" DEF"));
    ASSERT_EQ(live(2).body(), QStringLiteral("Testo ABC DEF"));
    QTest::keyClick(text, Qt::Key_Z, Qt::ControlModifier);
    // One undo takes away " DEF" and leaves " ABC", so the six size changes between the runs left
    // no step of their own.
    EXPECT_EQ(live(2).body(), QStringLiteral("Testo ABC"));
    QTest::keyClick(text, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(live(2).body(), QStringLiteral("Testo"));

    // Each Tab is a step.
    text->moveCursor(QTextCursor::End);
    for (int i = 0; i < 22; ++i)
        QTest::keyClick(text, Qt::Key_Tab);
    // All 22 tabs are in the text, and each undo below removes exactly one: 22, then 21, then 20.
    ASSERT_EQ(live(2).body(), QStringLiteral("Testo") + QString(22, u'\t'));
    QTest::keyClick(text, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(live(2).body(), QStringLiteral("Testo") + QString(21, u'\t'));
    QTest::keyClick(text, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(live(2).body(), QStringLiteral("Testo") + QString(20, u'\t'));
}

// Gathers the areas that a set of widgets paint, in the coordinates of one
// of them.
class PaintedArea : public QObject
{
public:
    // The widgets must be the frame itself or lie inside it, since their positions are mapped up
    // to it. The frame is not owned and has to outlive this object.
    PaintedArea(QWidget *frame, const QList<QWidget *> &widgets)
        : m_frame(frame)
    {
        for (QWidget *widget : widgets)
            widget->installEventFilter(this);
    }
    // Grows with every paint event seen and is not reset, so the object should be made just before
    // the change under test.
    QRegion area;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            // The filter is installed on widgets alone, which makes this cast valid.
            auto *widget = static_cast<QWidget *>(watched);
            const QRegion painted = static_cast<QPaintEvent *>(event)->region();
            // A paint region is in the widget's own coordinates. Shifting it by the widget's
            // origin in the frame lets the areas of different widgets be united.
            area += painted.translated(widget->mapTo(m_frame, QPoint()));
        }
        // False passes the event on, so the widgets still paint as usual while being watched.
        return false;
    }

private:
    QWidget *m_frame;
};

// Typing in a long note should stay cheap: one key may repaint the paragraph and its neighbours,
// but neither the card nor the backdrop around the text.
TEST_F(EditorViewTest, AKeystrokeRepaintsOnlyTheChangedLine)
{
    QList<RichPara> paras;
    for (int i = 0; i < 60; ++i)
        paras.append(para(QStringLiteral("riga %1 di un testo lungo").arg(i)));
    Note longNote = live(1);
    longNote.rich = RichDoc(paras);
    longNote.setBody(longNote.rich->plain());
    store->setNotes({longNote});

    auto view = shown(1);
    NoteTextView *body = view->textView();
    body->setFocus();
    // A paragraph some way down the page, so that lines above and below it would show up in the
    // painted area if they were drawn again.
    QTextCursor caret(body->document()->findBlockByNumber(8));
    caret.movePosition(QTextCursor::EndOfBlock);
    body->setTextCursor(caret);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    // The first spelling pass over the lines in view is done and drawn.
    ASSERT_EVENTUALLY(engine(*view)->spelling().marks(caret.block()).has_value());
    // Flushes the repaints left over from opening and spell checking before the watching starts;
    // they would otherwise be counted as caused by the key.
    QCoreApplication::processEvents();

    // The viewport is listed beside the text view because a scroll area draws its contents there,
    // with paint events of its own.
    PaintedArea painted(view, {view, view->card(), view->titleField(), body, body->viewport()});
    typeText(body, QStringLiteral("x"));
    // Repainting is queued and not done inside the key event, so the test waits for the first
    // paint and then lets the rest of the queue through.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !painted.area.isEmpty(); }));
    QCoreApplication::processEvents();

    // The changed paragraph and, at most, its neighbours.
    const QAbstractTextDocumentLayout *layout = body->document()->documentLayout();
    // Measured from the top of this paragraph to the top of the next, so the spacing between
    // paragraphs is part of the height.
    const qreal paragraph = layout->blockBoundingRect(caret.block().next()).top()
                            - layout->blockBoundingRect(caret.block()).top();
    const QRect bounds = painted.area.boundingRect();
    EXPECT_LE(bounds.height(), 3 * paragraph);
    EXPECT_LT(bounds.width(), view->width());
    // The body's geometry is relative to its parent, while the painted area is in the view's
    // coordinates, so it is mapped before the two are compared.
    EXPECT_TRUE(body->geometry()
                        .translated(body->parentWidget()->mapTo(view, QPoint()))
                        .contains(bounds))
            << "the backdrop and the card were painted again";
}

// Whether emoji are drawn in colour shows in the pixels alone, so the title is rendered to an
// image and its colourful pixels are counted.
TEST_F(EditorViewTest, TheTitleDrawsEmojiInColour)
{
    if (Typography::emojiFamily().isEmpty())
        GTEST_SKIP() << "no colour emoji font installed";
    store->update(id(1), false,
                  [](Note &note) { note.title = QStringLiteral("Viaggio 😀 ❤️"); });
    EditorView view(*store, settings, id(1));
    view.resize(900, 600);
    TitleField *title = view.titleField();
    // grab() renders the widget into a pixmap even though the view was never shown.
    const QImage shot = title->grab().toImage();
    int colourful = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            // A pixel counts when it is mostly opaque, clearly saturated and not too dark, which
            // leaves out the background where it is transparent, greyish edges and dark text.
            const QColor pixel = shot.pixelColor(x, y);
            if (pixel.alphaF() > 0.5 && pixel.hsvSaturationF() > 0.4 && pixel.valueF() > 0.3)
                ++colourful;
        }
    }
    EXPECT_GT(colourful, 40);
}

// Return in the title acts as a move to the body. It must not add a line break to the title or
// lose the text just typed, here with an emoji that takes two UTF-16 units.
TEST_F(EditorViewTest, ReturnInTheTitleMovesToTheBodyAndKeepsTheTitle)
{
    auto view = shown(1);
    view->titleField()->setFocus();
    QTest::keyClick(view->titleField(), Qt::Key_End);
    typeText(view->titleField(), QStringLiteral(" 🚢"));
    EXPECT_EQ(live(1).title, QStringLiteral("Diario di bordo 🚢"));
    QTest::keyClick(view->titleField(), Qt::Key_Return);
    EXPECT_EQ(live(1).title, QStringLiteral("Diario di bordo 🚢"));
    EXPECT_TRUE(view->textView()->hasFocus());
}

// Pasted text can bring a line break that no Return key announced. The break becomes a space, in
// the field as well as in the store, and the caret moves on as after Return.
TEST_F(EditorViewTest, APastedLineBreakJoinsTheTitleAndMovesToTheBody)
{
    auto view = shown(2);
    // A blank note puts the caret in its title by itself.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->titleField()->hasFocus(); }));
    view->titleField()->insertPlainText(QStringLiteral("Riunione\nlunedì"));
    EXPECT_EQ(live(2).title, QStringLiteral("Riunione lunedì"));
    EXPECT_EQ(view->titleField()->toPlainText(), QStringLiteral("Riunione lunedì"));
    // The move to the body may come after the insertion has returned, so the focus is waited for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->textView()->hasFocus(); }));
}

// Pixels of text colour in the column where the title's caret stands.
static int caretInk(TitleField *title)
{
    const QImage shot = title->grab().toImage();
    const QRect caret = title->cursorRect();
    int ink = 0;
    for (int y = caret.top(); y <= caret.bottom(); ++y) {
        // Looks one pixel to either side of the caret's left edge, to allow for rounding of its
        // position.
        for (int x = caret.left() - 1; x <= caret.left() + 1; ++x) {
            // The bounds are tested first because reading a pixel outside an image is invalid. Ink
            // means mostly opaque and darker than mid-grey, so the count works for dark text on
            // light paper.
            if (shot.rect().contains(x, y) && qAlpha(shot.pixel(x, y)) > 128
                && qGray(shot.pixel(x, y)) < 128)
                ++ink;
        }
    }
    return ink;
}

// The focus passes from the title to the body while the body still holds an old selection. Had the
// selection survived, the next key would replace the whole text.
TEST_F(EditorViewTest, APastedTitleLeavesOneCaretAndNoSelection)
{
    auto view = shown(1);
    NoteTextView *body = view->textView();
    body->setFocus();
    QTest::keyClick(body, Qt::Key_A, Qt::ControlModifier); // a selection left behind
    ASSERT_TRUE(body->textCursor().hasSelection());
    // Selecting all leaves the caret at the end of the text. The same position is expected after
    // the selection is dropped.
    const int caret = body->textCursor().position();

    TitleField *title = view->titleField();
    title->setFocus();
    title->selectAll();
    // The break in the middle triggers the move to the body. The space at the end keeps the last
    // letter away from the caret's column, so that caretInk() would find the caret and nothing
    // else.
    QGuiApplication::clipboard()->setText(QStringLiteral("uno\ndue "));
    QTest::keyClick(title, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(live(1).title, QStringLiteral("uno due "));
    ASSERT_TRUE(QTest::qWaitFor([&] { return body->hasFocus(); }));

    EXPECT_FALSE(body->textCursor().hasSelection());
    EXPECT_EQ(body->textCursor().position(), caret);
    EXPECT_EQ(caretInk(title), 0) << "the title still draws a caret";
    typeText(body, QStringLiteral("Q"));
    // The letter lands after the existing text, which proves both that nothing was selected and
    // that the caret stood at the end.
    EXPECT_EQ(live(1).body(), QStringLiteral("Rotta\nvento da nordQ"));
}

// Opening a note without content puts the caret in its title by itself, while a note with text
// leaves the focus where it was.
TEST_F(EditorViewTest, ABlankNoteIsTitledFirst)
{
    auto blank = shown(2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return blank->titleField()->hasFocus(); }));

    auto written = shown(1);
    // Gives a delayed focus change the chance to happen; without it the negative check below could
    // pass too early.
    Waits::deliverPendingEvents();
    EXPECT_FALSE(written->titleField()->hasFocus());
}

// Both views write to the same note in the store and must take over each other's edits, in the
// body and in the title.
TEST_F(EditorViewTest, TwoScreensOfOneNoteStayInStep)
{
    auto first = shown(1);
    EditorView second(*store, settings, id(1));
    second.resize(700, 600);

    first->textView()->setFocus();
    first->textView()->moveCursor(QTextCursor::End);
    typeText(first->textView(), QStringLiteral(" e mare calmo"));
    EXPECT_EQ(engine(second)->currentDoc(), *live(1).rich);
    EXPECT_TRUE(engine(second)->text().contains(QStringLiteral("vento da nord e mare calmo")));

    // The second screen edits on top of the first one's text.
    QTextCursor cursor = second.textView()->textCursor();
    // The second screen has a caret of its own, which the typing in the first one doesn't place at
    // the end, so it is moved there explicitly.
    cursor.movePosition(QTextCursor::End);
    second.textView()->setTextCursor(cursor);
    typeText(second.textView(), QStringLiteral("!"));
    // The exclamation mark follows the first screen's words, so the second screen edited the
    // current text and did not write back an older copy.
    EXPECT_EQ(live(1).body(), QStringLiteral("Rotta\nvento da nord e mare calmo!"));
    EXPECT_EQ(engine(*first)->currentDoc(), *live(1).rich);

    first->titleField()->setFocus();
    typeText(first->titleField(), QStringLiteral("X"));
    // Compared with the stored title and not with a literal, because the letter goes in wherever
    // the title's caret stood.
    EXPECT_EQ(second.titleField()->toPlainText(), live(1).title);
}

// The view outlives its note: it must empty itself when the note goes, and a write that arrives
// late must not bring the note back.
TEST_F(EditorViewTest, ADeletedNoteLeavesAnEmptyScreen)
{
    EditorView view(*store, settings, id(1));
    store->deleteNote(id(1));
    EXPECT_FALSE(view.showsNote());
    EXPECT_TRUE(view.card()->isHidden());
    // Nothing the screen still holds can write to the note.
    view.bindings().setTitle(QStringLiteral("Fantasma"));
    EXPECT_FALSE(store->note(id(1)));
}

// The bar is a separate widget beside the text, while the text view's own bar stays off but still
// holds the scroll position. The two have to follow each other in both directions.
TEST_F(EditorViewTest, AThinScrollBarStandsBesideTheTextColumn)
{
    QList<RichPara> paras;
    for (int i = 0; i < 120; ++i)
        paras.append(para(QStringLiteral("riga %1").arg(i)));
    Note longNote = live(1);
    longNote.rich = RichDoc(paras);
    store->setNotes({longNote, note(2, QStringLiteral("Corta"))});

    auto view = shown(1);
    NoteTextView *body = view->textView();
    ThinScrollBar *bar = view->scrollBar();
    // The same placement is checked at rest and in focus mode, where the card's margins are wider.
    const auto checkPlace = [&](const char *when) {
        EXPECT_EQ(body->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff) << when;
        EXPECT_FALSE(bar->isHidden()) << when;
        EXPECT_LE(bar->width(), 10) << when;
        // Right of the text column, inside the card.
        EXPECT_GE(bar->geometry().left(), body->geometry().right()) << when;
        EXPECT_LE(bar->geometry().right(), view->card()->rect().right()) << when;
        EXPECT_EQ(bar->geometry().top(), body->geometry().top()) << when;
    };
    checkPlace("at rest");
    EXPECT_EQ(bar->thumbColor(), view->paperPalette().secondary);

    // The bar and the text scroll together.
    bar->setValue(bar->maximum() / 2);
    // First the thin bar drives the text, then the text drives the bar, so a link in one direction
    // alone would fail.
    EXPECT_EQ(body->verticalScrollBar()->value(), bar->maximum() / 2);
    body->verticalScrollBar()->setValue(10);
    EXPECT_EQ(bar->value(), 10);

    store->setFocusMode(true);
    // The margins are animated and the bar moves with them, so its place is checked after the
    // inner margin has reached 56.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->paddings().innerHorizontal == 56; }, 3000));
    QCoreApplication::processEvents();
    checkPlace("in focus mode");

    // A note that fits shows no bar.
    auto shortView = shown(2);
    EXPECT_TRUE(shortView->scrollBar()->isHidden());
}

// The paragraph at the top of a text view's visible area.
static int topParagraph(NoteTextView *body)
{
    // The scroll value is the document offset of the visible top edge. One pixel further down lies
    // inside the paragraph that starts there, and not on its border with the one before.
    const int top = body->verticalScrollBar()->value();
    return BlockGeometry::firstReaching(*body->document(), top + 1).blockNumber();
}

TEST_F(EditorViewTest, TheTopParagraphStaysAcrossAResize)
{
    // With spell checking on, as it is by default: its underlines change
    // nothing in the text, so nothing moves.
    QList<RichPara> paras;
    // The filler is repeated one to four times, so paragraphs wrap into different numbers of
    // lines. A new width then changes the height of everything above the place, and keeping the
    // old scroll value would show another paragraph.
    for (int i = 0; i < 3000; ++i)
        paras.append(para(
                QStringLiteral("Paragrafo %1: ").arg(i)
                + QStringLiteral("parole che vanno a capo in modo diverso ").repeated(1 + i % 4)));
    Note longNote = live(1);
    longNote.rich = RichDoc(paras);
    store->setNotes({longNote});

    auto view = shown(1);
    QWidget *window = view->window();
    NoteTextView *body = view->textView();
    ASSERT_EVENTUALLY(!body->coordinator()->loading()); // a long note is written in slices
    const QTextBlock place = body->document()->findBlockByNumber(2500);
    // The paragraph's top in the document is used directly as the scroll value, which brings it to
    // the top of the view.
    body->verticalScrollBar()->setValue(
            int(body->document()->documentLayout()->blockBoundingRect(place).top()));
    ASSERT_EQ(topParagraph(body), 2500);
    // The paragraphs in view are checked once the scrolling pauses.
    SpellingMarks &spelling = engine(*view)->spelling();
    ASSERT_TRUE(spelling.active());
    ASSERT_EVENTUALLY(spelling.marks(body->document()->findBlockByNumber(2500)).has_value());
    ASSERT_EQ(topParagraph(body), 2500);
    // The timers are gathered once and watched below: when none of them is active, no spelling
    // pass is waiting that could still move the text.
    const QList<QTimer *> checks = spelling.findChildren<QTimer *>();

    // Narrower, then wider but lower, then taller, one after the other. An error that builds up
    // over several resizes would show as well.
    for (const QSize size : {QSize(560, 700), QSize(1200, 500), QSize(700, 900)}) {
        window->resize(size);
        QCoreApplication::processEvents();
        ASSERT_EVENTUALLY(std::none_of(checks.begin(), checks.end(),
                                       [](const QTimer *timer) { return timer->isActive(); }));
        EXPECT_EQ(topParagraph(body), 2500) << size.width() << "×" << size.height();
    }
}

// A dropped file has to end up in three places: copied on disk, listed on the note and referenced
// from the text. When the copy fails, the note must stay exactly as it was.
TEST_F(EditorViewTest, DroppedFilesAreCopiedIntoTheLibraryAndAFailureInsertsNothing)
{
    EditorView *view = shown(1);
    NoteTextView *body = view->textView();
    // Stands for a folder outside the library. It removes itself and the file at the end of the
    // test.
    QTemporaryDir elsewhere;
    const QString path = elsewhere.filePath(QStringLiteral("preventivo.pdf"));
    {
        // The inner scope closes the file, so its bytes are written out before the drop reads
        // them.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("%PDF-1.4 preventivo");
    }
    // Plays a drag by sending its events straight to the viewport, which receives them for a
    // scroll area. Both are handled before sendEvent() returns, so the mime data can live on the
    // stack.
    const auto drop = [body](const QString &file) {
        QTextCursor end = body->textCursor();
        end.movePosition(QTextCursor::End);
        body->setTextCursor(end);
        const QPoint at = body->cursorRect().center();
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(file)});
        // The entering event comes first, as in a real drag, where a widget says on entry whether
        // it takes the data.
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(body->viewport(), &enter);
        QDropEvent dropped(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(body->viewport(), &dropped);
    };

    drop(path);
    ASSERT_EQ(live(1).attachments.size(), 1);
    const Attachment added = live(1).attachments.first();
    EXPECT_EQ(added.name, QStringLiteral("preventivo.pdf"));
    QFile stored(*store->attachmentPath(added));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    // Reading the copy back compares its contents, so a file that was merely created or referenced
    // would not pass.
    EXPECT_EQ(stored.readAll(), QByteArray("%PDF-1.4 preventivo"));
    ASSERT_TRUE(live(1).rich.has_value());
    // Kept as the state before the failing drop, which must leave the document equal to it.
    const RichDoc withFile = *live(1).rich;
    // The text refers to an attachment by its id in upper case and without braces, while QUuid
    // writes lower case, so the conversion is needed for the strings to match.
    const QString reference = added.id.toString(QUuid::WithoutBraces).toUpper();
    // The attachment stands in a paragraph of its own, as its single run, and is not mixed with
    // the text around it.
    EXPECT_TRUE(std::any_of(withFile.paras.begin(), withFile.paras.end(), [&](const RichPara &p) {
        return p.runs.size() == 1 && p.runs.first().attachment == reference;
    }));

    // A file that is gone by the time of the drop: a message, nothing else.
    drop(elsewhere.filePath(QStringLiteral("sparito.pdf")));
    EXPECT_EQ(live(1).attachments.size(), 1);
    EXPECT_EQ(live(1).rich, withFile);
    // The message names the file that was dropped, says what went wrong and adds the system's
    // error name.
    EXPECT_EQ(store->storageMessage(),
              QStringLiteral("Non riesco ad allegare “sparito.pdf”: file o cartella inesistente "
                             "(ENOENT)"));
}

// Entering focus mode builds its tools and widens the margins; leaving it restores the margins and
// also turns off the two writing aids, which were switched on separately.
TEST_F(EditorViewTest, FocusModeWidensTheMarginsAndEndsDimming)
{
    EditorView view(*store, settings, id(1));
    view.resize(900, 700);
    view.show();
    // Set directly on the controller, to prove that leaving focus mode clears them.
    view.controller()->dimOthers = true;
    view.controller()->typewriter = true;
    QWidget *vignette = nullptr;
    int bars = 0;
    // The view receives functions that build its tools and not the tools themselves. Their parent
    // comes from the view, which thereby decides who owns and deletes them.
    view.setFocusTools({[&](QWidget *parent) { return vignette = new QWidget(parent); },
                        [&](const QUuid &noteID, EditorController *controller, QWidget *parent) {
                            EXPECT_EQ(noteID, id(1));
                            EXPECT_EQ(controller, view.controller());
                            ++bars;
                            return new QWidget(parent);
                        }});

    store->setFocusMode(true);
    // The margins spring to their focus values.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.paddings().innerHorizontal == 56; }, 3000));
    QCoreApplication::processEvents();
    EditorView::Paddings focused = view.paddings();
    EXPECT_EQ(focused.innerHorizontal, 56);
    EXPECT_EQ(focused.innerTop, 56);
    EXPECT_EQ(focused.outerTop, 28);
    EXPECT_EQ(focused.outerBottom, 28);
    EXPECT_EQ(focused.bottomRoom, 44);
    // The paddings are numbers held by the view; the card's position and its layout margins show
    // that they were really applied.
    EXPECT_EQ(view.card()->geometry().top(), 28);
    EXPECT_EQ(view.card()->layout()->contentsMargins().left(), 56);
    EXPECT_NE(vignette, nullptr);
    // The animation passes through many steps, yet the bar must have been built just once.
    EXPECT_EQ(bars, 1);

    // The text view takes the flags through the controller.
    QSignalSpy focusOptions(view.controller(), &EditorController::focusOptionsApplied);
    store->setFocusMode(false);
    EXPECT_FALSE(view.controller()->dimOthers);
    EXPECT_FALSE(view.controller()->typewriter);
    EXPECT_EQ(focusOptions.size(), 2);
    // The way back is animated too, to an inner margin of 44 and, below, a top margin of 34 with
    // the card 16 from the top.
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.paddings().innerHorizontal == 44; }, 3000));
    QCoreApplication::processEvents();
    EXPECT_EQ(view.paddings().innerHorizontal, 44);
    EXPECT_EQ(view.card()->layout()->contentsMargins().top(), 34);
    EXPECT_EQ(view.card()->geometry().top(), 16);
}

// The bar slides in and out, so it exists before it reaches its place and for a while after focus
// mode has ended.
TEST_F(EditorViewTest, TheFocusBarRisesWithFocusModeAndLeavesWithIt)
{
    EditorView view(*store, settings, id(1));
    view.resize(900, 700);
    view.show();
    // A QPointer turns null when its widget is deleted, which is how the end of the test sees that
    // the bar is really gone and not merely hidden.
    QPointer<QWidget> bar;
    view.setFocusTools({{}, [&](const QUuid &, EditorController *, QWidget *parent) {
                            bar = new QWidget(parent);
                            bar->setFixedSize(300, 40);
                            return bar.data();
                        }});
    store->setFocusMode(true);
    ASSERT_TRUE(bar);
    // The resting top is 700 - 30 - 40 = 630, for the window's height, the gap below and the bar's
    // height. At the start the bar is there or lower.
    EXPECT_GE(bar->y(), 700 - 30 - 40); // still rising
    // At rest the bar is centred: (900 - 300) / 2 gives its left edge at 300.
    EXPECT_TRUE(QTest::qWaitFor(
            [&] { return bar && bar->geometry() == QRect(300, 700 - 30 - 40, 300, 40); }, 3000));

    store->setFocusMode(false);
    EXPECT_TRUE(bar); // leaves with the animation
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar.isNull(); }, 3000));
}

// The journal day gives the header a chip to share its row with. The direction has to change both
// when the window narrows and when it widens again.
TEST_F(EditorViewTest, ANarrowHeaderPutsTheActionBarUnderTheChip)
{
    Note day = note(3, QStringLiteral("Oggi"), at(9));
    day.journalDay = QStringLiteral("2025-03-12");
    store->setNotes({day});
    EditorView view(*store, settings, id(3));
    auto *actions = new QWidget(view.card());
    actions->setFixedSize(260, 28);
    view.header()->addWidget(actions);
    view.resize(900, 700);
    view.show();
    EXPECT_EQ(view.header()->direction(), QBoxLayout::LeftToRight);
    view.resize(380, 700);
    EXPECT_EQ(view.header()->direction(), QBoxLayout::TopToBottom);
    view.resize(900, 700);
    EXPECT_EQ(view.header()->direction(), QBoxLayout::LeftToRight);
}

// However many links a note has, they never take the most of a low sheet:
// the panel folds away and the text keeps its room.
TEST_F(EditorViewTest, ManyLinksLeaveTheTextMostOfALowSheet)
{
    QString body;
    QList<Note> notes;
    for (int i = 0; i < 14; ++i) {
        const QString title = QStringLiteral("Appunti della riunione numero %1").arg(i + 1);
        // Every link names one of the notes made in the same pass, so all 14 lead to existing
        // notes and the panel has a full list to show.
        body += QStringLiteral("[[%1]] ").arg(title);
        notes.append(note(10 + i, title));
    }
    notes.prepend(note(3, QStringLiteral("Indice"), at(9), body));
    store->setNotes(notes);
    EditorView view(*store, settings, id(3));
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // The container around the links, measured as a whole because its full height is what the text
    // loses.
    QWidget *panel = view.linksPanel()->parentWidget();
    // The first size comes back at the end, so a panel that folded away on a low sheet must also
    // return.
    for (const QSize size : {QSize(720, 900), QSize(720, 560), QSize(520, 620), QSize(720, 900)}) {
        view.resize(size);
        ASSERT_EVENTUALLY(view.size() == size);
        QCoreApplication::processEvents();
        if (panel->isVisibleTo(&view)) {
            // Where the panel shows, the text must have at least 1.4 times its height: a panel of
            // 100 needs 140 of text. A folded panel takes nothing, so there is nothing to compare.
            ASSERT_EVENTUALLY(view.textView()->height() >= 1.4 * panel->height())
                    << size.height() << ": text " << view.textView()->height() << ", panel "
                    << panel->height();
        }
    }
    // With room, the links show.
    EXPECT_TRUE(panel->isVisibleTo(&view));
}

// When room runs out, whole parts disappear in a fixed order of importance instead of being cut
// off: buttons give way to width, and the links to height.
TEST_F(EditorViewTest, ANarrowOrLowSheetHidesWhatGivesWayRatherThanClipIt)
{
    Note source = note(3, QStringLiteral("Indice"), at(9),
                       QStringLiteral("[[Nota 4]] e [[Nota 5]] e [[Nota 6]]"));
    // A folder within a folder, both with long names, makes the folder chip as demanding as the
    // buttons beside it.
    store->setFolders({folder(20, QStringLiteral("Progetti dell'anno in corso")),
                       folder(21, QStringLiteral("Ricette della nonna"), id(20))});
    store->setNotes({inFolder(source, id(21)), note(4, QStringLiteral("Nota 4")),
                     note(5, QStringLiteral("Nota 5")), note(6, QStringLiteral("Nota 6"))});
    EditorView view(*store, settings, id(3));
    auto *timer = new QLabel(QStringLiteral("Timer 0:25:00"));
    // The label has no accessible name, so shownButtons lists it under this object name, which the
    // check for the timer relies on.
    timer->setObjectName(QStringLiteral("Timer"));
    view.actionBar()->setTimerButton(timer);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ActionBar *bar = view.actionBar();
    // Every shown button has its whole width, and the bar stays inside the sheet.
    const auto shownButtons = [bar] {
        QStringList names;
        for (QWidget *child : bar->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            // isVisibleTo(bar) asks whether the child would show if the bar did. The width test
            // also leaves out children squeezed to a pixel or nothing.
            if (child->isVisibleTo(bar) && child->width() > 1)
                names.append(child->accessibleName().isEmpty() ? child->objectName()
                                                               : child->accessibleName());
        }
        return names;
    };
    const auto unclipped = [&view, bar] {
        for (QWidget *child : bar->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (child->isVisibleTo(bar) && child->width() < child->sizeHint().width())
                return false;
        }
        // The contents rectangle excludes the card's margins, so neither the bar nor the chip may
        // reach into them.
        const int right = view.card()->layout()->contentsRect().right();
        return bar->geometry().right() <= right && view.folderChip()->geometry().right() <= right;
    };
    struct Case
    {
        QSize size;
        int buttons; // at least this many, and at most this many when narrow
        bool links;
    };
    // Seven stands for the full set and is matched exactly; a smaller number is a lower bound,
    // with the full set ruled out. The first size returns at the end to show that hidden parts
    // come back.
    const Case cases[] = {
            {QSize(900, 800), 7, true},  {QSize(340, 800), 3, true},  {QSize(260, 800), 1, true},
            {QSize(900, 400), 7, false}, {QSize(520, 400), 1, false}, {QSize(900, 800), 7, true},
    };
    for (const Case &c : cases) {
        view.resize(c.size);
        // The layout may need several passes after a resize, so the checks start once nothing is
        // clipped.
        ASSERT_EVENTUALLY(unclipped());
        const QStringList buttons = shownButtons();
        if (c.buttons == 7) {
            EXPECT_EQ(buttons.size(), 7) << c.size.width();
        } else {
            EXPECT_LT(buttons.size(), 7) << c.size.width();
        }
        EXPECT_GE(buttons.size(), c.buttons) << c.size.width();
        EXPECT_TRUE(buttons.contains(QStringLiteral("Informazioni sulla nota")))
                << "the panel that holds the rest stays";
        // The timer, which nothing else starts, stays while any other does.
        if (buttons.size() >= 2) {
            EXPECT_TRUE(std::any_of(
                    buttons.cbegin(), buttons.cend(),
                    [](const QString &name) { return name.startsWith(QStringLiteral("Timer")); }))
                    << c.size.width() << ": " << buttons.join(u',').toStdString();
        }
        EXPECT_EQ(view.linksPanel()->isVisibleTo(&view), c.links) << c.size.height();
        // A low sheet spends one row on its header.
        if (!c.links) {
            // A second header row would cost height that a low sheet lacks, so there the buttons
            // give way: at 520 × 400 one of them is enough.
            EXPECT_EQ(view.header()->direction(), QBoxLayout::LeftToRight) << c.size.width();
        }
        // Shown, the links leave the text a few lines at least.
        if (c.links) {
            ASSERT_EVENTUALLY(view.textView()->height() >= 120);
        }
    }
}

// The factory is provided and focus mode is entered, so a count of zero is due to the stored
// setting.
TEST_F(EditorViewTest, AStoredFalseKeepsTheVignetteAway)
{
    settings.setBool(QStringLiteral("focusVignette"), false);
    EditorView view(*store, settings, id(1));
    int vignettes = 0;
    view.setFocusTools({[&](QWidget *parent) {
                            ++vignettes;
                            return new QWidget(parent);
                        },
                        {}});
    store->setFocusMode(true);
    EXPECT_EQ(vignettes, 0);
}

// A view given a function for opening notes hands the id to it and leaves the store's selection
// alone; one without it selects the note in the store.
TEST_F(EditorViewTest, LinksOpenTheEmbeddersWayOrSelectTheNote)
{
    QList<QUuid> opened;
    EditorView window(*store, settings, id(1), [&](const QUuid &noteID) { opened.append(noteID); });
    window.open(id(2));
    EXPECT_EQ(opened, QList<QUuid>{id(2)});
    EXPECT_NE(store->selectedNoteID(), id(2));

    EditorView detail(*store, settings, id(1));
    detail.open(id(2));
    EXPECT_EQ(store->selectedNoteID(), id(2));
}

// Following a link must not select a note that the list beside it doesn't show. Notes in a
// section, in the journal, in a folder and in none of these are tried.
TEST_F(EditorViewTest, AFollowedLinkShowsItsNoteInTheList)
{
    store->setSections({section(20, QStringLiteral("Studio"))});
    store->setFolders({folder(30, QStringLiteral("Lavoro")), folder(31, QStringLiteral("Casa"))});
    Note inSection = note(5, QStringLiteral("Appunti"), at(9));
    inSection.sectionID = id(20);
    Note day = note(6, QStringLiteral("12 marzo"), at(9));
    day.journalDay = QStringLiteral("2025-03-12");
    store->setNotes({note(1, QStringLiteral("Partenza"), at(9)), inSection, day,
                     inFolder(note(7, QStringLiteral("Riunione"), at(9)), id(30)),
                     note(8, QStringLiteral("Sciolta"), at(9))});
    EditorView detail(*store, settings, id(1));
    for (int n : {5, 6, 7, 8}) {
        // Goes back to a folder that holds none of the four before every step, so each note starts
        // outside the list and the sidebar has to move.
        store->setSidebarSelection(SidebarItem::folder(id(31)));
        detail.open(id(n));
        EXPECT_EQ(store->selectedNoteID(), id(n));
        EXPECT_TRUE(store->filteredNoteIDs().contains(id(n))) << n;
    }
    // A note the list shows already leaves the sidebar where it is.
    store->setSidebarSelection(SidebarItem::all());
    // Note 7 belongs to a folder, but the list of all notes contains it, so the sidebar must not
    // jump to that folder.
    detail.open(id(7));
    EXPECT_EQ(store->sidebarSelection(), SidebarItem::all());
}

// A jump is a request left in the store for one note and one text position. The editor of that
// note carries it out and then clears it, so an empty request means it was handled.
TEST_F(EditorViewTest, JumpsRevealTheirPlaceAndAreConsumed)
{
    // A request made before the note is shown waits for its screen.
    const EditorJump early{QUuid::createUuid(), id(1), 8};
    store->setEditorJump(early);
    EditorView *view = shown(1);
    // Opening the window alone doesn't use up the request; it goes once the place has been
    // revealed.
    EXPECT_EQ(store->editorJump(), early);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !store->editorJump(); }, 2000));
    // "Rotta" and the break take six characters, so position 8 lies after "ve" in the second
    // paragraph.
    EXPECT_EQ(view->textView()->textCursor().position(), 8);
    EXPECT_TRUE(view->textView()->hasFocus());

    // A request for another note stays for that note's editor.
    const EditorJump other{QUuid::createUuid(), id(2), 1};
    store->setEditorJump(other);
    // Waits as long as this view would take to handle a request, so that finding it untouched
    // means it was left for note 2 and not merely delayed.
    Waits::letTimersFire(EditorView::jumpDelayMs);
    EXPECT_EQ(store->editorJump(), other);

    // One made while the note is shown is revealed after a short wait; a
    // place past the end of the text lands at the end.
    const EditorJump later{QUuid::createUuid(), id(1), 500};
    // Takes the place of the request for note 2, which is still waiting. Its position of 500 lies
    // far past the 19 characters of the text, so the caret is expected at 19.
    store->setEditorJump(later);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !store->editorJump(); }, 2000));
    EXPECT_EQ(view->textView()->textCursor().position(),
              QStringLiteral("Rotta\nvento da nord").size());
}
