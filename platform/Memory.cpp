#include "platform/Memory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine::Memory {

bool UseOwnPagesForLargeBlocks() {
#if defined(__GLIBC__)
  // A fixed threshold also stops the C library from moving it (and the trim threshold) later.
  static const bool applied = mallopt(M_MMAP_THRESHOLD, static_cast<int>(kOwnPagesFrom)) == 1;
  return applied;
#else
  return false;
#endif
}

}  // namespace engine::Memory
