#include "CanvaEditing.h"

#include "appearance/Contrast.h"
#include "appearance/Theme.h"
#include "appearance/WindowSheet.h"
#include "canvas/CanvaBottomBar.h"
#include "canvas/CanvaEditor.h"
#include "canvas/CanvaPanels.h"
#include "canvas/CanvaReveal.h"
#include "canvas/CanvaSession.h"
#include "canvas/CanvaStylePanel.h"
#include "canvas/CanvaTextInput.h"
#include "canvas/CanvaToolBar.h"
#include "support/Waits.h"
#include "support/Warnings.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

using namespace CanvaEditing;
using Kind = CanvaElement::Kind;
using Row = CanvaStyleRow;
using namespace Qt::StringLiterals;

// The panels over the board of a real editor, offscreen: what they show for
// the session's state and what their buttons do to it.
class CanvaPanelsTest : public LibraryFixture
{
protected:
    void SetUp() override
    {
        LibraryFixture::SetUp();
        editor = std::make_unique<CanvaEditor>(*library, docID, clock);
        editor->resize(1000, 700);
        editor->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(editor.get()));
    }
    CanvaSession &session() { return editor->session(); }
    CanvaStylePanel &style() { return *editor->stylePanel(); }
    CanvaBottomBar &bar() { return *editor->bottomBar(); }
    void load(const QList<CanvaElement> &elements, double zoom = 1)
    {
        setDoc(elements, zoom);
        ASSERT_TRUE(session().load());
    }
    QAction *menuItem(const QString &title)
    {
        for (QAction *action : bar().menu()->actions()) {
            if (action->text() == title)
                return action;
        }
        return nullptr;
    }
    void save(const QString &name)
    {
        const QString folder = qEnvironmentVariable("PLUMORA_TEST_OUTPUT");
        ASSERT_FALSE(folder.isEmpty());
        QDir().mkpath(folder);
        editor->repaint();
        EXPECT_TRUE(editor->grab().save(QDir(folder).filePath(name + u".png"_s)));
    }

    std::unique_ptr<CanvaEditor> editor;
};

TEST_F(CanvaPanelsTest, TheToolBarChoosesToolsAndKeepsTheLock)
{
    const CanvaElement shape = rect(100, 100, 50, 50);
    load({shape});
    CanvaToolBar &bar = *editor->toolBar();
    EXPECT_EQ(bar.button(CanvaTool::Select)->toolTip(), u"Seleziona — V");
    EXPECT_EQ(bar.button(CanvaTool::Pencil)->toolTip(), u"Disegno a mano — P");
    EXPECT_EQ(bar.button(CanvaTool::Hand)->badge(), std::nullopt);
    EXPECT_EQ(bar.button(CanvaTool::Eraser)->badge(), QChar(u'0'));
    EXPECT_TRUE(bar.button(CanvaTool::Select)->isOn());

    // The select button keeps the selection, the others let it go.
    session().setSelection({shape.id});
    bar.button(CanvaTool::Select)->click();
    EXPECT_EQ(session().selection().size(), 1);
    bar.button(CanvaTool::Ellipse)->click();
    EXPECT_EQ(session().tool(), CanvaTool::Ellipse);
    EXPECT_TRUE(session().selection().isEmpty());
    EXPECT_TRUE(bar.button(CanvaTool::Ellipse)->isOn());
    EXPECT_FALSE(bar.button(CanvaTool::Select)->isOn());

    // The lock changes neither tool nor selection, and keeps the tool
    // after drawing.
    bar.lockButton()->click();
    EXPECT_TRUE(session().lockTool());
    EXPECT_EQ(bar.lockButton()->symbol(), u"lock.fill");
    EXPECT_EQ(session().tool(), CanvaTool::Ellipse);
    session().dragChanged({400, 400}, {400, 400}, false);
    session().dragChanged({400, 400}, {480, 460}, false);
    session().dragEnded({480, 460}, false);
    EXPECT_EQ(session().tool(), CanvaTool::Ellipse);
    bar.lockButton()->click();
    EXPECT_EQ(bar.lockButton()->symbol(), u"lock.open");

    // Choosing the current tool again still ends the text being typed.
    session().setTool(CanvaTool::Text);
    session().newText({600, 300});
    session().setTextDraft(QStringLiteral("Ciao"));
    bar.button(CanvaTool::Text)->click();
    EXPECT_FALSE(session().editingText());
    EXPECT_EQ(stored().elements.last().text, u"Ciao");
}

