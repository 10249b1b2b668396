#pragma once
// The drawing primitives that a table cell calls to draw itself into a
// picture. The bitmap diagram writer implements them; the writer supplies the
// rectangle of the cell being drawn.

#include <span>
#include <string_view>

#include "platform/cp437.h"

class cell_painter {
 public:
  cell_painter(bool conceal_sex, bool conceal_diagnosis)
      : conceal_sex_(conceal_sex), conceal_diagnosis_(conceal_diagnosis) {}
  cell_painter(const cell_painter&) = delete;
  cell_painter& operator=(const cell_painter&) = delete;
  virtual ~cell_painter() = default;

  // A line in unit-cell coordinates: x 0 is the cell's left edge and 1 its
  // right edge, y 0 its lower edge and 1 its upper edge; a y of exactly 0 is
  // the lower end of the cell's whole band, below the text lines and extra
  // lines that hang under it, so that the line joins the cell below. Ink 1
  // draws in the foreground colour, ink 0 erases.
  virtual int line(float x1, float y1, float x2, float y2, int ink) = 0;
  // Person symbols. diagnosis modulo 100 (0 to 9) selects the shading; 100
  // or more marks the person as dead.
  virtual int male(int diagnosis) = 0;
  virtual int female(int diagnosis) = 0;
  virtual int unknown_sex(int diagnosis) = 0;
  // A horizontal line through the middle of the cell, hopping over a
  // vertical line that crosses it.
  virtual int spouse_line() = 0;
  // A line of code page 437 text under the cell: line 0 is the symbol's own
  // label position, lines 1, 2, ... go downwards. foreign: the characters
  // that code page 437 lacks, each standing as "?" at its place in the text.
  virtual int text(std::string_view text, int line_number,
                   std::span<const platform::foreign_character> foreign = {}) = 0;

  // Person symbols take the unknown-sex shape.
  bool conceal_sex() const { return conceal_sex_; }
  // Person symbols lose their shading; the death mark stays.
  bool conceal_diagnosis() const { return conceal_diagnosis_; }

 private:
  bool conceal_sex_;
  bool conceal_diagnosis_;
};
