#include "shared/data_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <new>

#include <sys/stat.h>

#include "platform/files.h"
#include "shared/error_reporter.h"
#include "shared/text_scan.h"

namespace {

constexpr std::size_t block_size = 1 << 16;
constexpr int ctrl_z = 0x1A;

// Where the line end is among the first window bytes (window if it is not
// there), and where the first NUL byte before it is (npos for none). In a
// block without NUL bytes the C library's search finds the line end; else
// eight bytes at a time, each word tested at once for a byte that is 0 or
// '\n'. Eight bytes after the window may be read.
std::size_t line_end(const char* start, std::size_t window, bool nul_free, std::size_t& nul) {
  nul = std::string_view::npos;
  if (nul_free) {
    const void* found = std::memchr(start, '\n', window);
    return found ? std::size_t(static_cast<const char*>(found) - start) : window;
  }
  constexpr std::uint64_t ones = 0x0101010101010101, highs = 0x8080808080808080, line_feeds = ones * '\n';
  auto zero_bytes = [&](std::uint64_t word) { return (word - ones) & ~word & highs; };
  std::size_t at = 0;
  for (; at + 8 <= window; at += 8) {
    std::uint64_t word;
    std::memcpy(&word, start + at, 8);
    if (zero_bytes(word) | zero_bytes(word ^ line_feeds)) break;
  }
  for (; at < window; ++at) {
    if (start[at] == '\n') return at;
    if (start[at] == '\0' && nul == std::string_view::npos) nul = at;
  }
  return window;
}

// The first byte of 128 or more, eight at a time: npos for none.
std::size_t first_high_byte(const char* start, std::size_t size) {
  constexpr std::uint64_t highs = 0x8080808080808080;
  std::size_t at = 0;
  for (; at + 8 <= size; at += 8) {
    std::uint64_t word;
    std::memcpy(&word, start + at, 8);
    if (word & highs) break;
  }
  for (; at < size; ++at)
    if (static_cast<unsigned char>(start[at]) >= 0x80) return at;
  return std::string_view::npos;
}

bool is_standard(std::FILE* stream) { return stream == stdin || stream == stdout || stream == stderr; }

bool is_folder(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
}

// Why a name is not read as a file, when it names a device (such as
// /dev/zero, which never ends) or a socket; none for a file, a FIFO (a pipe
// ends when its writer does), a folder or a name that is not there.
const char* not_a_file(const std::string& name) {
  struct stat info {};
  if (::stat(name.c_str(), &info) != 0) return nullptr;
  if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) return "a device, not a file";
  if (S_ISSOCK(info.st_mode)) return "a socket, not a file";
  return nullptr;
}

}  // namespace

data_file::~data_file() { close(); }

int data_file::take_name(const std::string& name) {
  close();
  try {
    name_ = name;
  } catch (const std::bad_alloc&) {
    return errors.report(8, nullptr);
  }
  return 1;
}

int data_file::start(std::FILE* stream) {
  if (!stream) return errors.report(2, "Could not open file %s\n", name_.c_str());
  std::setvbuf(stream, nullptr, _IOFBF, block_size);
  stream_ = stream;
  line_number_ = 0;
  write_error_ = 0;
  ended_ = false;
  return 1;
}

std::int64_t data_file::size() const {
  struct stat file {};
  if (!stream_ || ::fstat(fileno(stream_), &file) != 0 || !S_ISREG(file.st_mode)) return -1;
  return std::int64_t(file.st_size);
}

int data_file::open(const std::string& name, const char* mode) {
  if (!take_name(name)) return 0;
  bool reading = mode[0] == 'r';
  if (reading) {
    if (const char* kind = not_a_file(name))
      return errors.report(2, "Could not open file %s: %s\n", name.c_str(), kind);
  }
  return start(is_folder(name) ? nullptr : std::fopen(name.c_str(), reading ? "rb" : "wb"));
}

int data_file::open_replacement(const std::string& name) {
  if (!take_name(name)) return 0;
  replacement_.emplace();
  if (const int error = replacement_->open(name)) {
    replacement_.reset();
    return errors.report(2, "Could not open file %s: %s\n", name_.c_str(), std::strerror(error));
  }
  return start(replacement_->stream());
}

int data_file::attach(std::FILE* stream, const std::string& name) {
  if (!take_name(name)) return 0;
  stream_ = stream;
  line_number_ = 0;
  ended_ = false;
  return 1;
}

void data_file::close() {
  if (stream_ && !replacement_ && !is_standard(stream_)) std::fclose(stream_);
  stream_ = nullptr;
  replacement_.reset();
  block_position_ = block_end_ = 0;
  nul_free_ = false;
  utf8_wanted_ = utf8_decided_ = utf8_ = false;
  foreign_ = {};
}

int data_file::commit() {
  if (!stream_) return 1;
  if (!has_write_error()) {
    errno = 0;
    if (std::fflush(stream_) != 0) write_error_ = errno ? errno : EIO;
  }
  if (has_write_error()) {
    const int error = write_error();
    close();
    return errors.report(3, "Error writing file %s: %s\n", name_.c_str(), std::strerror(error));
  }
  if (!replacement_) return 1;
  stream_ = nullptr;
  int error = replacement_->commit();
  replacement_.reset();
  if (error != 0) return errors.report(3, "Could not replace file %s: %s\n", name_.c_str(), std::strerror(error));
  return 1;
}

