#include "settings/StoragePresenter.h"

#include "platform/CloudDrive.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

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
    facts.cloudRootSet = CloudDrive::documentsRoot().has_value();
    facts.forcedFolder = store.overrideDir();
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
}

QList<StorageCard> StoragePresenter::cards(const StorageFacts &facts)
{
    const StorageLocation local = StorageLocation::local();
    const StorageLocation cloud = StorageLocation::icloud();
    if (facts.forcedFolder) {
        // The folder the environment fixes is on this computer: that card is
        // the chosen one, and the cloud cannot be chosen meanwhile.
        return {
                {local, local.label(), tr("Nella cartella fissata da PLUMORA_DATA_DIR"),
                 QStringLiteral("laptopcomputer"), true, true},
                {cloud, cloud.label(), tr("Sincronizzate tra i tuoi dispositivi"),
                 QStringLiteral("icloud.fill"), false, false},
        };
    }
    return {
            {local, local.label(), tr("Restano solo qui"), QStringLiteral("laptopcomputer"),
             facts.current == local, true},
            {cloud, cloud.label(), tr("Sincronizzate tra i tuoi dispositivi"),
             QStringLiteral("icloud.fill"), facts.current == cloud, facts.cloudAvailable},
    };
}

std::optional<StorageNote> StoragePresenter::note(const StorageFacts &facts)
{
    if (facts.forcedFolder)
        return StorageNote{QStringLiteral("lock.fill"),
                           tr("Le note stanno nella cartella indicata da PLUMORA_DATA_DIR: "
                              "finché è impostata, il posto non si cambia da qui.")};
    if (facts.cloudAvailable)
        return std::nullopt;
    if (facts.cloudRootSet)
        return StorageNote{QStringLiteral("exclamationmark.icloud"),
                           tr("iCloud Drive non è attivo su questo computer: nella cartella "
                              "indicata da PLUMORA_CLOUD_ROOT non c'è iCloud Drive.")};
    return StorageNote{QStringLiteral("exclamationmark.icloud"),
                       tr("iCloud Drive non è attivo su questo computer: la cartella del cloud "
                          "non è impostata (PLUMORA_CLOUD_ROOT).")};
}

StoragePresenter::Decision
StoragePresenter::decide(const StorageFacts &facts, const StorageLocation &target,
                         const std::function<bool(const StorageLocation &)> &hasLibrary)
{
    if (facts.forcedFolder || target == facts.current)
        return Decision::Stay;
    if (target == StorageLocation::icloud() && !facts.cloudAvailable)
        return Decision::Stay;
    return hasLibrary(target) ? Decision::Ask : Decision::Switch;
}

MergeQuestion StoragePresenter::mergeQuestion(const StorageLocation &location)
{
    const QString label = location.label();
    return {tr("In %1 ci sono già delle note").arg(label), tr("Unisci le note (consigliato)"),
            tr("Usa solo quelle in %1").arg(label), tr("Annulla"),
            tr("Unendo, nessuna nota va persa: se una nota esiste in entrambi i posti, vince la "
               "versione modificata più di recente.")};
}

QString StoragePresenter::backupFileName(const QDateTime &now)
{
    return QStringLiteral("Plumora-backup-") + now.toUTC().date().toString(Qt::ISODate)
           + QStringLiteral(".json");
}

QString StoragePresenter::folderText(const QString &libraryFile, const QString &home)
{
    const QString folder = QDir::cleanPath(QFileInfo(libraryFile).absolutePath());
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
    if (decision == Decision::Stay)
        return decision;
    // What the tab said before is of no more use; the store's report of the
    // switch takes its place.
    m_message.reset();
    if (decision == Decision::Ask)
        m_pending = location;
    else
        m_store.switchStorage(location, Store::SwitchMode::Merge);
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
