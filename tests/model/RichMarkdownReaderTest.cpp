#include "support/RichTestSupport.h"

#include "model/Models.h"

#include <QJsonObject>
#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace RichTest;

namespace {

// A paragraph of one plain run, or of none when the text is empty.
RichPara plainPara(const QString &text, RichBlock block)
{
    return para(text.isEmpty() ? QList<RichRun>{} : QList<RichRun>{run(text)}, block);
}

RichPara mono(const QString &text)
{
    return plainPara(text, RichBlock::Mono);
}

RichPara body(const QString &text)
{
    return plainPara(text, RichBlock::Body);
}

RichPara quote(const QString &text)
{
    return plainPara(text, RichBlock::Quote);
}

} // namespace

TEST(RichMarkdownReader, ReadsBlocksLineByLine)
{
    const struct
    {
        const char *name;
        QString markdown;
        QList<RichPara> expected;
    } cases[] = {
            {"empty text", u""_s, {RichPara{}}},
            {"line feeds only", u"\n\n\n"_s, {RichPara{}}},
            {"carriage return and line feed",
             u"# Uno\r\nDue\r\n"_s,
             {para({run(u"Uno"_s)}, RichBlock::Title), body(u"Due"_s)}},
            {"lone carriage return stays in the text", u"a\rb"_s, {body(u"a\rb"_s)}},
            {"paragraph separator stays in the text",
             u"a\u2029b\nc"_s,
             {body(u"a\u2029b"_s), body(u"c"_s)}},
            {"headings",
             u"# T\n## H\n### S"_s,
             {para({run(u"T"_s)}, RichBlock::Title), para({run(u"H"_s)}, RichBlock::Heading),
              para({run(u"S"_s)}, RichBlock::Subheading)}},
            {"hash without a space", u"#parola"_s, {body(u"#parola"_s)}},
            {"four hashes", u"#### parola"_s, {body(u"#### parola"_s)}},
            {"indented heading", u"  ## Ciao"_s, {para({run(u"Ciao"_s)}, RichBlock::Heading)}},
            {"fence with language",
             u"```swift\n  let\n\n```\nx"_s,
             {mono(u"  let"_s), mono(u""_s), body(u"x"_s)}},
            {"empty code line at the end is trailing",
             u"```swift\n  let\n\n```"_s,
             {mono(u"  let"_s)}},
            {"fence keeps markup and bars",
             u"```\n**a** | b\n|c|\n```\nd"_s,
             {mono(u"**a** | b"_s), mono(u"|c|"_s), body(u"d"_s)}},
            {"unclosed fence", u"```\n# a\n- b"_s, {mono(u"# a"_s), mono(u"- b"_s)}},
            {"indented fence", u"  ```\nx\n   ``` \ny"_s, {mono(u"x"_s), body(u"y"_s)}},
            {"bullets at indents",
             u"    - Pane\n\t- Pane\n              - Pane\n   - Pane"_s,
             {item(RichList::Bullet, {run(u"Pane"_s)}, 2),
              item(RichList::Bullet, {run(u"Pane"_s)}, 1),
              item(RichList::Bullet, {run(u"Pane"_s)}, 6),
              item(RichList::Bullet, {run(u"Pane"_s)}, 1)}},
            {"indented text is body", u"    Pane"_s, {body(u"Pane"_s)}},
            {"bullet kinds",
             u"- a\n* b\n• c\n+ d"_s,
             {item(RichList::Bullet, {run(u"a"_s)}), item(RichList::Bullet, {run(u"b"_s)}),
              item(RichList::Bullet, {run(u"c"_s)}), body(u"+ d"_s)}},
            {"check items",
             u"- [ ] a\n* [ ] b\n[ ] c\n- [x] d\n- [X] Latte\n* [x] e\n[x] f"_s,
             {item(RichList::Check, {run(u"a"_s)}), item(RichList::Check, {run(u"b"_s)}),
              item(RichList::Check, {run(u"c"_s)}), item(RichList::Check, {run(u"d"_s)}, 0, true),
              item(RichList::Check, {run(u"Latte"_s)}, 0, true),
              item(RichList::Check, {run(u"e"_s)}, 0, true),
              item(RichList::Check, {run(u"f"_s)}, 0, true)}},
            {"capital X only with the dash",
             u"* [X] Latte\n[X] Latte"_s,
             {item(RichList::Bullet, {run(u"[X] Latte"_s)}), body(u"[X] Latte"_s)}},
            {"numbers",
             u"1) Pane\n12. Latte\n  3. Uova\n1.Pane"_s,
             {item(RichList::Number, {run(u"Pane"_s)}), item(RichList::Number, {run(u"Latte"_s)}),
              item(RichList::Number, {run(u"Uova"_s)}, 1), body(u"1.Pane"_s)}},
            {"Unicode digits number an item",
             u"٣. شاي"_s,
             {item(RichList::Number, {run(u"شاي"_s)})}},
            {"quotes",
             u"> Ciao\n>\n> >\nx"_s,
             {quote(u"Ciao"_s), quote(u""_s), quote(u""_s), body(u"x"_s)}},
            {"empty quotes at the end are trailing", u"> Ciao\n>\n> >"_s, {quote(u"Ciao"_s)}},
            {"quote mark without a space", u">Ciao"_s, {body(u">Ciao"_s)}},
            {"rules",
             u"---\n***   \n___\n- - -"_s,
             {RichPara{}, RichPara{}, RichPara{}, item(RichList::Bullet, {run(u"- -"_s)})}},
            {"four dashes are text", u"----"_s, {body(u"----"_s)}},
            {"trailing empty lines dropped", u"a\n\n\n"_s, {body(u"a"_s)}},
            {"inner empty lines kept", u"a\n\nb"_s, {body(u"a"_s), RichPara{}, body(u"b"_s)}},
            {"trailing empty bullet stays",
             u"a\n- \n\n"_s,
             {body(u"a"_s), item(RichList::Bullet, {})}},
            {"trailing empty heading dropped", u"a\n# "_s, {body(u"a"_s)}},
            {"inline markup inside blocks",
             u"- [ ] **Pane** e [[Spesa]]"_s,
             {item(RichList::Check, {run(u"Pane"_s, {.b = true}), run(u" e "_s),
                                     link(u"Spesa"_s, u"nota:Spesa"_s)})}},
            {"non-ASCII",
             u"## Città 🍋\n> 東京"_s,
             {para({run(u"Città 🍋"_s)}, RichBlock::Heading), quote(u"東京"_s)}},
    };
    for (const auto &testCase : cases) {
        EXPECT_EQ(RichDoc::fromMarkdown(testCase.markdown), RichDoc(testCase.expected))
                << testCase.name;
    }
}

