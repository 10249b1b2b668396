#pragma once
// The cell objects of the layout table. Each shows itself in both kinds of
// diagram: as lines of code page 437 characters in the text diagram, and
// through the painter's primitives in the bitmap diagram. Person cells show a
// member of the pedigree; line pieces are fixed fragments of the marriage,
// sibship and descent lines; text cells show a free text (keys).

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "layout/cell_painter.h"

class tab_person;

using foreign_characters = std::vector<platform::foreign_character>;

class symbol {
 public:
  symbol(const symbol&) = delete;
  symbol& operator=(const symbol&) = delete;

  // Appends line `line` of the cell's text: exactly |width| characters.
  // reference chooses which line shows the middle of a line piece's picture
  // and repeat how often the picture's first character is written; person
  // cells use neither. The characters that code page 437 lacks among those
  // appended (texts read from a UTF-8 file), when foreign is given, are
  // appended to it, their places counted in the buffer.
  virtual void render_text(int reference, int repeat, int width, int line, std::string& buffer,
                           foreign_characters* foreign = nullptr) const = 0;
  // Draws the cell into the painter's current cell rectangle.
  virtual int draw_on(cell_painter& painter) const = 0;
  // Undoes what the layout recorded about the cell, before it is destroyed.
  virtual void release() = 0;
  // A person cell, with text lines under its symbol.
  virtual bool is_person() const = 0;
  virtual ~symbol() = default;

  // Whether a horizontal line drawn further down in the same column hops
  // over the vertical line of this cell: 1, 0 or -1 (see the pieces).
  int crossing() const { return crossing_; }

  // 0 normally; repeated_mark on the cell of a person met a second time.
  static constexpr int repeated_mark = 3;
  int mark = 0;

 protected:
  explicit symbol(int crossing) : crossing_(crossing) {}

 private:
  int crossing_;
};

// One stroke of a line piece in unit-cell coordinates (see cell_painter::line).
struct segment {
  float x1, y1, x2, y2;
  int ink = 1;
};

// Everything that makes a line piece what it is.
struct piece_shape {
  unsigned char character;   // box-drawing character, code page 437
  unsigned char picture[9];  // three rows of three characters, top row first
  int crossing;
  std::span<const segment> segments;
  bool spouse_line;  // drawn with the painter's spouse_line, not with segments
};

// Which of the sixteen line pieces (below) a line_symbol is, or a text cell:
// what the standard notation's marks tell the pieces apart by.
enum class piece : unsigned char {
  text,
  above_child,
  first_marriage_lo_half,
  first_marriage_hi_half,
  middle_marriage_lo_half,
  middle_marriage_hi_half,
  last_marriage_lo_half,
  last_marriage_hi_half,
  only_marriage,
  many_children,
  only_child,
  between_spouses_lo_half,
  between_spouses_hi_half,
  between_sibs,
  first_sib,
  mid_sib,
  last_sib,
};

// A piece with a character and a picture.
class line_symbol : public symbol {
 public:
  // The picture renderer: the top picture row for lines before reference,
  // the middle row for the reference line, the bottom row after it; the
  // row's first character min(repeat, width) times, its middle character
  // once, its last character up to the width.
  void render_text(int reference, int repeat, int width, int line, std::string& buffer,
                   foreign_characters* foreign = nullptr) const override;
  // The piece's segments, or the painter's spouse_line.
  int draw_on(cell_painter& painter) const override;
  void release() override { mark = 0; }
  bool is_person() const override { return false; }

  // A text cell has no character, picture or segments: 0, none and empty.
  unsigned char character() const { return shape_ ? shape_->character : 0; }
  const unsigned char* picture() const { return shape_ ? shape_->picture : nullptr; }
  std::span<const segment> segments() const { return shape_ ? shape_->segments : std::span<const segment>(); }
  bool uses_spouse_line() const { return shape_ && shape_->spouse_line; }
  piece kind() const { return kind_; }

 protected:
  line_symbol(const piece_shape& shape, piece kind) : symbol(shape.crossing), shape_(&shape), kind_(kind) {}
  line_symbol() : symbol(0), shape_(nullptr), kind_(piece::text) {}

