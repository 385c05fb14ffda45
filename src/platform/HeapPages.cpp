#include "platform/HeapPages.h"

#include <QFile>

#include <cerrno>

#include <sys/mman.h>

#ifndef MADV_COLLAPSE
#define MADV_COLLAPSE 25 // Linux 6.1
#endif

std::optional<HeapPages::Range> HeapPages::heapIn(const QByteArray &maps)
{
    // "55d0c7a3e000-55d0c8a5f000 rw-p 00000000 00:00 0      [heap]"
    for (const QByteArray &line : maps.split('\n')) {
        if (!line.trimmed().endsWith("[heap]"))
            continue;
        const QByteArray addresses = line.left(line.indexOf(' '));
        const qsizetype dash = addresses.indexOf('-');
        bool startRead = false;
        bool endRead = false;
        const Range range{quintptr(addresses.left(dash).toULongLong(&startRead, 16)),
                          quintptr(addresses.mid(dash + 1).toULongLong(&endRead, 16))};
        if (dash > 0 && startRead && endRead && range.start < range.end)
            return range;
    }
    return std::nullopt;
}

bool HeapPages::toldByUser(const QByteArray &tunables)
{
    for (const QByteArray &setting : tunables.split(':')) {
        if (setting.startsWith("glibc.malloc.hugetlb="))
            return true;
    }
    return false;
}

bool HeapPages::gatherHeap()
{
#ifdef Q_OS_LINUX
    if (toldByUser(qgetenv("GLIBC_TUNABLES")))
        return false;
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    const std::optional<Range> heap = heapIn(maps.readAll());
    if (!heap)
        return false;
    auto *start = reinterpret_cast<void *>(heap->start);
    const size_t length = heap->end - heap->start;
    // What the heap holds now, the library's notes, is gathered into huge
    // pages once. The heap is not marked for them: the system's collector
    // would fill each 2 MB range of it back in as soon as one page there is
    // used again, where the heap grows and where it gave memory back.
    if (madvise(start, length, MADV_COLLAPSE) == 0)
        return true;
    // A system without the gathering (before Linux 6.1) collects the pages
    // of a marked heap over time.
    if (errno == EINVAL)
        madvise(start, length, MADV_HUGEPAGE);
    return false;
#else
    return false;
#endif
}
