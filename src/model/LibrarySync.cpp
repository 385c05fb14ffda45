#include "model/LibrarySync.h"

#include "model/JsonWriter.h"
#include "model/Models.h"

#include <QJsonValue>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace {

void keepLater(QHash<QUuid, QDateTime> &into, const QHash<QUuid, QDateTime> &from)
{
    for (auto entry = from.cbegin(); entry != from.cend(); ++entry) {
        QDateTime &held = into[entry.key()];
        if (!held.isValid() || held < entry.value())
            held = entry.value();
    }
}

// Whether a's text comes before b's. The text gives each field in turn at a
// fixed width, in upper-case hexadecimal digits, which sort as their values
// do: the fields' values in order decide, without the text being made.
bool beforeInText(const QUuid &a, const QUuid &b)
{
    if (a.data1 != b.data1)
        return a.data1 < b.data1;
    if (a.data2 != b.data2)
        return a.data2 < b.data2;
    if (a.data3 != b.data3)
        return a.data3 < b.data3;
    return std::lexicographical_compare(std::begin(a.data4), std::end(a.data4), std::begin(b.data4),
                                        std::end(b.data4));
}

// The entries in ascending order of their ids' text, as every object of the
// file is. A bulk change records thousands: they are sorted where they
// stand, their texts made one at a time as they are written.
template<typename T>
QList<typename QHash<QUuid, T>::const_iterator> byIdText(const QHash<QUuid, T> &map)
{
    QList<typename QHash<QUuid, T>::const_iterator> sorted;
    sorted.reserve(map.size());
    for (auto entry = map.cbegin(); entry != map.cend(); ++entry)
        sorted.append(entry);
    std::sort(sorted.begin(), sorted.end(),
              [](const auto &a, const auto &b) { return beforeInText(a.key(), b.key()); });
    return sorted;
}

QByteArray idKey(const QUuid &id)
{
    return LibraryJson::uuidText(id).toLatin1();
}

void writeDates(JsonWriter &writer, QLatin1StringView key, const QHash<QUuid, QDateTime> &dates)
{
    writer.key(key);
    writer.beginObject();
    for (const auto &entry : byIdText(dates))
        writer.member(QLatin1StringView(idKey(entry.key())), LibraryJson::dateText(entry.value()));
    writer.endObject();
}

QHash<QUuid, QDateTime> readDates(const QJsonValue &value)
{
    QHash<QUuid, QDateTime> dates;
    const QJsonObject object = value.toObject();
    for (auto entry = object.constBegin(); entry != object.constEnd(); ++entry) {
        const std::optional<QUuid> id = LibraryJson::parseUuid(entry.key());
        const std::optional<QDateTime> date = LibraryJson::parseDate(entry.value().toString());
        if (id && date)
            dates.insert(*id, *date);
    }
    return dates;
}

} // namespace

bool LibrarySync::isEmpty() const
{
    return changed.isEmpty() && removed.isEmpty() && conflictCopies.isEmpty()
           && droppedNames.isEmpty() && writes.isEmpty() && !writer && computer.isEmpty();
}

std::optional<std::pair<QUuid, qint64>> LibrarySync::identity() const
{
    if (!writer || !writes.contains(*writer))
        return std::nullopt;
    return std::pair(*writer, writes.value(*writer).count);
}

bool LibrarySync::includes(const QUuid &writerID, qint64 count) const
{
    const auto found = writes.constFind(writerID);
    return found != writes.cend() && found->count >= count;
}

bool LibrarySync::includes(const LibrarySync &other) const
{
    const std::optional<std::pair<QUuid, qint64>> write = other.identity();
    return write && includes(write->first, write->second);
}

void LibrarySync::takeIn(const LibrarySync &other)
{
    keepLater(changed, other.changed);
    keepLater(removed, other.removed);
    for (auto entry = other.conflictCopies.cbegin(); entry != other.conflictCopies.cend(); ++entry)
        conflictCopies.insert(entry.key(), entry.value());
    for (auto entry = other.droppedNames.cbegin(); entry != other.droppedNames.cend(); ++entry) {
        const auto held = droppedNames.constFind(entry.key());
        if (held == droppedNames.cend() || held->at < entry->at)
            droppedNames.insert(entry.key(), entry.value());
    }
    for (auto entry = other.writes.cbegin(); entry != other.writes.cend(); ++entry) {
        Write &held = writes[entry.key()];
        if (entry->count > held.count)
            held = *entry;
    }
    forgetOldWriters();
}