TEST_F(CanvaPanelsTest, TheStylePanelShowsItsRowsAndChangesTheSelection)
{
    CanvaElement shape = rect(100, 100, 120, 80);
    shape.stroke = 0xE03131;
    shape.strokeWidth = 4;
    const CanvaElement arrow = connector({300, 100}, {400, 150});
    load({shape, arrow});

    // Hidden with the select tool and nothing selected.
    EXPECT_TRUE(style().isHidden());
    session().setTool(CanvaTool::Rectangle);
    ASSERT_FALSE(style().isHidden());
    EXPECT_EQ(style().shownTitles(), (QStringList{u"Tratto"_s, u"Sfondo"_s, u"Spessore"_s,
                                                  u"Tratto a mano"_s, u"Opacità"_s}));
    // The first stroke swatch and the transparent swatch are marked.
    const auto marked = [this](Row row) {
        QList<int> indices;
        const QList<QAbstractButton *> buttons = style().buttons(row);
        for (int i = 0; i < buttons.size(); ++i) {
            if (buttons[i]->isChecked())
                indices.append(i);
        }
        return indices;
    };
    EXPECT_EQ(marked(Row::Stroke), QList<int>{0});
    EXPECT_EQ(marked(Row::Background), QList<int>{0});
    // Screen readers hear the colours' names, not their codes.
    QStringList names;
    for (QAbstractButton *swatch : style().buttons(Row::Stroke))
        names.append(swatch->accessibleName());
    EXPECT_EQ(names, (QStringList{"Nero", "Rosso", "Verde", "Blu", "Arancione", "Viola"}));
    EXPECT_EQ(style().buttons(Row::Background)[0]->accessibleName(), u"Trasparente");
    style().buttons(Row::Background)[3]->click(); // 0xA5D8FF
    EXPECT_TRUE(style().shownTitles().contains(u"Riempimento"_s));
    EXPECT_EQ(marked(Row::FillStyle), QList<int>{0});
    EXPECT_EQ(session().style().fill, 0xA5D8FFu);
    EXPECT_TRUE(session().undoStack().isEmpty());

    // A rectangle and an arrow: the rows of both, the rectangle's marks.
    session().setTool(CanvaTool::Select);
    session().setSelection({shape.id, arrow.id});
    EXPECT_EQ(style().shownTitles().last(), u"Azioni");
    EXPECT_TRUE(style().shownTitles().contains(u"Forma della linea"_s));
    EXPECT_EQ(marked(Row::Stroke), QList<int>{1});
    EXPECT_EQ(marked(Row::Width), QList<int>{2});
    style().buttons(Row::Stroke)[2]->click();
    EXPECT_EQ(stored().elements[0].stroke, 0x2F9E44u);
    EXPECT_EQ(stored().elements[1].stroke, 0x2F9E44u);
    EXPECT_EQ(stored().elements[0].strokeWidth, 4);
    EXPECT_EQ(session().undoStack().size(), 1);
    EXPECT_EQ(marked(Row::Stroke), QList<int>{2});

    // A click or a key on the slider is one undo step; a drag applies live
    // and is one step, taken at the press.
    QSlider *opacity = style().opacitySlider();
    opacity->setValue(500);
    EXPECT_DOUBLE_EQ(stored().elements[1].opacity, 0.5);
    EXPECT_EQ(session().undoStack().size(), 2);
    opacity->setSliderDown(true);
    for (const int value : {450, 400, 300})
        opacity->setSliderPosition(value);
    EXPECT_DOUBLE_EQ(stored().elements[1].opacity, 0.3);
    EXPECT_EQ(session().undoStack().size(), 2);
    opacity->setSliderDown(false);
    EXPECT_EQ(session().undoStack().size(), 3);
    // A drag that ends where it began is no step.
    opacity->setSliderDown(true);
    opacity->setSliderPosition(600);
    opacity->setSliderPosition(300);
    opacity->setSliderDown(false);
    EXPECT_EQ(session().undoStack().size(), 3);
    session().undo();
    EXPECT_DOUBLE_EQ(stored().elements[1].opacity, 0.5);
    session().undo();
    EXPECT_DOUBLE_EQ(stored().elements[1].opacity, 1);
    EXPECT_EQ(stored().elements[1].stroke, 0x2F9E44u);
    session().redo();
    session().redo();

    // The actions: duplicate, then delete the copies.
    const QList<QAbstractButton *> actions = style().buttons(Row::Actions);
    ASSERT_EQ(actions.size(), 4);
    EXPECT_EQ(actions[2]->toolTip(), u"Duplica");
    actions[2]->click();
    EXPECT_EQ(stored().elements.size(), 4);
    actions[3]->click();
    EXPECT_EQ(stored().elements.size(), 2);
    session().setSelection({});
    ASSERT_EVENTUALLY(style().isHidden());
}