TEST(RichMarkdownReader, ReadsPipeTables)
{
    const QList<QStringList> threeRows = {
            {u"Nome"_s, u"Età"_s}, {u"Anna"_s, u"30"_s}, {u"李"_s, u"😀"_s}};
    const struct
    {
        const char *name;
        QString markdown;
        QList<RichPara> expected;
    } cases[] = {
            {"header, separator, two rows",
             u"| Nome | Età |\n| --- | --- |\n| Anna | 30 |\n| 李 | 😀 |"_s,
             {para({table(threeRows)})}},
            {"aligned separator",
             u"|Nome|Età|\n|:--|--:|\n|Anna|30|\n  |李|😀|  "_s,
             {para({table(threeRows)})}},
            {"table then body", u"| a |\nb"_s, {para({table({{u"a"_s}})}), body(u"b"_s)}},
            {"body then table at the end",
             u"b\n| a | b"_s,
             {body(u"b"_s), para({table({{u"a"_s, u"b"_s}})})}},
            {"lone bar ignored", u"|\nx"_s, {body(u"x"_s)}},
            {"lone bar only", u"|"_s, {RichPara{}}},
            {"rows of different lengths",
             u"| a |\n| b | c |"_s,
             {para({table({{u"a"_s}, {u"b"_s, u"c"_s}})})}},
            {"empty inner cells kept", u"| a || c |"_s, {para({table({{u"a"_s, u""_s, u"c"_s}})})}},
            {"an escaped bar stays in its cell",
             u"| a\\|b | c\\\\ |"_s,
             {para({table({{u"a|b"_s, u"c\\"_s}})})}},
            {"another backslash stays", u"| a\\b |"_s, {para({table({{u"a\\b"_s}})})}},
            {"blank line makes two tables",
             u"| a |\n\n| b |"_s,
             {para({table({{u"a"_s}})}), RichPara{}, para({table({{u"b"_s}})})}},
            {"fence closes a table", u"| a |\n```\nx"_s, {para({table({{u"a"_s}})}), mono(u"x"_s)}},
            {"separator only", u"| --- |"_s, {RichPara{}}},
    };
    for (const auto &testCase : cases) {
        EXPECT_EQ(RichDoc::fromMarkdown(testCase.markdown), RichDoc(testCase.expected))
                << testCase.name;
    }
}

