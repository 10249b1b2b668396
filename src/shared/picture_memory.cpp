/*
 * Keeps one process-wide count of picture bytes against a limit fixed at first use. Freeing a
 * block does not lower the count, so its holder must also call release with the same size. Band
 * sizing looks at what is left but reserves nothing.
 */
#include "shared/picture_memory.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <new>

namespace picture_memory {
namespace {

struct budget {
  std::size_t limit = std::numeric_limits<std::size_t>::max();
  std::size_t used = 0;
};

budget& the_budget() {
  static budget b = [] {
    budget initial;
    if (const char* text = std::getenv("STEMMA_MEMORY_LIMIT"); text && *text) {
      char* end = nullptr;
      unsigned long long value = std::strtoull(text, &end, 10);
      // Text that does not start with a number leaves the budget unlimited.
      if (end != text) initial.limit = std::size_t(value);
    }
    return initial;
  }();
  return b;
}

}  // namespace

std::unique_ptr<std::uint8_t[]> allocate(std::size_t bytes) {
  if (!take(bytes)) return nullptr;
  std::unique_ptr<std::uint8_t[]> block(new (std::nothrow) std::uint8_t[bytes == 0 ? 1 : bytes]);
  if (!block) release(bytes);
  return block;
}

bool take(std::size_t bytes) {
  budget& b = the_budget();
  // used never exceeds limit, so this subtraction cannot wrap, whereas used + bytes could.
  if (bytes > b.limit - b.used) return false;
  b.used += bytes;
  return true;
}

void release(std::size_t bytes) {
  budget& b = the_budget();
  b.used = bytes > b.used ? 0 : b.used - bytes;
}

std::size_t in_use() { return the_budget().used; }

std::size_t left() {
  const budget& b = the_budget();
  return b.limit - b.used;
}

int band_rows(int width) {
  const std::size_t row_bytes = std::size_t(std::max(1, width / 8));
  const std::size_t room = std::min<std::size_t>(std::size_t(1) << 20, left());
  // Width 16040 gives rows of 2005 bytes, so a full megabyte holds 522.
  return int(std::max<std::size_t>(1, room / row_bytes));
}

std::unique_ptr<std::uint8_t[]> allocate_uncounted(std::size_t bytes) {
  return std::unique_ptr<std::uint8_t[]>(new (std::nothrow) std::uint8_t[bytes == 0 ? 1 : bytes]);
}

}  // namespace picture_memory
