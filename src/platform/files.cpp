/*
 * Finds files by pattern, decides where output written under a name really goes, and puts finished
 * files in place. New content goes into a temporary file, which replace_file gives its final mode
 * and renames over the target, copying it first to a name beside the target when the two are on
 * different file systems. Until then temporary_file answers for removal, through its destructor
 * and an exit action, and release() ends both. Failures come back as error numbers, as -1 or a
 * null stream with errno set, or as a plain false.
 */
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>

namespace platform {
namespace {

// Follows links, so a link that leads to nothing counts as not existing.
bool exists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

// The cast matters: toupper is undefined for the negative values that bytes above 0x7F have where
// char is signed.
char fold(char c) { return char(std::toupper(static_cast<unsigned char>(c))); }

// Matches without recursion by remembering only the last star. On a mismatch that star takes one
// more character and the rest is tried again: for "a*b" and "aXbb" it takes "X", then "Xb", and
// the last "b" fits. Letter case is ignored.
bool glob_match(std::string_view pattern, std::string_view name) {
  std::size_t p = 0, n = 0, star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || (pattern[p] != '*' && fold(pattern[p]) == fold(name[n])))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// The folder keeps its slash, so that both halves joined give the path again: "a/b" becomes "a/"
// and "b", while "b" has an empty folder.
std::pair<std::string, std::string> split_folder(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return {"", path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// As many links in a chain as the system itself follows.
constexpr int most_links = 40;

// Where the symbolic link at path leads: its text, taken from the link's folder.
bool read_link(const std::string& path, const struct stat& info, std::string& next) {
  // Some links, such as those in /proc, report size 0, so 255 is assumed. The extra byte shows
  // truncation: readlink filling the whole buffer means the text may be longer.
  std::string link(std::size_t(info.st_size > 0 ? info.st_size : 255) + 1, '\0');
  ssize_t length = ::readlink(path.c_str(), link.data(), link.size());
  if (length < 0 || std::size_t(length) >= link.size()) return false;
  link.resize(std::size_t(length));
  // Callers pass the same string as path and next, so path must be read in full before next is
  // assigned.
  next = link[0] == '/' ? link : split_folder(path).first + link;
  return true;
}

// The folder the system finds for the path's last part.
bool folder_of(const std::string& path, struct stat& folder) {
  const std::string part = split_folder(path).first;
  return ::stat(part.empty() ? "." : part.c_str(), &folder) == 0;
}

// The permissions that the system gives any new file: 0666 less the umask,
// read where the umask can be read without changing it.
mode_t new_file_mode() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    // A line "Umask:", a tab and "0022" is read as octal and gives 0666 & ~0022 = 0644.
    if (line.rfind("Umask:", 0) == 0) return 0666 & ~mode_t(std::strtoul(line.c_str() + 6, nullptr, 8));
  }
  // umask() tells the old mask only by setting a new one, so the old one is put back at once.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// O_EXCL means that a file already at the destination is neither overwritten nor, since that path
// returns early, removed. Once the copy has been created, any error removes it.
int copy_file(const std::string& from, const std::string& to) {
  int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return errno;
  int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, private_file_mode);
  if (out < 0) {
    int error = errno;
    ::close(in);
    return error;
  }
  int error = 0;
  std::vector<char> buffer(1 << 16);
  for (;;) {
    ssize_t got = ::read(in, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      if (got < 0) error = errno;
      break;
    }
    // write may take only part of the buffer, so the rest is offered again. A result of 0 counts
    // as EIO, or the loop would never end.
    for (ssize_t done = 0; done < got && error == 0;) {
      ssize_t put = ::write(out, buffer.data() + done, std::size_t(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0)
        error = put < 0 ? errno : EIO;
      else
        done += put;
    }
    if (error) break;
  }
  ::close(in);
  // Some file systems report a failed write only at close; an earlier error is kept, as it came
  // first.
  if (::close(out) != 0 && error == 0) error = errno;
  if (error) ::unlink(to.c_str());
  return error;
}

}  // namespace

std::string upper_case(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = fold(c);
  return result;
}

// Tells a switch from an absolute path. "/s" is a switch unless something of that name exists;
// "/tmp/new.msp" is a path, though the file is missing, because its folder exists; "/a/b" without
// a folder "/a" is a switch.
bool is_switch(std::string_view argument) {
  if (argument.empty() || argument[0] != '/') return false;
  std::string path(argument);
  if (exists(path)) return false;
  std::size_t further = path.find('/', 1);
  if (further == std::string::npos) return true;
  std::size_t last = path.find_last_of('/');
  return !is_folder(path.substr(0, last == 0 ? 1 : last));
}

bool is_folder(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Everything that exists and is not a regular file counts, folders included; a missing file does
// not.
bool is_special_file(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode);
}

bool has_wildcards(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

bool wildcard_match(std::string_view pattern, std::string_view name) {
  if (glob_match(pattern, name)) return true;
  // A closing ".*" also fits names without a dot, as on DOS: "*.*" finds "README" because "*"
  // alone is tried against it.
  if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == ".*" && name.find('.') == std::string_view::npos)
    return glob_match(pattern.substr(0, pattern.size() - 2), name);
  return false;
}

// Appends bare names in folder order and returns 0 or an error number. After a failed read, the
// names found so far stay in the list.
int matching_files(const std::string& folder, std::string_view pattern, std::vector<std::string>& names) {
  // Closed also when names cannot grow (std::bad_alloc goes to the caller).
  std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.empty() ? "." : folder.c_str()), ::closedir);
  if (!dir) return errno;
  const int at = ::dirfd(dir.get());
  for (;;) {
    // readdir returns null both at the end and on failure, and only errno tells them apart. It is
    // cleared each round because fstatat may have set it.
    errno = 0;
    struct dirent* entry = ::readdir(dir.get());
    if (!entry) return errno;
    const char* name = entry->d_name;
    if (name[0] == '.' || entry->d_type == DT_DIR || !wildcard_match(pattern, name)) continue;
    // The type the folder tells saves asking for it; a link is followed.
    if (entry->d_type != DT_REG) {
      struct stat info {};
      if (::fstatat(at, name, &info, 0) != 0 || !S_ISREG(info.st_mode)) continue;
    }
    names.emplace_back(name);
  }
}

