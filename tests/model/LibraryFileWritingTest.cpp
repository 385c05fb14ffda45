/*
 * Checks the JSON text that Library::toJson produces and what Library::fromJson makes of it. Tests
 * build a Library in memory or alter a ready-made one from the fixture header, write it, then
 * compare the bytes, the parsed keys or the library read back. QJsonDocument serves as a second
 * reader in places, so that a mistake shared by the library's own writer and reader still shows.
 * The tests share no mutable state and can run in any order. A change to the written format shows
 * up first in the literal file text and the exact key lists.
 */
#include "LibraryFileFixture.h"

#include <limits>

using namespace libraryfile;

TEST(LibraryFile, RoundTripsEveryField)
{
    const Library library = fullLibrary();
    QString error;
    const auto read = Library::fromJson(library.toJson(), &error);
    ASSERT_TRUE(read) << error.toStdString();
    expectSameLibrary(*read, library);
    // Writing the library that was read must give the same bytes, so saving an unchanged file does
    // not alter it.
    EXPECT_EQ(read->toJson(), library.toJson());
}

// Default-constructed records show which keys are written even when nothing was set. The lists are
// compared whole, so a new key written unconditionally fails here just as a dropped one does.
TEST(LibraryFile, WritesExactlyTheAlwaysWrittenKeysOfBareRecords)
{
    Library library;
    library.folders = {Folder{}};
    library.notes = {Note{}};
    library.sections = {Notebook{}};
    // The attachment goes in after the note is in the list, because its own keys can be inspected
    // only through a note that carries one.
    library.notes[0].setAttachments({Attachment{}});
    const QJsonObject file = parsedObject(library.toJson());

    EXPECT_EQ(sortedKeys(file), QStringList({"folders", "notes", "sections", "trash"}));
    EXPECT_TRUE(file.value("trash").toArray().isEmpty());
    const QJsonObject note = file.value("notes").toArray().at(0).toObject();
    EXPECT_EQ(sortedKeys(note), QStringList({"attachments", "body", "createdAt", "id", "pinned",
                                             "tags", "title", "updatedAt"}));
    EXPECT_EQ(sortedKeys(note.value("attachments").toArray().at(0).toObject()),
              QStringList({"addedAt", "file", "id", "isImage", "name"}));
    EXPECT_EQ(sortedKeys(file.value("folders").toArray().at(0).toObject()),
              QStringList({"createdAt", "id", "name", "pinned"}));
    EXPECT_EQ(sortedKeys(file.value("sections").toArray().at(0).toObject()),
              QStringList({"color", "createdAt", "id", "name"}));
}

// Counts keys instead of naming them. A bare note has eight keys, so 15 means seven optional ones
// are present; a folder goes from four to nine and a section from four to five. Adding an optional
// field to the format means raising the matching number.
TEST(LibraryFile, WritesOptionalKeysWhenPresent)
{
    Library library = fullLibrary();
    library.notes[0].setDeletedAt(QDateTime::currentDateTimeUtc());
    library.folders[0].parentID = QUuid::createUuid();
    const QJsonObject file = parsedObject(library.toJson());
    const QJsonObject note = file.value("notes").toArray().at(0).toObject();
    EXPECT_EQ(note.size(), 15);
    EXPECT_EQ(file.value("folders").toArray().at(0).toObject().size(), 9);
    EXPECT_EQ(file.value("sections").toArray().at(0).toObject().size(), 5);
    EXPECT_EQ(note.value("mood"), QJsonValue(3));
    // Ids are written in upper case without braces, while QUuid::toString gives lower case with
    // braces by default. The comparison is by string, so case matters.
    EXPECT_EQ(note.value("folderID"),
              QJsonValue(folderId.toString(QUuid::WithoutBraces).toUpper()));
    EXPECT_TRUE(note.value("rich").isObject());
}

