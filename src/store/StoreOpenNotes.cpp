// Notes open in an editor that another computer removed meanwhile.

#include "store/Store.h"

#include "platform/Clock.h"
#include "store/OpenNotes.h"

void Store::noteShown(const QUuid &id)
{
    ++m_open->shown[id];
}

void Store::noteHidden(const QUuid &id)
{
    const auto found = m_open->shown.find(id);
    if (found == m_open->shown.end() || --*found > 0)
        return;
    m_open->shown.erase(found);
    // Closed without being restored: the removal made elsewhere stands.
    if (m_open->removedElsewhere.remove(id))
        Q_EMIT removedElsewhereChanged(id);
}

bool Store::isRemovedElsewhere(const QUuid &id) const
{
    return m_open->removedElsewhere.contains(id);
}

void Store::restoreRemovedElsewhere(const QUuid &id)
{
    bringBackRemovedElsewhere(id, {});
}

void Store::bringBackRemovedElsewhere(const QUuid &id, const std::function<void(Note &)> &change)
{
    const auto found = m_open->removedElsewhere.constFind(id);
    if (found == m_open->removedElsewhere.cend())
        return;
    Note restored = *found;
    m_open->removedElsewhere.erase(found);
    if (change)
        change(restored);
    restored.setDeletedAt(std::nullopt);
    // Newer than the removal, so the other computer takes it back too.
    restored.updatedAt = m_clock.now();
    if (restored.folderID && !folder(*restored.folderID))
        restored.folderID.reset();
    if (std::any_of(m_trash.cbegin(), m_trash.cend(),
                    [&id](const Note &note) { return note.id == id; })) {
        QList<Note> trash = m_trash;
        trash.removeIf([&id](const Note &note) { return note.id == id; });
        setTrash(std::move(trash));
    }
    // Live again in one step, with the change that brought it back.
    if (!noteIndex(id))
        appendNote(std::move(restored));
    Q_EMIT removedElsewhereChanged(id);
}

QList<QUuid> Store::holdRemovedElsewhere(const QSet<QUuid> &ids, const Library &merged)
{
    QList<QUuid> held;
    for (const QUuid &id : ids) {
        const std::optional<qsizetype> position = noteIndex(id);
        if (!m_open->shown.contains(id) || !position)
            continue;
        // The version in the merged trash holds the other side's words as
        // well; the one here is what the editor shows.
        const auto inTrash = std::find_if(merged.trash.cbegin(), merged.trash.cend(),
                                          [&id](const Note &note) { return note.id == id; });
        m_open->removedElsewhere.insert(id, inTrash != merged.trash.cend() ? *inTrash
                                                                           : m_notes.at(*position));
        held.append(id);
    }
    return held;
}

void Store::settleRemovedElsewhere(QList<QUuid> told)
{
    // A note the other computer brought back is simply live again.
    m_open->removedElsewhere.removeIf([&](const auto &entry) {
        const bool back = noteIndex(entry.key()).has_value();
        if (back)
            told.append(entry.key());
        return back;
    });
    for (const QUuid &id : std::as_const(told))
        Q_EMIT removedElsewhereChanged(id);
}
