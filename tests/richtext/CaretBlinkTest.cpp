#include "richtext/NoteTextView.h"
#include "richtext/ParagraphFlowLayout.h"
#include "richtext/RichEditor.h"
#include "richtext/SpellingMarks.h"
#include "support/Pixels.h"
#include "support/RichTestSupport.h"
#include "support/Waits.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QTest>
#include <QTextBlock>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

RichPara para(const QString &text, RichBlock block = RichBlock::Body)
{
    RichPara p;
    p.block = block;
    p.runs = {RichTest::run(text)};
    return p;
}

// Watches the viewport of a text view: which paints repaint the caret's
// blink alone (a rectangle a few pixels wide), and how often the ground
// beneath the text is painted during them.
class BlinkWatch : public QObject
{
public:
    explicit BlinkWatch(QWidget *viewport)
        : m_viewport(viewport)
    {
        viewport->installEventFilter(this);
    }

    int blinks = 0; // paints of the caret's rectangle alone
    // Since the last paint of anything else: the blinks, and the ground
    // painted during them.
    int blinksAlone = 0;
    int groundsInBlinks = 0;
    int grounds = 0;
    int groundsBeforeLastPaint = 0;
    bool lastPaintBlinked = false;

    void groundPainted()
    {
        ++grounds;
        if (lastPaintBlinked)
            ++groundsInBlinks;
    }
    // Whether the last paint was a blink that painted nothing beneath the
    // text: it showed what was kept of the caret's place.
    bool showsKeptBlink() const { return lastPaintBlinked && grounds == groundsBeforeLastPaint; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_viewport && event->type() == QEvent::Paint) {
            const QRect area = static_cast<QPaintEvent *>(event)->rect();
            lastPaintBlinked = area.width() <= 16 && area.height() < 40;
            blinks += lastPaintBlinked;
            if (!lastPaintBlinked)
                blinksAlone = groundsInBlinks = 0;
            blinksAlone += lastPaintBlinked;
            groundsBeforeLastPaint = grounds;
        }
        return false;
    }

private:
    QWidget *m_viewport;
};

// A text view shown in a window, over a ground of its own (upright stripes
// a few pixels apart, so that a picture put back one pixel off shows, and
// that looks the same however far the text scrolls, as paper does), with
// a caret that blinks fast.
class CaretBlinkTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_flashTime = QGuiApplication::styleHints()->cursorFlashTime();
        QGuiApplication::styleHints()->setCursorFlashTime(120);
        inputs.controller = &controller;
        inputs.style.size = 16;
        inputs.spellCheck = true;
        window.resize(560, 400);
        view = new NoteTextView(&window);
        view->resize(560, 400);
        watch = std::make_unique<BlinkWatch>(view->viewport());
        groundColours = {QColor(0xFB, 0xF7, 0xEE), QColor(0xE8, 0xDF, 0xCB)};
        view->setGround([this](QPainter &painter, const QRect &exposed) {
            watch->groundPainted();
            painter.fillRect(exposed, groundColours.first);
            for (int x = exposed.left() - exposed.left() % 3; x <= exposed.right(); x += 3)
                painter.fillRect(QRect(x, exposed.top(), 1, exposed.height()),
                                 groundColours.second);
        });
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        view->setFocus();
    }

    void TearDown() override { QGuiApplication::styleHints()->setCursorFlashTime(m_flashTime); }

    // Loads the paragraphs and waits for the misspelt words of those in view
    // to be underlined.
    void load(const QList<RichPara> &paras)
    {
        view->updateView(RichDoc(paras), inputs);
        const QTextBlock first = view->document()->firstBlock();
        ASSERT_EVENTUALLY(view->coordinator()->spelling().marks(first).has_value());
    }
    void select(int anchor, int position)
    {
        QTextCursor cursor = view->textCursor();
        cursor.setPosition(anchor);
        cursor.setPosition(position, QTextCursor::KeepAnchor);
        view->setTextCursor(cursor);
    }
    bool caretShownInLastPaint() const
    {
        return view->coordinator()->flow().lastContext().cursorPosition != -1;
    }

    // Waits for blinks shown from what was kept of the caret's place, with
    // the caret shown and hidden, and compares the window each showed with
    // the window after the whole text was painted again at once.
    void expectBlinksShowTheWholeView(const char *when)
    {
        SCOPED_TRACE(when);
        bool checked[2] = {false, false};
        while (!checked[0] || !checked[1]) {
            const int blinks = watch->blinks;
            ASSERT_EVENTUALLY(watch->blinks > blinks && watch->showsKeptBlink());
            const bool shown = caretShownInLastPaint();
            const QImage blinked = Pixels::ofWindow(window);
            view->viewport()->repaint();
            // The caret's timer may have turned since the blink was painted.
            if (caretShownInLastPaint() != shown)
                continue;
            const QImage whole = Pixels::ofWindow(window);
            ASSERT_FALSE(whole.isNull());
            EXPECT_EQ(Pixels::largestDifference(blinked, whole), 0)
                    << (shown ? "caret shown" : "caret hidden");
            checked[shown] = true;
        }
    }

    EditorController controller;
    NoteTextInputs inputs;
    QWidget window;
    NoteTextView *view = nullptr;
    std::unique_ptr<BlinkWatch> watch;
    std::pair<QColor, QColor> groundColours;

private:
    int m_flashTime = 0;
};

TEST_F(CaretBlinkTest, TheCaretBlinksWithoutPaintingTheTextAgain)
{
    load({para(u"Una riga con un erorre e poi altre parole"_s)});
    select(22, 22);

    ASSERT_EVENTUALLY(watch->blinksAlone >= 8);
    // One picture with the caret shown and one with it hidden, once.
    EXPECT_LE(watch->groundsInBlinks, 2);
}

// Every blink shows, pixel for pixel, what painting the whole text shows:
// over the selection, a spelling underline, a code block, in dark colours,
// and after the text changes under the caret and the text scrolls.
TEST_F(CaretBlinkTest, ABlinkShowsWhatTheWholeTextShows)
{
    struct Case
    {
        const char *name;
        bool dark;
        RichBlock block;
        int anchor;
    };
    const QList<Case> cases{
            {"a caret after a misspelt word", false, RichBlock::Body, 22},
            {"a selection", false, RichBlock::Body, 10},
            {"a code block", false, RichBlock::Mono, 22},
            {"dark colours and a selection", true, RichBlock::Body, 4},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.dark) {
            inputs.style.text = QColor(0xEC, 0xEC, 0xEE);
            inputs.style.accent = QColor(0xFF, 0x6B, 0x9A);
            inputs.style.codeBackground = QColor(0x3A, 0x36, 0x30, 178);
            groundColours = {QColor(0x1E, 0x1D, 0x1B), QColor(0x2C, 0x2A, 0x27)};
        }
        QList<RichPara> paras;
        paras.append(para(u"Una riga con un erorre e poi altre parole"_s, c.block));
        for (int i = 0; i < 40; ++i)
            paras.append(para(u"riga %1 di un testo che scorre"_s.arg(i)));
        load(paras);
        select(c.anchor, 22);
        expectBlinksShowTheWholeView("shown");

        const QString before = view->document()->firstBlock().text();
        QTest::keyClicks(view, u"x"_s);
        ASSERT_NE(view->document()->firstBlock().text(), before);
        expectBlinksShowTheWholeView("after a key");

        view->verticalScrollBar()->setValue(7);
        ASSERT_EQ(view->verticalScrollBar()->value(), 7);
        expectBlinksShowTheWholeView("scrolled");
    }
}

} // namespace
