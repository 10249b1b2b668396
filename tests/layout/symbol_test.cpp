/*
 * Checks what the single cells of the layout table look like, as characters and as drawing calls.
 * One group of tests sends cells through render_text() with a chosen width and line, another lets
 * them draw on a `recording_painter` and compares the logged calls in order. The last test puts
 * cells into a real table and asks for their text through it, which brings in the choice of shown
 * lines and the width of each grid row.
 */
#include "layout/symbol.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "layout/table.h"
#include "layout_testing.h"
#include "pedigree/person.h"
#include "platform/cp437.h"

using layout_testing::recording_painter;

namespace {

std::string rendered(const symbol& cell, int reference, int repeat, int width, int line) {
  std::string text;
  cell.render_text(reference, repeat, width, line, text);
  return text;
}

std::string shown(const std::string& cp437) { return platform::cp437_to_utf8(cp437); }

struct piece_case {
  // Becomes part of the test's name, so it must be unique and made of letters, digits and
  // underscores.
  const char* name;
  // A function and not a piece, because test parameters must be copyable and a unique_ptr is not.
  std::function<std::unique_ptr<line_symbol>()> make;
  const char* picture;  // top / middle / bottom rows, as the characters look
  int crossing;
};

// Each piece's three picture rows through the renderer with width 3 and
// repeat 1, its character and its crossing flag.
class line_piece : public testing::TestWithParam<piece_case> {};

TEST_P(line_piece, shows_its_picture_character_and_crossing_flag) {
  const piece_case& c = GetParam();
  std::unique_ptr<line_symbol> piece = c.make();
  std::string rows = shown(rendered(*piece, 1, 1, 3, 0)) + "/" + shown(rendered(*piece, 1, 1, 3, 1)) + "/" +
                     shown(rendered(*piece, 1, 1, 3, 2));
  EXPECT_EQ(rows, c.picture);
  // With repeat 1 the middle character of a row is at index 1. The cast to char makes both sides
  // compare alike for codes above 127, where char may be signed.
  EXPECT_EQ(char(piece->character()), rendered(*piece, 0, 1, 3, 0)[1]) << "the character is the middle of the picture";
  EXPECT_EQ(piece->crossing(), c.crossing);
  EXPECT_FALSE(piece->is_person());
}

template <class piece, class... arguments>
std::function<std::unique_ptr<line_symbol>()> maker(arguments... values) {
  // The arguments are captured by value, so the function stays valid after maker() returns and
  // makes a new piece at each call.
  return [=] { return std::make_unique<piece>(values...); };
}

// Sixteen classes give twenty cases, since four marriage pieces are tried with and without
// children. Flag 1 goes with a middle row that runs on to the right; above_child does so too but
// has 0, and only_child alone has -1.
INSTANTIATE_TEST_SUITE_P(
    sixteen, line_piece,
    testing::Values(piece_case{"above_child", maker<symbol_above_child>(), "   /───/   ", 0},
                    piece_case{"first_lo_with", maker<symbol_first_marriage_lo_half>(true), " │ /─┼─/ │ ", 1},
                    piece_case{"first_lo_without", maker<symbol_first_marriage_lo_half>(false), " │ /─┤ / │ ", 0},
                    piece_case{"first_hi", maker<symbol_first_marriage_hi_half>(), "   / └─/ │ ", 1},
                    piece_case{"middle_lo_with", maker<symbol_middle_marriage_lo_half>(true), "   /─┴─/ │ ", 1},
                    piece_case{"middle_lo_without", maker<symbol_middle_marriage_lo_half>(false), "   /─┘ / │ ", 0},
                    piece_case{"middle_hi", maker<symbol_middle_marriage_hi_half>(), " │ / ├─/ │ ", 1},
                    piece_case{"last_lo_with", maker<symbol_last_marriage_lo_half>(true), "   /─┴─/ │ ", 1},
                    piece_case{"last_lo_without", maker<symbol_last_marriage_lo_half>(false), "   /─┘ / │ ", 0},
                    piece_case{"last_hi", maker<symbol_last_marriage_hi_half>(), " │ / ┌─/   ", 1},
                    piece_case{"only_marriage_with", maker<symbol_only_marriage>(true), " │ / ├─/ │ ", 1},
                    piece_case{"only_marriage_without", maker<symbol_only_marriage>(false), " │ / │ / │ ", 0},
                    piece_case{"many_children", maker<symbol_many_children>(), " │ /─┤ / │ ", 0},
                    piece_case{"only_child", maker<symbol_only_child>(), "   /─┐ / │ ", -1},
                    piece_case{"between_spouses_lo", maker<symbol_between_spouses_lo_half>(), " │ / │ / │ ", 0},
                    piece_case{"between_spouses_hi", maker<symbol_between_spouses_hi_half>(), " │ / │ / │ ", 0},
                    piece_case{"between_sibs", maker<symbol_between_sibs>(), " │ / │ / │ ", 0},
                    piece_case{"first_sib", maker<symbol_first_sib>(), " │ / └─/   ", 1},
                    piece_case{"mid_sib", maker<symbol_mid_sib>(), " │ / ├─/ │ ", 1},
                    piece_case{"last_sib", maker<symbol_last_sib>(), "   / ┌─/ │ ", 1}),
    [](const testing::TestParamInfo<piece_case>& info) { return std::string(info.param.name); });

TEST(picture_renderer, repeats_the_first_character_and_fills_with_the_last) {
  symbol_mid_sib mid;
  EXPECT_EQ(rendered(mid, 0, 1, 3, 0), "\x20\xC3\xC4");
  EXPECT_EQ(rendered(mid, 0, 1, 3, 2), "\x20\xB3\x20");
  // The first character is written `repeat` times, the middle one once, and the last fills the
  // rest: 8 + 1 + 11 = 20.
  EXPECT_EQ(rendered(mid, 0, 8, 20, 0), std::string(8, ' ') + "\xC3" + std::string(11, '\xC4'));
  symbol_many_children many;
  EXPECT_EQ(rendered(many, 0, 8, 20, 0), std::string(8, '\xC4') + "\xB4" + std::string(11, ' '));
  symbol_above_child above;
  // The width wins over the repeat count: of eight repeated characters three fit, and the other
  // two characters of the row are never reached.
  EXPECT_EQ(rendered(above, 0, 8, 3, 0), "\xC4\xC4\xC4");
  EXPECT_EQ(rendered(above, 0, 8, 0, 0), "");
}

// Makes a single record outside any pedigree. A person_ptr refers to the record, so the caller
// keeps the unique_ptr as long as the cell.
std::unique_ptr<tab_person> member(const std::string& id, char gender, int diagnosis = 0) {
  auto p = std::make_unique<tab_person>();
  p->id = id;
  p->gender = gender;
  p->diagnosis = diagnosis;
  return p;
}

TEST(person_text, writes_the_identifier_and_the_gender_after_a_blank) {
  auto a12 = member("A12", 'F');
  EXPECT_EQ(rendered(person_ptr(*a12), 0, 8, 20, 0), "A12 F" + std::string(15, ' '));
  auto long_id = member("ABCDEFGHIJKLMNOPQRS", 'M');
  // Nineteen characters and the blank fill the 20 columns, so the gender is dropped. The next
  // identifier has 22 characters and loses its last two as well.
  EXPECT_EQ(rendered(person_ptr(*long_id), 0, 8, 20, 0), "ABCDEFGHIJKLMNOPQRS ");
  auto longer = member("ABCDEFGHIJKLMNOPQRSTUV", 'M');
  EXPECT_EQ(rendered(person_ptr(*longer), 0, 8, 20, 0), "ABCDEFGHIJKLMNOPQRST");
}

TEST(person_text, gives_the_right_hand_part_of_the_identifier_for_a_negative_width) {
  struct {
    const char* id;
    int width;
    const char* text;
  } cases[] = {{"12003", -3, " 3 "}, {"12040", -3, " 40"}, {"12100", -3, "100"},     {"1000", -3, "   "},
               {"7-021", -3, "021"}, {"45", -3, "45 "},    {"000012", -6, "   12 "}, {"12", 0, ""}};
  for (const auto& c : cases) {
    auto p = member(c.id, 'M');
    EXPECT_EQ(rendered(person_ptr(*p), 0, 8, c.width, 0), c.text) << c.id << " at " << c.width;
  }
}

TEST(person_text, cuts_text_lines_from_the_left_or_the_right) {
  auto p = member("A1", 'M');
  p->text_lines[0] = "diabetes type 2";
  person_ptr cell(*p);
  EXPECT_EQ(rendered(cell, 0, 8, -5, 1), "ype 2");
  EXPECT_EQ(rendered(cell, 0, 8, 5, 1), "diabe");
  EXPECT_EQ(rendered(cell, 0, 8, 20, 1), "diabetes type 2     ");
  EXPECT_EQ(rendered(cell, 0, 8, 20, 2), std::string(20, ' ')) << "a text line that is none";
  EXPECT_EQ(rendered(cell, 0, 8, 4, 11), "    ");
}

// Drawing reads the text lines where the pedigree keeps them (as loading
// leaves them, in its text store): the person takes no block of lines of its
// own for being drawn.
TEST(person_text, is_read_where_the_pedigree_keeps_it) {
  // Declared before the person so that it is destroyed after it: the person's lines point into
  // this store.
  text_store texts;
  auto p = member("A1", 'M');
  const stored_text* kept[] = {&texts.keep("b. 1948"), nullptr, &texts.keep("affected")};
  p->text_lines.keep(kept, 3, texts);
  const text_line_list& lines = p->text_lines;
  // The address is taken before drawing. If rendering gave the person a list of its own, the
  // element would be found elsewhere afterwards.
  const owned_text* first = &lines[0];
  person_ptr cell(*p);
  for (int line = 1; line <= tab_person::text_line_count; ++line) rendered(cell, 0, 8, 20, line);
  EXPECT_EQ(rendered(cell, 0, 8, 20, 3), "affected" + std::string(12, ' '));
  EXPECT_EQ(&lines[0], first);
  // Compares addresses, not words: an equal copy of the text would fail here.
  EXPECT_EQ(&*lines[0], kept[0]);
}

TEST(person_symbol, is_chosen_by_gender_and_the_conceal_flags) {
  struct {
    char gender;
    bool conceal_sex, conceal_diagnosis;
    // The flags act apart: concealing the sex changes the call but keeps 103, concealing the
    // diagnosis keeps the call but passes 100. A lower-case 'f' counts as female, and 'X' goes to
    // unknown_sex without any flag.
    const char* call;
  } cases[] = {{'F', false, false, "female 103"},     {'F', false, true, "female 100"},
               {'F', true, false, "unknown_sex 103"}, {'f', false, false, "female 103"},
               {'M', false, false, "male 103"},       {'M', false, true, "male 100"},
               {'X', false, false, "unknown_sex 103"}};
  for (const auto& c : cases) {
    auto p = member("P1", c.gender, 103);
    recording_painter painter(c.conceal_sex, c.conceal_diagnosis);
    person_ptr(*p).draw_on(painter);
    EXPECT_EQ(painter.calls, std::vector<std::string>{c.call}) << c.gender;
  }
}

TEST(line_piece_drawing, draws_its_segments_or_the_spouse_line) {
  // Each piece gets a fresh painter, so the expected list holds that piece's calls alone, in their
  // order.
  auto calls = [](const symbol& piece) {
    recording_painter painter;
    piece.draw_on(painter);
    return painter.calls;
  };
  using lines = std::vector<std::string>;
  // The drawing is turned against the text picture: an arm at the left of the picture runs towards
  // y 1, one at the right towards y 0. This piece has no right arm, and the segment there is drawn
  // with ink 0.
  EXPECT_EQ(calls(symbol_only_child()),
            (lines{"line 0.5 0 0.5 0.5 ink 0", "line 0 0.5 0.5 0.5 ink 1", "line 0.5 0.5 0.5 1 ink 1"}));
  EXPECT_EQ(calls(symbol_first_marriage_lo_half(true)),
            (lines{"line 0 0.5 1 0.5 ink 1", "line 0.2 0.5 0.2 1 ink 1", "line 0.5 0.5 0.5 0 ink 1"}));
  EXPECT_EQ(calls(symbol_first_marriage_lo_half(false)), (lines{"line 0 0.5 1 0.5 ink 1", "line 0.2 0.5 0.2 1 ink 1"}));
  EXPECT_EQ(calls(symbol_middle_marriage_lo_half(false)),
            (lines{"line 0.2 0.5 1 0.5 ink 1", "line 0.2 0.5 0.2 1 ink 1"}));
  EXPECT_EQ(calls(symbol_last_marriage_hi_half()), (lines{"line 0.2 0.5 0.2 0 ink 1", "line 0 0.5 0.2 0.5 ink 1"}));
  // Without children there is no segment from the middle to y 0; the `true` case below adds it, as
  // its picture adds the dash on the right.
  EXPECT_EQ(calls(symbol_only_marriage(false)), (lines{"line 0 0.5 1 0.5 ink 1"}));
  EXPECT_EQ(calls(symbol_only_marriage(true)), (lines{"line 0 0.5 1 0.5 ink 1", "line 0.5 0.5 0.5 0 ink 1"}));
  EXPECT_EQ(calls(symbol_above_child()), (lines{"line 0.5 0 0.5 1 ink 1"}));
  // The connecting pieces leave the line to the painter's spouse_line() and give no coordinates.
  EXPECT_EQ(calls(symbol_between_sibs()), (lines{"spouse_line"}));
  EXPECT_EQ(calls(symbol_between_spouses_hi_half()), (lines{"spouse_line"}));
  EXPECT_EQ(calls(string_symbol("Affected")), (lines{"text Affected 0"}));
}

TEST(string_symbol_text, writes_the_label_on_the_first_line) {
  string_symbol label("Key to symbols");
  // The label has 14 characters and is filled to 20; at width 3 it is cut, and lines after the
  // first are blank.
  EXPECT_EQ(rendered(label, 0, 8, 20, 0), "Key to symbols      ");
  EXPECT_EQ(rendered(label, 0, 1, 3, 0), "Key");
  EXPECT_EQ(rendered(label, 0, 8, 20, 1), std::string(20, ' '));
}

TEST(releasing, resets_the_person_or_the_mark) {
  auto p = member("P1", 'M');
  p->column = 4;
  p->row = 2;
  p->placed = 3;
  person_ptr cell(*p);
  cell.release();
  // Column -1 with row and placed at 0 is the state family::all_reset() looks for, so a released
  // person counts as not laid out.
  EXPECT_EQ(p->column, -1);
  EXPECT_EQ(p->row, 0);
  EXPECT_EQ(p->placed, 0);
  symbol_mid_sib piece;
  piece.mark = 3;
  piece.release();
  EXPECT_EQ(piece.mark, 0);
}

// The text of cells as the text diagram asks for it.
TEST(cell_line_text, picks_the_shown_numbered_lines_of_a_person) {
  auto p = member("P1", 'M');
  for (int i = 0; i < 10; ++i) p->text_lines[std::size_t(i)] = "text " + std::to_string(i + 1);
  table grid(4, 4);
  ASSERT_EQ(grid.put(0, 0, std::make_unique<person_ptr>(*p)), 1);
  ASSERT_EQ(grid.put(1, 0, std::make_unique<symbol_mid_sib>()), 1);
  // Indexes 0 to 4 and 6 are on. Skipping index 5 sets position and index apart: the sixth shown
  // line is index 6, "text 6".
  for (int i = 0; i < 11; ++i) grid.set_show_line(i == 0 || i == 1 || i == 2 || i == 3 || i == 4 || i == 6, i);
  EXPECT_EQ(grid.line_count(), 6);
  // cell_line_text() takes the column before the row, while put() takes the row first.
  auto text = [&](int line, int column, int row) {
    std::string buffer;
    grid.cell_line_text(line, column, row, buffer);
    return buffer;
  };
  EXPECT_EQ(text(5, 0, 0), "text 6" + std::string(14, ' ')) << "position 5 shows numbered line 7";
  EXPECT_EQ(text(0, 0, 0), "P1 M" + std::string(16, ' '));
  // Now the identifier is off, so position 0 moves on to the first text line.
  for (int i = 0; i < 11; ++i) grid.set_show_line(i == 1 || i == 2, i);
  EXPECT_EQ(text(0, 0, 0), "text 1" + std::string(14, ' '));
  EXPECT_EQ(text(1, 0, 0), "text 2" + std::string(14, ' '));
  EXPECT_EQ(text(0, 0, 1), "\x20\xC3\xC4");
  EXPECT_EQ(text(3, 0, 1), "\x20\xB3\x20");
  for (int line : {0, 1, 7}) EXPECT_EQ(text(line, 2, 0), std::string(20, ' '));
  EXPECT_EQ(text(0, 1, 1), "   ");
  EXPECT_EQ(grid.cell_height(0, 0), 2);
  EXPECT_EQ(grid.cell_height(0, 1), 1);
}

}  // namespace
