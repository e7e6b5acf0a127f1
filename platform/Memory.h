// Memory: how the process asks the C library for memory.
#pragma once

#include <cstddef>

namespace engine::Memory {

// Blocks from this size up get pages of their own, so freeing one returns it to the system at
// once. The C library's default raises that limit to the largest block freed so far; after a
// few textures were freed, later ones came from the shared heap, and the holes they left when
// freed (content art drawn at load, each scene's paint textures) stayed resident for the run.
inline constexpr size_t kOwnPagesFrom = size_t{1} << 20;

// Applies the setting above; the World does it when it is created. Once is enough, and calling
// it again changes nothing. Returns false where the C library offers no such setting.
bool UseOwnPagesForLargeBlocks();

}  // namespace engine::Memory
