#include "store/Store.h"

#include "store/NoteIndexes.h"
#include "store/TagEdits.h"

void Store::addTags(const QString &typed, const QUuid &noteID)
{
    if (const std::optional<Note> target = note(noteID); target && target->journalDay())
        return; // journal notes take no tags
    const QStringList pieces = TagEdits::parse(typed);
    if (pieces.isEmpty())
        return;
    update(noteID, true, [&](Note &note) { TagEdits::appendMissing(note.tags, pieces); });
}

void Store::removeTag(const QString &tag, const QUuid &noteID)
{
    update(noteID, true, [&](Note &note) { note.tags.removeAll(tag); });
}

void Store::renameTag(const QString &from, const QString &to)
{
    const QString normal = normalizeTag(to);
    if (normal.isEmpty() || normal == from)
        return;
    setNotes(TagEdits::renamed(m_notes, from, normal));
    if (m_sidebarSelection && *m_sidebarSelection == SidebarItem::tagNamed(from))
        setSidebarSelection(SidebarItem::tagNamed(normal));
}

void Store::deleteTag(const QString &name)
{
    setNotes(TagEdits::removed(m_notes, name));
    if (m_sidebarSelection && *m_sidebarSelection == SidebarItem::tagNamed(name))
        setSidebarSelection(SidebarItem::all());
}

QStringList Store::recentTags(const QStringList &excluded, int limit) const
{
    QStringList result;
    if (limit < 1)
        return result;
    QSet<QString> seen(excluded.cbegin(), excluded.cend());
    for (const NoteIndexes::Updated &entry : m_indexes->byUpdate()) {
        for (const QString &tag : m_notes.at(entry.position).tags) {
            if (seen.contains(tag))
                continue;
            seen.insert(tag);
            result.append(tag);
            if (result.size() >= limit)
                return result;
        }
    }
    return result;
}

QList<TagInfo> Store::allTags() const
{
    return TagEdits::counted(m_notes);
}
