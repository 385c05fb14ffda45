#pragma once

#include <QByteArray>
#include <QHashFunctions>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <variant>

// The text of a styled run. Most of a library's text (Italian, and any
// other Western language) fits in Latin-1, a byte a character against the
// two of UTF-16: such a text is held as its Latin-1 bytes, any other as a
// QString. Either way it reads as the QString it stands for, whose size,
// positions and characters it shares, and which it makes when asked.
//
// A text is held in Latin-1 whenever it fits, so two equal texts are held
// alike. Copies share their bytes, as QString's do.
class RunText
{
public:
    RunText() = default;
    RunText(const QString &text);
    RunText(QString &&text);
    RunText(QStringView text);
    RunText(QLatin1StringView text)
        : m_text(QByteArray(text.data(), text.size()))
    { }
    RunText(QChar character)
        : RunText(QStringView(&character, 1))
    { }
    // The text that UTF-8 encodes, as QString::fromUtf8 reads it.
    static RunText fromUtf8(QByteArrayView utf8);

    QString toString() const;
    operator QString() const { return toString(); }

    qsizetype size() const
    {
        return isLatin1() ? latin1Bytes().size() : std::get<QString>(m_text).size();
    }
    bool isEmpty() const { return size() == 0; }
    QChar at(qsizetype position) const
    {
        return isLatin1() ? QChar(uchar(latin1Bytes().at(position)))
                          : std::get<QString>(m_text).at(position);
    }
    QString mid(qsizetype position, qsizetype length = -1) const;

    // Calls read with the text as a QLatin1StringView or as a QStringView,
    // valid during the call.
    template<typename Read>
    decltype(auto) read(Read &&reader) const
    {
        if (isLatin1())
            return reader(QLatin1StringView(latin1Bytes()));
        return reader(QStringView(std::get<QString>(m_text)));
    }
    // Calls read with the text as a QStringView, valid during the call: a
    // text held in Latin-1 is widened into scratch first.
    template<typename Read>
    decltype(auto) readWide(QString &scratch, Read &&reader) const
    {
        if (!isLatin1())
            return reader(QStringView(std::get<QString>(m_text)));
        scratch.resize(0);
        scratch.append(QLatin1StringView(latin1Bytes()));
        return reader(QStringView(scratch));
    }
    void appendTo(QString &text) const;

    bool isLatin1() const { return m_text.index() == 0; }
    const QByteArray &latin1Bytes() const { return std::get<QByteArray>(m_text); }

    RunText &operator+=(const RunText &more);

    void clear() { m_text = QByteArray(); }

    friend bool operator==(const RunText &a, const RunText &b) { return a.m_text == b.m_text; }
    friend bool operator==(const RunText &a, QStringView b) { return a.equals(b); }
    friend bool operator==(const RunText &a, const QString &b) { return a.equals(b); }
    friend size_t qHash(const RunText &text, size_t seed = 0) noexcept { return text.hash(seed); }

private:
    bool equals(QStringView other) const;
    size_t hash(size_t seed) const noexcept;

    std::variant<QByteArray, QString> m_text;
};
Q_DECLARE_TYPEINFO(RunText, Q_RELOCATABLE_TYPE);
