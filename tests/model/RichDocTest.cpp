#include "support/RichTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <algorithm>
#include <gtest/gtest.h>
#include <limits>

using namespace Qt::Literals::StringLiterals;
using namespace RichTest;

namespace {

// The written form without its layout, to compare with a literal.
QByteArray compact(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).toJson(QJsonDocument::Compact);
}

QJsonObject parse(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

} // namespace

TEST(RichDoc, EmptyParagraphListBecomesOneEmptyBodyParagraph)
{
    const RichDoc doc(QList<RichPara>{});
    ASSERT_EQ(doc.paras.size(), 1);
    EXPECT_EQ(doc.paras.first(), RichPara{});
    EXPECT_EQ(compact(doc.toJson()), R"({"paras":[{}]})");
    EXPECT_EQ(doc.plain(), u""_s);
    EXPECT_TRUE(doc.isEmpty());
    EXPECT_EQ(RichDoc(), doc);
}

TEST(RichDoc, DecodedEmptyParagraphArrayStaysEmpty)
{
    const auto doc = RichDoc::fromJson((R"({"paras":[]})"));
    ASSERT_TRUE(doc);
    EXPECT_TRUE(doc->paras.isEmpty());
    EXPECT_EQ(doc->plain(), u""_s);
    EXPECT_TRUE(doc->isEmpty());
    EXPECT_EQ(compact(doc->toJson()), R"({"paras":[]})");
}

TEST(RichDoc, EncodesOnlyTheKeysThatDifferFromTheDefaults)
{
    RichPara check;
    check.list = RichList::Check;
    check.done = true;
    check.setIndent(2);
    check.runs = {run(u"Latte"_s)};
    const RichDoc doc(QList<RichPara>{check});
    EXPECT_EQ(compact(doc.toJson()),
              R"({"paras":[{"done":true,"indent":2,"list":4,"runs":[{"t":"Latte"}]}]})");

    RichRun full = run(u"Città 🍋"_s);
    full.setBold(true);
    full.setItalic(false);
    full.setUnderline(true);
    full.setStrike(true);
    full.setColor(3);
    full.setHighlight(0);
    full.setLink(u"https://example.org/a"_s);
    full.setFont(u"serif"_s);
    full.setSize(1.5);
    RichPara heading = para({full, table({{u"A"_s, u"B"_s}, {u"漢字"_s}})}, RichBlock::Quote);
    heading.runs.last().setTableWidths(QList<double>{40.0, 60.5});
    heading.setAlign(2);
    heading.list = RichList::Bullet;
    const QByteArray written = RichDoc(QList<RichPara>{heading}).toJson();
    const QJsonObject object = parse(written);
    const QJsonObject encoded = object["paras"_L1].toArray().first().toObject();
    EXPECT_EQ(encoded.keys(), QStringList({u"align"_s, u"k"_s, u"list"_s, u"runs"_s}));
    const QJsonObject run = encoded["runs"_L1].toArray().first().toObject();
    EXPECT_EQ(run.keys(), QStringList({u"b"_s, u"c"_s, u"f"_s, u"h"_s, u"i"_s, u"l"_s, u"s"_s,
                                       u"t"_s, u"u"_s, u"z"_s}));
    EXPECT_EQ(run["i"_L1], QJsonValue(false));
    const QJsonObject table = encoded["runs"_L1].toArray().last().toObject();
    EXPECT_EQ(table.keys(), QStringList({u"t"_s, u"tb"_s, u"tw"_s}));

    const auto decoded = RichDoc::fromJson(written);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->paras, QList<RichPara>{heading});
}

TEST(RichDoc, FalseBoldSurvivesAndDiffersOnlyInEquality)
{
    const auto doc = RichDoc::fromJson((R"({"paras":[{"runs":[{"t":"x","b":false}]}]})"));
    ASSERT_TRUE(doc);
    const RichRun read = doc->paras.first().runs.first();
    ASSERT_TRUE(read.bold().has_value());
    EXPECT_FALSE(*read.bold());
    EXPECT_EQ(compact(doc->toJson()), R"({"paras":[{"runs":[{"b":false,"t":"x"}]}]})");
    EXPECT_NE(read, run(u"x"_s));
    EXPECT_TRUE(read.sameStyle(run(u"x"_s)));
}

