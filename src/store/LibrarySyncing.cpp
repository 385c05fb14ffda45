// What the copies of the program sharing the library file tell each other
// through its record, and taking in what another copy wrote.

#include "store/LibraryPersistence.h"

#include "platform/Clock.h"
#include "store/Store.h"

#include <QCoreApplication>
#include <QSysInfo>

#include <algorithm>
#include <future>
#include <utility>

namespace {

// How long a removal is remembered: a copy older than that may bring back
// what was removed, which loses nothing.
constexpr qint64 keptRemovalDays = 90;
// How long a conflict copy is remembered, for the computer whose words it
// holds to tell its user when it next takes in the file.
constexpr qint64 keptConflictDays = 30;

} // namespace

QString LibraryPersistence::computerName()
{
    const QString name = QSysInfo::machineHostName();
    return name.isEmpty() ? QCoreApplication::translate("Store", "questo computer") : name;
}

LibrarySync &LibraryPersistence::record()
{
    settleStamps();
    return m_record;
}

const LibrarySync &LibraryPersistence::record() const
{
    settleStamps();
    return m_record;
}

void LibraryPersistence::settleStamps() const
{
    if (m_stamping.valid())
        m_record.changed = m_stamping.get();
}

void LibraryPersistence::stampChanged(const QUuid &id)
{
    if (recordsChanges())
        record().changed.insert(id, m_clock.now());
}

void LibraryPersistence::stampChanged(const QList<QUuid> &ids, const QDateTime &at)
{
    if (!recordsChanges())
        return;
    // The stamps of a change of thousands of notes are written on a thread
    // of their own, rather than the record's memory for them taken from the
    // system in the turn of the change: a record that comes to hold every
    // note of a large library takes thousands of fresh pages. The record is
    // read again only once they are in.
    constexpr qsizetype stampedApartFrom = 2048;
    QHash<QUuid, QDateTime> changed = std::move(record().changed);
    const auto stamp = [ids, at](QHash<QUuid, QDateTime> stamps) {
        // The record comes to hold every id: room for as many is made at
        // once, rather than the record laid out anew at each doubling as it
        // grows to them. Room for the record and the ids together would lay
        // out anew a record that most often holds many of them already.
        stamps.reserve(std::max(stamps.size(), ids.size()));
        for (const QUuid &id : ids)
            stamps.insert(id, at);
        return stamps;
    };
    if (ids.size() < stampedApartFrom)
        m_record.changed = stamp(std::move(changed));
    else
        m_stamping = std::async(std::launch::async, stamp, std::move(changed));
}

void LibraryPersistence::recordRemoved(const QUuid &id)
{
    if (!recordsChanges())
        return;
    record().changed.remove(id);
    record().removed.insert(id, m_clock.now());
}

void LibraryPersistence::stampNoteChanges(const QList<Note> &before, const QList<Note> &after)
{
    if (!recordsChanges())
        return;
    const auto compare = [this](const Note &was, const Note &now) {
        if (was.updatedAt == now.updatedAt && !(was == now))
            stampChanged(now.id);
    };
    const bool aligned = before.size() == after.size()
                         && std::equal(before.cbegin(), before.cend(), after.cbegin(),
                                       [](const Note &a, const Note &b) { return a.id == b.id; });
    if (aligned) {
        for (qsizetype index = 0; index < after.size(); ++index)
            compare(before.at(index), after.at(index));
        return;
    }
    QHash<QUuid, const Note *> previous;
    previous.reserve(before.size());
    for (const Note &note : before)
        previous.insert(note.id, &note);
    for (const Note &note : after) {
        if (const Note *was = previous.value(note.id))
            compare(*was, note);
    }
}

void LibraryPersistence::recordTrashLeft(const QList<Note> &before, const QList<Note> &after)
{
    if (isLoading || before.isEmpty())
        return;
    QSet<QUuid> kept;
    kept.reserve(after.size());
    for (const Note &note : after)
        kept.insert(note.id);
    const QDateTime now = m_clock.now();
    QHash<QUuid, QDateTime> &removed = record().removed;
    for (const Note &note : before) {
        if (!kept.contains(note.id))
            removed.insert(note.id, now);
    }
}

Library LibraryPersistence::ownLibrary() const
{
    Library library = m_store.library();
    library.sync = record();
    return library;
}

LibrarySync LibraryPersistence::recordForWrite() const
{
    // Shared with the store's record: what it no longer needs to say is left
    // out on the writer thread (keepWhatTheRecordAdds), against the notes
    // written with it.
    LibrarySync record = this->record();
    const QDateTime now = m_clock.now();
    const QDateTime told = now.addDays(-keptConflictDays);
    record.conflictCopies.removeIf([&](const auto &entry) { return entry.value().at < told; });
    record.writer = m_writerID;
    record.computer = computerName();
    record.writes.insert(m_writerID, {m_writes + 1, now});
    record.forgetOldWriters();
    return record;
}

