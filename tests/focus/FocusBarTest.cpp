/*
 * Puts a focus bar and a note's text view in one window, over a shared store, session, settings
 * and controller, then clicks, types and advances the clock to see how they answer. An edit goes
 * from the view through docEdited into the store, and the bar's counts follow the store. The
 * timer's end is driven by the clock, but its alert comes later through the event loop, so tests
 * wait for it. The last tests build the ring and the vignette alone and check their measures and
 * pixels.
 */
#include "FocusTestSupport.h"

#include "appearance/Theme.h"
#include "appearance/WindowSheet.h"
#include "focus/FocusBar.h"
#include "focus/FocusControls.h"
#include "focus/FocusEndAlert.h"
#include "focus/FocusPanels.h"
#include "focus/FocusRing.h"
#include "focus/FocusSession.h"
#include "focus/FocusSettings.h"
#include "focus/FocusTimerButton.h"
#include "focus/QuickThought.h"
#include "richtext/NoteTextCoordinator.h"
#include "richtext/NoteTextView.h"
#include "richtext/RichEditor.h"
#include "support/Fixtures.h"
#include "support/RichTestSupport.h"
#include "support/Screenshots.h"
#include "support/StoreOnFolder.h"
#include "support/Waits.h"

#include <cmath>

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

using fixture::id;

// The note's text as Markdown, the way the store would export it.
QString markdownOf(const Note &note)
{
    // Once a note is rich its body is plain text without markers, so the Markdown has to come from
    // the rich form; otherwise the body is the Markdown itself.
    return note.rich ? note.rich->markdown() : note.body();
}

class FocusBarTest : public StandardStoreOnFolder
{
protected:
    FocusBarTest()
    {
        // The labels checked below group thousands the Italian way, 1234 as "1.234". The default
        // locale belongs to the whole process, so the destructor sets it back to C for the tests
        // that follow.
        QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
        Note project = fixture::note(1, QStringLiteral("Progetto"));
        // Exactly 1234 words; trimming only removes the space after the last one.
        project.setBody(QString(QStringLiteral("parola ")).repeated(1234).trimmed());
        store->setNotes({project});
    }
    ~FocusBarTest() override { QLocale::setDefault(QLocale::c()); }

    // A shown window with a text view for the note and a focus bar for it.
    FocusBar *shown(const QUuid &noteID, const Palette &palette = Palette::qLight())
    {
        // A second call destroys the earlier window with its view and bar, so pointers kept from
        // the first call must not be used again.
        window = std::make_unique<QWidget>();
        PaletteEnvironment::set(window.get(), palette);
        auto *column = new QVBoxLayout(window.get());
        // The view and the bar get the same controller, which is how a toggle on the bar reaches
        // the text.
        inputs.controller = &controller;
        inputs.style.size = 16;
        view = new NoteTextView(window.get());
        const Note note = *store->note(noteID);
        // Filled before docEdited is connected, so a signal sent while filling is not stored as
        // the writer's edit.
        view->updateView(note.rich ? *note.rich : RichDoc::fromMarkdown(note.body()), inputs);
        // The id is captured by value because noteID may refer to a temporary, as in shown(id(1)),
        // that is gone before the first edit. With the view as context, the connection ends when
        // the view does.
        QObject::connect(view, &NoteTextView::docEdited, view, [this, noteID](const RichDoc &doc) {
            store->update(noteID, true, [&](Note &edited) {
                // The document and its plain text are set in one update, so the store never
                // publishes one without the other.
                edited.rich = doc;
                edited.setBody(doc.plain());
            });
        });
        column->addWidget(view, 1);
        auto *bar = new FocusBar(*store, settings, session, &controller, noteID, window.get());
        column->addWidget(bar, 0, Qt::AlignHCenter);
        window->resize(760, 420);
        window->show();
        // An EXPECT, since a fatal ASSERT returns nothing and cannot be used in a function that
        // returns a pointer.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return bar;
    }

