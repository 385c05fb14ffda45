#include "store/NoteTextIndex.h"
#include "store/NoteSearch.h"
#include "support/Fixtures.h"
#include "support/HeapInUse.h"
#include "support/RichTestSupport.h"

#include <gtest/gtest.h>

#include <malloc.h>

using namespace fixture;
using namespace Qt::Literals::StringLiterals;

namespace {

QString codePoint(char32_t c)
{
    return QString::fromUcs4(&c, 1);
}

} // namespace

// The index must answer exactly as QString::contains(Qt::CaseInsensitive):
// checked for every code point against itself and its upper and lower case,
// inside a longer body so the block scan and the tail scan both run.
TEST(NoteTextIndex, AgreesWithCaseInsensitiveContainsOnEveryCodePoint)
{
    NoteTextIndex index;
    Note n = note(u"titolo"_s);
    int disagreements = 0;
    for (char32_t c = 1; c < 0x110000; c += (c < 0x30000 ? 1 : 97)) {
        if (c >= 0xD800 && c < 0xE000)
            continue;
        const QString text = codePoint(c);
        n.setBody(u"abcdefghijklmnopqrstuvwxyz "_s + text + u" fine"_s);
        for (const QString &query :
             QStringList{text, text.toUpper(), text.toLower(), text + u" fi"_s}) {
            const bool reference = NoteSearch::matches(n, query);
            if (index.matches(0, n, query) != reference
                || NoteTextIndex::Needle(query).isIn(n) != reference)
                ++disagreements;
        }
    }
    EXPECT_EQ(disagreements, 0);
}

// A document's run held in Latin-1 is looked through as it is held: the
// same answers next to every character of Latin-1 and the two outside it
// that fold to ASCII letters, at the start, in the block scan and the tail.
TEST(NoteTextIndex, ARunHeldInLatin1AgreesWithCaseInsensitiveContains)
{
    NoteTextIndex index;
    Note n = note(u"titolo"_s);
    int disagreements = 0;
    QList<char32_t> codes{0x017F, 0x212A};
    for (char32_t c = 1; c < 0x180; ++c)
        codes.append(c);
    for (const char32_t c : std::as_const(codes)) {
        const QString text = codePoint(c);
        for (const QString &body : {text + u"abcdefghijklmnopqrstuvwxyz fine"_s,
                                    u"abcdefghijklmnopqrstuvwxyz "_s + text + u" fine"_s,
                                    u"xxxxxxxAaab yyyyyyyyyyyyyyyy "_s + text}) {
            n.setRich(RichTest::plainDoc({{body}}));
            for (const QString &query :
                 QStringList{text, text.toUpper(), text.toLower(), text + u"ABC"_s, u"Z "_s + text,
                             u"FINE"_s, u"fine!"_s, u"AAB"_s}) {
                const bool reference = NoteSearch::matches(n, query);
                if (index.matches(0, n, query) != reference
                    || NoteTextIndex::Needle(query).isIn(n) != reference)
                    ++disagreements;
            }
        }
    }
    EXPECT_EQ(disagreements, 0);
}

TEST(NoteTextIndex, MatchesLikeTheReferenceOnMixedTexts)
{
    Note n = note(u"CAFFÈ del Mattino"_s, u"Appunti sul 東京 viaggio 🚀 e la Straße"_s);
    n.tags = {u"ricette-dolci"_s};
    const QStringList queries{u"caffè"_s,   u"caffe"_s,   u"東京"_s,   u"🚀"_s,
                              u"dolci"_s,   u"STRASSE"_s, u"straße"_s, u"STRAẞE"_s,
                              u"mattino"_s, u"o 🚀 e"_s,   u"x"_s,      u"ttino"_s};
    NoteTextIndex index;
    for (const QString &query : queries) {
        SCOPED_TRACE(query.toStdString());
        EXPECT_EQ(index.matches(0, n, query), NoteSearch::matches(n, query));
    }
}

