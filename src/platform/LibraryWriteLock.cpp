#include "platform/LibraryWriteLock.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <condition_variable>
#include <mutex>

// The turns of every folder a writer of this process has asked for, kept
// while anyone holds or waits for them.
struct LibraryWriteLock::Turn
{
    bool taken = false;
    int waiting = 0;
    std::condition_variable released;
};

namespace {

std::mutex turnsMutex;

QHash<QString, std::weak_ptr<LibraryWriteLock::Turn>> &turns()
{
    static QHash<QString, std::weak_ptr<LibraryWriteLock::Turn>> turns;
    return turns;
}

// One name per folder, however it is reached.
QString folderKey(const QString &folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QDir(folder).absolutePath()) : canonical;
}

} // namespace

LibraryWriteLock::LibraryWriteLock(const QString &folder)
    : m_file(folder)
{
    const QString key = folderKey(folder);
    const std::lock_guard guard(turnsMutex);
    std::weak_ptr<Turn> &known = turns()[key];
    m_turn = known.lock();
    if (!m_turn) {
        m_turn = std::make_shared<Turn>();
        known = m_turn;
    }
    // Folders no one asks for any more are forgotten.
    turns().removeIf([](const auto &entry) { return entry.value().expired(); });
}

LibraryWriteLock::~LibraryWriteLock()
{
    unlock();
}

bool LibraryWriteLock::tryLock(int timeoutMs)
{
    if (!m_hasTurn) {
        std::unique_lock guard(turnsMutex);
        ++m_turn->waiting;
        m_turn->released.wait(guard, [this] { return !m_turn->taken; });
        --m_turn->waiting;
        m_turn->taken = true;
        m_hasTurn = true;
    }
    if (m_file.tryLock(timeoutMs))
        return true;
    unlock();
    return false;
}

void LibraryWriteLock::unlock()
{
    m_file.unlock();
    if (!m_hasTurn)
        return;
    {
        const std::lock_guard guard(turnsMutex);
        m_turn->taken = false;
        m_hasTurn = false;
    }
    m_turn->released.notify_one();
}

QString LibraryWriteLock::errorText() const
{
    return m_file.errorText();
}

int LibraryWriteLock::waitingFor(const QString &folder)
{
    const std::lock_guard guard(turnsMutex);
    const std::shared_ptr<Turn> turn = turns().value(folderKey(folder)).lock();
    return turn ? turn->waiting : 0;
}
