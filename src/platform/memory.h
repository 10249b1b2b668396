#pragma once
// Memory services of the system.

#include <cstddef>

namespace platform {

// Asks the system to back a large block with large pages where it can, so
// that filling it takes far fewer page faults. Changes nothing else.
void prefer_large_pages(void* block, std::size_t bytes);

}  // namespace platform