// A note's title and tags are kept folded in one array, each tag after a zero
// byte: a query holding a zero byte is answered as the reference answers it,
// never found across the end of one of them into the next.
TEST(NoteTextIndex, AQueryIsNeverFoundAcrossATitleAndATag)
{
    // A title may hold a zero character itself.
    Note n = note(u"Il Mattino\0sera"_s, u"testo"_s);
    n.tags = {u"Dolci"_s, u"casa"_s};
    const QStringList queries{u"mattino"_s, u"dolci"_s, u"casa"_s, u"o\0s"_s,
                              u"a\0"_s,     u"i\0c"_s,  u"\0"_s,   u"sera\0dolci"_s};
    NoteTextIndex index;
    for (const QString &query : queries) {
        SCOPED_TRACE(query.toStdString());
        EXPECT_EQ(index.matches(0, n, query), NoteSearch::matches(n, query));
    }
}

// Each tag costs the index its folded bytes, not an array of its own.
TEST(NoteTextIndex, TagsCostTheIndexTheirFoldedBytes)
{
    static constexpr int count = 2000;
    const auto heldFor = [](const QStringList &tags) {
        QList<Note> notes;
        for (int n = 0; n < count; ++n) {
            Note made = note(u"Nota %1"_s.arg(n), u"testo"_s);
            made.tags = tags;
            notes.append(made);
        }
        const size_t before = heapInUse();
        NoteTextIndex index;
        index.prepare(notes);
        index.finishPreparing();
        EXPECT_EQ(index.size(), count);
        return heapInUse() - before;
    };
    const size_t untagged = heldFor({});
    const size_t tagged = heldFor({u"cucina"_s, u"viaggi"_s, u"lavoro"_s});
    // Three tags of six bytes, a zero byte before each, and what the
    // allocator rounds an array up to.
    EXPECT_LE(tagged, untagged + count * (3 * (6 + 1) + 16));
}

// The index keeps no folded copy of a body: it reads the body itself for a
// query that folds to ASCII and folds it as it reads for any other. Both
// answer as the reference wherever in a long body (past the eight-unit steps)
// the text stands, and with the two characters the reference takes for
// ASCII letters (the Kelvin sign and the long s).
TEST(NoteTextIndex, BodiesAreReadAsTheyStand)
{
    const QString pad = u"lorem ipsum dolor sit amet "_s.repeated(3);
    const QStringList bodies{
            pad + u"Caffè al BAR"_s,
            pad + u"Misura 300 kelvin e PASSI"_s,
            pad + u"Misura 300 \u212Aelvin e pa\u017Fsi"_s,
            u"Stra\u00DFe"_s + pad + u"東京 🚀 ok"_s,
            pad + u"fine"_s + pad,
    };
    const QStringList queries{u"bar"_s,    u"caffè"_s,   u"CAFF"_s,        u"kelvin"_s,
                              u"elvin"_s,  u"passi"_s,   u"assi"_s,        u"SSI"_s,
                              u"straße"_s, u"東京 🚀"_s,  u"ok!"_s,         u"fine"_s,
                              u"ne lo"_s,  u"amet l"_s,  u"300 k"_s,       u"absent"_s,
                              u"e p"_s,    u"dolor s"_s, u"\u212Aelvin"_s, u"pa\u017Fsi"_s};
    for (const QString &body : bodies) {
        // A fresh index each time, so no query is answered from a miss kept.
        for (const QString &query : queries) {
            NoteTextIndex index;
            const Note n = note(u"titolo"_s, body);
            SCOPED_TRACE((body.right(20) + u" / "_s + query).toStdString());
            EXPECT_EQ(index.matches(0, n, query), NoteSearch::matches(n, query));
        }
    }
}

