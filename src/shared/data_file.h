#pragma once
// A named text file: pedigree files, key files and the like. Lines are read
// with LF or CR LF ends (a Ctrl-Z that ends the file is not read) and written
// with CR LF, so that files stay exchangeable with DOS. Their characters are
// code page 437; a file that can only be UTF-8 may be read as UTF-8.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/replacement_file.h"
#include "shared/owned_text.h"

class data_file {
 public:
  data_file() = default;
  data_file(const data_file&) = delete;
  data_file& operator=(const data_file&) = delete;
  virtual ~data_file();

  // mode "r" reads, "w" creates or empties the file. 1, or 0 after a report:
  // code 8 when the name cannot be copied, code 2 "Could not open file %s\n"
  // when the file cannot be opened. A device (which might never end) or a
  // socket is not read: "Could not open file %s: " and why.
  int open(const std::string& name, const char* mode);
  // Opens a new version of name for writing: a temporary file beside it that
  // commit() puts in its place (a symbolic link stays and the file it names
  // is replaced; a device or a pipe is written into). Until then name keeps
  // its old content; closing without commit(), or the program ending first,
  // removes the temporary. Reports as open does, with the system's reason
  // ("Could not open file %s: %s\n"); a folder or a file that may not be
  // written cannot be opened.
  int open_replacement(const std::string& name);
  // Takes over a stream opened for reading (as a file of that name).
  int attach(std::FILE* stream, const std::string& name);

  // Closes the stream, unless it is one of the standard streams. An open
  // replacement is dropped, its named file left as it was.
  void close();
  // Writes out what is buffered and, for a replacement, renames it over the
  // named file. 1, or 0 after a report (code 3, "Error writing file %s: %s\n"
  // with the name and the system's reason); on failure the named file is
  // left as it was.
  int commit();

  bool is_open() const { return stream_ != nullptr; }
  // The file's size in bytes, for room to be set aside ahead of reading; -1
  // when it is not open or no regular file (a pipe, a device).
  std::int64_t size() const;
  const std::string& name() const { return name_; }

  // Reads the next line as the C library's fgets with a buffer of
  // buffer_size bytes does: at most buffer_size - 1 characters, the line end
  // included when it fits, the rest of a longer line left for the next read.
  // The line is taken up to its first NUL byte, as C code sees it. False at
  // the end of the file.
  bool read_line(std::string& line, std::size_t buffer_size);
  // The same line as a view into the file's own buffer, valid until the next
  // read or close. Most lines of a pedigree file are short: in a block with
  // no NUL byte, a line that ends within the next short_line bytes is taken
  // here, eight bytes at a time.
  bool next_line(std::string_view& line, std::size_t buffer_size) {
    if constexpr (std::endian::native == std::endian::little) {
      if (nul_free_ && block_end_ - block_position_ >= short_line && buffer_size > short_line + 1) {
        char* start = block_.data() + block_position_;
        // An empty line (LF or CR LF): the text lines that a record does not use.
        std::size_t empty = start[0] == '\n' ? 1 : start[0] == '\r' && start[1] == '\n' ? 2 : 0;
        if (empty) {
          start[0] = '\n';
          block_position_ += empty;
          ++line_number_;
          line = std::string_view(start, 1);
          return true;
        }
        for (std::size_t word_at = 0; word_at < short_line; word_at += 8) {
          std::uint64_t word;
          std::memcpy(&word, start + word_at, 8);
          std::uint64_t feeds = zero_bytes(word ^ (ones * '\n'));
          if (!feeds) continue;
          std::size_t at = word_at + std::size_t(std::countr_zero(feeds)) / 8;
          std::size_t length = at + 1;
          if (at > 0 && start[at - 1] == '\r') start[at - 1] = '\n', length = at;
          block_position_ += at + 1;
          ++line_number_;
          line = std::string_view(start, length);
          return true;
        }
      }
    }
    return take_line(line, buffer_size);
  }
  // When the next characters are a line end (LF or CR LF), reads them as
  // the end of the line read last and gives true.
  bool skip_line_end();
  // How many reads of read_line have given a line.
  long line_number() const { return line_number_; }

  // Asked before the first read: a file that is well-formed UTF-8 and holds
  // a character of more than one byte is read as UTF-8, its lines given in
  // code page 437, "?" for each character that code page 437 lacks (these
  // are in foreign(), for the texts taken from the lines). Any other file is
  // read byte for byte, as ever. Until the first byte of 128 or more the two
  // read alike; there the rest of the file is read at once, to be checked.
  // Asked once reading has begun, it changes nothing.
  void read_utf8_files() { utf8_wanted_ = utf8_wanted_ || (block_end_ == 0 && !ended_); }
  // Whether the file is being read as UTF-8.
  bool read_as_utf8() const { return utf8_; }
  // The characters that code page 437 lacks, in the lines read so far.
  const foreign_source& foreign() const { return foreign_; }
  // The texts that records write (tab_person::output) are written as UTF-8.
  void write_utf8(bool utf8) { write_utf8_ = utf8; }
  bool writes_utf8() const { return write_utf8_; }

  // Formatted write of the program's own format; each "\n" is written as CR LF.
  int print(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Writes the text as it is, each "\n" as CR LF.
  void write(std::string_view text);
  bool has_write_error() const;
  // The system's reason for the first write that failed (EIO where it gave
  // none), or 0.
  int write_error() const;

 private:
  static constexpr std::size_t short_line = 32;
  static constexpr std::uint64_t ones = 0x0101010101010101;
  // The high bit of each byte of the word that is 0 (and of none before the first).
  static constexpr std::uint64_t zero_bytes(std::uint64_t word) { return (word - ones) & ~word & (ones << 7); }
  // Bytes kept after the end of what is read, so that a line near it may be
  // looked through eight bytes at a time.
  static constexpr std::size_t slack = 8;

  bool take_line(std::string_view& line, std::size_t buffer_size);
  int take_name(const std::string& name);
  int start(std::FILE* stream);
  // Reads on until the buffer holds at least wanted bytes or the file has ended.
  void fill(std::size_t wanted);
  // Of the bytes read into the block from `from` on: at the first byte of
  // 128 or more, reads the rest of the file and, if it is UTF-8, turns it
  // into code page 437 in the block.
  void look_for_utf8(std::size_t from);
  void read_rest();
  void note_end();

  std::FILE* stream_ = nullptr;
  std::string name_;
  // The new version being written; it owns the stream.
  std::optional<platform::replacement_file> replacement_;
  std::vector<char> block_;
  std::size_t block_position_ = 0;
  std::size_t block_end_ = 0;
  bool ended_ = false;     // nothing more to read from the stream
  bool nul_free_ = false;  // no NUL byte among the bytes in the block
  int write_error_ = 0;    // the system's error number of the first write that failed
  long line_number_ = 0;
  std::string crlf_text_;
  bool utf8_wanted_ = false;
  bool utf8_decided_ = false;
  bool utf8_ = false;
  bool write_utf8_ = false;
  foreign_source foreign_;
};
