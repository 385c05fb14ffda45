#include "support/RichTestSupport.h"

#include <gtest/gtest.h>

using namespace RichTest;

namespace {

Style bold{.b = true};

std::string md(const RichDoc &document)
{
    return document.markdown().toStdString();
}

// A body paragraph of one plain run.
RichPara textPara(const QString &text)
{
    return para({run(text)});
}

} // namespace

// One block per paragraph, a blank line between blocks; the items of a list
// follow one another.
TEST(RichMarkdownWriter, WritesOneBlockPerParagraph)
{
    RichRun boldItalic = run(u" ciao "_s, {.b = true, .i = true});
    RichPara headingItem = para({run(u"Voce"_s)}, RichBlock::Heading, RichList::Bullet);
    RichPara quoteItem = para({run(u"Voce"_s)}, RichBlock::Quote, RichList::Check, 0, true);
    RichPara indentedBody = para({run(u"Rientro"_s)});
    indentedBody.setIndent(3);
    indentedBody.setAlign(2);
    RichRun colourful = run(u"Colore"_s);
    colourful.setColor(2);
    colourful.setFont(u"mono"_s);
    colourful.setSize(2);

    const struct
    {
        const char *name;
        RichDoc document;
        QString expected;
    } cases[] = {
            {"two empty paragraphs", doc({RichPara{}, RichPara{}}), u""_s},
            {"no paragraphs",
             [] {
                 RichDoc d;
                 d.paras.clear();
                 return d;
             }(),
             u""_s},
            {"dash and bullet",
             doc({item(RichList::Dash, {run(u"a"_s)}), item(RichList::Bullet, {run(u"b"_s)})}),
             u"- a\n- b"_s},
            {"ticked check at indent 1", doc({item(RichList::Check, {run(u"Latte"_s)}, 1, true)}),
             u"  - [x] Latte"_s},
            {"open check", doc({item(RichList::Check, {run(u"Pane"_s)})}), u"- [ ] Pane"_s},
            {"done on a body paragraph is not written",
             doc({para({run(u"x"_s)}, RichBlock::Body, RichList::None, 0, true)}), u"x"_s},
            {"block prefixes",
             doc({para({run(u"T"_s)}, RichBlock::Title), para({run(u"H"_s)}, RichBlock::Heading),
                  para({run(u"S"_s)}, RichBlock::Subheading), para({run(u"Q"_s)}, RichBlock::Quote),
                  para({run(u"B"_s)})}),
             u"# T\n\n## H\n\n### S\n\n> Q\n\nB"_s},
            {"list wins over block", doc({headingItem, quoteItem}), u"- Voce\n- [x] Voce"_s},
            {"indent of a plain paragraph and alignment are dropped", doc({indentedBody}),
             u"Rientro"_s},
            {"bold title is not bold", doc({para({run(u"Ciao"_s, bold)}, RichBlock::Title)}),
             u"# Ciao"_s},
            {"bold body", doc({para({run(u"Ciao"_s, bold)})}), u"**Ciao**"_s},
            {"a bold space alone is an empty paragraph", doc({para({run(u" "_s, bold)})}), u""_s},
            {"spaces set aside, those of the line's start left out", doc({para({boldItalic})}),
             u"**_ciao_** "_s},
            {"tabs belong to the core", doc({para({run(u"\tx"_s, {.s = true})})}), u"~~\tx~~"_s},
            {"underline inside highlight", doc({para({run(u"Sì"_s, {.u = true, .h = true})})}),
             u"==<u>Sì</u>=="_s},
            {"every style in order",
             doc({para({run(u"x"_s, {.b = true, .i = true, .u = true, .s = true, .h = true})})}),
             u"**_~~==<u>x</u>==~~_**"_s},
            {"colour, font and size are not written", doc({para({colourful})}), u"Colore"_s},
            {"note link with its title", doc({para({link(u"Spesa"_s, u"nota:Spesa"_s)})}),
             u"[[Spesa]]"_s},
            {"note link with other text", doc({para({link(u"la spesa"_s, u"nota:Spesa"_s)})}),
             u"[[Spesa|la spesa]]"_s},
            {"bold web link", doc({para({link(u"sito"_s, u"https://esempio.it"_s, bold)})}),
             u"**[sito](https://esempio.it)**"_s},
            {"attachment", doc({para({run(u"Foto: "_s), attachment(u"ABC-1"_s)})}),
             u"Foto: ![](allegato:ABC-1)"_s},
            {"mono paragraph",
             doc({para({run(u"let x"_s, bold), attachment(u"A"_s)}, RichBlock::Mono)}),
             u"```\nlet x"_s + richAttachmentChar + u"\n```"_s},
            {"lines of code are one fenced block, written as they are",
             doc({para({run(u"a"_s)}), para({run(u"if (x) { y\\n }"_s)}, RichBlock::Mono),
                  para({}, RichBlock::Mono), para({run(u"  *z* [w]"_s)}, RichBlock::Mono),
                  para({run(u"b"_s)})}),
             u"a\n\n```\nif (x) { y\\n }\n\n  *z* [w]\n```\n\nb"_s},
            {"mono list item is a list item",
             doc({para({run(u"x"_s)}, RichBlock::Mono, RichList::Bullet)}), u"- x"_s},
            {"table", doc({para({table({{u"Nome"_s, u"Età"_s}, {u"Pane"_s}})})}),
             u"| Nome | Età |\n| --- | --- |\n| Pane |  |"_s},
            {"table alone in its paragraph",
             doc({para({run(u"prima"_s), table({{u"a"_s}}), run(u"dopo"_s)})}),
             u"| a |\n| --- |"_s},
            {"table in a list item leaves out the prefix",
             doc({item(RichList::Number, {table({{u"a"_s}})}),
                  item(RichList::Number, {run(u"b"_s)})}),
             u"| a |\n| --- |\n\n2. b"_s},
            {"non-ASCII text unchanged", doc({para({run(u"Café ☕ 東京 a"_s)})}),
             u"Café ☕ 東京 a"_s},
    };
    for (const auto &testCase : cases)
        EXPECT_EQ(md(testCase.document), testCase.expected.toStdString()) << testCase.name;
}

