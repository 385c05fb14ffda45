// Links between notes by title: resolution, the link index with mentions and
// backlinks, link picker candidates, new link targets and folder paths.

#include "store/Store.h"

#include "platform/Clock.h"
#include "store/NoteSearch.h"

#include <algorithm>

namespace {

constexpr int folderPathLimit = 100;

} // namespace

std::optional<Note> Store::noteTitled(const QString &title) const
{
    if (m_titleCache.stamp != m_notesStamp)
        m_titleCache = {m_notesStamp, NoteLinks::titleMap(m_notes)};
    const auto found = m_titleCache.value.constFind(NoteLinks::titleKey(title));
    if (found == m_titleCache.value.cend())
        return std::nullopt;
    return note(*found);
}

NoteLinks::LinkIndex Store::linkIndex() const
{
    if (m_linkIndexCache.stamp != m_notesStamp)
        m_linkIndexCache = {m_notesStamp, NoteLinks::buildLinkIndex(m_notes)};
    return m_linkIndexCache.value;
}

QList<Note> Store::outgoingLinks(const QUuid &id) const
{
    const std::optional<Note> source = note(id);
    if (!source)
        return {};
    QList<Note> targets;
    QSet<QUuid> taken{id};
    for (const QString &title : source->linkTitles()) {
        const std::optional<Note> target = noteTitled(title);
        if (!target || taken.contains(target->id))
            continue;
        taken.insert(target->id);
        targets.append(*target);
    }
    return targets;
}

QList<Store::Mention> Store::mentions(const QUuid &id) const
{
    const std::optional<Note> asked = note(id);
    if (!asked)
        return {};
    const NoteLinks::LinkIndex index = linkIndex();
    QList<Mention> result;
    for (const NoteLinks::LinkSource &source :
         index.value(NoteLinks::titleKey(asked->displayTitle()))) {
        if (source.noteID == id)
            continue;
        if (const std::optional<Note> linking = note(source.noteID))
            result.append({*linking, source.lines});
    }
    std::stable_sort(result.begin(), result.end(), [](const Mention &a, const Mention &b) {
        return a.note.updatedAt > b.note.updatedAt;
    });
    return result;
}

QList<Note> Store::backlinks(const QUuid &id) const
{
    QList<Note> notes;
    for (const Mention &mention : mentions(id))
        notes.append(mention.note);
    return notes;
}

QList<Note> Store::notesMatching(const QString &typed, std::optional<QUuid> excluding,
                                 qsizetype limit) const
{
    return NoteSearch::linkCandidates(m_notes, typed, excluding, limit);
}

Note Store::createLinkedNote(const QString &title, std::optional<QUuid> near)
{
    Note created;
    created.id = QUuid::createUuid();
    created.title = title.trimmed();
    created.createdAt = m_clock.now();
    created.updatedAt = created.createdAt;
    if (near) {
        if (const std::optional<Note> neighbour = note(*near))
            created.folderID = neighbour->folderID;
    }
    setNotes(m_notes + QList<Note>{created});
    return created;
}

QList<Folder> Store::folderPath(std::optional<QUuid> id) const
{
    QList<Folder> path;
    while (id && path.size() < folderPathLimit) {
        const std::optional<Folder> found = folder(*id);
        if (!found)
            break;
        path.prepend(*found);
        id = found->parentID;
    }
    return path;
}
