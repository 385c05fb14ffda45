#include "platform/FreshPages.h"

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#include <unistd.h>

#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23 // Linux 5.14
#endif
#endif

void FreshPages::prepareForWriting(void *data, qsizetype bytes)
{
#ifdef Q_OS_LINUX
    static const quintptr pageBytes = quintptr(sysconf(_SC_PAGESIZE));
    if (!data || bytes <= 0 || pageBytes == 0)
        return;
    // Only the pages that lie wholly within the memory: the system hands
    // over whole pages, and those at the edges may hold other data.
    const quintptr begin = (quintptr(data) + pageBytes - 1) & ~(pageBytes - 1);
    const quintptr end = (quintptr(data) + quintptr(bytes)) & ~(pageBytes - 1);
    if (end > begin)
        madvise(reinterpret_cast<void *>(begin), end - begin, MADV_POPULATE_WRITE);
#else
    Q_UNUSED(data);
    Q_UNUSED(bytes);
#endif
}

void *FreshPages::takeOwnPages(qsizetype bytes)
{
    if (bytes <= 0)
        return nullptr;
#ifdef Q_OS_LINUX
    void *pages = mmap(nullptr, size_t(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS,
                       -1, 0);
    return pages == MAP_FAILED ? nullptr : pages;
#else
    return nullptr;
#endif
}

void FreshPages::giveBackOwnPages(void *data, qsizetype bytes)
{
#ifdef Q_OS_LINUX
    if (data && bytes > 0)
        munmap(data, size_t(bytes));
#else
    Q_UNUSED(data);
    Q_UNUSED(bytes);
#endif
}
