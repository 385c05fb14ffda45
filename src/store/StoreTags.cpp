#include "store/Store.h"

#include "store/TagEdits.h"

void Store::addTags(const QString &typed, const QUuid &noteID)
{
    if (const std::optional<Note> target = note(noteID); target && target->journalDay)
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

QList<TagInfo> Store::allTags() const
{
    return TagEdits::counted(m_notes);
}
