#include "shared/data_file.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <filesystem>
#include <new>

#include "platform/files.h"
#include "shared/error_reporter.h"
#include "shared/text_scan.h"

namespace {

constexpr std::size_t block_size = 1 << 16;
constexpr int ctrl_z = 0x1A;

// The characters that end a line, end the file or change what follows.
bool is_special(char c) { return c == '\n' || c == '\r' || c == '\0' || c == char(ctrl_z); }

bool is_standard(std::FILE* stream) { return stream == stdin || stream == stdout || stream == stderr; }

bool is_folder(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_directory(path, error);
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
  write_failed_ = false;
  return 1;
}

int data_file::open(const std::string& name, const char* mode) {
  if (!take_name(name)) return 0;
  bool reading = mode[0] == 'r';
  return start(is_folder(name) ? nullptr : std::fopen(name.c_str(), reading ? "rb" : "wb"));
}

int data_file::open_replacement(const std::string& name) {
  if (!take_name(name)) return 0;
  replacement_.emplace();
  if (replacement_->open(name) != 0) {
    replacement_.reset();
    return start(nullptr);
  }
  return start(replacement_->stream());
}

int data_file::attach(std::FILE* stream, const std::string& name) {
  if (!take_name(name)) return 0;
  stream_ = stream;
  line_number_ = 0;
  return 1;
}

void data_file::close() {
  if (stream_ && !replacement_ && !is_standard(stream_)) std::fclose(stream_);
  stream_ = nullptr;
  replacement_.reset();
  block_position_ = block_end_ = 0;
}

int data_file::commit() {
  if (!stream_) return 1;
  if (has_write_error() || std::fflush(stream_) != 0) {
    close();
    return errors.report(3, "Error writing file");
  }
  if (!replacement_) return 1;
  stream_ = nullptr;
  int error = replacement_->commit();
  replacement_.reset();
  if (error != 0) return errors.report(3, "Could not replace file %s: %s\n", name_.c_str(), std::strerror(error));
  return 1;
}

bool data_file::fill() {
  if (!stream_) return false;
  if (block_.size() != block_size) block_.resize(block_size);
  block_end_ = std::fread(block_.data(), 1, block_.size(), stream_);
  block_position_ = 0;
  return block_end_ > 0;
}

int data_file::peek_character() {
  if (block_position_ == block_end_ && !fill()) return EOF;
  return static_cast<unsigned char>(block_[block_position_]);
}

// The characters of the file as a DOS program reads a text file: CR LF is
// one line end, and a Ctrl-Z with nothing after it ends the file.
int data_file::next_character() {
  int c = peek_character();
  if (c == EOF) return EOF;
  ++block_position_;
  if (c == '\r' && peek_character() == '\n') {
    ++block_position_;
    return '\n';
  }
  if (c == ctrl_z && peek_character() == EOF) return EOF;
  return c;
}

bool data_file::read_line(std::string& line, std::size_t buffer_size) {
  line.clear();
  std::size_t taken = 0;
  bool after_nul = false;
  while (taken + 1 < buffer_size) {
    if (block_position_ == block_end_ && !fill()) break;
    // Ordinary characters are taken a run at a time.
    std::size_t end = std::min(block_end_, block_position_ + (buffer_size - 1 - taken));
    std::size_t run = block_position_;
    while (run < end && !is_special(block_[run])) ++run;
    if (run > block_position_) {
      if (!after_nul) line.append(block_.data() + block_position_, run - block_position_);
      taken += run - block_position_;
      block_position_ = run;
      continue;
    }
    int c = next_character();
    if (c == EOF) break;
    ++taken;
    if (c == '\0') after_nul = true;
    if (!after_nul) line.push_back(char(c));
    if (c == '\n') break;
  }
  if (taken == 0) return false;
  ++line_number_;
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
    write_failed_ = true;
    return;
  }
  crlf_text_.clear();
  for (char c : text) {
    if (c == '\n') crlf_text_.push_back('\r');
    crlf_text_.push_back(c);
  }
  if (std::fwrite(crlf_text_.data(), 1, crlf_text_.size(), stream_) != crlf_text_.size()) write_failed_ = true;
}

bool data_file::has_write_error() const { return write_failed_ || (stream_ && std::ferror(stream_)); }
