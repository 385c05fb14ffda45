/*
 * Checks that the library file is written in one exact form and read back without loss, and that
 * damaged or foreign input is refused with an error. Tests of writing build a Library, call
 * toJson() and look at the bytes or at their parsed JSON; tests of reading take the JSON of
 * validFile(), edit it, and hand its bytes to Library::fromJson(). Round trips join the two
 * directions and compare the records. The helpers in the unnamed namespace hold no changing state,
 * so the tests do not depend on each other's order.
 */
#include "model/Models.h"
#include "support/QtPrinters.h"
#include "support/RichTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace {

// Fixed ids let the tests state the exact text expected in the file, and let notes and child
// folders refer to a known folder or section.
const QUuid noteId = QUuid::fromString(u"6F9619FF-8B86-D011-B42D-00C04FC964FF"_s);
const QUuid folderId = QUuid::fromString(u"0E984725-C51C-4BF4-9960-E1C80E27ABA0"_s);
const QUuid sectionId = QUuid::fromString(u"A3BB189E-8BF9-3888-9912-ACE4E6543002"_s);
const QUuid attachmentId = QUuid::fromString(u"1B4E28BA-2FA1-11D2-883F-0016D3CCA427"_s);

QDateTime utc(const char *text)
{
    // Parsing reports no error: text in another form gives an invalid date, so pass only full ISO
    // dates ending in Z.
    return QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
}

QStringList sortedKeys(const QJsonObject &object)
{
    QStringList keys = object.keys();
    // Sorting makes the comparison with a literal list depend on which keys exist and not on the
    // order they come in.
    keys.sort();
    return keys;
}

QJsonObject parsedObject(const QByteArray &bytes)
{
    // Input that is not a JSON object ends up as an empty object, so callers see missing keys and
    // no error.
    return QJsonDocument::fromJson(bytes).object();
}

// A library with every optional field set somewhere, and non-ASCII text.
Library fullLibrary()
{
    // The dates in this function are whole seconds, because the file stores no fraction; a date
    // with milliseconds would differ after a round trip.
    Attachment attachment;
    attachment.id = attachmentId;
    attachment.name = u"Foto del café ☕.png"_s;
    attachment.file = u"1B4E28BA-2FA1-11D2-883F-0016D3CCA427.png"_s;
    attachment.isImage = true;
    attachment.addedAt = utc("2024-02-29T23:59:59Z");

    Note note;
    note.id = noteId;
    note.title = u"Città e 東京 🌸"_s;
    // The body holds a newline, slashes, quotes and a backslash, all of which the writer has to
    // escape.
    note.setBody(u"Prima riga\nhttps://example.com/a/b e \"virgolette\" \\ fine"_s);
    note.folderID = folderId;
    note.tags = {u"viaggi"_s, u"日本"_s};
    note.pinned = true;
    note.createdAt = utc("2024-01-02T03:04:05Z");
    note.updatedAt = utc("2024-03-04T05:06:07Z");
    note.attachments = {attachment};
    note.sectionID = sectionId;
    note.journalDay = u"2024-03-04"_s;
    note.mood = 3;
    note.paper = u"washi"_s;
    RichPara para;
    para.runs = {RichTest::run(u"Città"_s), RichTest::link(u"🌸"_s, u"nota:Fiori/Piante"_s)};
    // An empty document is assigned first, since rich is unset in a new note and its paragraphs
    // cannot be reached until it has a value.
    note.rich = RichDoc();
    note.rich->paras = {para};

    Note plainNote;
    plainNote.title = u"Solo testo"_s;
    plainNote.createdAt = utc("2023-12-31T12:00:00Z");
    plainNote.updatedAt = plainNote.createdAt;

    Note deleted = plainNote;
    // Without a new id the trashed copy would share the id of plainNote. As the id is random, a
    // library from one call never equals that from another, and tests must hold on to one result.
    deleted.id = QUuid::createUuid();
    deleted.deletedAt = utc("2024-04-01T00:00:00Z");
    deleted.attachments = {attachment};

    Folder folder;
    folder.id = folderId;
    folder.name = u"Ricette/Dolci"_s;
    folder.createdAt = utc("2024-01-01T00:00:00Z");
    folder.sectionID = sectionId;
    folder.color = 4;
    folder.pinned = true;
    folder.defaultTag = u"cucina"_s;
    folder.order = 2;

    Folder child;
    child.name = u"Torte"_s;
    // Only the child has a parent and only the trashed note has a deletion date; the optional
    // fields are spread over several records.
    child.parentID = folderId;
    child.createdAt = utc("2024-01-01T00:00:01Z");

    Notebook section;
    section.id = sectionId;
    section.name = u"CASA"_s;
    section.color = 14;
    section.createdAt = utc("2023-06-01T10:00:00Z");
    // An order of 0 is stored as a key of its own, while the next section leaves the order unset,
    // so the two states are both covered.
    section.order = 0;

    Notebook unordered;
    unordered.name = u"LAVORO"_s;
    unordered.color = 0;
    unordered.createdAt = utc("2023-06-02T10:00:00Z");

    Library library;
    library.folders = {folder, child};
    library.notes = {note, plainNote};
    library.sections = {section, unordered};
    library.trash = {deleted};
    return library;
}