namespace {

// A window around a board with a button of its own, as the shell has its
// switches, that counts the keys the board lets through (Shift alone aside).
class CanvaKeyCountingHost : public QWidget
{
public:
    int keys = 0;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event->key() != Qt::Key_Shift)
            ++keys;
        QWidget::keyPressEvent(event);
    }
};

} // namespace

TEST_F(CanvaPanelsTest, TheBoardKeepsTheKeyboardAfterClicksInItsPanels)
{
    const CanvaElement shape = rect(300, 200, 120, 80);
    setDoc({shape});
    CanvaKeyCountingHost host;
    auto *layout = new QVBoxLayout(&host);
    auto *switchButton = new QPushButton(u"Bacheca"_s, &host);
    int switched = 0;
    QObject::connect(switchButton, &QPushButton::clicked, [&switched] { ++switched; });
    layout->addWidget(switchButton);
    auto *board = new CanvaEditor(*library, docID, clock, &host);
    layout->addWidget(board, 1);
    host.resize(1000, 760);
    host.show();
    host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    board->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), board);

    // A click on a stroke swatch of the style panel.
    board->session().setSelection({shape.id});
    ASSERT_EVENTUALLY(!board->styleReveal()->isRunning());
    QAbstractButton *swatch = board->stylePanel()->buttons(Row::Stroke)[2];
    QTest::mouseClick(swatch, Qt::LeftButton, {}, swatch->rect().center());
    EXPECT_EQ(board->session().elements()[0].stroke, 0x2F9E44u);
    EXPECT_EQ(QApplication::focusWidget(), board);
    // Whatever in a panel takes the keyboard hands it back.
    for (QWidget *inside : board->stylePanel()->findChildren<QWidget *>()) {
        inside->setFocus(Qt::MouseFocusReason);
        EXPECT_EQ(QApplication::focusWidget(), board) << inside->metaObject()->className();
    }

    // Escape, then a tool letter, reach the board; Space stays on the page.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(board->session().selection().isEmpty());
    ASSERT_EVENTUALLY(board->stylePanel()->isHidden());
    EXPECT_EQ(QApplication::focusWidget(), board);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_R);
    EXPECT_EQ(board->session().tool(), CanvaTool::Rectangle);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space, Qt::ShiftModifier);
    EXPECT_EQ(switched, 0);
    EXPECT_EQ(host.keys, 0);
    EXPECT_EQ(QApplication::focusWidget(), board);
}

