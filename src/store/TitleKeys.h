#pragma once

#include "model/Models.h"

#include <QCollator>
#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

// The collation keys of the notes' display titles, made once per title, so
// that sorting a list by title compares bytes rather than asking the collator
// at every comparison. A note's key is made again when its display title is
// no longer the one the key was made from.
class TitleKeys
{
public:
    TitleKeys();

    // The note's key; it stays valid until the next call.
    const QCollatorSortKey &of(const Note &note);
    // Forgets the notes that are not in the list.
    void retainOnly(const QList<Note> &notes);
    qsizetype size() const { return m_keys.size(); }
    // How many keys were made so far (for tests and benchmarks).
    qsizetype made() const { return m_made; }

private:
    struct Entry
    {
        QString title;
        QCollatorSortKey key;
    };

    QCollator m_collator;
    QHash<QUuid, Entry> m_keys;
    qsizetype m_made = 0;
};
