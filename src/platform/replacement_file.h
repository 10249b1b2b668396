#pragma once
// A new version of a file, written so that the old content is never lost: a
// temporary file beside it takes the writing and is renamed over it only
// when it is whole and on the disk, keeping the file's permissions; however
// the program ends before that, the temporary goes. The temporary is private
// from the moment it is made (private_mode_for), so that no one else can
// open it and read what it is given. A
// symbolic link keeps leading to the file it names, which is the one
// replaced. A name that is not a regular file (a device such as /dev/full, a
// pipe) is written in place, as nothing could be renamed over it.

#include <cstdio>
#include <optional>
#include <string>

#include "platform/files.h"

namespace platform {

class replacement_file {
 public:
  // synced: commit writes the new version through to the disk before it
  // takes the old one's place, so that even a crash leaves one of the two
  // whole. unsynced leaves that to the file system, for outputs written many
  // at a time that can be made again.
  enum class durability { synced, unsynced };

  replacement_file() = default;
  replacement_file(const replacement_file&) = delete;
  replacement_file& operator=(const replacement_file&) = delete;
  // Without commit the temporary goes and the file stays as it was.
  ~replacement_file();

  // 0, or the system's error number: a folder, a file that may not be written
  // (without permission, or with no write permission bit at all: a file marked
  // read-only stays so, even for root), a temporary that cannot be made.
  int open(const std::string& name, durability kept = durability::synced);
  std::FILE* stream() const { return stream_; }
  // Writes everything through to the disk and puts the new version in the
  // file's place. 0, or the system's error number; the file is then as it was.
  int commit();

 private:
  void discard();

  std::FILE* stream_ = nullptr;
  std::string target_;
  durability kept_ = durability::synced;
  std::optional<temporary_file> temporary_;  // none when written in place
};

}  // namespace platform