TEST_F(CanvaPanelsTest, TheStylePanelSlidesInFromTheEdgeAndFadesOut)
{
    const CanvaElement shape = rect(300, 200, 120, 80);
    load({shape});
    CanvaReveal &reveal = *editor->styleReveal();
    QList<double> way;
    QObject::connect(&reveal, &CanvaReveal::progressChanged, editor.get(),
                     [&way](double progress) { way.append(progress); });
    const auto monotone = [&way](bool rising) {
        for (qsizetype i = 1; i < way.size(); ++i) {
            if (rising ? way[i] < way[i - 1] : way[i] > way[i - 1])
                return false;
        }
        return !way.isEmpty();
    };
    EXPECT_TRUE(style().isHidden());
    const QPoint place = reveal.restingPlace();
    EXPECT_EQ(place, QPoint(12, editor->toolBar()->geometry().bottom() + 11));

    // In: shown at once, out past the leading edge and clear, then at its
    // place and opaque.
    session().setSelection({shape.id});
    EXPECT_FALSE(style().isHidden());
    EXPECT_TRUE(reveal.isRunning());
    EXPECT_LE(style().geometry().right(), 0);
    EXPECT_EQ(style().opacity(), 0);
    ASSERT_EVENTUALLY(!reveal.isRunning());
    EXPECT_EQ(style().pos(), place);
    EXPECT_EQ(style().opacity(), 1);
    EXPECT_TRUE(monotone(true)) << QDebug::toString(way).toStdString();
    EXPECT_EQ(way.last(), 1);

    // Out: still there with its rows while it goes, then hidden.
    way.clear();
    session().setSelection({});
    EXPECT_FALSE(style().isHidden());
    EXPECT_EQ(style().shownTitles().last(), u"Azioni");
    ASSERT_EVENTUALLY(style().isHidden());
    EXPECT_TRUE(monotone(false)) << QDebug::toString(way).toStdString();
    EXPECT_EQ(way.last(), 0);

    // Turned back on the way, it ends as last asked.
    session().setSelection({shape.id});
    session().setSelection({});
    ASSERT_EVENTUALLY(!reveal.isRunning());
    EXPECT_TRUE(style().isHidden());
    session().setSelection({shape.id});
    session().setSelection({});
    session().setSelection({shape.id});
    ASSERT_EVENTUALLY(!reveal.isRunning());
    EXPECT_FALSE(style().isHidden());
    EXPECT_EQ(style().pos(), place);

    // A board that is not on screen shows and hides it at once.
    editor->hide();
    session().setSelection({});
    EXPECT_FALSE(reveal.isRunning());
    EXPECT_TRUE(style().isHidden());
    session().setSelection({shape.id});
    EXPECT_FALSE(reveal.isRunning());
    EXPECT_EQ(style().pos(), place);
}

TEST(CanvaRevealTest, ThePanelComesFromBeyondTheLeadingEdge)
{
    const QPoint place(12, 60);
    EXPECT_EQ(CanvaReveal::placeAt(1, place, 210), place);
    EXPECT_EQ(CanvaReveal::placeAt(0, place, 210), QPoint(-210, 60));
    EXPECT_EQ(CanvaReveal::placeAt(0.5, place, 210), QPoint(-99, 60));
}

// A panel the board paints before its layout gave it a size keeps no
// picture, and nothing is logged.
TEST(CanvaPanelTest, APanelOfNoSizeYetKeepsNoPicture)
{
    const FailOnWarnings quiet;
    CanvaPanel panel(12);
    panel.resize(0, 0);
    panel.invalidate();
    panel.prepare();
}