    // The order matters: the session takes the sound when it is built, and the window comes last
    // so that it is destroyed first, while the session, controller and inputs its widgets use are
    // still alive.
    RecordedSound sound;
    FocusSession session{clock, sound};
    EditorController controller;
    NoteTextInputs inputs;
    NoteTextView *view = nullptr;
    std::unique_ptr<QWidget> window;
};

TEST_F(FocusBarTest, QuickThoughtsGoToAMargineWithABackLink)
{
    // A thought of nothing but white space is refused, and the margin note is not created for it.
    EXPECT_FALSE(QuickThought::file(*store, id(1), QStringLiteral("  \n ")));
    EXPECT_FALSE(store->noteTitled(QStringLiteral("A margine")));

    // Moves the clock away from the notes' own time, so the margin note's date can only come from
    // this filing.
    clock.advance(5000);
    ASSERT_TRUE(QuickThought::file(*store, id(1), QStringLiteral("  Comprare il pane  ")));
    const std::optional<Note> margin = store->noteTitled(QStringLiteral("A margine"));
    ASSERT_TRUE(margin);
    EXPECT_EQ(margin->title, QStringLiteral("A margine"));
    EXPECT_FALSE(margin->folderID);
    EXPECT_EQ(margin->updatedAt, clock.now());
    EXPECT_EQ(markdownOf(*margin), QStringLiteral("- [ ] Comprare il pane · [[Progetto]]"));
    EXPECT_EQ(store->note(id(1))->updatedAt, fixture::at(10)); // the current note is untouched

    // The second thought finds the note made by the first and goes below it, with no blank line
    // between.
    ASSERT_TRUE(QuickThought::file(*store, id(1), QStringLiteral("Chiamare Anna")));
    EXPECT_EQ(markdownOf(*store->note(margin->id)),
              QStringLiteral("- [ ] Comprare il pane · [[Progetto]]\n"
                             "- [ ] Chiamare Anna · [[Progetto]]"));
}

TEST_F(FocusBarTest, QuickThoughtTargetsAndBackLinkTitles)
{
    struct Row
    {
        QString title;
        QString body;
        QString link;
    };
    // The link takes the title, else the first line of the body that is not blank, else "Senza
    // titolo". Brackets and bars in a title are kept as they are.
    const QList<Row> rows{
            {QString(), QStringLiteral("\nIdee"), QStringLiteral("Idee")},
            {QString(), QString(), QStringLiteral("Senza titolo")},
            {QStringLiteral("Piano [[v2]] | bozza"), QString(),
             QStringLiteral("Piano [[v2]] | bozza")},
    };
    // Note n is where the thought comes from and n + 1 is the margin note, hence the steps of two:
    // 10 and 11, 12 and 13, 14 and 15.
    int n = 10;
    for (const Row &row : rows) {
        Note from = fixture::note(n, row.title, fixture::at(10), row.body);
        store->setNotes({from, fixture::note(n + 1, QStringLiteral("a margine"))});
        ASSERT_TRUE(QuickThought::file(*store, id(n), QStringLiteral("x")));
        const Note margin = *store->note(id(n + 1)); // found without regard to case
        ASSERT_TRUE(margin.rich);
        // The thought is appended, and its back-link is the final run of its line.
        const RichRun back = margin.rich->paras.last().runs.last();
        EXPECT_EQ(back.link(), QStringLiteral("nota:") + row.link);
        // The back-link leads to the note whatever its title holds.
        const QList<Note> targets = store->outgoingLinks(margin.id);
        ASSERT_EQ(targets.size(), 1) << row.link.toStdString();
        EXPECT_EQ(targets.first().id, id(n));
        n += 2;
    }

    // An untitled note whose first line is "A margine" receives them too.
    Note untitled = fixture::note(50, QString(), fixture::at(10), QStringLiteral("A margine\n"));
    store->setNotes({fixture::note(51, QStringLiteral("Altro")), untitled});
    ASSERT_TRUE(QuickThought::file(*store, id(51), QStringLiteral("y")));
    // Still two notes: the untitled one was used and no new margin note was made.
    EXPECT_EQ(store->notes().size(), 2);
    EXPECT_TRUE(store->note(id(50))->body().contains(QStringLiteral("y · Altro")));
}

