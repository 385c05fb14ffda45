#pragma once

#include <QByteArray>

#include <optional>

// The program's heap on the system's huge pages. A large library keeps
// hundreds of megabytes of notes in the heap; in pages of 2 MB rather than
// 4 kB the system keeps 512 times fewer page-table entries for them, which
// every wake of the program's threads pays for on a virtual machine. The C
// library reads its allocator's settings only as a program starts.
namespace HeapPages {

// The GLIBC_TUNABLES value that puts the heap on huge pages besides what
// current sets, or nothing when current already says how the heap uses them.
std::optional<QByteArray> tunablesWithHugePages(const QByteArray &current);

// Starts the program again in place of itself with its heap on huge pages,
// unless it runs so already; returns only when it does not start again.
void restartOnHugePages(char **argv);

} // namespace HeapPages
