#pragma once
// A printer is a bitmap that pictures are poked into: each poke turns a
// sprite into the printer's own commands, written to its output. In sprites a
// set bit is ink. Pictures are printed upright (portrait) or turned a quarter
// turn clockwise (landscape: the picture's left column is the first line, its
// bottom row the start of every line).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "printer/printer_output.h"
#include "shared/bitmap.h"
#include "shared/picture_rows.h"

class printer : public bitmap {
 public:
  printer(const printer&) = delete;
  printer& operator=(const printer&) = delete;

  // Prints the sprite: print_rows of its rows.
  int poke(const sprite& source, int x, int y) final;
  // Prints the rows as a poke of a sprite holding them would.
  virtual int print_rows(const picture_rows& source, int x, int y) = 0;
  // Refused for every printer: "Can't peek printer", code 1.
  int peek(sprite& destination, int x1, int y1, int x2, int y2) override;
  int height() const override { return 0; }
  int width() const override { return 0; }
  // Without close() the stream is dropped: a regular output file is left as
  // it was and nothing goes to the spooler.
  ~printer() override;

  virtual int begin_page() = 0;
  // Finishes the page's content without ejecting it.
  virtual int end_page();
  // end_page if the page is not ended, then ejects it.
  virtual int form_feed();
  // One output line: n is its length in pixels (laser) or bytes (dot matrix).
  virtual int begin_line(int n);
  virtual int send_line(int n);
  virtual int end_line();

  // Finishes the page as the printer does at its end, then delivers the whole
  // stream. 1, or 0 after a report.
  int close();
  // Whether the output could be opened.
  bool is_open() const { return out_ != nullptr; }
  bool is_portrait() const { return portrait_; }

 protected:
  printer(const std::string& file, bool portrait);
  // What each printer writes at its end before the output is closed.
  virtual void finish() {}
  // begin_page when the page has not been started.
  void start_page();
  // Writes the byte stream's bytes (nothing when the output is not open).
  void write(const void* bytes, std::size_t count);
  void put(std::uint8_t byte);
  void print(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void flush();

  std::unique_ptr<printer_output> out_;
  bool portrait_;
  int margin_ = 0;
  int line_spacing_ = 0;
  int line_feed_ = 0;
  bool page_started_ = false;
  bool page_ended_ = false;
  bool closed_ = false;
};

// Laser printers take raster lines: in portrait the sprite's rows from the
// top, in landscape its columns from the left, each read from the bottom row
// up, eight pixels to a byte.
class laser_printer : public printer {
 public:
  int print_rows(const picture_rows& source, int x, int y) override;
  int begin_page() override;
  int end_page() override;
  int form_feed() override;

 protected:
  using printer::printer;
  // The raster engine over the rows first_row .. first_row + rows - 1 of
  // source, counted from the top: each line is prepared in line_ (in the
  // source's sense, line_to_ink_) and given to begin_line, send_line and
  // end_line. 1, or 0 after a report.
  int raster(const picture_rows& source, int first_row, int rows);
  int raster_turned(const picture_rows& source, int first_row, int rows);
  // The turned lines of columns byte columns from first, in ink, straight
  // into the output, each after start (see raw_line_start).
  int send_raw_lines(const std::uint8_t* const* upward, int bytes, int first, int columns, const std::string& start,
                     std::uint8_t to_ink);
  // Sends count lines of bytes each, lying one after another from lines:
  // begin_line, send_line and end_line for each. A printer may send them
  // at once, with the same bytes.
  virtual void send_lines(const std::uint8_t* lines, int count, int bytes);
  // For a printer that sends raster lines of that many bytes as they are,
  // each after the same command: the command (begin_line's bytes; send_line
  // and end_line then add nothing but the line). None for any other printer.
  virtual const std::string* raw_line_start(int) { return nullptr; }
  // Bytes of one raster line of that many rows.
  int line_bytes(int source_width, int rows) const { return portrait_ ? source_width / 8 : (rows - 1) / 8 + 1; }

  const std::uint8_t* line_ = nullptr;  // the line being sent
  std::uint8_t line_to_ink_ = 0;        // what its bytes are xor-ed with to give ink bits
  std::vector<std::uint8_t> rotation_;  // the lines of a block of byte columns, turned
};