TEST(RichDoc, NullReadsAsAbsentAndUnknownKeysAreIgnored)
{
    const auto doc = RichDoc::fromJson((
            R"({"paras":[{"k":null,"list":null,"done":null,"indent":null,"align":null,"runs":null,"x":1},
                {"k":2.0,"runs":[{"t":"t","b":null,"c":null,"l":null,"tb":null,"z":null,"tw":null,"q":[]}]}],
                "other":true})"));
    ASSERT_TRUE(doc);
    ASSERT_EQ(doc->paras.size(), 2);
    EXPECT_EQ(doc->paras[0], RichPara{});
    EXPECT_EQ(doc->paras[1], para({run(u"t"_s)}, RichBlock::Heading));
}

TEST(RichDoc, DecodingFailsAsAWhole)
{
    const struct
    {
        const char *json;
        const char *why;
    } cases[] = {
            {R"({})", "paras missing"},
            {R"({"paras":null})", "paras null"},
            {R"({"paras":{}})", "paras not an array"},
            {R"({"paras":[{}, 3]})", "paragraph not an object"},
            {R"({"paras":[null]})", "paragraph null"},
            {R"({"paras":[{"k":6}]})", "block out of range"},
            {R"({"paras":[{"k":-1}]})", "negative block"},
            {R"({"paras":[{"k":1.5}]})", "fractional block"},
            {R"({"paras":[{"k":"1"}]})", "block as string"},
            {R"({"paras":[{"list":5}]})", "list out of range"},
            {R"({"paras":[{"done":1}]})", "done not a boolean"},
            {R"({"paras":[{"indent":"2"}]})", "indent as string"},
            {R"({"paras":[{"indent":1e30}]})", "indent too large"},
            {R"({"paras":[{"align":true}]})", "align as boolean"},
            {R"({"paras":[{"runs":{}}]})", "runs not an array"},
            {R"({"paras":[{"runs":[[]]}]})", "run not an object"},
            {R"({"paras":[{"runs":[{}]}]})", "text missing"},
            {R"({"paras":[{"runs":[{"t":null}]}]})", "text null"},
            {R"({"paras":[{"runs":[{"t":5}]}]})", "text a number"},
            {R"({"paras":[{"runs":[{"t":"x","b":"yes"}]}]})", "bold as string"},
            {R"({"paras":[{"runs":[{"t":"x","c":2.5}]}]})", "fractional colour"},
            {R"({"paras":[{"runs":[{"t":"x","h":"0"}]}]})", "highlight as string"},
            {R"({"paras":[{"runs":[{"t":"x","l":1}]}]})", "link a number"},
            {R"({"paras":[{"runs":[{"t":"x","tb":["a"]}]}]})", "table row not an array"},
            {R"({"paras":[{"runs":[{"t":"x","tb":[[1]]}]}]})", "table cell a number"},
            {R"({"paras":[{"runs":[{"t":"x","tb":[[null]]}]}]})", "table cell null"},
            {R"({"paras":[{"runs":[{"t":"x","z":"big"}]}]})", "size as string"},
            {R"({"paras":[{"runs":[{"t":"x","tw":[1,"2"]}]}]})", "width as string"},
    };
    for (const auto &testCase : cases) {
        QString error;
        EXPECT_FALSE(RichDoc::fromJson((testCase.json), &error)) << testCase.why;
        EXPECT_FALSE(error.isEmpty()) << testCase.why;
        EXPECT_FALSE(RichDoc::fromJson((testCase.json))) << testCase.why; // no error pointer
    }
}

TEST(RichDoc, OutOfRangeColoursDecodeAndStillGetNames)
{
    const auto doc = RichDoc::fromJson((R"({"paras":[{"runs":[{"t":"x","c":99,"h":-4}]}]})"));
    ASSERT_TRUE(doc);
    const RichRun run = doc->paras.first().runs.first();
    EXPECT_EQ(RichPalette::textName(*run.color()), u"Grigio"_s);
    EXPECT_EQ(RichPalette::highlightName(*run.highlight()), u"Giallo"_s);
}