TEST_F(FocusBarTest, AThoughtFromAMargineGoesThroughTheEditorAsOneUndoStep)
{
    Note margin = fixture::note(2, QStringLiteral("A margine"));
    // Starts with a line built by the same helper that files thoughts, so the old line and the new
    // one have the same form.
    margin.rich = RichDoc({QuickThought::line(QStringLiteral("primo"), QStringLiteral("X"))});
    margin.setBody(margin.rich->plain());
    store->setNotes({margin});
    // The note on screen is the margin note itself, so the thought has to enter the open document.
    // It also links back to that same note, as the Markdown below shows.
    FocusBar *bar = shown(id(2));
    const RichDoc before = view->coordinator()->currentDoc();
    const int caret = view->textCursor().position();

    // The capture field belongs to the session's state: setting it opens the field in the bar, and
    // Return files the text, empties the field and ends the capture.
    session.setCapturing(true);
    ASSERT_TRUE(bar->showsCapture());
    QTest::keyClicks(bar->thoughtField(), QStringLiteral("secondo"));
    QTest::keyClick(bar->thoughtField(), Qt::Key_Return);
    EXPECT_FALSE(session.capturing());
    EXPECT_TRUE(bar->thoughtField()->text().isEmpty());

    const RichDoc after = view->coordinator()->currentDoc();
    ASSERT_EQ(after.paras.size(), 2);
    EXPECT_EQ(after.markdown(),
              QStringLiteral("- [ ] primo · [[X]]\n- [ ] secondo · [[A margine]]"));
    // The line is added below without moving the caret, so writing goes on where it was.
    EXPECT_EQ(view->textCursor().position(), caret);
    // The edit may reach the store after a delay, so the test waits up to two seconds for it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return store->note(id(2))->rich == after; }, 2000));
    EXPECT_EQ(store->notes().size(), 1);

    // One undo takes back the whole thought; a line inserted in several steps would leave part of
    // it behind.
    view->undo();
    EXPECT_EQ(view->coordinator()->currentDoc(), before);
}

TEST_F(FocusBarTest, GoalDisplayFollowsTheGoalAndTheNote)
{
    // A goal of 0 means no goal: the label shows the bare count in the ordinary text colour and
    // the track is hidden.
    settings.setInt(FocusSettings::goalKey, 0);
    FocusBar *bar = shown(id(1));
    const Palette palette = Palette::qLight();
    EXPECT_EQ(bar->goalText()->text(), QStringLiteral("1.234 parole"));
    EXPECT_TRUE(bar->goalTrack()->isHidden());
    EXPECT_EQ(bar->goalText()->palette().color(QPalette::WindowText), palette.text);

    settings.setInt(FocusSettings::goalKey, 250);
    // Each of the 300 letters becomes "w ", which makes 300 words and 600 characters. The bar must
    // follow at once, as no events are processed before the checks.
    store->update(id(1), true,
                  [](Note &note) { note.setBody(QString(300, u'a').replace(u'a', "w ")); });
    EXPECT_EQ(bar->goalText()->text(), QStringLiteral("300 / 250"));
    EXPECT_EQ(bar->goalText()->palette().color(QPalette::WindowText), palette.accent);
    EXPECT_FALSE(bar->goalTrack()->isHidden());
    // 300 of 250 would be 1.2; the track stops at full.
    EXPECT_EQ(bar->goalTrack()->value(), 1.0);
    EXPECT_FALSE(bar->goalCheck()->isHidden());

    settings.setString(FocusSettings::unitKey, QStringLiteral("chars"));
    // "Progetto" has 8 characters, the space is 1 and the body 600, its last space included: 609.
    EXPECT_EQ(bar->goalText()->text(), QStringLiteral("609 / 250")); // title, space, body
    EXPECT_EQ(bar->endMessage(),
              QStringLiteral("La nota è a 609 caratteri. Fai una pausa: alzati, bevi un tè."));

    bar->goalButton()->click();
    ASSERT_TRUE(bar->goalPanel());
    EXPECT_TRUE(qobject_cast<GoalPanel *>(bar->goalPanel()));
    bar->goalPanel()->close();
}

