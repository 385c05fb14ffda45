#pragma once

#include <QtGlobal>

#include <algorithm>

// How many items two versions of a sequence share at their start, and then
// at their end among those left: what lies between is all that differs.
struct CommonEnds
{
    qsizetype head = 0;
    qsizetype tail = 0;

    // Any sequence with size() and at(): a text, a list of paragraphs.
    template<typename Sequence>
    static CommonEnds of(const Sequence &before, const Sequence &after)
    {
        const qsizetype shorter = std::min(before.size(), after.size());
        CommonEnds ends;
        while (ends.head < shorter && before.at(ends.head) == after.at(ends.head))
            ++ends.head;
        while (ends.tail < shorter - ends.head
               && before.at(before.size() - 1 - ends.tail)
                          == after.at(after.size() - 1 - ends.tail))
            ++ends.tail;
        return ends;
    }
};
