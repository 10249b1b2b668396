#include "platform/memory.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace platform {

void prefer_large_pages(void* block, std::size_t bytes) {
#ifdef MADV_HUGEPAGE
  // Only blocks of a large page and more; the advice covers the pages the
  // block lies in, and the system uses large pages where they fit.
  constexpr std::uintptr_t large_page = std::uintptr_t(2) << 20, page = 4096;
  if (bytes < large_page) return;
  const auto start = reinterpret_cast<std::uintptr_t>(block);
  const std::uintptr_t first = start & ~(page - 1);
  const std::uintptr_t end = (start + bytes + page - 1) & ~(page - 1);
  ::madvise(reinterpret_cast<void*>(first), end - first, MADV_HUGEPAGE);
#else
  (void)block;
  (void)bytes;
#endif
}

bool may_fit_in_memory(std::size_t bytes) {
  const long pages = ::sysconf(_SC_AVPHYS_PAGES), page_size = ::sysconf(_SC_PAGESIZE);
  if (pages <= 0 || page_size <= 0) return true;
  return bytes <= std::size_t(pages) * std::size_t(page_size) / 2;
}

}  // namespace platform
