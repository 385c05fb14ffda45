#include "store/OutsideMerge.h"

#include "store/NoteMerge.h"

#include <QCoreApplication>
#include <QHash>

namespace OutsideMerge {

namespace {

// The base the other copy is judged against, and whether it is known to
// include it.
struct Base
{
    const Library *library = nullptr;
    bool confirmed = false;
};

Base chooseBase(const Input &in)
{
    const LibrarySync &disk = in.disk.sync;
    if (in.lastKnown && disk.includes(in.lastKnown->sync))
        return {in.lastKnown, true};
    // An earlier write of this store, maybe passed through another program:
    // nothing in it is newer than what this store wrote since, unless its
    // times say so.
    if (in.writer && disk.writer == in.writer)
        return {in.lastKnown ? in.lastKnown : in.lastRead, false};
    if (in.lastRead && disk.includes(in.lastRead->sync))
        return {in.lastRead, true};
    if (in.trust == Trust::Concurrent)
        return {};
    return {in.lastRead ? in.lastRead : in.lastKnown, false};
}

// One note on one side: live or in the trash, or nowhere.
struct Version
{
    const Note *note = nullptr;
    bool trashed = false;

    explicit operator bool() const { return note; }
    bool operator==(const Version &other) const
    {
        if (!note || !other.note)
            return !note && !other.note;
        return trashed == other.trashed && sameNote(*note, *other.note);
    }

    // Two versions of a note read from two files share no text, so what
    // tells them apart cheaply comes first; a change of the rich text alone
    // that leaves its plain text and its update time as they were is not
    // one this program makes.
    static bool sameNote(const Note &a, const Note &b)
    {
        return a.updatedAt == b.updatedAt && a.deletedAt == b.deletedAt && a.pinned == b.pinned
               && a.folderID == b.folderID && a.sectionID == b.sectionID && a.paper == b.paper
               && a.journalDay == b.journalDay && a.mood == b.mood
               && a.rich.has_value() == b.rich.has_value() && a.createdAt == b.createdAt
               && a.tags == b.tags && a.attachments == b.attachments && a.title == b.title
               && a.body == b.body;
    }
};

QDateTime deletionTime(const Note &note)
{
    static const QDateTime distantPast = QDateTime::fromSecsSinceEpoch(-62135596800LL, Qt::UTC);
    return note.deletedAt.value_or(distantPast);
}

// Each id once; a note both live and in the trash is settled as the plain
// merge settles it: live only when changed after it was deleted.
QHash<QUuid, Version> versionsOf(const Library &library)
{
    QHash<QUuid, Version> versions;
    versions.reserve(library.notes.size() + library.trash.size());
    for (const Note &note : library.notes)
        versions.insert(note.id, {&note, false});
    for (const Note &note : library.trash) {
        Version &held = versions[note.id];
        if (!held || held.note->updatedAt <= deletionTime(note))
            held = {&note, true};
    }
    return versions;
}

// When a version last changed: its edit, its deletion, or a change its
// record stamped. Invalid for an item without a time.
QDateTime changeTime(const QUuid &id, const Version *version, const LibrarySync &sync)
{
    QDateTime time;
    if (version) {
        time = version->note->updatedAt;
        if (version->trashed && version->note->deletedAt && *version->note->deletedAt > time)
            time = *version->note->deletedAt;
    }
    const QDateTime stamp = sync.changed.value(id);
    if (stamp.isValid() && (!time.isValid() || stamp > time))
        time = stamp;
    return time;
}

// Whether the other copy shows a change newer than the base's own. Without
// stamps on either side, the copy is taken at its word: nothing here was
// changed by a copy of the program that stamps its changes.
bool showsNewer(const QDateTime &theirs, bool theirsStamped, const QDateTime &base,
                bool baseStamped)
{
    if (!theirs.isValid() || !base.isValid())
        return theirs.isValid() || (!theirsStamped && !baseStamped);
    return theirs > base || (theirs == base && !theirsStamped && !baseStamped);
}

class Merger
{
public:
    explicit Merger(const Input &in)
        : m_in(in)
        , m_base(chooseBase(in))
        , m_gated(!m_base.confirmed && in.trust == Trust::Record)
    {
        m_result.computer = computerName(in.disk.sync);
        m_sync = in.own.sync;
        m_sync.takeIn(in.disk.sync);
    }

    Result run()
    {
        mergeNotes();
        m_result.library.folders =
                mergeItems(m_in.own.folders, m_in.disk.folders,
                           m_base.library ? &m_base.library->folders : nullptr, &fieldwiseFolder);
        m_result.library.sections =
                mergeItems(m_in.own.sections, m_in.disk.sections,
                           m_base.library ? &m_base.library->sections : nullptr, &fieldwiseSection);
        m_result.library.sync = std::move(m_sync);
        return std::move(m_result);
    }

private:
    const LibrarySync &baseSync() const
    {
        static const LibrarySync none;
        return m_base.library ? m_base.library->sync : none;
    }

