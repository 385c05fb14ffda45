#pragma once

// One PDF worker process (plumora-pdf-worker, beside the PDF engine's
// module): started with a bound on its memory, asked one request at a time
// with a deadline, and ended at once from any thread. Workers that served a
// document wait in a pool for the next one, so that a document seldom waits
// for a worker to start.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QImage>

#include <atomic>
#include <memory>
#include <optional>

#include <sys/types.h>

class PDFWorkerProcess
{
public:
    // A new worker whose data may not pass memoryBytes (no bound when 0);
    // nothing when it cannot start.
    static std::unique_ptr<PDFWorkerProcess> start(qint64 memoryBytes);
    ~PDFWorkerProcess();

    PDFWorkerProcess(const PDFWorkerProcess &) = delete;
    PDFWorkerProcess &operator=(const PDFWorkerProcess &) = delete;

    qint64 memoryBytes() const { return m_memoryBytes; }
    // The answer to a request, or nothing when the worker did not give it
    // within timeoutMs or ended: it is then killed and gives nothing more.
    std::optional<QByteArray> ask(const QByteArray &request, int timeoutMs);
    // The same for a request answered with a picture, read straight into it.
    std::optional<QImage> askImage(const QByteArray &request, int timeoutMs);
    // Ends the worker; any thread. A request waiting for it returns nothing.
    void kill();
    // Whether it runs still; one found ended is not asked again.
    bool isAlive();

    // ----- The pool -----
    // An idle worker of this bound, or a new one; nothing when none starts.
    static std::unique_ptr<PDFWorkerProcess> take(qint64 memoryBytes);
    // Keeps a worker that is done with its document for the next one; a
    // dead one, or one the pool has no room for, ends.
    static void giveBack(std::unique_ptr<PDFWorkerProcess> worker);
    // Starts a worker of this bound off the calling thread, when none is
    // idle, for a document about to need one.
    static void prepare(qint64 memoryBytes);

private:
    PDFWorkerProcess(pid_t pid, int socket, qint64 memoryBytes);
    // Whether the socket is ready for events before the deadline.
    bool ready(short events, const QDeadlineTimer &deadline) const;
    bool writeAll(const QByteArray &bytes, const QDeadlineTimer &deadline);
    bool readExactly(char *into, qsizetype length, const QDeadlineTimer &deadline);

    const pid_t m_pid;
    const int m_socket;
    const qint64 m_memoryBytes;
    std::atomic_bool m_dead = false;
    bool m_reaped = false;
    int m_documentsServed = 0;
};