TEST(RichMarkdownReader, ReadsBackWhatTheWriterWrites)
{
    const QList<RichPara> paras = {
            para({run(u"Spesa di sabato 🛒"_s)}, RichBlock::Title),
            para({run(u"Città"_s)}, RichBlock::Heading),
            para({run(u"東京"_s)}, RichBlock::Subheading),
            para({run(u"Una "_s), run(u"citazione"_s, {.i = true})}, RichBlock::Quote),
            item(RichList::Number, {run(u"Uno"_s)}),
            item(RichList::Number, {run(u"Due"_s)}),
            item(RichList::Number, {run(u"Uno e mezzo"_s)}, 1),
            item(RichList::Bullet,
                 {run(u"Pane"_s, {.b = true}), run(u" e "_s), run(u"latte"_s, {.s = true})}, 3),
            item(RichList::Check, {run(u"Caffè"_s)}, 6, true),
            item(RichList::Check, {run(u"Tè"_s)}),
            RichPara{},
            para({run(u"Vedi "_s), link(u"la lista"_s, u"nota:Spesa"_s), run(u", "_s),
                  link(u"Spesa"_s, u"nota:Spesa"_s), run(u" e "_s),
                  link(u"il sito"_s, u"https://esempio.it/pagina?x=1"_s), run(u" "_s),
                  run(u"sottolineato"_s, {.u = true}), run(u" "_s),
                  run(u"evidenziato"_s, {.h = true}), run(u" "_s),
                  run(u"tutto"_s, {.b = true, .i = true, .u = true, .s = true, .h = true})}),
            para({run(u"Foto: "_s), attachment(u"6F9619FF-8B86-D011-B42D-00C04FC964FF"_s)}),
            para({table({{u"Nome"_s, u"Età"_s}, {u"Anna"_s, u"30"_s}, {u"Émile"_s, u""_s}})}),
            para({run(u"Fine ✓"_s)}),
    };
    const RichDoc original(paras);
    const QString markdown = original.markdown();
    EXPECT_EQ(blocks(RichDoc::fromMarkdown(markdown)), blocks(original)) << markdown.toStdString();
    EXPECT_EQ(RichDoc::fromMarkdown(markdown).markdown(), markdown);
}