TEST(LibraryFile, IsPrettyPrintedWithSortedKeysAndEscapedSlashes)
{
    Library library;
    Note note;
    note.title = u"½ / ⅓ e 日本/東京"_s;
    note.setBody(u"a/b"_s);
    library.notes = {note};
    const QByteArray json = library.toJson();

    EXPECT_TRUE(json.contains(u"\"title\": \"½ \\/ ⅓ e 日本\\/東京\""_s.toUtf8()))
            << json.constData();
    EXPECT_TRUE(json.contains("\"body\": \"a\\/b\""));
    // Equal counts mean every slash in the output has a backslash before it, wherever it occurs,
    // not just in the two strings checked above.
    EXPECT_EQ(json.count('/'), json.count("\\/"));
    EXPECT_FALSE(json.contains("\\u")); // non-ASCII text stays UTF-8

    // One member per line, keys in ascending order within the note.
    const QStringList lines = QString::fromUtf8(json).split(u'\n');
    // Collects keys in the order they appear in the text, since a parsed QJsonObject sorts its
    // keys and would hide a wrong order. The match ignores depth: an attachment or a folder in
    // this library would add its own "id" line and upset the list.
    QStringList noteKeys;
    for (const QString &line : lines) {
        const QString trimmed = line.trimmed();
        for (const char *key :
             {"attachments", "body", "createdAt", "id", "pinned", "tags", "title", "updatedAt"}) {
            if (trimmed.startsWith(u'"' + QString::fromLatin1(key) + QStringLiteral("\":")))
                noteKeys.append(QString::fromLatin1(key));
        }
    }
    EXPECT_EQ(noteKeys, QStringList({"attachments", "body", "createdAt", "id", "pinned", "tags",
                                     "title", "updatedAt"}));
    // Compact output would put everything on one line, so the line count tells the two layouts
    // apart.
    EXPECT_GT(lines.size(), 12);

    const auto read = Library::fromJson(json);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->notes.at(0).title, note.title);
}

TEST(LibraryFile, IsWrittenInTheFileFormat)
{
    Attachment attachment;
    attachment.id = attachmentId;
    attachment.name = u"a/b.png"_s;
    attachment.file = u"1B4E28BA-2FA1-11D2-883F-0016D3CCA427.png"_s;
    attachment.isImage = true;
    attachment.addedAt = utc("2024-02-29T23:59:59Z");
    Note note;
    note.id = noteId;
    note.title = u"Città"_s;
    note.setBody(u"riga\n\"due\""_s);
    note.tags = {u"viaggi"_s};
    note.createdAt = utc("2024-01-02T03:04:05Z");
    note.updatedAt = utc("2024-03-04T05:06:07Z");
    note.setAttachments({attachment});
    // Beyond 32 bits, and expected below as plain digits without an exponent or a decimal point.
    note.setMood(9000000000);
    RichRun run = RichTest::run(u"Città"_s);
    run.setBold(true);
    run.setSize(1.5);
    // A list that is set but empty is still written, as "tw": [], unlike fields left unset, which
    // have no key in the expected run.
    run.setTableWidths(QList<double>{});
    RichPara para;
    para.block = RichBlock::Heading;
    para.runs = {run};
    // Assigned to the field directly, not through setRich, so the body keeps its own text although
    // the rich text says something else. The second, default paragraph is expected as an empty
    // object.
    note.rich = RichDoc(QList<RichPara>{para, RichPara{}});
    Folder folder;
    folder.id = folderId;
    folder.name = u"Ricette"_s;
    folder.createdAt = utc("2024-01-01T00:00:00Z");
    folder.order = -2;
    Library library;
    library.folders = {folder};
    library.notes = {note};

    // In a raw string the backslashes are literal: \n in the body and \/ in the attachment name
    // are two characters each, as in the file. The text starts right at the brace and ends with
    // one newline after the last brace, and both count in the comparison.
    const QByteArray expected = R"({
  "folders": [
    {
      "createdAt": "2024-01-01T00:00:00Z",
      "id": "0E984725-C51C-4BF4-9960-E1C80E27ABA0",
      "name": "Ricette",
      "order": -2,
      "pinned": false
    }
  ],
  "notes": [
    {
      "attachments": [
        {
          "addedAt": "2024-02-29T23:59:59Z",
          "file": "1B4E28BA-2FA1-11D2-883F-0016D3CCA427.png",
          "id": "1B4E28BA-2FA1-11D2-883F-0016D3CCA427",
          "isImage": true,
          "name": "a\/b.png"
        }
      ],
      "body": "riga\n\"due\"",
      "createdAt": "2024-01-02T03:04:05Z",
      "id": "6F9619FF-8B86-D011-B42D-00C04FC964FF",
      "mood": 9000000000,
      "pinned": false,
      "rich": {
        "paras": [
          {
            "k": 2,
            "runs": [
              {
                "b": true,
                "t": "Città",
                "tw": [],
                "z": 1.5
              }
            ]
          },
          {}
        ]
      },
      "tags": [
        "viaggi"
      ],
      "title": "Città",
      "updatedAt": "2024-03-04T05:06:07Z"
    }
  ],
  "sections": [],
  "trash": []
}
)";
    EXPECT_EQ(library.toJson().toStdString(), expected.toStdString());
}

