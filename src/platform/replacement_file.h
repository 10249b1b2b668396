#pragma once
// A new version of a file, written so that the old content is never lost: a
// temporary file beside it takes the writing and is renamed over it only
// when it is whole, keeping the file's permissions; however the program ends
// before that, the temporary goes. The temporary is private from the moment
// it is made (private_mode_for), so that no one else can open it and read
// what it is given. A symbolic link keeps leading to the file
// it names, which is the one replaced. A name that is not a regular file (a
// device such as /dev/full, a pipe) is written in place, as nothing could be
// renamed over it. This is the one road by which every program writes an
// output: what is refused, what is synced and what the failures are is
// decided here.

#include <cstddef>
#include <cstdio>
#include <memory>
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
  // Whether what is written goes straight into the target (a device, a
  // FIFO), where it cannot be taken back.
  bool in_place() const { return in_place_; }
  // Whether the last open failed because the target itself is refused (a
  // folder, a file that may not be written), not for want of a file to write into.
  bool refused() const { return refused_; }

  // The new version is written through the stream, or through write, or by
  // a writer of its own through new_descriptor, one of the three.
  std::FILE* stream() const { return stream_; }
  // Writes count bytes at the end of what is written. 0, or the system's error number.
  int write(const void* bytes, std::size_t count);
  // A descriptor of the new version for a writer that writes it itself (a
  // picture file, which may write its rows at their places), which the
  // writer closes: -1 with errno set when none can be had.
  int new_descriptor() const;

  // Instead of what open made to write into, the new version is work, a
  // file of the program's own already written and closed (the bitmap
  // writer's picture store). Only for a target that is not written in
  // place, which has to be written into.
  void take_over(std::unique_ptr<temporary_file> work);

  // Writes everything through to the disk and puts the new version in the
  // file's place. 0, or the system's error number; the file is then as it was.
  int commit();

 private:
  void discard();
  int close_stream();

  std::FILE* stream_ = nullptr;
  std::string target_;
  durability kept_ = durability::synced;
  bool in_place_ = false;
  bool refused_ = false;
  std::unique_ptr<temporary_file> temporary_;  // none when written in place
  bool taken_over_ = false;                    // the temporary is a work file, already closed
};

}  // namespace platform