TEST_F(CanvaPanelsTest, TheBottomBarZoomsUndoesAndClearsAfterAsking)
{
    load({});
    EXPECT_EQ(bar().percentButton()->label(), u"100%");
    EXPECT_FALSE(bar().undoButton()->isEnabled());
    EXPECT_FALSE(bar().redoButton()->isEnabled());
    EXPECT_TRUE(menuItem(u"Mostra tutto il disegno"_s)->isEnabled());
    EXPECT_FALSE(menuItem(u"Esporta come immagine PNG"_s)->isEnabled());
    EXPECT_FALSE(menuItem(u"Esporta come PDF"_s)->isEnabled());
    EXPECT_FALSE(menuItem(u"Svuota il foglio"_s)->isEnabled());

    // The bar's zoom is written back at once, as a view.
    bar().zoomInButton()->click();
    EXPECT_EQ(bar().percentButton()->label(), u"120%");
    EXPECT_DOUBLE_EQ(stored().zoom, 1.2);
    bar().zoomOutButton()->click();
    bar().zoomOutButton()->click();
    EXPECT_EQ(bar().percentButton()->label(), u"83%");
    bar().percentButton()->click();
    EXPECT_EQ(stored().zoom, 1);
    EXPECT_EQ(CanvaBottomBar::percent(1.125), u"113%");
    EXPECT_EQ(CanvaBottomBar::percent(8), u"800%");
    EXPECT_EQ(CanvaBottomBar::percent(0.1), u"10%");

    load({rect(100, 100, 50, 50), rect(300, 300, 50, 50)});
    EXPECT_TRUE(menuItem(u"Svuota il foglio"_s)->isEnabled());
    // Clearing asks first; nothing changes, nothing is written, until then.
    menuItem(u"Svuota il foglio"_s)->trigger();
    QuestionSheet *ask = bar().clearDialog();
    ASSERT_NE(ask, nullptr);
    EXPECT_NE(WindowSheet::of(ask), nullptr);
    EXPECT_EQ(session().elements().size(), 2);
    EXPECT_EQ(stored().elements.size(), 2);
    QPushButton *keep = qobject_cast<QPushButton *>(ask->defaultButton());
    ASSERT_NE(keep, nullptr);
    keep->click();
    EXPECT_EQ(stored().elements.size(), 2);
    menuItem(u"Svuota il foglio"_s)->trigger();
    ask = bar().clearDialog();
    ASSERT_NE(ask, nullptr);
    for (QAbstractButton *button : ask->buttons()) {
        if (button->text() == u"Svuota")
            button->click();
    }
    EXPECT_TRUE(stored().elements.isEmpty());
    EXPECT_TRUE(bar().undoButton()->isEnabled());
    // One undo step brings everything back.
    bar().undoButton()->click();
    EXPECT_EQ(stored().elements.size(), 2);
    EXPECT_TRUE(bar().redoButton()->isEnabled());
    EXPECT_FALSE(bar().undoButton()->isEnabled());

    // Fit frames the two shapes: 370 high with the margins, in 700.
    menuItem(u"Mostra tutto il disegno"_s)->trigger();
    EXPECT_DOUBLE_EQ(stored().zoom, 700.0 / 370);
}

TEST_F(CanvaPanelsTest, TheSheetPanelChoosesColourAndPatternAndTheBarFollowsTheDarkness)
{
    load({rect(100, 100, 50, 50)});
    const QDateTime written = library->doc(docID)->updatedAt;
    bar().sheetButton()->click();
    ASSERT_TRUE(bar().isSheetPanelShown());
    CanvaSheetPanel &sheet = *bar().sheetPanel();
    // No pattern stored: dots are chosen; no colour: the theme's swatch.
    EXPECT_TRUE(sheet.patternButtons()[1]->isChecked());
    EXPECT_TRUE(sheet.colorButtons()[0]->isChecked());
    EXPECT_EQ(sheet.colorButtons()[0]->toolTip(), u"Come il tema");
    EXPECT_FALSE(editor->toolBar()->isDark());

    sheet.colorButtons()[10]->click(); // 0x121214: a dark sheet
    EXPECT_TRUE(bar().isSheetPanelShown());
    EXPECT_EQ(stored().background, 0x121214u);
    EXPECT_TRUE(editor->toolBar()->isDark());
    EXPECT_TRUE(bar().panels()[0]->isDark());
    EXPECT_TRUE(sheet.colorButtons()[10]->isChecked());
    sheet.patternButtons()[2]->click();
    EXPECT_EQ(stored().pattern, CanvaPattern::Grid);
    EXPECT_TRUE(sheet.patternButtons()[2]->isChecked());
    EXPECT_EQ(library->doc(docID)->updatedAt, written);
    EXPECT_TRUE(session().undoStack().isEmpty());
    sheet.colorButtons()[0]->click();
    EXPECT_EQ(stored().background, std::nullopt);
    EXPECT_FALSE(editor->toolBar()->isDark());
}