void expectSameLibrary(const Library &actual, const Library &expected)
{
    // EXPECT lets the comparison go on after a difference, so one failing run reports on all four
    // lists.
    EXPECT_EQ(actual.folders, expected.folders);
    EXPECT_EQ(actual.notes, expected.notes);
    EXPECT_EQ(actual.sections, expected.sections);
    EXPECT_EQ(actual.trash, expected.trash);
}

// A small valid file: one folder, one note with an attachment, one section,
// one trashed note with an attachment.
QJsonObject validFile()
{
    // toString(WithoutBraces) gives lower-case ids, which the reader accepts; the writer's upper
    // case is therefore visible as a change.
    const QJsonObject attachment{{"id", attachmentId.toString(QUuid::WithoutBraces)},
                                 {"name", "a.png"},
                                 {"file", "a.png"},
                                 {"isImage", true},
                                 {"addedAt", "2024-01-01T00:00:00Z"}};
    // Only the id is required in a note. Leaving out updatedAt, body, tags and pinned means that
    // reading this file already uses their defaults.
    const QJsonObject note{{"id", noteId.toString(QUuid::WithoutBraces)},
                           {"title", "Nota"},
                           {"createdAt", "2024-01-01T00:00:00Z"},
                           {"attachments", QJsonArray{attachment}}};
    // The trashed note starts as a copy, attachment included, and gets another id so that the two
    // notes stay distinct.
    QJsonObject trashed = note;
    trashed.insert("id", QUuid::createUuid().toString(QUuid::WithoutBraces));
    trashed.insert("deletedAt", "2024-02-01T00:00:00Z");
    return QJsonObject{
            {"folders", QJsonArray{QJsonObject{{"id", folderId.toString(QUuid::WithoutBraces)},
                                               {"name", "Cartella"}}}},
            {"notes", QJsonArray{note}},
            {"sections", QJsonArray{QJsonObject{{"id", sectionId.toString(QUuid::WithoutBraces)},
                                                {"name", "SEZIONE"},
                                                {"color", 1},
                                                {"createdAt", "2024-01-01T00:00:00Z"}}}},
            {"trash", QJsonArray{trashed}}};
}

QByteArray bytes(const QJsonObject &object)
{
    // The default output is indented, with a space after each colon. One test below replaces a
    // piece of this text and relies on that spacing.
    return QJsonDocument(object).toJson();
}

// Applies edit to element index of the list named list.
QJsonObject withElement(QJsonObject file, const QString &list, int index,
                        const std::function<void(QJsonObject &)> &edit)
{
    // value() and at() return copies, so the changed element has to go back into the array and the
    // array into the file. The file itself is a parameter by value, which leaves the caller's
    // object untouched. The index must be within the list.
    QJsonArray array = file.value(list).toArray();
    QJsonObject element = array.at(index).toObject();
    edit(element);
    array.replace(index, element);
    file.insert(list, array);
    return file;
}

QJsonObject withAttachment(const QJsonObject &file, const QString &list,
                           const std::function<void(QJsonObject &)> &edit)
{
    // Works on the first attachment of the first element, and so expects a list such as notes or
    // trash whose first element has one. It nests the same take out, edit, put back sequence
    // inside withElement().
    return withElement(file, list, 0, [&](QJsonObject &note) {
        QJsonArray attachments = note.value("attachments").toArray();
        QJsonObject attachment = attachments.at(0).toObject();
        edit(attachment);
        attachments.replace(0, attachment);
        note.insert("attachments", attachments);
    });
}

std::function<void(QJsonObject &)> setting(const QString &key, const QJsonValue &value)
{
    // The returned function outlives this call, so it keeps its own copies of key and value. A
    // null value leaves the key in place with null, which the reader may treat differently from a
    // key that is gone.
    return [=](QJsonObject &object) {
        object.insert(key, value);
    };
}

std::function<void(QJsonObject &)> removing(const QString &key)
{
    // This takes the key out altogether, which is how a missing required field is tested.
    return [=](QJsonObject &object) {
        object.remove(key);
    };
}

} // namespace

// The library is written, read and written again. Equal records show that nothing is lost, and
// equal bytes show that saving an unchanged library gives the same file.
TEST(LibraryFile, RoundTripsEveryField)
{
    // One object serves for all comparisons, because a second call of fullLibrary() would have
    // another id in its trash.
    const Library library = fullLibrary();
    QString error;
    const auto read = Library::fromJson(library.toJson(), &error);
    ASSERT_TRUE(read) << error.toStdString();
    expectSameLibrary(*read, library);
    EXPECT_EQ(read->toJson(), library.toJson());
}

