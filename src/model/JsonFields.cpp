/*
 * Decodes typed fields from one JSON object. Each typed getter goes through value(), which deals
 * with absence, null and an earlier failure, and then checks the type itself. Problems end in
 * fail(), the one place that writes m_error, and a non-empty m_error is what makes every later
 * read return nothing. An empty result can therefore mean an absent field or a failure, and only
 * failed() or finish() tells which.
 */
#include "model/JsonFields.h"

#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace {

// Keys are short; a plain loop beats the general comparison.
bool sameKey(const QString &memberKey, QLatin1StringView key)
{
    if (memberKey.size() != key.size())
        return false;
    const QChar *chars = memberKey.constData();
    for (qsizetype index = 0; index < key.size(); ++index) {
        // The cast to uchar keeps a Latin-1 byte above 0x7F from turning negative where char is
        // signed, which would never equal a UTF-16 unit.
        if (chars[index].unicode() != uchar(key[index].toLatin1()))
            return false;
    }
    return true;
}

} // namespace

// The members keep iterators into the caller's object, not copies of its values, so the object
// must outlive this reader and stay unchanged meanwhile.
JsonFields::JsonFields(const QJsonObject &object, Wording wording, QString path)
    : m_wording(wording)
    , m_path(std::move(path))
{
    m_members.reserve(object.size());
    for (auto at = object.constBegin(); at != object.constEnd(); ++at)
        m_members.append(Member{at.key(), at});
}

bool JsonFields::finish(QString *error) const
{
    // On success *error is left as it was, not cleared.
    if (failed() && error)
        *error = m_error;
    return !failed();
}

// The message must not be empty: failed() goes by the text of the error, so with no path an empty
// one would record nothing.
void JsonFields::fail(const QString &message)
{
    if (failed())
        return;
    m_error = m_path.isEmpty() ? message : m_path + u": "_s + message;
}

void JsonFields::failKey(QLatin1StringView key, QLatin1StringView problem)
{
    const QString quoted = u'"' + QString(key) + u'"';
    fail(quoted + (m_wording == Wording::KeyColon ? u": "_s : u" is "_s) + problem);
}

std::optional<QJsonValue> JsonFields::value(QLatin1StringView key, Need need)
{
    if (failed())
        return std::nullopt;
    const Member *found = nullptr;
    for (const Member &member : m_members) {
        if (sameKey(member.key, key)) {
            found = &member;
            break;
        }
    }
    std::optional<QJsonValue> value;
    if (found)
        value = found->at.value();
    const bool isNull = value && value->isNull();
    // An optional field returns nothing here without recording an error; a required one records it
    // first.
    if (!value || isNull) {
        if (need == Need::Required) {
            const bool saysNull = isNull && m_wording == Wording::KeyColon;
            failKey(key, saysNull ? "null"_L1 : "missing"_L1);
        }
        return std::nullopt;
    }
    return value;
}

std::optional<QString> JsonFields::string(QLatin1StringView key, Need need)
{
    const auto value = this->value(key, need);
    if (!value)
        return std::nullopt;
    if (!value->isString()) {
        failKey(key, "not a string"_L1);
        return std::nullopt;
    }
    return value->toString();
}

std::optional<bool> JsonFields::boolean(QLatin1StringView key, Need need)
{
    const auto value = this->value(key, need);
    if (!value)
        return std::nullopt;
    if (!value->isBool()) {
        failKey(key, "not a boolean"_L1);
        return std::nullopt;
    }
    return value->toBool();
}

std::optional<int> JsonFields::integer(QLatin1StringView key, Need need)
{
    const auto value = this->value(key, need);
    if (!value)
        return std::nullopt;
    // A value that is no number becomes NaN, so a string, 1.5 and an out-of-range number are all
    // refused by the one test below with the same message.
    const double number = value->isDouble() ? value->toDouble() : std::nan("");
    if (!std::isfinite(number) || std::trunc(number) != number
        || number < double(std::numeric_limits<int>::min())
        || number > double(std::numeric_limits<int>::max())) {
        failKey(key, "not an integer"_L1);
        return std::nullopt;
    }
    // The range test has to come first, since converting a double that int cannot hold is
    // undefined. 2147483647 passes, 2147483648 does not.
    return int(number);
}

std::optional<double> JsonFields::number(QLatin1StringView key, Need need)
{
    const auto value = this->value(key, need);
    if (!value)
        return std::nullopt;
    if (!value->isDouble()) {
        failKey(key, "not a number"_L1);
        return std::nullopt;
    }
    return value->toDouble();
}

std::optional<QJsonArray> JsonFields::array(QLatin1StringView key, Need need)
{
    const auto value = this->value(key, need);
    if (!value)
        return std::nullopt;
    if (!value->isArray()) {
        failKey(key, "not an array"_L1);
        return std::nullopt;
    }
    return value->toArray();
}

std::optional<QJsonObject> JsonFields::object(QLatin1StringView key, Need need)
{
    const auto value = this->value(key, need);
    if (!value)
        return std::nullopt;
    if (!value->isObject()) {
        failKey(key, "not an object"_L1);
        return std::nullopt;
    }
    return value->toObject();
}

// Absent, null, empty and failed all give an empty list. One bad element discards those already
// read: for "tags" holding "a" and 3, the error is "tags[1]: not a string" and "a" is not
// returned. A null element counts as bad too.
QStringList JsonFields::strings(QLatin1StringView key)
{
    QStringList result;
    const auto elements = array(key);
    if (!elements)
        return result;
    result.reserve(elements->size());
    for (qsizetype index = 0; index < elements->size(); ++index) {
        const QJsonValue element = elements->at(index);
        if (!element.isString()) {
            // Goes to fail() directly because failKey() would put the whole path in quotes and
            // word it by m_wording.
            fail(elementPath(key, index) + u": not a string"_s);
            return {};
        }
        result.append(element.toString());
    }
    return result;
}

QString JsonFields::elementPath(QLatin1StringView key, qsizetype index)
{
    return QString(key) + u'[' + QString::number(index) + u']';
}
