#include "model/Models.h"

#include "model/JsonFields.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

// The library file codec.
//
// Writing: the keys of every object are in ascending order; the document is
// indented as QJsonDocument indents it; a "/" inside a string is written as
// "\/". encode() builds each record as a QJsonObject; Library::toJson() writes
// the same members straight to bytes, in the same layout.
//
// Reading is strict and fails as a whole: a required key that is missing or
// null, a present key of the wrong JSON type, a number that is not a whole
// number within the range of int where an integer is stored, an id that is not
// a UUID or a date that is not an ISO 8601 date-time each reject the whole
// file. An optional key that holds
// null reads as absent. Keys that the format does not know are ignored.
//
// Repeated ids: when two elements of one list share an id, reading keeps every
// element as read, in file order. Nothing is dropped here; resolving the
// repeat is the store's repair, which sees the whole library.

namespace {

constexpr auto kFolders = "folders"_L1;
constexpr auto kNotes = "notes"_L1;
constexpr auto kSections = "sections"_L1;
constexpr auto kTrash = "trash"_L1;

using Need = JsonFields::Need;

std::optional<QUuid> uuid(JsonFields &fields, QLatin1StringView key, Need need = Need::Optional)
{
    const auto text = fields.string(key, need);
    if (!text)
        return std::nullopt;
    const auto id = LibraryJson::parseUuid(*text);
    if (!id)
        fields.failKey(key, "not a UUID"_L1);
    return id;
}

std::optional<QDateTime> date(JsonFields &fields, QLatin1StringView key, Need need = Need::Optional)
{
    const auto text = fields.string(key, need);
    if (!text)
        return std::nullopt;
    const auto date = LibraryJson::parseDate(*text);
    if (!date)
        fields.failKey(key, "not a date"_L1);
    return date;
}

// Decodes every element of an array of objects with decode, which has the
// signature std::optional<T>(const QJsonObject &, QString *).
template<typename T, typename Decode>
QList<T> objectList(JsonFields &fields, QLatin1StringView key, Need need, Decode decode)
{
    QList<T> result;
    const auto array = fields.array(key, need);
    if (!array)
        return result;
    result.reserve(array->size());
    for (qsizetype index = 0; index < array->size(); ++index) {
        const QJsonValue element = array->at(index);
        if (!element.isObject()) {
            fields.fail(JsonFields::elementPath(key, index) + u": not an object"_s);
            return {};
        }
        QString why;
        std::optional<T> value = decode(element.toObject(), &why);
        if (!value) {
            fields.fail(JsonFields::elementPath(key, index) + u": "_s + why);
            return {};
        }
        result.append(std::move(*value));
    }
    return result;
}

template<typename T, typename Encode>
QJsonArray encodedArray(const QList<T> &values, Encode encode)
{
    QJsonArray array;
    for (const T &value : values)
        array.append(encode(value));
    return array;
}

QJsonArray stringArray(const QStringList &strings)
{
    QJsonArray array;
    for (const QString &string : strings)
        array.append(string);
    return array;
}

} // namespace

