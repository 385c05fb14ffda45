#pragma once

// The decisions of the storage tab, apart from how it looks: which location
// cards can be chosen, what a click on one does, the merge question, the
// backup's proposed name, and what the status line says.

#include "model/StorageLocation.h"
#include "settings/StorageActivity.h"
#include "store/Store.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// What the tab needs to know of where the library is and can go.
struct StorageFacts
{
    StorageLocation current;
    // The cloud drive's folder exists on this computer ("PLUMORA_CLOUD_ROOT"
    // stands in for it): the synced place without a chosen folder.
    bool cloudAvailable = false;
    // The folder "PLUMORA_DATA_DIR" forces, if any.
    std::optional<QString> forcedFolder;
    // The synced folder last chosen, and whether it is there now.
    std::optional<QString> syncFolder;
    bool syncFolderFound = false;
    // The user's home folder, written "~" in the paths shown.
    QString home;
    // A switch is copying the library's files: nothing else moves it meanwhile.
    bool switching = false;

    static StorageFacts of(const Store &store);
};

// One selectable location card.
struct StorageCard
{
    StorageLocation location;
    QString label;
    QString subtitle;
    QString icon;
    bool selected = false;
    bool enabled = false;
    // The subtitle is a path, shortened in the middle when it does not fit.
    bool subtitleIsPath = false;
};

// A line under the cards that says what the synced place needs, or why a
// card cannot be chosen.
struct StorageNote
{
    QString icon;
    QString text;
    bool problem = false;
};

// The question asked when the chosen location already holds notes.
struct MergeQuestion
{
    QString title;
    QString merge;
    QString adopt;
    QString cancel;
    QString message;
};

class StoragePresenter : public QObject
{
    Q_OBJECT

public:
    enum class Decision {
        Stay, // nothing happens
        Ask, // the merge question comes first
        Switch, // the library moves at once
        ChooseFolder, // the synced folder must be chosen first
    };

    StoragePresenter(Store &store, StorageActivity &activity, QObject *parent = nullptr);

    // ----- Decisions on values -----
    static QList<StorageCard> cards(const StorageFacts &facts);
    static std::optional<StorageNote> note(const StorageFacts &facts);
    // hasLibrary is asked only when the answer matters.
    static Decision decide(const StorageFacts &facts, const StorageLocation &target,
                           const std::function<bool(const StorageLocation &)> &hasLibrary);
    static MergeQuestion mergeQuestion(const StorageLocation &location);
    // The synced place a click on its card goes to: the folder last chosen
    // when it is there, else the cloud drive's folder (which needs a chosen
    // folder when there is none).
    static StorageLocation syncedPlace(const StorageFacts &facts);
    // "Scegli la cartella…" before any choice, then "Cambia cartella…".
    static QString folderButtonText(const StorageFacts &facts);
    // A folder with the home folder written "~".
    static QString pathText(const QString &folder, const QString &home);
    // "Copio allegati, disegni e PDF… 120 di 900".
    static QString copyText(const CopyProgress &progress);
    // How far the bar under that line is, in thousandths: by the bytes, so
    // a large file moves it too; none while the files are still counted.
    static std::optional<int> copyPermille(const CopyProgress &progress);
    // "Plumora-backup-" and the date in UTC, ".json".
    static QString backupFileName(const QDateTime &now);
    // The folder of the library file, with the home folder written "~".
    static QString folderText(const QString &libraryFile, const QString &home);
    // "Ultimo salvataggio " and how long ago, in words.
    static QString lastSavedText(const QDateTime &saved, const QDateTime &now);
    static QString relativeText(const QDateTime &date, const QDateTime &now);
    // What the status line shows: the newest of the messages.
    static std::optional<StatusMessage>
    newest(const QList<std::pair<quint64, std::optional<StatusMessage>>> &messages);

    // ----- The tab's state -----
    StorageFacts facts() const { return StorageFacts::of(m_store); }
    // A click on a card.
    Decision choose(const StorageLocation &location);
    // A folder picked in the folder dialog: checked, then chosen as the
    // synced place, the library going into its folder "Plumora" unless it
    // holds a library already (Store::syncLibraryFolder). A folder that
    // cannot serve is refused with the reason in folderProblem(); it never
    // reaches the store.
    Decision chooseFolder(const QString &folder);
    // Where "Cambia cartella…" opens: the folder last chosen, the one that
    // holds the library's own folder "Plumora" when the library went there.
    static QString folderDialogStart(const StorageFacts &facts);
    // The copy of a switch under way, and its stop.
    std::optional<CopyProgress> copyProgress() const { return m_store.switchProgress(); }
    void stopCopy();
    std::optional<QString> folderProblem() const { return m_folderProblem; }
    std::optional<StorageLocation> pendingLocation() const { return m_pending; }
    // The answer to the merge question; none cancels. Clears the question.
    void answer(std::optional<Store::SwitchMode> mode);

    // Writes the backup to path and tells how it went.
    void backup(const QString &path);
    // The tab's own message, newer than every message so far.
    void tell(const StatusMessage &message);
    std::optional<StatusMessage> ownMessage() const { return m_message; }

    std::optional<StatusMessage> statusLine() const;

Q_SIGNALS:
    void changed();

private:
    Store &m_store;
    StorageActivity &m_activity;
    std::optional<StatusMessage> m_message;
    quint64 m_messageStamp = 0;
    std::optional<StorageLocation> m_pending;
    std::optional<QString> m_folderProblem;
};
