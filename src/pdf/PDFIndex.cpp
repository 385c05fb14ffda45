#include "pdf/PDFIndex.h"

#include "model/JsonFields.h"
#include "model/Models.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

using namespace Qt::Literals::StringLiterals;

namespace PDFIndex {

namespace {

std::optional<QDateTime> date(JsonFields &fields, QLatin1StringView key)
{
    const std::optional<QString> text = fields.string(key, JsonFields::Need::Required);
    if (!text)
        return std::nullopt;
    std::optional<QDateTime> parsed = LibraryJson::parseDate(*text);
    if (!parsed)
        fields.failKey(key, "not a date"_L1);
    return parsed;
}

QHash<QUuid, qsizetype> positions(const QList<PDFItem> &items)
{
    QHash<QUuid, qsizetype> at;
    at.reserve(items.size());
    for (qsizetype i = 0; i < items.size(); ++i)
        at.insert(items[i].id, i);
    return at;
}

// One part of a document as the side that changed it has it.
template<typename Part>
Part pick(const Part &base, const Part &ours, const Part &theirs)
{
    return ours != base ? ours : theirs;
}

struct Position
{
    int page;
    double x;
    double y;
    std::optional<double> scale;
    bool operator==(const Position &) const = default;
};

struct Stats
{
    int pages;
    int annotations;
    bool operator==(const Stats &) const = default;
};

Position position(const PDFItem &item)
{
    return {item.page, item.pointX, item.pointY, item.scale};
}

Stats stats(const PDFItem &item)
{
    return {item.pageCount, item.annotationCount};
}

PDFItem mergeItem(const PDFItem *base, const PDFItem &ours, const PDFItem &theirs)
{
    PDFItem merged = ours;
    merged.openedAt = qMax(ours.openedAt, theirs.openedAt);
    if (!base)
        return merged;
    merged.title = pick(base->title, ours.title, theirs.title);
    const Position place = pick(position(*base), position(ours), position(theirs));
    merged.page = place.page;
    merged.pointX = place.x;
    merged.pointY = place.y;
    merged.scale = place.scale;
    const Stats counts = pick(stats(*base), stats(ours), stats(theirs));
    merged.pageCount = counts.pages;
    merged.annotationCount = counts.annotations;
    return merged;
}

} // namespace

QJsonObject encodeItem(const PDFItem &item)
{
    QJsonObject object;
    object.insert("addedAt"_L1, LibraryJson::dateText(item.addedAt));
    object.insert("annotationCount"_L1, item.annotationCount);
    object.insert("id"_L1, LibraryJson::uuidText(item.id));
    object.insert("openedAt"_L1, LibraryJson::dateText(item.openedAt));
    object.insert("page"_L1, item.page);
    object.insert("pageCount"_L1, item.pageCount);
    object.insert("pointX"_L1, item.pointX);
    object.insert("pointY"_L1, item.pointY);
    if (item.scale)
        object.insert("scale"_L1, *item.scale);
    object.insert("title"_L1, item.title);
    return object;
}

std::optional<PDFItem> decodeItem(const QJsonObject &object, QString *error)
{
    using Need = JsonFields::Need;
    JsonFields fields(object);
    PDFItem item;
    const std::optional<QString> id = fields.string("id"_L1, Need::Required);
    if (id) {
        if (const std::optional<QUuid> parsed = LibraryJson::parseUuid(*id))
            item.id = *parsed;
        else
            fields.failKey("id"_L1, "not a UUID"_L1);
    }
    item.title = fields.string("title"_L1, Need::Required).value_or(QString());
    item.addedAt = date(fields, "addedAt"_L1).value_or(QDateTime());
    item.openedAt = date(fields, "openedAt"_L1).value_or(QDateTime());
    item.page = fields.integer("page"_L1, Need::Required).value_or(0);
    item.pointX = fields.number("pointX"_L1, Need::Required).value_or(0);
    item.pointY = fields.number("pointY"_L1, Need::Required).value_or(0);
    item.scale = fields.number("scale"_L1);
    item.pageCount = fields.integer("pageCount"_L1, Need::Required).value_or(0);
    item.annotationCount = fields.integer("annotationCount"_L1, Need::Required).value_or(0);
    if (!fields.finish(error))
        return std::nullopt;
    return item;
}

QByteArray encode(const QList<PDFItem> &items)
{
    QJsonArray array;
    for (const PDFItem &item : items)
        array.append(encodeItem(item));
    QByteArray bytes = QJsonDocument(array).toJson(QJsonDocument::Compact);
    // Outside strings the compact form holds no "/", so this escapes exactly
    // the slashes of titles.
    bytes.replace('/', "\\/");
    return bytes;
}

PDFIndexFile decode(const QByteArray &bytes)
{
    PDFIndexFile file;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isArray()) {
        file.readable = false;
        return file;
    }
    const QJsonArray array = document.array();
    QSet<QUuid> seen;
    for (const QJsonValue &element : array) {
        std::optional<PDFItem> item =
                element.isObject() ? decodeItem(element.toObject()) : std::nullopt;
        if (!item || seen.contains(item->id)) {
            ++file.badEntries;
            continue;
        }
        seen.insert(item->id);
        file.items.append(std::move(*item));
    }
    return file;
}

QList<PDFItem> merge(const QList<PDFItem> &base, const QList<PDFItem> &ours,
                     const QList<PDFItem> &theirs)
{
    const QHash<QUuid, qsizetype> inBase = positions(base);
    const QHash<QUuid, qsizetype> inTheirs = positions(theirs);
    const QHash<QUuid, qsizetype> inOurs = positions(ours);

    QList<PDFItem> merged;
    merged.reserve(qMax(ours.size(), theirs.size()));
    for (const PDFItem &item : ours) {
        const auto there = inTheirs.constFind(item.id);
        const auto before = inBase.constFind(item.id);
        if (there == inTheirs.cend()) {
            // Gone there: removed by the other side unless we added it.
            if (before == inBase.cend())
                merged.append(item);
            continue;
        }
        const PDFItem *baseItem = before == inBase.cend() ? nullptr : &base[*before];
        merged.append(mergeItem(baseItem, item, theirs[*there]));
    }
    for (const PDFItem &item : theirs) {
        // Added there; one we removed since base stays removed.
        if (!inOurs.contains(item.id) && !inBase.contains(item.id))
            merged.append(item);
    }
    return merged;
}

} // namespace PDFIndex