// Default records show which keys are written without any value being set. A missing key or an
// additional one both fail, so a new field has to be optional or be added here. The color of a
// section is among them, whereas the color of a folder is not.
TEST(LibraryFile, WritesExactlyTheAlwaysWrittenKeysOfBareRecords)
{
    Library library;
    library.folders = {Folder{}};
    library.notes = {Note{}};
    library.sections = {Notebook{}};
    // The note needs one attachment, or there would be no attachment object whose keys could be
    // checked.
    library.notes[0].attachments = {Attachment{}};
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

// The counts are the fixed keys plus the optional ones. A note has 8 and 7 more: folderID,
// sectionID, journalDay, mood, paper, rich and deletedAt. A folder has 4 and 5 more, and a section
// has 4 and its order.
TEST(LibraryFile, WritesOptionalKeysWhenPresent)
{
    Library library = fullLibrary();
    // fullLibrary() sets no deletion date on this note and no parent on this folder, so both are
    // added to reach the full number of keys.
    library.notes[0].deletedAt = QDateTime::currentDateTimeUtc();
    library.folders[0].parentID = QUuid::createUuid();
    const QJsonObject file = parsedObject(library.toJson());
    const QJsonObject note = file.value("notes").toArray().at(0).toObject();
    EXPECT_EQ(note.size(), 15);
    EXPECT_EQ(file.value("folders").toArray().at(0).toObject().size(), 9);
    EXPECT_EQ(file.value("sections").toArray().at(0).toObject().size(), 5);
    EXPECT_EQ(note.value("mood"), QJsonValue(3));
    EXPECT_EQ(note.value("folderID"),
              QJsonValue(folderId.toString(QUuid::WithoutBraces).toUpper()));
    EXPECT_TRUE(note.value("rich").isObject());
}

// Pins down the look of the file: indented, keys in ascending order, slashes written with a
// backslash before them, and other scripts kept as they are.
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
    // Equal counts mean that no slash stands without its backslash.
    EXPECT_EQ(json.count('/'), json.count("\\/"));
    EXPECT_FALSE(json.contains("\\u")); // non-ASCII text stays UTF-8

    // One member per line, keys in ascending order within the note.
    const QStringList lines = QString::fromUtf8(json).split(u'\n');
    // The keys are collected in the order in which the lines come. This works because the library
    // has a single note with no attachments and no folder; another record would add its own id or
    // createdAt line and change the list.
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
    // Compact output would be one line, so the number of lines confirms the indentation.
    EXPECT_GT(lines.size(), 12);

    const auto read = Library::fromJson(json);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->notes.at(0).title, note.title);
}

// Compares the whole output with a literal file, byte for byte. Any change to key names, order,
// indentation, escapes or the final newline fails here, and would also change the files that users
// already have.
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
    note.attachments = {attachment};
    // Nine thousand million is beyond 32 bits and must appear with all its digits, not in exponent
    // form.
    note.mood = 9000000000;
    RichRun run = RichTest::run(u"Città"_s);
    run.bold = true;
    run.size = 1.5;
    // An empty list is not the same as an unset one: it is written as an empty array, while unset
    // fields of the run leave no key.
    run.tableWidths = QList<double>{};
    RichPara para;
    para.block = RichBlock::Heading;
    para.runs = {run};
    // The second paragraph has only default values and comes out as an empty object, which shows
    // that a paragraph writes just what differs from its defaults.
    note.rich = RichDoc(QList<RichPara>{para, RichPara{}});
    Folder folder;
    folder.id = folderId;
    folder.name = u"Ricette"_s;
    folder.createdAt = utc("2024-01-01T00:00:00Z");
    folder.order = -2;
    Library library;
    library.folders = {folder};
    library.notes = {note};

    // In a raw string the backslashes are literal, so the escaped newline, quotes and slash stand
    // here as they do in the file. The text ends with a newline after the last brace, and the
    // writer must produce that too.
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
    // Both sides become std::string so that a failure prints as text.
    EXPECT_EQ(library.toJson().toStdString(), expected.toStdString());
}

// The third text has surrogates without a partner: a high one before x, a low one after it, and a
// high one at the end, next to a flower that is a proper pair. The second starts with a NUL, which
// the string literal keeps because it carries its own length.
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
        note.createdAt = utc("2024-01-02T03:04:05Z");
        // Both dates are whole seconds, so the notes can be compared as a whole after reading.
        note.updatedAt = note.createdAt;
        note.title = text;
        // The same text goes into the title, a tag and a run, since each is written at a different
        // place in the file.
        note.tags = {text};
        RichPara para;
        para.runs = {RichTest::run(text)};
        note.rich = RichDoc(QList<RichPara>{para});
        library.notes.append(note);
    }
    const QByteArray json = library.toJson();
    EXPECT_EQ(json.count('/'), json.count("\\/"));
    QJsonParseError parseError;
    // Qt's parser reads the bytes first, so an error shared by the library's own writer and reader
    // cannot hide behind a clean round trip.
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    ASSERT_EQ(parseError.error, QJsonParseError::NoError);
    QString error;
    const auto read = Library::fromJson(json, &error);
    ASSERT_TRUE(read) << error.toStdString();
    for (qsizetype index = 0; index < library.notes.size(); ++index) {
        const QJsonObject written = document.object().value("notes")[index].toObject();
        EXPECT_EQ(written.value("title").toString(), texts[index]) << index;
        EXPECT_EQ(read->notes.at(index), library.notes.at(index)) << index;
    }
    EXPECT_EQ(read->toJson(), json);
}

