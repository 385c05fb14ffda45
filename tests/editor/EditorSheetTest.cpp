/*
 * Checks the editor's sheet as it looks and behaves on screen: title, body, paper, fonts, margins,
 * scroll bar, focus mode and what gives way in a small window. The tests build a view over the
 * fixture's store and settings, change a note, a setting or the size, and read back geometry,
 * palettes, styles or pixels. Work that ends later, such as animations, spelling passes and the
 * loading of a long note, is waited for before the result is measured. Two event filters watch
 * paint events, one to gather the painted areas and one to count the caret's blinks.
 */
#include "EditorViewFixture.h"

#include "appearance/PaperColors.h"
#include "appearance/Typography.h"
#include "editor/ActionBar.h"
#include "editor/FolderChip.h"
#include "editor/LinksPanel.h"
#include "editor/ThinScrollBar.h"
#include "richtext/BlockGeometry.h"
#include "richtext/NoteTextView.h"
#include "richtext/ParagraphFlowLayout.h"
#include "richtext/RichEditor.h"
#include "richtext/SpellingMarks.h"
#include "support/Pixels.h"
#include "support/Waits.h"

#include <QAbstractTextDocumentLayout>
#include <QBoxLayout>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QPaintEvent>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

using namespace editortest;
using namespace fixture;

TEST_F(EditorViewTest, ShowsTheNotesTitleAndRichBody)
{
    EditorView view(*store, settings, id(1));
    EXPECT_TRUE(view.showsNote());
    EXPECT_EQ(view.titleField()->toPlainText(), QStringLiteral("Diario di bordo"));
    EXPECT_EQ(engine(view)->currentDoc(), *live(1).rich);
    EXPECT_EQ(view.controller()->textView, view.textView());
    EXPECT_TRUE(view.journalChip()->isHidden());
    EXPECT_EQ(view.paper(), PaperStyle::Washi);
}

TEST_F(EditorViewTest, TitlePlaceholderFollowsTextAndAttachments)
{
    struct Case
    {
        QString body;
        bool attachment;
        bool defaultTitle;
        int created = 9; // the hour the note was made, which the default title shows
    };
    // The prompt stands only while the note is blank. White space counts as nothing, while text or
    // an attachment brings the default title made from the creation time. The last case moves the
    // hour from 9 to 11, so a title kept from an earlier case would not match.
    const Case cases[] = {
            {QString(), false, false},
            {QStringLiteral(" \n\t"), false, false},
            {QStringLiteral("qualcosa"), false, true},
            {QString(), true, true},
            {QStringLiteral("un'altra nota"), false, true, 11},
    };
    // The view shows note 2, while the cases are separate notes handed straight to
    // titlePlaceholder() and not put in the store. The check after the loop is the one that reads
    // the field on screen.
    EditorView view(*store, settings, id(2));
    for (const Case &c : cases) {
        Note blank = note(2, QString(), at(9), c.body);
        blank.createdAt = at(c.created);
        if (c.attachment)
            blank.setAttachments({Attachment{}});
        const QString expected = c.defaultTitle ? Store::defaultTitle(blank.createdAt)
                                                : QStringLiteral("Un titolo…");
        EXPECT_EQ(view.titlePlaceholder(blank), expected) << c.body.toStdString();
    }
    EXPECT_EQ(view.titleField()->placeholderText(), QStringLiteral("Un titolo…"));
}

TEST_F(EditorViewTest, AJournalNoteShowsTheJournalLabel)
{
    Note day = note(3, QStringLiteral("12 marzo"), at(9));
    day.setJournalDay(QStringLiteral("2025-03-12"));
    store->setNotes({day});
    EditorView view(*store, settings, id(3));
    EXPECT_FALSE(view.journalChip()->isHidden());
    EXPECT_EQ(view.journalLabel()->text(), QStringLiteral("Journal"));
}

