#pragma once

#include "model/Models.h"

#include <QSet>

// Takes in a copy of the library that another copy of the program (or a sync
// tool bringing back a file) wrote, over the library in memory, without
// losing anything typed on either side.
//
// Each item is judged against the base: the last version of the file that
// both sides are known to have seen. An item that only one side changed
// since takes that side's version; one both changed is merged field by field
// (NoteMerge), with a conflict copy of the other side's note where the same
// words were changed differently. The copy's record (LibrarySync) tells
// whether it includes the base: when it does not (an older file put back, or
// one whose writer never saw this side's writes) its version of an item
// counts only where it shows a change newer than the base's, so an old copy
// undoes nothing made here; where a copy that its record shows to be an
// earlier write than the base still shows one (a clock ahead, or a program
// that kept the record), the note is merged as without a base, losing
// neither side's words. A copy and a base that each lack the other's writes
// (the other computer's file brought over this one's after a restart) grew
// from a version neither holds: an item whose base version the copy may
// lack, by the times of the writes it lacks, is merged as without a base.
// An item the copy lacks is removed only where the copy records its
// removal, or holds the note in its trash; lacking it proves nothing.
//
// Linear in the size of the library: each side is matched through one hash
// of ids, and items that share their texts compare at once.
namespace OutsideMerge {

// How far the other copy's version can be trusted to be newer.
enum class Trust {
    // Judged by its record: what it includes, and its change times.
    Record,
    // Never older, though its base is unknown: a file that another program
    // wrote at the very moment this one replaced it.
    Concurrent,
};

struct Input
{
    const Library &own;
    const Library &disk;
    // The versions this store last read from the file and last read or
    // wrote; the base is chosen among them.
    const Library *lastKnown = nullptr;
    const Library *lastRead = nullptr;
    Trust trust = Trust::Record;
    // The writer of this store, whose own earlier writes a copy may hold.
    std::optional<QUuid> writer = {};
    QDateTime now = {};
};

struct Conflict
{
    QUuid noteID;
    QUuid copyID;
    QString copyTitle;
};

struct Result
{
    Library library;
    QList<Conflict> conflicts;
    // The name of the computer the copy came from, as conflict copies say it.
    QString computer;
    // Live notes here that the copy removed or moved to the trash.
    QSet<QUuid> removedThere;
    // A folder or section given a new name on both sides at once: the name
    // kept, and the copy's, dropped.
    struct DroppedName
    {
        bool isSection = false;
        QString kept;
        QString dropped;
    };
    QList<DroppedName> droppedNames;
    // The titles of notes removed or put in the trash here that stay live:
    // typed into there meanwhile, or taken back out of the trash there.
    QStringList backHere;
};

Result run(const Input &input);

// The name the conflict copies give the computer that wrote a copy.
QString computerName(const LibrarySync &sync);

} // namespace OutsideMerge
