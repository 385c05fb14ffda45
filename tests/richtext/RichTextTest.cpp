/*
 * Checks that rich notes survive the trip between the RichDoc model and a QTextDocument, and that
 * the looks, table measures and picture store built on that model give exact figures. The
 * conversion tests build paragraphs with the helpers below, write them with RichText::attributed
 * and compare what RichText::doc reads back. The styling tests skip the document: they set raw
 * format properties or paragraph fields and inspect the format, margin or font that comes out.
 * Table and picture tests call their functions directly with plain numbers and files. Qt needs a
 * running QGuiApplication for the fonts and text layout used here.
 */
#include "richtext/RichText.h"
#include "richtext/RichPictures.h"
#include "richtext/RichTable.h"
#include "support/RichTestSupport.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// The callback edits the run in place after the text is set, so one expression can build a run
// with any mix of keys inside a paragraph's run list.
RichRun styled(const QString &text, const std::function<void(RichRun &)> &set)
{
    RichRun run = RichTest::run(text);
    set(run);
    return run;
}

// Indent and alignment go through their setters while the other keys are plain fields. Nothing
// here ties done to a check list, so a caller can also build combinations that make little sense.
RichPara para(RichBlock block, RichList list, const QList<RichRun> &runs, int indent = 0,
              bool done = false, int align = 0)
{
    RichPara p;
    p.block = block;
    p.list = list;
    p.runs = runs;
    p.setIndent(indent);
    p.done = done;
    p.setAlign(align);
    return p;
}

// Equality after this trip means the model was recovered from the document's own formats, since
// the source doc is not consulted on the way back. A fresh QTextDocument for each call keeps
// blocks of one case out of the next.
RichDoc roundTrip(const RichDoc &doc, const EditorStyle &style = EditorStyle())
{
    QTextDocument text;
    RichText::attributed(doc, style, &text);
    return RichText::doc(text);
}

// A document that uses every paragraph and run key.
RichDoc everything()
{
    // The order matters: DocumentShape looks up blocks 3 and 13 by number, counting from zero, so
    // a paragraph inserted before either of them means changing those indexes too.
    QList<RichPara> paras;
    paras << para(RichBlock::Title, RichList::None, {RichTest::run(u"Diario di bordo ✍️"_s)});
    paras << para(RichBlock::Heading, RichList::None, {RichTest::run(u"Capitolo 1"_s)}, 0, false,
                  1);
    paras << para(RichBlock::Subheading, RichList::None, {RichTest::run(u"Sottotitolo"_s)}, 0,
                  false, 2);
    // The two links at the end touch and differ only in their target, so this paragraph also shows
    // that neighbouring runs with different values are not joined.
    paras << para(RichBlock::Body, RichList::None,
                  {RichTest::run(u"Testo "_s),
                   styled(u"grassetto"_s, [](RichRun &r) { r.setBold(true); }),
                   styled(u" corsivo"_s, [](RichRun &r) { r.setItalic(true); }),
                   styled(u" sottolineato"_s, [](RichRun &r) { r.setUnderline(true); }),
                   styled(u" barrato"_s, [](RichRun &r) { r.setStrike(true); }),
                   styled(u" viola"_s, [](RichRun &r) { r.setColor(0); }),
                   styled(u" giallo"_s, [](RichRun &r) { r.setHighlight(0); }),
                   styled(u" 漢字"_s,
                          [](RichRun &r) {
                              r.setFont(u"mono"_s);
                              // 1.25 is exact in binary, so comparing the size after the trip
                              // needs no tolerance.
                              r.setSize(1.25);
                          }),
                   styled(u"link"_s, [](RichRun &r) { r.setLink(u"https://example.com"_s); }),
                   styled(u"nota"_s, [](RichRun &r) { r.setLink(u"nota:Ricette"_s); })},
                  0, false, 3);
    paras << para(RichBlock::Body, RichList::Bullet, {RichTest::run(u"uno"_s)});
    paras << para(RichBlock::Body, RichList::Dash, {RichTest::run(u"due"_s)}, 1);
    paras << para(RichBlock::Body, RichList::Number, {RichTest::run(u"tre"_s)}, 2);
    // The indent jumps from 2 to 6, which shows that depth is kept as written and not derived from
    // the item before.
    paras << para(RichBlock::Body, RichList::Number, {RichTest::run(u"quattro"_s)}, 6);
    paras << para(RichBlock::Body, RichList::Check, {RichTest::run(u"fatto"_s)}, 0, true);
    paras << para(RichBlock::Body, RichList::Check, {RichTest::run(u"da fare"_s)});
    paras << para(RichBlock::Quote, RichList::None, {RichTest::run(u"Citazione «bella»"_s)});
    paras << para(RichBlock::Mono, RichList::None, {RichTest::run(u"int main() {}"_s)});
    // Two attachments stand side by side with the same character and differ only in their id. They
    // must come back as two runs, with the text on both sides left free of the attachment key.
    paras << para(
            RichBlock::Body, RichList::None,
            {RichTest::run(u"prima "_s),
             styled(richAttachmentChar,
                    [](RichRun &r) { r.setAttachment(u"0B5E7C1A-0000-4000-8000-000000000001"_s); }),
             styled(richAttachmentChar,
                    [](RichRun &r) { r.setAttachment(u"0B5E7C1A-0000-4000-8000-000000000002"_s); }),
             RichTest::run(u" dopo"_s)});
    paras << para(RichBlock::Body, RichList::None, {styled(richAttachmentChar, [](RichRun &r) {
                      r.setTable(QList<QStringList>{{u"A"_s, u"B"_s}, {u"1"_s, u"2"_s}});
                      // The half pixel in 200.5 would be lost if widths passed through an integer
                      // on the way.
                      r.setTableWidths(QList<double>{120, 200.5});
                  })});
    // An empty paragraph closes the document because a trailing block without text is easily
    // dropped when reading back.
    paras << para(RichBlock::Body, RichList::None, {});
    return RichDoc(paras);
}

} // namespace

