#include "model/Identifiers.h"

#include <QHash>

#include <utility>

using namespace Qt::Literals::StringLiterals;

namespace {

// Cuts text at the first colon after a non-empty run, leading colons
// skipped; both pieces must be non-empty and the second must be a UUID.
std::optional<std::pair<QStringView, QUuid>> kindAndId(QStringView text)
{
    qsizetype begin = 0;
    while (begin < text.size() && text.at(begin) == u':')
        ++begin;
    const qsizetype colon = text.indexOf(u':', begin);
    if (colon < 0 || colon + 1 == text.size())
        return std::nullopt;
    const auto id = LibraryJson::parseUuid(text.sliced(colon + 1).toString());
    if (!id)
        return std::nullopt;
    return std::pair{text.sliced(begin, colon - begin), *id};
}

} // namespace

size_t qHash(const SidebarItem &item, size_t seed)
{
    return qHashMulti(seed, int(item.kind), item.id, item.tag);
}

QString PaneItem::raw() const
{
    QString word;
    switch (kind) {
    case Kind::Note:
        word = u"note"_s;
        break;
    case Kind::Pdf:
        word = u"pdf"_s;
        break;
    case Kind::Canva:
        word = u"canva"_s;
        break;
    }
    return word + u':' + LibraryJson::uuidText(id);
}

std::optional<PaneItem> PaneItem::parse(const QString &text)
{
    const auto parts = kindAndId(text);
    if (!parts)
        return std::nullopt;
    const auto &[word, id] = *parts;
    if (word == u"note")
        return note(id);
    if (word == u"pdf")
        return pdf(id);
    if (word == u"canva")
        return canva(id);
    return std::nullopt;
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
    const auto &[word, id] = *parts;
    if (word == u"note")
        return DragPayload{Kind::Note, id};
    if (word == u"folder")
        return DragPayload{Kind::Folder, id};
    if (word == u"section")
        return DragPayload{Kind::Section, id};
    return std::nullopt;
}
