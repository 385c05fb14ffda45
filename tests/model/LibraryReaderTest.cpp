// The streaming reader of the library file: the wording of its errors, and
// what it does with the JSON that the file format leaves open.

#include "model/LibraryReader.h"
#include "model/Models.h"
#include "model/ReadErrorText.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

const QByteArray readerNoteId = "6F9619FF-8B86-D011-B42D-00C04FC964FF";

// A library file whose one note holds the given members after its id.
QByteArray withNote(const QByteArray &members)
{
    return R"({"folders": [], "notes": [{"id": ")" + readerNoteId + "\"" + members + "}]}";
}

// The library read from pieces of the given size, as a file is read, with
// the given helper threads (as many as the machine spares when negative).
std::optional<Library> readInPieces(const QByteArray &json, qsizetype size, QString *error,
                                    bool *needsWholeBytes,
                                    LibraryReader::NoteSpans *spans = nullptr, int helpers = -1)
{
    qsizetype at = 0;
    const LibraryReader::NextPiece next = [&]() -> std::optional<QByteArrayView> {
        const QByteArrayView piece =
                QByteArrayView(json).sliced(at, std::min(size, json.size() - at));
        at += piece.size();
        return piece;
    };
    return LibraryReader::library(next, error, needsWholeBytes, spans, helpers);
}

QString errorOf(const QByteArray &json)
{
    QString error;
    EXPECT_FALSE(LibraryReader::library(json, &error)) << json.constData();
    return error;
}

} // namespace