// Only the last part of the path may hold wildcards. An error is not passed on: a folder that
// cannot be opened gives an empty list.
std::vector<std::string> expand_wildcards(const std::string& pattern) {
  auto [folder, name_pattern] = split_folder(pattern);
  std::vector<std::string> names;
  matching_files(folder, name_pattern, names);
  for (std::string& name : names) name.insert(0, folder);
  std::sort(names.begin(), names.end());
  return names;
}

// Staying in the target's folder lets a later rename stay within one file system. "pics/a.msp"
// becomes something like "pics/.a.msp.1234.0.tmp", whose leading dot also hides it from
// matching_files. The name is only chosen here, not created.
std::string temporary_beside(const std::string& target) {
  static std::atomic<unsigned> counter{0};
  auto [folder, name] = split_folder(target);
  for (;;) {
    std::string candidate =
        folder + "." + name + "." + std::to_string(::getpid()) + "." + std::to_string(counter++) + ".tmp";
    if (!exists(candidate)) return candidate;
  }
}

namespace {

// Where a chain of links ends in nothing: a name among the devices is never
// made (it is opened, and fails, as a missing device), nor is one the system
// links to a pipe or a socket (/dev/stdout into a pipe leads to "pipe:[...]"),
// which is written into by the name given.
output_target missing_target(const std::string& target, const std::string& path) {
  struct stat info {};
  // stat can succeed where the link's text names nothing, because the system follows such links by
  // itself; then the name as given must be used.
  if (::stat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) return {target, true};
  const bool among_devices = path.rfind("/dev/", 0) == 0 && path.rfind("/dev/shm/", 0) != 0;
  return {path, among_devices};
}

}  // namespace

// Follows the chain by hand to the name at its end, so that a rename onto the result replaces the
// file and leaves the links alone. The flag is true for things such as devices and pipes, which a
// rename must not replace. An unreadable link or too long a chain falls back to the name given.
output_target output_target_for(const std::string& target) {
  std::string path = target;
  for (int links = 0; links < most_links; ++links) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return missing_target(target, path);
    if (!S_ISLNK(info.st_mode)) return {path, !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)};
    if (!read_link(path, info, path)) return {target, false};
  }
  return {target, false};
}

// Only links can lead out: a name that is no link gives false even if it lies in another folder.
// Whatever cannot be settled, such as an unreadable link or too long a chain, gives true.
bool leads_out_of_folder(const std::string& name) {
  struct stat here {};
  if (::stat(".", &here) != 0) return true;
  std::string path = name;
  for (int links = 0; links <= most_links; ++links) {
    struct stat folder {};
    struct stat info {};
    // Device and inode identify the folder, so different spellings of the same one agree.
    const bool in_here = folder_of(path, folder) && folder.st_dev == here.st_dev && folder.st_ino == here.st_ino;
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return links > 0 && !in_here;
    if (!in_here || !read_link(path, info, path)) return true;
  }
  return true;
}