TEST(NoteTextIndex, SeesEditsAndForgetsRemovedNotes)
{
    NoteTextIndex index;
    Note n = note(u"Lista"_s, u"pane e latte"_s);
    EXPECT_TRUE(index.matches(0, n, u"LATTE"_s));
    n.setBody(u"solo pane"_s); // same id, new text
    EXPECT_FALSE(index.matches(0, n, u"latte"_s));
    n.tags = {u"latte"_s};
    EXPECT_TRUE(index.matches(0, n, u"latte"_s));

    const Note other = note(u"Altra"_s);
    EXPECT_FALSE(index.matches(1, other, u"latte"_s));
    EXPECT_EQ(index.size(), 2);
    // The first note goes: the other's entry moves up and is still its own.
    index.removed(0);
    EXPECT_EQ(index.size(), 1);
    const qsizetype folds = index.folds();
    EXPECT_TRUE(index.matches(0, other, u"ALTRA"_s));
    EXPECT_EQ(index.folds(), folds);
    // Another note at the same place is folded anew.
    EXPECT_TRUE(index.matches(0, n, u"latte"_s));
    EXPECT_EQ(index.folds(), folds + 1);
    index.truncate(0);
    EXPECT_EQ(index.size(), 0);
}

// A note whose body is its document's text is searched through the runs:
// each edit of them is seen, across runs and paragraphs, and an unchanged
// note is not folded again.
TEST(NoteTextIndex, SearchesADocumentsTextAndSeesItsEdits)
{
    NoteTextIndex index;
    Note n = note(u"Lista"_s);
    n.setRich(RichTest::plainDoc({{u"pane e la"_s, u"tte"_s}, {u"uova"_s}}));
    ASSERT_TRUE(n.bodyFollowsRich());
    EXPECT_TRUE(index.matches(0, n, u"LATTE"_s));
    EXPECT_TRUE(index.matches(0, n, u"latte\nuova"_s));
    EXPECT_TRUE(index.matches(0, n, u"pane è"_s) == NoteSearch::matches(n, u"pane è"_s));
    const qsizetype folds = index.folds();
    const Note copy = n; // the same text, shared
    EXPECT_TRUE(index.matches(0, copy, u"uova"_s));
    EXPECT_EQ(index.folds(), folds);

    n.setRich(RichTest::plainDoc({{u"solo pane"_s}, {u"uova"_s}}));
    EXPECT_FALSE(index.matches(0, n, u"latte"_s));
    EXPECT_EQ(index.folds(), folds + 1);
    n.rich->paras.last().runs.first().text = u"caffè"_s;
    EXPECT_TRUE(index.matches(0, n, u"CAFFÈ"_s));
    EXPECT_FALSE(index.matches(0, n, u"uova"_s));
    // A body held apart from the same document is the one searched.
    n.setBody(u"vecchia lista"_s);
    EXPECT_TRUE(index.matches(0, n, u"vecchia"_s));
    EXPECT_FALSE(index.matches(0, n, u"caffè"_s));
}

// A note edited key by key is answered without folding its texts again,
// alike whether the query is ASCII or not; a search through every note
// folds it once more.
TEST(NoteTextIndex, AnEditedNoteIsAnsweredWithoutFoldingAgain)
{
    NoteTextIndex index;
    Note n = note(u"Diario"_s, u"Il giardino"_s);
    EXPECT_TRUE(index.matches(0, n, u"GIARDINO"_s));
    const qsizetype folds = index.folds();
    struct Case
    {
        QString body;
        QString query;
    };
    const Case cases[] = {
            {u"Il giardino d"_s, u"giardino"_s}, {u"Il giardin"_s, u"giardino"_s},
            {u"Il GIARDINO"_s, u"Giardino"_s},   {u"Caffè e più"_s, u"PIÙ"_s},
            {u"straße"_s, u"STRASSE"_s},         {u"Kiwi"_s, u"kiwi"_s},
    };
    for (const Case &c : cases) {
        n.setBody(c.body);
        EXPECT_EQ(index.matchesEdited(0, n, c.query), NoteSearch::matches(n, c.query))
                << c.body.toStdString() << " / " << c.query.toStdString();
    }
    EXPECT_EQ(index.folds(), folds);
    EXPECT_TRUE(index.matches(0, n, u"kiwi"_s));
    EXPECT_EQ(index.folds(), folds + 1);
    // Unchanged since, it is answered from its entry.
    EXPECT_TRUE(index.matchesEdited(0, n, u"KIWI"_s));
    EXPECT_EQ(index.folds(), folds + 1);
}

