#include "model/Models.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QRegularExpression>

#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;

// The library file codec.
//
// Writing: every object is a QJsonObject, which keeps its keys in ascending
// order; the document is indented; a "/" inside a string is written as "\/".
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

QString quoted(QLatin1StringView key)
{
    return u'"' + QString(key) + u'"';
}

// Reads the fields of one JSON object. The first failure sticks: later reads
// return defaults and leave the error as it was.
class FieldReader
{
public:
    explicit FieldReader(const QJsonObject &object)
        : m_object(object)
    { }

    bool failed() const { return !m_error.isEmpty(); }

    // Copies the error, if any, to *error and says whether reading went well.
    bool finish(QString *error) const
    {
        if (failed() && error)
            *error = m_error;
        return !failed();
    }

    QUuid uuid(QLatin1StringView key) { return optionalUuidImpl(key, true).value_or(QUuid()); }
    std::optional<QUuid> optionalUuid(QLatin1StringView key)
    {
        return optionalUuidImpl(key, false);
    }

    QString string(QLatin1StringView key)
    {
        return optionalStringImpl(key, true).value_or(QString());
    }
    QString stringOrEmpty(QLatin1StringView key)
    {
        return optionalStringImpl(key, false).value_or(QString());
    }
    std::optional<QString> optionalString(QLatin1StringView key)
    {
        return optionalStringImpl(key, false);
    }

    bool boolean(QLatin1StringView key) { return optionalBoolImpl(key, true).value_or(false); }
    bool booleanOrFalse(QLatin1StringView key)
    {
        return optionalBoolImpl(key, false).value_or(false);
    }

    int integer(QLatin1StringView key) { return optionalIntegerImpl(key, true).value_or(0); }
    std::optional<int> optionalInteger(QLatin1StringView key)
    {
        return optionalIntegerImpl(key, false);
    }

    QDateTime date(QLatin1StringView key)
    {
        return optionalDateImpl(key, true).value_or(QDateTime());
    }
    std::optional<QDateTime> optionalDate(QLatin1StringView key)
    {
        return optionalDateImpl(key, false);
    }

    QStringList stringsOrEmpty(QLatin1StringView key)
    {
        QStringList result;
        const auto array = arrayImpl(key, false);
        if (!array)
            return result;
        result.reserve(array->size());
        for (qsizetype index = 0; index < array->size(); ++index) {
            const QJsonValue element = array->at(index);
            if (!element.isString()) {
                fail(elementPath(key, index) + u": not a string"_s);
                return {};
            }
            result.append(element.toString());
        }
        return result;
    }

    std::optional<QJsonObject> optionalObject(QLatin1StringView key)
    {
        const auto value = present(key, false);
        if (!value)
            return std::nullopt;
        if (!value->isObject()) {
            fail(quoted(key) + u": not an object"_s);
            return std::nullopt;
        }
        return value->toObject();
    }

    // Decodes every element of an array of objects with decode, which has the
    // signature std::optional<T>(const QJsonObject &, QString *).
    template<typename T, typename Decode>
    QList<T> list(QLatin1StringView key, bool required, Decode decode)
    {
        QList<T> result;
        const auto array = arrayImpl(key, required);
        if (!array)
            return result;
        result.reserve(array->size());
        for (qsizetype index = 0; index < array->size(); ++index) {
            const QJsonValue element = array->at(index);
            if (!element.isObject()) {
                fail(elementPath(key, index) + u": not an object"_s);
                return {};
            }
            QString why;
            std::optional<T> value = decode(element.toObject(), &why);
            if (!value) {
                fail(elementPath(key, index) + u": "_s + why);
                return {};
            }
            result.append(std::move(*value));
        }
        return result;
    }

    void fail(const QString &why)
    {
        if (!failed())
            m_error = why;
    }

private:
    static QString elementPath(QLatin1StringView key, qsizetype index)
    {
        return QString(key) + u'[' + QString::number(index) + u']';
    }

