/*
 * Joins the environment's folder, the keyboard's wait count padded to four digits, and the
 * extension: wait 7 with "txt" gives DIR/0007.txt.
 */
#include "platform/snapshot.h"

#include <cstdio>
#include <cstdlib>

#include "platform/keyboard.h"

namespace platform {

std::optional<std::string> snapshot_file(std::string_view extension) {
  const char* folder = std::getenv("STEMMA_SNAPSHOT");
  if (!folder || !*folder) return std::nullopt;
  char number[16];
  std::snprintf(number, sizeof number, "%04d.", keyboard::get().waits());
  return std::string(folder) + "/" + number + std::string(extension);
}

}  // namespace platform
