#pragma once

#include "model/Models.h"
#include "model/StorageLocation.h"
#include "platform/FileAccess.h"

#include <QDateTime>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <optional>

class Clock;
class ClockTimer;
class LibraryWatcher;
class Settings;
class Store;

// The store's side of the library file: where it lives, loading or seeding it
// at start-up, the debounced save on a writer thread with the merge of what
// others wrote, the watch for outside changes, and the saves held back while
// a library file this run could not read must not be written over. It acts
// on the store's arrays through the store, whose one member it is.
class LibraryPersistence
{
public:
    LibraryPersistence(Store &store, Settings &settings, Clock &clock);
    ~LibraryPersistence();

    // What a first run starts with (Store::setFirstRunContent).
    using FirstRunContent =
            std::function<Library(const QUuid &firstSectionID, const QDateTime &now)>;
    static void setFirstRunContent(FirstRunContent content);

    // Finds the library folder (libraryFolder, else "PLUMORA_DATA_DIR", else
    // the storage location) and loads or seeds the library.
    void start(const QString &libraryFolder);
    // Starts the watcher of the library file and the periodic check.
    void watch();
    void scheduleSave();
    bool isSavePending() const;
    void saveNow();
    bool isWriting() const { return m_writeInFlight; }
    // Whether the file holds what the store holds: nothing changed since it
    // was last read or written, no save is due, and no one else wrote it.
    bool isWrittenAsItIs() const;
    void waitForWrite();
    void checkExternalChanges();
    // Points the library file, and its watcher, at another place.
    void pointLibraryAt(const QString &file);
    // What the store last read from or wrote to the library file.
    void rememberDiskState(const std::optional<FileStamp> &stamp, const QByteArray &bytes);
    void saveFailed(const QString &reason);

    // Saves are held back to protect a library file this run could not read.
    enum class SaveHold { None, FileNotArrived, FileNotSetAside };

    StorageLocation storage;
    std::optional<QDateTime> lastSaved;
    std::optional<QString> storageMessage;
    QString libraryFilePath;
    std::optional<QString> overrideDir;
    bool isLoading = false;
    bool repairing = false;
    bool editedSinceRead = false;
    std::optional<QDateTime> lastKnownModDate;
    std::optional<FileStamp> lastKnownStamp;
    std::optional<ContentFingerprint> lastKnownContent;
    // A file version that failed to decode, so the check does not parse it
    // again and again.
    std::optional<FileStamp> unreadableStamp;
    SaveHold hold = SaveHold::None;

private:
    struct WriteTicket
    {
        std::optional<FileStamp> expected;
    };
    struct WriteJob;
    struct WriteResult;

    void load();
    void seed();
    // The debounced save: encodes and writes on the writer thread, so a large
    // library does not stall the window.
    void saveInBackground();
    void keepsMeetingOtherWrites();
    std::optional<WriteTicket> prepareWrite();
    static WriteResult runWrite(const WriteJob &job);
    bool finishWrite(const WriteResult &result);
    bool diskMatchesLastKnown(const std::optional<FileStamp> &stamp) const;
    bool releaseHold(const QString &reasonIfHeld, bool periodic);
    std::optional<QString> setAsideUnreadable(const QString &errorText, QString *moveError);

    Store &m_store;
    Settings &m_settings;
    Clock &m_clock;
    ClockTimer *m_saveTimer = nullptr;
    QThreadPool m_writer; // one thread: writes never overlap
    bool m_writeInFlight = false;
    bool m_saveAgain = false;
    // How many writes in a row met another program's write.
    static constexpr int maxWriteAttempts = 3;
    int m_conflicts = 0;
    ClockTimer *m_syncTimer = nullptr;
    LibraryWatcher *m_watcher = nullptr;
};
