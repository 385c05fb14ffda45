#include "model/JsonFields.h"

#include <QJsonDocument>
#include <QLocale>

#include <cmath>
#include <limits>
#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

// Keys are short; a plain loop beats the general comparison.
bool sameKey(const QString &memberKey, QLatin1StringView key)
{
    if (memberKey.size() != key.size())
        return false;
    const QChar *chars = memberKey.constData();
    for (qsizetype index = 0; index < key.size(); ++index) {
        if (chars[index].unicode() != uchar(key[index].toLatin1()))
            return false;
    }
    return true;
}

} // namespace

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
    if (failed() && error)
        *error = m_error;
    return !failed();
}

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
    const double number = value->isDouble() ? value->toDouble() : std::nan("");
    if (!std::isfinite(number) || std::trunc(number) != number
        || number < double(std::numeric_limits<int>::min())
        || number > double(std::numeric_limits<int>::max())) {
        failKey(key, "not an integer"_L1);
        return std::nullopt;
    }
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

// ---------------------------------------------------------------------------

void JsonWriter::beginObject()
{
    open('{');
}

void JsonWriter::endObject()
{
    close('}');
}

void JsonWriter::beginArray()
{
    open('[');
}

void JsonWriter::endArray()
{
    close(']');
}

void JsonWriter::key(QLatin1StringView key)
{
    separate();
    m_out.append('"');
    m_out.append(key.data(), key.size());
    m_out.append("\": ", 3);
    m_afterKey = true;
}

void JsonWriter::value(QStringView text)
{
    beforeValue();
    // The worst case: three bytes for each UTF-16 unit, and the quotes.
    const qsizetype start = m_out.size();
    m_out.resize(start + 3 * text.size() + 2);
    char *out = m_out.data() + start;
    *out++ = '"';
    const char16_t *in = text.utf16();
    const char16_t *const end = in + text.size();
    bool common = true;
    while (common && in < end) {
        const char16_t unit = *in++;
        if (unit < 0x80) {
            switch (unit) {
            case u'"':
                *out++ = '\\';
                *out++ = '"';
                continue;
            case u'\\':
                *out++ = '\\';
                *out++ = '\\';
                continue;
            case u'/':
                *out++ = '\\';
                *out++ = '/';
                continue;
            case u'\n':
                *out++ = '\\';
                *out++ = 'n';
                continue;
            case u'\r':
                *out++ = '\\';
                *out++ = 'r';
                continue;
            case u'\t':
                *out++ = '\\';
                *out++ = 't';
                continue;
            default:
                break;
            }
            common = unit >= 0x20; // other control characters: written by Qt below
            *out++ = char(unit);
        } else if (unit < 0x800) {
            *out++ = char(0xC0 | (unit >> 6));
            *out++ = char(0x80 | (unit & 0x3F));
        } else if (!QChar::isSurrogate(unit)) {
            *out++ = char(0xE0 | (unit >> 12));
            *out++ = char(0x80 | ((unit >> 6) & 0x3F));
            *out++ = char(0x80 | (unit & 0x3F));
        } else if (QChar::isHighSurrogate(unit) && in < end && QChar::isLowSurrogate(*in)) {
            const char32_t codePoint = QChar::surrogateToUcs4(unit, *in++);
            *out++ = char(0xF0 | (codePoint >> 18));
            *out++ = char(0x80 | ((codePoint >> 12) & 0x3F));
            *out++ = char(0x80 | ((codePoint >> 6) & 0x3F));
            *out++ = char(0x80 | (codePoint & 0x3F));
        } else {
            common = false; // a lone surrogate: written by Qt below
        }
    }
    if (common) {
        *out++ = '"';
        m_out.truncate(out - m_out.constData());
        return;
    }
    // The rare text that needs more than the common escapes is left to Qt's
    // own writer, so that it comes out as a QJsonDocument writes it.
    m_out.truncate(start);
    const QByteArray compact =
            QJsonDocument(QJsonArray{text.toString()}).toJson(QJsonDocument::Compact);
    for (const char byte : QByteArrayView(compact).sliced(1, compact.size() - 2)) {
        if (byte == '/')
            m_out.append('\\');
        m_out.append(byte);
    }
}

void JsonWriter::value(bool flag)
{
    beforeValue();
    m_out.append(flag ? QByteArrayView("true") : QByteArrayView("false"));
}

void JsonWriter::value(int number)
{
    beforeValue();
    m_out.append(QByteArray::number(number));
}

void JsonWriter::value(double number)
{
    beforeValue();
    if (std::isfinite(number))
        m_out.append(QByteArray::number(number, 'g', QLocale::FloatingPointShortest));
    else
        m_out.append("null");
}

QByteArray JsonWriter::take()
{
    m_counts.clear();
    m_afterKey = false;
    return std::exchange(m_out, QByteArray());
}

void JsonWriter::beforeValue()
{
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (!m_counts.isEmpty())
        separate();
}

void JsonWriter::open(char bracket)
{
    beforeValue();
    m_out.append(bracket);
    m_out.append('\n');
    m_counts.append(0);
}

void JsonWriter::close(char bracket)
{
    const int count = m_counts.last();
    m_counts.removeLast();
    if (count > 0)
        m_out.append('\n');
    m_out.append(4 * m_counts.size(), ' ');
    m_out.append(bracket);
    if (m_counts.isEmpty())
        m_out.append('\n');
}

// Ends the previous member or element, if any, and indents the next.
void JsonWriter::separate()
{
    if (m_counts.last()++ > 0)
        m_out.append(",\n", 2);
    m_out.append(4 * m_counts.size(), ' ');
}
