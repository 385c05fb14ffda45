/*
 * Checks how library files are read: which dates, ids, numbers and records are accepted, what is
 * filled in when a key is absent or null, and what makes the whole file fail. The tests edit the
 * JSON from validFile(), or write a Library with toJson(), and give the bytes to
 * Library::fromJson(), which yields a library or an empty result with an error text. Several tests
 * write the result again to see that nothing unwanted survives. The date and id parsers of
 * LibraryJson are also tested alone.
 */
#include "LibraryFileFixture.h"

#include <QRandomGenerator>

#include <limits>

using namespace libraryfile;

// A date needs the day, a T, the time with seconds and a zone, which may be Z or an offset with or
// without a colon. Fractions are optional, but a point must have digits after it, and digits
// beyond milliseconds do not change the result. Spaces around the text, days that do not exist,
// hour 24 and digits outside ASCII are refused.
TEST(LibraryFile, ReadsDateForms)
{
    struct Case
    {
        const char *text;
        const char *expected; // nullptr: rejected
    };
    // Expected values are in UTC, so the offset is taken off the local time: 23:30 on 29 February
    // at -01:30 becomes 01:00 on 1 March, and 10:00:00.250 at +05:30 becomes 04:30:00.250.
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
        const auto date = LibraryJson::parseDate(QString::fromUtf8(c.text));
        if (!c.expected) {
            EXPECT_FALSE(date) << c.text;
            continue;
        }
        // This has to be an ASSERT, since the next check dereferences the result.
        ASSERT_TRUE(date) << c.text;
        EXPECT_EQ(*date, QDateTime::fromString(QString::fromLatin1(c.expected), Qt::ISODateWithMs))
                << c.text;
        // The first 19 characters run up to the seconds, as in 2024-03-01T10:00:00. Cutting there
        // leaves out the milliseconds of the expected text and compares only date and time.
        EXPECT_EQ(LibraryJson::dateText(*date).left(19), QString::fromLatin1(c.expected).left(19));
    }
}

// Second 60 is valid in a date but QTime has no such value. One date like this must cost at most a
// second of accuracy, not the whole library.
TEST(LibraryFile, ALeapSecondDateDoesNotMakeTheFileUnreadable)
{
    Library library;
    library.notes = {Note{}};
    library.notes[0].title = u"Capodanno"_s;
    QByteArray bytes = library.toJson();
    const QByteArray written = LibraryJson::dateText(library.notes[0].createdAt).toUtf8();
    // The date is swapped in the finished bytes because a QDateTime cannot hold second 60. It
    // replaces each place where the same text occurs, so updatedAt may change too.
    bytes.replace(written, "2016-12-31T23:59:60Z");
    const auto read = Library::fromJson(bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->notes.at(0).createdAt, utc("2016-12-31T23:59:59Z"));
    EXPECT_EQ(read->notes.at(0).title, u"Capodanno"_s);
}

// Only the form with hyphens and no braces is an id. The refused texts have braces, no hyphens, a
// digit too few, a G, an underscore for a hyphen, a full-width 6, or nothing at all.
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
    // The all-zero id is a successful parse with a null QUuid as its value, which differs from an
    // empty result.
    EXPECT_EQ(LibraryJson::parseUuid(u"00000000-0000-0000-0000-000000000000"_s), QUuid());

    QJsonObject file = validFile();
    // QUuid::toString() gives lower case, so the file holds lower-case ids, and the checks below
    // show that writing turns them into upper case.
    file = withElement(file, "notes", 0,
                       setting("folderID", folderId.toString(QUuid::WithoutBraces)));
    const auto read = Library::fromJson(bytes(file));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->notes.at(0).id, noteId);
    const QByteArray written = read->toJson();
    EXPECT_TRUE(written.contains(LibraryJson::uuidText(noteId).toLatin1()));
    EXPECT_TRUE(written.contains(LibraryJson::uuidText(folderId).toLatin1()));
    EXPECT_FALSE(written.contains(lower.toLatin1()));
}

// Compares the id functions with QUuid's own text for the two extreme ids and fifty random ones,
// in both cases of letters.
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

// Adds one unknown key at the top level, in a note, in a folder and in a trashed attachment.
// Reading must accept them, and writing must leave them out.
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
    // This searches the raw bytes, so none of these words may occur in the legitimate keys or
    // values of validFile().
    for (const char *key : {"version", "colour", "icon", "size"})
        EXPECT_FALSE(written.contains(key)) << key;
}

