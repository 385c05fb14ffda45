#pragma once

namespace FreedMemory {

// Hands the heap memory freed so far back to the system. Reading a large
// library frees hundreds of megabytes of parse buffers at once, which the
// allocator would otherwise keep for the life of the process.
void returnToSystem();

} // namespace FreedMemory
