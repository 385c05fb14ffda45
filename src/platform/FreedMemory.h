#pragma once

#include <QtGlobal>

#include <optional>

namespace FreedMemory {

// Hands the heap memory freed so far back to the system. Reading a large
// library frees hundreds of megabytes of parse buffers at once, which the
// allocator would otherwise keep for the life of the process.
void returnToSystem();

// How much memory the system can still give without swapping ("MemAvailable"
// of /proc/meminfo); nothing when it does not say.
std::optional<qint64> availableBytes();

} // namespace FreedMemory
