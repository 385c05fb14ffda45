#include "ExportFixture.h"

#include "importexport/NoteExport.h"
#include "model/DisplayChoices.h"
#include "richtext/RichText.h"

#include <QAbstractTextDocumentLayout>
#include <QFontInfo>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;
using namespace RichTest;

namespace {

NoteExportInput inputOf(const RichDoc &doc, const QString &title = {})
{
    NoteExportInput input;
    input.note.title = title;
    input.note.rich = doc;
    return input;
}

EditorStyle style()
{
    Settings settings(std::make_unique<MemorySettingsBackend>());
    return NoteExport::printStyle(settings);
}

// The marker of each paragraph: its text before the first tab, or "" when
// the paragraph has none.
QStringList markers(const QTextDocument &text)
{
    QStringList found;
    for (QTextBlock block = text.begin(); block.isValid(); block = block.next()) {
        const QString line = block.text();
        const qsizetype tab = line.indexOf(u'\t');
        found.append(tab > 0 && tab <= 4 ? line.left(tab) : QString());
    }
    return found;
}

QStringList paragraphs(const QTextDocument &text)
{
    QStringList found;
    for (QTextBlock block = text.begin(); block.isValid(); block = block.next())
        found.append(block.text());
    return found;
}

RichPara listItem(RichList list, int indent, bool done = false)
{
    return item(list, {run(u"voce"_s)}, indent, done);
}

} // namespace