// Numbers must not pass through a double on the way. The largest 64-bit integer would be rounded
// there, and 9223372036854775807 would come back as 9223372036854775808.
TEST(LibraryFile, KeepsSixtyFourBitIntegers)
{
    Library library = fullLibrary();
    library.folders[0].order = std::numeric_limits<qint64>::max();
    library.folders[1].order = std::numeric_limits<qint64>::min();
    // 4'000'000'000 is above 2'147'483'647, the largest signed 32-bit value, so storing it in an
    // int would change it.
    library.folders[0].color = 4'000'000'000;
    library.sections[0].color = -5'000'000'000;
    library.sections[1].order = qint64(1) << 40;
    library.notes[0].mood = qint64(1) << 53;
    // This is a reference into the library, so the values set through it are part of what is
    // written.
    RichPara &para = library.notes[0].rich->paras[0];
    para.indent = 3'000'000'000;
    para.align = -7;
    para.runs[0].color = 1'234'567'890'123;
    para.runs[0].highlight = -1;

    QString error;
    const auto read = Library::fromJson(library.toJson(), &error);
    ASSERT_TRUE(read) << error.toStdString();
    expectSameLibrary(*read, library);
    // The round trip alone could succeed with some other notation, so the digits are also looked
    // for in the text.
    EXPECT_TRUE(library.toJson().contains("\"order\": 9223372036854775807"));
}

