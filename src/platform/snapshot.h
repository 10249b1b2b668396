#pragma once
// STEMMA_SNAPSHOT=DIR: at every wait for a key the screens are written into
// DIR, numbered by the wait: 0001.txt for the text screen, 0001.pbm for the
// graphics screen, and so on.

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The file for the current wait with this extension ("txt", "pbm"), or none
// when no snapshots are wanted.
std::optional<std::string> snapshot_file(std::string_view extension);

// Writes the snapshot into the file as every output is written
// (replacement_file): a file that may not be written is left as it is.
void write_snapshot(const std::string& file, std::string_view content);

}  // namespace platform
