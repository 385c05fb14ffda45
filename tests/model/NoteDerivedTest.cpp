/*
 * Checks the values worked out from a note's title, body and document, such as titles, word
 * counts, stripped text, previews and links, and the Italian phrases for counts. Tables of cases
 * pair an input with the exact result expected. noteWith() builds notes that have only a plain
 * body; tests that need a document assign it to rich or pass it to setRich(). Previews go through
 * the static Note::previewCache(), which outlives each note, so the tests that look at its size or
 * keys clear it first.
 */
#include "model/Counts.h"
#include "model/Models.h"
#include "support/QtPrinters.h"
#include "support/RichTestSupport.h"

#include <QTextBoundaryFinder>
#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

// The note has no rich document, so what is derived from it comes from the title and from the body
// read as Markdown.
Note noteWith(const QString &title, const QString &body)
{
    Note note;
    note.title = title;
    note.setBody(body);
    return note;
}

QString repeated(const QString &piece, int times)
{
    QString text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

} // namespace

TEST(NoteDerived, DisplayTitle)
{
    struct Case
    {
        QString title;
        QString body;
        QString expected;
    };
    // A title left blank by trimming gives way to the first line of the body. Empty lines before
    // that are skipped, but a line of spaces counts as the first: with three spaces above Testo,
    // trimming leaves nothing and the default title appears, not Testo.
    const Case cases[] = {
            {u"  Città  "_s, u"corpo"_s, u"Città"_s},
            {u"\n\t東京 🌸\u3000"_s, {}, u"東京 🌸"_s},
            {{}, u"\n\nPrima riga\nSeconda riga"_s, u"Prima riga"_s},
            {u" \n "_s, u"\t Zoë \t\naltro"_s, u"Zoë"_s},
            {{}, u"   \nTesto"_s, u"Senza titolo"_s},
            {{}, u"\n\n\n"_s, u"Senza titolo"_s},
            {{}, {}, u"Senza titolo"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(noteWith(c.title, c.body).displayTitle(), c.expected) << c.body.toStdString();
}

TEST(NoteDerived, ShownTitleIsCutAtTheEndOfAWord)
{
    const QString word = u"parola "_s;
    const QString pasted = word.repeated(800'000); // 5.6 MB pasted as a title
    const QString flags = u"🇮🇹"_s.repeated(130);
    const QString oneWord = u"a"_s.repeated(200);
    struct Case
    {
        QString title;
        QString body;
        QString expected;
    };
    // Seventeen words of seven characters come to 119, or 118 once the last space is trimmed, and
    // the eighteenth does not fit. The limit counts characters, not code units: 100 flags are 400
    // code units and stay whole, while 130 flags are cut to shownTitleLength of them. A title of
    // exactly that length gets no ellipsis, which is added only after a cut.
    const Case cases[] = {
            {u"Spesa"_s, {}, u"Spesa"_s},
            {u"b"_s.repeated(Note::shownTitleLength), {}, u"b"_s.repeated(Note::shownTitleLength)},
            {pasted, {}, word.repeated(17).trimmed() + u"…"_s},
            // A title taken from a long first line of the body is cut alike.
            {{}, pasted, word.repeated(17).trimmed() + u"…"_s},
            // No word end in reach: cut between two characters, never inside one.
            {flags, {}, u"🇮🇹"_s.repeated(Note::shownTitleLength) + u"…"_s},
            {u"🇮🇹"_s.repeated(100), {}, u"🇮🇹"_s.repeated(100)},
            {oneWord, {}, oneWord.left(Note::shownTitleLength) + u"…"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(noteWith(c.title, c.body).shownTitle(), c.expected)
                << c.title.left(40).toStdString();
}

TEST(NoteDerived, WordCountCountsRunsOfNonWhiteSpaceScalars)
{
    struct Case
    {
        QString body;
        int expected;
    };
    // A word is whatever stands between white space, so 日本語 counts once, and so does a family of
    // emoji held together by zero-width joiners. 𝄞x is one word as well: its first character is a
    // surrogate pair, which must not be taken for a gap.
    const Case cases[] = {
            {u"uno  due\ntre"_s, 3},
            {{}, 0},
            {u" \n\t\r "_s, 0},
            {u" café naïve 日本語 "_s, 3},
            {u"a\u3000b\u00A0c\u2028d\u0085e"_s, 5}, // White_Space beyond ASCII
            {u"a\u200Bb"_s, 1}, // a zero-width space is not White_Space
            {u"😀 👨‍👩‍👧\t𝄞x"_s, 3},
    };
    // The two words of the title must not enter the count.
    for (const Case &c : cases)
        EXPECT_EQ(noteWith(u"Titolo ignorato"_s, c.body).wordCount(), c.expected)
                << c.body.toStdString();
}

// A Markdown body counts the words the editor shows once it reads it, so a
// first edit (which stores the rich text and its plain text) changes nothing.
TEST(NoteDerived, WordCountIsWhatAReaderSeesBeforeAndAfterAnEdit)
{
    struct Case
    {
        QString body;
        int expected;
    };
    // The first case gives Come è fatto, Le sezioni sono, da fare and primo, 3 + 3 + 2 + 1 = 9:
    // list marks, check box and number are not words. Rules and images add nothing, even an image
    // with a name. A web link counts the text it shows, but a file link stays as typed, so its
    // address is part of a word. Fenced code keeps its marks: the line of code gives 7 words and
    // Titolo the eighth.
    const Case cases[] = {
            {u"## Come è fatto\n- Le **sezioni** sono\n- [ ] da fare\n1. primo"_s, 9},
            {u"> Tutto si salva\n---\n***"_s, 3},
            {u"| Nome | Età |\n|---|:--:|\n| Pane | 3 |"_s, 4},
            {u"Prima ![](allegato:ABC) dopo\n![foto](allegato:XYZ)"_s, 2},
            {u"a ** b ~~ c == d <u> e </u> f ` g"_s, 7},
            {u"[[Nota lunga|testo mostrato]] e [[ Altra nota ]]"_s, 5},
            {u"[il sito web](https://example.com/a b) fine"_s, 4},
            {u"[non un link](file:///x) _a_ * b"_s, 6},
            {u"```c++\nint x = 1; // ## no\n```\n# Titolo"_s, 8},
            {u"riga\r\naltra riga\r\n"_s, 3},
            {u"    - rientrato\n\t* anche\n• punto"_s, 3},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        Note note;
        note.setBody(c.body);
        EXPECT_EQ(note.wordCount(), c.expected);
        // The reader's own document counts the same.
        const RichDoc read = RichDoc::fromMarkdown(c.body);
        EXPECT_EQ(read.words(), c.expected);
        // After an edit the note holds that document and its plain text.
        note.rich = read;
        // From here the body holds plain text instead of Markdown, so an equal count shows that
        // the change of form loses and adds no word.
        note.setBody(read.plain());
        EXPECT_EQ(note.wordCount(), c.expected);
    }
}

TEST(NoteDerived, TablesAndAttachmentsCountTheirWordsNotTheirPlace)
{
    RichRun table;
    // Tables and attachments both stand in the text as this one placeholder character; what
    // setTable() or setAttachment() stores tells them apart.
    table.text = richAttachmentChar;
    table.setTable(QList<QStringList>{{u"Nome"_s, u"Età"_s}, {u"Pane integrale"_s, {}}});
    RichRun attachment;
    attachment.text = richAttachmentChar;
    attachment.setAttachment(u"ABC"_s);
    RichRun before;
    before.text = u"prima"_s;
    RichRun after;
    after.text = u"dopo"_s;
    RichPara withTable;
    withTable.runs = {table};
    RichPara withAttachment;
    withAttachment.runs = {before, attachment, after};
    const RichDoc doc({withTable, withAttachment});
    // Nome, Età, Pane and integrale make four, prima and dopo two more. No space parts prima from
    // dopo, so the placeholder between them must end one word and begin the next without counting
    // itself; joined, they would bring the total to 5.
    EXPECT_EQ(doc.words(), 6);
    Note note;
    note.rich = doc;
    note.setBody(doc.plain());
    EXPECT_EQ(note.wordCount(), 6);
}

TEST(NoteDerived, PlainStripsMarkdown)
{
    struct Case
    {
        QString markdown;
        QString expected;
    };
    // Marks that do not fit an accepted form stay as typed. Only a lower-case x ticks a box, so
    // the item with X is kept whole; at most six hashes are taken, so seven leave one; a web link
    // keeps its brackets, while an attachment link becomes a paper clip and its name. Asterisks
    // and underscores inside a word are not emphasis, as in 2*3*4. The dash row of a table and a
    // rule vanish together with their lines.
    const Case cases[] = {
            {u"Vedi [[Alpha|la nota]] e [[Beta]]"_s, u"Vedi la nota e Beta"_s},
            {u"**grassetto** e __sottolineato__"_s, u"grassetto e sottolineato"_s},
            {u"- [ ] comprare il pane\n- [x] fatto"_s, u"☐ comprare il pane\n☑ fatto"_s},
            {u"- [X] fatto"_s, u"- [X] fatto"_s},
            {u"`codice` qui"_s, u"codice qui"_s},
            {u"## Titolo\n###### Sei\n####### Sette"_s, u"Titolo\nSei\n# Sette"_s},
            {u"![foto è.png](allegato:1B4E28BA-2FA1-11D2-883F-0016D3CCA427)"_s, u"📎 foto è.png"_s},
            {u"[doc.pdf](allegato:X) e [sito](https://x.it)"_s,
             u"📎 doc.pdf e [sito](https://x.it)"_s},
            {u"| a | b |\n|---|:-:|\n| c | d |"_s, u"a · b\nc · d"_s},
            {u"Sopra\n---\nSotto"_s, u"Sopra\nSotto"_s},
            {u"> citazione\n>altra"_s, u"citazione\naltra"_s},
            {u"~~barrato~~"_s, u"barrato"_s},
            {u"*corsivo* e _anche_"_s, u"corsivo e anche"_s},
            {u"nome_di_file e 2*3*4"_s, u"nome_di_file e 2*3*4"_s},
            {u"città_già_fatta"_s, u"città_già_fatta"_s}, // accented letters are word characters
            {u"東京_東_京"_s, u"東京_東_京"_s},
            {u"Tabella \uFFFC fine"_s, u"Tabella 📎 fine"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Note::plain(c.markdown), c.expected) << c.markdown.toStdString();
}

TEST(NoteDerived, Preview)
{
    struct Case
    {
        QString body;
        QString expected;
    };
    // A preview holds up to 160 characters: here 100 letters, the space that replaces the line
    // break, and 59 of the 99 emoji. The cases built on family and on e with an accent show that a
    // character of several code units counts once.
    const QString long200 = repeated(u"é"_s, 100) + u"\n"_s + repeated(u"😀"_s, 99);
    const QString family = u"👨‍👩‍👧"_s;
    // A body that strips down to nothing, such as a lone pair of asterisks, gives the same words
    // as a blank one.
    const Case cases[] = {
            {u"**"_s, u"Nessun contenuto"_s},
            {u" \n\n "_s, u"Nessun contenuto"_s},
            {u"- [x] comprato il latte"_s, u"☑ comprato il latte"_s},
            {u"- [X] comprato"_s, u"- [X] comprato"_s},
            {u"![Schizzo 東京](allegato:1B4E28BA-2FA1-11D2-883F-0016D3CCA427)"_s,
             u"📎 Schizzo 東京"_s},
            {u"| Nome | Età |\n| --- | --- |"_s, u"Nome · Età"_s},
            {u"\n# Riga uno\nriga due\n"_s, u"Riga uno riga due"_s},
            {long200, repeated(u"é"_s, 100) + u" "_s + repeated(u"😀"_s, 59)},
            {repeated(family, 200), repeated(family, 160)},
            {repeated(u"e\u0301"_s, 170), repeated(u"e\u0301"_s, 160)},
            // The cut at 900 counts characters: 898 line breaks of two code
            // units each, then "ab" fall inside it and "cd" does not.
            {repeated(u"\r\n"_s, 898) + u"abcd"_s, u"ab"_s},
    };
    for (const Case &c : cases) {
        Note note = noteWith({}, c.body);
        EXPECT_EQ(note.preview(), c.expected) << c.body.left(40).toStdString();
        EXPECT_EQ(note.preview(), c.expected); // again, from the cache
    }
}

// A preview shows the words of the note as it reads: a table as its cells,
// never a paper clip, and no mark of the Markdown it may be kept in.
TEST(NoteDerived, PreviewShowsTheNotesWords)
{
    using namespace RichTest;
    // The cells of a row are joined by a middle dot and the rows by a space, so this table reads a
    // · b 1 · 2.
    const QList<QStringList> cells{{u"a"_s, u"b"_s}, {u"1"_s, u"2"_s}};
    const struct
    {
        const char *name;
        // Without a value the case is Markdown, read from body. With one, setRich() supplies the
        // text in place of the empty body. The same marks are dropped in the first form and kept
        // in the second, where they are ordinary characters.
        std::optional<RichDoc> rich;
        QString body;
        QString expected;
    } cases[] = {
            {"a table after its first edit",
             doc({para({run(u"Spesa"_s)}), para({table(cells)}), para({run(u"fine"_s)})}),
             {},
             u"Spesa a · b 1 · 2 fine"_s},
            {"a table of its own", doc({para({table(cells)})}), {}, u"a · b 1 · 2"_s},
            {"rich text keeps its literal marks",
             doc({para({run(u"*asterisco* e **due** <u>"_s)})}),
             {},
             u"*asterisco* e **due** <u>"_s},
            {"rich check items",
             doc({item(RichList::Check, {run(u"latte"_s)}, 0, true)}),
             {},
             u"☑ latte"_s},
            {"underline in Markdown", std::nullopt, u"<u>sotto</u> e ==evidenza=="_s,
             u"sotto e evidenza"_s},
            {"escaped marks", std::nullopt, u"\\*asterisco\\* e 3 \\* 4 \\| x"_s,
             u"*asterisco* e 3 * 4 | x"_s},
            {"a table in Markdown", std::nullopt, u"| a | b |\n| --- | --- |\n| 1 | 2 |"_s,
             u"a · b 1 · 2"_s},
    };
    for (const auto &row : cases) {
        Note note = noteWith({}, row.body);
        if (row.rich)
            note.setRich(*row.rich);
        EXPECT_EQ(note.preview(), row.expected) << row.name;
    }
}

TEST(NoteDerived, PreviewCacheIsKeyedByIdAndTheFirst900Characters)
{
    Note note = noteWith({}, repeated(u"ü"_s, 900) + u" coda"_s);
    Note::previewCache().clear();
    const QString first = note.preview();
    ASSERT_EQ(Note::previewCache().size(), 1);
    // The cache was cleared and holds one entry, so the first key is this note's.
    const QString key = Note::previewCache().keys().first();
    const QString prefix = LibraryJson::uuidText(note.id) + u'|';
    ASSERT_TRUE(key.startsWith(prefix)) << key.toStdString();
    bool numeric = false;
    // Parsed as a signed number because the hash is written as one and may carry a minus sign.
    key.sliced(prefix.size()).toLongLong(&numeric);
    EXPECT_TRUE(numeric);

    // A cached entry is returned as it stands.
    Note::previewCache().insert(key, new QString(u"dalla cache"_s));
    // The body could not yield these words, so seeing them proves that the entry was used and
    // nothing was worked out again.
    EXPECT_EQ(note.preview(), u"dalla cache"_s);
    // An edit after the first 900 characters keeps the key.
    note.setBody(note.body() + u" altro testo"_s);
    EXPECT_EQ(note.preview(), u"dalla cache"_s);
    // An edit inside them gives a new key and a fresh preview.
    note.setBody(note.body().replace(0, 1, u"Ü"_s));
    // ü is a single code unit, so sliced(1) drops just the letter that was replaced.
    EXPECT_EQ(note.preview(), u"Ü"_s + first.sliced(1));
    // Another note with the same body has its own entry.
    Note other = noteWith({}, note.body());
    EXPECT_EQ(other.preview(), note.preview());
    // One entry for the first text, one for the text changed inside its head and one for the other
    // note. The addition at the end made none, and the change left the old entry behind.
    EXPECT_EQ(Note::previewCache().size(), 3);
    EXPECT_EQ(Note::previewCache().maxCost(), 3000);
}

TEST(NoteDerived, PreviewOfALongBodyReadsItsFirst900Characters)
{
    // Characters of several code units, some cut in two by any fixed number
    // of code units: the head the preview is keyed by is the body's first
    // 900 characters, as an analysis of the whole body finds them.
    const QString family = u"👨‍👩‍👧"_s;
    const QString bodies[] = {
            repeated(family, 2000),
            repeated(u"e\u0301\u0301"_s, 1500),
            repeated(u"\r\n"_s, 898) + u"abcd"_s + repeated(u"x"_s, 5000),
            repeated(u"ab"_s + family + u"e\u0301 "_s, 700),
            // The 900th character begins at code unit 1798 and goes on past
            // 1816, where a piece of twice 900 and a little would end.
            repeated(u"e\u0301"_s, 899) + u"e"_s + repeated(u"\u0301"_s, 30)
                    + repeated(u"x"_s, 3000),
    };
    for (const QString &body : bodies) {
        // Boundaries found over the whole body cannot be disturbed by a cut. Each body has more
        // than 900 characters, so the loop does not run past the end, where toNextBoundary() would
        // return -1. In the last body the 900th character is an e with 30 marks, from code unit
        // 1798 to 1829.
        QTextBoundaryFinder whole(QTextBoundaryFinder::Grapheme, body);
        qsizetype end = 0;
        for (int taken = 0; taken < 900; ++taken)
            end = whole.toNextBoundary();
        const QString head = body.left(end);
        Note note = noteWith({}, body);
        Note::previewCache().clear();
        // Called only to fill the cache, whose key then shows which head was read.
        note.preview();
        ASSERT_EQ(Note::previewCache().size(), 1);
        // The hash is turned into a signed 64-bit number before it is written; without the same
        // conversion here, large hashes would give a different key.
        EXPECT_EQ(Note::previewCache().keys().first(),
                  LibraryJson::uuidText(note.id) + u'|' + QString::number(qint64(qHash(head))))
                << body.left(20).toStdString();
    }
}

TEST(NoteDerived, PreviewOfHostileTextStaysShort)
{
    // Long runs of white space, bars and dashes that a careless pattern
    // would backtrack over again and again (its time is measured in
    // bench/ModelBench.cpp).
    const QString bodies[] = {
            repeated(u" "_s, 899) + u"-"_s,
            repeated(u"\n"_s, 899) + u"-"_s,
            repeated(u"\n"_s, 890) + u"-x"_s,
            repeated(u" \n"_s, 445) + u"-:-x"_s,
            repeated(u" -"_s, 449) + u"x"_s,
            repeated(u"\n|"_s, 449) + u"x"_s,
            repeated(u"|"_s, 900),
            repeated(u"| \n"_s, 300) + u"-"_s,
            repeated(u"*a"_s, 450),
            repeated(u"[[|"_s, 300),
    };
    for (const QString &body : bodies) {
        // Each pattern fills nearly all of the first 900 characters, and the letters after it make
        // the body longer than that head, so the preview has to work through the pattern.
        Note note = noteWith({}, body + repeated(u"x"_s, 5000));
        // size() counts code units, so 320 leaves room for the 160 characters of a preview even at
        // two units each.
        EXPECT_LE(note.preview().size(), 320);
    }
}

TEST(NoteDerived, LinkTitlesOfAPlainBody)
{
    struct Case
    {
        QString body;
        QStringList expected;
    };
    // Titles come in the order of the text, repeats included, trimmed and without what follows the
    // bar. A link must close on its own line and hold more than white space. With nothing before
    // the bar the rest is used, so [[|Gamma]] gives Gamma, while [[||]] gives its two bars. A
    // match runs from the first opening pair to the next closing pair, so three brackets leave one
    // in the title: [Uno.
    const Case cases[] = {
            {u"[[Alpha]] poi [[Beta|vedi Beta]] e ancora [[Alpha]]"_s,
             {u"Alpha"_s, u"Beta"_s, u"Alpha"_s}},
            {u"nessun collegamento"_s, {}},
            {u"[[ ]] e [[\t]]"_s, {}},
            {u"solo [[Alpha senza fine"_s, {}},
            {u"[[|Gamma]]"_s, {u"Gamma"_s}},
            {u"[[ Zoë 🍎 | mostra ]]"_s, {u"Zoë 🍎"_s}},
            {u"[[a\nb]] [[東京]]"_s, {u"東京"_s}},
            {u"[[||]]"_s, {u"||"_s}},
            {u"[[[Uno]]]"_s, {u"[Uno"_s}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(noteWith({}, c.body).linkTitles(), c.expected) << c.body.toStdString();
}

TEST(NoteDerived, LinkTitlesOfARichNoteComeFromItsDocument)
{
    // The body links to a different note than the document does, so the result tells which of the
    // two was read.
    Note note = noteWith({}, u"[[Nel corpo]]"_s);
    RichPara para;
    // The title is the link's target after nota:, not the words it shows.
    para.runs = {RichTest::run(u"Vedi "_s), RichTest::link(u"la spesa"_s, u"nota:Spesa è fatta"_s)};
    note.rich = RichDoc(QList<RichPara>{para});
    EXPECT_EQ(note.linkTitles(), QStringList{u"Spesa è fatta"_s});
}

// A folder, a section or a journal day is each enough by itself to take a note out of the inbox;
// being deleted is not.
TEST(NoteDerived, IsInbox)
{
    const QUuid someId = QUuid::createUuid();
    Note loose;
    EXPECT_TRUE(loose.isInbox());
    Note deleted;
    deleted.setDeletedAt(QDateTime::currentDateTimeUtc());
    EXPECT_TRUE(deleted.isInbox());
    Note inFolder;
    inFolder.folderID = someId;
    EXPECT_FALSE(inFolder.isInbox());
    Note inSection;
    inSection.sectionID = someId;
    EXPECT_FALSE(inSection.isInbox());
    Note journal;
    journal.setJournalDay(u"2024-03-01"_s);
    EXPECT_FALSE(journal.isInbox());
}

TEST(NoteDerived, RarelySetValuesBelongToEachCopyAndCompareByValue)
{
    // clear must undo set completely, as the loop compares the note with its state before both. A
    // new case has to keep to this.
    struct Case
    {
        const char *what;
        std::function<void(Note &)> set;
        std::function<void(Note &)> clear;
    };
    Attachment attachment;
    attachment.name = u"foto.png"_s;
    // A mood of zero and a null string as paper are values that have been set; std::nullopt is
    // what takes them away. A note that tested for zero or empty instead would compare equal to
    // the untouched one and fail here.
    const Case cases[] = {
            {"attachments", [&](Note &n) { n.addAttachment(attachment); },
             [](Note &n) {
                 n.setAttachments({});
             }},
            {"journal day", [](Note &n) { n.setJournalDay(u"2024-03-01"_s); },
             [](Note &n) {
                 n.setJournalDay(std::nullopt);
             }},
            {"mood", [](Note &n) { n.setMood(0); },
             [](Note &n) {
                 n.setMood(std::nullopt);
             }},
            {"deletion", [](Note &n) { n.setDeletedAt(QDateTime::currentDateTimeUtc()); },
             [](Note &n) {
                 n.setDeletedAt(std::nullopt);
             }},
            {"paper", [](Note &n) { n.setPaper(QString()); },
             [](Note &n) {
                 n.setPaper(std::nullopt);
             }},
    };
    for (const Case &c : cases) {
        // A value the copies share a block for at first.
        Note plain;
        // The value given at first must not be the one under test. With mood 7 in the mood case,
        // clear would remove that too, and changed could not equal plain again. QByteArray makes
        // this a comparison of letters, not of pointers.
        if (QByteArray(c.what) == "mood")
            plain.setPaper(u"kraft"_s);
        else
            plain.setMood(7);
        const Note original = plain;
        Note changed = plain;
        c.set(changed);
        EXPECT_EQ(plain, original) << c.what;
        // A write that reached a block still shared by the copies would change plain as well, and
        // the two would compare equal here.
        EXPECT_NE(changed, plain) << c.what;
        c.clear(changed);
        EXPECT_EQ(changed, plain) << c.what;
        // Taken away from a note that held nothing else, it equals one
        // that never held it.
        const Note bare;
        Note held = bare;
        c.set(held);
        EXPECT_NE(held, bare) << c.what;
        c.clear(held);
        EXPECT_EQ(held, bare) << c.what;
    }
}

TEST(Counts, SingularForOneOnlyPluralOtherwise)
{
    struct Case
    {
        // The functions in the table must all have this signature.
        QString (*function)(qint64);
        qint64 value;
        QString expected;
    };
    // The singular goes with exactly 1; zero and -1 take the plural. Thousands are parted by a
    // point from four digits on, as in 1.482, and a minus sign stays in front.
    const Case cases[] = {
            {Counts::notes, 1, u"1 nota"_s},
            {Counts::notes, 0, u"0 note"_s},
            {Counts::notes, 2, u"2 note"_s},
            {Counts::notes, -1, u"-1 note"_s},
            {Counts::folders, 1, u"1 cartella"_s},
            {Counts::folders, 1234567, u"1.234.567 cartelle"_s},
            {Counts::notes, 10000, u"10.000 note"_s},
            {Counts::notes, 1482, u"1.482 note"_s},
            {Counts::notes, -1500, u"-1.500 note"_s},
            {Counts::sections, 1, u"1 sezione"_s},
            {Counts::sections, 3, u"3 sezioni"_s},
            {Counts::selected, 1, u"1 nota selezionata"_s},
            {Counts::selected, 12, u"12 note selezionate"_s},
            {Counts::drawings, 1, u"1 disegno"_s},
            {Counts::drawings, 0, u"0 disegni"_s},
            {Counts::elements, 1, u"1 elemento"_s},
            {Counts::elements, 0, u"0 elementi"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.function(c.value), c.expected) << c.expected.toStdString();
}