TEST(RichDoc, PaletteNamesClampTheirIndex)
{
    const struct
    {
        int index;
        QString text;
        QString highlight;
    } cases[] = {
            {-3, u"Viola"_s, u"Giallo"_s},
            {0, u"Viola"_s, u"Giallo"_s},
            {1, u"Rosa"_s, u"Verde"_s},
            {2, u"Arancione"_s, u"Azzurro"_s},
            {3, u"Verde"_s, u"Rosa"_s},
            {4, u"Blu"_s, u"Lilla"_s},
            {5, u"Grigio"_s, u"Lilla"_s},
            {7, u"Grigio"_s, u"Lilla"_s},
            {9, u"Grigio"_s, u"Lilla"_s},
            {std::numeric_limits<int>::min(), u"Viola"_s, u"Giallo"_s},
    };
    for (const auto &testCase : cases) {
        EXPECT_EQ(RichPalette::textName(testCase.index), testCase.text) << testCase.index;
        EXPECT_EQ(RichPalette::highlightName(testCase.index), testCase.highlight) << testCase.index;
    }
}

TEST(RichDoc, BlockAndListKinds)
{
    EXPECT_EQ(allRichBlocks(),
              QList<RichBlock>({RichBlock::Body, RichBlock::Title, RichBlock::Heading,
                                RichBlock::Subheading, RichBlock::Mono, RichBlock::Quote}));
    const QStringList labels = {u"Corpo"_s,       u"Titolo"_s,       u"Intestazione"_s,
                                u"Sottotitolo"_s, u"Monospaziato"_s, u"Citazione"_s};
    for (RichBlock block : allRichBlocks()) {
        EXPECT_EQ(richBlockLabel(block), labels[int(block)]);
        EXPECT_EQ(richBlockIsHeading(block), block == RichBlock::Title
                                                     || block == RichBlock::Heading
                                                     || block == RichBlock::Subheading);
        EXPECT_EQ(richBlockFromRaw(int(block)), block);
    }
    EXPECT_FALSE(richBlockFromRaw(6));
    EXPECT_FALSE(richBlockFromRaw(-1));
    EXPECT_EQ(richListFromRaw(4), RichList::Check);
    EXPECT_FALSE(richListFromRaw(5));
    EXPECT_FALSE(richListFromRaw(-1));
}

TEST(RichDoc, PlainJoinsParagraphsWithLineFeeds)
{
    const RichDoc doc(QList<RichPara>{para({run(u"Uno"_s)}), RichPara{}});
    EXPECT_EQ(doc.plain(), u"Uno\n"_s);

    RichPara list = para({run(u"Ça "_s), run(u"va 😀"_s, {.b = true})}, RichBlock::Title);
    list.list = RichList::Number;
    const RichDoc mixed(QList<RichPara>{list, para({table({{u"a"_s}}), run(u"中文"_s)})});
    EXPECT_EQ(mixed.plain(), u"Ça va 😀\n"_s + richAttachmentChar + u"中文"_s);
    EXPECT_EQ(mixed.paras.first().text(), u"Ça va 😀"_s);
}

TEST(RichDoc, IsEmptyOnlyWhenNoRunHasText)
{
    EXPECT_TRUE(RichDoc(QList<RichPara>{RichPara{}, para({run({})}, RichBlock::Title)}).isEmpty());
    EXPECT_FALSE(RichDoc(QList<RichPara>{RichPara{}, para({run(u" "_s)})}).isEmpty());
    EXPECT_FALSE(RichDoc(QList<RichPara>{para({table({})})}).isEmpty());
}

TEST(RichDoc, HeadingsUseUtf16OffsetsAndDropBlankTitles)
{
    const RichDoc doc(QList<RichPara>{
            para({run(u"Uno"_s)}, RichBlock::Title),
            para({run(u"ab"_s)}),
            para({run(u"  "_s)}, RichBlock::Heading),
            para({run(u"Tre"_s)}, RichBlock::Subheading),
    });
    EXPECT_EQ(doc.headings(), QList<RichHeading>({{u"Uno"_s, 1, 0}, {u"Tre"_s, 3, 10}}));

    RichPara listed = para({run(u" Più "_s)}, RichBlock::Heading);
    listed.list = RichList::Bullet;
    const RichDoc emoji(QList<RichPara>{
            para({run(u"🍋"_s)}, RichBlock::Title),
            para({run(u"\t\u3000"_s)}, RichBlock::Heading), // tab and ideographic space
            listed,
    });
    EXPECT_EQ(emoji.headings(), QList<RichHeading>({{u"🍋"_s, 1, 0}, {u" Più "_s, 2, 6}}));
}

