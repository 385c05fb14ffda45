#include "model/RunText.h"

#include <QStringAlgorithms>

#include <optional>

namespace {

// The Latin-1 bytes of utf8 when every character it encodes is one
// (U+0000 to U+00FF) and it is well formed; nothing otherwise.
std::optional<QByteArray> latin1Of(QByteArrayView utf8)
{
    const auto *byte = reinterpret_cast<const uchar *>(utf8.data());
    const auto *end = byte + utf8.size();
    QByteArray latin1(utf8.size(), Qt::Uninitialized);
    char *out = latin1.data();
    while (byte != end) {
        if (*byte < 0x80) {
            *out++ = char(*byte++);
            continue;
        }
        // U+0080 to U+00FF: 110000xx 10xxxxxx.
        if ((*byte != 0xC2 && *byte != 0xC3) || end - byte < 2 || (byte[1] & 0xC0) != 0x80)
            return std::nullopt;
        *out++ = char(((byte[0] & 0x03) << 6) | (byte[1] & 0x3F));
        byte += 2;
    }
    latin1.truncate(out - latin1.constData());
    return latin1;
}

} // namespace

RunText::RunText(const QString &text)
{
    if (QtPrivate::isLatin1(text))
        m_text = text.toLatin1();
    else
        m_text = text;
}

RunText::RunText(QString &&text)
{
    if (QtPrivate::isLatin1(text))
        m_text = text.toLatin1();
    else
        m_text = std::move(text);
}

RunText::RunText(QStringView text)
{
    if (QtPrivate::isLatin1(text))
        m_text = text.toLatin1();
    else
        m_text = text.toString();
}

RunText RunText::fromUtf8(QByteArrayView utf8)
{
    RunText text;
    if (QtPrivate::isAscii(QLatin1StringView(utf8.data(), utf8.size())))
        text.m_text = utf8.toByteArray();
    else if (std::optional<QByteArray> latin1 = latin1Of(utf8))
        text.m_text = std::move(*latin1);
    else
        text = QString::fromUtf8(utf8);
    return text;
}

QString RunText::toString() const
{
    return isLatin1() ? QString::fromLatin1(latin1Bytes()) : std::get<QString>(m_text);
}

QString RunText::mid(qsizetype position, qsizetype length) const
{
    return read([&](auto text) { return text.mid(position, length).toString(); });
}

void RunText::appendTo(QString &text) const
{
    read([&](auto piece) { text.append(piece); });
}

RunText &RunText::operator+=(const RunText &more)
{
    if (isLatin1() && more.isLatin1())
        std::get<QByteArray>(m_text) += more.latin1Bytes();
    else
        m_text = toString() + more.toString();
    return *this;
}

bool RunText::equals(QStringView other) const
{
    return read([other](auto text) { return other == text; });
}

size_t RunText::hash(size_t seed) const noexcept
{
    return read([seed](auto text) { return qHash(text, seed); });
}