// Each reason names the JSON met, for the log; the user reads it in Italian
// (the set-aside notice).
TEST(LibraryReader, SaysWhereAndWhyReadingFailed)
{
    const struct
    {
        QByteArray json;
        QString expected;
        QString italian;
    } cases[] = {
            {R"({"notes": []})", uR"("folders": missing)"_s, uR"(manca il campo "folders")"_s},
            {R"({"folders": [], "notes": null})", uR"("notes": null)"_s,
             uR"(il campo "notes" è vuoto (null))"_s},
            {R"({"folders": {}, "notes": []})", uR"("folders": not an array)"_s,
             uR"(il campo "folders" non è una lista)"_s},
            {R"({"folders": [], "notes": [3]})", u"notes[0]: not an object"_s,
             u"nota 1 non è un oggetto"_s},
            {R"({"folders": [], "notes": [{"title": "x"}]})", uR"(notes[0]: "id": missing)"_s,
             uR"(nota 1: manca il campo "id")"_s},
            {R"({"folders": [], "notes": [{"id": null}]})", uR"(notes[0]: "id": null)"_s,
             uR"(nota 1: il campo "id" è vuoto (null))"_s},
            {R"({"folders": [], "notes": [{"id": "nota-1"}]})", uR"(notes[0]: "id": not a UUID)"_s,
             uR"(nota 1: il campo "id" non è un identificativo valido)"_s},
            {withNote(R"(, "title": 1)"), uR"(notes[0]: "title": not a string)"_s,
             uR"(nota 1: il campo "title" non è un testo)"_s},
            {withNote(R"(, "pinned": "true")"), uR"(notes[0]: "pinned": not a boolean)"_s,
             uR"(nota 1: il campo "pinned" non è vero o falso)"_s},
            {withNote(R"(, "mood": 1.5)"), uR"(notes[0]: "mood": not an integer)"_s,
             uR"(nota 1: il campo "mood" non è un numero intero)"_s},
            {withNote(R"(, "createdAt": "ieri")"), uR"(notes[0]: "createdAt": not a date)"_s,
             uR"(nota 1: il campo "createdAt" non è una data valida)"_s},
            {withNote(R"(, "tags": ["a", 2])"), u"notes[0]: tags[1]: not a string"_s,
             u"nota 1, etichetta 2 non è un testo"_s},
            {withNote(R"(, "attachments": {})"), uR"(notes[0]: "attachments": not an array)"_s,
             uR"(nota 1: il campo "attachments" non è una lista)"_s},
            {withNote(R"(, "attachments": [{}])"), uR"(notes[0]: attachments[0]: "id": missing)"_s,
             uR"(nota 1, allegato 1: manca il campo "id")"_s},
            {withNote(R"(, "rich": [])"), uR"(notes[0]: "rich": not an object)"_s,
             uR"(nota 1: il campo "rich" non è un oggetto)"_s},
            {withNote(R"(, "rich": {})"), uR"(notes[0]: "rich": "paras" is missing)"_s,
             uR"(nota 1, testo formattato: manca il campo "paras")"_s},
            {withNote(R"(, "rich": {"paras": [{}, {"k": 6}]})"),
             uR"(notes[0]: "rich": paras[1]: "k" 6 is not a block kind)"_s,
             uR"(nota 1, testo formattato, paragrafo 2: il campo "k" vale 6, che non è un tipo di paragrafo noto)"_s},
            {withNote(R"(, "rich": {"paras": [{"runs": [{"t": ""}, {}]}]})"),
             uR"(notes[0]: "rich": paras[0].runs[1]: "t" is missing)"_s,
             uR"(nota 1, testo formattato, paragrafo 1, tratto 2: manca il campo "t")"_s},
            {withNote(R"(, "rich": {"paras": [{"runs": [3]}]})"),
             u"notes[0]: \"rich\": paras[0].runs[0]: not an object"_s,
             u"nota 1, testo formattato, paragrafo 1, tratto 1 non è un oggetto"_s},
            {withNote(R"(, "rich": {"paras": [{"runs": [{"t": "", "z": "big"}]}]})"),
             uR"(notes[0]: "rich": paras[0].runs[0]: "z" is not a number)"_s,
             uR"(nota 1, testo formattato, paragrafo 1, tratto 1: il campo "z" non è un numero)"_s},
            {withNote(R"(, "rich": {"paras": [{"runs": [{"t": "", "tb": [[1]]}]}]})"),
             uR"(notes[0]: "rich": paras[0].runs[0]: "tb" is not an array of arrays of strings)"_s,
             uR"(nota 1, testo formattato, paragrafo 1, tratto 1: il campo "tb" non è una tabella di testi)"_s},
            {withNote(R"(, "rich": {"paras": [{"list": "1"}]})"),
             uR"(notes[0]: "rich": paras[0]: "list" is not an integer)"_s,
             uR"(nota 1, testo formattato, paragrafo 1: il campo "list" non è un numero intero)"_s},
            {"[]", u"not a JSON object"_s, u"il file non contiene un oggetto JSON"_s},
    };
    for (const auto &c : cases) {
        const QString error = errorOf(c.json);
        EXPECT_EQ(error, c.expected) << c.json.constData();
        EXPECT_EQ(ReadErrorText::inItalian(error), c.italian) << c.json.constData();
    }
    // The parser's reasons are Italian already.
    for (const QByteArray &json : {QByteArray("{\"folders\": [], \"notes\": [],}"),
                                   QByteArray("{\"folders\": [], \"notes\": []} []")}) {
        const QString error = errorOf(json);
        EXPECT_TRUE(error.startsWith(u"JSON non valido: "_s)) << json.constData();
        EXPECT_EQ(ReadErrorText::inItalian(error), error);
    }
}

// Text the parser refuses is said in Italian, with the byte where reading
// stopped counted from the start of the file (a byte order mark included).
TEST(LibraryReader, UnparsableTextIsToldInItalianWithItsPosition)
{
    struct Case
    {
        QByteArray json;
        QString expected;
    };
    const QList<Case> cases = {
            {"", u"JSON non valido: il file è vuoto (posizione 0)"_s},
            {"{\"folders\": [] \"notes\": []}",
             u"JSON non valido: manca una virgola o una '}' dopo un campo (posizione 15)"_s},
            {"{\"folders\": [1 2]}",
             u"JSON non valido: manca una virgola o una ']' dopo un elemento di una lista "
             u"(posizione 15)"_s},
            {"{\"folders\" []}",
             u"JSON non valido: mancano i due punti dopo il nome di un campo (posizione 11)"_s},
            {"{\"folders\": [], \"notes\": [], \"x\": \"abc",
             u"JSON non valido: manca la virgoletta che chiude un testo (posizione 38)"_s},
            {"{\"folders\": tru}", u"JSON non valido: un valore non è valido (posizione 15)"_s},
            {"\xEF\xBB\xBF{\"folders\": nul}",
             u"JSON non valido: un valore non è valido (posizione 18)"_s},
            {"{\"folders\": [], \"notes\": []} []",
             u"JSON non valido: dopo il valore principale segue altro (posizione 28)"_s},
    };
    for (const Case &c : cases) {
        const QString error = errorOf(c.json);
        EXPECT_EQ(error, c.expected) << c.json.constData();
        for (const char *english : {"Missing", "Invalid", "offset", "not JSON"})
            EXPECT_FALSE(error.contains(QLatin1StringView(english))) << error.toStdString();
    }
}

