#pragma once

#include <QtGlobal>

#include <algorithm>
#include <thread>
#include <vector>

// Work over a long range that is mostly waiting for memory (a pass over every
// note of a large library just read) goes faster on several threads at once.
// inParts cuts [0, count) into at most mostParts parts of at least perPart
// items, calls work(part, from, to) for each, the first on the calling thread
// and the others on threads of their own, and returns the number of parts
// once all are done. A range of one part runs whole on the calling thread.
template<typename Work>
qsizetype inParts(qsizetype count, qsizetype perPart, qsizetype mostParts, Work &&work)
{
    const qsizetype parts = std::clamp((count + perPart - 1) / perPart, qsizetype(1), mostParts);
    const qsizetype step = (count + parts - 1) / parts;
    const auto runPart = [&work, count, step](qsizetype part) {
        work(part, part * step, std::min(count, (part + 1) * step));
    };
    std::vector<std::thread> helpers;
    helpers.reserve(size_t(parts - 1));
    for (qsizetype part = 1; part < parts; ++part)
        helpers.emplace_back(runPart, part);
    runPart(0);
    for (std::thread &helper : helpers)
        helper.join();
    return parts;
}