TEST(LibraryFile, WritesEveryTextAsJsonThatReadsBack)
{
    // Escapes, control characters, non-ASCII text and lone surrogates: an
    // independent JSON reader agrees with the file's own reader.
    const QString texts[] = {
            u"Tab\there, bell \a, form \f, back \b, DEL \x7f, \u2028 line, ￿"_s,
            u"\u0000 nul and \x1f unit, \\ and \" and / and //"_s,
            QString(QChar(0xD800)) + u"x"_s + QChar(0xDC00) + u"🌸"_s + QChar(0xD83C),
            QString(QChar(0xFDD0)) + u"\uE000"_s + QChar(0xDBFF),
            u"東京 e città 🍝"_s,
    };
    Library library;
    for (const QString &text : texts) {
        Note note;
        // Whole seconds, because the written form drops milliseconds and the notes are later
        // compared for equality.
        note.createdAt = utc("2024-01-02T03:04:05Z");
        note.updatedAt = note.createdAt;
        note.title = text;
        // The same text goes through title, tag and run, so the escaping is exercised in all three
        // places.
        note.tags = {text};
        RichPara para;
        para.runs = {RichTest::run(text)};
        note.rich = RichDoc(QList<RichPara>{para});
        library.notes.append(note);
    }
    const QByteArray json = library.toJson();
    EXPECT_EQ(json.count('/'), json.count("\\/"));
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    ASSERT_EQ(parseError.error, QJsonParseError::NoError);
    QString error;
    const auto read = Library::fromJson(json, &error);
    ASSERT_TRUE(read) << error.toStdString();
    for (qsizetype index = 0; index < library.notes.size(); ++index) {
        const QJsonObject written = document.object().value("notes")[index].toObject();
        // Compares against the source text, not against what the library read, so an error made
        // alike in writing and reading cannot cancel out.
        EXPECT_EQ(written.value("title").toString(), texts[index]) << index;
        EXPECT_EQ(read->notes.at(index), library.notes.at(index)) << index;
    }
    EXPECT_EQ(read->toJson(), json);
}

namespace {

// The line of a library's only note that holds its body.
QByteArray bodyLine(const Library &library)
{
    // Relies on one member per line and on line breaks inside the body being escaped, so the first
    // raw newline after the key ends the value. Any trailing comma is included, which is harmless
    // when two such lines are compared.
    const QByteArray json = library.toJson();
    const qsizetype from = json.indexOf("\"body\": ");
    return json.mid(from, json.indexOf('\n', from) - from);
}

} // namespace