// Text that holds the characters of marks reads back as the same text, in
// every kind of paragraph, next to styled runs and in table cells.
TEST(RichMarkdownReader, TextWithTheCharactersOfMarksReadsBackAsWritten)
{
    const QList<RichPara> paras = {
            body(u"*corsivo* e _sottolineato_ e **grassetto** e __x__"_s),
            body(u"~~no~~ ==no== <u>no</u> `no` [no](https://a.it) [[no]] ![](allegato:X)"_s),
            body(u"# non un titolo"_s),
            body(u"  ## rientrato"_s),
            body(u"- non una voce"_s),
            body(u"* [ ] nemmeno"_s),
            body(u"12) non un numero"_s),
            body(u"> non una citazione"_s),
            body(u"| non una tabella |"_s),
            body(u"```non codice"_s),
            body(u"---"_s),
            body(u"• punto"_s),
            body(u"C:\\Utenti\\*.txt e \\\\ doppia"_s),
            body(u"https://esempio.it come testo"_s),
            body(u"2*3=6, a = b, x ~ y, 1 < 2"_s),
            para({run(u"ok"_s), run(u"="_s, {.b = true}), run(u"="_s)}),
            para({run(u"a~"_s), run(u"~b"_s, {.i = true})}),
            para({run(u"*titolo*"_s)}, RichBlock::Heading),
            para({run(u">"_s)}, RichBlock::Quote),
            item(RichList::Bullet, {run(u"- [x] _voce_"_s)}),
            item(RichList::Number, {run(u"1. `voce`"_s)}, 1),
            para({run(u"*a*"_s, {.b = true}), run(u" [b] "_s), run(u"_c_"_s, {.i = true})}),
            para({table({{u"a|b"_s, u"c\\d"_s, u"e\\|f"_s}, {u"*g*"_s, u"[h]"_s, u""_s}})}),
    };
    const RichDoc original(paras);
    const QString markdown = original.markdown();
    const QList<RichPara> read = blocks(RichDoc::fromMarkdown(markdown));
    ASSERT_EQ(read.size(), original.paras.size()) << markdown.toStdString();
    for (qsizetype i = 0; i < original.paras.size(); ++i) {
        RichPara expected = original.paras.at(i);
        expected.runs = RichDoc::merged(expected.runs);
        // Leading spaces of a plain paragraph are never kept.
        if (i == 3)
            expected.runs.first().text = u"## rientrato"_s;
        EXPECT_EQ(read.at(i), expected) << i << "\n" << markdown.toStdString();
    }
}

TEST(RichMarkdownReader, ReadsBackWithTheKnownDifferences)
{
    RichRun coloured = run(u"colore"_s);
    coloured.setColor(4);
    coloured.setFont(u"hand"_s);
    coloured.setSize(1.4);
    coloured.setHighlight(3);
    RichRun highlighted = run(u"colore"_s);
    highlighted.setHighlight(0);
    RichPara indented = para({run(u"x"_s)});
    indented.setIndent(2);
    indented.setAlign(1);

    const struct
    {
        const char *name;
        QList<RichPara> written;
        QList<RichPara> read;
    } cases[] = {
            {"code comes back as it was written",
             {para({run(u"  let x = *a*"_s)}, RichBlock::Mono), para({}, RichBlock::Mono),
              para({run(u"\\n"_s)}, RichBlock::Mono)},
             {para({run(u"  let x = *a*"_s)}, RichBlock::Mono), para({}, RichBlock::Mono),
              para({run(u"\\n"_s)}, RichBlock::Mono)}},
            {"dash reads as bullet",
             {item(RichList::Dash, {run(u"a"_s)})},
             {item(RichList::Bullet, {run(u"a"_s)})}},
            {"list item loses its block",
             {para({run(u"a"_s)}, RichBlock::Quote, RichList::Check, 1)},
             {item(RichList::Check, {run(u"a"_s)}, 1)}},
            {"indent and alignment of plain paragraphs", {indented}, {body(u"x"_s)}},
            {"bold in a heading",
             {para({run(u"T"_s, {.b = true})}, RichBlock::Title)},
             {para({run(u"T"_s)}, RichBlock::Title)}},
            {"colour, font, size and highlight index", {para({coloured})}, {para({highlighted})}},
            {"note title trimmed",
             {para({link(u"x"_s, u"nota: Spesa "_s)})},
             {para({link(u"x"_s, u"nota:Spesa"_s)})}},
            {"styled link loses its style",
             {para({link(u"sito"_s, u"https://a.it"_s, {.b = true})})},
             {para({link(u"sito"_s, u"https://a.it"_s)})}},
            {"other link target is text",
             {para({link(u"doc"_s, u"file:///a"_s)})},
             {body(u"[doc](file:///a)"_s)}},
            {"table cells",
             {para({table({{u"a|b"_s, u"c\nd"_s}, {u"e"_s}})})},
             {para({table({{u"a|b"_s, u"c d"_s}, {u"e"_s, u""_s}})})}},
            {"table without rows", {para({table({})})}, {para({table({{u""_s}})})}},
            {"trailing empty paragraphs", {body(u"a"_s), RichPara{}, RichPara{}}, {body(u"a"_s)}},
            {"italic next to a letter",
             {para({run(u"a"_s), run(u"b"_s, {.i = true}), run(u"c"_s)})},
             {body(u"a_b_c"_s)}},
            {"syntax characters come back as text",
             {body(u"2 ~~ 3 `x` *y* # z"_s)},
             {body(u"2 ~~ 3 `x` *y* # z"_s)}},
    };
    for (const auto &testCase : cases) {
        EXPECT_EQ(RichDoc::fromMarkdown(RichDoc(testCase.written).markdown()),
                  RichDoc(testCase.read))
                << testCase.name;
    }
}