TEST(NoteTextIndex, UnpairedSurrogatesTakeThePlainPath)
{
    NoteTextIndex index;
    Note broken = note(u"rotto"_s, u"a"_s + QChar(0xD800) + u"b"_s);
    const QString replacement = QString(QChar(0xFFFD));
    EXPECT_EQ(index.matches(0, broken, replacement), NoteSearch::matches(broken, replacement));
    EXPECT_FALSE(index.matches(0, broken, replacement));
    const QString loneQuery = QString(QChar(0xD800));
    EXPECT_TRUE(index.matches(0, broken, loneQuery));
}

// A query folded once and looked for in notes with no entry, as a look on a
// worker thread does, answers as the reference: in titles, tags, bodies held
// apart and documents (a run in Latin-1, runs joined, a table's cells), with
// the characters that fold to ASCII letters, across a line break, and with
// texts or queries that are not valid UTF-16.
TEST(NoteTextIndex, ANeedleAnswersAsTheReferenceWithNoEntry)
{
    const QChar lone(0xD800);
    Note tagged = note(u"CAFFÈ del Mattino"_s, u"Appunti sul 東京 viaggio 🚀 e la Straße"_s);
    tagged.tags = {u"ricette-dolci"_s, u"Casa"_s};
    Note document = note(u"Lista"_s);
    document.setRich(RichTest::plainDoc(
            {{u"pane e LATTE"_s}, {u"Misura 300 \u212Aelvin"_s}, {u"caffè "_s, u"AMARO"_s}}));
    Note latin1 = note(u"Ricetta"_s);
    latin1.setRich(RichTest::plainDoc({{u"Crème brûlée al forno"_s}}));
    const QList<Note> notes{
            tagged,
            document,
            latin1,
            note(u"rotto"_s, u"a"_s + lone + u"b è"_s),
            note(u"Titolo "_s + lone, u"testo"_s),
            note(u""_s, u"prima riga\nseconda RIGA"_s),
    };
    const QStringList queries{
            u"caffè"_s,    u"CAFFE"_s,  u"東京"_s,       u"🚀"_s,       u"dolci"_s,  u"casa"_s,
            u"STRASSE"_s,  u"straße"_s, u"latte"_s,      u"kelvin"_s,  u"\u212A"_s, u"è amaro"_s,
            u"crème"_s,    u"BRÛLÉE"_s, u"a\nseconda"_s, u"riga\ns"_s, u"b è"_s,    u"è"_s,
            QString(lone), u"\uFFFD"_s, u"o "_s + lone,  u"x"_s,       u"e"_s,      u"o\0c"_s};
    for (const QString &query : queries) {
        const NoteTextIndex::Needle needle(query);
        for (const Note &n : notes) {
            SCOPED_TRACE((query + u" / "_s + n.title).toStdString());
            EXPECT_EQ(needle.isIn(n), NoteSearch::matches(n, query));
        }
    }
}

