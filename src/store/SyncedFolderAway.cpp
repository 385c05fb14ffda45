// A synced folder that goes away while the program runs, or is not there
// at start: the library file is never made again in its place, what changes
// meanwhile is kept on this computer, and it is merged into the folder's
// library once the folder is back.

#include "store/LibraryPersistence.h"

#include "platform/CloudDrive.h"
#include "store/KeptChanges.h"
#include "store/Store.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

bool LibraryPersistence::syncedFolderAway() const
{
    if (overrideDir || !storage.isSynced() || !storage.folder)
        return false;
    const QString folder = QFileInfo(libraryFilePath).absolutePath();
    if (!QFileInfo(folder).isDir())
        return true;
    // An empty mount point, or a folder emptied: the file was there before.
    // At start, a chosen folder always held it.
    const bool fileThere = QFileInfo::exists(libraryFilePath)
                           || QFileInfo::exists(CloudDrive::placeholderPath(libraryFilePath));
    return !fileThere && (m_fileSeen || isLoading);
}

QString LibraryPersistence::awayText() const
{
    const QString folder = QDir::toNativeSeparators(storage.folder.value_or(QString()));
    const QString kept = QDir::toNativeSeparators(KeptChanges::folder());
    if (isLoading)
        return text("La cartella sincronizzata “%1” non si trova (forse un disco non collegato, "
                    "o la cartella spostata o tolta): qui ci sono solo le modifiche tenute su "
                    "questo computer, in “%2”, e ciò che scrivi resta lì finché la cartella non "
                    "torna; allora viene unito alle sue note.")
                .arg(folder, kept);
    return text("La cartella sincronizzata “%1” non si raggiunge più (forse un disco scollegato, "
                "o la cartella spostata o tolta): finché non torna, le modifiche restano su "
                "questo computer, in “%2”, e vengono unite alle sue note appena torna.")
            .arg(folder, kept);
}

void LibraryPersistence::goneAway()
{
    const QString message = awayText();
    // From here on the file is expected there: a folder made again in its
    // place, empty, is not the library's.
    m_fileSeen = true;
    qWarning().noquote() << QStringLiteral("Plumora: cartella sincronizzata non raggiungibile: %1")
                                    .arg(libraryFilePath);
    m_away = true;
    hold = SaveHold::LibraryUnreachable;
    m_store.setStorageMessage(message);
    m_store.setLibraryNotice(message);
    // A storage switch closes it as it closes the notice of a folder
    // missing at start.
    missingFolderNotice = message;
    if (editedSinceRead || isSavePending() || m_keptChanges)
        keepMeanwhile();
}

void LibraryPersistence::keepMeanwhile()
{
    QString error;
    if (!KeptChanges::write(ownLibrary(), &error)) {
        saveFailed(text("le modifiche non si possono tenere su questo computer (%1)").arg(error));
        return;
    }
    m_keptChanges = true;
    setSaveError(std::nullopt);
}

void LibraryPersistence::takeKeptAtStart()
{
    if (!KeptChanges::exist())
        return;
    QString error;
    std::optional<Library> kept = KeptChanges::read(&error);
    if (!kept) {
        qWarning().noquote() << QStringLiteral("Plumora: le modifiche tenute in %1 non si leggono "
                                               "(%2)")
                                        .arg(KeptChanges::filePath(), error);
        return;
    }
    m_store.setFolders(std::move(kept->folders));
    m_store.setNotes(std::move(kept->notes));
    m_store.setTrash(std::move(kept->trash));
    m_store.setSections(std::move(kept->sections));
    m_keptChanges = true;
}

void LibraryPersistence::cameBack()
{
    const QString folder = QDir::toNativeSeparators(storage.folder.value_or(QString()));
    m_store.setLibraryNotice(
            m_keptChanges
                    ? text("La cartella sincronizzata “%1” è di nuovo raggiungibile: le "
                           "modifiche tenute su questo computer nel frattempo sono state "
                           "unite alle sue note.")
                              .arg(folder)
                    : text("La cartella sincronizzata “%1” è di nuovo raggiungibile.").arg(folder));
    missingFolderNotice.reset();
    // What was kept goes once a write into the folder holds it.
    m_removeKeptAfterWrite = m_keptChanges;
    m_keptChanges = false;
    m_away = false;
    Q_EMIT m_store.libraryFolderReturned();
}