void LibrarySync::forgetOldWriters()
{
    if (writes.size() <= keptWriters)
        return;
    QList<QDateTime> times;
    times.reserve(writes.size());
    for (const Write &write : std::as_const(writes))
        times.append(write.at);
    std::sort(times.begin(), times.end(), std::greater<>());
    const QDateTime oldestKept = times.at(keptWriters - 1);
    writes.removeIf([&](const auto &entry) {
        return entry.value().at < oldestKept && entry.key() != writer;
    });
}

void LibrarySync::writeJson(JsonWriter &out) const
{
    out.beginObject();
    writeDates(out, "changed"_L1, changed);
    if (!computer.isEmpty())
        out.member("computer"_L1, computer);
    out.key("conflictCopies"_L1);
    out.beginObject();
    for (const auto &entry : byIdText(conflictCopies)) {
        out.key(QLatin1StringView(idKey(entry.key())));
        out.beginObject();
        out.member("at"_L1, LibraryJson::dateText(entry->at));
        if (entry->from)
            out.member("from"_L1, LibraryJson::uuidText(*entry->from));
        out.endObject();
    }
    out.endObject();
    if (!droppedNames.isEmpty()) {
        out.key("droppedNames"_L1);
        out.beginObject();
        for (const auto &entry : byIdText(droppedNames)) {
            out.key(QLatin1StringView(idKey(entry.key())));
            out.beginObject();
            out.member("at"_L1, LibraryJson::dateText(entry->at));
            if (entry->from)
                out.member("from"_L1, LibraryJson::uuidText(*entry->from));
            out.member("name"_L1, entry->name);
            out.endObject();
        }
        out.endObject();
    }
    writeDates(out, "removed"_L1, removed);
    if (writer)
        out.member("writer"_L1, LibraryJson::uuidText(*writer));
    out.key("writes"_L1);
    out.beginObject();
    for (const auto &entry : byIdText(writes)) {
        out.key(QLatin1StringView(idKey(entry.key())));
        out.beginObject();
        out.member("at"_L1, LibraryJson::dateText(entry->at));
        out.member("count"_L1, entry->count);
        out.endObject();
    }
    out.endObject();
    out.endObject();
}

LibrarySync LibrarySync::fromJson(const QJsonObject &object)
{
    LibrarySync sync;
    sync.changed = readDates(object.value("changed"_L1));
    sync.removed = readDates(object.value("removed"_L1));
    const QJsonObject writes = object.value("writes"_L1).toObject();
    for (auto entry = writes.constBegin(); entry != writes.constEnd(); ++entry) {
        const std::optional<QUuid> id = LibraryJson::parseUuid(entry.key());
        const QJsonObject write = entry.value().toObject();
        const std::optional<QDateTime> at = LibraryJson::parseDate(write.value("at"_L1).toString());
        // A whole number of writes, within what a double holds exactly.
        constexpr double mostWrites = 9007199254740992.0; // 2^53
        const double count = write.value("count"_L1).toDouble(-1);
        if (id && at && count >= 1 && count <= mostWrites && count == std::floor(count))
            sync.writes.insert(*id, {qint64(count), *at});
    }
    const QJsonObject copies = object.value("conflictCopies"_L1).toObject();
    for (auto entry = copies.constBegin(); entry != copies.constEnd(); ++entry) {
        const std::optional<QUuid> id = LibraryJson::parseUuid(entry.key());
        const QJsonObject copy = entry.value().toObject();
        const std::optional<QDateTime> at = LibraryJson::parseDate(copy.value("at"_L1).toString());
        if (id && at)
            sync.conflictCopies.insert(
                    *id, {*at, LibraryJson::parseUuid(copy.value("from"_L1).toString())});
    }
    const QJsonObject dropped = object.value("droppedNames"_L1).toObject();
    for (auto entry = dropped.constBegin(); entry != dropped.constEnd(); ++entry) {
        const std::optional<QUuid> id = LibraryJson::parseUuid(entry.key());
        const QJsonObject name = entry.value().toObject();
        const std::optional<QDateTime> at = LibraryJson::parseDate(name.value("at"_L1).toString());
        if (id && at && name.value("name"_L1).isString())
            sync.droppedNames.insert(*id,
                                     {*at, LibraryJson::parseUuid(name.value("from"_L1).toString()),
                                      name.value("name"_L1).toString()});
    }
    sync.writer = LibraryJson::parseUuid(object.value("writer"_L1).toString());
    sync.computer = object.value("computer"_L1).toString();
    return sync;
}
