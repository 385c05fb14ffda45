/*
 * Checks how a note's body text and its rich document are kept together. The body is either made
 * from the document, which bodyFollowsRich() reports, or held apart, where ownBody() shows it.
 * setBody() compares the text with the document present at that moment, while assigning to rich
 * compares nothing, so the order of those two steps decides which form a note gets. The tests
 * build both forms that way and put them through writing and reading, edits, comparisons and
 * derived values. What a note says must not depend on the form.
 */
#include "model/Models.h"
#include "support/QtPrinters.h"
#include "support/RichTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using RichTest::plainDoc;

namespace {

// A note that keeps body apart from doc, as a file may hold them.
Note noteHolding(const QString &body, const RichDoc &doc)
{
    // The body goes in while the note has no document, and the plain assignment to rich does not
    // compare the two. The note thus stays apart even when body equals doc.plain(); with the steps
    // swapped, setBody() would find the match and the body would follow.
    Note note;
    note.setBody(body);
    note.rich = doc;
    return note;
}

Library libraryOf(const Note &note)
{
    Library library;
    library.notes.append(note);
    return library;
}

} // namespace

// A note whose body is its document's text holds it once after reading; one
// whose body differs keeps it. Either way the file is written again byte for
// byte, and reading it again gives the same note.
TEST(NoteBody, IsHeldOnceWhenItIsTheDocumentsTextAndKeptAsReadOtherwise)
{
    struct Case
    {
        const char *name;
        QString body;
        // The outer list holds paragraphs, each inner list the runs of one paragraph. An empty
        // inner list is a paragraph without text, so Uno followed by an empty list reads as Uno
        // and a line feed.
        QList<QStringList> paragraphs;
        bool followsRich;
    };
    const Case cases[] = {
            {"the document's text",
             u"Uno\nDue e tre"_s,
             {{u"Uno"_s}, {u"Due "_s, u"e tre"_s}},
             true},
            {"both empty", u""_s, {{}}, true},
            {"an empty paragraph", u"Uno\n"_s, {{u"Uno"_s}, {}}, true},
            {"an older text", u"vecchio testo"_s, {{u"Uno"_s}}, false},
            {"Markdown", u"**Uno**"_s, {{u"Uno"_s}}, false},
            {"a line more", u"Uno\n"_s, {{u"Uno"_s}}, false},
            {"a line less", u"Uno"_s, {{u"Uno"_s}, {}}, false},
            {"a longer last run", u"Uno\nDu"_s, {{u"Uno"_s}, {u"Due"_s}}, false},
            {"another break", u"Uno Due"_s, {{u"Uno"_s}, {u"Due"_s}}, false},
            {"no body for a text", u""_s, {{u"Uno"_s}}, false},
            {"a body for no text", u"Uno"_s, {{}}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // noteHolding() keeps even a matching body apart, so a body that follows after reading was
        // joined to its document by the reading.
        const QByteArray written = libraryOf(noteHolding(c.body, plainDoc(c.paragraphs))).toJson();
        QString error;
        const std::optional<Library> read = Library::fromJson(written, &error);
        // ASSERT leaves the test on failure, as the lines below dereference read.
        ASSERT_TRUE(read) << error.toStdString();
        const Note &note = read->notes.first();
        EXPECT_EQ(note.body(), c.body);
        EXPECT_EQ(note.rich, plainDoc(c.paragraphs));
        EXPECT_EQ(note.bodyFollowsRich(), c.followsRich);
        // An empty ownBody() does not by itself mean that the body follows: for an empty body
        // beside the document Uno it is empty too, yet bodyFollowsRich() is false.
        EXPECT_EQ(note.ownBody().isEmpty(), c.followsRich || c.body.isEmpty());
        EXPECT_EQ(read->toJson(), written);
        const std::optional<Library> again = Library::fromJson(read->toJson());
        ASSERT_TRUE(again);
        EXPECT_EQ(again->notes.first(), note);
        EXPECT_EQ(again->notes.first().body(), c.body);
    }
}

// Each edit leaves the body and the document as they were asked for, whether
// the body followed the document before or not.
TEST(NoteBody, AnEditChangesTheTextItMeans)
{
    const RichDoc before = plainDoc({{u"Spesa"_s}, {u"pane e "_s, u"latte"_s}});
    const RichDoc after = plainDoc({{u"Spesa"_s}, {u"solo pane"_s}});
    struct Case
    {
        const char *name;
        std::function<void(Note &)> edit;
        QString body;
        std::optional<RichDoc> doc; // when it is known beforehand
        bool followsRich;
    };
    const Case cases[] = {
            {"a new document", [&](Note &n) { n.setRich(after); }, after.plain(), after, true},
            {"a body of its own", [](Note &n) { n.setBody(u"altro"_s); }, u"altro"_s, before,
             false},
            {"the document's text as the body", [&](Note &n) { n.setBody(before.plain()); },
             before.plain(), before, true},
            {"a document given after its body",
             [&](Note &n) {
                 // With rich replaced first, setBody() compares with the new document and the body
                 // follows it, even where an old text was held apart.
                 n.rich = after;
                 n.setBody(after.plain());
             },
             after.plain(), after, true},
            {"an added paragraph", [](Note &n) { n.append(u"- [ ] uova"_s); },
             u"Spesa\npane e latte\nuova"_s, std::nullopt, true},
    };
    // Every edit runs from both starting forms and must end in the same state. With vecchio held
    // apart, append() still builds on the document and gives Spesa, pane e latte, uova, so the old
    // text is gone.
    for (const bool ownBefore : {false, true}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (ownBefore ? ", body held apart" : ""));
            Note note = ownBefore ? noteHolding(u"vecchio"_s, before) : Note();
            if (!ownBefore)
                note.setRich(before);
            c.edit(note);
            EXPECT_EQ(note.body(), c.body);
            EXPECT_TRUE(note.bodyEquals(c.body));
            // The added paragraph names no document to compare with; its text and form are still
            // checked.
            if (c.doc) {
                EXPECT_EQ(note.rich, c.doc);
            }
            EXPECT_EQ(note.bodyFollowsRich(), c.followsRich);
        }
    }
}

