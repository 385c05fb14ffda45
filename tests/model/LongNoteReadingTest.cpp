// A long note's paragraphs are read in pieces on several threads at once: the
// pieces found in its bytes, and the notes read that way, which are those
// the reading's own thread reads, failures included.

#include "model/LibraryReader.h"
#include "model/Models.h"
#include "model/ParagraphCuts.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::Literals::StringLiterals;
using LibraryDecoding::ParagraphCuts;

namespace {

// The pieces of a note's list of paragraphs, each cut at the first comma.
std::optional<QList<QByteArray>> piecesOf(const QByteArray &note)
{
    const std::optional<ParagraphCuts> cuts = ParagraphCuts::of(note, 1);
    if (!cuts)
        return std::nullopt;
    QList<QByteArray> pieces;
    for (qsizetype index = 0; index < cuts->pieceCount(); ++index)
        pieces.append(cuts->piece(note, index).toByteArray().trimmed());
    return pieces;
}

// A library of three notes, the one in the middle of many paragraphs, some
// with styles, links and tables; its body the document's text, or the one
// bodyOf makes of that text.
QByteArray libraryWithLongNote(const std::function<QString(const QString &)> &bodyOf = {})
{
    Library library;
    for (const QString &title : {u"Prima"_s, u"Registro"_s, u"Ultima"_s}) {
        Note note;
        note.title = title;
        note.createdAt = note.updatedAt = QDateTime(QDate(2025, 1, 31), QTime(8, 15), Qt::UTC);
        library.notes.append(note);
    }
    QList<RichPara> paras;
    for (int index = 0; index < 12000; ++index) {
        RichPara para;
        if (index % 7 == 0)
            para.block = RichBlock::Heading;
        RichRun run;
        run.text = u"Riga %1 caffè \"forte\" 🌸 {[,]} \\ del registro di anni, "
                   u"con le parole di un giorno qualunque"_s.arg(index);
        run.setBold(index % 3 == 0 ? std::optional<bool>(true) : std::nullopt);
        para.runs.append(run);
        if (index % 13 == 0) {
            RichRun link;
            link.text = u"Prima"_s;
            link.setLink(u"nota:Prima"_s);
            para.runs.append(link);
        }
        if (index % 50 == 0) {
            RichRun table;
            table.text = richAttachmentChar;
            table.setTable(QList<QStringList>{{u"a"_s, u"b"_s}, {u"c"_s, u"d"_s}});
            para.runs.append(table);
        }
        paras.append(para);
    }
    library.notes[1].setRich(RichDoc(paras));
    if (bodyOf)
        library.notes[1].setBody(bodyOf(library.notes[1].body()));
    return library.toJson();
}

struct Read
{
    std::optional<Library> library;
    QString error;
    bool needsWholeBytes = false;
    LibraryReader::NoteSpans spans;
};

// inputBytes: the input's length as told to the reading.
Read readWith(const QByteArray &json, int helpers, qint64 inputBytes = -1)
{
    Read read;
    qsizetype at = 0;
    read.library = LibraryReader::library(
            [&]() -> std::optional<QByteArrayView> {
                const QByteArrayView piece = QByteArrayView(json).sliced(
                        at, std::min(qsizetype(1) << 16, json.size() - at));
                at += piece.size();
                return piece;
            },
            &read.error, &read.needsWholeBytes, &read.spans, helpers, inputBytes);
    return read;
}

} // namespace

