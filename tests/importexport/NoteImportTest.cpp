#include "importexport/NoteImport.h"
#include "model/RichDoc.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

struct HtmlCase
{
    const char *what;
    QString html;
    std::optional<QString> title;
    QString markdown;
};

} // namespace

TEST(NoteImport, HtmlBecomesMarkdown)
{
    const HtmlCase cases[] = {
            {"headings, paragraphs and a first heading that repeats the title",
             u"<div><h1>Spesa</h1></div><div><br></div><div>latte</div><div>pane</div>"_s,
             u"Spesa"_s, u"latte\npane"_s},
            {"the title in bold on the first line", u"<div><b>Spesa</b></div><div>latte</div>"_s,
             u"Spesa"_s, u"latte"_s},
            {"the title followed by trailing number signs",
             u"<div>Spesa ##</div><div>latte</div>"_s, u"Spesa"_s, u"latte"_s},
            {"a first line that differs in letter case stays", u"<h1>spesa</h1><p>latte</p>"_s,
             u"Spesa"_s, u"# spesa\nlatte"_s},
            {"no title: nothing is removed", u"<h1>Spesa</h1><p>latte</p>"_s, std::nullopt,
             u"# Spesa\nlatte"_s},
            {"an empty title removes an empty heading", u"<h2> </h2><p>latte</p>"_s, u""_s,
             u"latte"_s},
            {"the three heading levels", u"<h1>Uno</h1><h2>Due</h2><h3>Tre</h3>"_s, std::nullopt,
             u"# Uno\n\n## Due\n\n### Tre"_s},
            {"a check list with a checked and an open item",
             u"<ul class=\"checklist\"><li class=\"checked\">fatto</li><li>da fare</li></ul>"_s,
             std::nullopt, u"- [x] fatto\n- [ ] da fare"_s},
            {"a class that only contains the letters checked is not done",
             u"<ul class=\"checklist\"><li class=\"unchecked\">forse</li></ul>"_s, std::nullopt,
             u"- [ ] forse"_s},
            {"checked among other class names",
             u"<ul class=\"checklist\"><li class=\"item checked\">si</li>"
             u"<li class=\"checked-later\">poi</li><li class=\"a CHECKED b\">anche</li></ul>"_s,
             std::nullopt, u"- [x] si\n- [ ] poi\n- [x] anche"_s},
            {"check list items with attributes",
             u"<UL CLASS=\"checklist\" id=\"a\"><li id=\"1\">uno</li></UL>"_s, std::nullopt,
             u"- [ ] uno"_s},
            {"bullet and numbered lists",
             u"<ul><li>uno</li><li>due</li></ul><ol><li>primo</li></ol>"_s, std::nullopt,
             u"- uno\n- due\n\n- primo"_s},
            {"emphasis with spaces inside the tags",
             u"<p>un <b> grande </b> e <i> piccolo </i> caso</p>"_s, std::nullopt,
             u"un **grande** e *piccolo* caso"_s},
            {"an empty bold element and a bold line break",
             u"<p>a</p><div><b></b></div><div><b><br></b></div><p>b</p>"_s, std::nullopt,
             u"a\n\nb"_s},
            {"no-break spaces only", u"<p>a</p><p>\u00A0&nbsp;\u00A0</p><p>b</p>"_s, std::nullopt,
             u"a\n\nb"_s},
            {"empty paragraphs are thinned",
             u"<p></p><p>a</p><p></p><p></p><p></p><p>b</p><p></p>"_s, std::nullopt, u"a\n\nb"_s},
            {"no text at all", u"<div><br></div><p> </p>"_s, std::nullopt, QString()},
            {"line breaks and carriage returns of the source mean nothing", u"<p>una\r\nriga</p>"_s,
             std::nullopt, u"una riga"_s},
            {"unknown tags lose their tags and keep their text",
             u"<span style=\"x\">testo</span> <a href=\"u\">link</a>"_s, std::nullopt,
             u"testo link"_s},
            {"tags that only begin like b, i or li are no emphasis or item",
             u"<blockquote>detto</blockquote><p><img src=\"a.png\">foto <link x> <bdi>b</bdi></p>"_s,
             std::nullopt, u"detto\nfoto  b"_s},
            {"control characters never reach the text", u"<p>a\u0001b&#0;c&#7;d&#x9;e</p>"_s,
             std::nullopt, u"abcd\te"_s},
    };
    for (const HtmlCase &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(NoteImport::markdown(c.html, c.title), c.markdown);
    }
}

