/*
 * Turns the cells of a laid-out table into output in two ways: render_text appends one text line
 * of a cell to a buffer, and draw_on sends the cell to a cell_painter. Line pieces take both forms
 * from constant shapes chosen in their constructors, a picture of three by three characters for
 * text and a list of strokes for the painter. Strings and persons fit their texts to the cell's
 * width through shared helpers, which also report foreign characters at their places in the
 * buffer. The buffer is only appended to, so each of those places is counted from its length
 * before the call.
 */
#include "layout/symbol.h"

#include <algorithm>
#include <cstdlib>

#include "pedigree/person.h"

namespace {

// Code page 437 box-drawing characters.
// clang-format off
constexpr unsigned char blank = 0x20;
constexpr unsigned char vertical = 0xB3;           // │
constexpr unsigned char vertical_left = 0xB4;      // ┤
constexpr unsigned char down_left = 0xBF;          // ┐
constexpr unsigned char up_right = 0xC0;           // └
constexpr unsigned char horizontal_up = 0xC1;      // ┴
constexpr unsigned char vertical_right = 0xC3;     // ├
constexpr unsigned char horizontal = 0xC4;         // ─
constexpr unsigned char cross = 0xC5;              // ┼
constexpr unsigned char up_left = 0xD9;            // ┘
constexpr unsigned char down_right = 0xDA;         // ┌

// Strokes, in the order in which the pieces draw them.
constexpr segment above_child_strokes[] = {{0.5f, 0.0f, 0.5f, 1.0f}};
// The stroke down to y 0 has to stay last here, in later_lo_strokes and in only_marriage_strokes,
// because the shapes without children are cut from the front of the same lists.
constexpr segment first_lo_strokes[] = {{0.0f, 0.5f, 1.0f, 0.5f}, {0.2f, 0.5f, 0.2f, 1.0f}, {0.5f, 0.5f, 0.5f, 0.0f}};
constexpr segment first_hi_strokes[] = {{0.2f, 0.5f, 1.0f, 0.5f}, {0.2f, 0.5f, 0.2f, 0.0f}};
constexpr segment later_lo_strokes[] = {{0.2f, 0.5f, 1.0f, 0.5f}, {0.2f, 0.5f, 0.2f, 1.0f}, {0.5f, 0.5f, 0.5f, 0.0f}};
constexpr segment middle_hi_strokes[] = {{0.0f, 0.5f, 1.0f, 0.5f}, {0.2f, 0.5f, 0.2f, 0.0f}};
constexpr segment last_hi_strokes[] = {{0.2f, 0.5f, 0.2f, 0.0f}, {0.0f, 0.5f, 0.2f, 0.5f}};
constexpr segment only_marriage_strokes[] = {{0.0f, 0.5f, 1.0f, 0.5f}, {0.5f, 0.5f, 0.5f, 0.0f}};
constexpr segment many_children_strokes[] = {{0.0f, 0.5f, 1.0f, 0.5f}, {0.5f, 0.5f, 0.5f, 1.0f}};
// The only list that gives a stroke its ink explicitly; draw_on hands that value on to
// painter.line with the coordinates.
constexpr segment only_child_strokes[] = {{0.5f, 0.0f, 0.5f, 0.5f, 0}, {0.0f, 0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f, 1.0f}};
constexpr segment first_sib_strokes[] = {{0.5f, 0.5f, 1.0f, 0.5f}, {0.5f, 0.5f, 0.5f, 0.0f}};
constexpr segment mid_sib_strokes[] = {{0.0f, 0.5f, 1.0f, 0.5f}, {0.5f, 0.5f, 0.5f, 0.0f}};
constexpr segment last_sib_strokes[] = {{0.0f, 0.5f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.5f, 0.0f}};

// The first n strokes of a list; a lower marriage half without children
// leaves out its last stroke, the descent to the sibship line.
template <std::size_t size>
constexpr std::span<const segment> strokes(const segment (&list)[size], std::size_t n = size) {
  // The span refers to the list without copying it, so the list must outlive every shape made from
  // it, as the constants above do. n must not exceed the size of the list.
  return std::span<const segment>(list, n);
}

// Picture and strokes lie a quarter turn apart: the child's line fills the middle row of the
// picture from left to right, while its stroke runs from y 0 to y 1 at x 0.5. A change to one form
// has to be turned before it is made in the other.
constexpr piece_shape above_child{
    horizontal, {blank, blank, blank, horizontal, horizontal, horizontal, blank, blank, blank}, 0, strokes(above_child_strokes), false};
constexpr piece_shape first_lo_with{
    cross, {blank, vertical, blank, horizontal, cross, horizontal, blank, vertical, blank}, 1, strokes(first_lo_strokes), false};
// Without children the character to the right of the middle is blank, which matches the stroke
// left out, so text and drawing both end at the marriage line.
constexpr piece_shape first_lo_without{
    vertical_left, {blank, vertical, blank, horizontal, vertical_left, blank, blank, vertical, blank}, 0, strokes(first_lo_strokes, 2), false};
constexpr piece_shape first_hi{
    up_right, {blank, blank, blank, blank, up_right, horizontal, blank, vertical, blank}, 1, strokes(first_hi_strokes), false};
constexpr piece_shape later_lo_with{
    horizontal_up, {blank, blank, blank, horizontal, horizontal_up, horizontal, blank, vertical, blank}, 1, strokes(later_lo_strokes), false};
constexpr piece_shape later_lo_without{
    up_left, {blank, blank, blank, horizontal, up_left, blank, blank, vertical, blank}, 0, strokes(later_lo_strokes, 2), false};
constexpr piece_shape middle_hi{
    vertical_right, {blank, vertical, blank, blank, vertical_right, horizontal, blank, vertical, blank}, 1, strokes(middle_hi_strokes), false};
constexpr piece_shape last_hi{
    down_right, {blank, vertical, blank, blank, down_right, horizontal, blank, blank, blank}, 1, strokes(last_hi_strokes), false};
constexpr piece_shape only_marriage_with{
    vertical_right, {blank, vertical, blank, blank, vertical_right, horizontal, blank, vertical, blank}, 1, strokes(only_marriage_strokes), false};
constexpr piece_shape only_marriage_without{
    vertical, {blank, vertical, blank, blank, vertical, blank, blank, vertical, blank}, 0, strokes(only_marriage_strokes, 1), false};
constexpr piece_shape many_children{
    vertical_left, {blank, vertical, blank, horizontal, vertical_left, blank, blank, vertical, blank}, 0, strokes(many_children_strokes), false};
constexpr piece_shape only_child{
    down_left, {blank, blank, blank, horizontal, down_left, blank, blank, vertical, blank}, -1, strokes(only_child_strokes), false};
// Has no strokes because draw_on leaves this shape to painter.spouse_line(). Both halves between
// spouses and the piece between sibs share it, so a change here affects all three.
constexpr piece_shape between{
    vertical, {blank, vertical, blank, blank, vertical, blank, blank, vertical, blank}, 0, {}, true};
constexpr piece_shape first_sib{
    up_right, {blank, vertical, blank, blank, up_right, horizontal, blank, blank, blank}, 1, strokes(first_sib_strokes), false};
constexpr piece_shape mid_sib{
    vertical_right, {blank, vertical, blank, blank, vertical_right, horizontal, blank, vertical, blank}, 1, strokes(mid_sib_strokes), false};
constexpr piece_shape last_sib{
    down_right, {blank, blank, blank, blank, down_right, horizontal, blank, vertical, blank}, 1, strokes(last_sib_strokes), false};
// clang-format on

// The foreign characters of a text shown from its character `from` on,
// count of them, at the buffer's place `at`.
void add_foreign(const stored_text* text, std::size_t from, std::size_t count, std::size_t at,
                 foreign_characters* foreign) {
  // A null foreign means that the caller does not want these characters, and a null text has none
  // to give.
  if (foreign && text && text->has_foreign()) text->foreign_in(from, count, at, *foreign);
}

// Appends |width| characters of a text: its first characters (its last ones
// when from_right), blanks after it. Returns where the part shown starts in the text.
std::size_t append_fitted(std::string_view text, int width, bool from_right, std::string& buffer) {
  // The sign of the width plays no part in the size here; callers use it to choose the form of the
  // text.
  std::size_t size = std::size_t(std::abs(width));
  // With "ABCDEFG" and a width of 4, from_right gives 3 and shows "DEFG"; otherwise 0 and "ABCD".
  // A text that fits starts at 0 either way, so it is never moved to the right.
  std::size_t from = text.size() > size && from_right ? text.size() - size : 0;
  std::string_view part = text.substr(from, size);
  buffer.append(part);
  // Fills up to exactly the cell's width, which keeps the columns after it aligned. The part is
  // never longer than size, so the subtraction cannot wrap.
  buffer.append(size - part.size(), ' ');
  return from;
}

// The same for a stored text, with its foreign characters.
void append_fitted(const stored_text* text, int width, bool from_right, std::string& buffer,
                   foreign_characters* foreign) {
  // Taken before anything is appended, since foreign characters are placed relative to the start
  // of this cell's text.
  const std::size_t at = buffer.size();
  const std::size_t from = append_fitted(text ? text->view() : std::string_view(), width, from_right, buffer);
  add_foreign(text, from, std::size_t(std::abs(width)), at, foreign);
}

// The right-hand part of an identifier without "-", its leading zeros
// suppressed: a zero in the first half of the field becomes a blank, a later
// one is dropped; the rest is copied from the first character that is not
// one. Returns how many characters of the part were left out.
std::size_t append_without_leading_zeros(std::string_view part, int size, std::string& buffer) {
  std::size_t start = buffer.size();
  std::size_t position = 0;
  // With a size of 6, "000123" becomes three blanks and "123", while "000012" becomes three
  // blanks, "12" and one blank at the end, its fourth zero being dropped. A part of zeros alone
  // leaves the field blank.
  for (; position < part.size() && part[position] == '0'; ++position)
    if (int(position) < size / 2) buffer.push_back(' ');
  buffer.append(part.substr(position));
  // The part must not be longer than size, or this count would wrap. The caller passes exactly
  // size characters, and at most one blank has replaced each zero.
  buffer.append(std::size_t(size) - (buffer.size() - start), ' ');
  return position;
}

}  // namespace

