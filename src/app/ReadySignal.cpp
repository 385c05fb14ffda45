#include "app/ReadySignal.h"

#include "platform/Clocks.h"

#include <QAbstractEventDispatcher>
#include <QEvent>
#include <QFile>
#include <QTimer>
#include <QWidget>

#include <algorithm>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The thread has had nothing to do for this long: what was painted last is
// what the user sees, and the program waits for them.
constexpr int quietMs = 200;
// Once the window is ready, what it put off is done when the thread has
// stood this quiet: longer than any pause between the steps of that work.
constexpr int idleQuietMs = 1000;
// A turn of the event loop of this much processor time or more is work, not
// the sliver a wake-up costs.
constexpr double busyTurnMs = 1.0;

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

// The figures of one moment: the wall clock and the processor times so far.
struct Moment
{
    qint64 wallNs = 0;
    qint64 threadNs = 0;
    qint64 processNs = 0;

    static Moment now()
    {
        return {Clocks::ns(CLOCK_MONOTONIC), Clocks::ns(CLOCK_THREAD_CPUTIME_ID),
                Clocks::ns(CLOCK_PROCESS_CPUTIME_ID)};
    }

    // Written with a point before the decimals whatever the user's locale,
    // which the C library's printf follows once Qt has set it: the figures
    // are read by a program.
    QByteArray text(const QByteArray &clock) const
    {
        return clock + "_ns=" + QByteArray::number(wallNs)
               + " thread_cpu_ms=" + QByteArray::number(double(threadNs) / 1e6, 'f', 1)
               + " process_cpu_ms=" + QByteArray::number(double(processNs) / 1e6, 'f', 1);
    }
};

class ReadyWatch : public QObject
{
public:
    ReadyWatch(QWidget *window, int fd)
        : QObject(window)
        , m_fd(fd)
        , m_turnStartNs(Clocks::ns(CLOCK_THREAD_CPUTIME_ID))
    {
        window->installEventFilter(this);
        m_quiet.setSingleShot(true);
        m_quiet.setTimerType(Qt::PreciseTimer);
        m_quiet.setInterval(quietMs);
        connect(&m_quiet, &QTimer::timeout, this, &ReadyWatch::quietEnded);
        // Each time the thread is about to wait a turn of its event loop
        // has ended, and after the first paint it may be the last: the
        // report goes once a wait lasted.
        m_waits = connect(QAbstractEventDispatcher::instance(),
                          &QAbstractEventDispatcher::aboutToBlock, this, &ReadyWatch::turnEnded);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::UpdateRequest || event->type() == QEvent::Paint)
            m_painted = true;
        return QObject::eventFilter(watched, event);
    }

private:
    void turnEnded()
    {
        const qint64 now = Clocks::ns(CLOCK_THREAD_CPUTIME_ID);
        const double turnMs = double(now - m_turnStartNs) / 1e6;
        m_turnStartNs = now;
        if (!m_ready) {
            if (!m_painted)
                return;
            m_last = Moment::now();
            m_quiet.start();
            return;
        }
        m_longestMs = std::max(m_longestMs, turnMs);
        if (turnMs >= busyTurnMs) {
            m_last = Moment::now();
            m_quiet.start();
        }
    }

    void quietEnded()
    {
        if (!m_ready) {
            write(m_last.text("ready") + " peak_rss_kb=" + QByteArray::number(peakResidentKb()));
            m_ready = true;
            m_quiet.setInterval(idleQuietMs);
            m_quiet.start();
            return;
        }
        disconnect(m_waits);
        write(m_last.text("idle") + " longest_ms=" + QByteArray::number(m_longestMs, 'f', 1));
        ::close(m_fd);
        deleteLater();
    }

    void write(const QByteArray &text)
    {
        const QByteArray line = text + '\n';
        if (::write(m_fd, line.constData(), size_t(line.size())) != line.size())
            qWarning("The start report could not be written");
    }

    int m_fd;
    bool m_painted = false;
    bool m_ready = false; // the first line is written
    QTimer m_quiet;
    QMetaObject::Connection m_waits;
    qint64 m_turnStartNs;
    Moment m_last; // when the last turn that counts ended
    double m_longestMs = 0; // the longest turn since the window was ready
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