TEST_F(EditorViewTest, SettingsApplyAtOnce)
{
    EditorView view(*store, settings, id(1));
    view.resize(1200, 800);
    view.show();
    EXPECT_EQ(view.card()->width(), 720);
    EXPECT_EQ(view.titleFont().pixelSize(), 25); // 16 × 1.55, rounded

    // The view is already open and shown, so each value has to reach it as it is set, without the
    // view being built again.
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
    // The title follows the writing size by the same factor as before: 20 × 1.55 = 31.
    EXPECT_EQ(view.titleField()->font().pixelSize(), 31);
    // The title keeps the serif design whatever the writing font.
    EditorStyle serif;
    EXPECT_EQ(view.titleField()->font().family(), serif.font(31, true).family());
    EXPECT_EQ(view.card()->width(), 520);
    EXPECT_EQ(view.paper(), PaperStyle::Kraft);
    EXPECT_EQ(style.text, view.basePalette().withPaper(PaperStyle::Kraft).text);
    EXPECT_NEAR(style.codeBackground.alphaF(), 0.7, 0.01);

    // A narrow screen narrows the column with it.
    view.resize(400, 600);
    // With 24 pixels free on each side the column is 352 wide, less than the 520 the setting asks
    // for.
    EXPECT_EQ(view.card()->width(), 400 - 2 * 24);
}

TEST_F(EditorViewTest, TheBodyIsDrawnInTheChosenWritingFont)
{
    struct Case
    {
        const char *setting;
        const char *family;
    };
    const Case cases[] = {
            {"serif", "DejaVu Serif"},    {"rounded", "Comfortaa"},   {"sans", "DejaVu Sans"},
            {"mono", "DejaVu Sans Mono"}, {"hand", "Dancing Script"}, {"chalk", "Comic Neue"},
    };
    EditorView view(*store, settings, id(1));
    const QTextDocument *document = view.textView()->document();
    for (const Case &c : cases) {
        // Without the font, the system would put another in its place and the family checks below
        // would fail whatever the editor did. The skip ends the whole test at the first missing
        // family, so the cases after it are not tried.
        if (!QFontDatabase::hasFamily(QString::fromLatin1(c.family)))
            GTEST_SKIP() << c.family << " is not installed";
        settings.setString(QStringLiteral("fontStyle"), QString::fromLatin1(c.setting));
        // The body paragraph, its text as drawn and the document's default.
        // The font the text is drawn with is the one the styling lays over
        // the characters.
        const QTextBlock body = document->lastBlock();
        ASSERT_EQ(body.text(), QStringLiteral("vento da nord"));
        document->documentLayout()->blockBoundingRect(body); // laid out as drawn
        const QList<QTextLayout::FormatRange> ranges = body.layout()->formats();
        ASSERT_FALSE(ranges.isEmpty());
        const QFont drawn = ranges.first().format.font();
        // QFontInfo gives the family that was really matched, where QFont::family() would just
        // repeat the one asked for.
        EXPECT_EQ(QFontInfo(drawn).family(), QString::fromLatin1(c.family)) << c.setting;
        EXPECT_EQ(QFontInfo(document->defaultFont()).family(), QString::fromLatin1(c.family))
                << c.setting;
    }
}

TEST_F(EditorViewTest, ANotesOwnPaperWinsOverTheSetting)
{
    settings.setString(QStringLiteral("paperStyle"), QStringLiteral("ivory"));
    // The setting holds another paper on purpose: if the note's own were ignored, the view would
    // come up in ivory and not in notepad.
    store->setPaper(id(1), PaperStyle::Notepad);
    EditorView view(*store, settings, id(1));
    EXPECT_EQ(view.paper(), PaperStyle::Notepad);
    EXPECT_EQ(view.card()->paper(), PaperStyle::Notepad);
    EXPECT_EQ(view.card()->marginX(), 26);
    EXPECT_EQ(PaletteEnvironment::of(view.titleField()).paper,
              rgbColor(PaperColors::colors(PaperStyle::Notepad)->at(0)));
}