TEST(LibraryFile, ReadsValuesOutsideTheShownRangeAsStored)
{
    // Written by a whole number or a whole float beyond 32 bits; the views
    // bring them into range where they draw them.
    QJsonObject file = validFile();
    file = withElement(file, "folders", 0, setting("color", 3e10));
    // 2147483648 is one more than a signed 32-bit integer can hold, the first value at which a
    // narrower type would fail.
    file = withElement(file, "folders", 0, setting("order", 2147483648.0));
    file = withElement(file, "notes", 0, setting("mood", -3e12));
    file = withElement(
            file, "notes", 0,
            setting("rich", QJsonObject{{"paras", QJsonArray{QJsonObject{{"indent", 5e9}}}}}));
    QByteArray json = bytes(file);
    // The order is placed in the finished text, so its digits reach the reader exactly as typed.
    // If the pattern did not match, the order would stay unset and the last check would fail.
    json.replace("\"name\": \"SEZIONE\"", "\"name\": \"SEZIONE\", \"order\": 9223372036854775807");
    QString error;
    const auto read = Library::fromJson(json, &error);
    ASSERT_TRUE(read) << error.toStdString();
    EXPECT_EQ(read->folders.at(0).color, qint64(30'000'000'000));
    EXPECT_EQ(read->folders.at(0).order, qint64(2'147'483'648));
    EXPECT_EQ(read->notes.at(0).mood, qint64(-3'000'000'000'000));
    EXPECT_EQ(read->notes.at(0).rich->paras.at(0).indent, qint64(5'000'000'000));
    EXPECT_EQ(read->sections.at(0).order, std::numeric_limits<qint64>::max());
}

// Years 1 to 9999 are written with four digits. Anything else, such as year 10000, the year 0 that
// QDate does not have, or an invalid date, becomes the start of 1970, so the file always gets a
// date that can be read.
TEST(LibraryFile, WritesDatesAcrossTheWholeYearRange)
{
    struct Case
    {
        QDateTime date;
        const char *expected;
    };
    // The fraction is cut and not rounded: 23:59:59.999 stays at second 59. A local time is moved
    // to UTC first, so 01:00 at two hours ahead becomes 23:00 on the day before.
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
        // The texts are compared, not the dates, because the original may have had a fraction or
        // been replaced by 1970.
        EXPECT_EQ(LibraryJson::dateText(*read), text);
    }
}

// 12:30:15.987 at two hours ahead is written as 10:30:15Z. Rounding would give second 16, and a
// note could then seem newer than it is.
TEST(LibraryFile, WritesDatesToTheWholeSecondInUtc)
{
    Library library;
    Note note;
    note.createdAt =
            QDateTime(QDate(2024, 3, 1), QTime(12, 30, 15, 987), Qt::OffsetFromUTC, 2 * 3600);
    note.updatedAt = note.createdAt;
    library.notes = {note};
    const QJsonObject written = parsedObject(library.toJson()).value("notes")[0].toObject();
    EXPECT_EQ(written.value("createdAt").toString(), u"2024-03-01T10:30:15Z"_s);

    const auto read = Library::fromJson(library.toJson());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->notes.at(0).createdAt, utc("2024-03-01T10:30:15Z"));
    EXPECT_EQ(read->notes.at(0).createdAt.time().msec(), 0);
}

// The reader rejects an empty or malformed date together with the whole file, so writing an
// invalid date as such would lock the user out of the library. The start of 1970 is stored in its
// place.
TEST(LibraryFile, KeepsTheFileReadableWhenADateInMemoryIsInvalid)
{
    Library library;
    library.notes = {Note{}};
    library.notes[0].updatedAt = QDateTime();
    const auto read = Library::fromJson(library.toJson());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->notes.at(0).updatedAt, QDateTime::fromSecsSinceEpoch(0, Qt::UTC));
}

// Both the accepted and the refused forms are fixed here, since a refused date costs the whole
// file. Offsets are optional in style, with or without a colon, but a zone must be there: a time
// without one could not be placed in UTC.
TEST(LibraryFile, ReadsDateForms)
{
    struct Case
    {
        const char *text;
        const char *expected; // nullptr: rejected
    };
    // Each expected text is the same moment in UTC. For the leap second at +01:00, 00:59:60 is
    // first taken as 00:59:59 and then moved back an hour to 23:59:59 of the previous year.
    const Case cases[] = {
            {"2024-03-01T10:00:00Z", "2024-03-01T10:00:00.000Z"},
            {"2024-03-01T10:00:00.123Z", "2024-03-01T10:00:00.123Z"},
            {"2024-03-01T10:00:00.5Z", "2024-03-01T10:00:00.500Z"},
            {"2024-03-01T10:00:00.123456789Z", "2024-03-01T10:00:00.123Z"},
            {"2024-03-01T12:00:00+02:00", "2024-03-01T10:00:00.000Z"},
            {"2024-03-01T12:00:00+0200", "2024-03-01T10:00:00.000Z"},
            {"2024-02-29T23:30:00-01:30", "2024-03-01T01:00:00.000Z"},
            {"2024-03-01T10:00:00.250+05:30", "2024-03-01T04:30:00.250Z"},
            // A leap second is the last second of its minute.
            {"2016-12-31T23:59:60Z", "2016-12-31T23:59:59.000Z"},
            {"2016-12-31T23:59:60.5Z", "2016-12-31T23:59:59.500Z"},
            {"2017-01-01T00:59:60+01:00", "2016-12-31T23:59:59.000Z"},
            {"2024-03-01T10:00:61Z", nullptr},
            {"2024-03-01", nullptr},
            {"2024-03-01T10:00:00", nullptr},
            {"2024-03-01 10:00:00Z", nullptr},
            {"2024-03-01T10:00Z", nullptr},
            {"2023-02-29T10:00:00Z", nullptr},
            {"2024-13-01T10:00:00Z", nullptr},
            {"2024-03-01T24:00:00Z", nullptr},
            {"2024-03-01T10:00:00.Z", nullptr},
            {"2024-03-01T10:00:00+25:00", nullptr},
            {" 2024-03-01T10:00:00Z", nullptr},
            {"2024-03-01T10:00:00Z ", nullptr},
            {"२०२४-03-01T10:00:00Z", nullptr},
            {"ieri", nullptr},
            {"", nullptr},
    };
    for (const Case &c : cases) {
        // The text is decoded as UTF-8 because one case has digits of another script, which must
        // be refused even though they are digits.
        const auto date = LibraryJson::parseDate(QString::fromUtf8(c.text));
        if (!c.expected) {
            EXPECT_FALSE(date) << c.text;
            continue;
        }
        // Stops the test when parsing fails, because the lines below dereference the result.
        ASSERT_TRUE(date) << c.text;
        EXPECT_EQ(*date, QDateTime::fromString(QString::fromLatin1(c.expected), Qt::ISODateWithMs))
                << c.text;
        // Date and time up to the seconds take 19 characters. The rest differs by design, as the
        // expected text has milliseconds and the written one has not.
        EXPECT_EQ(LibraryJson::dateText(*date).left(19), QString::fromLatin1(c.expected).left(19));
    }
}

// Runs the leap second through the complete reader, to show that the file still opens and that the
// other fields of the note are intact.
TEST(LibraryFile, ALeapSecondDateDoesNotMakeTheFileUnreadable)
{
    Library library;
    library.notes = {Note{}};
    library.notes[0].title = u"Capodanno"_s;
    QByteArray bytes = library.toJson();
    // The text to be replaced is obtained from the same function that wrote it, so it matches
    // whatever time the new note received.
    const QByteArray written = LibraryJson::dateText(library.notes[0].createdAt).toUtf8();
    bytes.replace(written, "2016-12-31T23:59:60Z");
    const auto read = Library::fromJson(bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->notes.at(0).createdAt, utc("2016-12-31T23:59:59Z"));
    EXPECT_EQ(read->notes.at(0).title, u"Capodanno"_s);
}

// Ids may come in either case but are written in one. The refused forms are near misses, each
// wrong in a single way, so that a more lenient parser would be noticed.
TEST(LibraryFile, ReadsUuidsInEitherCaseAndWritesThemUpperCase)
{
    const QString lower = u"6f9619ff-8b86-d011-b42d-00c04fc964ff"_s;
    ASSERT_TRUE(LibraryJson::parseUuid(lower));
    EXPECT_EQ(*LibraryJson::parseUuid(lower), noteId);
    EXPECT_EQ(LibraryJson::uuidText(noteId), lower.toUpper());
    for (const QString &bad :
         {u"{6F9619FF-8B86-D011-B42D-00C04FC964FF}"_s, u"6F9619FF8B86D011B42D00C04FC964FF"_s,
          u"6F9619FF-8B86-D011-B42D-00C04FC964F"_s, u"6F9619FF-8B86-D011-B42D-00C04FC964FG"_s,
          u"6F9619FF-8B86-D011-B42D_00C04FC964FF"_s, u"６F9619FF-8B86-D011-B42D-00C04FC964FF"_s,
          u""_s}) {
        EXPECT_FALSE(LibraryJson::parseUuid(bad)) << bad.toStdString();
    }
    // Zeros are a valid id and parse to the null QUuid. Comparing with the value fails for an
    // empty result, so this tells success from refusal.
    EXPECT_EQ(LibraryJson::parseUuid(u"00000000-0000-0000-0000-000000000000"_s), QUuid());

    QJsonObject file = validFile();
    file = withElement(file, "notes", 0,
                       setting("folderID", folderId.toString(QUuid::WithoutBraces)));
    const auto read = Library::fromJson(bytes(file));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->notes.at(0).id, noteId);
    const QByteArray written = read->toJson();
    EXPECT_TRUE(written.contains(LibraryJson::uuidText(noteId).toLatin1()));
    EXPECT_TRUE(written.contains(LibraryJson::uuidText(folderId).toLatin1()));
    // The file that was read had the lower-case spelling, so its absence proves that the id was
    // converted and not copied through.
    EXPECT_FALSE(written.contains(lower.toLatin1()));
}

// Takes QUuid as the reference for the id functions. The null id and the one with all bits set are
// the extremes, and the random ones vary the digits between them.
TEST(LibraryFile, IdsRoundTripAsQUuidWritesAndReadsThem)
{
    QList<QUuid> ids = {QUuid(), QUuid::fromString(u"FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF"_s)};
    for (int count = 0; count < 50; ++count)
        ids.append(QUuid::createUuid());
    for (const QUuid &id : ids) {
        const QString text = id.toString(QUuid::WithoutBraces);
        EXPECT_EQ(LibraryJson::uuidText(id), text.toUpper());
        EXPECT_EQ(LibraryJson::parseUuid(text), id) << text.toStdString();
        EXPECT_EQ(LibraryJson::parseUuid(text.toUpper()), id) << text.toStdString();
    }
}

// Keys the program does not know are no error, but they do not survive saving either. They are
// placed at four levels, down to an attachment in the trash.
TEST(LibraryFile, DropsUnknownKeys)
{
    QJsonObject file = validFile();
    file.insert("version", 2);
    file = withElement(file, "notes", 0, setting("colour", "rosso"));
    file = withElement(file, "folders", 0, setting("icon", QJsonObject{{"x", 1}}));
    file = withAttachment(file, "trash", setting("size", 1024));
    const auto read = Library::fromJson(bytes(file));
    ASSERT_TRUE(read);
    const QByteArray written = read->toJson();
    // The search covers values as well as keys, so these words were chosen not to appear elsewhere
    // in the file.
    for (const char *key : {"version", "colour", "icon", "size"})
        EXPECT_FALSE(written.contains(key)) << key;
}

// The first file differs from the second only in the braces of its id and must fail, which shows
// that the id form is checked when the rest is fine.
TEST(LibraryFile, FillsDefaultsOfANoteWithOnlyAnId)
{
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const QJsonObject file{{"folders", QJsonArray()},
                           {"notes", QJsonArray{QJsonObject{{"id", noteId.toString()}}}}};
    // QUuid::toString() has braces: not the stored form.
    EXPECT_FALSE(Library::fromJson(bytes(file)));

    const QJsonObject bare{
            {"folders", QJsonArray()},
            {"notes", QJsonArray{QJsonObject{{"id", noteId.toString(QUuid::WithoutBraces)}}}}};
    const auto read = Library::fromJson(bytes(bare));
    // Together with the reading taken at the start, this bounds the default createdAt, whose exact
    // value cannot be known in advance.
    const QDateTime after = QDateTime::currentDateTimeUtc();
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->sections.isEmpty());
    EXPECT_TRUE(read->trash.isEmpty());
    const Note &note = read->notes.at(0);
    EXPECT_EQ(note.id, noteId);
    EXPECT_TRUE(note.title.isEmpty());
    EXPECT_TRUE(note.body().isEmpty());
    EXPECT_TRUE(note.tags.isEmpty());
    EXPECT_FALSE(note.pinned);
    EXPECT_TRUE(note.attachments.isEmpty());
    EXPECT_FALSE(note.folderID || note.sectionID || note.journalDay || note.mood || note.deletedAt
                 || note.paper || note.rich);
    EXPECT_GE(note.createdAt, before);
    EXPECT_LE(note.createdAt, after);
    // With both dates missing, updatedAt follows createdAt exactly; a second look at the clock
    // could give a later time.
    EXPECT_EQ(note.updatedAt, note.createdAt);

    const QJsonObject written = parsedObject(read->toJson());
    // Eight is the number of keys that a bare note writes, so none of the unset fields was stored
    // as null.
    EXPECT_EQ(written.value("notes")[0].toObject().size(), 8);
    EXPECT_TRUE(written.value("sections").isArray());
    EXPECT_TRUE(written.value("trash").isArray());
}

// Null stands for absence where a field is optional or has a default. Required fields are
// stricter: a null id, attachment name or list of notes is refused in a later test.
TEST(LibraryFile, DefaultsOfOtherRecords)
{
    QJsonObject file = validFile();
    file = withElement(file, "notes", 0, setting("createdAt", "2024-05-06T07:08:09Z"));
    file = withElement(file, "notes", 0, setting("title", QJsonValue::Null));
    file = withElement(file, "notes", 0, setting("folderID", QJsonValue::Null));
    file = withElement(file, "notes", 0, setting("mood", QJsonValue::Null));
    file = withElement(file, "notes", 0, setting("rich", QJsonValue::Null));
    file = withElement(file, "folders", 0, setting("color", QJsonValue::Null));
    file.insert("trash", QJsonValue::Null);
    const QDateTime before = QDateTime::currentDateTimeUtc();
    QString error;
    const auto read = Library::fromJson(bytes(file), &error);
    ASSERT_TRUE(read) << error.toStdString();
    const Note &note = read->notes.at(0);
    EXPECT_EQ(note.updatedAt, utc("2024-05-06T07:08:09Z"));
    EXPECT_TRUE(note.title.isEmpty());
    EXPECT_FALSE(note.folderID || note.mood || note.rich);
    EXPECT_TRUE(read->trash.isEmpty());
    const Folder &folder = read->folders.at(0);
    // validFile() gives its folder no createdAt, so the reader must have used the time of reading.
    EXPECT_GE(folder.createdAt, before);
    EXPECT_FALSE(folder.color);
    EXPECT_FALSE(folder.pinned);
}

// What counts is the value and not the notation, so 3.0 is a valid color, and order accepts
// negative numbers.
TEST(LibraryFile, AcceptsWholeNumbersWrittenAsFloats)
{
    QJsonObject file = validFile();
    file = withElement(file, "folders", 0, setting("color", 3.0));
    file = withElement(file, "sections", 0, setting("order", -2));
    const auto read = Library::fromJson(bytes(file));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->folders.at(0).color, 3);
    EXPECT_EQ(read->sections.at(0).order, -2);
}

