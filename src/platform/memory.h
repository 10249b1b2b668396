#pragma once
// Memory services of the system.

#include <cstddef>

namespace platform {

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