// Prepared on the workers, the texts answer as the plain match does, before
// the workers are done and after; once they are done only a note edited
// meanwhile is folded here, and the entries after a note removed meanwhile
// moved up with their notes.
TEST(NoteTextIndex, PreparedTextsAnswerAlikeAndSpareFoldingHere)
{
    const QStringList bodies{u"pane e latte"_s, u"CAFFÈ al mattino"_s, u"東京 viaggio 🚀"_s,
                             u"die Straße"_s, u""_s};
    QList<Note> notes;
    for (int n = 0; n < 200; ++n)
        notes.append(note(u"Nota %1"_s.arg(n), bodies.at(n % bodies.size())));
    const QStringList queries{u"latte"_s, u"caffè"_s, u"東京"_s, u"STRASSE"_s, u"nota 1"_s, u"x"_s};
    const auto expectPlainAnswers = [&](NoteTextIndex &index) {
        for (const QString &query : queries) {
            SCOPED_TRACE(query.toStdString());
            for (qsizetype at = 0; at < notes.size(); ++at) {
                const Note &n = notes.at(at);
                ASSERT_EQ(index.matches(at, n, query), NoteSearch::matches(n, query))
                        << n.title.toStdString();
            }
        }
    };

    NoteTextIndex index;
    index.prepare(notes);
    ASSERT_TRUE(index.isPreparing());
    expectPlainAnswers(index);
    // Edited and removed while the workers run.
    notes[7].setBody(u"latte di mandorla"_s);
    notes.removeAt(3);
    index.removed(3);
    index.finishPreparing();
    EXPECT_FALSE(index.isPreparing());
    EXPECT_EQ(index.size(), notes.size());

    const qsizetype folds = index.folds();
    expectPlainAnswers(index);
    EXPECT_EQ(index.folds(), folds + 1) << "only the edited note is folded here";
    EXPECT_EQ(index.size(), notes.size());
    index.prepare(notes);
    EXPECT_FALSE(index.isPreparing()) << "nothing left to prepare";

    // The same texts read again are other strings: they are prepared again.
    for (Note &n : notes)
        n.setBody(QString(n.body().constData(), n.body().size()));
    index.prepare(notes);
    EXPECT_TRUE(index.isPreparing());
    index.finishPreparing();
    const qsizetype foldsBefore = index.folds();
    expectPlainAnswers(index);
    EXPECT_EQ(index.folds(), foldsBefore);
}

// The plain answer for ASCII queries looks for them without folding the
// texts: next to every code unit of the first plane, in the block scan and
// in the tail, as the first character of the query and as a later one, it
// answers as QString::contains(Qt::CaseInsensitive).
TEST(NoteTextIndex, PlainAnswersAgreeNextToEveryCodeUnit)
{
    const QString pad = u"0123456789"_s;
    QStringList queries;
    for (const QChar c : u"abcdefghijklmnopqrstuvwxyzKS09 .-@`[{"_s) {
        queries.append(QString(c) + u'x');
        queries.append(u"y"_s + c);
        queries.append((QString(c) + u'X').toUpper());
    }
    int disagreements = 0;
    Note n = note(u"titolo"_s);
    for (char32_t unit = 1; unit < 0x10000; ++unit) {
        const QString c = QString(QChar(char16_t(unit)));
        for (const QString &body :
             {pad + u"y"_s + c + u"x"_s + pad, pad + pad + u"y"_s + c + u"x"_s}) {
            n.setBody(body);
            for (const QString &query : std::as_const(queries)) {
                if (NoteTextIndex::matchesPlainly(n, query) != NoteSearch::matches(n, query))
                    ++disagreements;
            }
        }
    }
    EXPECT_EQ(disagreements, 0);
}

// A long note's text is joined to be folded or searched whole, and let go
// once read: the index keeps what it learnt of the text, not the text.
TEST(NoteTextIndex, LetsALongNotesJoinedTextGoOnceRead)
{
    QList<RichPara> paras;
    for (int p = 0; p < 20000; ++p) {
        RichPara para;
        para.runs = {RichTest::run(u"Paragrafo %1 di un diario lungo anni"_s.arg(p))};
        paras.append(para);
    }
    Note n = note(u"Diario"_s);
    n.setRich(RichDoc(paras));
    const qsizetype textBytes = 2 * n.body().size();
    const auto inUse = [] {
        return qsizetype(mallinfo2().uordblks);
    };
    // A query makes the note's entry; one with a line feed also reads the
    // body whole.
    for (const QString &query : {u"diario"_s, u"anni\nparagrafo 7"_s}) {
        NoteTextIndex index;
        const qsizetype before = inUse();
        EXPECT_TRUE(index.matches(0, n, query)) << query.toStdString();
        EXPECT_LT(inUse() - before, textBytes / 4) << query.toStdString();
    }
}