TEST(RichTextConversion, RoundTripsEveryKey)
{
    const RichDoc doc = everything();
    EXPECT_EQ(roundTrip(doc), doc);
}

TEST(RichTextConversion, RoundTripTable)
{
    struct Case
    {
        const char *name;
        RichDoc doc;
    };
    // These are mostly the edges that the full document does not reach alone. An empty block has
    // no text fragment to carry anything, so the check item's indent 3 and done flag can come back
    // only from the block format.
    const QList<Case> cases{
            {"single empty body", RichDoc()},
            {"empty last check item",
             RichDoc({para(RichBlock::Body, RichList::None, {RichTest::run(u"a"_s)}),
                      para(RichBlock::Body, RichList::Check, {}, 3, true, 0)})},
            {"empty heading only", RichDoc({para(RichBlock::Heading, RichList::None, {})})},
            {"empty middle paragraphs keep their keys",
             RichDoc({para(RichBlock::Quote, RichList::None, {}),
                      para(RichBlock::Body, RichList::Number, {}, 1),
                      para(RichBlock::Mono, RichList::None, {RichTest::run(u"x"_s)})})},
            {"emoji and CJK",
             RichDoc({para(RichBlock::Body, RichList::None,
                           {RichTest::run(u"👩‍👩‍👧 日本語 àèìòù"_s)})})},
            {"lone table", RichDoc({para(RichBlock::Body, RichList::None,
                                         {styled(richAttachmentChar,
                                                 [](RichRun &r) {
                                                     r.setTable(QList<QStringList>{{u"x"_s}});
                                                 })})})},
    };
    // A failing case does not stop the loop, and its name is printed to tell which one it was.
    for (const Case &c : cases)
        EXPECT_EQ(roundTrip(c.doc), c.doc) << c.name;
}

