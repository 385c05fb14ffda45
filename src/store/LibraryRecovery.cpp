// What saving does about files it cannot read yet: a library file caught
// half-written, the files set aside as unreadable, and the blank notes one
// copy of the program discarded while another still held them.

#include "store/LibraryPersistence.h"

#include "platform/Clock.h"
#include "store/SameItems.h"
#include "store/Store.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>

namespace {

// Whether the library holds anything the file's library lacks.
bool holdsMoreThan(const Library &library, const Library &file)
{
    return !sameItemsInAnyOrder(library.notes, file.notes)
           || !sameItemsInAnyOrder(library.trash, file.trash)
           || !sameItemsInAnyOrder(library.folders, file.folders)
           || !sameItemsInAnyOrder(library.sections, file.sections);
}

} // namespace

bool LibraryPersistence::justWritten(const FileStamp &stamp) const
{
    // File times are the system's: so is the moment compared with them.
    return QFileInfo(libraryFilePath).isFile()
           && stamp.modified().msecsTo(QDateTime::currentDateTimeUtc()) < UnsettledFile::stableMs;
}

QString LibraryPersistence::settlingText()
{
    return text("Il file delle note sta ancora cambiando (forse lo sta scrivendo il programma "
                "di sincronizzazione): lo leggo appena si ferma.");
}

void LibraryPersistence::judgeUnreadable(const QString &error)
{
    QString moveError;
    const std::optional<QString> copy = setAsideUnreadable(error, &moveError);
    if (!copy) {
        unreadableStamp = FileStamp::of(libraryFilePath);
        hold = SaveHold::FileNotSetAside;
        const QString message = notSetAsideText(error, moveError);
        m_store.setStorageMessage(message);
        setSaveError(message);
        return;
    }
    hold = SaveHold::None;
    m_store.setStorageMessage(text("La libreria non si poteva leggere (%1) ed è stata messa da "
                                   "parte come %2; se torna leggibile, le sue note tornano qui.")
                                      .arg(error, QFileInfo(*copy).fileName()));
    m_store.setLibraryNotice(text("Il file della libreria non si poteva leggere (%1): è stato "
                                  "messo da parte in %2 e la libreria riparte vuota. Se il file "
                                  "torna leggibile, le sue note tornano qui.")
                                     .arg(error, QDir::toNativeSeparators(*copy)));
}

bool LibraryPersistence::isStillSettling(const FileStamp &stamp)
{
    if (m_unsettled.isSettled(stamp, m_clock.now()))
        return false;
    m_settleTimer->start(UnsettledFile::recheckMs);
    return true;
}

void LibraryPersistence::revisitSetAside()
{
    for (qsizetype index = 0; index < m_setAside.size();) {
        SetAsideFile &file = m_setAside[index];
        const std::optional<FileStamp> stamp = FileStamp::of(file.path);
        if (!stamp) { // moved or removed by the user
            m_setAside.removeAt(index);
            continue;
        }
        if (file.triedStamp && *file.triedStamp == *stamp) {
            ++index;
            continue;
        }
        std::optional<Library> found = Store::readLibrary(file.path);
        if (!found) {
            file.triedStamp = stamp;
            ++index;
            continue;
        }
        // Its writer finished it: its notes join the library, which is saved.
        found->notes.removeIf([](const Note &note) { return note.isBlank(); });
        const QString name = QFileInfo(file.path).fileName();
        const bool replaced = file.replaced;
        const QString path = file.path;
        m_setAside.removeAt(index);
        // Written by another program beside this one's writes, or found so:
        // never older, though its base is unknown. One whose write this
        // library took in already holds nothing new.
        const Library own = ownLibrary();
        if (own.sync.includes(found->sync)) {
            m_takenBack.append(path);
            scheduleSave();
            continue;
        }
        OutsideMerge::Result merged = mergeWith(*found, OutsideMerge::Trust::Concurrent);
        if (replaced && !holdsMoreThan(merged.library, own)) {
            QFile::remove(path); // it held nothing this library lacks
            continue;
        }
        // Removed once the library that holds its notes is written.
        m_takenBack.append(path);
        takeMerged(std::move(merged), own, *found);
        m_store.normalize();
        m_store.dropSelectionIfGone();
        if (!replaced)
            m_copyNotices.insert(path, text("Le note di %1, messa da parte perché illeggibile, "
                                            "sono tornate nella libreria.")
                                               .arg(name));
        scheduleSave();
    }
}

QString LibraryPersistence::replacedFileName() const
{
    return QFileInfo(libraryFilePath)
            .dir()
            .filePath(replacedFilePattern().replace(
                    u'*', QString::number(QRandomGenerator::global()->generate64(), 36)));
}

QString LibraryPersistence::replacedFilePattern()
{
    return QStringLiteral(".library-sostituita-*.json");
}

QString LibraryPersistence::unreadableFilePattern()
{
    return QStringLiteral("library-illeggibile-*.json");
}

void LibraryPersistence::adoptOutsideChange(const Library &disk,
                                            const std::optional<FileStamp> &stamp,
                                            const QByteArray &bytes)
{
    const Library own = ownLibrary();
    takeMerged(mergeWith(disk, OutsideMerge::Trust::Record), own, disk);
    rememberDiskState(stamp, bytes);
    rememberBlanks(disk.notes);
    rememberLibrary(disk);
    editedSinceRead = false;
    m_store.normalize();
    m_store.dropSelectionIfGone();
    // An older copy written over newer notes: the newer ones go back to disk.
    if (holdsMoreThan(m_store.library(), disk))
        scheduleSave();
}

Library LibraryPersistence::withoutDiscardedBlanks(Library merged, const Library &own,
                                                   const Library &disk) const
{
    if (m_blanksOnDisk.isEmpty())
        return merged;
    const std::optional<QUuid> open = m_store.selectedNoteID();
    auto idsOf = [](const QList<Note> &notes) {
        QSet<QUuid> ids;
        ids.reserve(notes.size());
        for (const Note &note : notes)
            ids.insert(note.id);
        return ids;
    };
    std::optional<QSet<QUuid>> ownIds, diskIds;
    merged.notes.removeIf([&](const Note &note) {
        if (!m_blanksOnDisk.contains(note.id) || !note.isBlank() || note.id == open)
            return false;
        if (!ownIds) {
            ownIds = idsOf(own.notes);
            diskIds = idsOf(disk.notes);
        }
        return !ownIds->contains(note.id) || !diskIds->contains(note.id);
    });
    return merged;
}