void LibraryPersistence::keepWhatTheRecordAdds(Library &library, const QDateTime &now)
{
    LibrarySync &record = library.sync;
    QSet<QUuid> items;
    for (const Folder &folder : std::as_const(library.folders))
        items.insert(folder.id);
    for (const Notebook &section : std::as_const(library.sections))
        items.insert(section.id);
    const QDateTime forgotten = now.addDays(-keptRemovalDays);
    record.removed.removeIf([&](const auto &entry) {
        return entry.value() < forgotten || items.contains(entry.key());
    });
    const QDateTime told = now.addDays(-keptConflictDays);
    record.droppedNames.removeIf([&](const auto &entry) {
        return entry.value().at < told || !items.contains(entry.key());
    });
    // A stamp is kept while it says more than the item itself: for a folder
    // or a section always, for a note while it is later than the note's
    // update time. A removal goes once the id names a note again.
    QHash<QUuid, QDateTime> changed;
    for (const QUuid &item : std::as_const(items)) {
        if (const auto stamp = record.changed.constFind(item); stamp != record.changed.cend())
            changed.insert(item, *stamp);
    }
    const bool notesStamped = record.changed.size() > changed.size();
    if (!notesStamped && record.removed.isEmpty()) {
        record.changed = std::move(changed);
        return;
    }
    // The notes are looked up in the record, in one pass over them, rather
    // than each stamp's note among them: the writer holds no index of them.
    if (notesStamped)
        changed.reserve(record.changed.size());
    const auto weigh = [&](const Note &note) {
        if (notesStamped) {
            const auto stamp = record.changed.constFind(note.id);
            if (stamp != record.changed.cend() && !(*stamp <= note.updatedAt))
                changed.insert(note.id, *stamp);
        }
        if (record.removed.contains(note.id))
            record.removed.remove(note.id);
    };
    for (const Note &note : std::as_const(library.notes))
        weigh(note);
    for (const Note &note : std::as_const(library.trash))
        weigh(note);
    record.changed = std::move(changed);
}

OutsideMerge::Result LibraryPersistence::mergeWith(const Library &disk,
                                                   OutsideMerge::Trust trust) const
{
    const Library own = ownLibrary();
    OutsideMerge::Input input{own, disk};
    input.lastKnown = m_lastKnownLibrary ? &*m_lastKnownLibrary : nullptr;
    input.lastRead = m_lastReadLibrary ? &*m_lastReadLibrary : nullptr;
    input.trust = trust;
    input.writer = m_writerID;
    input.now = m_clock.now();
    return OutsideMerge::run(input);
}

void LibraryPersistence::takeMerged(OutsideMerge::Result merged, const Library &own,
                                    const Library &disk, Blanks blanks)
{
    Library library = blanks == Blanks::DiscardedLeftOut
                              ? withoutDiscardedBlanks(std::move(merged.library), own, disk)
                              : std::move(merged.library);
    // Copies the other computer made of versions written here: the words
    // typed here that it moved beside the note.
    QStringList oursMoved;
    for (auto copy = disk.sync.conflictCopies.cbegin(); copy != disk.sync.conflictCopies.cend();
         ++copy) {
        if (copy->from != m_writerID || m_store.hasNote(copy.key()))
            continue;
        const auto found =
                std::find_if(library.notes.cbegin(), library.notes.cend(),
                             [&copy](const Note &note) { return note.id == copy.key(); });
        if (found != library.notes.cend())
            oursMoved.append(found->title);
    }
    // Names given here that the other computer dropped for its own, told
    // once, in the order of the library's folders and sections.
    const auto droppedHere = [&](const QUuid &id) -> const LibrarySync::DroppedName * {
        const auto name = disk.sync.droppedNames.constFind(id);
        if (name == disk.sync.droppedNames.cend() || name->from != m_writerID)
            return nullptr;
        const auto told = record().droppedNames.constFind(id);
        return told != record().droppedNames.cend() && told->at >= name->at ? nullptr : &*name;
    };
    if (!disk.sync.droppedNames.isEmpty()) {
        for (const Folder &folder : std::as_const(library.folders)) {
            if (const LibrarySync::DroppedName *name = droppedHere(folder.id))
                merged.droppedNames.append({false, folder.name, name->name});
        }
        for (const Notebook &section : std::as_const(library.sections)) {
            if (const LibrarySync::DroppedName *name = droppedHere(section.id))
                merged.droppedNames.append({true, section.name, name->name});
        }
    }
    const QList<QUuid> held = m_store.holdRemovedElsewhere(merged.removedThere, library);
    record() = library.sync;
    isLoading = true;
    m_store.replaceAll(library);
    isLoading = false;
    m_store.settleRemovedElsewhere(held);
    QStringList copiesHere;
    for (const OutsideMerge::Conflict &conflict : std::as_const(merged.conflicts))
        copiesHere.append(conflict.copyTitle);
    tellConflicts(copiesHere, oursMoved, merged.computer);
    tellChoices(merged);
}

