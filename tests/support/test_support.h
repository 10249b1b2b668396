#pragma once
// Helpers for tests: scratch folders, running the real programs, the error
// reporter's reports caught, and small pictures written and read byte by byte
// without the picture library.

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "shared/error_reporter.h"

namespace test_support {

// The folder of the built programs (build/bin).
std::string program_folder();
std::string program_path(const std::string& name);

struct run_result {
  int exit_status = -1;  // -1: did not end by itself (killed after the timeout) or by a signal
  int signal = 0;
  std::string out;
  std::string err;
};

struct run_options {
  std::string folder;                              // working folder; empty: the current one
  std::map<std::string, std::string> environment;  // added to (or replacing) the test's own
  std::string input;                               // standard input
  int timeout_seconds = 60;
};

// Runs a program in a new session with no controlling terminal.
run_result run(const std::string& program, const std::vector<std::string>& arguments, const run_options& options = {});

// What a shell command line writes to its standard output (and, with 2>&1 in
// it, to its standard error), as tmux's commands answer.
std::string output_of(const std::string& command);

// A fresh empty folder, removed with its contents when the object goes.
class scratch_folder {
 public:
  scratch_folder();
  ~scratch_folder();
  scratch_folder(const scratch_folder&) = delete;
  scratch_folder& operator=(const scratch_folder&) = delete;
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Makes the folder the current one while it lives; the one before comes back after.
class current_folder {
 public:
  explicit current_folder(const std::string& folder);
  ~current_folder();
  current_folder(const current_folder&) = delete;
  current_folder& operator=(const current_folder&) = delete;

 private:
  std::string previous_;
};

std::string read_file(const std::string& path);
// The sections of an ELF file that a stripped program has no more (its
// symbol table, its debugging information), by name, one a line; empty
// when there are none (or the file is no ELF file).
std::string elf_sections_of_debugging(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);
bool file_exists(const std::string& path);
std::vector<std::string> folder_names(const std::string& folder);

// While it lives, no report of the error reporter is shown or ends the test:
// each is kept, with its code, in list. When it goes, the reporter's printing,
// exiting and handler are put back exactly as they were. The code recorded is
// cleared at both ends.
class captured_errors {
 public:
  struct report {
    int code = 0;
    std::string text;
    bool operator==(const report&) const = default;
  };

  captured_errors();
  ~captured_errors();
  captured_errors(const captured_errors&) = delete;
  captured_errors& operator=(const captured_errors&) = delete;

  // Each report as "code: text".
  std::vector<std::string> reports() const;
  std::vector<std::string> texts() const;
  // The text of the last report, empty when there is none.
  std::string last() const;

  std::vector<report> list;

 private:
  error_modes modes_;
};

std::ostream& operator<<(std::ostream& out, const captured_errors::report& r);

// A picture as rows of pixels, top row first; true is ink (black).
struct pixels {
  int width = 0;
  int height = 0;
  std::vector<std::vector<bool>> rows;
  bool at(int x, int row_from_top) const { return rows[std::size_t(row_from_top)][std::size_t(x)]; }
  bool operator==(const pixels&) const = default;
};

pixels blank_pixels(int width, int height);
// A reproducible pattern of ink that differs from row to row and column to column.
pixels pattern_pixels(int width, int height, unsigned seed);
// The bytes of an MSP version 1 file as the format defines them.
std::string msp_bytes(const pixels& picture);
pixels pixels_from_msp(const std::string& bytes);
// A raw PBM picture (P4), as the graphics screen's snapshots are; true is a set bit (black).
pixels pixels_from_pbm(const std::string& bytes);
// A PNG picture made by hand from the format's rules, for the readers'
// tests: the header as given, each row stored unfiltered and the rows
// compressed together with zlib, a palette and a transparency chunk where
// given. cut_at, when not npos, keeps only that many bytes of the file.
struct png_parts {
  std::uint32_t width = 0, height = 0;
  int bit_depth = 1;
  int colour_type = 0;  // 0 grey, 2 colour, 3 palette, 4 grey and alpha, 6 colour and alpha
  int interlace = 0;
  std::vector<std::string> rows;  // the bytes of each row as stored
  std::string palette;            // PLTE: red, green, blue of each colour; none when empty
  std::string transparency;       // tRNS; none when empty
  std::size_t cut_at = std::string::npos;
};
std::string png_bytes(const png_parts& parts);
// A 1-bit grey PNG of the picture, as the picture tools write one.
std::string png_bytes(const pixels& picture);
// One chunk of a PNG file: its length, type, data and CRC.
std::string png_chunk(const std::string& type, const std::string& data);

// A short description of where two pictures differ, empty when equal.
std::string difference(const pixels& expected, const pixels& actual);

}  // namespace test_support
