#pragma once

#include "platform/FileAccess.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QSocketNotifier;

// Tells the store when the library file may have been changed by someone
// else, or a sync tool's conflict copy of it came beside it. It watches the
// file and its folder, because an atomic replace swaps the file for a new one
// and a plain file watch would lose track of it, and it stays quiet about the
// store's own writes.
//
// While the store writes the file itself, everything the folder reports is
// the write's own doing: the watcher stops listening (the thread is not woken
// for the write's temporary files, renames and removals) and, once the write
// is over, reads what was reported meanwhile in one go.
class LibraryWatcher : public QObject
{
    Q_OBJECT

public:
    explicit LibraryWatcher(QObject *parent = nullptr);
    ~LibraryWatcher() override;

    QString presentedItemURL() const { return m_path; }
    // Starts watching path (and its folder) instead of what was watched before.
    void setPresentedItemURL(const QString &path);

    // The file as the store has just written it: an event that finds the file
    // exactly so is the store's own and is not reported.
    void expectOwnWrite(const std::optional<FileStamp> &stamp) { m_ownWrite = stamp; }

    // The store starts a write of its own: nothing is read until as many
    // resumeAfterOwnWrite calls as pauses have come.
    void pauseForOwnWrite();
    // The write is over (written or not): what came meanwhile is read now,
    // and reported, shortly after, only when the file is not as expected.
    void resumeAfterOwnWrite();
    bool isPaused() const { return m_pauses > 0; }

    std::function<void()> onChange = [] {
    };

Q_SIGNALS:
    void presentedItemDidChange();

private:
    enum class Reading { Report, Queue };
    void unwatch();
    void rewatchFile();
    // Reads every event waiting; true when one concerned the library file.
    bool drainEvents();
    void readEvents(Reading reading);
    // Whether the file is not as the store last wrote it.
    bool changedByOthers() const;
    void report();

    int m_inotify = -1;
    QSocketNotifier *m_notifier = nullptr;
    int m_folderWatch = -1;
    int m_fileWatch = -1;
    QString m_path;
    QByteArray m_fileName; // as the folder's events name it
    std::optional<FileStamp> m_ownWrite;
    int m_pauses = 0;
    // A sync tool's conflict copy of the file came into the folder.
    bool m_copyArrived = false;
};