// Each case breaks one thing in an otherwise good file. The reader must refuse all of it, since
// dropping just the bad part would lose that data at the next save, and its error must mention the
// key or the index.
TEST(LibraryFile, RejectsTheWholeFileOnOneBadElement)
{
    struct Case
    {
        const char *name;
        QJsonObject file;
        const char *errorMentions;
    };
    const QJsonObject good = validFile();
    // Each variant is a copy, and editing it does not touch good, which the later cases still use.
    QJsonObject noFolders = good;
    noFolders.remove("folders");
    QJsonObject noNotes = good;
    noNotes.remove("notes");
    QJsonObject nullNotes = good;
    nullNotes.insert("notes", QJsonValue::Null);
    QJsonObject notesObject = good;
    notesObject.insert("notes", QJsonObject());
    QJsonObject noteNotObject = good;
    noteNotObject.insert("notes", QJsonArray{1});

    // Some values are wrong only by range or form: 1e19 is a whole number but exceeds the 64-bit
    // maximum of about 9.22e18, and a date without a time is not a full date.
    const Case cases[] = {
            {"missing folders", noFolders, "folders"},
            {"missing notes", noNotes, "notes"},
            {"null notes", nullNotes, "notes"},
            {"notes not an array", notesObject, "notes"},
            {"note not an object", noteNotObject, "notes[0]"},
            {"attachment without isImage in the trash",
             withAttachment(good, "trash", removing("isImage")), "isImage"},
            {"attachment with a bad date",
             withAttachment(good, "notes", setting("addedAt", "ieri")), "addedAt"},
            {"attachment with a null name",
             withAttachment(good, "notes", setting("name", QJsonValue::Null)), "name"},
            {"section without color", withElement(good, "sections", 0, removing("color")), "color"},
            {"section without createdAt", withElement(good, "sections", 0, removing("createdAt")),
             "createdAt"},
            {"folder without name", withElement(good, "folders", 0, removing("name")), "name"},
            {"note without id", withElement(good, "notes", 0, removing("id")), "id"},
            {"note with a null id", withElement(good, "notes", 0, setting("id", QJsonValue::Null)),
             "id"},
            {"note id not a UUID", withElement(good, "notes", 0, setting("id", "nota-1")), "id"},
            {"note id a number", withElement(good, "notes", 0, setting("id", 7)), "id"},
            {"pinned as a number", withElement(good, "notes", 0, setting("pinned", 1)), "pinned"},
            {"title as a number", withElement(good, "notes", 0, setting("title", 1)), "title"},
            {"a tag not a string",
             withElement(good, "notes", 0, setting("tags", QJsonArray{"a", 2})), "tags[1]"},
            {"tags as a string", withElement(good, "notes", 0, setting("tags", "a")), "tags"},
            {"mood as a string", withElement(good, "notes", 0, setting("mood", "3")), "mood"},
            {"mood with a fraction", withElement(good, "notes", 0, setting("mood", 2.5)), "mood"},
            {"mood beyond 64 bits", withElement(good, "notes", 0, setting("mood", 1e19)), "mood"},
            {"color with a fraction", withElement(good, "folders", 0, setting("color", 1.5)),
             "color"},
            {"plain date", withElement(good, "notes", 0, setting("updatedAt", "2024-03-01")),
             "updatedAt"},
            {"deletedAt garbage", withElement(good, "trash", 0, setting("deletedAt", "domani")),
             "deletedAt"},
            {"section id with braces",
             withElement(good, "notes", 0, setting("sectionID", sectionId.toString())),
             "sectionID"},
            {"rich not an object", withElement(good, "notes", 0, setting("rich", "testo")), "rich"},
            {"rich without paras", withElement(good, "notes", 0, setting("rich", QJsonObject())),
             "rich"},
            {"rich paragraph of an unknown kind",
             withElement(
                     good, "notes", 0,
                     setting("rich", QJsonObject{{"paras", QJsonArray{QJsonObject{{"k", 6}}}}})),
             "rich"},
            {"attachments not an array",
             withElement(good, "notes", 0, setting("attachments", QJsonObject())), "attachments"},
    };
    // Shows that the base file is valid, so each refusal below comes from the edit made to it.
    ASSERT_TRUE(Library::fromJson(bytes(good)));
    for (const Case &c : cases) {
        QString error;
        EXPECT_FALSE(Library::fromJson(bytes(c.file), &error)) << c.name;
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.errorMentions)))
                << c.name << ": " << error.toStdString();
    }
}