    // The value under key, or nothing when it is missing or null (a failure
    // when the key is required).
    std::optional<QJsonValue> present(QLatin1StringView key, bool required)
    {
        if (failed())
            return std::nullopt;
        const QJsonValue value = m_object.value(key);
        if (value.isUndefined() || value.isNull()) {
            if (required)
                fail(quoted(key) + (value.isNull() ? u": null"_s : u": missing"_s));
            return std::nullopt;
        }
        return value;
    }

    std::optional<QJsonArray> arrayImpl(QLatin1StringView key, bool required)
    {
        const auto value = present(key, required);
        if (!value)
            return std::nullopt;
        if (!value->isArray()) {
            fail(quoted(key) + u": not an array"_s);
            return std::nullopt;
        }
        return value->toArray();
    }

    std::optional<QString> optionalStringImpl(QLatin1StringView key, bool required)
    {
        const auto value = present(key, required);
        if (!value)
            return std::nullopt;
        if (!value->isString()) {
            fail(quoted(key) + u": not a string"_s);
            return std::nullopt;
        }
        return value->toString();
    }

    std::optional<bool> optionalBoolImpl(QLatin1StringView key, bool required)
    {
        const auto value = present(key, required);
        if (!value)
            return std::nullopt;
        if (!value->isBool()) {
            fail(quoted(key) + u": not a boolean"_s);
            return std::nullopt;
        }
        return value->toBool();
    }

    std::optional<int> optionalIntegerImpl(QLatin1StringView key, bool required)
    {
        const auto value = present(key, required);
        if (!value)
            return std::nullopt;
        const double number = value->isDouble() ? value->toDouble() : std::nan("");
        // A whole number that fits the field; 1.0 is accepted, 1.5 and 1e40 are not.
        if (!std::isfinite(number) || std::trunc(number) != number
            || number < double(std::numeric_limits<int>::min())
            || number > double(std::numeric_limits<int>::max())) {
            fail(quoted(key) + u": not an integer"_s);
            return std::nullopt;
        }
        return int(number);
    }

    std::optional<QUuid> optionalUuidImpl(QLatin1StringView key, bool required)
    {
        const auto text = optionalStringImpl(key, required);
        if (!text)
            return std::nullopt;
        const auto id = LibraryJson::parseUuid(*text);
        if (!id)
            fail(quoted(key) + u": not a UUID"_s);
        return id;
    }

    std::optional<QDateTime> optionalDateImpl(QLatin1StringView key, bool required)
    {
        const auto text = optionalStringImpl(key, required);
        if (!text)
            return std::nullopt;
        const auto date = LibraryJson::parseDate(*text);
        if (!date)
            fail(quoted(key) + u": not a date"_s);
        return date;
    }

    const QJsonObject &m_object;
    QString m_error;
};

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

// "/" can only stand inside strings in this format (keys, numbers and
// literals never hold one, and UTF-8 never uses its byte inside a multi-byte
// sequence), so every "/" byte is escaped.
QByteArray withEscapedSlashes(const QByteArray &json)
{
    QByteArray result;
    result.reserve(json.size() + json.count('/'));
    for (const char byte : json) {
        if (byte == '/')
            result.append('\\');
        result.append(byte);
    }
    return result;
}

} // namespace

namespace LibraryJson {

QString uuidText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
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
    return QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02dZ", day.year(), day.month(), day.day(),
                             time.hour(), time.minute(), time.second());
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
    return QUuid::fromString(text);
}

std::optional<QDateTime> parseDate(const QString &text)
{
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
    FieldReader reader(object);
    Attachment attachment;
    attachment.id = reader.uuid("id"_L1);
    attachment.name = reader.string("name"_L1);
    attachment.file = reader.string("file"_L1);
    attachment.isImage = reader.boolean("isImage"_L1);
    attachment.addedAt = reader.date("addedAt"_L1);
    if (!reader.finish(error))
        return std::nullopt;
    return attachment;
}