TEST(LibraryReader, TheLastOccurrenceOfARepeatedKeyCounts)
{
    const auto read = LibraryReader::library(
            withNote(R"(, "title": 1, "title": "Seconda", "body": "x", "body": null,)"
                     R"( "tags": ["a", 2], "tags": ["b"], "rich": 3, "rich": {"paras": []})"));
    ASSERT_TRUE(read);
    const Note &note = read->notes.at(0);
    EXPECT_EQ(note.title, u"Seconda"_s);
    EXPECT_TRUE(note.body.isEmpty());
    EXPECT_EQ(note.tags, QStringList{u"b"_s});
    ASSERT_TRUE(note.rich);
    EXPECT_TRUE(note.rich->paras.isEmpty());

    const auto replaced = LibraryReader::library(
            R"({"folders": [], "notes": [{"id": "x"}], "notes": [], "trash": [], "trash": null})");
    ASSERT_TRUE(replaced);
    EXPECT_TRUE(replaced->notes.isEmpty());
    EXPECT_FALSE(LibraryReader::library(withNote(R"(, "title": "ok", "title": 1)")));
}

TEST(LibraryReader, TakesWhatJsonReadersCommonlyTake)
{
    const QByteArray file = R"({"folders": [], "notes": []})";
    EXPECT_TRUE(LibraryReader::library("\xEF\xBB\xBF" + file));
    EXPECT_TRUE(LibraryReader::library(" \n\t" + file + "\r\n  "));
    // Nesting costs no call stack, however deep it goes in an unknown key.
    const QByteArray deep = R"({"folders": [], "notes": [], "x": )" + QByteArray(100000, '[')
                            + QByteArray(100000, ']') + "}";
    EXPECT_TRUE(LibraryReader::library(deep));

    EXPECT_FALSE(LibraryReader::library(file + QByteArray("\0{}", 3)));
    EXPECT_FALSE(LibraryReader::library(file + "x"));
    EXPECT_FALSE(LibraryReader::library(withNote(", \"title\": \"caf\xC3\"")));
    EXPECT_FALSE(LibraryReader::library(withNote(", \"title\": \"\xED\xA0\x80\"")));
    EXPECT_FALSE(LibraryReader::library(withNote(", \"x\": \"\xFF\"")));
    EXPECT_FALSE(LibraryReader::library(withNote(", \"mood\": NaN")));
}

TEST(LibraryReader, ReadsEscapedLoneSurrogatesAsTheUnitsTheyName)
{
    const struct
    {
        QByteArray written;
        QString read;
    } cases[] = {
            {R"(\ud800)", QString(QChar(0xD800))},
            {R"(a\uDC00b)", u"a"_s + QChar(0xDC00) + u"b"_s},
            {R"(\ud83c\udf38 \ud83c)", u"🌸 "_s + QChar(0xD83C)},
            {R"(\ufdd0\uE000 \uFDD0)", QString(QChar(0xFDD0)) + u"\uE000 "_s + QChar(0xFDD0)},
            {"\xEF\xB7\x90"
             R"( \\ud800)",
             QString(QChar(0xFDD0)) + u" \\ud800"_s},
    };
    for (const auto &c : cases) {
        QString error;
        const auto read =
                LibraryReader::library(withNote(", \"title\": \"" + c.written + "\""), &error);
        ASSERT_TRUE(read) << c.written.constData() << ": " << error.toStdString();
        EXPECT_EQ(read->notes.at(0).title, c.read) << c.written.constData();
    }
    const auto doc = LibraryReader::richDoc(R"({"paras": [{"runs": [{"t": "\udbff"}]}]})");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->paras.at(0).runs.at(0).text, QString(QChar(0xDBFF)));
    EXPECT_FALSE(LibraryReader::library(withNote(R"(, "title": "\ud800", "mood": "x")")));
}