TEST(RichTextConversion, DocumentShape)
{
    QTextDocument text;
    RichText::attributed(everything(), EditorStyle(), &text);
    // One block per paragraph is what lets a block number serve as a paragraph index.
    EXPECT_EQ(text.blockCount(), everything().paras.size());
    // An attachment or a table is one object character.
    const QTextBlock tableBlock = text.findBlockByNumber(13);
    EXPECT_EQ(tableBlock.text(), QString(RichText::objectChar));
    EXPECT_EQ(tableBlock.begin().fragment().charFormat().objectType(), RichText::objectType);
    // Paragraph keys live on the block, never on a run.
    const QTextBlock body = text.findBlockByNumber(3);
    // Body is written out as an explicit 0 here, although a missing property also reads as the
    // default.
    EXPECT_EQ(body.blockFormat().property(RichText::rBlock).toInt(), 0);
    EXPECT_FALSE(body.begin().fragment().charFormat().hasProperty(RichText::rBlock));
    EXPECT_EQ(RichText::keyName(RichText::rBlock), u"plumora.block"_s);
    EXPECT_EQ(RichText::keyName(RichText::rSize), u"plumora.size"_s);
    // These counts change with the key lists, so adding a key means updating them along with
    // everything().
    EXPECT_EQ(RichText::paraKeys().size(), 5);
    EXPECT_EQ(RichText::runKeys().size(), 12);
}

TEST(RichTextConversion, NoParagraphsGiveEmptyTextAndOneBodyParagraph)
{
    RichDoc doc;
    // The list is cleared explicitly because a default RichDoc already stands for one empty body
    // paragraph. A QTextDocument keeps at least one block even when empty, so zero paragraphs
    // cannot be told apart from one after the trip.
    doc.paras.clear();
    QTextDocument text;
    RichText::attributed(doc, EditorStyle(), &text);
    EXPECT_TRUE(text.isEmpty());
    EXPECT_EQ(RichText::doc(text), RichDoc());
}

TEST(RichTextConversion, NormalisesRunsOnTheWayBack)
{
    // Empty runs vanish, false flags and size 1 are dropped, equal runs merge,
    // objects never merge.
    RichRun falseFlags = RichTest::run(u"b"_s);
    // Setting a flag to false must leave the run equal to one that never had the flag, otherwise
    // this "b" could not join its plain neighbours.
    falseFlags.setBold(false);
    falseFlags.setSize(1.0);
    // The table is set but the run has no text, so there is no object character to carry it and
    // the table goes away with the run.
    RichRun emptyTable;
    emptyTable.setTable(QList<QStringList>{{u"x"_s}});
    const RichDoc in({para(RichBlock::Body, RichList::None,
                           {RichTest::run(u"a"_s), falseFlags, RichTest::run(QString()), emptyTable,
                            RichTest::run(u"c"_s)})});
    // Five runs go in: "a", "b", an empty one, the table without text and "c". The two empty ones
    // vanish, the other three have equal formats, and a single "abc" comes out.
    const RichDoc out = roundTrip(in);
    // The assertion stops the test here on a wrong count, before the next line reads the first
    // run.
    ASSERT_EQ(out.paras.first().runs.size(), 1);
    EXPECT_EQ(out.paras.first().runs.first(), RichTest::run(u"abc"_s));
}

TEST(RichTextConversion, LineBreaksInsideRunsHaveOneNormalForm)
{
    // A raw paragraph separator would start a new block and split the paragraph in two. Each break
    // therefore becomes U+2028, the line separator, with "\r\n" counted as one break and the final
    // "\r" kept as a trailing one.
    const RichDoc in({para(RichBlock::Body, RichList::None,
                           {RichTest::run(u"uno\rdue\r\ntre\nquattro\u2029cinque\r"_s)})});
    const RichDoc once = roundTrip(in);
    ASSERT_EQ(once.paras.size(), 1);
    EXPECT_EQ(once.paras.first().runs.first().text,
              u"uno\u2028due\u2028tre\u2028quattro\u2028cinque\u2028"_s);
    // A second trip must change nothing, so a note does not drift each time it is opened and
    // saved.
    EXPECT_EQ(roundTrip(once), once);
}

