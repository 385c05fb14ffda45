/*
 * Caches one collation key per note id together with the title it was made from; of compares that
 * title to decide between reuse and a new key, and retainOnly drops ids no longer listed.
 */
#include "store/TitleKeys.h"

#include "platform/NameCollation.h"

#include <QSet>

TitleKeys::TitleKeys()
    : m_collator(NameCollation::makeCollator())
{ }

const QCollatorSortKey &TitleKeys::of(const Note &note)
{
    const QString title = note.displayTitle();
    auto found = m_keys.find(note.id);
    if (found != m_keys.end() && found->title == title)
        return found->key;
    ++m_made;
    Entry fresh{title, m_collator.sortKey(title)};
    // A stale entry is overwritten in place, so a note keeps a single entry.
    if (found != m_keys.end()) {
        *found = std::move(fresh);
        return found->key;
    }
    return m_keys.insert(note.id, std::move(fresh))->key;
}

void TitleKeys::retainOnly(const QList<Note> &notes)
{
    QSet<QUuid> live;
    live.reserve(notes.size());
    for (const Note &note : notes)
        live.insert(note.id);
    m_keys.removeIf([&](const auto &item) { return !live.contains(item.key()); });
}
