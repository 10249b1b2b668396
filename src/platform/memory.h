#pragma once
// Memory services of the system.

#include <cstddef>

namespace platform {

// Asks the system to back a large block with large pages where it can, so
// that filling it takes far fewer page faults. Changes nothing else. Where
// the system must first gather free memory into large pages, a fault may
// wait for it.
void prefer_large_pages(void* block, std::size_t bytes);

// Whether a block of this many bytes leaves the system enough memory: the
// system promises memory it may not have, so a block that would not fit in
// half the memory now free is not to be tried. true when the system cannot
// tell.
bool may_fit_in_memory(std::size_t bytes);

// Asks for the memory at the address to be fetched ahead of its use: a hint
// that changes nothing else.
inline void prefetch(const void* address) {
#if defined(__GNUC__) || defined(__clang__)
  __builtin_prefetch(address);
#else
  (void)address;
#endif
}

}  // namespace platform
