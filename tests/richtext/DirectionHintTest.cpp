#include "richtext/DirectionHint.h"
#include "richtext/NoteTextView.h"
#include "richtext/RichEditor.h"
#include "support/RichTestSupport.h"

#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

TEST(DirectionHint, FindsRightToLeftLetters)
{
    const QList<std::pair<QString, bool>> cases{
            {u"ciao, perché no?"_s, false},
            {u"123 + 4 = 127 !?"_s, false},
            {u"🌸 fiori"_s, false},
            {QString(), false},
            {u"שלום"_s, true}, // Hebrew
            {u"مرحبا"_s, true}, // Arabic
            {u"nota: שלום alla fine"_s, true},
            {u"\U00010800"_s, true}, // beyond the first plane, as a surrogate pair
            // Just before the first right-to-left letters, and past them.
            {u"Բարեւ, привет, γειά"_s, false}, // Armenian, Cyrillic, Greek
            {u"a\u05BEb"_s, true}, // the Hebrew hyphen, the first such letter in use
            {u"ok\u200F"_s, true}, // the right-to-left mark alone
    };
    for (const auto &[text, rightToLeft] : cases)
        EXPECT_EQ(DirectionHint::holdsRightToLeft(text), rightToLeft) << text.toStdString();
}

namespace {

class DirectionHintViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        inputs.controller = &controller;
        view.resize(560, 700);
        view.show();
    }
    void load(const QStringList &lines)
    {
        QList<RichPara> paras;
        for (const QString &line : lines)
            paras << RichTest::para({RichTest::run(line)});
        // Each a note of its own, as switching notes loads it.
        view.replaceView(RichDoc(paras), inputs);
    }
    QTextDocument &document() { return *view.document(); }
    QList<Qt::LayoutDirection> directions()
    {
        QList<Qt::LayoutDirection> result;
        for (QTextBlock block = document().begin(); block.isValid(); block = block.next())
            result << block.textDirection();
        return result;
    }

    EditorController controller;
    NoteTextInputs inputs;
    NoteTextView view;
};

} // namespace

TEST_F(DirectionHintViewTest, EachParagraphKeepsItsOwnDirection)
{
    using enum Qt::LayoutDirection;
    // A note without right-to-left letters is laid out left to right without
    // asking; one with them, and one that receives them, paragraph by paragraph.
    load({u"prima riga"_s, u"123"_s, QString()});
    EXPECT_EQ(document().defaultTextOption().textDirection(), LeftToRight);
    EXPECT_EQ(directions(), (QList{LeftToRight, LeftToRight, LeftToRight}));

    QTextCursor cursor(&document());
    cursor.setPosition(document().findBlockByNumber(1).position());
    cursor.insertText(u"שלום "_s);
    EXPECT_EQ(document().defaultTextOption().textDirection(), LayoutDirectionAuto);
    EXPECT_EQ(directions(), (QList{LeftToRight, RightToLeft, LeftToRight}));

    load({u"ciao"_s, u"مرحبا bene"_s, u"ancora"_s});
    EXPECT_EQ(directions(), (QList{LeftToRight, RightToLeft, LeftToRight}));

    // The next note without such letters goes back to left to right.
    load({u"ciao"_s, u"a tutti"_s});
    EXPECT_EQ(document().defaultTextOption().textDirection(), LeftToRight);
    EXPECT_EQ(document().defaultTextOption().wrapMode(), view.wordWrapMode());
}