// Characters that would begin a mark are written after a backslash, so
// that a reader (this program's or another's) gives the text back.
TEST(RichMarkdownWriter, EscapesWhatWouldChangeTheTextsMeaning)
{
    const struct
    {
        const char *name;
        RichDoc document;
        QString expected;
    } cases[] = {
            {"emphasis marks", doc({textPara(u"*corsivo* e snake_case"_s)}),
             u"\\*corsivo\\* e snake\\_case"_s},
            {"link brackets and backticks", doc({textPara(u"[[nota]] [x](y) `z`"_s)}),
             u"\\[\\[nota\\]\\] \\[x\\](y) \\`z\\`"_s},
            {"paired marks only", doc({textPara(u"a = b ~~c~~ ==d== <u>e</u> <b>"_s)}),
             u"a = b \\~\\~c\\~\\~ \\=\\=d\\=\\= \\<u>e\\</u> \\<b>"_s},
            {"a backslash", doc({textPara(u"C:\\Utenti"_s)}), u"C:\\\\Utenti"_s},
            {"a web address as text", doc({textPara(u"vai su https://esempio.it"_s)}),
             u"vai su https\\://esempio.it"_s},
            {"a heading mark at the start", doc({textPara(u"# no"_s)}), u"\\# no"_s},
            {"a number at the start", doc({textPara(u"1. no e 2. no"_s)}), u"1\\. no e 2. no"_s},
            {"other starts of lines",
             doc({textPara(u"- a"_s), textPara(u"> b"_s), textPara(u"| c |"_s), textPara(u"• d"_s),
                  textPara(u"  + e"_s)}),
             u"\\- a\n\n\\> b\n\n\\| c |\n\n\\• d\n\n\\+ e"_s},
            {"marks of lines after a heading's or an item's mark are escaped too",
             doc({para({run(u"# a - b"_s)}, RichBlock::Heading),
                  item(RichList::Bullet, {run(u"> c"_s)})}),
             u"## \\# a - b\n\n- \\> c"_s},
            {"a heading's closing number signs",
             doc({para({run(u"Numero #"_s)}, RichBlock::Heading)}), u"## Numero \\#"_s},
            {"an exclamation mark before a link",
             doc({para({run(u"Ciao!"_s), link(u"qui"_s, u"https://a.it"_s)})}),
             u"Ciao\\![qui](https://a.it)"_s},
            {"a link's text and an address that needs brackets",
             doc({para({link(u"[a] *b*"_s, u"https://a.it/x_(y) z"_s)})}),
             u"[\\[a\\] \\*b\\*](<https://a.it/x_(y) z>)"_s},
            {"what would read as a character reference", doc({textPara(u"&amp; & &#1; a&b"_s)}),
             u"\\&amp; & \\&#1; a\\&b"_s},
            {"a quote of a quote mark", doc({para({run(u">"_s)}, RichBlock::Quote)}), u"> \\>"_s},
            {"a table cell's backslash and bar", doc({para({table({{u"a\\|b"_s}})})}),
             u"| a\\\\\\|b |\n| --- |"_s},
    };
    for (const auto &testCase : cases)
        EXPECT_EQ(md(testCase.document), testCase.expected.toStdString()) << testCase.name;
}