namespace LibraryJson {

QString uuidText(const QUuid &id)
{
    // "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX", upper-case hex digits.
    static constexpr char digits[] = "0123456789ABCDEF";
    const QByteArray bytes = id.toRfc4122();
    QString text(36, Qt::Uninitialized);
    QChar *out = text.data();
    for (int index = 0; index < 16; ++index) {
        if (index == 4 || index == 6 || index == 8 || index == 10)
            *out++ = u'-';
        const auto byte = uchar(bytes[index]);
        *out++ = QLatin1Char(digits[byte >> 4]);
        *out++ = QLatin1Char(digits[byte & 0xF]);
    }
    return text;
}

QString dateText(const QDateTime &date)
{
    // A date outside the four-digit years could not be read back; the epoch
    // keeps the file readable instead of losing the whole library to one date.
    QDateTime utc = date.isValid() ? date.toUTC() : QDateTime();
    if (!utc.isValid() || utc.date().year() < 1 || utc.date().year() > 9999)
        utc = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
    const QDate day = utc.date();
    const QTime time = utc.time();
    QString text(20, Qt::Uninitialized);
    QChar *out = text.data();
    const auto put = [&out](int value, int width) {
        for (int place = width - 1; place >= 0; --place) {
            out[place] = QLatin1Char(char('0' + value % 10));
            value /= 10;
        }
        out += width;
    };
    const auto separator = [&out](char16_t c) {
        *out++ = c;
    };
    put(day.year(), 4);
    separator(u'-');
    put(day.month(), 2);
    separator(u'-');
    put(day.day(), 2);
    separator(u'T');
    put(time.hour(), 2);
    separator(u':');
    put(time.minute(), 2);
    separator(u':');
    put(time.second(), 2);
    separator(u'Z');
    return text;
}

std::optional<QUuid> parseUuid(const QString &text)
{
    // Only the 36-character form with hyphens, in either letter case.
    if (text.size() != 36)
        return std::nullopt;
    for (qsizetype index = 0; index < text.size(); ++index) {
        const QChar c = text.at(index);
        const bool hyphenPlace = index == 8 || index == 13 || index == 18 || index == 23;
        const bool hexDigit =
                (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
        if (hyphenPlace ? c != u'-' : !hexDigit)
            return std::nullopt;
    }
    const auto nibble = [](char16_t c) {
        return uint(c <= u'9' ? c - u'0' : (c | 0x20) - u'a' + 10);
    };
    const QChar *in = text.constData();
    // The hex digits at [from, to) as one number.
    const auto hex = [&](qsizetype from, qsizetype to) {
        quint64 number = 0;
        for (qsizetype index = from; index < to; ++index)
            number = number << 4 | nibble(in[index].unicode());
        return number;
    };
    const quint64 node = hex(24, 36);
    const auto byte = [node](int place) {
        return uchar(node >> (8 * (5 - place)));
    };
    const quint64 clock = hex(19, 23);
    return QUuid(uint(hex(0, 8)), ushort(hex(9, 13)), ushort(hex(14, 18)), uchar(clock >> 8),
                 uchar(clock), byte(0), byte(1), byte(2), byte(3), byte(4), byte(5));
}

namespace {

// The form dateText writes, "YYYY-MM-DDTHH:MM:SSZ", read without the general
// pattern. Anything else (or a value out of range) is left to the general
// reading, which gives the same answer for this form.
std::optional<QDateTime> parseWrittenDate(QStringView text)
{
    if (text.size() != 20 || text[4] != u'-' || text[7] != u'-' || text[10] != u'T'
        || text[13] != u':' || text[16] != u':' || text[19] != u'Z')
        return std::nullopt;
    bool digitsOnly = true;
    const auto number = [&](qsizetype from, qsizetype width) {
        int value = 0;
        for (qsizetype index = from; index < from + width; ++index) {
            const char16_t c = text[index].unicode();
            digitsOnly = digitsOnly && c >= u'0' && c <= u'9';
            value = value * 10 + int(c - u'0');
        }
        return value;
    };
    const QDate day(number(0, 4), number(5, 2), number(8, 2));
    const int hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
    if (!digitsOnly || !day.isValid() || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    return QDateTime(day, QTime(hour, minute, second), Qt::UTC);
}

} // namespace

std::optional<QDateTime> parseDate(const QString &text)
{
    if (auto written = parseWrittenDate(text))
        return written;
    // The internet date-time form; a fraction of a second and a numeric zone
    // offset ("+02:00" or "+0200") are accepted as well as "Z".
    static const QRegularExpression pattern(
            u"^([0-9]{4})-([0-9]{2})-([0-9]{2})T([0-9]{2}):([0-9]{2}):([0-9]{2})"
            "(?:\\.([0-9]+))?(?:(Z)|([+-])([0-9]{2})(?::?([0-9]{2}))?)$"_s);
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const auto number = [&match](int group) {
        return match.capturedView(group).toInt();
    };
    const QDate day(number(1), number(2), number(3));
    const int hour = number(4), minute = number(5), second = number(6);
    if (!day.isValid() || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    const QString fraction = match.captured(7);
    const int milliseconds =
            fraction.isEmpty() ? 0 : fraction.left(3).leftJustified(3, u'0').toInt();
    QDateTime result(day, QTime(hour, minute, second, milliseconds), Qt::UTC);
    if (!match.hasCaptured(8)) {
        const int offsetHours = number(10);
        const int offsetMinutes = match.hasCaptured(11) ? number(11) : 0;
        if (offsetHours > 23 || offsetMinutes > 59)
            return std::nullopt;
        const int sign = match.capturedView(9) == u"-" ? -1 : 1;
        result = result.addSecs(-sign * (offsetHours * 3600 + offsetMinutes * 60));
    }
    // Only what dateText can write back unchanged.
    if (!result.isValid() || result.date().year() < 1 || result.date().year() > 9999)
        return std::nullopt;
    return result;
}

QJsonObject encode(const Attachment &attachment)
{
    QJsonObject object;
    object.insert("id"_L1, uuidText(attachment.id));
    object.insert("name"_L1, attachment.name);
    object.insert("file"_L1, attachment.file);
    object.insert("isImage"_L1, attachment.isImage);
    object.insert("addedAt"_L1, dateText(attachment.addedAt));
    return object;
}

QJsonObject encode(const Note &note)
{
    QJsonObject object;
    object.insert("id"_L1, uuidText(note.id));
    object.insert("title"_L1, note.title);
    object.insert("body"_L1, note.body);
    if (note.folderID)
        object.insert("folderID"_L1, uuidText(*note.folderID));
    object.insert("tags"_L1, stringArray(note.tags));
    object.insert("pinned"_L1, note.pinned);
    object.insert("createdAt"_L1, dateText(note.createdAt));
    object.insert("updatedAt"_L1, dateText(note.updatedAt));
    object.insert("attachments"_L1,
                  encodedArray(note.attachments,
                               [](const Attachment &attachment) { return encode(attachment); }));
    if (note.sectionID)
        object.insert("sectionID"_L1, uuidText(*note.sectionID));
    if (note.journalDay)
        object.insert("journalDay"_L1, *note.journalDay);
    if (note.mood)
        object.insert("mood"_L1, *note.mood);
    if (note.deletedAt)
        object.insert("deletedAt"_L1, dateText(*note.deletedAt));
    if (note.paper)
        object.insert("paper"_L1, *note.paper);
    if (note.rich)
        object.insert("rich"_L1, note.rich->toJson());
    return object;
}

QJsonObject encode(const Folder &folder)
{
    QJsonObject object;
    object.insert("id"_L1, uuidText(folder.id));
    object.insert("name"_L1, folder.name);
    if (folder.parentID)
        object.insert("parentID"_L1, uuidText(*folder.parentID));
    object.insert("createdAt"_L1, dateText(folder.createdAt));
    if (folder.sectionID)
        object.insert("sectionID"_L1, uuidText(*folder.sectionID));
    if (folder.color)
        object.insert("color"_L1, *folder.color);
    object.insert("pinned"_L1, folder.pinned);
    if (folder.defaultTag)
        object.insert("defaultTag"_L1, *folder.defaultTag);
    if (folder.order)
        object.insert("order"_L1, *folder.order);
    return object;
}

QJsonObject encode(const Notebook &section)
{
    QJsonObject object;
    object.insert("id"_L1, uuidText(section.id));
    object.insert("name"_L1, section.name);
    object.insert("color"_L1, section.color);
    object.insert("createdAt"_L1, dateText(section.createdAt));
    if (section.order)
        object.insert("order"_L1, *section.order);
    return object;
}

std::optional<Attachment> decodeAttachment(const QJsonObject &object, QString *error)
{
    JsonFields fields(object);
    Attachment attachment;
    attachment.id = uuid(fields, "id"_L1, Need::Required).value_or(QUuid());
    attachment.name = fields.string("name"_L1, Need::Required).value_or(QString());
    attachment.file = fields.string("file"_L1, Need::Required).value_or(QString());
    attachment.isImage = fields.boolean("isImage"_L1, Need::Required).value_or(false);
    attachment.addedAt = date(fields, "addedAt"_L1, Need::Required).value_or(QDateTime());
    if (!fields.finish(error))
        return std::nullopt;
    return attachment;
}

std::optional<Note> decodeNote(const QJsonObject &object, QString *error)
{
    JsonFields fields(object);
    Note note;
    note.id = uuid(fields, "id"_L1, Need::Required).value_or(QUuid());
    note.title = fields.string("title"_L1).value_or(QString());
    note.body = fields.string("body"_L1).value_or(QString());
    note.folderID = uuid(fields, "folderID"_L1);
    note.tags = fields.strings("tags"_L1);
    note.pinned = fields.boolean("pinned"_L1).value_or(false);
    note.createdAt = date(fields, "createdAt"_L1).value_or(QDateTime());
    if (!note.createdAt.isValid())
        note.createdAt = QDateTime::currentDateTimeUtc();
    note.updatedAt = date(fields, "updatedAt"_L1).value_or(note.createdAt);
    note.attachments =
            objectList<Attachment>(fields, "attachments"_L1, Need::Optional, decodeAttachment);
    note.sectionID = uuid(fields, "sectionID"_L1);
    note.journalDay = fields.string("journalDay"_L1);
    note.mood = fields.integer("mood"_L1);
    note.deletedAt = date(fields, "deletedAt"_L1);
    note.paper = fields.string("paper"_L1);
    if (const auto rich = fields.object("rich"_L1)) {
        QString why;
        note.rich = RichDoc::fromJson(*rich, &why);
        if (!note.rich)
            fields.fail(u"\"rich\": "_s + why);
    }
    if (!fields.finish(error))
        return std::nullopt;
    return note;
}

std::optional<Folder> decodeFolder(const QJsonObject &object, QString *error)
{
    JsonFields fields(object);
    Folder folder;
    folder.id = uuid(fields, "id"_L1, Need::Required).value_or(QUuid());
    folder.name = fields.string("name"_L1, Need::Required).value_or(QString());
    folder.parentID = uuid(fields, "parentID"_L1);
    folder.createdAt = date(fields, "createdAt"_L1).value_or(QDateTime());
    if (!folder.createdAt.isValid())
        folder.createdAt = QDateTime::currentDateTimeUtc();
    folder.sectionID = uuid(fields, "sectionID"_L1);
    folder.color = fields.integer("color"_L1);
    folder.pinned = fields.boolean("pinned"_L1).value_or(false);
    folder.defaultTag = fields.string("defaultTag"_L1);
    folder.order = fields.integer("order"_L1);
    if (!fields.finish(error))
        return std::nullopt;
    return folder;
}

std::optional<Notebook> decodeSection(const QJsonObject &object, QString *error)
{
    JsonFields fields(object);
    Notebook section;
    section.id = uuid(fields, "id"_L1, Need::Required).value_or(QUuid());
    section.name = fields.string("name"_L1, Need::Required).value_or(QString());
    section.color = fields.integer("color"_L1, Need::Required).value_or(0);
    section.createdAt = date(fields, "createdAt"_L1, Need::Required).value_or(QDateTime());
    section.order = fields.integer("order"_L1);
    if (!fields.finish(error))
        return std::nullopt;
    return section;
}

} // namespace LibraryJson

// The file is written straight to bytes, laid out as the objects encode()
// builds would be written by QJsonDocument: each writer puts the same members
// in ascending key order.
namespace {

void writeId(JsonWriter &writer, QLatin1StringView key, const std::optional<QUuid> &id)
{
    if (id) {
        writer.key(key);
        writer.value(LibraryJson::uuidText(*id));
    }
}

void writeDate(JsonWriter &writer, QLatin1StringView key, const std::optional<QDateTime> &date)
{
    if (date) {
        writer.key(key);
        writer.value(LibraryJson::dateText(*date));
    }
}

template<typename T, typename Write>
void writeArray(JsonWriter &writer, QLatin1StringView key, const QList<T> &values, Write write)
{
    writer.key(key);
    writer.beginArray();
    for (const T &value : values)
        write(writer, value);
    writer.endArray();
}

void writeAttachment(JsonWriter &writer, const Attachment &attachment)
{
    writer.beginObject();
    writeDate(writer, "addedAt"_L1, attachment.addedAt);
    writer.member("file"_L1, attachment.file);
    writeId(writer, "id"_L1, attachment.id);
    writer.member("isImage"_L1, attachment.isImage);
    writer.member("name"_L1, attachment.name);
    writer.endObject();
}

void writeNote(JsonWriter &writer, const Note &note)
{
    writer.beginObject();
    writeArray(writer, "attachments"_L1, note.attachments, writeAttachment);
    writer.member("body"_L1, note.body);
    writeDate(writer, "createdAt"_L1, note.createdAt);
    writeDate(writer, "deletedAt"_L1, note.deletedAt);
    writeId(writer, "folderID"_L1, note.folderID);
    writeId(writer, "id"_L1, note.id);
    writer.optionalMember("journalDay"_L1, note.journalDay);
    writer.optionalMember("mood"_L1, note.mood);
    writer.optionalMember("paper"_L1, note.paper);
    writer.member("pinned"_L1, note.pinned);
    if (note.rich) {
        writer.key("rich"_L1);
        note.rich->writeJson(writer);
    }
    writeId(writer, "sectionID"_L1, note.sectionID);
    writeArray(writer, "tags"_L1, note.tags,
               [](JsonWriter &writer, const QString &tag) { writer.value(tag); });
    writer.member("title"_L1, note.title);
    writeDate(writer, "updatedAt"_L1, note.updatedAt);
    writer.endObject();
}

void writeFolder(JsonWriter &writer, const Folder &folder)
{
    writer.beginObject();
    writer.optionalMember("color"_L1, folder.color);
    writeDate(writer, "createdAt"_L1, folder.createdAt);
    writer.optionalMember("defaultTag"_L1, folder.defaultTag);
    writeId(writer, "id"_L1, folder.id);
    writer.member("name"_L1, folder.name);
    writer.optionalMember("order"_L1, folder.order);
    writeId(writer, "parentID"_L1, folder.parentID);
    writer.member("pinned"_L1, folder.pinned);
    writeId(writer, "sectionID"_L1, folder.sectionID);
    writer.endObject();
}

void writeSection(JsonWriter &writer, const Notebook &section)
{
    writer.beginObject();
    writer.member("color"_L1, section.color);
    writeDate(writer, "createdAt"_L1, section.createdAt);
    writeId(writer, "id"_L1, section.id);
    writer.member("name"_L1, section.name);
    writer.optionalMember("order"_L1, section.order);
    writer.endObject();
}

} // namespace

QByteArray Library::toJson() const
{
    JsonWriter writer;
    writer.beginObject();
    writeArray(writer, kFolders, folders, writeFolder);
    writeArray(writer, kNotes, notes, writeNote);
    writeArray(writer, kSections, sections, writeSection);
    writeArray(writer, kTrash, trash, writeNote);
    writer.endObject();
    return writer.take();
}

std::optional<Library> Library::fromJson(const QByteArray &bytes, QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        if (error) {
            *error = u"not JSON: "_s + parseError.errorString() + u" at offset "_s
                     + QString::number(parseError.offset);
        }
        return std::nullopt;
    }
    if (!document.isObject()) {
        if (error)
            *error = u"not a JSON object"_s;
        return std::nullopt;
    }
    const QJsonObject object = document.object();
    JsonFields fields(object);
    Library library;
    library.folders =
            objectList<Folder>(fields, kFolders, Need::Required, LibraryJson::decodeFolder);
    library.notes = objectList<Note>(fields, kNotes, Need::Required, LibraryJson::decodeNote);
    library.sections =
            objectList<Notebook>(fields, kSections, Need::Optional, LibraryJson::decodeSection);
    library.trash = objectList<Note>(fields, kTrash, Need::Optional, LibraryJson::decodeNote);
    if (!fields.finish(error))
        return std::nullopt;
    return library;
}
