#pragma once
// PNG pictures, read and written through libpng a row at a time from the
// top down, so that pictures far larger than memory go through as MSP ones
// do.
//
// Read: black and white and greyscale pictures of any depth, where a grey at
// or above half of white (128 of 255, 8 of 15, 2 of 3, 32768 of 65535) is
// white paper and a darker one ink, and palettes whose colours are all greys,
// taken the same way. Refused, each with its own message: colour, an alpha
// channel or a transparent colour, interlacing, and pictures larger than
// 65535 x 65535 pixels. Written: 1-bit greyscale, where a set bit is white
// paper, so that its rows are the bytes of an MSP file's rows.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "shared/picture_file.h"

class sprite;

// A PNG picture in a file, read in order: rows above the ones read last are
// read by starting again from the top. It is only read; poke is refused.
class png_file : public picture_file {
 public:
  png_file();
  ~png_file() override;
  png_file(const png_file&) = delete;
  png_file& operator=(const png_file&) = delete;

  // Whether the bytes begin with the PNG signature.
  static bool has_signature(const std::uint8_t* bytes, std::size_t count);

  // Opens the picture and reads what comes before its rows: its size and
  // kind. 1, or 0 after a report.
  int open(const std::string& name);
  void close() override;
  bool is_open() const override { return fd_ >= 0; }
  const std::string& name() const override { return name_; }

  int read_rows(int top_y, int rows, int x, int bytes, const row_to& to) override;
  int check_whole() override;

  // Refused: "Can't poke a PNG picture", code 1.
  int poke(const sprite& source, int x, int y) override;
  int peek(sprite& destination, int x1, int y1, int x2, int y2) override;
  int height() const override { return height_; }
  int width() const override { return width_; }

 private:
  class decoder;

  // Reads from the top of the file up to the first row. 1, or 0 after a report.
  int start_reading();
  // 1 for a picture of a size and kind that is read, else 0 after a report.
  int can_read(std::uint32_t width, std::uint32_t height, int colour_type, int interlace) const;
  // The next row into row_, and the end of the picture after the last one.
  // 1, or 0 after a report.
  int next_row();
  // Reports what made the reading fail, in what comes before the rows or after.
  int report_failure(bool in_header = false);

  std::unique_ptr<decoder> decoder_;
  std::string name_;
  int fd_ = -1;
  int height_ = 0;
  int width_ = 0;
  int next_row_ = 0;               // counted from the top: the row the decoder gives next
  std::vector<std::uint8_t> row_;  // the row read last, width / 8 bytes as the file means them
};

// A new 1-bit PNG picture, written a row at a time from the top down. The
// rows are given as the files hold them (a set bit is white paper). A file
// that cannot seek (a FIFO, a device) takes it as well as any other.
class png_writer {
 public:
  png_writer();
  // Without finish, the file is closed as far as it was written.
  ~png_writer();
  png_writer(const png_writer&) = delete;
  png_writer& operator=(const png_writer&) = delete;

  // Creates (or truncates) the file and writes what comes before the rows.
  // 1, or 0 after a report.
  int create(int height, int width, const std::string& name);
  // The same in a file already open for writing, which the writer closes.
  int create(int height, int width, int fd, const std::string& name);
  // Writes rows of width / 8 bytes, which must be the next ones: top_y is the
  // row below the last one written (the top row, height - 1, at first). 1,
  // or 0 after a report.
  int write_rows(int top_y, int rows, const picture_file::row_from& from);
  // The same with rows of ink bits, as a sprite holds them.
  int write_ink_rows(int top_y, int rows, const picture_file::row_from& from);
  // Writes the end of the picture, which must have all its rows, and closes
  // the file. 1, or 0 after a report.
  int finish();

  int height() const { return height_; }
  int width() const { return width_; }
  const std::string& name() const { return name_; }

 private:
  class encoder;

  int start(int height, int width);
  int put_rows(int top_y, int rows, const picture_file::row_from& from, bool ink);
  // code_from_system: a write the system refused reports its error number as the code.
  int report_failure(const char* operation, bool code_from_system);

  std::unique_ptr<encoder> encoder_;
  std::string name_;
  int height_ = 0;
  int width_ = 0;
  int next_row_ = 0;  // counted from the top: the row to write next
};

// The whole of a picture written as a new 1-bit PNG picture of that name:
// a sprite (in ink) or a picture file read a band of rows at a time, as a
// bitmap writer keeps its picture in memory or in a work file. 1, or 0 after
// a report.
int write_png(const std::string& name, const sprite& picture);
int write_png(const std::string& name, picture_file& picture);
// The same into a file already open for writing on fd (which is closed)
// under that name.
int write_png(int fd, const std::string& name, const sprite& picture);
int write_png(int fd, const std::string& name, picture_file& picture);
