#pragma once
// File names and file services as the programs use them on Linux.

#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "platform/exit_actions.h"

namespace platform {

// An upper-cased copy, for tests of extensions; the name itself never changes.
std::string upper_case(std::string_view text);

// Whether a command-line argument that begins with "/" is a switch: it is a
// path instead when a file or folder of that name exists, or when it holds a
// further "/" and the folder before that exists.
bool is_switch(std::string_view argument);

bool has_wildcards(std::string_view name);

// Whether the path names a folder (following links).
bool is_folder(const std::string& path);
// Whether the path names something that is there but is no regular file
// (through links): a folder, a device, a FIFO or a socket.
bool is_special_file(const std::string& path);

// DOS wildcards: * and ?, case-insensitive; "NAME.*" also matches "NAME", so
// that "*.*" matches every name.
bool wildcard_match(std::string_view pattern, std::string_view name);

// The names of the regular files that are not hidden (no leading dot) in
// folder ("" the current one) that match the DOS pattern, without the
// folder, in the folder's own order. 0, or the system's error number when the
// folder cannot be read.
int matching_files(const std::string& folder, std::string_view pattern, std::vector<std::string>& names);

// The names of the regular files that are not hidden (no leading dot) in the
// folder of the pattern and match its last part, each with the pattern's
// folder part, in name order.
std::vector<std::string> expand_wildcards(const std::string& pattern);

// Where a new version of target is written before it replaces it: a name in
// the same folder that no other file has.
std::string temporary_beside(const std::string& target);

// Where a program writes an output named target. A symbolic link is followed
// (through any chain of links) to the file it names, which need not exist
// yet: that file is replaced and the link stays. A target that exists and is
// neither a regular file nor a folder (a device, a FIFO, a socket) is written
// into directly, never replaced, so that it stays what it was; so is a name
// that the system links to a pipe (/dev/stdout into a pipe), and a name
// among the devices (in /dev, but /dev/shm) that names nothing, which is
// then missing as a device is: no file is made there.
struct output_target {
  std::string path;       // the file to replace (through temporary_beside), or to write into
  bool in_place = false;  // true: open path with open_in_place and write into it
};
output_target output_target_for(const std::string& target);

// Whether writing name, a file in the current folder, would follow a
// symbolic link out of that folder: name is a link, and some link of its
// chain, or the file the chain ends at, lies in another folder. Each folder
// is the one the system finds for that step (compared by identity, so
// "sub/../B.TRE" or "../here/B.TRE" where "here" is this folder stay in it);
// a file not made yet counts by the folder it would be made in, and a chain
// that cannot be followed to its end (a loop, a link that cannot be read, a
// folder that does not exist) counts as leading out. A name that is not a
// link never does.
bool leads_out_of_folder(const std::string& name);

// The mode a file written where it does not belong yet is made with, before
// anything is written to it: readable and writable by its owner alone.
inline constexpr mode_t private_file_mode = 0600;
// The mode for a new version of target: private_file_mode, or target's own
// permissions where they allow less (a file only its owner may read).
mode_t private_mode_for(const std::string& target);

// Opens an output that is written in place, for writing only, without
// creating or truncating it: its descriptor, or -1 with errno set.
int open_in_place(const std::string& path);

// A file written where it does not belong yet, such as a new version of a
// file beside it (temporary_beside) or a work file: it is removed when the
// object goes unless put_in_place() has renamed it over its target first.
// With at_end::removed, a program that ends before that (by exit or by a
// signal) removes it too.
class temporary_file {
 public:
  enum class at_end { removed, left };

  explicit temporary_file(std::string path, at_end end = at_end::removed);
  ~temporary_file();
  temporary_file(const temporary_file&) = delete;
  temporary_file& operator=(const temporary_file&) = delete;

  const std::string& path() const { return path_; }
  // Creates the file, which must not exist yet, empty and for writing, with
  // the mode (less the umask): its descriptor (not inherited by the commands
  // the program runs), or -1 with errno set. A file that could not be made
  // is not removed.
  int create(mode_t mode = private_file_mode);
  // The same, open for reading as well, for a work file read back.
  int create_for_update(mode_t mode = private_file_mode);
  // The same as a stream for fwrite; none with errno set.
  std::FILE* create_stream(mode_t mode = private_file_mode);
  // Renames the file over target, as replace_file does: 0, or the system's
  // error number (the file is then gone). Either way the file is no longer
  // this object's to remove.
  int put_in_place(const std::string& target);

 private:
  void release();
  int create_open(int access, mode_t mode);

  std::string path_;
  bool owned_ = true;
  exit_action_id removal_ = 0;
};

// A file of its own in the folder of temporary files (TMPDIR, else /tmp)
// that has no name, so that nothing is left of it once it is closed: its
// descriptor, open for reading and writing, or -1 with errno set.
// name_prefix starts the name it has for a moment where the system makes
// such files only with a name.
int open_unnamed_temporary(const std::string& name_prefix);

// Renames temporary over target in one step, so that target always holds
// either its old or its new content; the new file keeps target's permissions
// or, where there was no target, gets those of any new file (0666 less the
// umask), which a private temporary lacked.
// A temporary on another file system is copied beside target first. Returns 0,
// or the system's error number (temporary is then removed, target unchanged).
int replace_file(const std::string& temporary, const std::string& target);

// Writes what the stream has buffered through to the disk, so that a file
// renamed over another afterwards is whole even after a crash. 0, or the
// system's error number.
int sync_to_disk(std::FILE* stream);

// Asks the file system to set aside the room of a regular file of this many
// bytes at once (it then reads as zeros to that size), rather than a block at
// a time as it is written, which makes putting the file in the place of
// another cost no more than writing it. False, changing nothing, where the
// file is no regular file or the file system cannot.
bool reserve_file_space(int fd, std::int64_t bytes);

}  // namespace platform
