// What the copies of the program sharing the library file tell each other
// through its record, and taking in what another copy wrote.

#include "store/LibraryPersistence.h"

#include "platform/Clock.h"
#include "store/Store.h"

#include <QCoreApplication>
#include <QSysInfo>

namespace {

// How long a removal is remembered: a copy older than that may bring back
// what was removed, which loses nothing.
constexpr qint64 keptRemovalDays = 90;

} // namespace

QString LibraryPersistence::computerName()
{
    const QString name = QSysInfo::machineHostName();
    return name.isEmpty() ? QCoreApplication::translate("Store", "questo computer") : name;
}

void LibraryPersistence::stampChanged(const QUuid &id)
{
    if (recordsChanges())
        m_sync.changed.insert(id, m_clock.now());
}

void LibraryPersistence::recordRemoved(const QUuid &id)
{
    if (!recordsChanges())
        return;
    m_sync.changed.remove(id);
    m_sync.removed.insert(id, m_clock.now());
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
    for (const Note &note : before) {
        if (!kept.contains(note.id))
            m_sync.removed.insert(note.id, now);
    }
}

Library LibraryPersistence::ownLibrary() const
{
    Library library = m_store.library();
    library.sync = m_sync;
    return library;
}

LibrarySync LibraryPersistence::recordForWrite() const
{
    LibrarySync record = m_sync;
    const QDateTime now = m_clock.now();
    // A stamp is kept while it says more than the item itself: for a note,
    // while it is later than the note's update time.
    QSet<QUuid> items;
    for (const Folder &folder : m_store.folders())
        items.insert(folder.id);
    for (const Notebook &section : m_store.sections())
        items.insert(section.id);
    QHash<QUuid, const Note *> trashed;
    const auto trashedNote = [&](const QUuid &id) -> const Note * {
        if (trashed.isEmpty() && !m_store.trash().isEmpty()) {
            for (const Note &note : m_store.trash())
                trashed.insert(note.id, &note);
        }
        return trashed.value(id);
    };
    const auto noteNamed = [&](const QUuid &id) -> const Note * {
        const Note *live = m_store.findNote(id);
        return live ? live : trashedNote(id);
    };
    record.changed.removeIf([&](const auto &entry) {
        if (items.contains(entry.key()))
            return false;
        const Note *note = noteNamed(entry.key());
        return !note || entry.value() <= note->updatedAt;
    });
    const QDateTime forgotten = now.addDays(-keptRemovalDays);
    record.removed.removeIf([&](const auto &entry) {
        return entry.value() < forgotten || items.contains(entry.key()) || noteNamed(entry.key());
    });
    record.writer = m_writerID;
    record.computer = computerName();
    record.writes.insert(m_writerID, {m_writes + 1, now});
    record.forgetOldWriters();
    return record;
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
    const QList<QUuid> held = m_store.holdRemovedElsewhere(merged.removedThere, library);
    m_sync = library.sync;
    isLoading = true;
    m_store.replaceAll(library);
    isLoading = false;
    m_store.settleRemovedElsewhere(held);
    tellConflicts(merged);
}

void LibraryPersistence::tellConflicts(const OutsideMerge::Result &merged)
{
    if (merged.conflicts.isEmpty())
        return;
    // Told once: a notice still shown grows with the new copies.
    if (!m_conflictNotice || m_store.libraryNotice() != m_conflictNotice)
        m_toldCopies.clear();
    for (const OutsideMerge::Conflict &conflict : merged.conflicts)
        m_toldCopies.append(conflict.copyTitle);
    const auto quoted = [](const QString &title) {
        return QStringLiteral("«%1»").arg(title);
    };
    QString notice;
    if (m_toldCopies.size() == 1) {
        notice = text("Una nota è stata cambiata nello stesso momento anche su %1, in punti che "
                      "non si potevano unire: qui resta la tua versione, e quella di %1 è "
                      "nella nota %2, accanto all'originale.")
                         .arg(merged.computer, quoted(m_toldCopies.first()));
    } else {
        QStringList titles;
        for (const QString &title : std::as_const(m_toldCopies))
            titles.append(quoted(title));
        notice = text("%1 note sono state cambiate nello stesso momento anche su %2, in punti "
                      "che non si potevano unire: qui restano le tue versioni, e quelle di %2 "
                      "sono nelle note %3, accanto agli originali.")
                         .arg(QString::number(m_toldCopies.size()), merged.computer,
                              titles.join(QStringLiteral(", ")));
    }
    m_conflictNotice = notice;
    m_store.setLibraryNotice(notice);
}