// Reading the file as it arrives gives what reading its whole bytes gives:
// the same library, or the same error at the same offset, wherever the
// pieces end; text that is not valid UTF-8 asks for the whole bytes.
TEST(LibraryReader, ReadsPieceByPieceWhatItReadsWhole)
{
    const QByteArray dated =
            R"(, "createdAt": "2025-01-31T08:15:00Z", "updatedAt": "2025-02-01T10:00:00Z")";
    const QByteArray rich =
            R"(, "title": "caffè \"forte\" 🌸", "body": "a\nb", "tags": ["x", "y"], "rich": {"paras": [)"
            R"({"k": 2, "runs": [{"t": "Titolo", "b": true}]}, {"list": 4, "done": true, "indent": 9000000000,)"
            R"( "runs": [{"t": "\ufffc", "tb": [["a", "b"], ["c", "d"]], "tw": [1.5, 2]}, {"t": "x", "l": "nota:A"}]}]})";
    const QByteArray file = withNote(dated + rich);
    // Texts longer than the sixteen bytes looked at at once, with escapes
    // and a character of several bytes at places within and between them.
    const QByteArray longTexts =
            R"(, "title": ")" + QByteArray(21, 'a') + R"(\"b\\c\u00e8)" + QByteArray(33, 'd')
            + "\xF0\x9F\x8C\xB8" + QByteArray(15, 'e') + R"(", "body": ")" + QByteArray(70, 'x')
            + R"(\n\t)" + QByteArray(16, 'y') + R"(", "tags": [")" + QByteArray(32, 'z') + R"("])";
    const QByteArray readable[] = {
            file,
            "\xEF\xBB\xBF" + file,
            " \n\t" + file + "\r\n  ",
            // Indented as written, with runs of whitespace longer than a
            // piece and than the sixteen bytes skipped at a time.
            QByteArray(file).replace(", ", ",\n" + QByteArray(37, ' ') + "\t\r "),
            R"({"folders": [], "notes": [], "x": [[[{"y": [1e300, -0.5, true, null]}]]]})",
            withNote(dated + longTexts),
    };
    const QByteArray unreadable[] = {
            file + QByteArray("\0{}", 3),
            file + "x",
            file.chopped(1),
            withNote(dated + R"(, "mood": 1.5)"),
            withNote(", \"title\": \"" + QByteArray(40, 'a')),
            withNote(dated + R"(, "rich": {"paras": [{"runs": [{"t": "", "z": "big"}]}]})"),
            R"({"folders": [], "notes": [],})",
            "[]",
            "",
    };
    const QByteArray notUtf8[] = {
            withNote(", \"title\": \"caf\xC3\""),
            withNote(", \"x\": \"\xFF\""),
            withNote(", \"title\": \"\xED\xA0\x80\""),
    };
    // Pieces of every size around the sixteen bytes a text is looked at at
    // once end anywhere within one.
    QList<qsizetype> sizes{3, 7, qsizetype(1) << 16};
    for (qsizetype size = 14; size <= 50; ++size)
        sizes.append(size);
    for (const qsizetype size : std::as_const(sizes)) {
        for (const QByteArray &json : readable) {
            bool needsWholeBytes = true;
            QString error;
            const auto pieces = readInPieces(json, size, &error, &needsWholeBytes);
            const auto whole = LibraryReader::library(json);
            ASSERT_TRUE(pieces) << size << ": " << error.toStdString();
            ASSERT_TRUE(whole);
            EXPECT_FALSE(needsWholeBytes);
            EXPECT_EQ(pieces->toJson(), whole->toJson()) << size;
        }
        for (const QByteArray &json : unreadable) {
            bool needsWholeBytes = true;
            QString error;
            EXPECT_FALSE(readInPieces(json, size, &error, &needsWholeBytes)) << json.constData();
            EXPECT_FALSE(needsWholeBytes);
            EXPECT_EQ(error, errorOf(json)) << size << ": " << json.constData();
        }
        for (const QByteArray &json : notUtf8) {
            bool needsWholeBytes = false;
            EXPECT_FALSE(readInPieces(json, size, nullptr, &needsWholeBytes));
            EXPECT_TRUE(needsWholeBytes) << json.constData();
        }
    }
}