// A body that is its document's text is written from the document's runs:
// the same bytes as the same text held apart, whole, and text that reads
// back as the document's.
TEST(LibraryFile, WritesABodyMadeOfItsRunsAsTheWholeText)
{
    // Makes one run per string, so a case decides exactly where the text is cut.
    const auto para = [](const QStringList &texts) {
        RichPara para;
        for (const QString &text : texts)
            para.runs.append(RichTest::run(text));
        return para;
    };
    QList<RichPara> longNote;
    for (int p = 0; p < 3000; ++p)
        longNote.append(para({u"Riga %1: città/\"virgolette\" \\ 🌸 e "_s.arg(p), u"日本"_s}));
    // The cases aim at the seams between runs. In the split pair, D83C ends one run and DF38
    // starts the next; together they are 🌸, so encoding each run by itself would give two lone
    // surrogates instead of one character.
    const struct
    {
        const char *name;
        QList<RichPara> paras;
    } cases[] = {
            {"a long note", longNote},
            {"empty paragraphs", {para({}), para({u"a"_s}), para({}), para({})}},
            {"escapes across runs", {para({u"\t\r/"_s, u"\\"_s, u"\""_s}), para({u"é"_s})}},
            {"a pair split between two runs",
             {para({u"a"_s + QChar(0xD83C), QChar(0xDF38) + u"b"_s})}},
            {"a pair split between paragraphs",
             {para({QString(QChar(0xD83C))}), para({QString(QChar(0xDF38))})}},
            {"a control character", {para({u"uno"_s}), para({u"x\x01y"_s})}},
            {"a lone surrogate", {para({u"uno"_s, QString(QChar(0xDC00))})}},
    };
    for (const auto &[name, paras] : cases) {
        Note rich;
        rich.setRich(RichDoc(paras));
        // Without this the case would compare the plain path with itself. The copy below drops its
        // rich text and sets the same body, and the second assertion confirms that it is written
        // the other way.
        ASSERT_TRUE(rich.bodyFollowsRich()) << name;
        Note apart = rich;
        apart.rich.reset();
        apart.setBody(rich.body());
        ASSERT_FALSE(apart.bodyFollowsRich()) << name;
        Library written;
        written.notes = {rich};
        Library whole;
        whole.notes = {apart};
        // Just the body lines are compared, since one note has rich text and the other does not,
        // so the whole files differ.
        EXPECT_EQ(bodyLine(written).toStdString(), bodyLine(whole).toStdString()) << name;
        const QJsonDocument read = QJsonDocument::fromJson(written.toJson());
        EXPECT_EQ(read.object().value("notes")[0].toObject().value("body").toString(), rich.body())
                << name;
    }
}

