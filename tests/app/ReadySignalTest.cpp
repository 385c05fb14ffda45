#include "app/ReadySignal.h"

#include <QByteArrayList>
#include <QEvent>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <ctime>
#include <functional>

#include <fcntl.h>
#include <unistd.h>

namespace {

qint64 monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Notes when the window last painted.
class PaintClock : public QObject
{
public:
    qint64 lastPaintNs = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            lastPaintNs = monotonicNs();
        return false;
    }
};

double field(const QByteArray &line, const QByteArray &name)
{
    for (const QByteArray &part : line.trimmed().split(' ')) {
        if (part.startsWith(name + '='))
            return part.mid(name.size() + 1).toDouble();
    }
    return -1;
}

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// What the pipe holds once its writer closed it, the event loop running
// meanwhile as the program's own does, waiting between events; afterLine
// is called as each line arrives, with what was read so far.
QByteArray readToEnd(int fd, const std::function<void(const QByteArray &)> &afterLine = {})
{
    QByteArray read;
    bool closed = false;
    QEventLoop loop;
    QSocketNotifier readable(fd, QSocketNotifier::Read);
    QObject::connect(&readable, &QSocketNotifier::activated, &loop, [&] {
        char chunk[256];
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got > 0) {
            const qsizetype lines = read.count('\n');
            read.append(chunk, got);
            if (afterLine && read.count('\n') > lines)
                afterLine(read);
            return;
        }
        closed = got == 0;
        loop.quit();
    });
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    return closed ? read : QByteArray();
}

} // namespace

// The first line comes once the shown window has painted and rests; the
// second once the work it put off is done too (here one turn of 30 ms,
// which it reports as the longest), and the descriptor is closed after it.
TEST(ReadySignal, ReportsTheReadyWindowThenTheEndOfTheWorkPutOffThenClosesTheDescriptor)
{
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_NONBLOCK), 0);
    qputenv("PLUMORA_READY_FD", QByteArray::number(ends[1]));
    const qint64 before = monotonicNs();
    QWidget window;
    PaintClock paints;
    window.installEventFilter(&paints);
    window.resize(200, 100);
    window.show();
    ReadySignal::watch(&window);
    // The programs the program starts are not told.
    EXPECT_FALSE(qEnvironmentVariableIsSet("PLUMORA_READY_FD"));

    constexpr double putOffMs = 30;
    qint64 putOffEndNs = 0;
    const QByteArray report = readToEnd(ends[0], [&](const QByteArray &read) {
        if (read.count('\n') != 1)
            return;
        QTimer::singleShot(50, [&] {
            const double start = threadCpuMs();
            while (threadCpuMs() - start < putOffMs) { }
            putOffEndNs = monotonicNs();
        });
    });
    ::close(ends[0]);
    ASSERT_TRUE(report.endsWith('\n')) << report.constData();
    const QByteArrayList lines = report.trimmed().split('\n');
    ASSERT_EQ(lines.size(), 2) << report.constData();
    const QByteArray &readyLine = lines.at(0);
    ASSERT_GT(paints.lastPaintNs, 0);
    const double ready = field(readyLine, "ready_ns");
    EXPECT_GE(ready, double(paints.lastPaintNs)) << report.constData();
    EXPECT_GT(ready, double(before));
    const double thread = field(readyLine, "thread_cpu_ms");
    EXPECT_GT(thread, 0);
    EXPECT_GE(field(readyLine, "process_cpu_ms"), thread);
    EXPECT_GT(field(readyLine, "peak_rss_kb"), 0);

    const QByteArray &idleLine = lines.at(1);
    ASSERT_GT(putOffEndNs, 0);
    const double idle = field(idleLine, "idle_ns");
    EXPECT_GE(idle, double(putOffEndNs)) << report.constData();
    EXPECT_LT(idle, double(monotonicNs()));
    EXPECT_GE(field(idleLine, "thread_cpu_ms"), thread + putOffMs) << report.constData();
    EXPECT_GE(field(idleLine, "process_cpu_ms"), field(idleLine, "thread_cpu_ms"));
    EXPECT_GE(field(idleLine, "longest_ms"), putOffMs) << report.constData();
}

TEST(ReadySignal, WatchesNothingWhenNotAsked)
{
    qunsetenv("PLUMORA_READY_FD");
    QWidget window;
    const qsizetype children = window.children().size();
    ReadySignal::watch(&window);
    EXPECT_EQ(window.children().size(), children);
}
