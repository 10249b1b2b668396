#pragma once
// HP LaserJet: PCL raster graphics at 75, 150 or 300 dots per inch, each
// sprite placed on the page by cursor positioning in decipoints.

#include "printer/printer.h"

class hp_printer : public laser_printer {
 public:
  // A y offset of exactly -99 stands for none: 72 in portrait, 720 in landscape.
  hp_printer(const std::string& file, bool portrait, float x_offset, float y_offset, bool high_resolution,
             bool low_density);
  ~hp_printer() override;

  int print_rows(const picture_rows& source, int x, int y) override;
  int begin_page() override;
  int end_page() override;
  int begin_line(int n) override;
  int send_line(int n) override;

  int dots_per_inch() const { return low_density_ ? 75 : high_resolution_ ? 300 : 150; }

 protected:
  void finish() override;
  const std::string* raw_line_start(int bytes) override;

 private:
  float x_offset_, y_offset_;
  bool high_resolution_, low_density_;
  std::string line_command_;  // the command before a line of line_command_length_ pixels
  int line_command_length_ = -1;
};
