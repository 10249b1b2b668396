#include "platform/memory.h"

#include <unistd.h>

namespace platform {

bool may_fit_in_memory(std::size_t bytes) {
  const long pages = ::sysconf(_SC_AVPHYS_PAGES), page_size = ::sysconf(_SC_PAGESIZE);
  if (pages <= 0 || page_size <= 0) return true;
  return bytes <= std::size_t(pages) * std::size_t(page_size) / 2;
}

}  // namespace platform