// Where each note stands, whatever pieces the input comes in: a span holds
// exactly the note's object, which reads back alone as that note; a note that
// took its creation time from the time of reading has none.
TEST(LibraryReader, TellsWhereEachNoteStands)
{
    const QByteArray id1 = "\"00000000-0000-0000-0000-000000000001\"";
    const QByteArray id2 = "\"00000000-0000-0000-0000-000000000002\"";
    const QByteArray dated = "{\"id\":" + id1
                             + ",\"createdAt\":\"2025-01-01T08:00:00Z\","
                               "\"title\": \"caff\u00e8 \\u00e8\", \"altro\": [1, {\"a\": 2}]}";
    const QByteArray undated = "{ \"title\" : \"senza data\", \"id\" : " + id2 + " }";
    const struct
    {
        const char *name;
        QByteArray json;
        QList<QByteArray> notes; // the spans' bytes; empty for none known
        QList<QByteArray> trash;
    } cases[] = {
            {"notes and trash",
             "{\"folders\":[],\"notes\": [" + dated + "],\"trash\":[ " + dated + " ]}",
             {dated},
             {dated}},
            {"a note without creation time",
             "{\"folders\":[],\"notes\":[" + dated + ", " + undated + "]}",
             {dated, {}},
             {}},
            {"a repeated list: the last counts",
             "{\"folders\":[],\"notes\":[" + undated + "],\"notes\":[" + dated + "]}",
             {dated},
             {}},
            {"a list given as null after one given",
             "{\"folders\":[],\"notes\":[],\"trash\":[" + dated + "],\"trash\":null}",
             {},
             {}},
    };
    for (const auto &c : cases) {
        for (const qsizetype size : {qsizetype(1), qsizetype(3), qsizetype(7), c.json.size()}) {
            LibraryReader::NoteSpans spans;
            bool needsWholeBytes = false;
            QString error;
            ASSERT_TRUE(readInPieces(c.json, size, &error, &needsWholeBytes, &spans))
                    << c.name << ": " << error.toStdString();
            const auto expect = [&](const QList<FileSpan> &got, const QList<QByteArray> &want) {
                ASSERT_EQ(got.size(), want.size()) << c.name << ", pieces of " << size;
                for (qsizetype at = 0; at < want.size(); ++at) {
                    const FileSpan &span = got.at(at);
                    if (want.at(at).isEmpty()) {
                        EXPECT_FALSE(span.isKnown()) << c.name;
                        continue;
                    }
                    const QByteArray bytes = c.json.mid(span.offset, span.length);
                    EXPECT_EQ(bytes, want.at(at)) << c.name << ", pieces of " << size;
                    EXPECT_EQ(span.fingerprint, FileSpan::fingerprintOf(bytes)) << c.name;
                }
            };
            expect(spans.notes, c.notes);
            expect(spans.trash, c.trash);
        }
    }
}

namespace {

// A library of many notes of every shape, the note at bad (if any) written
// with the given members instead: notes with and without creation time,
// repeated ids, tags, attachments, rich text with tables, and a trash.
QByteArray manyNotes(int count, int bad = -1, const QByteArray &badNote = {})
{
    QByteArray json =
            R"({"folders": [{"id": "00000000-0000-0000-0000-0000000000F1", "name": "A"}],)"
            "\n \"notes\": [";
    const auto note = [](int index) {
        const QByteArray id =
                QByteArray::number(index % 97 == 0 ? 7 : index).rightJustified(12, '0');
        QByteArray text = "{\"id\": \"00000000-0000-0000-0000-" + id + "\", \"title\": \"Nota "
                          + QByteArray::number(index) + " caff\xC3\xA8 \\\"\\u00e8\\n\"";
        if (index % 5 != 0)
            text += R"(, "createdAt": "2025-01-31T08:15:00Z")";
        if (index % 3 == 0)
            text += R"(, "updatedAt": "2025-02-01T10:00:00.250+01:00", "pinned": true)";
        if (index % 4 == 0)
            text += R"(, "tags": ["lavoro", "casa"], "mood": 3, "unknown": {"x": [1, "y"]})";
        if (index % 11 == 0)
            text += R"(, "attachments": [{"id": "00000000-0000-0000-0000-0000000000A1",)"
                    R"( "name": "a.png", "file": "a.png", "isImage": true,)"
                    R"( "addedAt": "2025-01-31T08:15:00Z"}])";
        if (index % 2 == 0)
            text += R"(, "rich": {"paras": [{"k": 2, "runs": [{"t": "Titolo", "b": true, "z": 1.5}]},)"
                    R"( {"list": 4, "done": true, "runs": [{"t": "\ufffc", "tb": [["a", "b"]], "tw": [1, 2.5]}]}]})";
        return text + "}";
    };
    for (int index = 0; index < count; ++index) {
        json += index ? ",\n  " : "";
        json += index == bad ? badNote : note(index);
    }
    return json + "],\n \"trash\": [" + note(count) + ", " + note(count + 1) + "]}\n";
}

} // namespace

