#pragma once
// Dot-matrix printers with Epson ESC/P bit-image graphics: the 9-pin printer
// prints lines of 8-dot columns, the 24-pin printer gathers three such lines
// into one band of 24-dot columns. The IBM flag adds the set-up that
// IBM-compatible printers need to take the line spacing.

#include <array>
#include <cstdint>
#include <vector>

#include "printer/printer.h"

class dot_matrix_printer : public printer {
 public:
  // The longest line a graphics command can announce.
  static constexpr int longest_line = 65535;

  // Lines go out in order; x and y are not used.
  int poke(const sprite& source, int x, int y) override;
  int begin_page() override;

 protected:
  dot_matrix_printer(const std::string& file, bool portrait, int margin, int line_spacing, int line_feed,
                     bool low_density);

  bool low_density_;
  std::vector<std::uint8_t> line_buffer_;
  std::uint8_t* line_ = nullptr;  // the line being sent

 private:
  int print_portrait(const sprite& source);
  int print_landscape(const sprite& source);
  // Sends the line of n bytes through begin_line, send_line and end_line.
  int send(std::uint8_t* line, int n);
};

// The 9-pin printer.
class epson_printer : public dot_matrix_printer {
 public:
  epson_printer(const std::string& file, bool portrait, int margin, int line_spacing, int line_feed, bool low_density,
                bool ibm);
  ~epson_printer() override;

  int begin_page() override;
  int begin_line(int n) override;
  int send_line(int n) override;
  int end_line() override;

 protected:
  // margin spaces, then ESC * m n1 n2 (or ESC L n1 n2 for m < 0).
  void graphics_command(int mode, int n);
  void line_end();

  bool ibm_;
};

// The 24-pin printer.
class hires_epson_printer : public epson_printer {
 public:
  hires_epson_printer(const std::string& file, bool portrait, int margin, int line_spacing, int line_feed,
                      bool low_density, bool ibm);
  ~hires_epson_printer() override;

  int end_page() override;
  int begin_line(int n) override;
  int send_line(int n) override;
  int end_line() override;

 protected:
  void finish() override;

 private:
  // Prints the band in progress, its missing lines blank; the band is then empty.
  void print_band();

  std::array<std::vector<std::uint8_t>, 3> band_;
  int lines_in_band_ = 0;
};
