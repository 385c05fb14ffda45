#include "settings/StoragePresenter.h"
#include "model/Counts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("StorageSettings", text);
}

// "1 minuto fa", "3 minuti fa": the singular for exactly one.
QString agoText(qint64 count, const char *one, const char *many)
{
    return count == 1 ? tr(one) : tr(many).arg(count);
}

} // namespace

StorageFacts StorageFacts::of(const Store &store)
{
    StorageFacts facts;
    facts.current = store.storage();
    // The cloud place exists once the drive or the application's container
    // is there.
    facts.cloudAvailable = StorageLocation::iCloudDriveRoot().has_value()
                           || StorageLocation::appContainerFolder().has_value();
    facts.forcedFolder = store.overrideDir();
    facts.syncFolder = store.chosenSyncFolder();
    facts.syncFolderFound = facts.syncFolder && QFileInfo(*facts.syncFolder).isDir();
    facts.home = QDir::homePath();
    facts.switching = store.isSwitching();
    return facts;
}

StoragePresenter::StoragePresenter(Store &store, StorageActivity &activity, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_activity(activity)
{
    connect(&m_activity, &StorageActivity::changed, this, &StoragePresenter::changed);
    connect(&m_store, &Store::storageChanged, this, &StoragePresenter::changed);
    connect(&m_store, &Store::lastSavedChanged, this, &StoragePresenter::changed);
    connect(&m_store, &Store::switchProgressChanged, this, &StoragePresenter::changed);
}

QList<StorageCard> StoragePresenter::cards(const StorageFacts &facts)
{
    const StorageLocation local = StorageLocation::local();
    const StorageLocation synced = syncedPlace(facts);
    StorageCard localCard{local,
                          local.label(),
                          tr("Restano solo qui"),
                          QStringLiteral("laptopcomputer"),
                          !facts.current.isSynced(),
                          true};
    StorageCard syncedCard{synced,
                           synced.label(),
                           QString(),
                           QStringLiteral("icloud.fill"),
                           facts.current.isSynced(),
                           true};
    if (facts.syncFolder) {
        syncedCard.subtitle = pathText(*facts.syncFolder, facts.home);
        syncedCard.subtitleIsPath = true;
    } else if (facts.cloudAvailable) {
        syncedCard.subtitle = tr("Nella cartella indicata da PLUMORA_CLOUD_ROOT");
    } else {
        syncedCard.subtitle = tr("Una cartella che tieni sincronizzata");
    }
    if (facts.forcedFolder) {
        // The folder the environment fixes is on this computer: that card is
        // the chosen one, and the synced place cannot be chosen meanwhile.
        localCard.subtitle = tr("Nella cartella fissata da PLUMORA_DATA_DIR");
        localCard.selected = true;
        syncedCard.selected = false;
        syncedCard.enabled = false;
    }
    if (facts.switching) {
        localCard.enabled = false;
        syncedCard.enabled = false;
    }
    return {localCard, syncedCard};
}

std::optional<StorageNote> StoragePresenter::note(const StorageFacts &facts)
{
    if (facts.forcedFolder)
        return StorageNote{QStringLiteral("lock.fill"),
                           tr("Le note stanno nella cartella indicata da PLUMORA_DATA_DIR: "
                              "finché è impostata, il posto non si cambia da qui."),
                           false};
    if (facts.syncFolder && !facts.syncFolderFound)
        return StorageNote{QStringLiteral("exclamationmark.triangle.fill"),
                           tr("La cartella sincronizzata “%1” non si trova: le note restano su "
                              "questo computer finché non torna o non ne scegli un'altra.")
                                   .arg(pathText(*facts.syncFolder, facts.home)),
                           true};
    if (!facts.current.isSynced() && !facts.syncFolder && !facts.cloudAvailable)
        return StorageNote{QStringLiteral("info.circle"),
                           tr("Plumora non porta le note da un computer all'altro da sé: scegli "
                              "una cartella che un programma di sincronizzazione (Syncthing, "
                              "Nextcloud, Dropbox…) tiene uguale su tutti i tuoi computer."),
                           false};
    return std::nullopt;
}

StoragePresenter::Decision
StoragePresenter::decide(const StorageFacts &facts, const StorageLocation &target,
                         const std::function<bool(const StorageLocation &)> &hasLibrary)
{
    if (facts.forcedFolder || facts.switching || target == facts.current)
        return Decision::Stay;
    if (target.isSynced() && !target.folder && !facts.cloudAvailable)
        return Decision::ChooseFolder;
    return hasLibrary(target) ? Decision::Ask : Decision::Switch;
}

StorageLocation StoragePresenter::syncedPlace(const StorageFacts &facts)
{
    if (facts.syncFolder && facts.syncFolderFound)
        return StorageLocation::syncedFolder(*facts.syncFolder);
    return StorageLocation::icloud();
}

QString StoragePresenter::folderButtonText(const StorageFacts &facts)
{
    return facts.syncFolder ? tr("Cambia cartella…") : tr("Scegli la cartella…");
}

QString StoragePresenter::folderDialogStart(const StorageFacts &facts)
{
    if (!facts.syncFolder)
        return facts.home;
    const QFileInfo folder(*facts.syncFolder);
    return folder.fileName() == u"Plumora" ? folder.absolutePath() : folder.absoluteFilePath();
}

QString StoragePresenter::copyText(const CopyProgress &progress)
{
    const QString doing = tr("Copio allegati, disegni e PDF…");
    if (!progress.counted)
        return doing;
    return doing + u' '
           + tr("%1 di %2")
                     .arg(Counts::number(progress.filesDone), Counts::number(progress.filesTotal));
}

std::optional<int> StoragePresenter::copyPermille(const CopyProgress &progress)
{
    if (!progress.counted)
        return std::nullopt;
    if (progress.bytesTotal <= 0)
        return progress.filesTotal > 0 ? 1000 * progress.filesDone / progress.filesTotal : 1000;
    return int(1000 * std::clamp<qint64>(progress.bytesDone, 0, progress.bytesTotal)
               / progress.bytesTotal);
}

MergeQuestion StoragePresenter::mergeQuestion(const StorageLocation &location)
{
    const QString merge = tr("Unisci le note (consigliato)");
    const QString cancel = tr("Annulla");
    // What joining does: no note is dropped, and of a note in both places
    // with different words neither version loses any.
    const QString message =
            tr("Unendo, nessuna nota va persa: una nota che c'è in entrambi i posti tiene "
               "le parole di tutte e due le versioni, e dove non si possono unire l'altra "
               "versione resta in una copia accanto.");
    if (!location.isSynced()) {
        return {tr("Su questo computer ci sono già delle note"), merge,
                tr("Usa solo quelle su questo computer"), cancel, message};
    }
    // A synced folder is named by its own name, which the user just chose.
    QString place = location.label();
    if (const std::optional<QString> folder = location.directory())
        place = u'“' + QDir(*folder).dirName() + u'”';
    return {tr("In %1 ci sono già delle note").arg(place), merge,
            tr("Usa solo quelle in %1").arg(place), cancel, message};
}

QString StoragePresenter::backupFileName(const QDateTime &now)
{
    return QStringLiteral("Plumora-backup-") + now.toUTC().date().toString(Qt::ISODate)
           + QStringLiteral(".json");
}

QString StoragePresenter::folderText(const QString &libraryFile, const QString &home)
{
    return pathText(QFileInfo(libraryFile).absolutePath(), home);
}

QString StoragePresenter::pathText(const QString &path, const QString &home)
{
    const QString folder = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    const QString cleanHome = QDir::cleanPath(home);
    if (cleanHome.isEmpty() || cleanHome == u"/")
        return QDir::toNativeSeparators(folder);
    if (folder == cleanHome)
        return QStringLiteral("~");
    if (folder.startsWith(cleanHome + u'/'))
        return QStringLiteral("~") + QDir::toNativeSeparators(folder.mid(cleanHome.size()));
    return QDir::toNativeSeparators(folder);
}

QString StoragePresenter::lastSavedText(const QDateTime &saved, const QDateTime &now)
{
    return tr("Ultimo salvataggio ") + relativeText(saved, now);
}

QString StoragePresenter::relativeText(const QDateTime &date, const QDateTime &now)
{
    const qint64 seconds = date.secsTo(now);
    if (seconds < 60)
        return tr("ora");
    const qint64 minutes = seconds / 60;
    if (minutes < 60)
        return agoText(minutes, "1 minuto fa", "%1 minuti fa");
    const qint64 hours = minutes / 60;
    if (hours < 24)
        return agoText(hours, "1 ora fa", "%1 ore fa");
    const qint64 days = date.toLocalTime().date().daysTo(now.toLocalTime().date());
    if (days <= 1)
        return tr("ieri");
    if (days < 7)
        return tr("%1 giorni fa").arg(days);
    if (days < 30)
        return agoText(days / 7, "la settimana scorsa", "%1 settimane fa");
    if (days < 365)
        return agoText(days / 30, "il mese scorso", "%1 mesi fa");
    return agoText(days / 365, "l'anno scorso", "%1 anni fa");
}

std::optional<StatusMessage>
StoragePresenter::newest(const QList<std::pair<quint64, std::optional<StatusMessage>>> &messages)
{
    std::optional<StatusMessage> shown;
    quint64 shownStamp = 0;
    for (const auto &[stamp, message] : messages) {
        if (message && (!shown || stamp > shownStamp)) {
            shown = message;
            shownStamp = stamp;
        }
    }
    return shown;
}

StoragePresenter::Decision StoragePresenter::choose(const StorageLocation &location)
{
    const Decision decision = decide(facts(), location, &Store::hasLibrary);
    if (decision == Decision::Stay || decision == Decision::ChooseFolder)
        return decision;
    // What the tab said before is of no more use; the store's report of the
    // switch takes its place.
    m_message.reset();
    m_folderProblem.reset();
    if (decision == Decision::Ask)
        m_pending = location;
    else
        m_store.switchStorage(location, Store::SwitchMode::Merge);
    Q_EMIT changed();
    return decision;
}

StoragePresenter::Decision StoragePresenter::chooseFolder(const QString &folder)
{
    const StorageFacts current = facts();
    if (current.forcedFolder || current.switching)
        return Decision::Stay;
    const bool hadProblem = m_folderProblem.has_value();
    QString problem;
    const std::optional<QString> library = m_store.syncLibraryFolder(folder, &problem);
    m_folderProblem.reset();
    if (!library) {
        m_folderProblem = problem;
        Q_EMIT changed();
        return Decision::Stay;
    }
    const Decision decision = choose(StorageLocation::syncedFolder(*library));
    if (decision == Decision::Stay && hadProblem)
        Q_EMIT changed();
    return decision;
}

void StoragePresenter::answer(std::optional<Store::SwitchMode> mode)
{
    if (!m_pending)
        return;
    const StorageLocation location = *m_pending;
    m_pending.reset();
    if (mode)
        m_store.switchStorage(location, *mode);
    Q_EMIT changed();
}

void StoragePresenter::stopCopy()
{
    m_store.cancelSwitch();
}

void StoragePresenter::backup(const QString &path)
{
    QString error;
    if (m_store.exportBackup(path, &error))
        tell({tr("Backup salvato."), false});
    else
        tell({tr("Errore: ") + error, true});
}

void StoragePresenter::tell(const StatusMessage &message)
{
    m_message = message;
    m_messageStamp = m_activity.nextStamp();
    Q_EMIT changed();
}

std::optional<StatusMessage> StoragePresenter::statusLine() const
{
    return newest({{m_messageStamp, m_message},
                   {m_activity.storeMessageStamp(), m_activity.storeMessage()}});
}
