#pragma once

// What the library decoder works with: the kinds of record and list in the
// library file, the values its reader hands over, and the tables of each
// record's keys (filled in LibraryKeys.cpp). Only the reader's own sources
// include this header.

#include "model/JsonStandIns.h"
#include "model/Models.h"
#include "model/RichDoc.h"

#include <QByteArrayView>
#include <QDateTime>

#include <cmath>
#include <cstring>
#include <limits>

namespace LibraryDecoding {

using namespace Qt::Literals::StringLiterals;

enum class Kind : quint8 {
    Root,
    // Records.
    Library,
    Folder,
    Note,
    Section,
    Attachment,
    Rich,
    Para,
    Run,
    // Lists of records.
    Folders,
    Notes,
    Sections,
    Trash,
    Attachments,
    Paras,
    Runs,
    // Lists of plain values.
    Tags,
    TableRows,
    TableRow,
    Widths,
    // The library's "sync" object, kept as JSON and read on its own terms.
    Capture,
    // A value of a key the format does not know, or of the wrong type.
    Skip,
    // A note of the library's lists, passed over to be built elsewhere.
    Handed,
};

inline bool isRecordList(Kind kind)
{
    return kind >= Kind::Folders && kind <= Kind::Runs;
}

inline Kind elementKind(Kind list)
{
    switch (list) {
    case Kind::Folders:
        return Kind::Folder;
    case Kind::Notes:
    case Kind::Trash:
        return Kind::Note;
    case Kind::Sections:
        return Kind::Section;
    case Kind::Attachments:
        return Kind::Attachment;
    case Kind::Paras:
        return Kind::Para;
    default:
        return Kind::Run;
    }
}

inline QLatin1StringView listName(Kind list)
{
    switch (list) {
    case Kind::Folders:
        return "folders"_L1;
    case Kind::Notes:
        return "notes"_L1;
    case Kind::Sections:
        return "sections"_L1;
    case Kind::Trash:
        return "trash"_L1;
    case Kind::Attachments:
        return "attachments"_L1;
    case Kind::Paras:
        return "paras"_L1;
    case Kind::Runs:
        return "runs"_L1;
    default:
        return "tags"_L1;
    }
}

inline QString elementPath(QLatin1StringView list, qsizetype index)
{
    return QString(list) + u'[' + QString::number(index) + u']';
}

// ----- Values -----

struct Number
{
    enum class Type : quint8 { Signed, Unsigned, Real };
    Type type = Type::Signed;
    qint64 whole = 0;
    quint64 unsignedWhole = 0;
    double real = 0;

    // A whole number within the 64-bit range: 2.0 is one, 2.5 and 1e19 are not.
    std::optional<qint64> integer() const
    {
        switch (type) {
        case Type::Signed:
            return whole;
        case Type::Unsigned:
            if (unsignedWhole <= quint64(std::numeric_limits<qint64>::max()))
                return qint64(unsignedWhole);
            return std::nullopt;
        case Type::Real:
            // -2^63 is the first double in the range, 2^63 the first above it.
            if (std::isfinite(real) && std::trunc(real) == real && real >= -0x1p63 && real < 0x1p63)
                return qint64(real);
            return std::nullopt;
        }
        return std::nullopt;
    }

    double value() const
    {
        switch (type) {
        case Type::Signed:
            return double(whole);
        case Type::Unsigned:
            return double(unsignedWhole);
        case Type::Real:
            break;
        }
        return real;
    }
};

struct Value
{
    enum class Type : quint8 { Null, Bool, Number, String };
    Type type = Type::Null;
    bool flag = false;
    Number number;
    QByteArrayView text; // valid UTF-8
};

// The form the writer uses, "YYYY-MM-DDTHH:MM:SSZ", read from its bytes;
// anything else goes to the general reading.
inline std::optional<QDateTime> parseDate(QByteArrayView text)
{
    if (text.size() == 20 && text[4] == '-' && text[7] == '-' && text[10] == 'T' && text[13] == ':'
        && text[16] == ':' && text[19] == 'Z') {
        bool digits = true;
        const auto number = [&](qsizetype from, qsizetype width) {
            int value = 0;
            for (qsizetype index = from; index < from + width; ++index) {
                digits = digits && text[index] >= '0' && text[index] <= '9';
                value = value * 10 + (text[index] - '0');
            }
            return value;
        };
        const QDate day(number(0, 4), number(5, 2), number(8, 2));
        const int hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
        if (digits && day.isValid() && hour <= 23 && minute <= 59 && second <= 59)
            return QDateTime(day, QTime(hour, minute, second), Qt::UTC);
    }
    return LibraryJson::parseDate(QString::fromUtf8(text));
}

// ----- Keys -----

class Decoder;
struct Frame;

enum class Expect : quint8 { String, Bool, Integer, Real, Uuid, Date, List, Object };

struct KeySpec
{
    const char *name;
    Expect expect;
    bool required = false;
    // A plain value: stores it into the record being built; false when it failed.
    bool (*store)(Decoder &, Frame &, const Value &) = nullptr;
    // A list or object: what it holds, and how its member is made ready for it.
    Kind content = Kind::Skip;
    void (*prepare)(Decoder &) = nullptr;
    // Gives the member its absent value again, for a key that repeats.
    void (*reset)(Decoder &) = nullptr;
    // The error of a value of the wrong type, when it is not the usual one.
    const char *problem = nullptr;
};

struct KeyTable
{
    const KeySpec *keys = nullptr;
    int count = 0;
    bool keyIs = false; // errors read "\"key\" is …" instead of "\"key\": …"
};

const KeyTable &keyTable(Kind record); // LibraryKeys.cpp

constexpr quint32 bit(int key)
{
    return quint32(1) << key;
}

inline int keyIndex(const KeyTable &table, const char *key, size_t length)
{
    for (int index = 0; index < table.count; ++index) {
        const char *name = table.keys[index].name;
        if (std::strlen(name) == length && std::memcmp(name, key, length) == 0)
            return index;
    }
    return -1;
}

inline QLatin1StringView typeProblem(const KeySpec &spec)
{
    if (spec.problem)
        return QLatin1StringView(spec.problem);
    switch (spec.expect) {
    case Expect::Bool:
        return "not a boolean"_L1;
    case Expect::Integer:
        return "not an integer"_L1;
    case Expect::Real:
        return "not a number"_L1;
    case Expect::String:
    case Expect::Uuid:
    case Expect::Date:
        return "not a string"_L1;
    case Expect::List:
        return "not an array"_L1;
    case Expect::Object:
        break;
    }
    return "not an object"_L1;
}

} // namespace LibraryDecoding