symbol_above_child::symbol_above_child() : line_symbol(above_child, piece::above_child) {}
symbol_first_marriage_lo_half::symbol_first_marriage_lo_half(bool with_children)
    : line_symbol(with_children ? first_lo_with : first_lo_without, piece::first_marriage_lo_half) {}
symbol_first_marriage_hi_half::symbol_first_marriage_hi_half() : line_symbol(first_hi, piece::first_marriage_hi_half) {}
symbol_middle_marriage_lo_half::symbol_middle_marriage_lo_half(bool with_children)
    : line_symbol(with_children ? later_lo_with : later_lo_without, piece::middle_marriage_lo_half) {}
symbol_middle_marriage_hi_half::symbol_middle_marriage_hi_half()
    : line_symbol(middle_hi, piece::middle_marriage_hi_half) {}
// Shares its shapes with the lower half of a middle marriage; only the piece value tells the two
// apart.
symbol_last_marriage_lo_half::symbol_last_marriage_lo_half(bool with_children)
    : line_symbol(with_children ? later_lo_with : later_lo_without, piece::last_marriage_lo_half) {}
symbol_last_marriage_hi_half::symbol_last_marriage_hi_half() : line_symbol(last_hi, piece::last_marriage_hi_half) {}
symbol_only_marriage::symbol_only_marriage(bool with_children)
    : line_symbol(with_children ? only_marriage_with : only_marriage_without, piece::only_marriage) {}