    // Whether the copy changed the item since the base, as far as it can be
    // trusted to be newer.
    bool diskChanged(const QUuid &id, const QDateTime &theirs, const QDateTime &base) const
    {
        if (!m_gated)
            return true;
        return showsNewer(theirs, m_in.disk.sync.changed.contains(id), base,
                          baseSync().changed.contains(id));
    }

    // A removal the copy records, dated no earlier than the change here.
    bool removedThere(const QUuid &id, const QDateTime &ours) const
    {
        const auto found = m_in.disk.sync.removed.constFind(id);
        return found != m_in.disk.sync.removed.cend() && (!ours.isValid() || *found >= ours);
    }

    bool removedHere(const QUuid &id, const QDateTime &theirs) const
    {
        const auto found = m_in.own.sync.removed.constFind(id);
        return found != m_in.own.sync.removed.cend() && !(theirs.isValid() && theirs > *found);
    }

    // ----- Notes -----

    void mergeNotes()
    {
        QHash<QUuid, Version> own = versionsOf(m_in.own);
        QHash<QUuid, Version> disk = versionsOf(m_in.disk);
        const QHash<QUuid, Version> base =
                m_base.library ? versionsOf(*m_base.library) : QHash<QUuid, Version>();
        Library &out = m_result.library;
        out.notes.reserve(m_in.own.notes.size() + 16);
        out.trash.reserve(m_in.own.trash.size() + 16);
        const auto settle = [&](const Note &note) {
            const Version ours = own.value(note.id);
            if (ours.note != &note)
                return; // the other entry of a note both live and trashed
            const auto found = disk.find(note.id);
            Version theirs;
            if (found != disk.end()) {
                theirs = *found;
                found->note = nullptr; // seen
            }
            decide(note.id, base.value(note.id), ours, theirs);
        };
        for (const Note &note : m_in.own.notes)
            settle(note);
        for (const Note &note : m_in.own.trash)
            settle(note);
        const auto theirsOnly = [&](const Note &note) {
            const Version theirs = disk.value(note.id);
            if (theirs.note == &note)
                decide(note.id, base.value(note.id), {}, theirs);
        };
        for (const Note &note : m_in.disk.notes)
            theirsOnly(note);
        for (const Note &note : m_in.disk.trash)
            theirsOnly(note);
    }

    void decide(const QUuid &id, const Version &base, const Version &ours, const Version &theirs)
    {
        const QDateTime oursTime = ours ? changeTime(id, &ours, m_in.own.sync) : QDateTime();
        const QDateTime theirsTime = theirs ? changeTime(id, &theirs, m_in.disk.sync) : QDateTime();
        if (!theirs) {
            const bool unchangedHere = base && ours == base;
            if (unchangedHere && removedThere(id, oursTime))
                return drop(id, ours);
            return keep(ours);
        }
        if (!ours) {
            if (removedHere(id, theirsTime))
                return;
            if (base
                && (theirs == base
                    || !diskChanged(id, theirsTime, changeTime(id, &base, baseSync()))))
                return; // removed here, unchanged there
            return keep(theirs);
        }
        if (!base) {
            if (ours == theirs || (m_gated && !(theirsTime > oursTime)))
                return keep(ours);
            return combine(nullptr, ours, theirs);
        }
        // Unchanged there, the usual case, costs one comparison.
        if (theirs == base || ours == theirs
            || !diskChanged(id, theirsTime, changeTime(id, &base, baseSync())))
            return keep(ours);
        if (ours == base) {
            if (!ours.trashed && theirs.trashed)
                m_result.removedThere.insert(id);
            return keep(theirs);
        }
        combine(base.note, ours, theirs);
    }

    void keep(const Version &version)
    {
        (version.trashed ? m_result.library.trash : m_result.library.notes).append(*version.note);
        m_sync.removed.remove(version.note->id);
    }

    void drop(const QUuid &id, const Version &ours)
    {
        if (!ours.trashed)
            m_result.removedThere.insert(id);
    }

