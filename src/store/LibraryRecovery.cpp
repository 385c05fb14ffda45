// What saving does about files it cannot read yet: a library file caught
// half-written, the files set aside as unreadable, and the blank notes one
// copy of the program discarded while another still held them.

#include "store/LibraryPersistence.h"

#include "platform/Clock.h"
#include "store/Store.h"

#include <QCoreApplication>
#include <QFileInfo>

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
        m_setAside.removeAt(index);
        isLoading = true;
        m_store.replaceAll(Store::merge(m_store.library(), *found));
        isLoading = false;
        m_store.normalize();
        m_store.dropSelectionIfGone();
        m_store.setStorageMessage(
                QCoreApplication::translate("Store",
                                            "Le note di %1, messa da parte perché illeggibile, "
                                            "sono tornate nella libreria.")
                        .arg(name));
        scheduleSave();
    }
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
