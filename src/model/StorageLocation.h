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

// Where the library lives: on this computer or in the cloud drive, each
// resolving to a folder that holds "library.json" and its siblings.
struct StorageLocation
{
    enum class Case { Local, Icloud };

    Case value = Case::Local;

    static StorageLocation local() { return {Case::Local}; }
    static StorageLocation icloud() { return {Case::Icloud}; }
    static QList<StorageLocation> allCases() { return {local(), icloud()}; }

    static std::optional<StorageLocation> fromRawValue(const QString &raw);
    QString rawValue() const;
    QString id() const { return rawValue(); }
    QString label() const;

    // The folder of this place; absent for the cloud when there is none.
    std::optional<QString> directory() const;

    bool operator==(const StorageLocation &) const = default;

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
    static bool copyMissing(const QString &source, const QString &destination, bool includeLibrary);

    static bool isMigrating();
    // Forgets every remembered folder; for tests that change the environment.
    static void forgetResolvedFolders();
};
