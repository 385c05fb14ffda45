#pragma once

#include <cstddef>
#include <functional>

class QThreadPool;

// Work over the items [0, count) split into parts that run side by side on
// a pool of a few threads, leaving cores to the interface.
namespace WorkerParts {

// How many threads such a pool has.
int threads();

// Starts parts (at least one, at most count) on the pool, each calling
// part(from, to) for its share; finish runs once, on the thread of the part
// that ends last.
void start(QThreadPool &pool, std::size_t count, std::size_t parts,
           std::function<void(std::size_t from, std::size_t to)> part,
           std::function<void()> finish);

} // namespace WorkerParts
