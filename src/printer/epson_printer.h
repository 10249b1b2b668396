#pragma once
// Dot-matrix printers with Epson ESC/P bit-image graphics: the 9-pin printer
// prints lines of 8-dot columns, the 24-pin printer gathers three such lines
// into one band of 24-dot columns. The IBM flag adds the set-up that
// IBM-compatible printers need to take the line spacing.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "printer/printer.h"

class dot_matrix_printer : public printer {
 public:
  // The longest line a graphics command can announce.
  static constexpr int longest_line = 65535;

  // Lines go out in order; x and y are not used.
  int print_rows(const picture_rows& source, int x, int y) override;
  int begin_page() override;

 protected:
  dot_matrix_printer(const std::string& file, bool portrait, int margin, int line_spacing, int line_feed,
                     bool low_density, int lines_per_band);

  // Lines of the band in progress, already sent; a band is printed when it
  // holds lines_per_band_ of them.
  virtual int lines_held() const { return 0; }
  // The bytes before and after a band of n dot columns (on the 9-pin printer
  // a band is one line), as the printer frames it.
  virtual std::string band_start(int n) const = 0;
  virtual std::string band_end() const = 0;
  // Prints a whole band of n dot columns: the bytes of column j, the top
  // line's first, from columns + j * lines_per_band_.
  void send_band(const std::uint8_t* columns, int n);

  bool low_density_;
  const int lines_per_band_;  // 1, or 3 on the 24-pin printer
  std::vector<std::uint8_t> line_buffer_;
  std::uint8_t* line_ = nullptr;  // the line being sent

 private:
  int print_portrait(const picture_rows& source);
  int print_landscape(const picture_rows& source);
  // Room in the output for count whole bands of n dot columns, framed, band k's
  // bytes at the result + k * stride(n); none after a report.
  std::uint8_t* band_space(int count, int n);
  std::size_t stride(int n) const { return framing_size_ + std::size_t(lines_per_band_) * std::size_t(n); }
  // The bands made in that room, with bytes 1A as 0A, go out.
  void send_bands(std::uint8_t* bands, int count, int n);
  // Sends one line of n bytes, with bytes 1A as 0A, through begin_line,
  // send_line and end_line (to a band in progress).
  int send_line_alone(std::uint8_t* bytes, int n);

  std::size_t framing_size_ = 0;  // of band_start and band_end, at the last band_space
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
  epson_printer(const std::string& file, bool portrait, int margin, int line_spacing, int line_feed, bool low_density,
                bool ibm, int lines_per_band);
  std::string band_start(int n) const override;
  std::string band_end() const override;
  // margin spaces, then ESC * m n1 n2 (or ESC L n1 n2 for m < 0).
  std::string graphics_command(int mode, int n) const;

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
  int lines_held() const override { return lines_in_band_; }
  std::string band_start(int n) const override;

 private:
  // Prints the band in progress, its missing lines blank; the band is then empty.
  void print_band();

  std::array<std::vector<std::uint8_t>, 3> band_;
  int lines_in_band_ = 0;
};
