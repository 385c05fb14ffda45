#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

class JsonWriter;

// What the copies of the program that share one library file tell each other
// through it, beside the library itself, under the file's "sync" key:
// - which writes a version of the file includes, so a reader knows whether
//   another copy saw what it wrote or started from something older;
// - when each folder and section last changed, and each note whose last
//   change did not move its update time (a pin, a move), so an older copy of
//   the file is told apart from a newer change;
// - what was removed for good (folders, sections, notes purged from the
//   trash), so a removal holds where the file merely lacking an item would
//   prove nothing;
// - the conflict copies made, and whose version each holds;
// - the names of folders and sections dropped when two were given at once,
//   and whose each was;
// - the name of the computer that wrote it.
// A reader that does not know the key skips it, as it skips any key it does
// not know; this one reads it leniently: an entry it cannot read is left
// out, and never makes the library unreadable.
struct LibrarySync
{
    // One writer's latest write that a version includes.
    struct Write
    {
        qint64 count = 0;
        QDateTime at;

        bool operator==(const Write &) const = default;
    };

    // A note kept beside another whose changes collided with it: when it
    // was made, and the writer whose version of the note it holds, so that
    // writer can tell its user where those words went.
    struct ConflictCopy
    {
        QDateTime at;
        std::optional<QUuid> from;

        bool operator==(const ConflictCopy &) const = default;
    };

    // A folder's or section's name dropped when it was given two names at
    // once: when, the writer that had given it, and the name, so that
    // writer can tell its user which name stayed.
    struct DroppedName
    {
        QDateTime at;
        std::optional<QUuid> from;
        QString name;

        bool operator==(const DroppedName &) const = default;
    };

    QHash<QUuid, QDateTime> changed;
    QHash<QUuid, QDateTime> removed;
    QHash<QUuid, ConflictCopy> conflictCopies;
    // By folder or section. Written only when there is one, so a file without
    // reads as before.
    QHash<QUuid, DroppedName> droppedNames;
    // By writer: one copy of the program for the length of one run.
    QHash<QUuid, Write> writes;
    // The writer of this version: its own write is writes[*writer].
    std::optional<QUuid> writer;
    QString computer;

    // How many writers are remembered: the latest ones.
    static constexpr int keptWriters = 32;

    bool isEmpty() const;
    // The write this version is, when its writer said.
    std::optional<std::pair<QUuid, qint64>> identity() const;
    // Whether this version includes the write of writer numbered count.
    bool includes(const QUuid &writer, qint64 count) const;
    // Whether this version includes the whole of other: other's own write.
    bool includes(const LibrarySync &other) const;
    // Takes in what other includes: its writes, stamps and removals, each
    // the latest of the two.
    void takeIn(const LibrarySync &other);
    // Keeps only the latest writers.
    void forgetOldWriters();

    void writeJson(JsonWriter &writer) const;
    static LibrarySync fromJson(const QJsonObject &object);

    bool operator==(const LibrarySync &) const = default;
};
