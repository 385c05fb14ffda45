#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// Announces that the first step of the cloud folder migration is done: the
// sibling items of the legacy folder are in the container, which now waits
// for the library file ("PlumoraICloudMigrationFinished").
class StorageMigrationCenter : public QObject
{
    Q_OBJECT

public:
    static StorageMigrationCenter &shared();

Q_SIGNALS:
    void migrationFinished(const QString &container, const QString &legacy);
};

// Where the library lives: on this computer or in a synced folder, each
// resolving to a folder that holds "library.json" and its siblings.
//
// The synced folder is one the user chose, which a sync tool (Syncthing,
// Nextcloud, Dropbox…) keeps the same on their computers. Without a chosen
// folder the synced place is the cloud drive's, which only a folder named by
// "PLUMORA_CLOUD_ROOT" provides.
struct StorageLocation
{
    enum class Case { Local, Icloud };

    Case value = Case::Local;
    // The synced folder the user chose, clean and absolute; synced case only.
    std::optional<QString> folder;

    static StorageLocation local() { return {Case::Local, std::nullopt}; }
    static StorageLocation icloud() { return {Case::Icloud, std::nullopt}; }
    static StorageLocation syncedFolder(const QString &folder);
    static QList<StorageLocation> allCases() { return {local(), icloud()}; }

    static std::optional<StorageLocation> fromRawValue(const QString &raw);
    // The place the settings name: the raw value of the place and, for the
    // synced place, the folder when there is one.
    static StorageLocation chosen(const QString &raw, const QString &folder);
    QString rawValue() const;
    QString id() const { return rawValue(); }
    QString label() const;
    bool isSynced() const { return value == Case::Icloud; }

    // The folder of this place; absent for the synced place when there is
    // none, or when the chosen folder is not there (an unmounted disk, a
    // folder removed), since a library made in its stead would meet the real
    // one later.
    std::optional<QString> directory() const;

    bool operator==(const StorageLocation &) const = default;

    // The settings keys that hold the user's choice: the raw value of the
    // place, and the synced folder (a path), remembered when the library
    // moves back to this computer so that it can go there again.
    static const QString settingsKey;
    static const QString folderSettingsKey;

    static const QString containerID;
    static const QStringList appItems;
    static const char *const migrationFinished;

    static std::optional<QString> iCloudDriveRoot();
    static std::optional<QString> iCloudDirectory();
    static std::optional<QString> appContainerFolder();
    static std::optional<QString> macICloudFolder();
    static std::optional<QString> resolveICloudDirectory();

    // Whether the folder holds "library.json" or its placeholder.
    static bool hasLibrary(const QString &folder);

    static void startMigration(const QString &legacy, const QString &container);
    static void finishMigration(const QString &legacy, const QString &container,
                                std::function<void(bool)> completion);
    // Copies what destination lacks of the items beside the library (and
    // the library file itself when asked), replacing nothing there. Fails on
    // an item that cannot be copied whole; an entry that cannot join a
    // folder already there is skipped, and then *complete, when given, says
    // false.
    static bool copyMissing(const QString &source, const QString &destination, bool includeLibrary,
                            bool *complete = nullptr);

    static bool isMigrating();
    // Forgets every remembered folder; for tests that change the environment.
    static void forgetResolvedFolders();
};