    // Both sides changed the note: its fields merged, and where it stays.
    void combine(const Note *base, const Version &ours, const Version &theirs)
    {
        NoteMerge::Result merged = NoteMerge::merge(base, *ours.note, *theirs.note);
        Note &note = merged.note;
        bool trashed = ours.trashed;
        if (ours.trashed != theirs.trashed) {
            // The later of the deletion and the edit decides.
            trashed = ours.trashed ? !(theirs.note->updatedAt > deletionTime(*ours.note))
                                   : deletionTime(*theirs.note) > ours.note->updatedAt;
        }
        if (trashed) {
            note.deletedAt = std::max(ours.trashed ? deletionTime(*ours.note) : QDateTime(),
                                      theirs.trashed ? deletionTime(*theirs.note) : QDateTime());
        } else {
            note.deletedAt.reset();
        }
        if (trashed && !ours.trashed)
            m_result.removedThere.insert(note.id);
        if (merged.conflict) {
            const Note copy =
                    NoteMerge::conflictCopy(*theirs.note, note, m_result.computer, m_in.now);
            m_result.conflicts.append({note.id, copy.id, copy.title});
            m_result.library.notes.append(copy);
            m_sync.conflictCopies.insert(copy.id, {m_in.now, m_in.disk.sync.writer});
        }
        (trashed ? m_result.library.trash : m_result.library.notes).append(note);
        m_sync.removed.remove(note.id);
    }

    // ----- Folders and sections -----

    template<typename T>
    using Fieldwise = T (*)(const T &base, const T &ours, const T &theirs);

    template<typename T>
    QList<T> mergeItems(const QList<T> &own, const QList<T> &disk, const QList<T> *baseItems,
                        Fieldwise<T> fieldwise)
    {
        const auto byId = [](const QList<T> &items) {
            QHash<QUuid, const T *> map;
            map.reserve(items.size());
            for (const T &item : items)
                map.insert(item.id, &item);
            return map;
        };
        QHash<QUuid, const T *> theirsById = byId(disk);
        const QHash<QUuid, const T *> baseById =
                baseItems ? byId(*baseItems) : decltype(baseById)();
        QList<T> result;
        result.reserve(own.size() + disk.size());
        const auto add = [&](const T &item) {
            result.append(item);
            m_sync.removed.remove(item.id);
        };
        const auto stamp = [](const LibrarySync &sync, const QUuid &id) {
            return sync.changed.value(id);
        };
        for (const T &ours : own) {
            const QUuid &id = ours.id;
            const T *theirs = theirsById.take(id);
            const T *base = baseById.value(id);
            const QDateTime oursTime = stamp(m_in.own.sync, id);
            if (!theirs) {
                if (!(base && *base == ours && removedThere(id, oursTime)))
                    add(ours);
                continue;
            }
            const QDateTime theirsTime = stamp(m_in.disk.sync, id);
            if (*theirs == ours) {
                add(ours);
            } else if (!base) {
                // Both have it, neither from a known version: the later change.
                const bool theirsLater =
                        theirsTime.isValid() && (!oursTime.isValid() || theirsTime > oursTime);
                add(theirsLater ? *theirs : ours);
            } else if (*theirs == *base || !diskChanged(id, theirsTime, stamp(baseSync(), id))) {
                add(ours);
            } else if (ours == *base) {
                add(*theirs);
            } else {
                add(fieldwise(*base, ours, *theirs));
                m_sync.changed.insert(id, m_in.now);
            }
        }
        for (const T &theirs : disk) {
            if (!theirsById.contains(theirs.id))
                continue; // settled above
            const QUuid &id = theirs.id;
            const QDateTime theirsTime = stamp(m_in.disk.sync, id);
            if (removedHere(id, theirsTime))
                continue;
            const T *base = baseById.value(id);
            if (base && (*base == theirs || !diskChanged(id, theirsTime, stamp(baseSync(), id))))
                continue; // removed here, unchanged there
            add(theirs);
        }
        return result;
    }

    template<auto... members, typename T>
    static T takeChanged(const T &base, const T &ours, const T &theirs)
    {
        T merged = ours;
        ((ours.*members == base.*members ? void(merged.*members = theirs.*members) : void()), ...);
        return merged;
    }

    static Folder fieldwiseFolder(const Folder &base, const Folder &ours, const Folder &theirs)
    {
        return takeChanged<&Folder::name, &Folder::parentID, &Folder::createdAt, &Folder::sectionID,
                           &Folder::color, &Folder::pinned, &Folder::defaultTag, &Folder::order>(
                base, ours, theirs);
    }

    static Notebook fieldwiseSection(const Notebook &base, const Notebook &ours,
                                     const Notebook &theirs)
    {
        return takeChanged<&Notebook::name, &Notebook::color, &Notebook::createdAt,
                           &Notebook::order>(base, ours, theirs);
    }

    const Input &m_in;
    const Base m_base;
    const bool m_gated;
    LibrarySync m_sync;
    Result m_result;
};

} // namespace

Result run(const Input &input)
{
    return Merger(input).run();
}

QString computerName(const LibrarySync &sync)
{
    return sync.computer.isEmpty() ? QCoreApplication::translate("Store", "altro computer")
                                   : sync.computer;
}

} // namespace OutsideMerge
