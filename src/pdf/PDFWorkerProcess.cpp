#include "pdf/PDFWorkerProcess.h"

#include "pdf/PDFEngineModule.h"
#include "pdf/PDFWorkerProtocol.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QThreadPool>

#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <vector>

namespace {

// Idle workers kept, and how many documents one serves before it ends:
// memory a document left scattered goes with it.
constexpr int idleKept = 2;
constexpr int documentsPerWorker = 40;

struct IdleWorkers
{
    QMutex mutex;
    std::vector<std::unique_ptr<PDFWorkerProcess>> workers;
    int starting = 0;
};

IdleWorkers &idle()
{
    static IdleWorkers workers;
    return workers;
}

QString workerPath()
{
    const QString module = PDFEngineModule::shared().path();
    if (module.isEmpty())
        return {};
    return QDir(QFileInfo(module).absolutePath())
            .filePath(QString::fromLatin1(PDFWorkerProtocol::workerName));
}

} // namespace

std::unique_ptr<PDFWorkerProcess> PDFWorkerProcess::start(qint64 memoryBytes)
{
    const QString program = workerPath();
    if (program.isEmpty() || !QFileInfo(program).isExecutable())
        return nullptr;
    int sockets[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0)
        return nullptr;
    const QByteArray path = QFile::encodeName(program);
    const QByteArray module = QFile::encodeName(PDFEngineModule::shared().path());
    char *const arguments[] = {const_cast<char *>(path.constData()),
                               const_cast<char *>(module.constData()), nullptr};
    // The worker's end is its standard input and output.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, sockets[1], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, sockets[1], STDOUT_FILENO);
    pid_t pid = 0;
    const int failed = ::posix_spawn(&pid, path.constData(), &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(sockets[1]);
    if (failed != 0) {
        ::close(sockets[0]);
        return nullptr;
    }
#if !defined(__SANITIZE_ADDRESS__)
    // Bounded before it reads its first request, which is when it begins to
    // take memory. (The sanitizers' shadow memory would pass any bound.)
    if (memoryBytes > 0) {
        const rlimit bound{rlim_t(memoryBytes), rlim_t(memoryBytes)};
        ::prlimit(pid, RLIMIT_DATA, &bound, nullptr);
    }
#endif
    return std::unique_ptr<PDFWorkerProcess>(new PDFWorkerProcess(pid, sockets[0], memoryBytes));
}

PDFWorkerProcess::PDFWorkerProcess(pid_t pid, int socket, qint64 memoryBytes)
    : m_pid(pid)
    , m_socket(socket)
    , m_memoryBytes(memoryBytes)
{ }

PDFWorkerProcess::~PDFWorkerProcess()
{
    kill();
    ::close(m_socket);
    while (!m_reaped && ::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) { }
}

bool PDFWorkerProcess::isAlive()
{
    if (!m_dead && ::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
        m_reaped = true;
        m_dead = true;
    }
    return !m_dead;
}

void PDFWorkerProcess::kill()
{
    if (!m_dead.exchange(true))
        ::kill(m_pid, SIGKILL);
}

bool PDFWorkerProcess::ready(short events, const QDeadlineTimer &deadline) const
{
    while (!m_dead) {
        pollfd watched{m_socket, events, 0};
        // Looked at again now and then: a kill from another thread shows.
        const int wait = int(qMin<qint64>(deadline.remainingTime(), 200));
        const int result = ::poll(&watched, 1, wait);
        if (result > 0)
            return (watched.revents & events) != 0;
        if (result < 0 && errno != EINTR)
            return false;
        if (result == 0 && deadline.hasExpired())
            return false;
    }
    return false;
}

bool PDFWorkerProcess::writeAll(const QByteArray &bytes, const QDeadlineTimer &deadline)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        if (!ready(POLLOUT, deadline))
            return false;
        const ssize_t put = ::send(m_socket, bytes.constData() + done, size_t(bytes.size() - done),
                                   MSG_NOSIGNAL | MSG_DONTWAIT);
        if (put < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (put <= 0)
            return false;
        done += put;
    }
    return true;
}

