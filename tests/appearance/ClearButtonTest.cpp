/*
 * Drives a line edit and its clear button with simulated keys and clicks, checking when the button
 * is visible, that clearing counts as a user edit, and how the button is named and focused.
 * ClearableField builds and shows the pair for each test; tests that send input first wait for the
 * window to be exposed.
 */
#include "appearance/ClearButton.h"

#include "appearance/AccessibleRoles.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// A search field with its clear button, shown, named as the program names
// the buttons of its fields.
struct ClearableField
{
    QLineEdit field;
    ClearButton *clear = new ClearButton(&field, Qt::gray);
    QToolButton *button = nullptr;

    ClearableField()
    {
        AccessibleRoles::nameFieldButtons(&field);
        field.resize(240, 30);
        field.show();
        // The button is looked up among the field's children, so this works only once the
        // ClearButton member has been constructed.
        button = field.findChild<QToolButton *>();
    }
};

} // namespace

TEST(ClearButton, ShowsWhileTheFieldHoldsText)
{
    ClearableField shown;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.field));
    ASSERT_NE(shown.button, nullptr);
    EXPECT_FALSE(shown.button->isVisible()) << "an empty field has nothing to clear";
    EXPECT_FALSE(shown.clear->icon().isNull());

    QTest::keyClicks(&shown.field, QStringLiteral("spesa"));
    EXPECT_TRUE(shown.button->isVisible());
    shown.field.setText(QString());
    EXPECT_FALSE(shown.button->isVisible());
    shown.field.setText(QStringLiteral("viaggio"));
    EXPECT_TRUE(shown.button->isVisible()) << "text set by the program shows it too";
}

TEST(ClearButton, ClearsAsTheUsersOwnDeletion)
{
    ClearableField shown;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.field));
    QTest::keyClicks(&shown.field, QStringLiteral("spesa"));
    // Created after the typing, the spy counts only what the click causes; QLineEdit::setText
    // would not emit textEdited at all.
    QSignalSpy edited(&shown.field, &QLineEdit::textEdited);

    QTest::mouseClick(shown.button, Qt::LeftButton);

    EXPECT_EQ(shown.field.text(), QString());
    ASSERT_EQ(edited.size(), 1) << "whoever follows the typing learns of the clearing";
    EXPECT_EQ(edited.at(0).at(0).toString(), QString());
    EXPECT_FALSE(shown.button->isVisible());
    // QLineEdit::setText drops the undo history, so getting the word back shows that the clearing
    // was an undoable edit.
    shown.field.undo();
    EXPECT_EQ(shown.field.text(), QStringLiteral("spesa"));
}

TEST(ClearButton, IsNamedAndLeftToThePointer)
{
    ClearableField shown;
    ASSERT_NE(shown.button, nullptr);
    EXPECT_EQ(shown.button->accessibleName(), QStringLiteral("Azzera la ricerca"));
    EXPECT_EQ(shown.button->focusPolicy(), Qt::NoFocus);
}