// Notes are equal by what their bodies say, however each holds it.
TEST(NoteBody, NotesCompareByTheirText)
{
    const RichDoc doc = plainDoc({{u"Uno"_s}, {u"Due"_s}});
    Note follows;
    follows.setRich(doc);
    // A copy, so that the two notes differ only in how the body is held.
    Note apart = follows;
    // With no document to match, setBody() keeps the text apart, and giving rich back afterwards
    // does not join them.
    apart.rich.reset();
    apart.setBody(doc.plain());
    apart.rich = doc;
    ASSERT_FALSE(apart.bodyFollowsRich());
    EXPECT_EQ(follows, apart);
    EXPECT_TRUE(follows.sameBody(apart));
    // Uno is the start of the document's text, so a comparison that stopped at the shorter one
    // would wrongly find them equal.
    apart.setBody(u"Uno"_s);
    EXPECT_NE(follows, apart);
    EXPECT_FALSE(apart.sameBody(follows));
}

// Two notes that follow their documents compare by the documents' texts,
// whatever their paragraphs share.
TEST(NoteBody, DocumentsCompareByTheirText)
{
    const RichDoc base = plainDoc({{u"Uno"_s}, {u"Due"_s}, {u"Tre"_s}});
    RichDoc bold = base;
    // Split into two runs, the paragraph still reads Due; only the style differs.
    bold.paras[1].runs = {RichTest::run(u"D"_s, {.b = true}), RichTest::run(u"ue"_s)};
    RichDoc longer = base;
    longer.paras.insert(1, RichPara{});
    RichDoc shorter = base;
    shorter.paras.removeAt(2);
    RichDoc retyped = base;
    // As long as the word it replaces, so comparing lengths is not enough to see the change.
    retyped.paras[1].runs.first().text = u"Dué"_s;
    const RichDoc oneRun = plainDoc({{u"Uno\nDue\nTre"_s}});
    const RichDoc endBroken = plainDoc({{u"Uno"_s}, {u"Due\nTre"_s}});
    const std::pair<const char *, RichDoc> others[] = {
            {"itself", base},
            {"another style", bold},
            {"an empty paragraph more", longer},
            {"a paragraph less", shorter},
            {"a letter changed", retyped},
            {"line feeds in a run", oneRun},
            {"a line feed for the last break", endBroken},
    };
    for (const auto &[name, other] : others) {
        SCOPED_TRACE(name);
        // The expected answer comes from comparing the two full texts. samePlain() must reach it
        // however they are divided into paragraphs and runs, and both ways round, since either
        // document may run out first.
        const bool same = base.plain() == other.plain();
        EXPECT_EQ(base.samePlain(other), same);
        EXPECT_EQ(other.samePlain(base), same);
        Note a;
        a.setRich(base);
        Note b;
        b.setRich(other);
        EXPECT_EQ(a.sameBody(b), same);
    }
}

// What is worked out from the body is the same whether the note makes it of
// its document or holds it apart.
TEST(NoteBody, DerivedValuesAgreeHoweverTheBodyIsHeld)
{
    const QString longLine = QString(u"parola "_s).repeated(900);
    const QString combining = QString(u"e\u0301"_s).repeated(2500);
    // These texts cross the joints between runs and paragraphs. The carriage return that ends a
    // run meets the line feed of the paragraph break, and the two make one character. The long
    // line of 6300 code units is split at 3000, inside a word, and a link opens in one run and
    // closes in the next.
    const QList<QList<QStringList>> documents = {
            {{}},
            {{u"  "_s}, {u"\t"_s}},
            {{}, {u"  "_s}, {u"  Titolo"_s, u" in due  "_s}, {u"resto"_s}},
            {{u"Uno"_s, u"\r"_s}, {u"Due"_s}},
            {{longLine.first(3000), longLine.sliced(3000)}, {u"fine"_s}},
            {{combining}},
            {{u"[[Nota"_s, u" 2]]"_s}, {u"**grassetto**"_s}},
    };
    for (const QList<QStringList> &paragraphs : documents) {
        const RichDoc doc = plainDoc(paragraphs);
        SCOPED_TRACE(doc.plain().left(40).toStdString());
        Note follows;
        follows.setRich(doc);
        const Note apart = noteHolding(doc.plain(), doc);
        ASSERT_TRUE(follows.bodyFollowsRich());
        ASSERT_FALSE(apart.bodyFollowsRich());
        EXPECT_EQ(follows.displayTitle(), apart.displayTitle());
        // The cache is emptied before each call so that both previews are worked out and neither
        // is read back.
        Note::previewCache().clear();
        const QString preview = follows.preview();
        Note::previewCache().clear();
        EXPECT_EQ(preview, apart.preview());
        EXPECT_EQ(follows.isBlank(), apart.isBlank());
        // 3 and 4 lie on either side of the carriage return after Uno, 3600 lies past the joint at
        // 3000 in the long line, and 100000 is longer than any of the texts.
        for (const qsizetype length : {0, 1, 3, 4, 3600, 100000})
            EXPECT_EQ(follows.bodyStart(length), apart.bodyStart(length));
        QString pieces;
        // The callback accepts each piece, and the pieces joined in order must make the whole
        // body.
        follows.allBodyPieces([&](QStringView piece) {
            pieces += piece;
            return true;
        });
        EXPECT_EQ(pieces, apart.body());
    }
}