TEST(NoteAppend, AppendsParagraphsAndRefreshesTheBody)
{
    Note plainNote;
    plainNote.setBody(u"Uno"_s);
    plainNote.append(u"- Due 🍋"_s);
    ASSERT_TRUE(plainNote.rich);
    EXPECT_EQ(*plainNote.rich,
              RichDoc({body(u"Uno"_s), item(RichList::Bullet, {run(u"Due 🍋"_s)})}));
    EXPECT_EQ(plainNote.body(), u"Uno\nDue 🍋"_s);

    Note emptyNote;
    emptyNote.append(u"# Idea\n\n"_s);
    EXPECT_EQ(emptyNote.rich, RichDoc({para({run(u"Idea"_s)}, RichBlock::Title)}));
    EXPECT_EQ(emptyNote.body(), u"Idea"_s);

    Note blankRich;
    blankRich.rich = RichDoc();
    blankRich.append(u"Ciao\n**mondo**"_s);
    EXPECT_EQ(blankRich.rich, RichDoc({body(u"Ciao"_s), para({run(u"mondo"_s, {.b = true})})}));
    EXPECT_EQ(blankRich.body(), u"Ciao\nmondo"_s);

    Note richNote;
    richNote.rich = RichDoc({para({run(u"Titolo"_s)}, RichBlock::Heading)});
    richNote.setBody(u"stale"_s);
    richNote.append(u""_s);
    EXPECT_EQ(richNote.rich, RichDoc({para({run(u"Titolo"_s)}, RichBlock::Heading), RichPara{}}));
    EXPECT_EQ(richNote.body(), u"Titolo\n"_s);

    Note blankBody;
    blankBody.setBody(u"\n\n"_s);
    blankBody.append(u"東京"_s);
    EXPECT_EQ(blankBody.rich, RichDoc({body(u"東京"_s)}));
    EXPECT_EQ(blankBody.body(), u"東京"_s);
}

TEST(RichMarkdownReader, ArbitraryTextNeverFailsAndSurvivesJson)
{
    const QStringList pieces = {u"*"_s,    u"_"_s,      u"["_s,       u"]"_s,
                                u"("_s,    u")"_s,      u"!"_s,       u"|"_s,
                                u"`"_s,    u"~"_s,      u"="_s,       u"<u>"_s,
                                u"</u>"_s, u"#"_s,      u" "_s,       u"\t"_s,
                                u"\n"_s,   u"\r"_s,     u"-"_s,       u">"_s,
                                u"1"_s,    u"."_s,      u"é"_s,       u"😀"_s,
                                u"東"_s,   u"\u0301"_s, u"http://"_s, u"allegato:"_s,
                                u"```"_s,  u"[x] "_s,   u"\u2029"_s,  QString(QChar(0xD800))};
    QRandomGenerator random(2026);
    for (int round = 0; round < 20000; ++round) {
        QString text;
        const int length = random.bounded(24);
        for (int index = 0; index < length; ++index)
            text += pieces[random.bounded(pieces.size())];
        const RichDoc document = RichDoc::fromMarkdown(text);
        ASSERT_FALSE(document.paras.isEmpty());
        const RichDoc again = RichDoc::fromMarkdown(document.markdown());
        ASSERT_FALSE(again.paras.isEmpty());
        const auto decoded = RichDoc::fromJson(document.toJson());
        ASSERT_TRUE(decoded);
        ASSERT_EQ(*decoded, document);
    }
}