// Two palettes are at work: the base one follows the window's theme, the paper one follows the
// sheet, and either can be dark while the other is light. The border depends on both. On a light
// paper it is black, at 0.35 in a dark window and 0.10 in a light one; on the black paper in a
// light window it is white at 0.12.
TEST_F(EditorViewTest, ADarkThemeKeepsALightPaperWithADarkerBorder)
{
    // The palette is set on this root, not on the view, so the view has to pick it up from above,
    // both when it is built and when the root's palette changes later. The root also owns the view
    // and deletes it at the end of the test.
    QWidget root;
    PaletteEnvironment::set(&root, Palette::qDark());
    auto *view = new EditorView(*store, settings, id(1), {}, true, &root);
    EXPECT_TRUE(view->basePalette().isDark);
    EXPECT_FALSE(view->paperPalette().isDark);
    EXPECT_EQ(view->card()->borderColor(), QColor::fromRgbF(0, 0, 0, 0.35f));
    PaletteEnvironment::set(&root, Palette::qLight());
    EXPECT_EQ(view->card()->borderColor(), QColor::fromRgbF(0, 0, 0, 0.10f));

    // The black paper darkens the sheet inside a light window.
    store->setPaper(id(1), PaperStyle::Sumi);
    EXPECT_FALSE(view->basePalette().isDark);
    EXPECT_TRUE(view->paperPalette().isDark);
    EXPECT_TRUE(PaletteEnvironment::of(view->titleField()).isDark);
    EXPECT_EQ(view->card()->borderColor(), QColor::fromRgbF(1, 1, 1, 0.12f));
    EXPECT_EQ(view->textView()->coordinator()->inputs().style.text,
              Palette::qLight().withPaper(PaperStyle::Sumi).text);
}

// Gathers the areas that a set of widgets paint, in the coordinates of one
// of them.
class PaintedArea : public QObject
{
public:
    PaintedArea(QWidget *frame, const QList<QWidget *> &widgets)
        : m_frame(frame)
    {
        for (QWidget *widget : widgets)
            widget->installEventFilter(this);
    }
    // Only grows while the filter lives, so a test that wants a fresh measure makes a new object.
    QRegion area;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            auto *widget = static_cast<QWidget *>(watched);
            const QRegion painted = static_cast<QPaintEvent *>(event)->region();
            // The event's region is in the widget's own coordinates, so it is moved by the
            // widget's origin as seen from the frame. mapTo() needs the frame to be the widget
            // itself or one of its ancestors.
            area += painted.translated(widget->mapTo(m_frame, QPoint()));
        }
        // False passes the event on, so the widget still paints; true would swallow the paint
        // being measured.
        return false;
    }

private:
    QWidget *m_frame;
};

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
    QTextCursor caret(body->document()->findBlockByNumber(8));
    caret.movePosition(QTextCursor::EndOfBlock);
    body->setTextCursor(caret);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
    // The first spelling pass over the lines in view is done and drawn.
    ASSERT_EVENTUALLY(engine(*view)->spelling().marks(caret.block()).has_value());
    QCoreApplication::processEvents();

    // The filters go in only after the first spelling pass and the waiting paints are done, since
    // those would add their own areas to the one the key causes.
    PaintedArea painted(view, {view, view->card(), view->titleField(), body, body->viewport()});
    typeText(body, QStringLiteral("x"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !painted.area.isEmpty(); }));
    QCoreApplication::processEvents();

    // The changed paragraph and, at most, its neighbours.
    const QAbstractTextDocumentLayout *layout = body->document()->documentLayout();
    // Measured from the top of one paragraph to the top of the next, so any space between them is
    // included. Three of these cover the changed paragraph and one neighbour on each side.
    const qreal paragraph = layout->blockBoundingRect(caret.block().next()).top()
                            - layout->blockBoundingRect(caret.block()).top();
    const QRect bounds = painted.area.boundingRect();
    EXPECT_LE(bounds.height(), 3 * paragraph);
    EXPECT_LT(bounds.width(), view->width());
    EXPECT_TRUE(body->geometry()
                        .translated(body->parentWidget()->mapTo(view, QPoint()))
                        .contains(bounds))
            << "the backdrop and the card were painted again";
}

