#pragma once

#include "model/Models.h"

// One note that this copy of the program and another both changed since the
// version they share (the base), merged field by field: texts word by word
// (RichMerge), tags and attachments as what each side added and removed, and
// every other field taken from the side that changed it, ours when both did.
// The title and the text are what can collide: then ours stays in the note
// and the other version is kept whole in a copy beside it.
namespace NoteMerge {

struct Result
{
    Note note;
    bool conflict = false;
};

// Without a base, each text is taken from the side that holds all of the
// other's, tags and attachments are joined, and the other fields are ours.
Result merge(const Note *base, const Note &ours, const Note &theirs);

// The copy that keeps the other side's version of a note whose changes
// collided with ours: beside the note, titled "Titolo (conflitto, <computer>,
// <data>)" with the other version's title and time.
Note conflictCopy(const Note &theirs, const Note &merged, const QString &computer,
                  const QDateTime &now);
QString conflictTitle(const Note &theirs, const QString &computer);

} // namespace NoteMerge
