#pragma once

#include <QString>

// Keeps two running copies of the program from writing one library folder at
// the same time: the writer holds a lock file beside the library while it
// checks the file on disk, merges and replaces it. Whether the lock is held is
// decided by the advisory lock on that file, which the system lets go when its
// holder ends however it ends: a lock file left behind by a crash, empty or
// not, never holds anyone up. The file names its holder ("pid", program,
// host, one a line) for whoever looks, and is removed when let go. A link or
// anything but a plain file in its place is never written through. Two of
// these in one process keep each other out as two copies would: the program
// takes the lock through LibraryWriteLock, which gives its own writers turns.
class FolderWriteLock
{
public:
    explicit FolderWriteLock(const QString &folder);
    ~FolderWriteLock();

    FolderWriteLock(const FolderWriteLock &) = delete;
    FolderWriteLock &operator=(const FolderWriteLock &) = delete;

    // Waits at most timeoutMs for a lock held by another copy. A lock file
    // that no one holds is taken over at once.
    bool tryLock(int timeoutMs);
    void unlock();
    QString errorText() const;

    static QString lockFileName() { return QStringLiteral(".library.json.lock"); }

private:
    enum class Failure { None, Held, System };
    bool tryOnce();

    QString m_path;
    int m_fd = -1;
    Failure m_failure = Failure::None;
    int m_errorCode = 0;
};
