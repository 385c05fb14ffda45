#include "store/WorkerParts.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <memory>

namespace WorkerParts {

int threads()
{
    return std::clamp(QThread::idealThreadCount() - 2, 1, 4);
}

void start(QThreadPool &pool, std::size_t count, std::size_t parts,
           std::function<void(std::size_t from, std::size_t to)> part, std::function<void()> finish)
{
    parts = std::clamp<std::size_t>(parts, 1, std::max<std::size_t>(count, 1));
    auto left = std::make_shared<std::atomic<std::size_t>>(parts);
    auto shared = std::make_shared<std::function<void(std::size_t, std::size_t)>>(std::move(part));
    auto last = std::make_shared<std::function<void()>>(std::move(finish));
    for (std::size_t i = 0; i < parts; ++i) {
        const std::size_t from = count * i / parts;
        const std::size_t to = count * (i + 1) / parts;
        pool.start([left, shared, last, from, to] {
            (*shared)(from, to);
            if (--*left == 0)
                (*last)();
        });
    }
}

} // namespace WorkerParts
