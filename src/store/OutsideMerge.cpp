#include "store/OutsideMerge.h"

#include "store/NoteMerge.h"

#include <QCoreApplication>
#include <QHash>

#include <type_traits>
#include <vector>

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

// Until when a version holds the changes of the writers whose writes in
// other it lacks: the earliest of its own latest writes of theirs. Invalid
// when it lacks a writer altogether (nothing of that writer's is known to
// be in it), or lacks none.
QDateTime heldUntil(const LibrarySync &version, const LibrarySync &other)
{
    QDateTime until;
    for (auto write = other.writes.cbegin(); write != other.writes.cend(); ++write) {
        if (version.includes(write.key(), write->count))
            continue;
        const auto held = version.writes.constFind(write.key());
        if (held == version.writes.cend())
            return {};
        if (!until.isValid() || held->at < until)
            until = held->at;
    }
    return until;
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
        return a.updatedAt == b.updatedAt && a.deletedAt() == b.deletedAt() && a.pinned == b.pinned
               && a.folderID == b.folderID && a.sectionID == b.sectionID && a.paper() == b.paper()
               && a.journalDay() == b.journalDay() && a.mood() == b.mood()
               && a.rich.has_value() == b.rich.has_value() && a.createdAt == b.createdAt
               && a.tags == b.tags && a.attachments() == b.attachments() && a.title == b.title
               && a.body() == b.body();
    }
};

QDateTime deletionTime(const Note &note)
{
    static const QDateTime distantPast = QDateTime::fromSecsSinceEpoch(-62135596800LL, Qt::UTC);
    return note.deletedAt().value_or(distantPast);
}

// The notes of one library by id, each once: a note both live and in the
// trash is settled as the plain merge settles it, live only when changed
// after it was deleted. Libraries that grew from one another hold their
// notes in nearly the same order, so a note is looked for first where the
// note asked about stands in its own list, shifted as the last find was;
// the whole list is put in a hash only when that fails.
class Versions
{
public:
    explicit Versions(const Library &library)
        : m_library(library)
        , m_seen(size_t(library.notes.size() + library.trash.size()), false)
    {
        m_trash.reserve(library.trash.size());
        for (qsizetype index = 0; index < library.trash.size(); ++index)
            m_trash.insert(library.trash.at(index).id, index);
    }

    // The version of id; near: where it may stand among the live notes.
    Version find(const QUuid &id, qsizetype near = -1) const
    {
        const Note *live = findLive(id, near);
        const auto trashed = m_trash.constFind(id);
        if (trashed == m_trash.cend())
            return {live, false};
        const Note &deleted = m_library.trash.at(*trashed);
        if (live && live->updatedAt > deletionTime(deleted))
            return {live, false};
        return {&deleted, true};
    }

    // Each version is matched once; the rest are the other side's own.
    void markSeen(const Version &version) { m_seen[slot(version)] = true; }
    bool seen(const Version &version) const { return m_seen[slot(version)]; }

private:
    const Note *findLive(const QUuid &id, qsizetype near) const
    {
        const QList<Note> &notes = m_library.notes;
        for (const qsizetype guess : {near + m_shift, near}) {
            if (near >= 0 && guess >= 0 && guess < notes.size() && notes.at(guess).id == id)
                return &notes.at(guess);
        }
        if (!m_live) {
            m_live.emplace();
            m_live->reserve(notes.size());
            for (qsizetype index = 0; index < notes.size(); ++index)
                m_live->insert(notes.at(index).id, index);
        }
        const auto found = m_live->constFind(id);
        if (found == m_live->cend())
            return nullptr;
        if (near >= 0)
            m_shift = *found - near;
        return &notes.at(*found);
    }

    size_t slot(const Version &version) const
    {
        const QList<Note> &list = version.trashed ? m_library.trash : m_library.notes;
        return size_t((version.trashed ? m_library.notes.size() : 0)
                      + (version.note - list.constData()));
    }

    const Library &m_library;
    QHash<QUuid, qsizetype> m_trash;
    mutable std::optional<QHash<QUuid, qsizetype>> m_live;
    mutable qsizetype m_shift = 0;
    std::vector<bool> m_seen;
};

// When a version last changed: its edit, its deletion, or a change its
// record stamped. Invalid for an item without a time.
QDateTime changeTime(const QUuid &id, const Version *version, const LibrarySync &sync)
{
    QDateTime time;
    if (version) {
        time = version->note->updatedAt;
        if (version->trashed && version->note->deletedAt() && *version->note->deletedAt() > time)
            time = *version->note->deletedAt();
    }
    const QDateTime stamp = sync.changed.value(id);
    if (stamp.isValid() && (!time.isValid() || stamp > time))
        time = stamp;
    return time;
}

