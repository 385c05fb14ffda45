#pragma once

#include "platform/FileAccess.h"
#include "platform/FolderWriteLock.h"

#include <QString>

#include <memory>

// A library folder's write lock as this program takes it. Within the process
// there is one holder per folder at a time: every writer (the background
// writer, a save on the interface thread, a second store on the same folder)
// waits its turn for as long as the one before it writes, so the program
// never takes itself for another copy. Only the holder of the turn takes the
// lock file (FolderWriteLock), the one thing that ever says the library is in
// use by another copy. A thread that holds the turn must not ask again.
class LibraryWriteLock
{
public:
    explicit LibraryWriteLock(const QString &folder);
    ~LibraryWriteLock();

    LibraryWriteLock(const LibraryWriteLock &) = delete;
    LibraryWriteLock &operator=(const LibraryWriteLock &) = delete;

    // Waits for this process's other writers of the folder without a limit,
    // then at most timeoutMs for another copy of the program.
    bool tryLock(int timeoutMs);
    void unlock();
    QString errorText() const;

    // How many writers of this process wait for the folder's turn.
    static int waitingFor(const QString &folder);

    // A folder's turn, shared by its writers in this process.
    struct Turn;

private:
    std::shared_ptr<Turn> m_turn;
    bool m_hasTurn = false;
    FolderWriteLock m_file;
};