// The result never grants more than private_file_mode, nor more than an existing target grants.
mode_t private_mode_for(const std::string& target) {
  struct stat info {};
  if (::stat(target.c_str(), &info) != 0) return private_file_mode;
  return private_file_mode & info.st_mode;
}

// Without O_CREAT a missing file is an error, and without O_TRUNC the old content is not cut.
// O_NOCTTY keeps a terminal from becoming the controlling one.
int open_in_place(const std::string& path) { return ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC); }

temporary_file::temporary_file(std::string path, at_end end) : path_(std::move(path)) {
  // The action holds its own copy of the path and calls only unlink, which is allowed in a signal
  // handler. Action numbers start at 1, so 0 in removal_ can mean none.
  if (end == at_end::removed) removal_ = at_exit([path = path_] { ::unlink(path.c_str()); });
}

temporary_file::~temporary_file() {
  if (owned_) ::unlink(path_.c_str());
  release();
}

// Gives up the duty to remove the file without touching it; a second call does nothing.
void temporary_file::release() {
  owned_ = false;
  if (removal_) cancel_exit_action(removal_);
  removal_ = 0;
}

int temporary_file::create(mode_t mode) { return create_open(O_WRONLY, mode); }

int temporary_file::create_for_update(mode_t mode) { return create_open(O_RDWR, mode); }

int temporary_file::create_open(int access, mode_t mode) {
  int fd = ::open(path_.c_str(), access | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) {
    int error = errno;
    // With O_EXCL, a failed open may mean that the name belongs to someone else's file, so neither
    // the destructor nor the exit action may remove it.
    release();
    errno = error;
  }
  return fd;
}

std::FILE* temporary_file::create_stream(mode_t mode) {
  int fd = create(mode);
  if (fd < 0) return nullptr;
  std::FILE* stream = ::fdopen(fd, "wb");
  if (!stream) {
    int error = errno;
    ::close(fd);
    errno = error;
  }
  return stream;
}

// Buffered data must be flushed first, since a copy across file systems reads the file itself.
// replace_file leaves nothing under the temporary name whether it succeeds or fails, hence the
// release in both cases.
int temporary_file::put_in_place(const std::string& target) {
  int error = replace_file(path_, target);
  release();
  return error;
}

int open_unnamed_temporary(const std::string& name_prefix) {
  const char* folder = std::getenv("TMPDIR");
  std::string base = folder && *folder ? folder : "/tmp";
  int fd = ::open(base.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  std::string pattern = base + "/" + name_prefix + "-XXXXXX";
  fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  // Where O_TMPFILE does not work, the name is removed right after creation; the file lives on
  // until its descriptor is closed.
  if (fd >= 0) ::unlink(pattern.c_str());
  return fd;
}

int replace_file(const std::string& temporary, const std::string& target) {
  struct stat old_target {};
  // The mode the new file is to have; the temporary held it privately until now.
  auto final_mode = [&] {
    // An existing target passes on its mode, so a file of 0640 stays 0640. The mode is set before
    // the rename, so that the new file appears under its name with it.
    return ::stat(target.c_str(), &old_target) == 0 ? old_target.st_mode & 07777 : new_file_mode();
  };
  ::chmod(temporary.c_str(), final_mode());
  if (::rename(temporary.c_str(), target.c_str()) == 0) return 0;
  int error = errno;
  // rename cannot cross file systems. The copy is made beside the target and then renamed, so the
  // target is never seen half written.
  if (error == EXDEV) {
    std::string beside = temporary_beside(target);
    error = copy_file(temporary, beside);
    if (error == 0) {
      ::chmod(beside.c_str(), final_mode());
      if (::rename(beside.c_str(), target.c_str()) == 0) {
        ::unlink(temporary.c_str());
        return 0;
      }
      error = errno;
      ::unlink(beside.c_str());
    }
  }
  ::unlink(temporary.c_str());
  return error;
}

int sync_to_disk(std::FILE* stream) {
  // The order matters: fflush hands the C library's buffer to the system, and only then can fsync
  // bring it to the disk.
  if (std::fflush(stream) != 0 || ::fsync(::fileno(stream)) != 0) return errno;
  return 0;
}

bool reserve_file_space(int fd, std::int64_t bytes) {
  struct stat file {};
  if (bytes <= 0 || ::fstat(fd, &file) != 0 || !S_ISREG(file.st_mode)) return false;
  // Mode 0 also lengthens a shorter file to this size, the new part reading as zeros.
  return ::fallocate(fd, 0, 0, off_t(bytes)) == 0;
}

}  // namespace platform