TEST(RichDoc, LinkTitlesInDocumentOrder)
{
    const RichDoc doc(QList<RichPara>{
            para({link(u"x"_s, u"nota:Spesa"_s), link(u"y"_s, u"https://a.it"_s)}),
            para({link(u"z"_s, u"nota:Spesa"_s), link(u"w"_s, u"nota:"_s),
                  link(u"v"_s, u"nota: Caffè ☕"_s)}),
    });
    EXPECT_EQ(doc.linkTitles(), QStringList({u"Spesa"_s, u"Spesa"_s, u""_s, u" Caffè ☕"_s}));
}

TEST(RichDoc, SameStyleComparesStylesButNotObjects)
{
    RichRun a = run(u"a"_s);
    RichRun b = run(u"b"_s);
    EXPECT_TRUE(a.sameStyle(b));
    b.setTableWidths(QList<double>{3});
    EXPECT_TRUE(a.sameStyle(b));
    b.setItalic(false);
    EXPECT_TRUE(a.sameStyle(b));
    b.setItalic(true);
    EXPECT_FALSE(a.sameStyle(b));
    b = run(u"b"_s);
    b.setSize(1.0);
    EXPECT_FALSE(a.sameStyle(b)); // absent size equals only absent size
    b = run(u"b"_s);
    b.setHighlight(0);
    EXPECT_FALSE(a.sameStyle(b));
    b = run(u"b"_s);
    b.setAttachment(u"ID"_s);
    EXPECT_FALSE(a.sameStyle(b));
    EXPECT_FALSE(b.sameStyle(b));
    EXPECT_FALSE(table({}).sameStyle(table({})));
}

// The rarer styles are shared between copies of a run: a change through one
// copy must never show in another.
TEST(RichDoc, CopiesOfARunKeepTheirOwnStyles)
{
    RichRun original = table({{u"a"_s, u"b"_s}});
    original.setLink(u"nota:Spesa"_s);
    original.setColor(3);
    RichRun copy = original;
    EXPECT_EQ(copy, original);

    QList<QStringList> rows = *copy.table();
    rows.first().append(u"c"_s);
    copy.setTable(rows);
    copy.setLink(*copy.link() + u" grande"_s);
    copy.setColor(*copy.color() + 1);
    copy.setTableWidths(QList<double>{40.0, 60.0});
    EXPECT_EQ(*original.table(), QList<QStringList>({{u"a"_s, u"b"_s}}));
    EXPECT_EQ(*original.link(), u"nota:Spesa"_s);
    EXPECT_EQ(original.color(), 3);
    EXPECT_FALSE(original.tableWidths());
    EXPECT_EQ(*copy.table(), QList<QStringList>({{u"a"_s, u"b"_s, u"c"_s}}));
    EXPECT_EQ(copy.link(), u"nota:Spesa grande"_s);
    EXPECT_EQ(copy.color(), 4);
    EXPECT_NE(copy, original);

    copy = original;
    copy.setColor(std::nullopt);
    copy.setLink(std::nullopt);
    EXPECT_EQ(original.color(), 3);
    EXPECT_TRUE(original.link());
    EXPECT_EQ(copy.color(), std::nullopt);
    EXPECT_EQ(copy.link().value_or(u"nessuno"_s), u"nessuno"_s);
    // A run whose rare styles are all taken away again equals a plain one.
    copy.setTable(std::nullopt);
    EXPECT_EQ(copy, run(richAttachmentChar));

    // What keeps a library of many runs small: a run holds its text, its
    // four flags in a byte and one pointer for all its rarer styles.
    EXPECT_LE(sizeof(RichRun), sizeof(RunText) + 2 * sizeof(void *));
    // A paragraph: its list of runs, its kind, list, check mark, indent and
    // alignment in one word, and one pointer for an indent or alignment too
    // large for that word.
    EXPECT_LE(sizeof(RichPara), sizeof(QList<RichRun>) + 2 * sizeof(void *));
}

