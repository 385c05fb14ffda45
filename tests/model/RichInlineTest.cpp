#include "support/RichTestSupport.h"

#include <gtest/gtest.h>

using namespace RichTest;

TEST(RichInline, ReadsTheInlineSyntax)
{
    const Style b{.b = true};
    const Style i{.i = true};
    const struct
    {
        const char *name;
        QString line;
        QList<RichRun> expected;
    } cases[] = {
            {"empty", u""_s, {}},
            {"spaces only", u"   "_s, {run(u"   "_s)}},
            {"bold word", u"Ciao **mondo**"_s, {run(u"Ciao "_s), run(u"mondo"_s, b)}},
            {"unclosed bold runs to the end", u"a **b c"_s, {run(u"a "_s), run(u"b c"_s, b)}},
            {"double underscores", u"__già__"_s, {run(u"già"_s, b)}},
            {"star italic", u"*così*"_s, {run(u"così"_s, i)}},
            {"underscore italic", u"_così_"_s, {run(u"così"_s, i)}},
            {"mixed italic markers", u"*così_ e"_s, {run(u"così"_s, i), run(u" e"_s)}},
            {"snake case stays text", u"nome_della_variabile"_s, {run(u"nome_della_variabile"_s)}},
            {"product stays text", u"2*3*4"_s, {run(u"2*3*4"_s)}},
            {"markers between CJK letters stay text", u"東_京_都"_s, {run(u"東_京_都"_s)}},
            {"marker before a space stays text", u"a * b"_s, {run(u"a * b"_s)}},
            {"closing after a space stays text", u"_a _"_s, {run(u"a _"_s, i)}},
            {"closing before a letter stays text", u"_a_b"_s, {run(u"a_b"_s, i)}},
            {"markers that only switch italic leave nothing", u"*_*_"_s, {}},
            {"italic emoji", u"_😀_!"_s, {run(u"😀"_s, i), run(u"!"_s)}},
            {"strikethrough", u"~~via~~"_s, {run(u"via"_s, {.s = true})}},
            {"highlight", u"==qui=="_s, {run(u"qui"_s, {.h = true})}},
            {"underline", u"<u>sotto</u>"_s, {run(u"sotto"_s, {.u = true})}},
            {"underline tags do not nest",
             u"<u>a<u>b</u>c"_s,
             {run(u"ab"_s, {.u = true}), run(u"c"_s)}},
            {"upper-case tag stays text", u"<U>a</U>"_s, {run(u"<U>a</U>"_s)}},
            {"backticks vanish", u"**`cod`**"_s, {run(u"cod"_s, b)}},
            {"note link", u"[[Spesa]]"_s, {link(u"Spesa"_s, u"nota:Spesa"_s)}},
            {"note link with shown text",
             u"[[ Spesa |la lista]]"_s,
             {link(u"la lista"_s, u"nota:Spesa"_s)}},
            {"note link splits at the first bar", u"[[a|b|c]]"_s, {link(u"b|c"_s, u"nota:a"_s)}},
            {"note link loses a leading bar", u"[[|Caffè]]"_s, {link(u"Caffè"_s, u"nota:Caffè"_s)}},
            {"note link with a trailing bar", u"[[Tè|]]"_s, {link(u"Tè"_s, u"nota:Tè"_s)}},
            {"note link of bars only stays text", u"[[||]]"_s, {run(u"[[||]]"_s)}},
            {"empty note link stays text", u"x [[]] y"_s, {run(u"x [[]] y"_s)}},
            {"unclosed note link stays text", u"[[Spesa"_s, {run(u"[[Spesa"_s)}},
            {"note link in bold is not bold",
             u"**a [[日記]] b**"_s,
             {run(u"a "_s, b), link(u"日記"_s, u"nota:日記"_s), run(u" b"_s, b)}},
            {"adjacent note links merge",
             u"[[Spesa]][[Spesa]]"_s,
             {link(u"SpesaSpesa"_s, u"nota:Spesa"_s)}},
            {"web link",
             u"vedi [sito](https://esempio.it/a)"_s,
             {run(u"vedi "_s), link(u"sito"_s, u"https://esempio.it/a"_s)}},
            {"web link with empty label",
             u"[](http://a.it)"_s,
             {link(u"http://a.it"_s, u"http://a.it"_s)}},
            {"mail link ignores styles",
             u"**[Anna](mailto:a@b.it)**"_s,
             {link(u"Anna"_s, u"mailto:a@b.it"_s)}},
            {"image becomes a link",
             u"![logo](https://a.it/l.png)"_s,
             {link(u"logo"_s, u"https://a.it/l.png"_s)}},
            {"web target ends at the first parenthesis",
             u"[w](https://it.wiki/A_(b))"_s,
             {link(u"w"_s, u"https://it.wiki/A_(b"_s), run(u")"_s)}},
            {"other scheme stays text",
             u"[doc](file:///tmp/a)"_s,
             {run(u"[doc](file:///tmp/a)"_s)}},
            {"other scheme keeps inner markup",
             u"[**a**](ftp://x)"_s,
             {run(u"["_s), run(u"a"_s, b), run(u"](ftp://x)"_s)}},
            {"upper-case scheme stays text", u"[a](HTTPS://x)"_s, {run(u"[a](HTTPS://x)"_s)}},
            {"unclosed web link stays text",
             u"[a](https://x"_s,
             {run(u"[a]("_s), link(u"https://x"_s, u"https://x"_s)}},
            {"attachment image", u"![](allegato:0A1B)"_s, {attachment(u"0A1B"_s)}},
            {"attachment with label", u"[foto](allegato:0A1B)"_s, {attachment(u"0A1B"_s)}},
            {"attachment keeps neighbours",
             u"a![x](allegato:ID)b"_s,
             {run(u"a"_s), attachment(u"ID"_s), run(u"b"_s)}},
            {"bare address before a parenthesis",
             u"(https://a.it/x). Fine"_s,
             {run(u"("_s), link(u"https://a.it/x"_s, u"https://a.it/x"_s), run(u"). Fine"_s)}},
            {"bare address in bold and strikethrough",
             u"**~~http://a.it b~~**"_s,
             {link(u"http://a.it"_s, u"http://a.it"_s, b), run(u" b"_s, {.b = true, .s = true})}},
            {"bare address ends at a bracket",
             u"http://a.it]x"_s,
             {link(u"http://a.it"_s, u"http://a.it"_s), run(u"]x"_s)}},
            {"bare address ends at an ideographic space",
             u"https://a.jp\u3000東京"_s,
             {link(u"https://a.jp"_s, u"https://a.jp"_s), run(u"\u3000東京"_s)}},
            {"lone brackets stay text", u"[a] b [ c ]("_s, {run(u"[a] b [ c ]("_s)}},
            {"marker with a combining accent is text", u"*\u0301a*"_s, {run(u"*\u0301a*"_s)}},
    };
    for (const auto &testCase : cases) {
        EXPECT_EQ(RichDoc::inlineRuns(testCase.line), testCase.expected)
                << testCase.name << ": " << testCase.line.toStdString();
    }
}