TEST_F(FocusBarTest, CompactBarShowsTimerAndGoalOnlyAndTakesNoClicks)
{
    FocusBar *bar = shown(id(1));
    EXPECT_FALSE(bar->compact());
    EXPECT_TRUE(bar->dimToggle()->isVisible());
    session.setCapturing(true);
    EXPECT_TRUE(bar->thoughtField()->isVisible());

    store->setQuietChrome(true);
    EXPECT_TRUE(bar->compact());
    // The session is still capturing; quiet chrome only hides the row, which is why it returns
    // below without being asked for again.
    EXPECT_FALSE(bar->showsCapture()); // tools even while capturing
    EXPECT_TRUE(bar->timerButton()->isVisible());
    EXPECT_TRUE(bar->goalButton()->isVisible());
    // The accessors return different widget types, and a braced list in a range-for needs a single
    // one, hence the casts.
    for (QWidget *tool :
         {static_cast<QWidget *>(bar->dimToggle()), static_cast<QWidget *>(bar->typewriterToggle()),
          static_cast<QWidget *>(bar->outlineButton()),
          static_cast<QWidget *>(bar->thoughtButton())})
        EXPECT_FALSE(tool->isVisible());
    // The button stays visible as a display, but a click must not start the session.
    bar->timerButton()->click();
    EXPECT_FALSE(session.active());
    bar->goalButton()->click();
    EXPECT_FALSE(bar->goalPanel());

    store->setQuietChrome(false);
    EXPECT_TRUE(bar->showsCapture()); // the capture row comes back
    session.setCapturing(false);
    bar->timerButton()->click();
    EXPECT_TRUE(session.running());
    // With no length stored the timer takes 25 minutes, and total() is in seconds: 1500.
    EXPECT_EQ(session.total(), 25 * 60);
    // A second click pauses. A paused session is no longer running but still active, and it is the
    // second that tells it from a stopped one.
    bar->timerButton()->click();
    EXPECT_FALSE(session.running());
    EXPECT_TRUE(session.active());
}

TEST_F(FocusBarTest, TogglesApplyTheSettingsToTheEditor)
{
    FocusBar *bar = shown(id(1));
    // Made after the bar, so the options applied when the bar came are not counted and each click
    // below adds exactly one.
    QSignalSpy applied(&controller, &EditorController::focusOptionsApplied);
    EXPECT_TRUE(controller.dimOthers); // the default, applied when the bar came
    EXPECT_FALSE(controller.typewriter);
    EXPECT_TRUE(bar->dimToggle()->isChecked());

    bar->typewriterToggle()->click();
    EXPECT_TRUE(FocusSettings::typewriter(settings));
    EXPECT_TRUE(controller.typewriter);
    EXPECT_TRUE(bar->typewriterToggle()->isChecked());
    EXPECT_EQ(applied.size(), 1);

    bar->dimToggle()->click();
    EXPECT_FALSE(FocusSettings::dim(settings));
    EXPECT_FALSE(controller.dimOthers);
    EXPECT_EQ(applied.size(), 2);
}