TEST(RichMarkdownWriter, NumbersItemsPerIndentLevel)
{
    const struct
    {
        const char *name;
        QList<RichPara> paras;
        QString expected;
    } cases[] = {
            {"deeper item keeps the shallower counter",
             {item(RichList::Number, {run(u"a"_s)}), item(RichList::Number, {run(u"b"_s)}),
              item(RichList::Number, {run(u"c"_s)}, 1), item(RichList::Number, {run(u"d"_s)})},
             u"1. a\n2. b\n   1. c\n3. d"_s},
            {"a body paragraph restarts",
             {item(RichList::Number, {run(u"a"_s)}), para({run(u"x"_s)}),
              item(RichList::Number, {run(u"b"_s)})},
             u"1. a\n\nx\n\n1. b"_s},
            {"a bullet at another level does not",
             {item(RichList::Number, {run(u"a"_s)}), item(RichList::Bullet, {run(u"x"_s)}, 1),
              item(RichList::Number, {run(u"b"_s)})},
             u"1. a\n   - x\n2. b"_s},
            {"an empty paragraph restarts",
             {item(RichList::Number, {run(u"a"_s)}), RichPara{},
              item(RichList::Number, {run(u"b"_s)})},
             u"1. a\n\n1. b"_s},
    };
    for (const auto &testCase : cases)
        EXPECT_EQ(md(RichDoc(testCase.paras)), testCase.expected.toStdString()) << testCase.name;
}

TEST(RichMarkdownWriter, IndentOutsideTheEditorsRangeIsWrittenAtTheNearestLevel)
{
    const RichDoc document({item(RichList::Bullet, {run(u"a"_s)}, 1000000000),
                            item(RichList::Number, {run(u"b"_s)}, -5)});
    EXPECT_EQ(md(document), "            - a\n1. b");
}

TEST(RichMarkdownWriter, CallsTheAttachmentTextInDocumentOrder)
{
    const RichDoc document({para({attachment(u"A"_s), run(u" e "_s), attachment(u"B"_s)}),
                            para({attachment(u"C"_s)}, RichBlock::Mono),
                            item(RichList::Bullet, {attachment(u"D"_s)})});
    QStringList calls;
    const QString text = document.markdown([&](const QString &reference) -> QString {
        calls.append(reference);
        return u"<"_s + reference + u">"_s;
    });
    EXPECT_EQ(text.toStdString(), "<A> e <B>\n\n```\n\xEF\xBF\xBC\n```\n\n- <D>");
    EXPECT_EQ(calls, QStringList({u"A"_s, u"B"_s, u"D"_s}));
}

TEST(RichMarkdownWriter, Tables)
{
    const struct
    {
        const char *name;
        QList<QStringList> rows;
        QString expected;
    } cases[] = {
            {"no rows", {}, u"|  |\n| --- |"_s},
            {"one empty row", {{}}, u"|  |\n| --- |"_s},
            {"bar and line feed", {{u"a|b"_s, u"c\nd"_s}}, u"| a\\|b | c d |\n| --- | --- |"_s},
            {"longer body row widens the table",
             {{u"h"_s}, {u"1"_s, u"2"_s, u"😀"_s}},
             u"| h |  |  |\n| --- | --- | --- |\n| 1 | 2 | 😀 |"_s},
    };
    for (const auto &testCase : cases)
        EXPECT_EQ(RichDoc::markdownTable(testCase.rows).toStdString(),
                  testCase.expected.toStdString())
                << testCase.name;
}