// A run keeps its flags in shared bits and its rarer styles in one shared
// block, and a paragraph keeps a large indent or alignment apart: whatever a
// file holds comes back out byte for byte, each style alone and beside any
// other, each value at the edges of the room it is kept in.
TEST(RichDoc, WritesBackEveryStyleAndLayoutAsRead)
{
    const QList<QByteArray> styles = {
            R"("a":"ABC")",
            R"("b":true)",
            R"("b":false)",
            R"("c":0)",
            R"("c":-1)",
            R"("c":9223372036854775807)",
            R"("f":"mono")",
            R"("h":4)",
            R"("h":-9223372036854775808)",
            R"("i":true)",
            R"("i":false)",
            R"("l":"nota:Spesa")",
            R"("s":true)",
            R"("s":false)",
            R"("tb":[])",
            R"("tb":[["A","B"],[]])",
            R"("tw":[])",
            R"("tw":[40,60.5])",
            R"("u":true)",
            R"("u":false)",
            R"("z":1.5)",
    };
    // The file's keys are in this order; the text's key falls between.
    const auto runOf = [](QList<QByteArray> keys) {
        keys.append(R"("t":"x")");
        std::sort(keys.begin(), keys.end());
        return '{' + keys.join(',') + '}';
    };
    QList<QByteArray> runs;
    for (qsizetype i = 0; i < styles.size(); ++i) {
        runs.append(runOf({styles.at(i)}));
        for (qsizetype j = i + 1; j < styles.size(); ++j) {
            if (styles.at(i).first(4) != styles.at(j).first(4))
                runs.append(runOf({styles.at(i), styles.at(j)}));
        }
    }
    runs.append(runOf({R"("a":"ABC")", R"("b":false)", R"("c":3)", R"("f":"serif")", R"("h":0)",
                       R"("i":true)", R"("l":"nota:Lista")", R"("s":true)", R"("tb":[["x"]])",
                       R"("tw":[12])", R"("u":false)", R"("z":0.75)"}));

    QList<QByteArray> paras;
    for (const QByteArray &run : std::as_const(runs))
        paras.append(R"({"runs":[)" + run + R"(,{"t":"y"}]})");
    const QList<qint64> layouts = {
            1,
            6,
            127,
            128,
            -128,
            -129,
            32767,
            32768,
            -32768,
            -32769,
            qint64(3'000'000'000),
            std::numeric_limits<qint64>::max(),
            std::numeric_limits<qint64>::min(),
    };
    for (qint64 value : layouts) {
        const QByteArray number = QByteArray::number(value);
        paras.append(R"({"align":)" + number + R"(,"runs":[{"t":"z"}]})");
        paras.append(R"({"indent":)" + number + R"(,"runs":[{"t":"z"}]})");
        paras.append(R"({"align":)" + number + R"(,"indent":2})");
        paras.append(R"({"align":3,"indent":)" + number + '}');
        paras.append(R"({"align":)" + number + R"(,"indent":)" + number + '}');
    }

    for (const QByteArray &para : std::as_const(paras)) {
        const QByteArray file = R"({"paras":[)" + para + "]}";
        const std::optional<RichDoc> read = RichDoc::fromJson(file);
        ASSERT_TRUE(read) << file.toStdString();
        QByteArray written = read->toJson();
        written.replace(' ', "").replace('\n', "");
        EXPECT_EQ(written.toStdString(), file.toStdString());
        const std::optional<RichDoc> again = RichDoc::fromJson(written);
        ASSERT_TRUE(again) << file.toStdString();
        EXPECT_EQ(*again, *read) << file.toStdString();
        EXPECT_EQ(qHash(*again), qHash(*read)) << file.toStdString();
    }
}

// A paragraph whose indent or alignment no longer needs the room apart is
// the same as one that never did.
TEST(RichDoc, ALayoutSetSmallAgainEqualsOneNeverLarge)
{
    RichPara small;
    small.setIndent(2);
    small.setAlign(1);
    RichPara large = small;
    large.setIndent(std::numeric_limits<qint64>::max());
    large.setAlign(-500);
    EXPECT_NE(large, small);
    EXPECT_EQ(small.indent(), 2);
    EXPECT_EQ(large.align(), -500);
    large.setIndent(2);
    EXPECT_EQ(large.indent(), 2);
    EXPECT_EQ(large.align(), -500);
    large.setAlign(1);
    EXPECT_EQ(large, small);
    EXPECT_EQ(qHash(large), qHash(small));
}

TEST(RichDoc, MergedDropsEmptyRunsAndJoinsEqualStyles)
{
    RichRun emptyItalic = run({});
    emptyItalic.setItalic(true);
    RichRun falseBold = run(u"Quattro"_s);
    falseBold.setBold(false);
    const RichRun grid = table({{u"x"_s}});
    const QList<RichRun> runs = {run(u"Uno"_s, {.b = true}),
                                 emptyItalic,
                                 run(u"Due"_s, {.b = true}),
                                 grid,
                                 run(u"Tre"_s),
                                 falseBold};
    EXPECT_EQ(RichDoc::merged(runs),
              QList<RichRun>({run(u"UnoDue"_s, {.b = true}), grid, run(u"TreQuattro"_s)}));

    EXPECT_EQ(RichDoc::merged({link(u"Spe"_s, u"nota:Spesa"_s), link(u"sa"_s, u"nota:Spesa"_s)}),
              QList<RichRun>({link(u"Spesa"_s, u"nota:Spesa"_s)}));
    EXPECT_TRUE(RichDoc::merged({run({}), emptyItalic}).isEmpty());
}

TEST(RichDoc, EqualValuesHashEqually)
{
    RichRun withFalse = run(u"x"_s);
    withFalse.setBold(false);
    const RichDoc a(QList<RichPara>{para({run(u"x"_s)})});
    const RichDoc b(QList<RichPara>{para({run(u"x"_s)})});
    const RichDoc c(QList<RichPara>{para({withFalse})});
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    EXPECT_NE(a, c);
    const QSet<RichDoc> set = {a, b, c, RichDoc()};
    EXPECT_EQ(set.size(), 3);

    RichRun zero = run(u"x"_s);
    zero.setSize(0.0);
    RichRun negativeZero = zero;
    negativeZero.setSize(-0.0);
    EXPECT_EQ(zero, negativeZero);
    EXPECT_EQ(qHash(zero), qHash(negativeZero));
}

TEST(RichDoc, LoneCarriageReturnAndParagraphSeparatorAreKeptAsData)
{
    const RichDoc doc(QList<RichPara>{para({run(u"a\rb\u2029c"_s)}, RichBlock::Title)});
    const auto decoded = RichDoc::fromJson(doc.toJson());
    ASSERT_TRUE(decoded);
    EXPECT_EQ(*decoded, doc);
    EXPECT_EQ(doc.plain(), u"a\rb\u2029c"_s);
    EXPECT_EQ(doc.headings().size(), 1);
}

// The ends two versions share are found alike whether their paragraphs are
// shared or equal copies, as when an editor reads a note's text afresh.
TEST(SharedParagraphEnds, EqualCopiesCountAsShared)
{
    QList<RichPara> before;
    for (int i = 0; i < 6; ++i)
        before.append(para({run(u"paragrafo %1"_s.arg(i))}));
    const auto copied = [](const QList<RichPara> &paras) {
        QList<RichPara> copies;
        for (const RichPara &p : paras)
            copies.append(para({run(p.runs.first().text)}));
        return copies;
    };
    struct Case
    {
        const char *name;
        std::function<void(QList<RichPara> &)> edit;
        qsizetype head;
        qsizetype tail;
    };
    const QList<Case> cases = {
            {"unchanged", [](QList<RichPara> &) {}, 6, 0},
            {"middle", [](QList<RichPara> &p) { p[2].runs[0].text += QStringLiteral("x"); }, 2, 3},
            {"first", [](QList<RichPara> &p) { p[0].runs[0].text += QStringLiteral("x"); }, 0, 5},
            {"last", [](QList<RichPara> &p) { p[5].runs[0].text += QStringLiteral("x"); }, 5, 0},
            {"added", [](QList<RichPara> &p) { p.insert(3, para({run(u"nuovo"_s)})); }, 3, 3},
            {"removed", [](QList<RichPara> &p) { p.remove(1); }, 1, 4},
    };
    for (const Case &c : cases) {
        for (const bool copies : {false, true}) {
            QList<RichPara> now = copies ? copied(before) : before;
            c.edit(now);
            const SharedParagraphEnds ends = SharedParagraphEnds::of(before, now);
            EXPECT_EQ(ends.head, c.head) << c.name << " copies " << copies;
            EXPECT_EQ(ends.tail, c.tail) << c.name << " copies " << copies;
        }
    }
}