// A note opening in the editor is taken as written: each paragraph in the
// form its block gives back, found without writing and reading it.
TEST(RichTextConversion, AParagraphAsReadIsWhatItsBlockGivesBack)
{
    RichRun falseFlags = RichTest::run(u"b"_s);
    falseFlags.setBold(false);
    falseFlags.setSize(1.0);
    RichRun emptyTable;
    emptyTable.setTable(QList<QStringList>{{u"x"_s}});
    // An attachment run is normally one object character. This one carries two ordinary letters,
    // and it appears twice in a row below, to test how the shortcut treats an object key on plain
    // text.
    RichRun longObject = styled(u"ab"_s, [](RichRun &r) { r.setAttachment(u"ID"_s); });
    RichRun boldAgain = styled(u"due"_s, [](RichRun &r) { r.setBold(true); });
    QList<RichPara> cases = everything().paras;
    // The added paragraphs are ones the trip may alter: empty runs and false flags, mixed line
    // breaks, repeated equal runs. U+FDD0 is included because QTextDocument uses it internally as
    // a frame marker.
    cases << para(RichBlock::Body, RichList::None,
                  {RichTest::run(u"a"_s), falseFlags, RichTest::run(QString()), emptyTable,
                   RichTest::run(u"c"_s)})
          << para(RichBlock::Quote, RichList::Bullet,
                  {RichTest::run(u"uno\rdue\r\ntre\nquattro\u2029cinque\uFDD0"_s)}, 2)
          << para(RichBlock::Body, RichList::Check, {boldAgain, boldAgain, longObject, longObject},
                  0, true);
    for (const RichPara &paragraph : cases) {
        // The expected value comes from a real trip and is not written by hand, so asRead has to
        // follow any change made to the conversion itself.
        const RichPara back = roundTrip(RichDoc({paragraph})).paras.first();
        const std::string name = paragraph.text().toStdString();
        EXPECT_EQ(RichText::asRead(paragraph), back) << name;
        // isAsRead must say yes exactly when the trip leaves the paragraph unchanged. A wrong yes
        // would skip needed cleaning, and a wrong no would report a change that is not there.
        EXPECT_EQ(RichText::isAsRead(paragraph), paragraph == back) << name;
        EXPECT_TRUE(RichText::isAsRead(back)) << name;
    }
}

TEST(RichTextConversion, BadValuesReadAsDefaults)
{
    // The 9 has the right type but lies outside the known blocks, while the others have the wrong
    // type. QVariant would gladly convert them, "1" to 1 and 1 to true, so the reader has to check
    // the stored type before using a value.
    QTextBlockFormat block;
    block.setProperty(RichText::rBlock, 9);
    block.setProperty(RichText::rList, u"1"_s);
    block.setProperty(RichText::rDone, 1);
    block.setProperty(RichText::rIndent, 2.5);
    EXPECT_EQ(RichText::para(block), RichPara());

    // The same rule holds for runs: "yes" would convert to true and "3" to 3, yet each must be
    // ignored, leaving a plain run.
    QTextCharFormat run;
    run.setProperty(RichText::rBold, u"yes"_s);
    run.setProperty(RichText::rColor, u"3"_s);
    run.setProperty(RichText::rLink, 5);
    run.setProperty(RichText::rTable, u"cells"_s);
    run.setProperty(RichText::rSize, u"2"_s);
    EXPECT_EQ(RichText::run(u"x"_s, run), RichTest::run(u"x"_s));
}

TEST(RichTextConversion, TypedCharactersNextToAnObjectBecomeText)
{
    QTextDocument text;
    const RichDoc in(
            {para(RichBlock::Body, RichList::None,
                  {styled(richAttachmentChar, [](RichRun &r) { r.setAttachment(u"ID"_s); })})});
    RichText::attributed(in, EditorStyle(), &text);
    QTextCursor cursor(&text);
    cursor.movePosition(QTextCursor::End);
    // The new text takes the object's own format, attachment id included, as happens when typing
    // right after a picture. Only the character then tells object from text, so "ok" must come
    // back as a plain second run and not as another attachment.
    cursor.insertText(u"ok"_s, text.begin().begin().fragment().charFormat());
    const RichDoc out = RichText::doc(text);
    ASSERT_EQ(out.paras.first().runs.size(), 2);
    EXPECT_EQ(out.paras.first().runs.at(0).attachment(), u"ID"_s);
    EXPECT_EQ(out.paras.first().runs.at(1), RichTest::run(u"ok"_s));
}

// --- Looks ---