// The notes built on helper threads are those the reading's own thread
// builds, in the same order with the same spans, and a library that fails
// fails with the same error, whichever note fails and however many helpers.
TEST(LibraryReader, BuildsNotesOnHelpersAsOnItsOwnThread)
{
    constexpr int count = 1500; // several batches of notes
    const QByteArray good = manyNotes(count);
    const QByteArray cases[] = {
            good,
            manyNotes(count, 700, R"({"id": "00000000-0000-0000-0000-000000000001", "title": 1})"),
            // The first element that fails counts, a note or not.
            manyNotes(count, 100, "5")
                    .replace("\"Nota 1200 ", "\"Nota 1200 \", \"body\": 1, \"t\": \""),
            manyNotes(count, 1300, "[]")
                    .replace("\"Nota 1200 ", "\"Nota 1200 \", \"body\": 1, \"t\": \""),
            // A key before the notes fails first.
            manyNotes(count)
                    .replace(R"({"id": "00000000-0000-0000-0000-0000000000F1", )", "{")
                    .replace("\"Nota 3 ", "\"Nota 3 \", \"mood\": true, \"t\": \""),
            manyNotes(count).replace("\"Nota 1501 ", "\"Nota 1501 \", \"mood\": 1.5, \"t\": \""),
            good.left(good.indexOf("\"Nota 900 ")), // cut short inside a note
            good.left(good.indexOf(R"({"id": "00000000-0000-0000-0000-000000000900")")),
            // Not UTF-8, in a note read whole and in the one cut short.
            QByteArray(good)
                    .replace("\"Nota 800 ", "\"Nota 800 \xFF")
                    .left(good.indexOf("\"Nota 900 ")),
            QByteArray(good)
                    .replace("\"Nota 900 ", "\"Nota 900 \xC3(")
                    .left(good.indexOf("\"Nota 900 ") + 30),
    };
    for (const QByteArray &json : cases) {
        for (const qsizetype size : {qsizetype(7), qsizetype(1) << 16}) {
            const auto read = [&](int helpers, LibraryReader::NoteSpans *spans, QString *error,
                                  bool *needsWholeBytes) {
                return readInPieces(json, size, error, needsWholeBytes, spans, helpers);
            };
            LibraryReader::NoteSpans alone;
            QString aloneError;
            bool aloneWhole = false;
            const auto own = read(0, &alone, &aloneError, &aloneWhole);
            for (const int helpers : {1, 3}) {
                LibraryReader::NoteSpans spans;
                QString error;
                bool needsWholeBytes = !aloneWhole;
                const auto helped = read(helpers, &spans, &error, &needsWholeBytes);
                const QByteArray what = json.left(60) + " … " + json.right(60);
                ASSERT_EQ(helped.has_value(), own.has_value()) << what.constData();
                EXPECT_EQ(error, aloneError) << what.constData();
                EXPECT_EQ(needsWholeBytes, aloneWhole) << what.constData();
                if (!own)
                    continue;
                // Notes and folders without creation time take the time of
                // reading, which the two reads may tell a moment apart.
                const auto readAtOnce = [](QList<Note> got, const QList<Note> &want) {
                    for (qsizetype at = 0; at < std::min(got.size(), want.size()); ++at) {
                        if (std::abs(got.at(at).createdAt.secsTo(want.at(at).createdAt)) < 60)
                            got[at].createdAt = want.at(at).createdAt;
                        if (std::abs(got.at(at).updatedAt.secsTo(want.at(at).updatedAt)) < 60)
                            got[at].updatedAt = want.at(at).updatedAt;
                    }
                    return got;
                };
                Library helpedAtOnce = *helped;
                helpedAtOnce.notes = readAtOnce(helped->notes, own->notes);
                helpedAtOnce.trash = readAtOnce(helped->trash, own->trash);
                for (qsizetype at = 0; at < std::min(helped->folders.size(), own->folders.size());
                     ++at) {
                    const QDateTime &want = own->folders.at(at).createdAt;
                    if (std::abs(helped->folders.at(at).createdAt.secsTo(want)) < 60)
                        helpedAtOnce.folders[at].createdAt = want;
                }
                EXPECT_EQ(helpedAtOnce.toJson(), own->toJson());
                EXPECT_TRUE(helpedAtOnce.notes == own->notes);
                EXPECT_TRUE(helpedAtOnce.trash == own->trash);
                EXPECT_EQ(spans.notes, alone.notes);
                EXPECT_EQ(spans.trash, alone.trash);
            }
        }
    }
    // The good library is read whole, with the spans of its dated notes.
    QString error;
    bool needsWholeBytes = false;
    LibraryReader::NoteSpans spans;
    qsizetype at = 0;
    const auto read = LibraryReader::library(
            [&]() -> std::optional<QByteArrayView> {
                const QByteArrayView piece = QByteArrayView(good).sliced(
                        at, std::min(qsizetype(4096), good.size() - at));
                at += piece.size();
                return piece;
            },
            &error, &needsWholeBytes, &spans);
    ASSERT_TRUE(read) << error.toStdString();
    ASSERT_EQ(read->notes.size(), count);
    EXPECT_EQ(read->notes.at(1).title, u"Nota 1 caffè \"è\n"_s);
    EXPECT_EQ(read->notes.at(97).id, read->notes.at(7).id);
    ASSERT_EQ(spans.notes.size(), count);
    EXPECT_FALSE(spans.notes.at(5).isKnown());
    const FileSpan &span = spans.notes.at(6);
    EXPECT_TRUE(good.mid(span.offset, span.length)
                        .startsWith("{\"id\": \"00000000-0000-0000-0000-000000000006\""));
}

