#pragma once

#include <QThreadPool>

#include <cstddef>
#include <functional>
#include <memory>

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

// Frees value on a worker thread: thousands of notes or entries gone at once
// take milliseconds to free that the interface thread has better use for.
// For values whose parts may be freed on any thread (the toolkit's shared
// containers and strings).
template<typename T>
void release(T value)
{
    auto held = std::make_shared<T>(std::move(value));
    QThreadPool::globalInstance()->start([held = std::move(held)]() mutable { held.reset(); });
}

} // namespace WorkerParts