TEST(RichTextStyling, BlockSizes)
{
    EditorStyle style;
    style.size = 16;
    struct Case
    {
        RichBlock block;
        double factor;
        int pixels;
    };
    // The last row combines both scales: a title at base 16 is 28 pixels, and 28 × 1.2 = 33.6 is
    // expected as 34.
    const QList<Case> cases{{RichBlock::Body, 1, 16},    {RichBlock::Title, 1, 28},
                            {RichBlock::Heading, 1, 22}, {RichBlock::Subheading, 1, 18},
                            {RichBlock::Mono, 1, 14},    {RichBlock::Quote, 1, 16},
                            {RichBlock::Title, 1.2, 34}};
    for (const Case &c : cases) {
        QTextCharFormat run;
        // At factor 1 the property is left unset, so those rows cover a run without a size key.
        if (c.factor != 1)
            run.setProperty(RichText::rSize, c.factor);
        RichPara p;
        p.block = c.block;
        const QFont font = RichText::visual(run, p, style, RichContext(), false).font();
        EXPECT_EQ(font.pixelSize(), c.pixels) << int(c.block);
        // QFont::bold is true for any weight above Medium, so a DemiBold heading passes as well.
        EXPECT_EQ(font.bold(), richBlockIsHeading(c.block)) << int(c.block);
    }
}

TEST(RichTextStyling, ColoursAndHighlights)
{
    const EditorStyle style;
    const RichPara body;
    auto colourOf = [&](int key, const QVariant &value) {
        QTextCharFormat run;
        run.setProperty(key, value);
        return RichText::visual(run, body, style, RichContext(), false);
    };
    // Colour indexes outside the palette, here 6 and -1, fall back to the style's text colour, and
    // highlight 5 below paints no background.
    EXPECT_EQ(colourOf(RichText::rColor, 6).foreground().color(), style.text);
    EXPECT_EQ(colourOf(RichText::rColor, -1).foreground().color(), style.text);
    EXPECT_EQ(colourOf(RichText::rColor, 4).foreground().color(), QColor(0x3B82F6));
    EXPECT_EQ(colourOf(RichText::rHigh, 5).background().style(), Qt::NoBrush);
    const QColor yellow = colourOf(RichText::rHigh, 0).background().color();
    // QColor::rgb leaves the alpha out, so hue and opacity are checked separately. The opacity
    // gets a tolerance because QColor stores it in limited steps.
    EXPECT_EQ(yellow.rgb(), QColor(0xFFD84D).rgb());
    EXPECT_NEAR(yellow.alphaF(), 0.55, 0.01);
}

TEST(RichTextStyling, Links)
{
    const EditorStyle style;
    RichContext ctx;
    // The callback receives the title without its "nota:" prefix, so it answers true for the first
    // link below and false for "Altro".
    ctx.note.linkExists = [](const QString &title) {
        return title == u"Ricette"_s;
    };
    auto link = [&](const QString &target) {
        QTextCharFormat run;
        run.setProperty(RichText::rLink, target);
        return RichText::visual(run, RichPara(), style, ctx, false);
    };
    const QTextCharFormat existing = link(u"nota:Ricette"_s);
    EXPECT_EQ(existing.foreground().color(), style.accent);
    EXPECT_TRUE(existing.fontUnderline());
    EXPECT_NEAR(existing.underlineColor().alphaF(), 0.45, 0.01);
    // A link to a note that does not exist stays visible but faded.
    EXPECT_NEAR(link(u"nota:Altro"_s).foreground().color().alphaF(), 0.55, 0.01);
    // The callback would answer false for this address, yet the link keeps the full accent: only
    // note links depend on whether a note exists.
    EXPECT_EQ(link(u"https://example.com"_s).foreground().color(), style.accent);
}

TEST(RichTextStyling, DoneItemsAndDimming)
{
    const EditorStyle style;
    RichPara done;
    done.list = RichList::Check;
    done.done = true;
    QTextCharFormat coloured;
    coloured.setProperty(RichText::rColor, 1);
    // A ticked item overrides the run's own colour, so the palette colour set above must not show
    // through.
    const QTextCharFormat ticked = RichText::visual(coloured, done, style, RichContext(), false);
    EXPECT_EQ(ticked.foreground().color(), style.secondary);
    EXPECT_TRUE(ticked.fontStrikeOut());

    QTextCharFormat high;
    high.setProperty(RichText::rHigh, 2);
    // The last argument asks for dimming. The text drops to 0.28 opacity while the highlight keeps
    // the 0.55 it also has in undimmed text.
    const QTextCharFormat dim = RichText::visual(high, RichPara(), style, RichContext(), true);
    EXPECT_NEAR(dim.foreground().color().alphaF(), 0.28, 0.01);
    EXPECT_NEAR(dim.background().color().alphaF(), 0.55, 0.01);
}