// The text paints the card's paper beneath itself: a repaint of the text
// (a key, the caret's blink) paints nothing of the card or the backdrop
// under it, and the screen looks as when the card painted its paper there,
// on every paper.
TEST_F(EditorViewTest, TheTextRepaintsOverItsOwnPaper)
{
    for (const PaperStyle paper : {PaperStyle::Washi, PaperStyle::Notepad, PaperStyle::Sumi}) {
        SCOPED_TRACE(paperStyles.raw(paper).toStdString());
        store->setPaper(id(1), paper);
        auto view = shown(1);
        NoteTextView *body = view->textView();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
        QCoreApplication::processEvents();
        // The text's rectangle is brought into the view's coordinates, the same ones the filter
        // below gathers in, so that the two can be intersected.
        const QRect text(body->viewport()->mapTo(view, QPoint()), body->viewport()->size());

        // Watches the view and the card but not the text, whose own paints are expected here.
        PaintedArea beneath(view, {view, view->card()});
        body->setFocus();
        QTextCursor caret(body->document()->lastBlock());
        caret.movePosition(QTextCursor::EndOfBlock);
        body->setTextCursor(caret);
        typeText(body, QStringLiteral("x"));
        // Asks for a paint of the caret's place with 2 pixels around it, the small kind of update
        // a blink causes, without waiting for the caret's timer.
        body->viewport()->update(body->cursorRect().adjusted(-2, -2, 2, 2));
        ASSERT_EVENTUALLY(engine(*view)->currentDoc().plain().endsWith(u'x'));
        QCoreApplication::processEvents();
        EXPECT_FALSE(beneath.area.intersects(text))
                << "painted beneath the text: "
                << beneath.area.intersected(text).boundingRect().x();

        // Drawn with the card painting its paper beneath the text instead.
        const QImage grounded = view->grab().toImage();
        body->setGround({});
        const QImage painted = view->grab().toImage();
        EXPECT_EQ(grounded, painted);
        // Lets go of this round's window before the next paper gets its own. The view and body
        // pointers must not be used after this.
        hosts.clear();
    }
}

// Counts the caret's blinks a viewport paints alone (a rectangle a few
// pixels wide) since it last painted anything else.
class BlinksAlone : public QObject
{
public:
    explicit BlinksAlone(QWidget *viewport) { viewport->installEventFilter(this); }
    int count = 0;
    bool lastWasBlink = false;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            const QRect area = static_cast<QPaintEvent *>(event)->rect();
            // A paint counts as a blink when it is at most 16 pixels wide and less than 40 high.
            // Anything larger starts the count again: two blinks, a paint of the whole text and
            // one more blink leave a count of 1.
            lastWasBlink = area.width() <= 16 && area.height() < 40;
            count = lastWasBlink ? count + 1 : 0;
        }
        return false;
    }
};

