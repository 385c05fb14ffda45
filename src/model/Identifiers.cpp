/*
 * Converts pane items and drag payloads from "kind:id" text, writes pane items back to it, hashes
 * identifiers and drops repeated ids. Both parsers share one cutting step, then look the kind up
 * in their own table, so "pdf:" names a pane but is refused as a drag.
 */
#include "model/Identifiers.h"

#include "model/RawValues.h"

#include <QHash>
#include <QSet>

#include <utility>

namespace {

constexpr RawValueTable<PaneItem::Kind, 3> paneKinds{{{
        {PaneItem::Kind::Note, "note"},
        {PaneItem::Kind::Pdf, "pdf"},
        {PaneItem::Kind::Canva, "canva"},
}}};

constexpr RawValueTable<DragPayload::Kind, 3> dragKinds{{{
        {DragPayload::Kind::Note, "note"},
        {DragPayload::Kind::Folder, "folder"},
        {DragPayload::Kind::Section, "section"},
}}};

// Cuts text at the first colon after a non-empty run, leading colons
// skipped; both pieces must be non-empty and the second must be a UUID.
std::optional<std::pair<QStringView, QUuid>> kindAndId(QStringView text)
{
    qsizetype begin = 0;
    while (begin < text.size() && text.at(begin) == u':')
        ++begin;
    const qsizetype colon = text.indexOf(u':', begin);
    // For "::note:<id>" begin is 2 and colon is 6, which gives "note". Empty text or colons alone
    // leave no colon to find and end here.
    if (colon < 0 || colon + 1 == text.size())
        return std::nullopt;
    const auto id = LibraryJson::parseUuid(text.sliced(colon + 1).toString());
    if (!id)
        return std::nullopt;
    // The kind is a view into the caller's text, so it must be used while that text lives, as both
    // parsers do.
    return std::pair{text.sliced(begin, colon - begin), *id};
}

} // namespace

// Covers the same fields as operator==, so equal items hash alike.
size_t qHash(const SidebarItem &item, size_t seed)
{
    return qHashMulti(seed, int(item.kind), item.id, item.tag);
}

QString PaneItem::raw() const
{
    return paneKinds.raw(kind) + u':' + LibraryJson::uuidText(id);
}

std::optional<PaneItem> PaneItem::parse(const QString &text)
{
    const auto parts = kindAndId(text);
    if (!parts)
        return std::nullopt;
    const auto kind = paneKinds.fromRaw(parts->first);
    if (!kind)
        return std::nullopt;
    return PaneItem{*kind, parts->second};
}

size_t qHash(const PaneItem &item, size_t seed)
{
    return qHashMulti(seed, int(item.kind), item.id);
}

std::optional<DragPayload> DragPayload::parse(const QString &text)
{
    const auto parts = kindAndId(text);
    if (!parts)
        return std::nullopt;
    const auto kind = dragKinds.fromRaw(parts->first);
    if (!kind)
        return std::nullopt;
    return DragPayload{*kind, parts->second};
}

// The set answers whether an id was met, the list keeps the order: a, b, a gives a, b.
QList<QUuid> distinctIds(const QList<QUuid> &ids)
{
    QList<QUuid> once;
    once.reserve(ids.size());
    QSet<QUuid> seen;
    seen.reserve(ids.size());
    for (const QUuid &id : ids) {
        if (!seen.contains(id)) {
            seen.insert(id);
            once.append(id);
        }
    }
    return once;
}
