#pragma once
// Memory for large allocators such as the hive's: a block the system is asked to back with huge pages where it
// can (fewer page faults and TLB misses while a big file loads). The system's half is in posix/ and windows/.
#include <cstddef>

namespace quarn::platform {

// `size` bytes (a multiple of 2 MiB) for std::free; nullptr when memory runs out.
char* AllocateHugePageBlock(std::size_t size);

}  // namespace quarn::platform