 private:
  const piece_shape* shape_;
  piece kind_;
};

// The sixteen line pieces. The four lower marriage halves are made with or
// without children, which chooses their character, picture and crossing flag.

// Carries a long line through a row.
class symbol_above_child final : public line_symbol {
 public:
  symbol_above_child();
};
class symbol_first_marriage_lo_half final : public line_symbol {
 public:
  explicit symbol_first_marriage_lo_half(bool with_children);
};
class symbol_first_marriage_hi_half final : public line_symbol {
 public:
  symbol_first_marriage_hi_half();
};
class symbol_middle_marriage_lo_half final : public line_symbol {
 public:
  explicit symbol_middle_marriage_lo_half(bool with_children);
};
class symbol_middle_marriage_hi_half final : public line_symbol {
 public:
  symbol_middle_marriage_hi_half();
};
class symbol_last_marriage_lo_half final : public line_symbol {
 public:
  explicit symbol_last_marriage_lo_half(bool with_children);
};
class symbol_last_marriage_hi_half final : public line_symbol {
 public:
  symbol_last_marriage_hi_half();
};
class symbol_only_marriage final : public line_symbol {
 public:
  explicit symbol_only_marriage(bool with_children);
};
// Where the descent from a couple meets its sibship line.
class symbol_many_children final : public line_symbol {
 public:
  symbol_many_children();
};
// Turns the descent of a one-child couple towards its child; in an extra
// line, the corner where a long line turns towards a child placed earlier.
class symbol_only_child final : public line_symbol {
 public:
  symbol_only_child();
};
// The three horizontal runs that the bitmap writer draws with its hop.
class symbol_between_spouses_lo_half final : public line_symbol {
 public:
  symbol_between_spouses_lo_half();
};
class symbol_between_spouses_hi_half final : public line_symbol {
 public:
  symbol_between_spouses_hi_half();
};
class symbol_between_sibs final : public line_symbol {
 public:
  symbol_between_sibs();
};
// The pieces that hang the children from the sibship line.
class symbol_first_sib final : public line_symbol {
 public:
  symbol_first_sib();
};
class symbol_mid_sib final : public line_symbol {
 public:
  symbol_mid_sib();
};
class symbol_last_sib final : public line_symbol {
 public:
  symbol_last_sib();
};

// A free text, for keys. Its text in a text diagram is the label on line 0,
// cut or padded to the width, and blanks on the other lines.
class string_symbol final : public line_symbol {
 public:
  // foreign: the characters that code page 437 lacks, each standing as "?"
  // in the label (one read from a UTF-8 file).
  explicit string_symbol(std::string label, foreign_characters foreign = {})
      : label_(std::move(label)), foreign_(std::move(foreign)) {}
  void render_text(int reference, int repeat, int width, int line, std::string& buffer,
                   foreign_characters* foreign = nullptr) const override;
  // The painter's text with the label at line 0.
  int draw_on(cell_painter& painter) const override;
  const std::string& label() const { return label_; }
  const foreign_characters& foreign() const { return foreign_; }

 private:
  std::string label_;
  foreign_characters foreign_;
};

// Shows a member of the pedigree; refers to it, does not own it.
class person_ptr final : public symbol {
 public:
  explicit person_ptr(tab_person& subject) : symbol(0), subject_(&subject) {}
  // Line 0 is the identifier (and the gender letter after a blank when the
  // width allows); a negative width asks for the right-hand part of the
  // identifier, with leading zeros suppressed when it holds no "-". Line l
  // from 1 to 10 is the person's text line l.
  void render_text(int reference, int repeat, int width, int line, std::string& buffer,
                   foreign_characters* foreign = nullptr) const override;
  // The person's symbol by gender: unknown_sex (also when the sex is
  // concealed), male or female, with the diagnosis rounded down to whole
  // hundreds when it is concealed.
  int draw_on(cell_painter& painter) const override;
  // Resets the person's layout marks.
  void release() override;
  bool is_person() const override { return true; }

  tab_person& subject() const { return *subject_; }

 private:
  tab_person* subject_;
};