// Whether the other copy shows a change newer than the base's own. Without
// stamps on either side, the copy is taken at its word: nothing here was
// changed by a copy of the program that stamps its changes. Unless the copy
// is an earlier write than the base: then a time the same as the base's
// (the file keeps whole seconds, and the copy may be from the same second)
// is the base's own change.
bool showsNewer(const QDateTime &theirs, bool theirsStamped, const QDateTime &base,
                bool baseStamped, bool copyOlder)
{
    const bool atItsWord = !theirsStamped && !baseStamped && !copyOlder;
    if (!theirs.isValid() || !base.isValid())
        return theirs.isValid() || atItsWord;
    return theirs > base || (theirs == base && atItsWord);
}

class Merger
{
public:
    explicit Merger(const Input &in)
        : m_in(in)
        , m_base(chooseBase(in))
        , m_gated(!m_base.confirmed && in.trust == Trust::Record)
        , m_copyOlder(m_base.library && m_base.library->sync.includes(in.disk.sync)
                      && !in.disk.sync.includes(m_base.library->sync))
        , m_apart(m_gated && m_base.library && !m_copyOlder && in.disk.sync.identity()
                  && m_base.library->sync.identity() && !m_base.library->sync.includes(in.disk.sync)
                  && (!in.writer || in.disk.sync.writer != in.writer))
    {
        if (m_apart) {
            m_seenThereUntil = heldUntil(in.disk.sync, m_base.library->sync);
            m_newThereSince = heldUntil(m_base.library->sync, in.disk.sync);
        }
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
        if (m_apart)
            return !theirs.isValid() || !m_newThereSince.isValid() || theirs >= m_newThereSince;
        return showsNewer(theirs, m_in.disk.sync.changed.contains(id), base,
                          baseSync().changed.contains(id), m_copyOlder);
    }

    // Whether the copy, apart from the base, holds the base's version of an
    // item changed at time: only then is the base where both sides' changes
    // to it start. The file keeps whole seconds, so a change in the second
    // of the copy's latest write of its writer may have come after it.
    bool seenThere(const QDateTime &time) const
    {
        return !m_apart
               || (time.isValid() && m_seenThereUntil.isValid() && time < m_seenThereUntil);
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
        const Versions own(m_in.own);
        Versions disk(m_in.disk);
        const std::optional<Versions> base =
                m_base.library ? std::optional<Versions>(std::in_place, *m_base.library)
                               : std::nullopt;
        Library &out = m_result.library;
        out.notes.reserve(m_in.own.notes.size() + 16);
        out.trash.reserve(m_in.own.trash.size() + 16);
        const auto settle = [&](const Note &note, qsizetype near) {
            const Version ours = own.find(note.id, near);
            if (ours.note != &note)
                return; // the other entry of a note both live and trashed
            const Version theirs = disk.find(note.id, near);
            if (theirs)
                disk.markSeen(theirs);
            decide(note.id, base ? base->find(note.id, near) : Version(), ours, theirs);
        };
        for (qsizetype index = 0; index < m_in.own.notes.size(); ++index)
            settle(m_in.own.notes.at(index), index);
        for (const Note &note : m_in.own.trash)
            settle(note, -1);
        const auto theirsOnly = [&](const Note &note, qsizetype near) {
            const Version theirs = disk.find(note.id, near);
            if (theirs.note == &note && !disk.seen(theirs))
                decide(note.id, base ? base->find(note.id, near) : Version(), {}, theirs);
        };
        for (qsizetype index = 0; index < m_in.disk.notes.size(); ++index)
            theirsOnly(m_in.disk.notes.at(index), index);
        for (const Note &note : m_in.disk.trash)
            theirsOnly(note, -1);
    }

    void decide(const QUuid &id, Version base, const Version &ours, const Version &theirs)
    {
        const QDateTime oursTime = ours ? changeTime(id, &ours, m_in.own.sync) : QDateTime();
        const QDateTime theirsTime = theirs ? changeTime(id, &theirs, m_in.disk.sync) : QDateTime();
        if (base && !seenThere(changeTime(id, &base, baseSync())))
            base = {};
        if (!theirs) {
            const bool unchangedHere = base && ours == base;
            if (unchangedHere && removedThere(id, oursTime))
                return drop(id, ours);
            keepAgainstRemoval(id, m_in.disk.sync);
            return keep(ours);
        }
        if (!ours) {
            // Against a known version the removal here counts only for what
            // it saw: changed there since, the note stays, whenever either
            // act happened. Without one, the later act wins.
            if (!base)
                return removedHere(id, theirsTime) ? void() : keep(theirs);
            if (theirs == base || !diskChanged(id, theirsTime, changeTime(id, &base, baseSync())))
                return; // removed here, unchanged there
            keepAgainstRemoval(id, m_in.own.sync);
            if (!theirs.trashed)
                m_result.backHere.append(theirs.note->title);
            return keep(theirs);
        }
        if (!base) {
            // Neither version is known to come from the other, whatever
            // their times say (the base may be an older copy that lacks
            // the note): each keeps its words.
            if (ours == theirs || (m_apart && !diskChanged(id, theirsTime, {})))
                return keep(ours);
            return combine(nullptr, ours, theirs);
        }
        // Unchanged there, the usual case, costs one comparison.
        if (theirs == base || ours == theirs
            || !diskChanged(id, theirsTime, changeTime(id, &base, baseSync())))
            return keep(ours);
        // A copy no newer than the base that still shows a later change was
        // stamped by a clock ahead of this one's, or edited by a program
        // that kept its record: what it lacks was never removed there, so
        // neither side's words give way to it.
        if (m_copyOlder)
            return combine(nullptr, ours, theirs);
        if (ours == base) {
            if (!ours.trashed && theirs.trashed)
                m_result.removedThere.insert(id);
            if (ours.trashed && !theirs.trashed)
                m_result.backHere.append(theirs.note->title);
            return keep(theirs);
        }
        combine(base.note, ours, theirs);
    }

