#pragma once

#include "model/Models.h"

#include <QHash>
#include <QUuid>

// The notes that editors show, and those of them that a change taken in
// from another computer removed or moved to the trash while they were open:
// such a note stays readable by id, as it was here, until it is restored
// (by the user, or by typing into it) or no editor shows it any more.
struct OpenNotes
{
    QHash<QUuid, int> shown; // how many editors show each note
    QHash<QUuid, Note> removedElsewhere;
};
