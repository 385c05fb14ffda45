#pragma once

#include <QByteArray>
#include <QLatin1StringView>
#include <QString>
#include <QVarLengthArray>

#include <optional>
#include <utility>

// Writes a JSON document pretty printed: one member or element a line, two
// spaces a level, "key": value, an empty object or array as "{}" or "[]".
// Strings are UTF-8 with the escapes JSON needs, every "/" written as "\/",
// and a lone surrogate as its "\uXXXX" escape. Members are written in the
// order they come: the caller writes them in ascending key order.
class JsonWriter
{
public:
    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // Starts a member of the open object; its value comes next.
    void key(QLatin1StringView key);

    void value(QStringView text);
    // Writes the string that pieces make one after another, as value()
    // writes it whole, without making it: allPieces(visit) calls visit with
    // each piece in order while it returns true (as Note::allBodyPieces
    // does). The rare text that needs more than the common escapes, or has a
    // surrogate pair split between two pieces, is made by whole() and
    // written as value() writes it.
    template<typename AllPieces, typename Whole>
    void value(const AllPieces &allPieces, const Whole &whole)
    {
        beforeValue();
        const qsizetype start = m_out.size();
        m_out.append('"');
        if (allPieces([this](QStringView piece) { return appendCommon(piece); })) {
            m_out.append('"');
            return;
        }
        m_out.truncate(start);
        writeString(whole());
    }
    void value(bool flag);
    void value(qint64 number);
    void value(int number) { value(qint64(number)); }
    void value(double number);

    template<typename T>
    void member(QLatin1StringView name, const T &member)
    {
        key(name);
        value(member);
    }
    // A member written only when the value is present (a std::optional, or a
    // type used like one).
    template<typename Optional>
    void optionalMember(QLatin1StringView name, const Optional &member)
    {
        if (member)
            this->member(name, *member);
    }

    // The document; the writer is empty afterwards.
    QByteArray take();
    // Room for bytes to come, so that a long text is not copied as it grows;
    // room never written takes no memory of the system's.
    void reserve(qsizetype bytes) { m_out.reserve(bytes); }

    // A writer for one value that stands depth levels deep in a document,
    // laid out as it would be there; it writes in room's memory, emptied.
    static JsonWriter nestedAt(int depth, QByteArray room = {});
    // Starts a value whose bytes the caller puts in the document itself,
    // where the document stands now (size()).
    void outsideValue() { beforeValue(); }
    qsizetype size() const { return m_out.size(); }

private:
    // A string value, quoted, where the document stands now.
    void writeString(QStringView text);
    // Appends the text's characters with the common escapes; false, with
    // part of them appended, at the first character that needs another
    // escape (a control character, a lone surrogate).
    bool appendCommon(QStringView text);
    void beforeValue();
    void open(char bracket);
    void close(char bracket);
    void separate();

    QByteArray m_out;
    // How many members or elements each open object or array has so far.
    QVarLengthArray<int, 16> m_counts;
    bool m_afterKey = false;
};