TEST(NoteImport, EntitiesAreDecodedOnce)
{
    struct Case
    {
        QString text;
        QString decoded;
    };
    const Case cases[] = {
            {u"&amp;lt;"_s, u"&lt;"_s},
            {u"&lt;b&gt;"_s, u"<b>"_s},
            {u"&amp;#39;"_s, u"&#39;"_s},
            {u"&#39;&apos;&quot;"_s, u"''\""_s},
            {u"caff&egrave; &euro; &laquo;s&igrave;&raquo;"_s, u"caffè € «sì»"_s},
            {u"&#x41;&#65;"_s, u"AA"_s},
            {u"&#X41;"_s, u"&#X41;"_s},
            {u"&#12ab;x"_s, u"x"_s},
            {u"&#xD800;&#55296;&#x110000;x"_s, u"x"_s},
            {u"&#x1F600;"_s, u"😀"_s},
            {u"&nbsp;"_s, u" "_s},
            {u"&unknown; &copy;"_s, u"&unknown; &copy;"_s},
            {u"&#0;&#x1B;&#127;&#x85;"_s, QString()},
            {u"a&#10;b"_s, u"a\nb"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(NoteImport::decodeEntities(c.text), c.decoded);
    }
}

// What the note shows as text reads back as that text, however much it looks
// like Markdown, while the note's own emphasis stays emphasis.
TEST(NoteImport, MarksTypedInTheNoteStayText)
{
    const struct
    {
        QString html;
        QString shown;
    } cases[] = {
            {u"<p>un *asterisco* qui</p>"_s, u"un *asterisco* qui"_s},
            {u"<p>3 * 4 * 5 e snake_case_name e _sotto_</p>"_s,
             u"3 * 4 * 5 e snake_case_name e _sotto_"_s},
            {u"<p>**non grassetto** ~~non barrato~~ ==non evidenziato==</p>"_s,
             u"**non grassetto** ~~non barrato~~ ==non evidenziato=="_s},
            {u"<p>&lt;u&gt;non sottolineato&lt;/u&gt; `codice` [[non un link]]</p>"_s,
             u"<u>non sottolineato</u> `codice` [[non un link]]"_s},
            {u"<p>| non | una tabella |</p>"_s, u"| non | una tabella |"_s},
            {u"<p>una barra \\ rovescia e &amp;lt;</p>"_s, u"una barra \\ rovescia e &lt;"_s},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.html.toStdString());
        const RichDoc read = RichDoc::fromMarkdown(NoteImport::markdown(row.html, std::nullopt));
        ASSERT_EQ(read.paras.size(), 1);
        EXPECT_EQ(read.plain(), row.shown);
        ASSERT_EQ(read.paras.first().runs.size(), 1);
        const RichRun &run = read.paras.first().runs.first();
        EXPECT_FALSE(run.bold() || run.italic() || run.strike() || run.underline()
                     || run.highlight() || run.link() || run.table());
    }
    // The note's own emphasis next to a literal star.
    const RichDoc mixed = RichDoc::fromMarkdown(
            NoteImport::markdown(u"<p><b>forte</b> *piano*</p>"_s, std::nullopt));
    ASSERT_EQ(mixed.paras.first().runs.size(), 2);
    EXPECT_EQ(mixed.paras.first().runs[0].text, u"forte"_s);
    EXPECT_TRUE(mixed.paras.first().runs[0].bold().value_or(false));
    EXPECT_EQ(mixed.paras.first().runs[1].text, u" *piano*"_s);
    EXPECT_FALSE(mixed.paras.first().runs[1].italic().value_or(false));
}

TEST(NoteImport, NoBreakSpaceEntityCountsAsWhiteSpace)
{
    EXPECT_EQ(NoteImport::markdown(u"<p>&nbsp; ciao &nbsp;</p>"_s, std::nullopt), u"ciao"_s);
}