// The caret's blink, shown from what the text kept of the caret's place,
// looks pixel for pixel as the whole text painted over its paper, on every
// paper, with the caret shown and hidden.
TEST_F(EditorViewTest, TheCaretBlinksOverThePaperAsTheWholeTextPaintsIt)
{
    // Shortens the caret's flash time to 120 ms, so the test need not wait long for each blink.
    // The value is shared by the whole application, so the destructor puts the old one back, also
    // when a failed ASSERT leaves the test early. The member is initialised before the
    // constructor's body runs and so holds the value from before the change.
    struct FlashTime
    {
        int kept = QGuiApplication::styleHints()->cursorFlashTime();
        FlashTime() { QGuiApplication::styleHints()->setCursorFlashTime(120); }
        ~FlashTime() { QGuiApplication::styleHints()->setCursorFlashTime(kept); }
    } fast;
    for (const PaperStyle paper : {PaperStyle::Washi, PaperStyle::Notepad, PaperStyle::Sumi}) {
        SCOPED_TRACE(paperStyles.raw(paper).toStdString());
        store->setPaper(id(1), paper);
        auto view = shown(1);
        NoteTextView *body = view->textView();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view->window()));
        body->setFocus();
        QTextCursor caret(body->document()->lastBlock());
        caret.movePosition(QTextCursor::EndOfBlock);
        body->setTextCursor(caret);
        ASSERT_TRUE(body->viewport()->testAttribute(Qt::WA_OpaquePaintEvent))
                << "the text paints its paper";
        const auto caretShown = [&] {
            // The paint context carries a cursor position of -1 when the text is drawn without its
            // caret, so the last context tells which half of the blink is on screen.
            return engine(*view)->flow().lastContext().cursorPosition != -1;
        };
        BlinksAlone blinks(body->viewport());
        // Indexed by the caret's state: 0 for hidden, 1 for shown. The loop goes on until both
        // have been compared, in whatever order they come.
        bool checked[2] = {false, false};
        while (!checked[0] || !checked[1]) {
            // The first blink of each kind is painted whole, the third shows
            // what the first kept.
            ASSERT_EVENTUALLY(blinks.count >= 3 && blinks.lastWasBlink);
            const bool shown = caretShown();
            const QImage blinked = Pixels::ofWindow(*view->window());
            // Paints the whole text at once, before the second picture is taken. This paint is
            // larger than a blink, so the counter falls back to 0 and the next round waits for
            // three new blinks.
            body->viewport()->repaint();
            // The caret's timer may have turned since the blink was painted.
            if (caretShown() != shown)
                continue;
            EXPECT_EQ(Pixels::largestDifference(blinked, Pixels::ofWindow(*view->window())), 0)
                    << (shown ? "caret shown" : "caret hidden");
            checked[shown] = true;
        }
        hosts.clear();
    }
}

TEST_F(EditorViewTest, TheTitleDrawsEmojiInColour)
{
    if (Typography::emojiFamily().isEmpty())
        GTEST_SKIP() << "no colour emoji font installed";
    store->update(id(1), false,
                  [](Note &note) { note.title = QStringLiteral("Viaggio 😀 ❤️"); });
    EditorView view(*store, settings, id(1));
    view.resize(900, 600);
    TitleField *title = view.titleField();
    const QImage shot = title->grab().toImage();
    int colourful = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const QColor pixel = shot.pixelColor(x, y);
            // Grey pixels have no saturation and almost black ones too little value, so neither is
            // counted. What remains are pixels more than half opaque with a clear colour, as in
            // the red heart and the yellow face.
            if (pixel.alphaF() > 0.5 && pixel.hsvSaturationF() > 0.4 && pixel.valueF() > 0.3)
                ++colourful;
        }
    }
    EXPECT_GT(colourful, 40);
}

