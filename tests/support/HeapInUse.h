#pragma once

#include <cstddef>

#include <malloc.h>

// The bytes the allocator has handed out and not had back, in every arena and
// in mappings of their own: what a structure built in between holds.
inline std::size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}