symbol_many_children::symbol_many_children() : line_symbol(many_children, piece::many_children) {}
symbol_only_child::symbol_only_child() : line_symbol(only_child, piece::only_child) {}
symbol_between_spouses_lo_half::symbol_between_spouses_lo_half()
    : line_symbol(between, piece::between_spouses_lo_half) {}
symbol_between_spouses_hi_half::symbol_between_spouses_hi_half()
    : line_symbol(between, piece::between_spouses_hi_half) {}
symbol_between_sibs::symbol_between_sibs() : line_symbol(between, piece::between_sibs) {}
symbol_first_sib::symbol_first_sib() : line_symbol(first_sib, piece::first_sib) {}
symbol_mid_sib::symbol_mid_sib() : line_symbol(mid_sib, piece::mid_sib) {}
symbol_last_sib::symbol_last_sib() : line_symbol(last_sib, piece::last_sib) {}

void line_symbol::render_text(int reference, int repeat, int width, int line, std::string& buffer,
                              foreign_characters*) const {
  // Lines have no form for a width of zero or less and append nothing, unlike texts, which use the
  // absolute value.
  if (width <= 0) return;
  // The picture is stored row by row, three characters each: lines above the reference line use
  // the first row, the reference line the second, and lines below it the third.
  const unsigned char* row = picture() + (line < reference ? 0 : line == reference ? 3 : 6);
  // The left character is repeated this often, then the middle one stands once and the right one
  // fills the rest. With a width of 10 and a repeat of 4 that is 4, 1 and 5 characters. A repeat
  // of the width or more leaves only left characters.
  int leading = std::clamp(repeat, 0, width);
  buffer.append(std::size_t(leading), char(row[0]));
  if (leading < width) buffer.push_back(char(row[1]));
  // When the left characters fill the whole width the difference is -1, which must become 0 before
  // it is used as an unsigned count.
  buffer.append(std::size_t(width - leading - 1 > 0 ? width - leading - 1 : 0), char(row[2]));
}

