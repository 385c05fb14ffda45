#include "app/ReadySignal.h"

#include <QByteArrayList>
#include <QEvent>
#include <QEventLoop>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <ctime>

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

// What the pipe holds once its writer closed it, the event loop running
// meanwhile as the program's own does, waiting between events.
QByteArray readToEnd(int fd)
{
    QByteArray read;
    bool closed = false;
    QEventLoop loop;
    QSocketNotifier readable(fd, QSocketNotifier::Read);
    QObject::connect(&readable, &QSocketNotifier::activated, &loop, [&] {
        char chunk[256];
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got > 0) {
            read.append(chunk, got);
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

TEST(ReadySignal, ReportsOnceTheShownWindowHasPaintedAndRestsThenClosesTheDescriptor)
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

    const QByteArray report = readToEnd(ends[0]);
    ::close(ends[0]);
    ASSERT_TRUE(report.endsWith('\n')) << report.constData();
    EXPECT_EQ(report.count('\n'), 1) << report.constData();
    ASSERT_GT(paints.lastPaintNs, 0);
    const double ready = field(report, "ready_ns");
    EXPECT_GE(ready, double(paints.lastPaintNs)) << report.constData();
    EXPECT_GT(ready, double(before));
    EXPECT_LT(ready, double(monotonicNs()));
    const double thread = field(report, "thread_cpu_ms");
    EXPECT_GT(thread, 0);
    EXPECT_GE(field(report, "process_cpu_ms"), thread);
    EXPECT_GT(field(report, "peak_rss_kb"), 0);
}

TEST(ReadySignal, WatchesNothingWhenNotAsked)
{
    qunsetenv("PLUMORA_READY_FD");
    QWidget window;
    const qsizetype children = window.children().size();
    ReadySignal::watch(&window);
    EXPECT_EQ(window.children().size(), children);
}
