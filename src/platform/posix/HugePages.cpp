#include "platform/HugePages.h"

#include <sys/mman.h>

#include <cstdlib>

namespace quarn::platform {

char* AllocateHugePageBlock(std::size_t size) {
  constexpr std::size_t kHuge = std::size_t{2} << 20;
  char* block = static_cast<char*>(std::aligned_alloc(kHuge, size));
  if (block) ::madvise(block, size, MADV_HUGEPAGE);
  return block;
}

}  // namespace quarn::platform