void LibraryPersistence::tellChoices(const OutsideMerge::Result &merged)
{
    for (const OutsideMerge::Result::DroppedName &name : merged.droppedNames) {
        const QString said =
                name.isSection
                        ? text("La sezione «%1» era stata rinominata in due modi nello stesso "
                               "momento, qui e su %2: resta «%1», e il nome «%3» non è stato "
                               "tenuto.")
                        : text("La cartella «%1» era stata rinominata in due modi nello stesso "
                               "momento, qui e su %2: resta «%1», e il nome «%3» non è stato "
                               "tenuto.");
        tell(said.arg(name.kept, merged.computer, name.dropped));
    }
    if (merged.backHere.size() == 1) {
        tell(text("La nota «%1», che avevi eliminato, è stata cambiata o ripristinata su %2 "
                  "nello stesso tempo: è tornata tra le note.")
                     .arg(merged.backHere.constFirst(), merged.computer));
    } else if (merged.backHere.size() > 1) {
        QStringList quoted;
        for (const QString &title : merged.backHere)
            quoted.append(QStringLiteral("«%1»").arg(title));
        tell(text("%1 note che avevi eliminato (%2) sono state cambiate o ripristinate su %3 "
                  "nello stesso tempo: sono tornate tra le note.")
                     .arg(QString::number(merged.backHere.size()),
                          quoted.join(QStringLiteral(", ")), merged.computer));
    }
}

void LibraryPersistence::tellConflicts(const QStringList &copiesHere, const QStringList &oursMoved,
                                       const QString &computer)
{
    if (copiesHere.isEmpty() && oursMoved.isEmpty())
        return;
    startNoticeIfClosed();
    m_toldCopies.append(copiesHere);
    m_toldMoved.append(oursMoved);
    m_toldComputer = computer;
    showNotice();
}

void LibraryPersistence::tell(const QString &sentence)
{
    startNoticeIfClosed();
    m_toldOther.append(sentence);
    showNotice();
}

void LibraryPersistence::startNoticeIfClosed()
{
    if (m_conflictNotice && m_store.libraryNotice() == m_conflictNotice)
        return;
    m_toldCopies.clear();
    m_toldMoved.clear();
    m_toldOther.clear();
}

void LibraryPersistence::showNotice()
{
    const QString &computer = m_toldComputer;
    const auto quoted = [](const QStringList &titles) {
        QStringList list;
        for (const QString &title : titles)
            list.append(QStringLiteral("«%1»").arg(title));
        return list.join(QStringLiteral(", "));
    };
    QStringList said;
    if (m_toldCopies.size() == 1) {
        said.append(text("Una nota è stata cambiata nello stesso momento anche su %1, in punti "
                         "che non si potevano unire: qui resta la tua versione, e quella di %1 "
                         "è nella nota %2, accanto all'originale.")
                            .arg(computer, quoted(m_toldCopies)));
    } else if (m_toldCopies.size() > 1) {
        said.append(
                text("%1 note sono state cambiate nello stesso momento anche su %2, in punti "
                     "che non si potevano unire: qui restano le tue versioni, e quelle di %2 "
                     "sono nelle note %3, accanto agli originali.")
                        .arg(QString::number(m_toldCopies.size()), computer, quoted(m_toldCopies)));
    }
    if (m_toldMoved.size() == 1) {
        said.append(text("Una nota è stata cambiata nello stesso momento anche su %1, in punti "
                         "che non si potevano unire: resta la versione di %1, e la tua è nella "
                         "nota %2, accanto all'originale.")
                            .arg(computer, quoted(m_toldMoved)));
    } else if (m_toldMoved.size() > 1) {
        said.append(
                text("%1 note sono state cambiate nello stesso momento anche su %2, in punti "
                     "che non si potevano unire: restano le versioni di %2, e le tue sono "
                     "nelle note %3, accanto agli originali.")
                        .arg(QString::number(m_toldMoved.size()), computer, quoted(m_toldMoved)));
    }
    QStringList parts;
    if (!said.isEmpty())
        parts.append(said.join(u' '));
    parts.append(m_toldOther);
    m_conflictNotice = parts.join(QStringLiteral("\n\n"));
    m_store.setLibraryNotice(m_conflictNotice);
}