TEST(RichTextStyling, ParagraphLayout)
{
    EditorStyle style;
    style.size = 16;
    style.lineSpacing = 4;
    RichPara p;
    p.setIndent(2);
    p.list = RichList::Bullet;
    p.setAlign(1);
    const QTextBlockFormat list = RichText::blockFormat(p, style);
    // Depth counts from one step, so indent 2 gives (2 + 1) × 26 = 78.
    EXPECT_EQ(list.leftMargin(), 26 * 3);
    // The centring asked for above is ignored in a list, so that markers and text stay aligned.
    // AlignAbsolute stops Qt from mirroring the left side in right-to-left text.
    EXPECT_EQ(list.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeading | Qt::AlignAbsolute);
    EXPECT_DOUBLE_EQ(list.bottomMargin(), 16 * 0.12);
    p = RichPara();
    p.block = RichBlock::Quote;
    EXPECT_DOUBLE_EQ(RichText::textStart(p, style), 16 * 0.9);
    p.block = RichBlock::Title;
    p.setAlign(7); // out of range: clamped to justified
    const QTextBlockFormat title = RichText::blockFormat(p, style);
    EXPECT_DOUBLE_EQ(title.topMargin(), 16 * 0.7);
    // The style asks for 4 of line spacing, but a title gets 2.
    EXPECT_DOUBLE_EQ(title.lineHeight(), 2);
    EXPECT_EQ(title.alignment(), Qt::AlignJustify);
    p.block = RichBlock::Mono;
    p.setIndent(1000000); // a broken file: drawn at a sane depth
    // The limit is 26 × 13 + 11 = 349 pixels, far below what a million steps would give, so the
    // text stays within reach.
    EXPECT_LT(RichText::textStart(p, style), 26 * 13 + 11);
}

TEST(RichTextStyling, FittedImagesAndChips)
{
    // Four pixels are kept back from the width: 500 - 4 = 496, and 400 × 496 / 1000 = 198.4
    // becomes 198.
    EXPECT_EQ(RichText::fitted({1000, 400}, 500), QSizeF(496, 198));
    // Here the height of 520 is the limit, and the width follows in proportion: 300 × 520 / 2000 =
    // 78.
    EXPECT_EQ(RichText::fitted({300, 2000}, 500), QSizeF(78, 520));
    // Small pictures are not enlarged, and a picture with a zero side gives an invalid size
    // instead of a division by zero.
    EXPECT_EQ(RichText::fitted({40, 30}, 500), QSizeF(40, 30));
    EXPECT_EQ(RichText::fitted({0, 30}, 500), QSizeF());
    // A very long file name cannot widen the chip beyond 306.
    EXPECT_EQ(RichText::fileChipSize(QString(400, u'x')).width(), 306);
    EXPECT_EQ(
            RichText::fileChip(u"relazione.pdf"_s, EditorStyle()).deviceIndependentSize().height(),
            30);
}

TEST(RichTextStyling, EditorStyleFonts)
{
    EditorStyle style;
    style.size = 17;
    EXPECT_EQ(style.font().pixelSize(), 17);
    const QFont both = style.font(20, true, true);
    // Bold text uses DemiBold, so comparing against QFont::Bold would fail.
    EXPECT_EQ(both.weight(), QFont::DemiBold);
    EXPECT_TRUE(both.italic());
    // The handwriting designs take the faces the typography table maps them
    // to, drawn upright.
    style.design = FontStyle::Hand;
    const QFont hand = style.font(12, false, true);
    EXPECT_FALSE(hand.italic());
    EXPECT_EQ(hand.pixelSize(), 12);
    // The face may be absent on the machine running the tests. QFontInfo is asked because it
    // reports the font actually matched, where QFont only repeats the family requested.
    if (QFontDatabase::hasFamily(u"Dancing Script"_s)) {
        EXPECT_EQ(QFontInfo(hand).family(), u"Dancing Script"_s);
    }
    style.design = FontStyle::Rounded;
    if (QFontDatabase::hasFamily(u"Comfortaa"_s)) {
        EXPECT_EQ(QFontInfo(style.font()).family(), u"Comfortaa"_s);
    }
    EXPECT_TRUE(style.font(12, false, true).italic());
    EditorStyle other = EditorStyle();
    other.accent = Qt::blue;
    EXPECT_NE(other, EditorStyle());
}

