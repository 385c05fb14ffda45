#include "app/ReadySignal.h"

#include "platform/Clocks.h"

#include <QAbstractEventDispatcher>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The thread has had nothing to do for this long: what was painted last is
// what the user sees, and the program waits for them.
constexpr int quietMs = 200;

// The process's peak resident memory so far, in kB ("VmHWM").
qint64 peakResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

class ReadyWatch : public QObject
{
public:
    ReadyWatch(QWidget *window, int fd)
        : QObject(window)
        , m_fd(fd)
    {
        window->installEventFilter(this);
        m_quiet.setSingleShot(true);
        m_quiet.setTimerType(Qt::PreciseTimer);
        m_quiet.setInterval(quietMs);
        connect(&m_quiet, &QTimer::timeout, this, &ReadyWatch::report);
        // Each time the thread is about to wait, after the first paint, it
        // may be the last: the report goes once a wait lasted.
        m_waits = connect(QAbstractEventDispatcher::instance(),
                          &QAbstractEventDispatcher::aboutToBlock, this, [this] {
                              if (!m_painted)
                                  return;
                              m_readyNs = Clocks::ns(CLOCK_MONOTONIC);
                              m_threadNs = Clocks::ns(CLOCK_THREAD_CPUTIME_ID);
                              m_processNs = Clocks::ns(CLOCK_PROCESS_CPUTIME_ID);
                              m_quiet.start();
                          });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::UpdateRequest || event->type() == QEvent::Paint)
            m_painted = true;
        return QObject::eventFilter(watched, event);
    }

private:
    void report()
    {
        disconnect(m_waits);
        // The figures are read by a program: written with a point before
        // the decimals whatever the user's locale, which the C library's
        // printf follows once Qt has set it.
        const QByteArray line =
                "ready_ns=" + QByteArray::number(m_readyNs)
                + " thread_cpu_ms=" + QByteArray::number(double(m_threadNs) / 1e6, 'f', 1)
                + " process_cpu_ms=" + QByteArray::number(double(m_processNs) / 1e6, 'f', 1)
                + " peak_rss_kb=" + QByteArray::number(peakResidentKb()) + '\n';
        if (::write(m_fd, line.constData(), size_t(line.size())) != line.size())
            qWarning("The start report could not be written");
        ::close(m_fd);
        deleteLater();
    }

    int m_fd;
    bool m_painted = false;
    QTimer m_quiet;
    QMetaObject::Connection m_waits;
    qint64 m_readyNs = 0;
    qint64 m_threadNs = 0;
    qint64 m_processNs = 0;
};

} // namespace

void ReadySignal::watch(QWidget *window)
{
    bool ok = false;
    const int fd = qEnvironmentVariableIntValue("PLUMORA_READY_FD", &ok);
    if (!ok || fd < 0 || !window)
        return;
    // The descriptor is not handed to the programs this one starts.
    qunsetenv("PLUMORA_READY_FD");
    ::fcntl(fd, F_SETFD, FD_CLOEXEC);
    new ReadyWatch(window, fd);
}