// The reading finds where each note ends by its quotes and brackets alone and
// leaves the note's parsing to the helpers: a note that only looks like it
// ends early or late reads as the reading's own thread reads it, and a note
// that is not JSON fails with the same error at the same place, before
// whatever follows it, as when the whole file is read at once.
TEST(LibraryReader, FindsEachNotesEndAsTheParserDoes)
{
    const QByteArray id = R"({"id": "00000000-0000-0000-0000-00000000AB01")";
    const QByteArray readable[] = {
            id + R"(, "title": "{[}]\"}{", "body": "]]]}}} [[[{{{"})",
            id + R"(, "title": "a\\", "body": "}\\\"]"})",
            id + R"(, "title": "caff\xC3\xA8 \xF0\x9F\x8C\xB8 {", "tags": ["}\u005d", "\u007d"]})",
            "{\n \"id\" : \"00000000-0000-0000-0000-00000000AB01\" ,\r\n\t\"tags\" : [ \"a\" , "
            "\"b\" ] ,\"x\": [[{\"y\": [{}, []]}], {}] \n}",
            id + R"(, "title": ")" + QByteArray(40, '\\') + R"(", "body": "\"\"\\\""})",
    };
    const QByteArray broken[] = {
            id + R"( "title": "x"})",
            id + R"(, "title": "x"]})",
            id + R"(, "tags": ["a"}, "title": "}"})",
            id + R"(, "x": {"y": [1, 2}]})",
            id + ", \"title\": \"a\x01b\"}",
            id + QByteArray(", \"title\": \"a\0b\"}", 17),
            id + QByteArray(", \"title\": 12\0}", 15),
            id + R"(, "title": "\x"})",
            id + R"(, "title": "\u12G4"})",
            id + R"(, "mood": 1.e})",
            id + R"(, "mood": -})",
            id + R"(, "pinned": tru})",
            id + R"(, "title": "x",})",
            "{,}",
    };
    const auto library = [](int count, const QByteArray &note) {
        return manyNotes(count, count / 2, note);
    };
    QList<QByteArray> cases;
    for (const QByteArray &note : readable)
        cases.append(library(5, note));
    for (const QByteArray &note : broken) {
        cases.append(library(5, note));
        // Whatever follows fails too, later: text that is not UTF-8, or
        // bytes that are not JSON.
        cases.append(library(5, note).replace("\"Nota 4 ", "\"Nota 4 \xFF"));
        cases.append(library(5, note) + "x");
    }
    // Cut short within a note: inside a text, after a backslash, after its
    // brace.
    const QByteArray whole = library(5, readable[1]);
    for (const QByteArray &end : {QByteArray(R"("a\\)"), QByteArray(R"("}\\\")"), id}) {
        const qsizetype at = whole.indexOf(end);
        ASSERT_GE(at, 0) << end.constData();
        cases.append(whole.left(at + end.size()));
        cases.append(whole.left(at + 1));
    }
    // Not UTF-8 in a note before a note that is not JSON.
    cases.append(library(5, broken[0]).replace("\"Nota 1 ", "\"Nota 1 \xFF"));

    for (const QByteArray &json : std::as_const(cases)) {
        QString wholeError;
        const auto read = LibraryReader::library(json, &wholeError);
        for (const qsizetype size :
             {qsizetype(1), qsizetype(2), qsizetype(7), qsizetype(16), qsizetype(1) << 16}) {
            const auto inPieces = [&](int helpers, QString *error, bool *needsWholeBytes) {
                return readInPieces(json, size, error, needsWholeBytes, nullptr, helpers);
            };
            QString aloneError;
            bool aloneWhole = false;
            const auto own = inPieces(0, &aloneError, &aloneWhole);
            ASSERT_EQ(own.has_value(), read.has_value()) << json.constData();
            if (!aloneWhole) {
                EXPECT_EQ(aloneError, wholeError) << json.constData();
            }
            for (const int helpers : {1, 3}) {
                QString error;
                bool needsWholeBytes = !aloneWhole;
                const auto helped = inPieces(helpers, &error, &needsWholeBytes);
                ASSERT_EQ(helped.has_value(), own.has_value()) << size << ": " << json.constData();
                EXPECT_EQ(error, aloneError) << size << ": " << json.constData();
                EXPECT_EQ(needsWholeBytes, aloneWhole) << size << ": " << json.constData();
                if (!helped)
                    continue;
                // The note in the middle, which took its creation time from
                // the time of reading.
                const Note &note = helped->notes.at(2);
                const Note &want = own->notes.at(2);
                EXPECT_EQ(note.title, want.title) << json.constData();
                EXPECT_EQ(note.body, want.body) << json.constData();
                EXPECT_EQ(note.tags, want.tags) << json.constData();
            }
        }
    }
}