TEST(RichTextStyling, EditorStyleFontsAskedAgainAreTheSame)
{
    // Asked in one order, then in the reverse one: each answer is the font
    // for exactly what was asked, whichever was asked before.
    struct Asked
    {
        FontStyle design;
        qreal size;
        bool bold;
        bool italic;
    };
    // This gives 3 × 3 × 4 = 36 requests. Sizes 12.0 and 12.4 both round to 12 pixels, so
    // neighbouring requests can share a pixel size while still differing in weight or slant.
    QList<Asked> asked;
    for (const FontStyle design : {FontStyle::Serif, FontStyle::Sans, FontStyle::Hand})
        for (const qreal size : {12.0, 12.4, 20.0})
            for (const bool bold : {false, true})
                for (const bool italic : {false, true})
                    asked.append({design, size, bold, italic});
    QList<QFont> first;
    for (const Asked &one : std::as_const(asked)) {
        EditorStyle style;
        style.design = one.design;
        first.append(style.font(one.size, one.bold, one.italic));
    }
    // Going backwards gives most requests a different predecessor than before, so an answer left
    // over from the previous call would show up as a mismatch.
    for (qsizetype i = asked.size() - 1; i >= 0; --i) {
        const Asked &one = asked.at(i);
        EditorStyle style;
        style.design = one.design;
        const QFont again = style.font(one.size, one.bold, one.italic);
        EXPECT_EQ(again, first.at(i)) << i;
        EXPECT_EQ(again.pixelSize(), int(roundHalfAway(one.size))) << i;
        // The handwriting design is left out because it is drawn upright even when italic is asked
        // for.
        if (one.design != FontStyle::Hand) {
            EXPECT_EQ(again.italic(), one.italic) << i;
            EXPECT_EQ(again.weight(), one.bold ? QFont::DemiBold : QFont::Normal) << i;
        }
    }

    // The fonts start from the application's font, and follow it.
    const QFont application = QGuiApplication::font();
    QFont unkerned = application;
    // Kerning is flipped relative to its current value, so the change shows whatever the
    // platform's default font is.
    unkerned.setKerning(!application.kerning());
    QGuiApplication::setFont(unkerned);
    EXPECT_EQ(EditorStyle().font().kerning(), !application.kerning());
    // The application font is shared by the whole process, so it is put back for later tests. The
    // check after it also shows that the style follows the second change.
    QGuiApplication::setFont(application);
    EXPECT_EQ(EditorStyle().font().kerning(), application.kerning());
}

// --- Tables ---

TEST(RichTableMetrics, Normalized)
{
    // Short rows are padded with empty cells up to the longest row, so later code can count on a
    // rectangular table.
    EXPECT_EQ(RichTableMetrics::normalized({{u"a"_s}, {u"b"_s, u"c"_s}}),
              (QList<QStringList>{{u"a"_s, u""_s}, {u"b"_s, u"c"_s}}));
    EXPECT_TRUE(RichTableMetrics::normalized({}).isEmpty());
}