TEST(PrintableText, ListMarkersAreNumberedByLevel)
{
    using L = RichList;
    struct Case
    {
        const char *what;
        QList<RichPara> paras;
        QStringList markers;
    };
    const Case cases[] = {
            {"a nested bullet does not break the count",
             {listItem(L::Number, 0), listItem(L::Number, 0), listItem(L::Bullet, 1),
              listItem(L::Number, 0)},
             {u"1."_s, u"2."_s, u"•"_s, u"3."_s}},
            {"a paragraph that is no list item restarts it",
             {listItem(L::Number, 0), para({}), listItem(L::Number, 0)},
             {u"1."_s, QString(), u"1."_s}},
            {"a deeper list starts at one and the outer count goes on",
             {listItem(L::Number, 0), listItem(L::Number, 1), listItem(L::Number, 1),
              listItem(L::Number, 0), listItem(L::Number, 1)},
             {u"1."_s, u"1."_s, u"2."_s, u"2."_s, u"1."_s}},
            {"a bullet at the same level restarts it",
             {listItem(L::Number, 0), listItem(L::Dash, 0), listItem(L::Number, 0)},
             {u"1."_s, u"–"_s, u"1."_s}},
            {"check items",
             {listItem(L::Check, 0, true), listItem(L::Check, 0, false)},
             {u"☑"_s, u"☐"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const auto text = NoteExport::printable(inputOf(doc(c.paras)), true, style());
        EXPECT_EQ(markers(*text), c.markers);
    }
}

TEST(PrintableText, MarkersHangOneStepLeftOfTheText)
{
    const QString words = QString(u"parola "_s).repeated(60);
    const auto text =
            NoteExport::printable(inputOf(doc({item(RichList::Check, {run(words)}, 0, false),
                                               item(RichList::Bullet, {run(u"dentro"_s)}, 1)})),
                                  true, style());
    text->setTextWidth(483);
    text->documentLayout()->documentSize(); // lays the text out

    const QTextBlock first = text->begin();
    EXPECT_EQ(first.text().left(2), u"☐\t"_s);
    const QTextBlockFormat format = first.blockFormat();
    EXPECT_EQ(format.leftMargin(), 19);
    EXPECT_EQ(format.textIndent(), -19);

    QTextLayout *layout = first.layout();
    ASSERT_GE(layout->lineCount(), 2);
    const QTextLine line = layout->lineAt(0);
    // The marker at the margin, the text where the wrapped lines start.
    EXPECT_NEAR(line.cursorToX(0), 0, 0.5);
    EXPECT_NEAR(line.cursorToX(2), 19, 0.5);
    EXPECT_NEAR(layout->lineAt(1).x(), 19, 0.5);

    const QTextBlock nested = first.next();
    EXPECT_EQ(nested.blockFormat().leftMargin(), 38);
    EXPECT_NEAR(nested.layout()->lineAt(0).cursorToX(2), 38, 0.5);
}

TEST(PrintableText, MarkersDropTheLooksOfTheFirstWord)
{
    const auto text = NoteExport::printable(
            inputOf(doc({item(RichList::Bullet,
                              {run(u"sottolineato"_s, {.u = true, .s = true, .h = true})})})),
            true, style());
    const QTextBlock block = text->begin();
    const QTextCharFormat marker = block.begin().fragment().charFormat();
    ASSERT_EQ(block.begin().fragment().text(), u"•\t"_s);
    EXPECT_FALSE(marker.fontUnderline());
    EXPECT_FALSE(marker.fontStrikeOut());
    EXPECT_EQ(marker.background().style(), Qt::NoBrush);
    EXPECT_FALSE(marker.font().bold());
    EXPECT_EQ(marker.font().pixelSize(), 12);
    auto word = block.begin();
    ++word;
    EXPECT_TRUE(word.fragment().charFormat().fontUnderline());
    EXPECT_TRUE(word.fragment().charFormat().fontStrikeOut());
    EXPECT_NE(word.fragment().charFormat().background().style(), Qt::NoBrush);
}

TEST(PrintableText, TheTitleComesFirstInTheTitleStyle)
{
    const auto text = NoteExport::printable(
            inputOf(doc({para({run(u"Capitolo"_s)}, RichBlock::Heading)}), u"  Diario  "_s), true,
            style());
    EXPECT_EQ(paragraphs(*text), (QStringList{u"Diario"_s, u"Capitolo"_s}));
    const RichPara title = RichText::para(text->begin().blockFormat());
    EXPECT_EQ(title.block, RichBlock::Title);
    const QFont font = text->begin().begin().fragment().charFormat().font();
    EXPECT_EQ(font.pixelSize(), 21); // 12 × 1.75
    EXPECT_TRUE(font.bold());

    const auto untitled = NoteExport::printable(inputOf(RichDoc(), u"   "_s), true, style());
    EXPECT_EQ(paragraphs(*untitled), QStringList{QString()});
}

TEST(PrintableText, APlainBodyIsReadAsMarkdown)
{
    NoteExportInput input;
    input.note.setBody(u"- [x] fatto\n- [ ] da fare"_s);
    const auto text = NoteExport::printable(input, true, style());
    EXPECT_EQ(paragraphs(*text), (QStringList{u"☑\tfatto"_s, u"☐\tda fare"_s}));
}

TEST(PrintableText, WithoutImagesAttachmentsAndTablesBecomeText)
{
    NoteExportInput input =
            inputOf(doc({para({run(u"foto: "_s), attachment(u"A"_s), run(u" fine"_s)}),
                         para({attachment(u"SENZA-NOME"_s)}),
                         para({table({{u"a"_s, u"b"_s}, {u"c"_s, u"d"_s}})}),
                         item(RichList::Bullet, {run(u"dopo"_s)})}));
    input.names.insert(u"A"_s, u"photo.jpg"_s);
    const auto text = NoteExport::printable(input, false, style());
    EXPECT_EQ(paragraphs(*text), (QStringList{u"foto: [photo.jpg] fine"_s, u"[Allegato]"_s,
                                              u"a\tb"_s, u"c\td"_s, u"•\tdopo"_s}));
    EXPECT_FALSE(text->toPlainText().contains(RichText::objectChar));
}

TEST(PrintableText, PrintStyleFollowsTheFontSettingExceptHandwriting)
{
    struct Case
    {
        QString setting;
        FontStyle design;
    };
    const Case cases[] = {{u"mono"_s, FontStyle::Mono},    {u"hand"_s, FontStyle::Serif},
                          {u"chalk"_s, FontStyle::Serif},  {u"rounded"_s, FontStyle::Rounded},
                          {u"strano"_s, FontStyle::Serif}, {QString(), FontStyle::Serif}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.setting.toStdString());
        Settings settings(std::make_unique<MemorySettingsBackend>());
        if (!c.setting.isEmpty())
            settings.setString(DisplayChoices::fontStyleKey, c.setting);
        const EditorStyle print = NoteExport::printStyle(settings);
        EXPECT_EQ(print.design, c.design);
        EXPECT_EQ(print.size, 12);
        EXPECT_EQ(print.lineSpacing, 3);
        EXPECT_EQ(print.text, QColor(30, 30, 30));
        EXPECT_EQ(print.accent, QColor(176, 68, 47));
    }
}