// Failures before any record is reached must be reported like the others, with an error text. A
// bare null or array is valid JSON but still no library.
TEST(LibraryFile, RejectsBytesThatAreNotALibraryObject)
{
    const QByteArray cases[] = {"",
                                "   ",
                                "null",
                                "[]",
                                "\"library\"",
                                "{",
                                "{\"folders\": [],}",
                                "\xEF\xBB\xBF",
                                "\xFF\xFE{}",
                                QByteArray("{\"folders\":[],\0}", 16)};
    for (const QByteArray &bytes : cases) {
        QString error;
        EXPECT_FALSE(Library::fromJson(bytes, &error)) << bytes.toHex().constData();
        EXPECT_FALSE(error.isEmpty());
    }
    // These nest 100000 and 5000 levels deep and must fail in the ordinary way, without using up
    // the stack. They also call the reader without an error argument, which is optional.
    EXPECT_FALSE(Library::fromJson(QByteArray(100000, '[')));
    EXPECT_FALSE(Library::fromJson("{\"folders\":[],\"notes\":[" + QByteArray(5000, '{')));
}

// Notes with equal ids are all kept and stay in file order, so a file with duplicates loses no
// text. Spelling the id in lower case makes no difference to the value.
TEST(LibraryFile, KeepsElementsThatShareAnIdInFileOrder)
{
    QJsonObject file = validFile();
    QJsonArray notes = file.value("notes").toArray();
    QJsonObject second = notes.at(0).toObject();
    second.insert("title", "Seconda");
    QJsonObject lower = second;
    lower.insert("id", noteId.toString(QUuid::WithoutBraces).toLower());
    lower.insert("title", "Terza");
    notes.append(second);
    notes.append(lower);
    file.insert("notes", notes);
    const auto read = Library::fromJson(bytes(file));
    ASSERT_TRUE(read);
    ASSERT_EQ(read->notes.size(), 3);
    EXPECT_EQ(read->notes.at(0).title, u"Nota"_s);
    EXPECT_EQ(read->notes.at(1).title, u"Seconda"_s);
    EXPECT_EQ(read->notes.at(2).title, u"Terza"_s);
    for (const Note &note : read->notes)
        EXPECT_EQ(note.id, noteId);
    // The dates are whole seconds, so a second trip through the file can be compared note by note.
    EXPECT_EQ(Library::fromJson(read->toJson())->notes, read->notes);
}