TEST(RichTableMetrics, Widths)
{
    // With no stored widths the columns share the room left after 34 pixels: (700 - 34) / 2 = 333.
    // Ten columns would get 66.6 each, so they take the minimum of 80 and the table grows wider
    // than the page.
    EXPECT_EQ(RichTableMetrics::widths(2, std::nullopt, 700), (QList<qreal>{333, 333}));
    EXPECT_EQ(RichTableMetrics::widths(3, std::nullopt, 700), (QList<qreal>{222, 222, 222}));
    EXPECT_EQ(RichTableMetrics::widths(10, std::nullopt, 700), QList<qreal>(10, 80));
    EXPECT_EQ(RichTableMetrics::widths(1, std::nullopt, 150), (QList<qreal>{160}));
    EXPECT_EQ(RichTableMetrics::widths(2, QList<double>{40, 300}, 1000), (QList<qreal>{50, 300}));
    // The minimum of 50 is applied before and after shrinking. 40 is raised to 50, making 350 in
    // total for a room of 200, so 300 becomes 171.4, cut to 171, and the first column is held at
    // 50 again.
    EXPECT_EQ(RichTableMetrics::widths(2, QList<double>{40, 300}, 234), (QList<qreal>{50, 171}));
    // Three stored widths do not match two columns, so they are set aside and the even split is
    // used.
    EXPECT_EQ(RichTableMetrics::widths(2, QList<double>{100, 100, 100}, 700),
              (QList<qreal>{333, 333}));
}

TEST(RichTableMetrics, HeightsAndRoom)
{
    const EditorStyle style;
    const QList<qreal> widths{333, 333};
    const QList<qreal> empty = RichTableMetrics::rowHeights({{u""_s, u""_s}}, widths, style);
    const QList<qreal> tall = RichTableMetrics::rowHeights(
            {{u"parola "_s.repeated(60), u""_s}, {u""_s, u""_s}, {u"x"_s, u""_s}}, widths, style);
    EXPECT_GT(tall.at(0), tall.at(2) * 2); // the header wraps to several lines
    EXPECT_EQ(tall.at(1), empty.at(0)); // an empty row has the minimum height
    EXPECT_GE(tall.at(2), empty.at(0));

    // With a page of 700 the default columns are the same 333 each as in widths above, so the row
    // heights measured below can be compared with this size.
    const QSizeF room = RichText::inlineTableSize({{u"a"_s, u"b"_s}, {u"c"_s, u"d"_s}},
                                                  std::nullopt, style, 700);
    const QList<qreal> rows =
            RichTableMetrics::rowHeights({{u"a"_s, u"b"_s}, {u"c"_s, u"d"_s}}, widths, style);
    // Around the cells the inline table needs 30 more in width and 26 more in height.
    EXPECT_EQ(room, QSizeF(666 + 30, rows.at(0) + rows.at(1) + 26));
    // Even without rows the table keeps the width of a two-column one.
    EXPECT_EQ(RichText::inlineTableSize({}, std::nullopt, style, 700).width(), 666 + 30);
}

TEST(RichPictures, KeepsDecodedPicturesWithinTheirAllowance)
{
    // Pictures of 4 MB each once decoded, more of them than the allowance
    // holds: a note of many photographs.
    QTemporaryDir folder;
    const QSize side(1024, 1024);
    // Four bytes per pixel make 1024 × 1024 × 4 / 1024 = 4096 kilobytes, the same unit as the
    // allowance.
    const qsizetype pictureKilobytes = side.width() * side.height() * 4 / 1024;
    // Six pictures more than fit are created, so the store has to drop some whatever the allowance
    // is.
    const qsizetype count = RichText::keptPictureKilobytes / pictureKilobytes + 6;
    QImage picture(side, QImage::Format_ARGB32);
    QList<QUrl> urls;
    for (qsizetype index = 0; index < count; ++index) {
        picture.fill(QColor::fromHsv(int(index * 5 % 360), 200, 200));
        const QString path = folder.filePath(QStringLiteral("foto-%1.png").arg(index));
        // Each picture has its own path, so a repeated address cannot stand in for a new picture.
        // The files last until the temporary folder goes out of scope at the end of the test.
        ASSERT_TRUE(picture.save(path));
        urls.append(QUrl::fromLocalFile(path));
    }
    // Every picture must load at full size, including those shown after the allowance is used up:
    // the limit governs what is kept, not what can be shown.
    for (const QUrl &url : std::as_const(urls))
        ASSERT_EQ(RichText::image(url).size(), side);
    EXPECT_LE(RichText::keptPicturesKilobytes(), RichText::keptPictureKilobytes);
    // The latest shown are kept.
    EXPECT_GE(RichText::keptPicturesKilobytes(), RichText::keptPictureKilobytes - pictureKilobytes);
}