TEST_F(EditorViewTest, AWholeTextPastedAsTitleScrollsInAFewLinesAboveTheBody)
{
    // 7 characters repeated 4000 times give a title of 28,000 characters, far more than the field
    // may grow to show.
    const QString pasted = QStringLiteral("parola ").repeated(4000);
    store->update(id(1), false, [&](Note &note) { note.title = pasted; });
    auto view = shown(1);
    TitleField *title = view->titleField();
    NoteTextView *body = view->textView();
    const int line = title->fontMetrics().lineSpacing();

    EXPECT_LE(title->height(), TitleField::mostLines * line);
    // The lower bound shows that the field did grow to about its limit and did not stay at a
    // single line. The one line of slack leaves room for a height that is not a whole number of
    // lines.
    EXPECT_GE(title->height(), (TitleField::mostLines - 1) * line);
    const int titleBottom = title->mapTo(view, QPoint(0, title->height())).y();
    EXPECT_LE(titleBottom, body->mapTo(view, QPoint()).y());
    EXPECT_GT(body->height(), 3 * line) << "the body keeps room to write";

    // The caret at the end of the title stays in sight.
    title->moveCursor(QTextCursor::End);
    EXPECT_TRUE(title->viewport()->rect().contains(title->cursorRect()));
}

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
    // Used twice, since the bar has to keep its place beside the text both with the normal margins
    // and with those of focus mode. The label tells in a failure which of the two it was.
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
    EXPECT_EQ(body->verticalScrollBar()->value(), bar->maximum() / 2);
    body->verticalScrollBar()->setValue(10);
    EXPECT_EQ(bar->value(), 10);

    // Focus mode widens the inner margin to 56, which moves the text column, and the bar has to
    // move with it. The place is checked after the animation has reached that value and the
    // waiting events are handled.
    store->setFocusMode(true);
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
    const int top = body->verticalScrollBar()->value();
    // The scroll bar holds whole pixels, while a paragraph may begin at a fraction. One that
    // begins at 1000.6 is scrolled to as 1000, where the paragraph before it still reaches;
    // looking one pixel lower, at 1001, finds the right one.
    return BlockGeometry::firstReaching(*body->document(), top + 1).blockNumber();
}

TEST_F(EditorViewTest, TheTopParagraphStaysAcrossAResize)
{
    // With spell checking on, as it is by default: its underlines change
    // nothing in the text, so nothing moves.
    QList<RichPara> paras;
    // The sentence is repeated one to four times in turn: once in paragraph 0, four times in
    // paragraph 3, once again in paragraph 4. The paragraphs therefore wrap differently at each
    // width, and the height above paragraph 2500 changes with every new width, so keeping the old
    // scroll value would not keep the place.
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
    body->verticalScrollBar()->setValue(
            int(body->document()->documentLayout()->blockBoundingRect(place).top()));
    ASSERT_EQ(topParagraph(body), 2500);
    // The paragraphs in view are checked once the scrolling pauses.
    SpellingMarks &spelling = engine(*view)->spelling();
    ASSERT_TRUE(spelling.active());
    ASSERT_EVENTUALLY(spelling.marks(body->document()->findBlockByNumber(2500)).has_value());
    ASSERT_EQ(topParagraph(body), 2500);
    // The spelling object's own timers. The loop below waits until none is running, so that the
    // place is read after the check that follows a resize and not before it.
    const QList<QTimer *> checks = spelling.findChildren<QTimer *>();

    // Nothing scrolls back between the sizes, so a small shift at one of them would carry over to
    // the next.
    for (const QSize size : {QSize(560, 700), QSize(1200, 500), QSize(700, 900)}) {
        window->resize(size);
        QCoreApplication::processEvents();
        ASSERT_EVENTUALLY(std::none_of(checks.begin(), checks.end(),
                                       [](const QTimer *timer) { return timer->isActive(); }));
        EXPECT_EQ(topParagraph(body), 2500) << size.width() << "×" << size.height();
    }
}

TEST_F(EditorViewTest, FocusModeWidensTheMarginsAndEndsDimming)
{
    EditorView view(*store, settings, id(1));
    view.resize(900, 700);
    view.show();
    view.controller()->dimOthers = true;
    view.controller()->typewriter = true;
    QWidget *vignette = nullptr;
    int bars = 0;
    // The first function makes the vignette and the second the bar. Each gets the parent for its
    // widget, so the widget tree owns what they return and the test deletes nothing.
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
    // The padding values can arrive before the layout has used them. Handling the waiting events
    // first lets the card's geometry, read below, catch up.
    QCoreApplication::processEvents();
    EditorView::Paddings focused = view.paddings();
    EXPECT_EQ(focused.innerHorizontal, 56);
    EXPECT_EQ(focused.innerTop, 56);
    EXPECT_EQ(focused.outerTop, 28);
    EXPECT_EQ(focused.outerBottom, 28);
    EXPECT_EQ(focused.bottomRoom, 44);
    EXPECT_EQ(view.card()->geometry().top(), 28);
    EXPECT_EQ(view.card()->layout()->contentsMargins().left(), 56);
    EXPECT_NE(vignette, nullptr);
    EXPECT_EQ(bars, 1);

    // The text view takes the flags through the controller.
    QSignalSpy focusOptions(view.controller(), &EditorController::focusOptionsApplied);
    store->setFocusMode(false);
    EXPECT_FALSE(view.controller()->dimOthers);
    EXPECT_FALSE(view.controller()->typewriter);
    // Both flags were set to true above, so leaving focus mode clears two of them, and the signal
    // is expected once for each.
    EXPECT_EQ(focusOptions.size(), 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return view.paddings().innerHorizontal == 44; }, 3000));
    QCoreApplication::processEvents();
    EXPECT_EQ(view.paddings().innerHorizontal, 44);
    EXPECT_EQ(view.card()->layout()->contentsMargins().top(), 34);
    EXPECT_EQ(view.card()->geometry().top(), 16);
}