TEST_F(FocusBarTest, OutlineListsTheHeadingsAndJumps)
{
    FocusBar *bar = shown(id(1));
    // Built without a parent, so the pointer is its only owner. With no headings the menu holds a
    // single disabled hint instead of being empty.
    std::unique_ptr<QMenu> empty(bar->buildOutline(nullptr));
    ASSERT_EQ(empty->actions().size(), 1);
    EXPECT_EQ(empty->actions().first()->text(),
              QStringLiteral("Nessun titolo: scrivi # all'inizio di una riga"));
    EXPECT_FALSE(empty->actions().first()->isEnabled());

    RichPara heading;
    heading.block = RichBlock::Heading;
    heading.runs = {RichTest::run(QStringLiteral("Parte"))};
    RichPara sub = heading;
    sub.block = RichBlock::Subheading;
    sub.runs = {RichTest::run(QStringLiteral("Dettaglio"))};
    RichPara body;
    body.runs = {RichTest::run(QStringLiteral("testo"))};
    view->updateView(RichDoc({body, heading, body, sub}), inputs);
    // A menu lists the headings found when it was built, so the new text needs a new one.
    std::unique_ptr<QMenu> menu(bar->buildOutline(nullptr));
    QStringList titles;
    for (QAction *action : menu->actions())
        titles.append(action->text());
    ASSERT_EQ(titles.size(), 2);
    EXPECT_TRUE(titles.at(0).endsWith(QStringLiteral("Parte")));
    // Three spaces for each level below the first: a heading of level 2 is indented by 3 * (2 - 1)
    // = 3.
    EXPECT_TRUE(titles.at(1).startsWith(QString(3 * (controller.headings().at(1).level - 1), u' ')
                                        + QStringLiteral("Dettaglio")));
    menu->actions().at(1)->trigger();
    EXPECT_EQ(view->textCursor().position(), controller.headings().at(1).location);
}

TEST_F(FocusBarTest, EndOfTimeAlertOffersMoreMinutesOrAStop)
{
    FocusBar *bar = shown(id(1));
    session.start(1);
    clock.advance(60'000);
    ASSERT_TRUE(session.finished());
    QMessageBox *alert = nullptr;
    // The session is finished at once but the alert opens later. The lambda keeps the pointer it
    // finds and goes on waiting while it is null.
    ASSERT_TRUE(
            QTest::qWaitFor([&] { return (alert = window->findChild<QMessageBox *>()); }, 2000));
    EXPECT_EQ(alert->windowTitle(), QStringLiteral("Tempo!"));
    EXPECT_EQ(alert->informativeText(), bar->endMessage());
    QStringList buttons;
    for (QAbstractButton *button : alert->buttons())
        buttons.append(button->text());
    // The minutes offered come from the setting, here its default of 25, not from the one-minute
    // session that just ended.
    EXPECT_TRUE(buttons.contains(QStringLiteral("Altri 25 minuti")));
    EXPECT_TRUE(buttons.contains(QStringLiteral("Basta così")));
    for (QAbstractButton *button : alert->buttons()) {
        if (button->text() == QStringLiteral("Altri 25 minuti"))
            button->click();
    }
    // Asking for more time starts a new run, which clears the finished state.
    EXPECT_FALSE(session.finished());
    EXPECT_TRUE(session.running());
}

// With focus mode off no bar is on screen: the end is told at once over
// the window in front, and only then.
TEST_F(FocusBarTest, AnEndWithNoBarOnScreenIsToldAsItHappens)
{
    QWidget front;
    front.resize(400, 300);
    front.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&front));
    // With no bar to name a note, the message takes its count from the selected one.
    store->setSelectedNoteID(id(1));
    FocusEndTeller teller(session, settings, *store, [&front] { return &front; });
    // One minute in the setting changes the button's wording to "Un altro minuto" instead of a
    // number of minutes.
    settings.setInt(FocusSettings::minutesKey, 1);
    session.start(1);
    clock.advance(60'000);
    ASSERT_TRUE(session.finished());
    ASSERT_EVENTUALLY(FocusEndAlert::shown());
    QMessageBox *alert = FocusEndAlert::shown();
    // A sheet of the window in front.
    EXPECT_EQ(alert->parentWidget(), &front);
    // The alert is drawn as a child inside the front window, not as a window of its own.
    EXPECT_FALSE(alert->isWindow());
    EXPECT_NE(WindowSheet::of(alert), nullptr);
    EXPECT_EQ(alert->windowTitle(), QStringLiteral("Tempo!"));
    EXPECT_EQ(alert->informativeText(),
              QStringLiteral("La nota è a 1.234 parole. Fai una pausa: alzati, bevi un tè."));
    QStringList buttons;
    for (QAbstractButton *button : alert->buttons())
        buttons.append(button->text());
    EXPECT_TRUE(buttons.contains(QStringLiteral("Un altro minuto")))
            << buttons.join(u'|').toStdString();
    for (QAbstractButton *button : alert->buttons()) {
        if (button->text() == QStringLiteral("Basta così"))
            button->click();
    }
    EXPECT_FALSE(session.finished());
    // Stopping leaves the session neither finished nor active, unlike the choice of more minutes,
    // which sets it running.
    EXPECT_FALSE(session.active());
}