void data_file::fill(std::size_t wanted) {
  std::size_t wanted_room = std::max(block_size, wanted);
  if (block_.size() < wanted_room + slack) block_.resize(wanted_room + slack);
  std::size_t room = block_.size() - slack;
  std::size_t rest = block_end_ - block_position_;
  if (rest > 0 && block_position_ > 0) std::memmove(block_.data(), block_.data() + block_position_, rest);
  block_position_ = 0;
  block_end_ = rest;
  while (!ended_ && block_end_ < wanted) {
    std::size_t read = stream_ ? std::fread(block_.data() + block_end_, 1, room - block_end_, stream_) : 0;
    block_end_ += read;
    if (read == 0) note_end();
  }
  // (The end may have taken back a Ctrl-Z that was already there.)
  if (utf8_wanted_ && !utf8_decided_) look_for_utf8(std::min(rest, block_end_));
  nul_free_ = std::memchr(block_.data(), '\0', block_end_) == nullptr;
}

void data_file::note_end() {
  ended_ = true;
  // A Ctrl-Z that ends the file is not read.
  if (block_end_ > 0 && block_[block_end_ - 1] == char(ctrl_z)) --block_end_;
}

void data_file::look_for_utf8(std::size_t from) {
  const std::size_t high = first_high_byte(block_.data() + from, block_end_ - from);
  if (high == std::string_view::npos) {
    utf8_decided_ = ended_;
    return;
  }
  // Everything before the first such byte reads the same either way.
  utf8_decided_ = true;
  const std::size_t first = from + high;
  read_rest();
  const std::size_t size = block_end_ - first;
  if (!platform::is_utf8(std::string_view(block_.data() + first, size))) return;
  utf8_ = true;
  block_end_ = first + platform::utf8_to_cp437_in_place(block_.data() + first, size, foreign_.characters, first);
  foreign_.start = block_.data();
}

// The block no longer moves once the whole file is in it. A file says how
// much is left; a pipe is read as it comes.
void data_file::read_rest() {
  struct stat info {};
  const long position = stream_ ? std::ftell(stream_) : -1;
  if (position >= 0 && ::fstat(::fileno(stream_), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > position) {
    const std::size_t wanted = block_end_ + std::size_t(info.st_size - position) + 1 + slack;
    if (block_.size() < wanted) block_.resize(wanted);
  }
  while (!ended_) {
    if (block_.size() - slack - block_end_ < block_size) block_.resize(2 * block_.size());
    std::size_t room = block_.size() - slack;
    std::size_t read = stream_ ? std::fread(block_.data() + block_end_, 1, room - block_end_, stream_) : 0;
    block_end_ += read;
    if (read == 0) note_end();
  }
}

// The characters of the file as a DOS program reads a text file: CR LF is
// one line end, and a Ctrl-Z with nothing after it ends the file. The line
// is the characters up to its line end or its first buffer_size - 1, cut at
// a NUL byte; CR LF becomes LF in the buffer itself.
bool data_file::take_line(std::string_view& line, std::size_t buffer_size) {
  if (buffer_size < 2) return false;
  std::size_t limit = buffer_size - 1;
  // The line and the byte after it, which may finish a CR LF.
  if (block_end_ - block_position_ < limit + 1 && !ended_) fill(limit + 1);
  char* start = block_.data() + block_position_;
  std::size_t available = block_end_ - block_position_;
  if (available == 0) return false;
  std::size_t window = std::min(available, limit + 1);
  std::size_t nul;
  std::size_t end = line_end(start, window, nul_free_, nul);
  std::size_t length;    // characters of the line
  std::size_t consumed;  // bytes of the file they take
  if (end < window && end > 0 && start[end - 1] == '\r') {
    start[end - 1] = '\n';
    length = end;
    consumed = length + 1;
  } else if (end < window && end < limit) {
    length = consumed = end + 1;
  } else {
    length = consumed = std::min(window, limit);
  }
  block_position_ += consumed;
  ++line_number_;
  line = std::string_view(start, std::min(nul, length));
  return true;
}

bool data_file::skip_line_end() {
  if (block_end_ - block_position_ < 2 && !ended_) fill(2);
  const std::size_t available = block_end_ - block_position_;
  const char* next = block_.data() + block_position_;
  const std::size_t end = available >= 1 && next[0] == '\n'                      ? 1
                          : available >= 2 && next[0] == '\r' && next[1] == '\n' ? 2
                                                                                 : 0;
  block_position_ += end;
  return end != 0;
}

bool data_file::read_line(std::string& line, std::size_t buffer_size) {
  std::string_view view;
  if (!next_line(view, buffer_size)) {
    line.clear();
    return false;
  }
  line.assign(view);
  return true;
}

int data_file::print(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::string text = vformat_text(format, arguments);
  va_end(arguments);
  write(text);
  return has_write_error() ? 0 : 1;
}

void data_file::write(std::string_view text) {
  if (!stream_) {
    write_error_ = EBADF;
    return;
  }
  crlf_text_.clear();
  for (char c : text) {
    if (c == '\n') crlf_text_.push_back('\r');
    crlf_text_.push_back(c);
  }
  errno = 0;
  if (std::fwrite(crlf_text_.data(), 1, crlf_text_.size(), stream_) != crlf_text_.size() && !write_error_)
    write_error_ = errno ? errno : EIO;
}

bool data_file::has_write_error() const { return write_error_ != 0 || (stream_ && std::ferror(stream_)); }

int data_file::write_error() const {
  if (write_error_ != 0) return write_error_;
  return has_write_error() ? EIO : 0;
}
