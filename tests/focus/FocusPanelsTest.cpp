/*
 * Drives the focus panels as a user would, through key events and button clicks, and reads back
 * both what they show and what they store. The number field and the clock label are tested alone
 * first. The goal and timer panels then run against a note of 300 words, shared settings and one
 * session on a hand-moved clock. Data flows from a click or key into the settings or the session,
 * and from there to the labels of the widgets watching them.
 */
#include "FocusTestSupport.h"

#include "focus/FocusControls.h"
#include "focus/FocusPanels.h"
#include "focus/FocusRing.h"
#include "focus/FocusSession.h"
#include "focus/FocusSettings.h"
#include "focus/FocusTimerButton.h"
#include "support/Fixtures.h"
#include "support/StoreOnFolder.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Types the text key by key; characters beyond ASCII come as key events that
// carry only their text, the way an input method hands them over.
void typeText(QWidget *widget, const QString &text)
{
    // Goes by UTF-16 unit, so a character outside the basic plane would arrive as two halves; the
    // texts typed here have none.
    for (const QChar ch : text) {
        if (ch.unicode() < 0x80)
            QTest::keyClick(widget, char(ch.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

// Typing into the field: each row starts from a value, types a text into
// the emptied field and expects the text shown and the value after it, then
// the value once Return clamps what was typed.
TEST(NumberFieldRules, TypingTable)
{
    struct Row
    {
        int minimum;
        int maximum;
        int start;
        QString typed;
        QString shown;
        int value;
        int edits; // values written through valueEdited while typing
        int committed; // the value after Return
    };
    // Typing 300 shows how the range filters values on the way. With a minimum of 10, the 3 is
    // held back while 30 and 300 are written, so two edits; with a minimum of 100 only 300 is
    // written. With a maximum of 240, 3 and 30 are written and 300 is not, so the value stays 30
    // until Return makes it 240.
    const QList<Row> rows{
            {1, 240, 25, QStringLiteral("12a3"), QStringLiteral("123"), 123, 4, 123},
            // Below the minimum on the way to a longer number: kept as typed.
            {10, 200000, 250, QStringLiteral("5"), QStringLiteral("5"), 250, 0, 10},
            {10, 200000, 250, QStringLiteral("300"), QStringLiteral("300"), 300, 2, 300},
            {100, 200000, 250, QStringLiteral("300"), QStringLiteral("300"), 300, 1, 300},
            {100, 200000, 250, QStringLiteral("50"), QStringLiteral("50"), 250, 0, 100},
            {10, 200000, 10, QStringLiteral("5"), QStringLiteral("5"), 10, 0, 10},
            // Above the maximum: clamped on Return only.
            {1, 240, 25, QStringLiteral("300"), QStringLiteral("300"), 30, 2, 240},
            {1, 240, 25, QStringLiteral("x"), QString(), 25, 0, 25}, // nothing to read
            {1, 240, 25, QStringLiteral("\u0663"), QStringLiteral("\u0663"), 25, 0, 25}, // Arabic 3
            {1, 240, 25, QStringLiteral("\u00BD"), QStringLiteral("\u00BD"), 25, 0, 25}, // ½
    };
    for (const Row &row : rows) {
        NumberField field(row.minimum, row.maximum, 5, QStringLiteral("minuti"));
        field.setValue(row.start);
        // Attached after setValue, so only what the keys cause is counted.
        QSignalSpy edits(&field, &NumberField::valueEdited);
        field.edit()->selectAll();
        // Emptying the field must not write a value: the rows that start at 25 and type nothing
        // readable expect no edits at all.
        QTest::keyClick(field.edit(), Qt::Key_Backspace);
        typeText(field.edit(), row.typed);
        SCOPED_TRACE(row.typed.toStdString());
        EXPECT_EQ(field.edit()->text(), row.shown);
        EXPECT_EQ(field.value(), row.value);
        EXPECT_EQ(edits.count(), row.edits);
        QTest::keyClick(field.edit(), Qt::Key_Return);
        EXPECT_EQ(field.value(), row.committed);
        // Return also rewrites the text, so unreadable input gives way to the kept value: after ½
        // the field shows 25 again.
        EXPECT_EQ(field.edit()->text(), QString::number(row.committed));
    }
}

TEST(NumberFieldRules, LeavingTheFieldClampsWhatWasTyped)
{
    QWidget window;
    auto *field = new NumberField(10, 240, 5, QString(), &window);
    auto *elsewhere = new QLineEdit(&window);
    elsewhere->move(0, 60);
    field->setValue(25);
    window.show();
    window.activateWindow();
    // Focus events are delivered only in an active window; without this wait the focus change
    // below might never reach the field.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->edit()->setFocus();
    field->edit()->selectAll();
    QTest::keyClicks(field->edit(), QStringLiteral("5"));
    EXPECT_EQ(field->value(), 25);
    // Taking the focus away commits like Return does: the 5, held back until now as below the
    // minimum, becomes 10.
    elsewhere->setFocus();
    EXPECT_EQ(field->value(), 10);
    EXPECT_EQ(field->edit()->text(), QStringLiteral("10"));
}

TEST(NumberFieldRules, ReturnShowsTheValueAndButtonsClampTowardsTheirSide)
{
    NumberField field(10, 240, 5, QString());
    // The value is already the minimum, so clamping the typed 5 to 10 changes nothing in it. The
    // text must be refreshed all the same, or the field would go on showing 5.
    field.setValue(10);
    field.edit()->selectAll();
    QTest::keyClicks(field.edit(), QStringLiteral("5"));
    EXPECT_EQ(field.edit()->text(), QStringLiteral("5"));
    QTest::keyClick(field.edit(), Qt::Key_Return);
    EXPECT_EQ(field.edit()->text(), QStringLiteral("10"));

    // An empty field has no number to clamp, so Return brings back the value held before.
    field.edit()->clear();
    QTest::keyClick(field.edit(), Qt::Key_Return);
    EXPECT_EQ(field.edit()->text(), QStringLiteral("10"));

    // Minus is bounded only from below and plus only from above. From 300, minus gives 295
    // although that is still over 240, while plus lands on 240; from 5, minus would give 0 and
    // lands on 10.
    const QList<std::tuple<int, bool, int>> steps{
            {12, false, 10},   {238, true, 240}, // clamped at the bound
            {300, false, 295}, {5, true, 10}, // outside: one step, or the bound
            {300, true, 240},  {5, false, 10},
    };
    for (const auto &[start, plus, expected] : steps) {
        // Takes values outside the range as they are; the rows starting at 300 and 5 depend on
        // that.
        field.setValue(start);
        (plus ? field.plusButton() : field.minusButton())->click();
        EXPECT_EQ(field.value(), expected) << start << (plus ? " +" : " -");
        EXPECT_EQ(field.edit()->text(), QString::number(expected));
    }
}

TEST(ClockLabelLook, FiguresKeepTheirWidthAsTheyChange)
{
    ClockLabel clock;
    clock.setFont(QFont(QStringLiteral("DejaVu Sans"), 20));
    QList<int> widths;
    for (const QString &text : {QStringLiteral("11:11"), QStringLiteral("24:00"),
                                QStringLiteral("07:48"), QStringLiteral("10:01")}) {
        clock.setText(text);
        widths.append(clock.sizeHint().width());
    }
    // Compares with four copies of the first width, so one figure narrower than the others, such
    // as the 1s of 11:11, would fail it.
    EXPECT_EQ(widths, QList<int>(4, widths.first()));
    clock.setText(QStringLiteral("1:00:00"));
    // Guards against a width that is merely constant: an added hour must still make the label
    // wider.
    EXPECT_GT(clock.sizeHint().width(), widths.first());
}

class FocusPanelsTest : public StoreOnFolder
{
protected:
    FocusPanelsTest()
    {
        // The expected texts are Italian in their number format too, such as the grouping point in
        // 1.500. The locale is set before any panel exists and is process-wide, so the destructor
        // puts the C locale back for later tests.
        QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
        Note written = fixture::note(1, QStringLiteral("Capitolo"));
        // Gives exactly 300 words, the count that the progress figures below are based on.
        written.setBody(QString(QStringLiteral("parola ")).repeated(300).trimmed());
        store->setNotes({written});
    }
    ~FocusPanelsTest() override { QLocale::setDefault(QLocale::c()); }

    std::unique_ptr<Store> store = makeStore();
    RecordedSound sound;
    // Declared after the sound it is given, so the session is destroyed first.
    FocusSession session{clock, sound};
};

TEST_F(FocusPanelsTest, NoGoalStaysChosenWhenThePanelOpens)
{
    // Written before the panel is built, because the point is that opening it leaves a stored 0
    // alone.
    settings.setInt(FocusSettings::goalKey, 0);
    GoalPanel panel(settings, *store, fixture::id(1));
    EXPECT_EQ(FocusSettings::goal(settings), 0); // nothing written back
    EXPECT_EQ(panel.goalChips()->selection(), 0);
    EXPECT_TRUE(panel.goalChips()->chip(0)->isChecked());
    EXPECT_EQ(panel.goalChips()->chip(0)->text(), QStringLiteral("Nessuno"));
    EXPECT_EQ(panel.countLabel()->text(), QStringLiteral("300"));
    EXPECT_EQ(panel.goalLabel()->text(), QStringLiteral("parole"));
    // isHidden tells whether the widget itself was hidden. The panel is never shown here, so
    // isVisible would be false for every child and prove nothing.
    EXPECT_TRUE(panel.progressBar()->isHidden());
    // With no goal set the field still offers a number, 250 for words, without storing it.
    EXPECT_EQ(panel.customGoal()->edit()->text(), QStringLiteral("250"));

    EXPECT_FALSE(panel.footnote()->text().contains(QStringLiteral("titolo compreso")));
    panel.pickUnit(GoalUnit::Chars); // no goal stays none across units
    EXPECT_EQ(FocusSettings::goal(settings), 0);
    EXPECT_TRUE(panel.footnote()->text().contains(QStringLiteral("titolo compreso")));
    panel.pickUnit(GoalUnit::CharsNoSpaces);
    EXPECT_TRUE(panel.footnote()->text().contains(QStringLiteral("titolo compreso")));
    panel.pickUnit(GoalUnit::Chars);
    // The offered number follows the unit at six characters a word: 250 words become 1500
    // characters.
    EXPECT_EQ(panel.customGoal()->edit()->text(), QStringLiteral("1500"));
    EXPECT_EQ(panel.goalChips()->chip(1500)->text(), QStringLiteral("1.500"));
}

TEST_F(FocusPanelsTest, ChipsFieldAndUnitsWriteTheSettings)
{
    settings.setInt(FocusSettings::goalKey, 250);
    GoalPanel panel(settings, *store, fixture::id(1));
    EXPECT_EQ(panel.goalLabel()->text(), QStringLiteral("/ 250 parole"));
    EXPECT_FALSE(panel.progressBar()->isHidden());
    EXPECT_EQ(panel.progressBar()->value(), 1.0); // 300 of 250: full, not more

    panel.goalChips()->chip(1000)->click();
    EXPECT_EQ(FocusSettings::goal(settings), 1000);
    // 300 words of 1000.
    EXPECT_DOUBLE_EQ(panel.progressBar()->value(), 0.3);

    // Changed behind the open panel. The conversion must start from this stored 2000 and give
    // 12000; working from the 1000 clicked earlier would give 6000.
    settings.setInt(FocusSettings::goalKey, 2000);
    panel.pickUnit(GoalUnit::Chars);
    EXPECT_EQ(FocusSettings::goal(settings), 12000);
    EXPECT_EQ(FocusSettings::unitRaw(settings), QStringLiteral("chars"));
    EXPECT_EQ(panel.goalChips()->selection(), 12000);
    // No chip stands for 12000, so none may look chosen although the selection holds that number.
    for (const int value : panel.goalChips()->values())
        EXPECT_FALSE(panel.goalChips()->chip(value)->isChecked()) << value;
    EXPECT_EQ(panel.customGoal()->edit()->text(), QStringLiteral("12000"));

    panel.goalChips()->chip(0)->click();
    EXPECT_EQ(FocusSettings::goal(settings), 0);
    // The goal is 0, so the step of 250 starts from the number shown in the field.
    panel.customGoal()->plusButton()->click(); // from the offered 1500
    EXPECT_EQ(FocusSettings::goal(settings), 1750);
}

TEST_F(FocusPanelsTest, TimerPanelFollowsTheSessionStates)
{
    settings.setInt(FocusSettings::minutesKey, 25);
    TimerPanel panel(session, settings);
    FocusTimerButton button(session, settings);
    struct Expected
    {
        QString clock;
        QString state;
        QString main;
        bool stop;
        QString button;
        QString spoken; // what readers hear of the time left
    };
    // Reads the panel and the button together, so every state below proves that both faces agree
    // on the one session.
    const auto check = [&](const Expected &expected) {
        EXPECT_EQ(panel.clockLabel()->text(), expected.clock);
        EXPECT_EQ(panel.stateLabel()->text(), expected.state);
        EXPECT_EQ(panel.mainButton()->text(), expected.main);
        EXPECT_EQ(!panel.stopButton()->isHidden(), expected.stop);
        EXPECT_EQ(button.label()->text()->text(), expected.button);
        EXPECT_EQ(button.accessibleDescription(), expected.spoken);
    };
    check({QStringLiteral("25:00"), QStringLiteral("Pronto"), QStringLiteral("Inizia"), false,
           QStringLiteral("Timer"), QString()});
    EXPECT_EQ(panel.ring()->symbol(), QStringLiteral("play.fill"));

    panel.mainButton()->click();
    clock.advance(60'000);
    check({QStringLiteral("24:00"), QStringLiteral("In corso"), QStringLiteral("Pausa"), true,
           QStringLiteral("24:00"), QStringLiteral("Restano 24 minuti")});
    EXPECT_EQ(panel.ring()->symbol(), QStringLiteral("pause.fill"));
    // 60 of 1500 seconds are gone, so the ring stands at 0.04.
    EXPECT_NEAR(panel.ring()->progress(), 60.0 / 1500, 1e-9);

    panel.lengths()->chip(50)->click(); // a running countdown keeps its length
    EXPECT_EQ(FocusSettings::minutes(settings), 50);
    EXPECT_EQ(panel.clockLabel()->text(), QStringLiteral("24:00"));
    EXPECT_EQ(panel.lengths()->chip(15)->text(), QStringLiteral("15′"));

    panel.mainButton()->click();
    // A minute passes during the pause and must not come off the 24:00.
    clock.advance(60'000);
    check({QStringLiteral("24:00"), QStringLiteral("In pausa"), QStringLiteral("Riprendi"), true,
           QStringLiteral("24:00"), QStringLiteral("In pausa, restano 24 minuti")});

    // Stopping returns to the idle clock, which follows the settings: the 50 minutes picked during
    // the countdown appear only now.
    panel.stopButton()->click();
    check({QStringLiteral("50:00"), QStringLiteral("Pronto"), QStringLiteral("Inizia"), false,
           QStringLiteral("Timer"), QString()});
    panel.lengthField()->edit()->selectAll();
    QTest::keyClicks(panel.lengthField()->edit(), QStringLiteral("300"));
    // Typing 300 writes 3 and then 30; the last digit goes over 240 and is held back until Return.
    EXPECT_EQ(FocusSettings::minutes(settings), 30);
    QTest::keyClick(panel.lengthField()->edit(), Qt::Key_Return);
    // The settings window's stepper has the same bounds: 1 to 240.
    EXPECT_EQ(FocusSettings::minutes(settings), 240);
    EXPECT_EQ(panel.lengthField()->minimum(), 1);
    // 240 minutes are four hours, so the clock switches to its form with hours.
    EXPECT_EQ(panel.clockLabel()->text(), QStringLiteral("4:00:00"));
    panel.lengthField()->edit()->selectAll();
    QTest::keyClicks(panel.lengthField()->edit(), QStringLiteral("1"));
    QTest::keyClick(panel.lengthField()->edit(), Qt::Key_Return);
    EXPECT_EQ(FocusSettings::minutes(settings), 1);
    EXPECT_EQ(panel.clockLabel()->text(), QStringLiteral("1:00"));
}

} // namespace

// The timer's faces redraw every second only while a countdown runs: idle
// and paused they wait for the session's next change, and the event loop
// sleeps.
TEST_F(FocusPanelsTest, TimerFacesTickOnlyWhileTheCountdownRuns)
{
    settings.setInt(FocusSettings::minutesKey, 25);
    TimerPanel panel(session, settings);
    FocusTimerButton button(session, settings);
    // Counts the active tickers beneath both faces together, so the expected number is 0 or 2.
    const auto ticking = [&] {
        int active = 0;
        // The casts give the list one element type; the two widget classes differ.
        for (QObject *face : {static_cast<QObject *>(&panel), static_cast<QObject *>(&button)}) {
            for (const ClockTimer *timer : face->findChildren<ClockTimer *>())
                active += timer->isActive() ? 1 : 0;
        }
        return active;
    };
    EXPECT_EQ(ticking(), 0);

    panel.mainButton()->click();
    EXPECT_EQ(ticking(), 2);
    // Three seconds off 25:00 must reach the button's label through its ticker.
    clock.advance(3'000);
    EXPECT_EQ(button.label()->text()->text(), QStringLiteral("24:57"));

    panel.mainButton()->click(); // pause
    EXPECT_EQ(ticking(), 0);
    panel.mainButton()->click(); // resume
    EXPECT_EQ(ticking(), 2);
    panel.stopButton()->click();
    EXPECT_EQ(ticking(), 0);
}
