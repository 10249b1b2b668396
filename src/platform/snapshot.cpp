#include "platform/snapshot.h"

#include <cstdio>
#include <cstdlib>

#include "platform/keyboard.h"
#include "platform/replacement_file.h"

namespace platform {

std::optional<std::string> snapshot_file(std::string_view extension) {
  const char* folder = std::getenv("STEMMA_SNAPSHOT");
  if (!folder || !*folder) return std::nullopt;
  char number[16];
  std::snprintf(number, sizeof number, "%04d.", keyboard::get().waits());
  return std::string(folder) + "/" + number + std::string(extension);
}

// Snapshots come at every wait for a key and are made again by the next run:
// no wait for the disk.
void write_snapshot(const std::string& file, std::string_view content) {
  replacement_file out;
  if (out.open(file, replacement_file::durability::unsynced) == 0 && out.write(content.data(), content.size()) == 0)
    out.commit();
}

}  // namespace platform
