// The Markdown the program writes, read by other programs' readers (cmark,
// and pandoc's reader of GitHub's Markdown for tables) and by its own: the
// same blocks, words and links as the note shows.

#include "support/RichTestSupport.h"

#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace RichTest;

namespace {

// What a reader program makes of the Markdown, as HTML.
QString html(const QString &program, const QStringList &arguments, const QString &markdown)
{
    QProcess reader;
    reader.start(program, arguments);
    if (!reader.waitForStarted())
        return u"(cannot start "_s + program + u')';
    reader.write(markdown.toUtf8());
    reader.closeWriteChannel();
    if (!reader.waitForFinished(30000) || reader.exitCode() != 0)
        return u"(failed: "_s + QString::fromUtf8(reader.readAllStandardError()) + u')';
    return QString::fromUtf8(reader.readAllStandardOutput()).trimmed();
}

QString cmark(const QString &markdown)
{
    return html(u"cmark"_s, {}, markdown);
}

struct Case
{
    const char *name;
    RichDoc note;
    QString cmarkHtml;
};

} // namespace

TEST(MarkdownOtherReaders, CmarkAndThisProgramReadTheNoteAsItShows)
{
    const Style bold{.b = true};
    const Case cases[] = {
            {"paragraphs stay apart", doc({para({run(u"Uno"_s)}), para({run(u"Due"_s)})}),
             u"<p>Uno</p>\n<p>Due</p>"_s},
            {"a line after a check list is no part of its last item",
             doc({item(RichList::Check, {run(u"latte"_s)}),
                  item(RichList::Check, {run(u"pane"_s)}, 0, true), para({run(u"Dopo"_s)})}),
             u"<ul>\n<li>[ ] latte</li>\n<li>[x] pane</li>\n</ul>\n<p>Dopo</p>"_s},
            {"a line after a quote does not join it",
             doc({para({run(u"Detto"_s)}, RichBlock::Quote), para({run(u"Dopo"_s)})}),
             u"<blockquote>\n<p>Detto</p>\n</blockquote>\n<p>Dopo</p>"_s},
            {"code after a quote is code, written as it is",
             doc({para({run(u"Detto"_s)}, RichBlock::Quote),
                  para({run(u"printf(\"ciao\\n\");"_s)}, RichBlock::Mono),
                  para({run(u"  *x* [y]"_s)}, RichBlock::Mono)}),
             u"<blockquote>\n<p>Detto</p>\n</blockquote>\n"
             u"<pre><code>printf(&quot;ciao\\n&quot;);\n  *x* [y]\n</code></pre>"_s},
            {"an exclamation mark before a link stays a mark",
             doc({para({run(u"Ciao!"_s), link(u"qui"_s, u"https://esempio.it"_s)})}),
             u"<p>Ciao!<a href=\"https://esempio.it\">qui</a></p>"_s},
            {"an address with parentheses and spaces is whole",
             doc({para({link(u"Roma"_s, u"https://it.wikipedia.org/wiki/Roma_(città)"_s),
                        run(u" e "_s), link(u"file"_s, u"https://esempio.it/a b.pdf"_s)})}),
             u"<p><a href=\"https://it.wikipedia.org/wiki/Roma_(citt%C3%A0)\">Roma</a> e "
             u"<a href=\"https://esempio.it/a%20b.pdf\">file</a></p>"_s},
            {"a bracket in a link's text leaves the links around it",
             doc({para({link(u"a]b"_s, u"https://a.it"_s), run(u" "_s),
                        link(u"c"_s, u"https://c.it"_s)})}),
             u"<p><a href=\"https://a.it\">a]b</a> <a href=\"https://c.it\">c</a></p>"_s},
            {"a heading keeps its closing number sign",
             doc({para({run(u"Numero #"_s)}, RichBlock::Heading),
                  para({run(u"###"_s)}, RichBlock::Subheading)}),
             u"<h2>Numero #</h2>\n<h3>###</h3>"_s},
            {"marks and references typed as text stay text",
             doc({para({run(u"*a* _b_ `c` <d> &amp; 1 < 2 [e](f) ~~g~~"_s)}),
                  para({run(u"# non titolo"_s)}), para({run(u"1. non elenco"_s)})}),
             u"<p>*a* _b_ `c` &lt;d&gt; &amp;amp; 1 &lt; 2 [e](f) ~~g~~</p>\n"
             u"<p># non titolo</p>\n<p>1. non elenco</p>"_s},
            {"styles",
             doc({para({run(u"forte"_s, bold), run(u" e "_s), run(u"inclinato"_s, {.i = true})})}),
             u"<p><strong>forte</strong> e <em>inclinato</em></p>"_s},
            {"headings, lists and numbers",
             doc({para({run(u"Titolo"_s)}, RichBlock::Title), item(RichList::Number, {run(u"a"_s)}),
                  item(RichList::Number, {run(u"b"_s)}), item(RichList::Bullet, {run(u"c"_s)}, 1),
                  RichPara{}, RichPara{}, para({run(u"fine"_s)})}),
             u"<h1>Titolo</h1>\n<ol>\n<li>a</li>\n<li>b\n<ul>\n<li>c</li>\n</ul>\n</li>\n</ol>\n"
             u"<p>fine</p>"_s},
            {"a table stands apart from the lines around it",
             doc({para({run(u"Prima"_s)}), para({table({{u"a"_s, u"b"_s}, {u"1"_s, u"*2*"_s}})}),
                  para({run(u"Dopo"_s)})}),
             u"<p>Prima</p>\n<p>| a | b |\n| --- | --- |\n| 1 | *2* |</p>\n<p>Dopo</p>"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString markdown = c.note.markdown();
        EXPECT_EQ(cmark(markdown), c.cmarkHtml) << markdown.toStdString();
        EXPECT_EQ(blocks(RichDoc::fromMarkdown(markdown)), blocks(c.note))
                << markdown.toStdString();
    }
    // Spaces that begin a paragraph are left out, as every reader leaves
    // them: four of them would make it code.
    EXPECT_EQ(cmark(RichDoc({para({run(u"    non codice"_s)})}).markdown()),
              u"<p>non codice</p>"_s);
}

// GitHub's Markdown, as pandoc reads it, takes the table as a table.
TEST(MarkdownOtherReaders, PandocReadsATableAsATable)
{
    const RichDoc note({para({run(u"Prima"_s)}),
                        para({table({{u"Città"_s, u"a|b"_s}, {u"Cantù"_s, u"*2*"_s}})}),
                        para({run(u"Dopo"_s)})});
    const QString markdown = note.markdown();
    const QString read = html(u"pandoc"_s, {u"-f"_s, u"gfm"_s, u"-t"_s, u"html"_s}, markdown);
    EXPECT_TRUE(read.startsWith(u"<p>Prima</p>\n<table>"_s)) << read.toStdString();
    for (const QString &cell :
         {u"<th>Città</th>"_s, u"<th>a|b</th>"_s, u"<td>Cantù</td>"_s, u"<td>*2*</td>"_s})
        EXPECT_TRUE(read.contains(cell)) << cell.toStdString() << "\n" << read.toStdString();
    EXPECT_TRUE(read.endsWith(u"</table>\n<p>Dopo</p>"_s)) << read.toStdString();
    EXPECT_EQ(blocks(RichDoc::fromMarkdown(markdown)), blocks(note));
}