// Pieces are whole paragraphs, found by their quotes and brackets, in the one
// list of paragraphs of the note's one rich document; any other shape is
// left to the reading of the note as a whole.
TEST(LongNoteReading, CutsTheListOfParagraphsBetweenParagraphs)
{
    const struct
    {
        QByteArray note;
        std::optional<QList<QByteArray>> pieces;
    } cases[] = {
            {R"({"id": "x", "rich": {"paras": [{"a": 1}, {"b": "x,}]"}, {"c": [{}, []]}]}})",
             QList<QByteArray>{R"({"a": 1})", R"({"b": "x,}]"})", R"({"c": [{}, []]})"}},
            {"{\n  \"body\": \"\\\"rich\\\": {\",\n  \"rich\": {\n    \"paras\": [\n      "
             "{\"t\": \"a\\\\\"},\n      {\"t\": \"\\\"], {\"}\n    ]\n  }\n}",
             QList<QByteArray>{R"({"t": "a\\"})", R"({"t": "\"], {"})"}},
            {R"({"rich": {"paras": []}})", QList<QByteArray>{""}},
            {R"({"x": {"rich": {"paras": [{}, {}]}}, "rich": {"y": {"paras": [1]}, "paras": [{}]}})",
             QList<QByteArray>{"{}"}},
            // Shapes the whole note's reading tells apart.
            {R"({"ric\u0068": {"paras": [{}, {}]}})", std::nullopt},
            {R"({"rich": {"p\u0061ras": [{}, {}], "paras": [{}, {}]}})", std::nullopt},
            {R"({"rich": {"paras": [{}]}, "rich": {"paras": [{}, {}]}})", std::nullopt},
            {R"({"rich": {"paras": [{}], "paras": [{}, {}]}})", std::nullopt},
            {R"({"rich": null})", std::nullopt},
            {R"({"rich": {"paras": null}})", std::nullopt},
            {R"({"rich": [{"paras": [{}]}]})", std::nullopt},
            {R"({"rich": {"paras": {"a": [{}]}}})", std::nullopt},
            {R"({"rich": {"paras": [{}, 5, {}]}})", std::nullopt},
            {R"({"rich": {"paras": [{}, "x"]}})", std::nullopt},
            {R"({"rich": {"paras": [{},, {}]}})", std::nullopt},
            {R"({"rich": {"paras": [{}, {},]}})", std::nullopt},
            {R"({"rich": {"paras": [, {}]}})", std::nullopt},
            {R"({"rich": {"paras": [{} {}]}})", std::nullopt},
            {R"({"rich": {"paras": [{}, {"t": "x]}]}})", std::nullopt},
            {R"({"rich": {"paras": [{}, {}]})", std::nullopt},
            {R"({"rich": {"paras": [{}, {}]}}})", std::nullopt},
            {R"({"x": 1})", std::nullopt},
    };
    for (const auto &test : cases) {
        EXPECT_EQ(piecesOf(test.note), test.pieces) << test.note.constData();
    }
    // Pieces of a size: each ends at the first comma past it.
    const QByteArray note = R"({"rich": {"paras": [{"t": "aaaa"}, {}, {}, {"t": "bbbb"}, {}]}})";
    const std::optional<ParagraphCuts> cuts = ParagraphCuts::of(note, 14);
    ASSERT_TRUE(cuts);
    ASSERT_EQ(cuts->pieceCount(), 3);
    EXPECT_EQ(cuts->piece(note, 0), R"({"t": "aaaa"}, {})");
    EXPECT_EQ(cuts->piece(note, 1), R"( {}, {"t": "bbbb"})");
    EXPECT_EQ(cuts->piece(note, 2), R"( {})");
}