bool PDFWorkerProcess::readExactly(char *into, qsizetype length, const QDeadlineTimer &deadline)
{
    while (length > 0) {
        if (!ready(POLLIN, deadline))
            return false;
        const ssize_t got = ::recv(m_socket, into, size_t(length), MSG_DONTWAIT);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got <= 0)
            return false;
        into += got;
        length -= got;
    }
    return true;
}

std::optional<QByteArray> PDFWorkerProcess::ask(const QByteArray &request, int timeoutMs)
{
    if (m_dead)
        return std::nullopt;
    const QDeadlineTimer deadline(timeoutMs);
    QByteArray head(4, '\0');
    if (writeAll(PDFWorkerProtocol::frame(request), deadline)
        && readExactly(head.data(), 4, deadline)) {
        QByteArray answer(qsizetype(PDFWorkerProtocol::announcedLength(head).value_or(0)), '\0');
        if (readExactly(answer.data(), answer.size(), deadline))
            return answer;
    }
    kill();
    return std::nullopt;
}

std::optional<QImage> PDFWorkerProcess::askImage(const QByteArray &request, int timeoutMs)
{
    if (m_dead)
        return std::nullopt;
    using PDFWorkerProtocol::ImageHeader;
    const QDeadlineTimer deadline(timeoutMs);
    QByteArray head(4 + qsizetype(sizeof(ImageHeader)), '\0');
    if (writeAll(PDFWorkerProtocol::frame(request), deadline)
        && readExactly(head.data(), head.size(), deadline)) {
        ImageHeader header;
        std::memcpy(&header, head.constData() + 4, sizeof header);
        const quint32 length = PDFWorkerProtocol::announcedLength(head).value_or(0);
        if (length == sizeof header + header.pixelBytes()) {
            if (header.pixelBytes() == 0)
                return QImage();
            QImage image = header.blank();
            if (!image.isNull()
                && readExactly(reinterpret_cast<char *>(image.bits()), header.pixelBytes(),
                               deadline))
                return image;
        }
    }
    kill();
    return std::nullopt;
}

// ----- The pool -----

std::unique_ptr<PDFWorkerProcess> PDFWorkerProcess::take(qint64 memoryBytes)
{
    {
        IdleWorkers &pool = idle();
        QMutexLocker lock(&pool.mutex);
        for (auto it = pool.workers.begin(); it != pool.workers.end(); ++it) {
            if ((*it)->m_memoryBytes == memoryBytes && (*it)->isAlive()) {
                std::unique_ptr<PDFWorkerProcess> taken = std::move(*it);
                pool.workers.erase(it);
                return taken;
            }
        }
    }
    return start(memoryBytes);
}

void PDFWorkerProcess::giveBack(std::unique_ptr<PDFWorkerProcess> worker)
{
    if (!worker || !worker->isAlive() || ++worker->m_documentsServed >= documentsPerWorker)
        return;
    // It lets go of its document before it waits.
    QByteArray close;
    QDataStream(&close, QIODevice::WriteOnly) << quint8(PDFWorkerProtocol::Request::Close);
    if (!worker->ask(close, 2000))
        return;
    IdleWorkers &pool = idle();
    QMutexLocker lock(&pool.mutex);
    if (int(pool.workers.size()) < idleKept)
        pool.workers.push_back(std::move(worker));
}

void PDFWorkerProcess::prepare(qint64 memoryBytes)
{
    IdleWorkers &pool = idle();
    {
        QMutexLocker lock(&pool.mutex);
        for (const auto &worker : pool.workers) {
            if (worker->m_memoryBytes == memoryBytes)
                return;
        }
        if (pool.starting > 0)
            return;
        ++pool.starting;
    }
    QThreadPool::globalInstance()->start([memoryBytes] {
        std::unique_ptr<PDFWorkerProcess> worker = start(memoryBytes);
        IdleWorkers &pool = idle();
        QMutexLocker lock(&pool.mutex);
        --pool.starting;
        if (worker && int(pool.workers.size()) < idleKept)
            pool.workers.push_back(std::move(worker));
    });
}
