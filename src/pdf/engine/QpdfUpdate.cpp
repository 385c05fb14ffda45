#include "pdf/engine/QpdfUpdate.h"

#include <QRegularExpression>

#include <algorithm>
#include <map>

using Handle = QPDFObjectHandle;

namespace QpdfUpdate {

namespace {

bool isWhiteSpace(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

qsizetype skipWhiteSpace(const QByteArray &bytes, qsizetype at)
{
    while (at < bytes.size() && isWhiteSpace(bytes[at]))
        ++at;
    return at;
}

QByteArray text(const std::string &unparsed)
{
    return QByteArray::fromStdString(unparsed);
}

// An object as it stands in pdf, between "obj" and "endobj": a stream with
// its bytes as stored, under its own length.
QByteArray body(Handle object)
{
    if (!object.isStream())
        return text(object.unparseResolved());
    const std::shared_ptr<Buffer> raw = object.getRawStreamData();
    Handle dictionary = object.getDict().shallowCopy();
    dictionary.replaceKey("/Length", Handle::newInteger(qint64(raw->getSize())));
    return text(dictionary.unparse()) + "\nstream\n"
           + QByteArray(reinterpret_cast<const char *>(raw->getBuffer()), qsizetype(raw->getSize()))
           + "\nendstream";
}

struct Entry
{
    qint64 offset = 0;
    int generation = 0;
};

// Runs of consecutive object numbers: the first number and how many follow.
std::vector<std::pair<int, int>> runsOf(const std::map<int, Entry> &entries)
{
    std::vector<std::pair<int, int>> runs;
    for (const auto &[id, entry] : entries) {
        if (!runs.empty() && runs.back().first + runs.back().second == id)
            ++runs.back().second;
        else
            runs.emplace_back(id, 1);
    }
    return runs;
}

// The keys every trailer of the file carries on: the catalogue, the
// document information and the file's identifier.
QByteArray carriedKeys(Handle trailer)
{
    QByteArray keys = " /Root " + text(trailer.getKey("/Root").unparse());
    for (const char *key : {"/Info", "/ID"}) {
        if (trailer.hasKey(key))
            keys += ' ' + QByteArray(key) + ' ' + text(trailer.getKey(key).unparse());
    }
    return keys;
}

QByteArray tableSection(std::map<int, Entry> entries, qint64 size, Handle trailer,
                        const LastSection &last, qint64 at)
{
    QByteArray section = "xref\n";
    for (const auto &[first, count] : runsOf(entries)) {
        section += QByteArray::number(first) + ' ' + QByteArray::number(count) + '\n';
        for (int id = first; id < first + count; ++id) {
            const Entry &entry = entries[id];
            section += QByteArray::number(entry.offset).rightJustified(10, '0') + ' '
                       + QByteArray::number(entry.generation).rightJustified(5, '0') + " n \n";
        }
    }
    section += "trailer\n<< /Size " + QByteArray::number(size) + " /Prev "
               + QByteArray::number(last.offset) + carriedKeys(trailer) + " >>\nstartxref\n"
               + QByteArray::number(at) + "\n%%EOF\n";
    return section;
}

QByteArray streamSection(std::map<int, Entry> entries, int ownId, Handle trailer,
                         const LastSection &last, qint64 at)
{
    entries[ownId] = Entry{at, 0};
    const int offsetBytes = at > 0xFFFFFFFFLL ? 8 : 4;
    QByteArray rows;
    QByteArray index;
    for (const auto &[first, count] : runsOf(entries)) {
        index += QByteArray::number(first) + ' ' + QByteArray::number(count) + ' ';
        for (int id = first; id < first + count; ++id) {
            const Entry &entry = entries[id];
            rows += char(1);
            for (int b = offsetBytes - 1; b >= 0; --b)
                rows += char((entry.offset >> (8 * b)) & 0xFF);
            rows += char((entry.generation >> 8) & 0xFF);
            rows += char(entry.generation & 0xFF);
        }
    }
    return QByteArray::number(ownId) + " 0 obj\n<< /Type /XRef /Size "
           + QByteArray::number(ownId + 1) + " /W [1 " + QByteArray::number(offsetBytes)
           + " 2] /Index [" + index.trimmed() + "] /Prev " + QByteArray::number(last.offset)
           + carriedKeys(trailer) + " /Length " + QByteArray::number(rows.size()) + " >>\nstream\n"
           + rows + "\nendstream\nendobj\nstartxref\n" + QByteArray::number(at) + "\n%%EOF\n";
}

} // namespace

std::optional<LastSection> lastSection(QIODevice &file)
{
    const qint64 size = file.size();
    const qint64 tailStart = qMax<qint64>(0, size - 1024);
    if (!file.seek(tailStart))
        return std::nullopt;
    const QByteArray tail = file.read(size - tailStart);
    const qsizetype keyword = tail.lastIndexOf("startxref");
    if (keyword < 0)
        return std::nullopt;
    qsizetype at = skipWhiteSpace(tail, keyword + 9);
    qint64 offset = 0;
    qsizetype digits = 0;
    while (at < tail.size() && tail[at] >= '0' && tail[at] <= '9' && digits < 18) {
        offset = offset * 10 + (tail[at] - '0');
        ++at;
        ++digits;
    }
    if (digits == 0 || offset <= 0 || offset >= tailStart + keyword || !file.seek(offset))
        return std::nullopt;
    const QByteArray head = file.read(4096);
    const qsizetype start = skipWhiteSpace(head, 0);
    if (head.mid(start, 4) == "xref")
        return LastSection{offset, false};
    // A cross-reference stream: "n g obj" and a dictionary of type /XRef.
    static const QRegularExpression object(
            QStringLiteral("^\\d+\\s+\\d+\\s+obj\\s*<<.*?/Type\\s*/XRef\\b.*?stream"),
            QRegularExpression::DotMatchesEverythingOption);
    if (object.match(QString::fromLatin1(head.mid(start))).hasMatch())
        return LastSection{offset, true};
    return std::nullopt;
}

QByteArray append(QPDF &pdf, const QByteArray &original, const LastSection &last,
                  const std::vector<QPDFObjGen> &objects)
{
    QByteArray update;
    if (!original.endsWith('\n') && !original.endsWith('\r'))
        update += '\n';
    std::map<int, Entry> entries;
    std::vector<QPDFObjGen> sorted = objects;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    for (const QPDFObjGen &id : sorted) {
        entries[id.getObj()] = Entry{original.size() + update.size(), id.getGen()};
        update += QByteArray::number(id.getObj()) + ' ' + QByteArray::number(id.getGen()) + " obj\n"
                  + body(pdf.getObject(id)) + "\nendobj\n";
    }
    Handle trailer = pdf.getTrailer();
    Handle sizeEntry = trailer.getKey("/Size");
    const qint64 oldSize = sizeEntry.isInteger() ? sizeEntry.getIntValue() : 0;
    const int highest = entries.empty() ? 0 : entries.rbegin()->first;
    const qint64 at = original.size() + update.size();
    if (last.isStream) {
        const qint64 above = std::max({oldSize - 1, qint64(pdf.getObjectCount()), qint64(highest)});
        update += streamSection(entries, int(above + 1), trailer, last, at);
    } else {
        update += tableSection(entries, std::max(oldSize, qint64(highest) + 1), trailer, last, at);
    }
    return update;
}

} // namespace QpdfUpdate