std::optional<Note> decodeNote(const QJsonObject &object, QString *error)
{
    FieldReader reader(object);
    Note note;
    note.id = reader.uuid("id"_L1);
    note.title = reader.stringOrEmpty("title"_L1);
    note.body = reader.stringOrEmpty("body"_L1);
    note.folderID = reader.optionalUuid("folderID"_L1);
    note.tags = reader.stringsOrEmpty("tags"_L1);
    note.pinned = reader.booleanOrFalse("pinned"_L1);
    note.createdAt = reader.optionalDate("createdAt"_L1).value_or(QDateTime::currentDateTimeUtc());
    note.updatedAt = reader.optionalDate("updatedAt"_L1).value_or(note.createdAt);
    note.attachments = reader.list<Attachment>("attachments"_L1, false, decodeAttachment);
    note.sectionID = reader.optionalUuid("sectionID"_L1);
    note.journalDay = reader.optionalString("journalDay"_L1);
    note.mood = reader.optionalInteger("mood"_L1);
    note.deletedAt = reader.optionalDate("deletedAt"_L1);
    note.paper = reader.optionalString("paper"_L1);
    if (const auto rich = reader.optionalObject("rich"_L1)) {
        QString why;
        note.rich = RichDoc::fromJson(*rich, &why);
        if (!note.rich)
            reader.fail(u"\"rich\": "_s + why);
    }
    if (!reader.finish(error))
        return std::nullopt;
    return note;
}

std::optional<Folder> decodeFolder(const QJsonObject &object, QString *error)
{
    FieldReader reader(object);
    Folder folder;
    folder.id = reader.uuid("id"_L1);
    folder.name = reader.string("name"_L1);
    folder.parentID = reader.optionalUuid("parentID"_L1);
    folder.createdAt =
            reader.optionalDate("createdAt"_L1).value_or(QDateTime::currentDateTimeUtc());
    folder.sectionID = reader.optionalUuid("sectionID"_L1);
    folder.color = reader.optionalInteger("color"_L1);
    folder.pinned = reader.booleanOrFalse("pinned"_L1);
    folder.defaultTag = reader.optionalString("defaultTag"_L1);
    folder.order = reader.optionalInteger("order"_L1);
    if (!reader.finish(error))
        return std::nullopt;
    return folder;
}

std::optional<Notebook> decodeSection(const QJsonObject &object, QString *error)
{
    FieldReader reader(object);
    Notebook section;
    section.id = reader.uuid("id"_L1);
    section.name = reader.string("name"_L1);
    section.color = reader.integer("color"_L1);
    section.createdAt = reader.date("createdAt"_L1);
    section.order = reader.optionalInteger("order"_L1);
    if (!reader.finish(error))
        return std::nullopt;
    return section;
}

} // namespace LibraryJson

QByteArray Library::toJson() const
{
    QJsonObject object;
    object.insert(kFolders, encodedArray(folders, [](const Folder &folder) {
                      return LibraryJson::encode(folder);
                  }));
    object.insert(kNotes,
                  encodedArray(notes, [](const Note &note) { return LibraryJson::encode(note); }));
    object.insert(kSections, encodedArray(sections, [](const Notebook &section) {
                      return LibraryJson::encode(section);
                  }));
    object.insert(kTrash,
                  encodedArray(trash, [](const Note &note) { return LibraryJson::encode(note); }));
    return withEscapedSlashes(QJsonDocument(object).toJson(QJsonDocument::Indented));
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
    FieldReader reader(object);
    Library library;
    library.folders = reader.list<Folder>(kFolders, true, LibraryJson::decodeFolder);
    library.notes = reader.list<Note>(kNotes, true, LibraryJson::decodeNote);
    library.sections = reader.list<Notebook>(kSections, false, LibraryJson::decodeSection);
    library.trash = reader.list<Note>(kTrash, false, LibraryJson::decodeNote);
    if (!reader.finish(error))
        return std::nullopt;
    return library;
}
