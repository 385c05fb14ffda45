#pragma once

// The keys of a drawing file's records and the readers of their values, for
// CanvaFileReader.cpp alone: each reader records in the record's KeyStates
// whether its key holds a value, null or a failure.

#include "canvas/CanvaModel.h"
#include "model/JsonStandIns.h"
#include "model/Models.h"

#include <QByteArrayView>
#include <QLatin1StringView>
#include <QString>
#include <QVarLengthArray>

#include <algorithm>
#include <optional>

namespace CanvaFileReading {

using namespace Qt::StringLiterals;

// One value that is not a list or an object, as the parser gives it.
struct Scalar
{
    enum class Type { Null, Bool, Number, String };

    explicit Scalar(Type type = Type::Null, double number = 0)
        : type(type)
        , number(number)
    { }

    Type type;
    double number;
    std::optional<qint64> whole; // a number that is whole and fits in 64 bits
    QByteArrayView text; // valid only while the event lasts
};

// What a key of a record holds, and the words for a value of another JSON type.
struct KeySpec
{
    QLatin1StringView name;
    bool required;
    QLatin1StringView wrongType;
};

constexpr auto notString = "not a string"_L1;
constexpr auto notNumber = "not a number"_L1;
constexpr auto notWhole = "not an integer in range"_L1;
constexpr auto notArray = "not an array"_L1;

enum DocKey {
    Background,
    CreatedAt,
    Elements,
    DocId,
    OffsetX,
    OffsetY,
    Pattern,
    Title,
    UpdatedAt,
    Zoom
};
constexpr KeySpec docKeys[] = {
        {"background"_L1, false, notWhole}, {"createdAt"_L1, true, notString},
        {"elements"_L1, true, notArray},    {"id"_L1, true, notString},
        {"offsetX"_L1, true, notNumber},    {"offsetY"_L1, true, notNumber},
        {"pattern"_L1, false, notString},   {"title"_L1, true, notString},
        {"updatedAt"_L1, true, notString},  {"zoom"_L1, true, notNumber},
};

enum ElementKey {
    Align,
    Bend,
    EndBinding,
    Fill,
    FillStyle,
    FontSize,
    H,
    ElementId,
    Kind,
    Opacity,
    Points,
    Roughness,
    Seed,
    StartBinding,
    Stroke,
    StrokeWidth,
    Text,
    W,
    X,
    Y
};
constexpr KeySpec elementKeys[] = {
        {"align"_L1, false, notString},      {"bend"_L1, false, notNumber},
        {"endBinding"_L1, false, notString}, {"fill"_L1, false, notWhole},
        {"fillStyle"_L1, true, notString},   {"fontSize"_L1, true, notNumber},
        {"h"_L1, true, notNumber},           {"id"_L1, true, notString},
        {"kind"_L1, true, notString},        {"opacity"_L1, true, notNumber},
        {"points"_L1, true, notArray},       {"roughness"_L1, true, notNumber},
        {"seed"_L1, true, notWhole},         {"startBinding"_L1, false, notString},
        {"stroke"_L1, true, notWhole},       {"strokeWidth"_L1, true, notNumber},
        {"text"_L1, true, notString},        {"w"_L1, true, notNumber},
        {"x"_L1, true, notNumber},           {"y"_L1, true, notNumber},
};

enum PointKey { PointX, PointY };
constexpr KeySpec pointKeys[] = {{"x"_L1, true, notNumber}, {"y"_L1, true, notNumber}};

template<size_t Count>
int keyIndex(const KeySpec (&keys)[Count], QByteArrayView name)
{
    for (size_t index = 0; index < Count; ++index) {
        if (keys[index].name.size() == name.size()
            && std::equal(name.begin(), name.end(), keys[index].name.begin()))
            return int(index);
    }
    return -1;
}

// "\"key\": problem"
inline QString keyError(const KeySpec &key, QLatin1StringView problem)
{
    return u'"' + key.name + u"\": "_s + problem;
}

// The state of each known key of one record.
class KeyStates
{
public:
    void clear()
    {
        m_read = m_nulls = 0;
        m_errors.clear();
    }
    void read(int key) { set(key, m_read); }
    void null(int key) { set(key, m_nulls); }
    void fail(int key, QString error)
    {
        forget(key);
        m_errors.append({key, std::move(error)});
    }
    // The first failed key, or missing required one, in the order of keys.
    template<size_t Count>
    std::optional<QString> fault(const KeySpec (&keys)[Count]) const
    {
        for (size_t index = 0; index < Count; ++index) {
            const quint32 bit = 1u << index;
            for (const auto &[key, error] : m_errors) {
                if (key == int(index))
                    return error;
            }
            if (keys[index].required && !(m_read & bit))
                return u'"' + keys[index].name
                       + ((m_nulls & bit) ? u"\": null"_s : u"\": missing"_s);
        }
        return std::nullopt;
    }

private:
    void set(int key, quint32 &which)
    {
        forget(key);
        which |= 1u << key;
    }
    void forget(int key)
    {
        m_read &= ~(1u << key);
        m_nulls &= ~(1u << key);
        if (!m_errors.isEmpty())
            m_errors.removeIf([key](const auto &entry) { return entry.first == key; });
    }