TEST(RichInline, StylesDoNotLeakIntoTheNextLine)
{
    EXPECT_EQ(RichDoc::inlineRuns(u"**a"_s), QList<RichRun>({run(u"a"_s, {.b = true})}));
    EXPECT_EQ(RichDoc::inlineRuns(u"b"_s), QList<RichRun>({run(u"b"_s)}));
}

TEST(RichInline, OddTextNeverFails)
{
    for (const QString &line : {u"\r"_s, u"a\u2029b"_s, u"\n"_s, u"[[a\nb]]"_s, u"![["_s,
                                QString(QChar(0xD800)), u"*_*_*_ "_s, u"](("_s}) {
        QString text;
        for (const RichRun &result : RichDoc::inlineRuns(line))
            text += result.text;
        EXPECT_FALSE(text.isEmpty()) << line.toStdString();
    }
    EXPECT_EQ(RichDoc::inlineRuns(u"[[a\nb]]"_s), QList<RichRun>({run(u"[[a\nb]]"_s)}));

    // Openers that never close (bench/ModelBench.cpp times this line).
    QString many;
    for (int index = 0; index < 20000; ++index)
        many += u"[x ]] ("_s;
    const QList<RichRun> runs = RichDoc::inlineRuns(many);
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs.first().text, many);
}