// Folders and notes must be present, but sections and trash may be missing, and a note needs
// nothing except its id.
TEST(LibraryFile, FillsDefaultsOfANoteWithOnlyAnId)
{
    // The clock is read before and after the file is parsed, so a default createdAt must fall
    // between the two readings.
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const QJsonObject file{{"folders", QJsonArray()},
                           {"notes", QJsonArray{QJsonObject{{"id", noteId.toString()}}}}};
    // QUuid::toString() has braces: not the stored form.
    EXPECT_FALSE(Library::fromJson(bytes(file)));

    const QJsonObject bare{
            {"folders", QJsonArray()},
            {"notes", QJsonArray{QJsonObject{{"id", noteId.toString(QUuid::WithoutBraces)}}}}};
    const auto read = Library::fromJson(bytes(bare));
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
    EXPECT_TRUE(note.attachments().isEmpty());
    EXPECT_FALSE(note.folderID || note.sectionID || note.journalDay() || note.mood()
                 || note.deletedAt() || note.paper() || note.rich);
    EXPECT_GE(note.createdAt, before);
    EXPECT_LE(note.createdAt, after);
    EXPECT_EQ(note.updatedAt, note.createdAt);

    const QJsonObject written = parsedObject(read->toJson());
    // Eight keys are written even for a bare note: attachments, body, createdAt, id, pinned, tags,
    // title and updatedAt. The unset optional fields add none.
    EXPECT_EQ(written.value("notes")[0].toObject().size(), 8);
    EXPECT_TRUE(written.value("sections").isArray());
    EXPECT_TRUE(written.value("trash").isArray());
}

// For a field that may be missing, null counts as missing: the title becomes empty, optional
// fields stay unset and the trash is an empty list. A missing updatedAt takes the createdAt of the
// file, not the current time.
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
    EXPECT_FALSE(note.folderID || note.mood() || note.rich);
    EXPECT_TRUE(read->trash.isEmpty());
    const Folder &folder = read->folders.at(0);
    EXPECT_GE(folder.createdAt, before);
    EXPECT_FALSE(folder.color);
    EXPECT_FALSE(folder.pinned);
}

// A number without a fraction is accepted as an integer, and an order may be negative. Compare the
// rejected 1.5 and 2.5 in the next test.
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

// There is no partial reading: one bad element, however deep, fails the whole file, and the error
// must name the place. Indexes count from zero, so a number as the second tag is reported as
// tags[1].
TEST(LibraryFile, RejectsTheWholeFileOnOneBadElement)
{
    struct Case
    {
        const char *name;
        QJsonObject file;
        const char *errorMentions;
    };
    // Copies of a Qt JSON object are independent once edited, so good stays intact for the cases
    // below.
    const QJsonObject good = validFile();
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
    // If the unedited file did not read, the rejections below would prove nothing about their
    // edits.
    ASSERT_TRUE(Library::fromJson(bytes(good)));
    for (const Case &c : cases) {
        QString error;
        EXPECT_FALSE(Library::fromJson(bytes(c.file), &error)) << c.name;
        EXPECT_TRUE(error.contains(QString::fromLatin1(c.errorMentions)))
                << c.name << ": " << error.toStdString();
    }
}

// Covers empty and blank input, JSON whose top level is not an object, broken syntax, byte order
// marks and an embedded NUL. The length of 16 on the last one is needed because a plain C string
// would end at the NUL. Each failure must also set an error text.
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
    // Very deep nesting must end in a normal failure; a parser that recursed without limit could
    // exhaust the stack here.
    EXPECT_FALSE(Library::fromJson(QByteArray(100000, '[')));
    EXPECT_FALSE(Library::fromJson("{\"folders\":[],\"notes\":[" + QByteArray(5000, '{')));
}

// Ids are not used to merge or drop notes on reading. All three stay in their order, even though
// the third spells the same id in lower case.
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
    EXPECT_EQ(Library::fromJson(read->toJson())->notes, read->notes);
}

// The truncations stop three bytes short of the full length, so the closing brace is missing from
// each. Losing only the final newline would still leave a valid file.
TEST(LibraryFile, NeverCrashesOnDamagedFiles)
{
    const QByteArray good = fullLibrary().toJson();
    // Every truncation of a valid file fails to read.
    for (qsizetype length = 0; length < good.size() - 2; ++length)
        EXPECT_FALSE(Library::fromJson(good.left(length))) << length;

    // Random bytes and random damage: any result, but a clean one.
    QRandomGenerator random(20240301);
    // The fixed seed repeats the same series of draws in each run, although the trashed note's id
    // in the good file is new each time.
    int readable = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray damaged = good;
        // bounded(4) gives 0 to 3, so between one and four bytes are overwritten.
        const int changes = 1 + random.bounded(4);
        for (int change = 0; change < changes; ++change) {
            const auto at = random.bounded(damaged.size());
            damaged[at] = char(random.bounded(256));
        }
        QString error;
        const auto read = Library::fromJson(damaged, &error);
        if (read) {
            // Damage inside a text value can leave a readable file. Whatever is read then must
            // also write to a file that reads again.
            ++readable;
            EXPECT_TRUE(Library::fromJson(read->toJson()));
        } else {
            EXPECT_FALSE(error.isEmpty());
        }
    }
    // At least one damaged file must have been refused, or the loop never tested the error branch.
    EXPECT_LT(readable, 3000);
    for (int round = 0; round < 300; ++round) {
        // The length runs from 0 to 1999, so empty input may occur as well.
        QByteArray noise(random.bounded(2000), '\0');
        for (char &byte : noise)
            byte = char(random.bounded(256));
        EXPECT_FALSE(Library::fromJson(noise));
    }
}