TEST_F(EditorViewTest, TheFocusBarRisesWithFocusModeAndLeavesWithIt)
{
    EditorView view(*store, settings, id(1));
    view.resize(900, 700);
    view.show();
    // The view deletes the bar, not the test. A QPointer turns null at that moment, which is how
    // the end of the leaving animation is seen below.
    QPointer<QWidget> bar;
    view.setFocusTools({{}, [&](const QUuid &, EditorController *, QWidget *parent) {
                            bar = new QWidget(parent);
                            bar->setFixedSize(300, 40);
                            return bar.data();
                        }});
    store->setFocusMode(true);
    ASSERT_TRUE(bar);
    // At rest the bar, 40 high, stands 30 above the lower edge of a view 700 high, so at y = 630,
    // and centred at x = (900 − 300) / 2 = 300. It comes from below, so until then its y is 630 or
    // more.
    EXPECT_GE(bar->y(), 700 - 30 - 40); // still rising
    EXPECT_TRUE(QTest::qWaitFor(
            [&] { return bar && bar->geometry() == QRect(300, 700 - 30 - 40, 300, 40); }, 3000));

    store->setFocusMode(false);
    EXPECT_TRUE(bar); // leaves with the animation
    EXPECT_TRUE(QTest::qWaitFor([&] { return bar.isNull(); }, 3000));
}

TEST_F(EditorViewTest, ANarrowHeaderPutsTheActionBarUnderTheChip)
{
    Note day = note(3, QStringLiteral("Oggi"), at(9));
    day.setJournalDay(QStringLiteral("2025-03-12"));
    store->setNotes({day});
    EditorView view(*store, settings, id(3));
    auto *actions = new QWidget(view.card());
    // A fixed width makes the room the row needs predictable: 260 pixels beside the chip fit in a
    // view 900 wide but not in one of 380. Widening the view again must put both back in one row.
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
    // Each title goes both into the index note's body, between double brackets, and to a note of
    // its own, so all 14 links have a note to lead to.
    for (int i = 0; i < 14; ++i) {
        const QString title = QStringLiteral("Appunti della riunione numero %1").arg(i + 1);
        body += QStringLiteral("[[%1]] ").arg(title);
        notes.append(note(10 + i, title));
    }
    notes.prepend(note(3, QStringLiteral("Indice"), at(9), body));
    store->setNotes(notes);
    EditorView view(*store, settings, id(3));
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QWidget *panel = view.linksPanel()->parentWidget();
    // The last size is the same as the first, so the panel also has to come back after the low
    // sheets. The check after the loop relies on this.
    for (const QSize size : {QSize(720, 900), QSize(720, 560), QSize(520, 620), QSize(720, 900)}) {
        view.resize(size);
        ASSERT_EVENTUALLY(view.size() == size);
        QCoreApplication::processEvents();
        // A hidden panel is accepted at any size inside the loop. A shown one must leave the text
        // at least 1.4 times its height, so a panel of 100 pixels needs a text of 140.
        if (panel->isVisibleTo(&view)) {
            ASSERT_EVENTUALLY(view.textView()->height() >= 1.4 * panel->height())
                    << size.height() << ": text " << view.textView()->height() << ", panel "
                    << panel->height();
        }
    }
    // With room, the links show.
    EXPECT_TRUE(panel->isVisibleTo(&view));
}

