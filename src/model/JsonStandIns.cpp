#include "model/JsonStandIns.h"

namespace {

constexpr char16_t marker = 0xFDD0;
// The 0x800 surrogates map in order onto U+E000 to U+E7FF.
constexpr char16_t firstStandIn = 0xE000;
constexpr char rawMarker[] = "\xEF\xB7\x90"; // U+FDD0 in UTF-8

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The code unit of the "\uXXXX" escape at position, or -1.
int escapedUnit(QByteArrayView json, qsizetype position)
{
    if (position + 6 > json.size() || json[position] != '\\' || json[position + 1] != 'u')
        return -1;
    int unit = 0;
    for (qsizetype index = position + 2; index < position + 6; ++index) {
        const int digit = hexDigit(json[index]);
        if (digit < 0)
            return -1;
        unit = unit << 4 | digit;
    }
    return unit;
}

bool isSurrogate(int unit)
{
    return unit >= 0xD800 && unit <= 0xDFFF;
}

} // namespace

namespace JsonStandIns {

bool needed(QByteArrayView json)
{
    // Escapes come in pairs of bytes, so "\\ud800" is a backslash and text.
    for (qsizetype at = json.indexOf('\\'); at >= 0; at = json.indexOf('\\', at + 2)) {
        // escapedUnit() gives -1 for other escapes, which is outside the surrogate range. Properly
        // paired surrogates count as well.
        if (isSurrogate(escapedUnit(json, at)))
            return true;
    }
    return false;
}

QByteArray apply(QByteArrayView json)
{
    QByteArray out;
    out.reserve(json.size() + json.size() / 16);
    const auto putEscape = [&out](int unit) {
        static constexpr char digits[] = "0123456789ABCDEF";
        out.append("\\u");
        for (int shift = 12; shift >= 0; shift -= 4)
            out.append(digits[(unit >> shift) & 0xF]);
    };
    qsizetype at = 0;
    while (at < json.size()) {
        const char c = json[at];
        if (c == '\\') {
            const int unit = escapedUnit(json, at);
            if (isSurrogate(unit) || unit == marker) {
                putEscape(marker);
                putEscape(unit == marker ? marker : firstStandIn + (unit - 0xD800));
                at += 6;
            } else {
                // Any other escape goes as it is, both its bytes.
                const qsizetype length = std::min<qsizetype>(2, json.size() - at);
                // Taking both bytes keeps the second backslash of an escaped one from being read
                // as the start of an escape. A lone backslash at the end is copied alone.
                out.append(json.sliced(at, length));
                at += length;
            }
        } else if (c == rawMarker[0] && json.sliced(at).startsWith(rawMarker)) {
            putEscape(marker);
            putEscape(marker);
            at += 3;
        } else {
            out.append(c);
            ++at;
        }
    }
    return out;
}

QString restore(QString text)
{
    if (!text.contains(QChar(marker)))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype index = 0; index < text.size(); ++index) {
        const char16_t unit = text.at(index).unicode();
        // Zero fits neither pair below, so a marker at the very end is kept as it is.
        const char16_t next = index + 1 < text.size() ? text.at(index + 1).unicode() : 0;
        // Pairs are consumed from the left: U+FDD0 U+FDD0 U+E03D gives a marker and a plain
        // U+E03D, not a surrogate.
        if (unit == marker && next == marker) {
            out.append(QChar(marker));
            ++index;
        } else if (unit == marker && next >= firstStandIn && next < firstStandIn + 0x800) {
            out.append(QChar(char16_t(0xD800 + (next - firstStandIn))));
            ++index;
        } else {
            out.append(QChar(unit));
        }
    }
    return out;
}

} // namespace JsonStandIns