    // An item kept that one side (the remover) records as removed was
    // changed on the other in a way the remover never saw (else it would be
    // unchanged since the base). Stamped as changed after that removal (a
    // second after it at least, as the file keeps whole seconds), it
    // outlasts the removal on every side, whatever the clocks said of the
    // change itself.
    void keepAgainstRemoval(const QUuid &id, const LibrarySync &remover)
    {
        const auto removed = remover.removed.constFind(id);
        if (removed != remover.removed.cend())
            m_sync.changed.insert(id, std::max(m_in.now, removed->addSecs(1)));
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
            note.setDeletedAt(std::max(ours.trashed ? deletionTime(*ours.note) : QDateTime(),
                                       theirs.trashed ? deletionTime(*theirs.note) : QDateTime()));
        } else {
            note.setDeletedAt(std::nullopt);
        }
        if (trashed && !ours.trashed)
            m_result.removedThere.insert(note.id);
        if (ours.trashed && !trashed)
            m_result.backHere.append(note.title);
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
            const T *base = baseItem(baseById, id);
            const QDateTime oursTime = stamp(m_in.own.sync, id);
            if (!theirs) {
                if (!(base && *base == ours && removedThere(id, oursTime))) {
                    keepAgainstRemoval(id, m_in.disk.sync);
                    add(ours);
                }
                continue;
            }
            const QDateTime theirsTime = stamp(m_in.disk.sync, id);
            if (*theirs == ours || (!base && m_apart && !diskChanged(id, theirsTime, {}))) {
                add(ours);
            } else if (!base) {
                // Both have it, neither from a known version: the later change.
                const bool theirsLater =
                        theirsTime.isValid() && (!oursTime.isValid() || theirsTime > oursTime);
                add(theirsLater ? *theirs : ours);
                if (ours.name != theirs->name)
                    dropName(theirsLater ? *theirs : ours, theirsLater ? ours : *theirs,
                             !theirsLater);
            } else if (*theirs == *base || !diskChanged(id, theirsTime, stamp(baseSync(), id))) {
                add(ours);
            } else if (ours == *base) {
                add(*theirs);
            } else {
                add(fieldwise(*base, ours, *theirs));
                m_sync.changed.insert(id, m_in.now);
                if (ours.name != base->name && theirs->name != base->name
                    && ours.name != theirs->name)
                    dropName(ours, *theirs, true);
            }
        }
        for (const T &theirs : disk) {
            if (!theirsById.contains(theirs.id))
                continue; // settled above
            const QUuid &id = theirs.id;
            const QDateTime theirsTime = stamp(m_in.disk.sync, id);
            const T *base = baseItem(baseById, id);
            if (!base && removedHere(id, theirsTime))
                continue;
            if (base && (*base == theirs || !diskChanged(id, theirsTime, stamp(baseSync(), id))))
                continue; // removed here, unchanged there
            keepAgainstRemoval(id, m_in.own.sync);
            add(theirs);
        }
        return result;
    }

    // The base's version of an item, where both sides' changes start.
    template<typename T>
    const T *baseItem(const QHash<QUuid, const T *> &baseById, const QUuid &id) const
    {
        const T *base = baseById.value(id);
        return base && seenThere(baseSync().changed.value(id)) ? base : nullptr;
    }

    // Told here; a name the copy gave is recorded for its writer to tell.
    template<typename T>
    void dropName(const T &kept, const T &dropped, bool droppedTheirs)
    {
        m_result.droppedNames.append({std::is_same_v<T, Notebook>, kept.name, dropped.name});
        if (droppedTheirs)
            m_sync.droppedNames.insert(dropped.id, {m_in.now, m_in.disk.sync.writer, dropped.name});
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
    // The base includes the copy's write, and not the other way round: the
    // copy is an earlier write than the base.
    const bool m_copyOlder;
    // Neither the copy nor the base includes the other's write: each grew
    // from an earlier version that neither holds (the other computer's file
    // brought over this one's after a restart). The times of the writes
    // each lacks tell which of their versions the other has: the copy holds
    // the base's changes made before m_seenThereUntil, and its own made
    // since m_newThereSince are not in the base (invalid: any may not be).
    const bool m_apart;
    QDateTime m_seenThereUntil;
    QDateTime m_newThereSince;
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
