#pragma once

// What the board lists and counts of the library's notes, kept note by note:
// the notes of each folder, of the Inbox, the pinned ones and those with open
// check items, and the tags with their counts. A change of the notes is only
// recorded when the store tells of it; the next question brings the tally up
// to date by reading the changed notes alone. Replacing the whole list reads
// every note once.
//
// The latest notes of a group are kept until a note of the group changes;
// they are then found again by reading the library from its latest change
// down when the group is large enough to be met soon, else (or when that
// goes on too long) by reading the group's own notes.
//
// A list replaced whole is read on a thread of its own from the moment the
// store tells of it, while the window goes on; the next question waits for
// that reading, then reads the notes changed since.

#include "board/BoardRules.h"
#include "model/Identifiers.h"
#include "model/Models.h"
#include "store/NotesChange.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QUuid>

#include <future>
#include <optional>

class Store;

class BoardTally : public QObject
{
    Q_OBJECT

public:
    explicit BoardTally(const Store &store, QObject *parent = nullptr);

    // The notes of a side panel: how many, and the latest n (latest change
    // first, equal times in library order; so are a folder's).
    int count(BoardRules::PanelKind panel);
    QList<Note> latest(BoardRules::PanelKind panel, int n);
    QList<Note> latestInFolder(const QUuid &folderID, int n);
    int countInFolder(const QUuid &folderID);
    // The latest n notes that are not blank.
    QList<Note> latestNotBlank(int n);
    // Every tag with the notes that carry it, by name.
    QList<TagInfo> tags();

    // What the folder cards must show anew since this was last asked.
    struct Touched
    {
        bool everything = false; // the whole list was read again
        bool counts = false; // notes came, went or changed folder
        QSet<QUuid> folders; // folders whose notes changed
    };
    Touched takeTouched();

    // How many notes the tally has read so far, for tests of its cost.
    qsizetype notesRead() const { return m_notesRead; }

private:
    // What the tally knows of one note.
    struct Entry
    {
        std::optional<QUuid> folderID;
        qint64 msecs = 0;
        bool inbox = false;
        bool pinned = false;
        bool todos = false;
        QStringList tags;
        bool operator==(const Entry &) const = default;
    };
    // The notes of a group and, once asked, its latest ones.
    struct Members
    {
        QSet<QUuid> ids;
        std::optional<QList<QUuid>> latest; // the first `depth` notes, latest first
        int depth = 0;
    };

    // What the tally keeps of the notes, all of it read again when the whole
    // list is replaced.
    struct Counted
    {
        QHash<QUuid, Entry> entries;
        Members inbox;
        Members pinned;
        Members todos;
        QHash<QUuid, Members> folders;
        QHash<QString, int> tagCounts;

        // Every note of notes read once.
        static Counted of(const QList<Note> &notes);
        QList<Members *> groupsOf(const Entry &entry);
        // Whether a tag came that no other note carries.
        bool join(const QUuid &id, const Entry &entry);
    };

    // Records a change of the notes; nothing is read until the next question.
    void record(const NotesChange &change);
    static Entry entryOf(const Note &note);
    void catchUp();
    void rebuild();
    void apply(const QUuid &id);
    void leave(const QUuid &id, const Entry &entry);
    void join(const QUuid &id, const Entry &entry);
    Members &panel(BoardRules::PanelKind kind);
    void removeTag(const QString &tag);
    const QList<QUuid> &latestOf(Members &members, int n);
    // The latest `wanted` of ids, read from the library's latest change
    // down; nothing when they are not all met within maxRead notes.
    std::optional<QList<QUuid>> walkLatest(const QSet<QUuid> &ids, qsizetype wanted,
                                           qsizetype maxRead);
    // The latest `wanted` of ids, each of them read once.
    QList<QUuid> scanLatest(const QSet<QUuid> &ids, qsizetype wanted);
    QList<Note> notesOf(const QList<QUuid> &ids, int n) const;

    const Store &m_store;
    bool m_rebuild = true; // nothing read yet
    // The list replaced last, being read, and how many notes it holds.
    std::future<Counted> m_counting;
    qsizetype m_countingNotes = 0;
    // The notes told changed since the last question (or the list's
    // replacement), some more than once.
    QList<QUuid> m_dirty;
    Counted m_counted;
    std::optional<QStringList> m_tagOrder; // the tag names in order, once asked
    Touched m_touched;
    qsizetype m_notesRead = 0;
};