int line_symbol::draw_on(cell_painter& painter) const {
  if (uses_spouse_line()) return painter.spouse_line();
  for (const segment& stroke : segments()) painter.line(stroke.x1, stroke.y1, stroke.x2, stroke.y2, stroke.ink);
  return 1;
}

void string_symbol::render_text(int, int, int width, int line, std::string& buffer, foreign_characters* foreign) const {
  const std::size_t at = buffer.size();
  append_fitted(line == 0 ? std::string_view(label_) : std::string_view(), width, false, buffer);
  if (line != 0 || !foreign) return;
  // Each entry is copied, so that moving its place below leaves the symbol's own list as it was
  // for the next call.
  for (platform::foreign_character character : foreign_) {
    // Characters cut off with the label are left out. Stopping at the first of them relies on the
    // list being in ascending order of place.
    if (character.at >= std::size_t(std::abs(width))) break;
    character.at += std::uint32_t(at);
    foreign->push_back(character);
  }
}

int string_symbol::draw_on(cell_painter& painter) const { return painter.text(label_, 0, foreign_); }

void person_ptr::render_text(int, int, int width, int line, std::string& buffer, foreign_characters* foreign) const {
  int size = std::abs(width);
  if (line != 0) {
    // Read through the const list: the other operator[] gives the person a
    // block of lines of its own, to be changed.
    const text_line_list& lines = subject_->text_lines;
    const owned_text* text = line >= 1 && line <= tab_person::text_line_count ? &lines[std::size_t(line - 1)] : nullptr;
    // A positive width keeps the start of a long text, zero or a negative one its end.
    append_fitted(text && *text ? &**text : nullptr, width, width <= 0, buffer, foreign);
    return;
  }
  const stored_text* held = subject_->id ? &*subject_->id : nullptr;
  std::string_view id = held ? held->view() : std::string_view();
  int length = int(id.size());
  const std::size_t at = buffer.size();
  // A positive width shows the identifier from its start, with the gender after it. With a
  // negative width, an identifier shorter than the field is also left-aligned, but without the
  // gender.
  if (width > 0 || length < size) {
    append_fitted(held, width, false, buffer, foreign);
    // Overwrites one of the blanks just appended, leaving one between: "12-3" in a width of 8
    // gives "12-3 M". If the identifier and that blank fill the field, the gender is left out.
    if (width > 0 && length + 1 < width) buffer[at + std::size_t(length) + 1] = subject_->gender;
    return;
  }
  // Only identifiers at least as long as the field get here, so this cannot wrap; the field shows
  // their last characters.
  const std::size_t from = id.size() - std::size_t(size);
  std::string_view part = id.substr(from);
  // The whole identifier is searched, not just the part shown: "12-0034" in a field of 4 keeps its
  // zeros as "0034".
  if (id.find('-') != std::string_view::npos) {
    buffer.append(part);
    add_foreign(held, from, part.size(), at, foreign);
    return;
  }
  const std::size_t left_out = append_without_leading_zeros(part, size, buffer);
  // The same limit as in append_without_leading_zeros: only zeros in the first half left a blank.
  // For "000012" in a field of 6, four characters were left out but the rest starts after three
  // blanks, so source and buffer places differ.
  const std::size_t blanks = std::min<std::size_t>(left_out, std::size_t(size / 2));
  add_foreign(held, from + left_out, part.size() - left_out, at + blanks, foreign);
}

int person_ptr::draw_on(cell_painter& painter) const {
  int diagnosis = subject_->diagnosis;
  // Integer division keeps only the hundreds: 312 is drawn as 300, and anything below 100 as 0.
  if (painter.conceal_diagnosis()) diagnosis = diagnosis / 100 * 100;
  // Comes before the tests of the gender, so that concealing the sex overrides a known one.
  if (painter.conceal_sex() || subject_->gender == 'X') return painter.unknown_sex(diagnosis);
  if (subject_->gender == 'M') return painter.male(diagnosis);
  // Every gender other than 'X' and 'M' is drawn as female.
  return painter.female(diagnosis);
}

void person_ptr::release() { subject_->reset_layout(); }