// A note long enough to be read in pieces reads as the reading's own thread
// reads it, whatever its body and however it fails, and keeps its span.
TEST(LongNoteReading, ReadsALongNoteInPiecesAsWhole)
{
    const QByteArray follows = libraryWithLongNote();
    ASSERT_GT(follows.size(), 2 * 1024 * 1024);
    const auto far = [&follows](const QByteArray &marker) {
        EXPECT_TRUE(follows.contains(marker)) << marker.constData();
        return marker;
    };
    const QByteArray cases[] = {
            follows,
            libraryWithLongNote([](const QString &) { return u"Un altro testo"_s; }),
            libraryWithLongNote([](const QString &) { return QString(); }),
            // The document's text but for one character, within a paragraph
            // or between two.
            libraryWithLongNote(
                    [](QString text) { return text.replace(u"Riga 9000 "_s, u"Riga 9001 "_s); }),
            libraryWithLongNote(
                    [](QString text) { return text.replace(u"\nRiga 6000 "_s, u" Riga 6000 "_s); }),
            libraryWithLongNote([](const QString &text) { return text.chopped(1) + u'x'; }),
            // The document read last is the note's.
            QByteArray(follows).replace(
                    "\"rich\": {", R"("rich": {"paras": [{"runs": [{"t": "x"}]}]}, "rich": {)"),
            QByteArray(follows).replace("\"rich\": {", R"("ric\u0068": {)"),
            QByteArray(follows).replace(far("\"Riga 9000 "),
                                        R"("Riga 9000 "}]}, 5, {"runs": [{"t": ")"),
            QByteArray(follows).replace(far("\"Riga 9000 "), "\"Riga 9000 \", \"b\": 3, \"x\": \""),
            QByteArray(follows).replace(far("\"Riga 9000 "),
                                        R"("Riga 9000 "}]},, {"runs": [{"t": ")"),
            QByteArray(follows).replace(far("\"Riga 11999 "), "\"Riga 11999 \xFF"),
            QByteArray(follows).replace(far("\"Riga 6000 "), "\"Riga 6000 \" \""),
    };
    for (const QByteArray &json : cases) {
        const Read alone = readWith(json, 0);
        for (const int helpers : {1, 3}) {
            const Read helped = readWith(json, helpers);
            const QByteArray what = json.left(60) + " … " + QByteArray::number(helpers);
            ASSERT_EQ(helped.library.has_value(), alone.library.has_value()) << what.constData();
            EXPECT_EQ(helped.error, alone.error) << what.constData();
            EXPECT_EQ(helped.needsWholeBytes, alone.needsWholeBytes) << what.constData();
            if (!alone.library)
                continue;
            EXPECT_EQ(helped.library->toJson(), alone.library->toJson()) << what.constData();
            ASSERT_EQ(helped.library->notes.size(), 3);
            for (qsizetype index = 0; index < 3; ++index) {
                const Note &note = helped.library->notes.at(index);
                const Note &want = alone.library->notes.at(index);
                EXPECT_TRUE(note == want) << what.constData();
                EXPECT_EQ(note.bodyFollowsRich(), want.bodyFollowsRich()) << what.constData();
                EXPECT_EQ(note.ownBody(), want.ownBody()) << what.constData();
                ASSERT_EQ(note.rich.has_value(), want.rich.has_value());
                if (note.rich) {
                    EXPECT_EQ(note.rich->paras.capacity(), want.rich->paras.capacity());
                }
            }
            EXPECT_EQ(helped.spans.notes, alone.spans.notes) << what.constData();
        }
    }
}

// A long note's bytes are gathered into room made up to the input's end as
// told; an input longer than told (a file that grew while it was read) or
// of a length not told gathers them all the same.
TEST(LongNoteReading, GathersALongNoteWhateverLengthTheInputIsSaidToHave)
{
    const QByteArray json = libraryWithLongNote();
    const Read alone = readWith(json, 0);
    ASSERT_TRUE(alone.library);
    ASSERT_EQ(alone.spans.notes.size(), 3);
    const qint64 noteEnd = alone.spans.notes.at(1).offset + alone.spans.notes.at(1).length;
    for (const qint64 told : {qint64(json.size()), noteEnd - 300 * 1024, noteEnd, qint64(-1)}) {
        for (const int helpers : {0, 2}) {
            const Read read = readWith(json, helpers, told);
            ASSERT_TRUE(read.library) << told << " " << read.error.toStdString();
            EXPECT_EQ(read.library->toJson(), alone.library->toJson()) << told;
            EXPECT_EQ(read.spans.notes, alone.spans.notes) << told;
        }
    }
}
