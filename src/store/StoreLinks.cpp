// Links between notes by title: resolution, the link index with mentions and
// backlinks, link picker candidates, new link targets and folder paths.

#include "store/Store.h"

#include "platform/Clock.h"
#include "store/NoteIndexes.h"
#include "store/NoteSearch.h"

#include <algorithm>

namespace {

constexpr int folderPathLimit = 100;

} // namespace

std::optional<Note> Store::noteTitled(const QString &title) const
{
    const std::optional<QUuid> found = m_indexes->titled(title);
    if (!found)
        return std::nullopt;
    return note(*found);
}

const NoteLinks::LinkIndex &Store::linkIndex() const
{
    return m_indexes->links();
}

bool Store::linksReady() const
{
    return m_indexes->linksReady();
}

void Store::prepareLinks()
{
    // The workers tell this thread, where the index is taken in.
    const auto done = [this] {
        QMetaObject::invokeMethod(
                this,
                [this] {
                    if (m_indexes->linksReady())
                        Q_EMIT linksPrepared();
                },
                Qt::QueuedConnection);
    };
    m_indexes->prepareLinks(done);
}

QList<Note> Store::outgoingLinks(const QUuid &id) const
{
    const std::optional<Note> source = note(id);
    if (!source)
        return {};
    // The link index holds the titles each note links to, kept up to date
    // edit by edit: a long note's paragraphs are read only while it is not
    // ready. A title key names the same note as the title.
    const std::optional<QStringList> keys = m_indexes->linkKeysOf(id);
    QList<Note> targets;
    QSet<QUuid> taken{id};
    for (const QString &title : keys ? *keys : source->linkTitles()) {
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
    const NoteLinks::LinkIndex &index = linkIndex();
    const auto sources = index.constFind(NoteLinks::titleKey(asked->displayTitle()));
    if (sources == index.cend())
        return {};
    QList<Mention> result;
    for (const NoteLinks::LinkSource &source : *sources) {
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
    appendNote(created);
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
