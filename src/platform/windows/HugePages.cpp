#include "platform/HugePages.h"

#include <cstdlib>

namespace quarn::platform {

// Large pages need a privilege that ordinary users lack: ordinary memory.
char* AllocateHugePageBlock(std::size_t size) { return static_cast<char*>(std::malloc(size)); }

}  // namespace quarn::platform
