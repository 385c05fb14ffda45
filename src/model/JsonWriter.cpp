/*
 * Builds the JSON text in one growing byte buffer, m_out, with commas, line breaks and indents
 * decided by a stack of counts, one per open object or array. Each value passes through
 * beforeValue(), which either uses up the flag left by key() or starts a new line in the open
 * array. Begin and end calls must pair up, and key() needs an open object. Strings take a fast
 * path that appends UTF-8 directly and fall back to Qt for rare characters. take() hands the
 * buffer out and resets the state.
 */
#include "model/JsonWriter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

using namespace Qt::Literals::StringLiterals;

// ---------------------------------------------------------------------------

namespace {

constexpr qsizetype indentWidth = 2;

} // namespace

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

// The name is copied byte for byte, without escaping, so it must be ASCII with no quote, backslash
// or control character. The flag set here keeps beforeValue() from putting a comma or line break
// between the name and its value.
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
    writeString(text);
}

void JsonWriter::writeString(QStringView text)
{
    const qsizetype start = m_out.size();
    m_out.append('"');
    if (appendCommon(text)) {
        m_out.append('"');
        return;
    }
    // The rare text that needs more than the common escapes is left to Qt's
    // own writer, so that it comes out as a QJsonDocument writes it.
    m_out.truncate(start);
    const QByteArray compact =
            QJsonDocument(QJsonArray{text.toString()}).toJson(QJsonDocument::Compact);
    // The text went in as the only element of an array, so dropping the first and last byte
    // removes the brackets and leaves the quoted string. A '/' byte is never part of a longer
    // UTF-8 sequence, so it can be escaped byte by byte.
    for (const char byte : QByteArrayView(compact).sliced(1, compact.size() - 2)) {
        if (byte == '/')
            m_out.append('\\');
        m_out.append(byte);
    }
}

bool JsonWriter::appendCommon(QStringView text)
{
    // The worst case: three bytes for each UTF-16 unit.
    const qsizetype start = m_out.size();
    // An escaped character takes two bytes for one unit and a surrogate pair four for two, so
    // three per unit always suffices and the loop needs no bounds checks.
    m_out.resize(start + 3 * text.size());
    char *out = m_out.data() + start;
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
            common = unit >= 0x20; // other control characters: written by Qt
            *out++ = char(unit);
        } else if (unit < 0x800) {
            *out++ = char(0xC0 | (unit >> 6));
            *out++ = char(0x80 | (unit & 0x3F));
        } else if (!QChar::isSurrogate(unit)) {
            *out++ = char(0xE0 | (unit >> 12));
            *out++ = char(0x80 | ((unit >> 6) & 0x3F));
            *out++ = char(0x80 | (unit & 0x3F));
        } else if (QChar::isHighSurrogate(unit) && in < end && QChar::isLowSurrogate(*in)) {
            // Steps past the low half too: D83D DE00 becomes U+1F600, written as F0 9F 98 80.
            const char32_t codePoint = QChar::surrogateToUcs4(unit, *in++);
            *out++ = char(0xF0 | (codePoint >> 18));
            *out++ = char(0x80 | ((codePoint >> 12) & 0x3F));
            *out++ = char(0x80 | ((codePoint >> 6) & 0x3F));
            *out++ = char(0x80 | (codePoint & 0x3F));
        } else {
            common = false; // a lone surrogate, or half of a pair: written by Qt
        }
    }
    // Drops the unused room. After a failure the part already written stays, and the caller must
    // cut back to its own start.
    m_out.truncate(out - m_out.constData());
    return common;
}

void JsonWriter::value(bool flag)
{
    beforeValue();
    m_out.append(flag ? QByteArrayView("true") : QByteArrayView("false"));
}

void JsonWriter::value(qint64 number)
{
    beforeValue();
    m_out.append(QByteArray::number(number));
}

void JsonWriter::value(double number)
{
    beforeValue();
    // JSON has no notation for infinities or NaN.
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

// With depth 2, an object's members are indented six spaces and its closing brace four. The counts
// left on the stack also keep close() from adding the final line break when depth is above zero.
JsonWriter JsonWriter::nestedAt(int depth, QByteArray room)
{
    JsonWriter writer;
    room.resize(0); // keeps its capacity
    writer.m_out = std::move(room);
    writer.m_counts.resize(depth);
    std::fill(writer.m_counts.begin(), writer.m_counts.end(), 1);
    writer.m_afterKey = true; // nothing goes before the value itself
    return writer;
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
    m_counts.append(0);
}

void JsonWriter::close(char bracket)
{
    // The level is removed before indenting, so the bracket lines up with the line that opened it.
    const int count = m_counts.last();
    m_counts.removeLast();
    // An empty object or array closes on its own line: "{}", "[]".
    if (count > 0) {
        m_out.append('\n');
        m_out.append(indentWidth * m_counts.size(), ' ');
    }
    m_out.append(bracket);
    // Only the outermost bracket ends the document with a line break.
    if (m_counts.isEmpty())
        m_out.append('\n');
}

// Ends the previous member or element, if any, and indents the next.
void JsonWriter::separate()
{
    // The count is tested before it grows: 0 gives a bare line break, 1 or more a comma first.
    m_out.append(m_counts.last()++ > 0 ? QByteArrayView(",\n") : QByteArrayView("\n"));
    m_out.append(indentWidth * m_counts.size(), ' ');
}