// The prefixes tested end before the last brace: for a file of 100 bytes the lengths run from 0 to
// 97, leaving out the shapes where only the trailing newline is gone.
TEST(LibraryFile, NeverCrashesOnDamagedFiles)
{
    const QByteArray good = fullLibrary().toJson();
    // Every truncation of a valid file fails to read.
    for (qsizetype length = 0; length < good.size() - 2; ++length)
        EXPECT_FALSE(Library::fromJson(good.left(length))) << length;

    // Random bytes and random damage: any result, but a clean one.
    QRandomGenerator random(20240301);
    // Counts the damaged files that still read, for the check after the loop.
    int readable = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray damaged = good;
        const int changes = 1 + random.bounded(4);
        for (int change = 0; change < changes; ++change) {
            // The position may hit the structure or the inside of a text, and the new byte may
            // equal the old one, so either outcome is allowed.
            const auto at = random.bounded(damaged.size());
            damaged[at] = char(random.bounded(256));
        }
        QString error;
        const auto read = Library::fromJson(damaged, &error);
        if (read) {
            ++readable;
            // A library that was accepted must be one that can be saved and opened again, even if
            // the damage changed its contents.
            EXPECT_TRUE(Library::fromJson(read->toJson()));
        } else {
            EXPECT_FALSE(error.isEmpty());
        }
    }
    // If all 3000 were readable, the reader would be ignoring errors in the structure.
    EXPECT_LT(readable, 3000);
    for (int round = 0; round < 300; ++round) {
        // bounded(2000) excludes 2000, so the noise is 0 to 1999 bytes long, and an empty array
        // has to be refused too.
        QByteArray noise(random.bounded(2000), '\0');
        for (char &byte : noise)
            byte = char(random.bounded(256));
        EXPECT_FALSE(Library::fromJson(noise));
    }
}