TEST_F(FocusBarTest, ABarComingOnScreenAfterTheEndTellsNothingStale)
{
    session.start(1);
    clock.advance(60'000);
    ASSERT_TRUE(session.finished());
    shown(id(1));
    // An alert would come through the event loop, so pending events are delivered first; otherwise
    // its absence would prove nothing.
    Waits::deliverPendingEvents();
    EXPECT_EQ(window->findChild<QMessageBox *>(), nullptr);
    EXPECT_EQ(FocusEndAlert::shown(), nullptr);
}

TEST_F(FocusBarTest, ScreenshotsInBothPalettes)
{
    for (const Palette *palette : {&Palette::qLight(), &Palette::qDark()}) {
        const QString suffix =
                palette->isDark ? QStringLiteral("-dark.png") : QStringLiteral("-light.png");
        // The pass for the first palette leaves the session running and the chrome quiet, so the
        // second has to start from a clean state.
        session.stop();
        session.setCapturing(false);
        store->setQuietChrome(false);
        settings.setInt(FocusSettings::goalKey, 2000);
        FocusBar *bar = shown(id(1), *palette);
        session.start(25);
        // Five of the 25 minutes have gone, so the pictures show a timer one fifth of the way
        // through.
        clock.advance(300'000);
        // Lets the bar take in the changes and lay itself out before it is drawn to a picture.
        QCoreApplication::processEvents();
        saveShot(bar, QStringLiteral("focus-bar") + suffix);
        session.setCapturing(true);
        QCoreApplication::processEvents();
        saveShot(bar, QStringLiteral("focus-bar-thought") + suffix);
        session.setCapturing(false);
        store->setQuietChrome(true);
        QCoreApplication::processEvents();
        saveShot(bar, QStringLiteral("focus-bar-compact") + suffix);

        // Owns the two panels and the button made below, and frees them at the end of the pass. It
        // is not shown itself, so the panels are sized by hand.
        auto panelHost = std::make_unique<QWidget>();
        PaletteEnvironment::set(panelHost.get(), *palette);
        auto *goal = new GoalPanel(settings, *store, id(1), panelHost.get());
        goal->adjustSize();
        saveShot(goal, QStringLiteral("focus-goal-panel") + suffix);
        auto *timer = new TimerPanel(session, settings, panelHost.get());
        timer->adjustSize();
        saveShot(timer, QStringLiteral("focus-timer-panel") + suffix);
        auto *button = new FocusTimerButton(session, settings, panelHost.get());
        button->adjustSize();
        saveShot(button, QStringLiteral("focus-timer-button") + suffix);

        // The vignette over a page of text in the palette's paper.
        auto page = std::make_unique<QLabel>();
        PaletteEnvironment::set(page.get(), *palette);
        page->setAutoFillBackground(true);
        QPalette colours = page->palette();
        colours.setColor(QPalette::Window, palette->paper);
        colours.setColor(QPalette::WindowText, palette->text);
        page->setPalette(colours);
        page->setWordWrap(true);
        page->setAlignment(Qt::AlignTop | Qt::AlignLeft);
        page->setText(QString(QStringLiteral("Scrivere con calma, una riga dopo l'altra. "))
                              .repeated(60));
        page->resize(900, 600);
        // Owned by the page and outside any layout, so its geometry has to be set to cover the
        // page.
        auto *vignette = new FocusVignette(FocusVignette::editorEdge, page.get());
        vignette->setGeometry(page->rect());
        // It lies over the text, so clicks have to pass through to what is below.
        EXPECT_TRUE(vignette->testAttribute(Qt::WA_TransparentForMouseEvents));
        saveShot(page.get(), QStringLiteral("focus-vignette") + suffix);
    }
}

TEST(FocusVignetteLook, CornerShadeIsStrongerInTheDark)
{
    EXPECT_EQ(FocusVignette::shadeOpacity(Palette::qDark()), 0.28);
    EXPECT_EQ(FocusVignette::shadeOpacity(Palette::qLight()), 0.1);
    FocusVignette vignette(90);
    // The bands scale with the edge of 90: 0.35 of it at the top and 1.2 at the bottom.
    EXPECT_DOUBLE_EQ(vignette.topBand(), 31.5);
    EXPECT_DOUBLE_EQ(vignette.bottomBand(), 108);
    FocusRing ring(54);
    // The line is 0.13 of the ring's size and the symbol 0.38: 54 gives 7.02 and 20.52. The
    // tolerance covers rounding in the products.
    EXPECT_NEAR(ring.lineWidth(), 7.02, 1e-9);
    EXPECT_NEAR(ring.symbolSize(), 20.52, 1e-9);
}

} // namespace

// The play and pause symbols inside the timer's ring are large enough to
// read, over a third of the ring's size and not a speck: at the focus bar's
// 16 points and at the panel's larger rings.
TEST(FocusRingLooks, ItsSymbolReadsInsideTheRing)
{
    for (const qreal size : {16.0, 28.0}) {
        for (const bool running : {false, true}) {
            QImage picture(QSize(64, 64), QImage::Format_ARGB32_Premultiplied);
            // Starts fully transparent, so that a pixel's alpha shows whether something was
            // painted there.
            picture.fill(Qt::transparent);
            QPainter painter(&picture);
            FocusRing::paint(painter, QPointF(32, 32), size, 0, running, Palette::qLight());
            // The painter has to finish before the picture's pixels are read.
            painter.end();
            // The accent's pixels inside the ring's track.
            const qreal inside = size / 2 - size * 0.13;
            // Begins as a null rectangle, which a union ignores, and grows to bound the pixels
            // found. If none are found its height stays 0 and the check fails.
            QRect symbol;
            for (int y = 0; y < picture.height(); ++y) {
                for (int x = 0; x < picture.width(); ++x) {
                    // Measured from the middle of the pixel, hence the half, to the ring's centre
                    // at 32, 32.
                    const QPointF centre(x + 0.5 - 32, y + 0.5 - 32);
                    // Pixels at or below about half opacity are left out, so faint smoothed edges
                    // do not make the symbol seem taller.
                    if (std::hypot(centre.x(), centre.y()) < inside
                        && qAlpha(picture.pixel(x, y)) > 128)
                        symbol |= QRect(x, y, 1, 1);
                }
            }
            // Heights are whole pixels, so the symbol needs at least 7 at size 16 (6.08) and 11 at
            // size 28 (10.64).
            EXPECT_GE(symbol.height(), size * 0.38) << size << " running " << running;
        }
    }
}