    quint32 m_read = 0;
    quint32 m_nulls = 0;
    QVarLengthArray<std::pair<int, QString>, 1> m_errors;
};

// Readers of one key's value: each records a value, null or the failure.
template<size_t Count>
struct Reading
{
    KeyStates &states;
    const KeySpec (&keys)[Count];
    int key;
    const Scalar &value;

    bool isNull() const
    {
        if (value.type != Scalar::Type::Null)
            return false;
        states.null(key);
        return true;
    }
    template<typename T>
    std::optional<T> ok(T result) const
    {
        states.read(key);
        return result;
    }
    template<typename T>
    std::optional<T> fail(QLatin1StringView problem) const
    {
        states.fail(key, keyError(keys[key], problem));
        return std::nullopt;
    }

    std::optional<double> finite() const
    {
        if (isNull())
            return std::nullopt;
        if (value.type != Scalar::Type::Number)
            return fail<double>(notNumber);
        return ok(value.number);
    }
    std::optional<qint64> whole(qint64 low, qint64 high) const
    {
        if (isNull())
            return std::nullopt;
        if (!value.whole || *value.whole < low || *value.whole > high)
            return fail<qint64>(notWhole);
        return ok(*value.whole);
    }
    // standIns: the text was read with JsonStandIns applied.
    std::optional<QString> string(bool standIns) const
    {
        if (isNull())
            return std::nullopt;
        if (value.type != Scalar::Type::String)
            return fail<QString>(notString);
        QString text = QString::fromUtf8(value.text);
        return ok(standIns ? JsonStandIns::restore(std::move(text)) : text);
    }
    std::optional<QUuid> uuid() const
    {
        if (isNull())
            return std::nullopt;
        if (value.type != Scalar::Type::String)
            return fail<QUuid>(notString);
        const std::optional<QUuid> id = LibraryJson::parseUuid(QString::fromUtf8(value.text));
        return id ? ok(*id) : fail<QUuid>("not a UUID"_L1);
    }
    // An internet date-time with "Z" or a numeric offset and no
    // fraction of a second.
    std::optional<QDateTime> date() const
    {
        if (isNull())
            return std::nullopt;
        if (value.type != Scalar::Type::String)
            return fail<QDateTime>(notString);
        std::optional<QDateTime> date;
        if (!value.text.contains('.'))
            date = LibraryJson::parseDate(QString::fromUtf8(value.text));
        return date ? ok(*date) : fail<QDateTime>("not a date"_L1);
    }
    template<typename Enum>
    std::optional<Enum> caseOf(std::optional<Enum> (*parse)(QStringView)) const
    {
        if (isNull())
            return std::nullopt;
        if (value.type != Scalar::Type::String)
            return fail<Enum>(notString);
        const std::optional<Enum> found = parse(QString::fromUtf8(value.text));
        return found ? ok(*found) : fail<Enum>("not a known case"_L1);
    }
};

} // namespace CanvaFileReading