TEST(LibraryFile, KeepsSixtyFourBitIntegers)
{
    Library library = fullLibrary();
    // A double holds every whole number only up to 2^53, so passing this value through one would
    // round it to 9223372036854775808. The extremes therefore show that integers stay integers
    // both ways.
    library.folders[0].order = std::numeric_limits<qint64>::max();
    library.folders[1].order = std::numeric_limits<qint64>::min();
    library.folders[0].color = 4'000'000'000;
    library.sections[0].color = -5'000'000'000;
    library.sections[1].order = qint64(1) << 40;
    library.notes[0].setMood(qint64(1) << 53);
    // A reference into the library's own note, so the setters below change what is written.
    RichPara &para = library.notes[0].rich->paras[0];
    para.setIndent(3'000'000'000);
    para.setAlign(-7);
    para.runs[0].setColor(1'234'567'890'123);
    para.runs[0].setHighlight(-1);

    QString error;
    const auto read = Library::fromJson(library.toJson(), &error);
    ASSERT_TRUE(read) << error.toStdString();
    expectSameLibrary(*read, library);
    // Checks the digits in the text itself, which the round trip alone does not show.
    EXPECT_TRUE(library.toJson().contains("\"order\": 9223372036854775807"));
}

TEST(LibraryFile, ReadsValuesOutsideTheShownRangeAsStored)
{
    // Written by a whole number or a whole float beyond 32 bits; the views
    // bring them into range where they draw them.
    QJsonObject file = validFile();
    file = withElement(file, "folders", 0, setting("color", 3e10));
    // 2^31, one more than a signed 32-bit integer can hold.
    file = withElement(file, "folders", 0, setting("order", 2147483648.0));
    file = withElement(file, "notes", 0, setting("mood", -3e12));
    file = withElement(
            file, "notes", 0,
            setting("rich", QJsonObject{{"paras", QJsonArray{QJsonObject{{"indent", 5e9}}}}}));
    QByteArray json = bytes(file);
    // Spliced in as digits, so the number does not depend on how the JSON object would store it.
    // The replacement needs the section name and the space after the colon to match exactly;
    // otherwise the order never enters the text.
    json.replace("\"name\": \"SEZIONE\"", "\"name\": \"SEZIONE\", \"order\": 9223372036854775807");
    QString error;
    const auto read = Library::fromJson(json, &error);
    ASSERT_TRUE(read) << error.toStdString();
    EXPECT_EQ(read->folders.at(0).color, qint64(30'000'000'000));
    EXPECT_EQ(read->folders.at(0).order, qint64(2'147'483'648));
    EXPECT_EQ(read->notes.at(0).mood(), qint64(-3'000'000'000'000));
    EXPECT_EQ(read->notes.at(0).rich->paras.at(0).indent(), qint64(5'000'000'000));
    EXPECT_EQ(read->sections.at(0).order, std::numeric_limits<qint64>::max());
}

TEST(LibraryFile, WritesDatesAcrossTheWholeYearRange)
{
    struct Case
    {
        QDateTime date;
        const char *expected;
    };
    // Milliseconds are cut, not rounded: 23:59:59.999 stays 23:59:59. Other offsets are converted,
    // so 01:00 at +2 hours on 1 January 2024 becomes 23:00 on 31 December 2023. Dates outside
    // years 1 to 9999, and invalid ones, fall back to the epoch, which keeps the year at four
    // digits.
    const Case cases[] = {
            {QDateTime(QDate(1, 1, 1), QTime(0, 0), Qt::UTC), "0001-01-01T00:00:00Z"},
            {QDateTime(QDate(999, 12, 31), QTime(23, 59, 59, 999), Qt::UTC),
             "0999-12-31T23:59:59Z"},
            {QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), Qt::UTC), "9999-12-31T23:59:59Z"},
            {QDateTime(QDate(2024, 1, 1), QTime(1, 0), Qt::OffsetFromUTC, 2 * 3600),
             "2023-12-31T23:00:00Z"},
            {QDateTime(QDate(10000, 1, 1), QTime(0, 0), Qt::UTC), "1970-01-01T00:00:00Z"},
            {QDateTime(QDate(0, 1, 1), QTime(0, 0), Qt::UTC), "1970-01-01T00:00:00Z"},
            {QDateTime(), "1970-01-01T00:00:00Z"},
    };
    for (const Case &c : cases) {
        const QString text = LibraryJson::dateText(c.date);
        EXPECT_EQ(text, QString::fromLatin1(c.expected)) << c.expected;
        const auto read = LibraryJson::parseDate(text);
        ASSERT_TRUE(read) << c.expected;
        // Compared as text because the date read back may rightly differ from the original, which
        // can have milliseconds or be invalid.
        EXPECT_EQ(LibraryJson::dateText(*read), text);
    }
}

TEST(LibraryFile, WritesDatesToTheWholeSecondInUtc)
{
    Library library;
    Note note;
    note.createdAt =
            QDateTime(QDate(2024, 3, 1), QTime(12, 30, 15, 987), Qt::OffsetFromUTC, 2 * 3600);
    note.updatedAt = note.createdAt;
    library.notes = {note};
    const QJsonObject written = parsedObject(library.toJson()).value("notes")[0].toObject();
    // 12:30:15.987 at +2 hours is 10:30:15.987 in UTC, and the fraction is dropped.
    EXPECT_EQ(written.value("createdAt").toString(), u"2024-03-01T10:30:15Z"_s);

    const auto read = Library::fromJson(library.toJson());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->notes.at(0).createdAt, utc("2024-03-01T10:30:15Z"));
    EXPECT_EQ(read->notes.at(0).createdAt.time().msec(), 0);
}

// One invalid date costs that date alone, not the whole file: it is written as the epoch, which
// the reader accepts, so the library still loads.
TEST(LibraryFile, KeepsTheFileReadableWhenADateInMemoryIsInvalid)
{
    Library library;
    library.notes = {Note{}};
    library.notes[0].updatedAt = QDateTime();
    const auto read = Library::fromJson(library.toJson());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->notes.at(0).updatedAt, QDateTime::fromSecsSinceEpoch(0, Qt::UTC));
}