TEST_F(CanvaPanelsTest, TheWheelOverAPanelMovesTheSheet)
{
    load({rect(0, 0, 10, 10)});
    // What the controls of a panel leave goes to the panel, which hands it
    // to the board.
    QWidget *overBar = editor->toolBar();
    const QPointF at(10, 10);
    QWheelEvent pan(at, overBar->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(overBar, &pan);
    // A notch of the wheel moves the sheet 8 points, whatever the desktop's
    // lines per notch.
    const double notch = 8.0;
    EXPECT_EQ(session().doc().offsetY, -notch);
    EXPECT_EQ(stored().offsetY, -notch);

    // Ctrl and a notch zoom by e to the 0.08 around the pointer.
    const QPointF inEditor = overBar->mapTo(editor.get(), at);
    const QPointF sheetPoint = session().viewport().world(inEditor);
    QWheelEvent zoom(at, overBar->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton,
                     Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(overBar, &zoom);
    EXPECT_NEAR(session().doc().zoom, std::exp(0.08), 1e-12);
    EXPECT_NEAR(session().viewport().screen(sheetPoint).x(), inEditor.x(), 1e-9);

    // Horizontal with Ctrl: no zoom change.
    const double before = session().doc().zoom;
    QWheelEvent sideways(at, overBar->mapToGlobal(at), QPoint(), QPoint(120, 0), Qt::NoButton,
                         Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(overBar, &sideways);
    EXPECT_EQ(session().doc().zoom, before);
    // A touchpad: its points pan one for one.
    QWheelEvent touch(at, overBar->mapToGlobal(at), QPoint(5, 7), QPoint(15, 21), Qt::NoButton,
                      Qt::NoModifier, Qt::ScrollUpdate, false);
    const QPointF offset(session().doc().offsetX, session().doc().offsetY);
    QApplication::sendEvent(overBar, &touch);
    EXPECT_EQ(QPointF(session().doc().offsetX, session().doc().offsetY), offset + QPointF(5, 7));
}

TEST_F(CanvaPanelsTest, ScreenshotsOfThePanelsAndTheSheetPatterns)
{
    CanvaElement shape = rect(260, 160, 200, 130, 0xA5D8FF);
    shape.fillStyle = CanvaFill::Solid;
    CanvaElement arrow = connector({480, 225}, {680, 300});
    CanvaElement note = box(Kind::Text, 560, 360, 0, 0);
    note.text = QStringLiteral("Idea");
    note.w = CanvaText::size(note.text, 24).width();
    note.h = CanvaText::size(note.text, 24).height();
    const struct
    {
        const char *name;
        const Palette *palette;
    } palettes[] = {{"light", &Palette::qLight()}, {"dark", &Palette::qDark()}};
    for (const auto &theme : palettes) {
        PaletteEnvironment::set(editor.get(), *theme.palette);
        load({shape, arrow, note});
        EXPECT_EQ(editor->isDarkSheet(), theme.palette->isDark);
        EXPECT_EQ(editor->toolBar()->isDark(), theme.palette->isDark);
        session().setTool(CanvaTool::Select);
        session().setSelection({shape.id, arrow.id, note.id});
        ASSERT_FALSE(style().isHidden());
        ASSERT_EVENTUALLY(!editor->styleReveal()->isRunning());
        save(u"canvas-style-panel-"_s + QLatin1String(theme.name));
        // The panels' rounded corners show the sheet, dark or light.
        const QImage shot = editor->grab().toImage();
        const QPoint corner = editor->toolBar()->geometry().topLeft() + QPoint(1, 1);
        EXPECT_EQ(shot.pixelColor(corner).lightness() < 128, theme.palette->isDark);
        session().setSelection({});
        ASSERT_EVENTUALLY(style().isHidden());
        for (const CanvaPattern pattern : CanvaCases::patterns) {
            session().setPattern(pattern);
            save(u"canvas-sheet-"_s + CanvaCases::raw(pattern) + u'-' + QLatin1String(theme.name));
        }
        bar().toggleSheetPanel();
        ASSERT_TRUE(bar().isSheetPanelShown());
        const QString folder = qEnvironmentVariable("PLUMORA_TEST_OUTPUT");
        EXPECT_TRUE(bar().sheetPanel()->grab().save(QDir(folder).filePath(
                u"canvas-sheet-panel-"_s + QLatin1String(theme.name) + u".png"_s)));
        bar().toggleSheetPanel();
    }
}

// A chosen option's symbol reads on its tint, on a light panel and on a
// dark one alike.
TEST(CanvaLook, AChosenOptionReadsOnItsTint)
{
    for (const bool dark : {false, true}) {
        const QColor panel = CanvaLook::panelFill(dark);
        const QColor tint = CanvaLook::chosenBackground(dark);
        const qreal a = tint.alphaF();
        const QColor behind = QColor::fromRgbF(float(tint.redF() * a + panel.redF() * (1 - a)),
                                               float(tint.greenF() * a + panel.greenF() * (1 - a)),
                                               float(tint.blueF() * a + panel.blueF() * (1 - a)));
        EXPECT_GE(Contrast::ratio(CanvaLook::chosenInk(dark), behind), Contrast::legible)
                << (dark ? "dark" : "light");
    }
}

// The style panel keeps out of the way of what it styles: a selection under
// it at the leading edge sends it to the trailing one, and back; it floats
// above the text being typed.
TEST_F(CanvaPanelsTest, TheStylePanelKeepsClearOfTheSelection)
{
    const CanvaElement near = rect(0, 0, 160, 120);
    const CanvaElement far = rect(560, 0, 120, 80);
    load({near, far});
    CanvaReveal &reveal = *editor->styleReveal();
    const QPoint leading = reveal.restingPlace();
    session().setSelection({far.id});
    ASSERT_EVENTUALLY(!reveal.isRunning());
    EXPECT_EQ(style().pos(), leading);
    const QRectF nearOnScreen = session().viewport().screenRect(near.bounds());
    ASSERT_TRUE(style().geometry().intersects(nearOnScreen.toRect()))
            << "the near shape lies where the panel rests";

    session().setSelection({near.id});
    ASSERT_EVENTUALLY(reveal.restingPlace() != leading);
    ASSERT_EVENTUALLY(!reveal.isRunning() && style().pos() == reveal.restingPlace());
    EXPECT_FALSE(style().geometry().intersects(nearOnScreen.toRect()));
    EXPECT_LE(style().geometry().right(), editor->width());

    session().setSelection({far.id});
    ASSERT_EVENTUALLY(reveal.restingPlace() == leading);

    // Typing a text: the panels stay above the field.
    QTest::keyClick(editor.get(), 't');
    QTest::mouseClick(editor.get(), Qt::LeftButton, {}, QPoint(60, 300));
    ASSERT_EVENTUALLY(editor->textInput() && editor->textInput()->isVisible());
    const QList<QWidget *> stack = editor->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    const qsizetype input = stack.indexOf(editor->textInput());
    ASSERT_GE(input, 0);
    EXPECT_GT(stack.indexOf(&style()), input);
    EXPECT_GT(stack.indexOf(editor->toolBar()), input);
}