// A library of many notes splits into batches that reach the helpers while
// the reading goes on: a note that is not JSON stops the reading where it
// stands, whichever batch it falls in, and the notes after it do not count.
TEST(LibraryReader, StopsAtTheFirstNoteThatIsNotJson)
{
    constexpr int count = 1500;
    const QByteArray noteAt700 =
            R"({"id": "00000000-0000-0000-0000-000000000700", "title": "x" "y"})";
    const QByteArray cases[] = {
            manyNotes(count, 700, noteAt700),
            manyNotes(count, 700, noteAt700).replace("\"Nota 1200 ", "\"Nota 1200 \xFF"),
            manyNotes(count, 700, noteAt700).replace("\"Nota 1300 ", "\"Nota 1300 \", 1 \""),
            manyNotes(count, 1400, noteAt700).replace("\"Nota 300 ", "\"Nota 300 \", 1 \""),
            manyNotes(count).replace("\"Nota 1501 ", "\"Nota 1501 \" 1, \""),
            // The position counts a byte order mark.
            "\xEF\xBB\xBF" + manyNotes(count, 700, noteAt700),
    };
    for (const QByteArray &json : cases) {
        QString wholeError;
        ASSERT_FALSE(LibraryReader::library(json, &wholeError));
        for (const int helpers : {0, 1, 3}) {
            QString error;
            bool needsWholeBytes = true;
            EXPECT_FALSE(readInPieces(json, qsizetype(1) << 16, &error, &needsWholeBytes, nullptr,
                                      helpers));
            EXPECT_FALSE(needsWholeBytes) << helpers;
            EXPECT_EQ(error, wholeError) << helpers;
        }
    }
}
