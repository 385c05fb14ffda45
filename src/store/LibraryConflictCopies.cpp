// The copies of the library file that a sync tool keeps when the file changed
// on two computers between two syncs: taken in as any change another copy of
// the program wrote, then removed, so that they neither pile up nor spread.

#include "store/LibraryPersistence.h"

#include "platform/SyncConflictNames.h"
#include "store/SameItems.h"
#include "store/Store.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QHash>

namespace {

// How much of a copy came into the library: its notes (live or in the trash)
// that the library lacked or held otherwise, and whether anything else did.
struct CameIn
{
    qsizetype notes = 0;
    bool other = false;

    bool isNothing() const { return notes == 0 && !other; }
};

qsizetype notesChanged(const QList<Note> &before, const QList<Note> &after)
{
    QHash<QUuid, const Note *> was;
    was.reserve(before.size());
    for (const Note &note : before)
        was.insert(note.id, &note);
    qsizetype changed = 0;
    for (const Note &note : after) {
        const Note *previous = was.value(note.id);
        if (!previous || !(*previous == note))
            ++changed;
    }
    return changed;
}

CameIn cameIn(const Library &before, const Library &after)
{
    CameIn came;
    came.notes = notesChanged(before.notes, after.notes) + notesChanged(before.trash, after.trash);
    came.other =
            !sameItemsInAnyOrder(before.folders, after.folders)
            || !sameItemsInAnyOrder(before.sections, after.sections)
            || after.notes.size() + after.trash.size() != before.notes.size() + before.trash.size();
    return came;
}

} // namespace

void LibraryPersistence::takeInConflictCopies()
{
    // Saves held back, or a write under way that would remove what it does
    // not hold: the copies wait for the next look.
    if (hold != SaveHold::None || isLoading || m_writeInFlight)
        return;
    const QFileInfo library(libraryFilePath);
    // Taken before the listing: a copy that arrives meanwhile changes the
    // folder after it, and the next look lists the folder again.
    const std::optional<FileStamp> folder = FileStamp::of(library.absolutePath());
    const QStringList copies =
            SyncConflictNames::copiesIn(library.absolutePath(), library.fileName());
    m_folderWithoutCopies = copies.isEmpty() ? folder : std::nullopt;
    for (const QString &path : copies) {
        if (m_takenBack.contains(path))
            continue; // taken in, removed by the next write
        const std::optional<FileStamp> stamp = FileStamp::of(path);
        if (!stamp)
            continue;
        const auto tried = m_unreadableCopies.constFind(path);
        if (tried != m_unreadableCopies.cend() && *tried == *stamp)
            continue;
        QString error;
        std::optional<Library> copy = Store::readLibrary(path, &error);
        if (!copy) {
            // Perhaps still arriving, perhaps damaged: never removed, and
            // read again once it changes.
            m_unreadableCopies.insert(path, *stamp);
            qWarning().noquote()
                    << QStringLiteral("Plumora: copia in conflitto della libreria non leggibile "
                                      "%1 (%2): la lascio dov'è")
                               .arg(path, error);
            continue;
        }
        m_unreadableCopies.remove(path);
        copy->notes.removeIf([](const Note &note) { return note.isBlank(); });
        const Library own = ownLibrary();
        // The copy grew apart from this library from a version neither side
        // keeps: each note keeps the words of both (a conflict copy where
        // they collide), and nothing is removed that the copy merely lacks.
        // One whose write this library already took in brings nothing.
        OutsideMerge::Result merged;
        if (own.sync.includes(copy->sync))
            merged.library = own;
        else
            merged = mergeWith(*copy, OutsideMerge::Trust::Concurrent);
        const CameIn came = cameIn(own, merged.library);
        if (came.isNothing() && !hasUnsavedChanges()) {
            // The file already holds all of it.
            if (!QFile::remove(path))
                qWarning().noquote()
                        << QStringLiteral("Plumora: copia in conflitto non tolta %1").arg(path);
            continue;
        }
        if (!came.isNothing()) {
            const QString kept =
                    text("Il programma di sincronizzazione aveva tenuto a parte una copia della "
                         "libreria scritta su %1 (%2)")
                            .arg(merged.computer, QFileInfo(path).fileName());
            const QString what =
                    came.notes == 1 ? text("la nota nuova o cambiata che portava è ora nella "
                                           "libreria.")
                    : came.notes > 1
                            ? text("le %1 note nuove o cambiate che portava sono ora nella "
                                   "libreria.")
                                      .arg(came.notes)
                            : text("le sue modifiche a cartelle e sezioni sono ora nella "
                                   "libreria.");
            m_copyNotices.insert(path, kept + QStringLiteral(": ") + what);
            takeMerged(std::move(merged), own, *copy);
            m_store.normalize();
            m_store.dropSelectionIfGone();
        }
        // Removed once the library that holds it is written.
        m_takenBack.append(path);
        scheduleSave();
    }
}

void LibraryPersistence::takeInConflictCopiesIfFolderChanged()
{
    // A name added, removed or renamed in the folder moves its times; one
    // that may have come within the same tick as the listing does not, so a
    // fresh stamp is not trusted.
    if (m_folderWithoutCopies && !m_folderWithoutCopies->isFresh()
        && FileStamp::of(QFileInfo(libraryFilePath).absolutePath()) == m_folderWithoutCopies)
        return;
    takeInConflictCopies();
}

void LibraryPersistence::removeTakenBack()
{
    for (const QString &path : std::as_const(m_takenBack)) {
        const bool removed = QFile::remove(path);
        if (!removed && QFileInfo::exists(path))
            qWarning().noquote() << QStringLiteral("Plumora: copia non tolta %1").arg(path);
        const auto notice = m_copyNotices.constFind(path);
        if (notice == m_copyNotices.cend())
            continue;
        QString said = *notice;
        if (removed)
            said += u' ' + text("La copia è stata tolta dalla cartella.");
        m_copyNotices.erase(notice);
        tell(said);
    }
    m_takenBack.clear();
}