TEST_F(EditorViewTest, ANarrowOrLowSheetHidesWhatGivesWayRatherThanClipIt)
{
    Note source = note(3, QStringLiteral("Indice"), at(9),
                       QStringLiteral("[[Nota 4]] e [[Nota 5]] e [[Nota 6]]"));
    store->setFolders({folder(20, QStringLiteral("Progetti dell'anno in corso")),
                       folder(21, QStringLiteral("Ricette della nonna"), id(20))});
    store->setNotes({inFolder(source, id(21)), note(4, QStringLiteral("Nota 4")),
                     note(5, QStringLiteral("Nota 5")), note(6, QStringLiteral("Nota 6"))});
    EditorView view(*store, settings, id(3));
    auto *timer = new QLabel(QStringLiteral("Timer 0:25:00"));
    // The label has no accessible name, so shownButtons() falls back to this object name. The
    // check for the timer below looks for names that begin with it.
    timer->setObjectName(QStringLiteral("Timer"));
    view.actionBar()->setTimerButton(timer);
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    ActionBar *bar = view.actionBar();
    // Every shown button has its whole width, and the bar stays inside the sheet.
    const auto shownButtons = [bar] {
        QStringList names;
        for (QWidget *child : bar->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            // A child one pixel wide or less is not counted, even when it is not hidden.
            if (child->isVisibleTo(bar) && child->width() > 1)
                names.append(child->accessibleName().isEmpty() ? child->objectName()
                                                               : child->accessibleName());
        }
        return names;
    };
    // Checks two things: no shown child is narrower than its size hint, and both the bar and the
    // folder chip end inside the card's margins. It is polled after each resize, since the layout
    // may need some events to settle.
    const auto unclipped = [&view, bar] {
        for (QWidget *child : bar->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (child->isVisibleTo(bar) && child->width() < child->sizeHint().width())
                return false;
        }
        const int right = view.card()->layout()->contentsRect().right();
        return bar->geometry().right() <= right && view.folderChip()->geometry().right() <= right;
    };
    struct Case
    {
        QSize size;
        int buttons; // at least this many, and at most this many when narrow
        bool links;
    };
    // A count of 7 is exact. A smaller one is a lower bound, with 7 itself ruled out, so at 340 ×
    // 800 three to six buttons pass. The links depend on the height here: they show at 800 for all
    // three widths and are gone at 400. The last row repeats the first, to see that everything
    // hidden on the way comes back.
    const Case cases[] = {
            {QSize(900, 800), 7, true},  {QSize(340, 800), 3, true},  {QSize(260, 800), 1, true},
            {QSize(900, 400), 7, false}, {QSize(520, 400), 1, false}, {QSize(900, 800), 7, true},
    };
    for (const Case &c : cases) {
        view.resize(c.size);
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
            EXPECT_EQ(view.header()->direction(), QBoxLayout::LeftToRight) << c.size.width();
        }
        // Shown, the links leave the text a few lines at least.
        if (c.links) {
            ASSERT_EVENTUALLY(view.textView()->height() >= 120);
        }
    }
}

TEST_F(EditorViewTest, AStoredFalseKeepsTheVignetteAway)
{
    settings.setBool(QStringLiteral("focusVignette"), false);
    EditorView view(*store, settings, id(1));
    // Counts the calls to the function that makes the vignette, so the test shows that none is
    // made at all, which is more than finding one hidden.
    int vignettes = 0;
    view.setFocusTools({[&](QWidget *parent) {
                            ++vignettes;
                            return new QWidget(parent);
                        },
                        {}});
    store->setFocusMode(true);
    EXPECT_EQ(vignettes, 0);
}
