#include "model/Models.h"

#include "model/JsonWriter.h"
#include "model/LibraryReader.h"
#include "platform/FilePieces.h"

#include <QHashFunctions>
#include <QRegularExpression>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

// The library file codec. Reading is LibraryReader's, a streaming reader with
// the strict rules it describes; writing is here, straight to bytes.
//
// Writing: the keys of every object are in ascending order, the document is
// pretty printed as JsonWriter lays it out, and a "/" inside a string is
// written as "\/".
//
// Repeated ids: when two elements of one list share an id, reading keeps every
// element as read, in file order. Nothing is dropped here; resolving the
// repeat is the store's repair, which sees the whole library.

namespace {

constexpr auto kFolders = "folders"_L1;
constexpr auto kNotes = "notes"_L1;
constexpr auto kSections = "sections"_L1;
constexpr auto kTrash = "trash"_L1;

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
    const int hour = number(4), minute = number(5);
    // A leap second ("23:59:60") reads as the last second of its minute.
    const int second = std::min(number(6), 59);
    if (!day.isValid() || hour > 23 || minute > 59 || number(6) > 60)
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

} // namespace LibraryJson

// The file is written straight to bytes: each writer puts its record's
// members in ascending key order.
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
    writeArray(writer, "attachments"_L1, note.attachments(), writeAttachment);
    // A long note's body is its document's text: written from the runs,
    // not made whole first.
    writer.key("body"_L1);
    writer.value([&note](const auto &visit) { return note.allBodyPieces(visit); },
                 [&note] { return note.body(); });
    writeDate(writer, "createdAt"_L1, note.createdAt);
    writeDate(writer, "deletedAt"_L1, note.deletedAt());
    writeId(writer, "folderID"_L1, note.folderID);
    writeId(writer, "id"_L1, note.id);
    writer.optionalMember("journalDay"_L1, note.journalDay());
    writer.optionalMember("mood"_L1, note.mood());
    writer.optionalMember("paper"_L1, note.paper());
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

namespace {

// The library's object, its two lists of notes written by writeNotes.
template<typename WriteNotes>
void writeLibrary(JsonWriter &writer, const Library &library, const WriteNotes &writeNotes)
{
    writer.beginObject();
    writeArray(writer, kFolders, library.folders, writeFolder);
    writeNotes(kNotes, library.notes);
    writeArray(writer, kSections, library.sections, writeSection);
    if (!library.sync.isEmpty()) {
        writer.key("sync"_L1);
        library.sync.writeJson(writer);
    }
    writeNotes(kTrash, library.trash);
    writer.endObject();
}

// Room enough for the library's text around its notes: the folders, the
// sections, the sync record (a bulk change's runs to a megabyte) and what
// stands between two notes. Longer names only make it grow.
qsizetype roomAroundNotes(const Library &library)
{
    const LibrarySync &sync = library.sync;
    const qsizetype records = sync.changed.size() + sync.removed.size() + sync.conflictCopies.size()
                              + sync.droppedNames.size() + sync.writes.size();
    return 4096 + 512 * (library.folders.size() + library.sections.size()) + 160 * records
           + 16 * (library.notes.size() + library.trash.size());
}

// The notes' lists stand in the library's object: a note's object two levels
// down, whichever list holds it.
constexpr int noteDepth = 2;

} // namespace

QByteArray Library::toJson() const
{
    JsonWriter writer;
    writeLibrary(writer, *this, [&writer](QLatin1StringView key, const QList<Note> &list) {
        writeArray(writer, key, list, writeNote);
    });
    return writer.take();
}

LibraryPieces Library::toJsonPieces(KeptNote kept) const
{
    LibraryPieces pieces;
    pieces.textEnds.reserve(notes.size() + trash.size());
    pieces.notes = &notes;
    pieces.trash = &trash;
    pieces.kept = std::move(kept);
    JsonWriter writer;
    writer.reserve(roomAroundNotes(*this));
    writeLibrary(writer, *this, [&](QLatin1StringView key, const QList<Note> &list) {
        writer.key(key);
        writer.beginArray();
        for (qsizetype index = 0; index < list.size(); ++index) {
            writer.outsideValue();
            pieces.textEnds.append(writer.size());
        }
        writer.endArray();
    });
    pieces.text = writer.take();
    return pieces;
}

LibraryPieces::Note LibraryPieces::at(qsizetype position) const
{
    const bool inTrash = position >= notes->size();
    const qsizetype index = inTrash ? position - notes->size() : position;
    const ::Note &note = (inTrash ? *trash : *notes).at(index);
    Note piece{textEnds.at(position), inTrash, index, kept(inTrash, index, note), nullptr};
    if (!piece.kept)
        piece.source = &note;
    return piece;
}

void LibraryPieces::encode(const ::Note &note, QByteArray &bytes)
{
    JsonWriter writer = JsonWriter::nestedAt(noteDepth, std::move(bytes));
    writeNote(writer, note);
    bytes = writer.take();
}

// Taken a piece at a time, so a note's bytes may be looked at in parts.
size_t FileSpan::fingerprintOf(QByteArrayView bytes)
{
    return FilePieces::hashOn(FilePieces::fingerprintSeed, bytes);
}

std::optional<Library> Library::fromJson(const QByteArray &bytes, QString *error)
{
    return LibraryReader::library(bytes, error);
}
