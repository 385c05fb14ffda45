#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

// The program's heap on the system's huge pages. A large library keeps
// hundreds of megabytes of notes in the heap; in pages of 2 MB rather than
// 4 kB the system keeps 512 times fewer page-table entries for them. The
// heap is handed over once the library is read and the window stands, on a
// worker thread. Put on huge pages from the start instead (the allocator's
// own setting, read only as a program starts, so the program had to start
// again and load its libraries twice), every page the reading touched was a
// huge page cleared and, on a fragmented memory, compacted first while the
// window waited: at 100,000 notes a third more of the start.
namespace HeapPages {

struct Range
{
    quintptr start = 0;
    quintptr end = 0;

    bool operator==(const Range &) const = default;
};

// The main heap's addresses in the text of /proc/<pid>/maps.
std::optional<Range> heapIn(const QByteArray &maps);

// Whether the allocator's settings (GLIBC_TUNABLES) say how its heap uses
// huge pages: the user's word then holds, and the heap is left as it is.
bool toldByUser(const QByteArray &tunables);

// Gathers the pages the heap holds now into huge pages, leaving the heap
// unmarked for them afterwards. It runs for a while on the calling thread (a
// second per gigabyte): meant for a worker. False when they were not
// gathered (the user said so, or the system cannot: one that only collects
// them over time then has the heap marked for it).
bool gatherHeap();

} // namespace HeapPages
