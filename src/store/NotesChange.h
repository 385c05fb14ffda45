#pragma once

#include <QList>
#include <QMetaType>
#include <QUuid>

// What one assignment of the notes changed, so that a view can update the
// rows concerned instead of everything. The store has already applied the
// change, and its queries answer for the new state, when the notice comes.
struct NotesChange
{
    enum class Kind {
        Reset, // the list was replaced: anything may have changed
        Updated, // the notes of ids changed in place
        Added, // the notes of ids were added at the end
        Removed, // the notes of ids are gone
    };

    Kind kind = Kind::Reset;
    QList<QUuid> ids; // empty for Reset
    // For Updated: only the notes' texts changed, and with them the time
    // they changed (Note::sameBesidesTexts), as a typed key changes them. A
    // view of what files, marks or counts notes (folders, tags, pins, the
    // list's header) stands as it was; one that shows or orders by the texts
    // or that time does not.
    bool textsOnly = false;

    // Whether the note of id may be different now.
    bool concerns(const QUuid &id) const { return kind == Kind::Reset || ids.contains(id); }

    bool operator==(const NotesChange &) const = default;
};

Q_DECLARE_METATYPE(NotesChange)
