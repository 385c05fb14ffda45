/*
 * Asks a delete question over a window and checks how the sheet looks and which answer each key
 * gives. A helper builds the same two-answer sheet for both tests and returns at once, so each
 * test waits for the sheet to show or take focus, answers it, and then waits until it has been
 * deleted. That last wait keeps one round's sheet from overlapping the next.
 */
#include "appearance/QuestionSheet.h"
#include "appearance/Contrast.h"
#include "appearance/Theme.h"
#include "appearance/WindowSheet.h"
#include "support/Pixels.h"
#include "support/Waits.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The sheet deletes itself once answered, and the QPointer then turns null. The button pointers
// give no such sign, so do not dereference them after that.
struct Asked
{
    QPointer<QuestionSheet> sheet;
    QPushButton *destroy = nullptr;
    QPushButton *cancel = nullptr;
};

Asked ask(QWidget &window)
{
    Asked asked;
    asked.sheet = new QuestionSheet(&window);
    asked.sheet->setText(QStringLiteral("Eliminare “Spesa”?"));
    asked.sheet->setInformativeText(QStringLiteral("Resta nel cestino per 30 giorni."));
    // The destructive answer is added first but must appear to the right of "Annulla", so the
    // order on screen does not follow the order of these calls.
    asked.destroy = asked.sheet->addButton(QStringLiteral("Elimina nota"),
                                           QuestionSheet::Role::Destructive);
    asked.cancel = asked.sheet->addButton(QStringLiteral("Annulla"), QuestionSheet::Role::Cancel);
    asked.sheet->ask();
    return asked;
}

} // namespace

// The question is one of the program's sheets over its window, not a stock
// message box: "Annulla" stands first and is the default, the destructive
// answer is drawn in a red its words read on, in light and dark.
TEST(QuestionSheet, IsASheetOfTheWindowWithTheDestructiveAnswerInRed)
{
    for (const Palette &palette : {Palette::qLight(), Palette::qDark()}) {
        SCOPED_TRACE(palette.variant.toStdString());
        QWidget window;
        PaletteEnvironment::set(&window, palette);
        window.resize(900, 600);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        Asked asked = ask(window);
        ASSERT_TRUE(asked.sheet);
        EXPECT_FALSE(asked.sheet->isWindow());
        EXPECT_NE(WindowSheet::of(asked.sheet), nullptr);
        EXPECT_TRUE(window.findChildren<QMessageBox *>().isEmpty());
        EXPECT_EQ(asked.sheet->defaultButton(), asked.cancel);
        EXPECT_FALSE(asked.destroy->isDefault());
        // In a Qt dialog an auto-default button takes over Return when it gets focus, which would
        // let Return delete the note.
        EXPECT_FALSE(asked.destroy->autoDefault());
        // Read left to right: "Annulla", then the answer that deletes.
        ASSERT_EVENTUALLY(asked.destroy->isVisible());
        EXPECT_LT(asked.cancel->geometry().right(), asked.destroy->geometry().left());

        const QImage face = asked.destroy->grab().toImage();
        // Samples near the left edge at half height, where the bare fill has to show for an exact
        // match; the label would spoil it.
        const QColor middle = Pixels::at(face, 6, asked.destroy->height() / 2);
        EXPECT_EQ(middle.rgb(), SheetAnswerButton::destructiveFill().rgb());
        EXPECT_GE(Contrast::ratio(SheetAnswerButton::destructiveInk(),
                                  SheetAnswerButton::destructiveFill()),
                  Contrast::legible);
        const QColor cancelMiddle =
                Pixels::at(asked.cancel->grab().toImage(), 6, asked.cancel->height() / 2);
        EXPECT_NE(cancelMiddle.rgb(), SheetAnswerButton::destructiveFill().rgb());
        asked.cancel->click();
        ASSERT_EVENTUALLY(asked.sheet.isNull());
    }
}

// Return, Enter and Escape answer with "Annulla", wherever the focus is
// among the answers; Space presses the answer that has the focus.
TEST(QuestionSheet, OnlyTheDestructiveAnswerItselfDestroys)
{
    QWidget window;
    window.resize(900, 600);
    window.show();
    // Focus needs an active window; without it focusWidget() could be null and the key would have
    // no target.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    struct Case
    {
        const char *what;
        bool focusDestroy;
        Qt::Key key;
        bool destroys;
    };
    const Case cases[] = {
            {"Return on the default", false, Qt::Key_Return, false},
            {"Enter on the default", false, Qt::Key_Enter, false},
            {"Escape", false, Qt::Key_Escape, false},
            {"Return on the destructive answer", true, Qt::Key_Return, false},
            {"Escape on the destructive answer", true, Qt::Key_Escape, false},
            {"Space on the destructive answer", true, Qt::Key_Space, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Asked asked = ask(window);
        QSignalSpy answered(asked.sheet.data(), &QuestionSheet::buttonClicked);
        // The sheet gives "Annulla" the focus by itself. Moving the focus before that has happened
        // could be undone by it.
        ASSERT_EVENTUALLY(asked.cancel->hasFocus());
        if (c.focusDestroy) {
            asked.destroy->setFocus(Qt::TabFocusReason);
            ASSERT_TRUE(asked.destroy->hasFocus());
        }
        QTest::keyClick(QApplication::focusWidget(), c.key);
        ASSERT_EVENTUALLY(asked.sheet.isNull());
        // Exactly one answer per key press, so a key handled by both button and sheet would fail
        // here.
        ASSERT_EQ(answered.size(), 1);
        // The sheet is already gone, so this pointer is only compared, never followed.
        auto *button = answered.first().first().value<QPushButton *>();
        // With two answers on the sheet, any button other than the destructive one is "Annulla".
        EXPECT_EQ(button == asked.destroy, c.destroys);
    }
}
