// The full-screen text editor: loading and writing back byte for byte, the
// keys that split and join lines, the block keys, the undelete buffer and the
// view, driven by key scripts and checked as whole screens and as the text
// written.
#include "textui/text_editor.h"

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "screen_fixture.h"
#include "text_streams.h"

namespace {

using textui::text_editor;
using textui::text_position;
using textui_test::screen_test;

// The text area of stemma's editor window: rows 6 to 23, columns 1 to 78.
constexpr int area_top = 6, area_height = 18;

// Bytes go in through load, key scripts act through edit, and the result is read back as bytes,
// cursor, block or screen. The editor keeps its text, cursor, marked block and undelete buffer
// between calls of edit, so a test can stop after some keys, check, and go on from there.
class text_editor_test : public screen_test {
 protected:
  // Rows 6 to 23 and columns 1 to 78 have to agree with area_top and area_height, from which
  // screen_with builds the expected screen.
  text_editor editor{6, 1, 23, 78, 7, {}};

  // Replaces the text and puts the cursor back at its start; tests that load several texts in turn
  // rely on both.
  void load(const std::string& bytes) { textui_test::load_bytes(editor, bytes); }
  std::string written() { return textui_test::written_bytes(editor); }
  // Runs the editor on the keys, then Esc; returns the line count.
  int edit(const std::string& script) {
    // The editor's loop runs until a key leaves it, so Esc closes the script; an empty script just
    // draws the text and leaves.
    type(script + " Esc");
    return editor.edit();
  }
  // Lines count from 1 and columns from 0, so the start of the text is {1, 0}.
  text_position cursor() const { return {editor.current_line(), editor.cursor_column()}; }

  // The whole screen with these rows in the text area from its top; the text
  // area starts in column 1.
  static std::string screen_with(const std::vector<std::string>& shown) {
    std::string all;
    for (int row = 0; row < platform::screen_rows; ++row) {
      int k = row - area_top;
      // k is negative for the rows above the text area, so its range is checked before the cast to
      // size_t, which would turn -1 into a huge index.
      if (k >= 0 && k < area_height && std::size_t(k) < shown.size() && !shown[std::size_t(k)].empty()) {
        // The space stands for column 0, left of the text area. It is added only before text,
        // because blank rows are compared as bare line ends.
        all += " " + shown[std::size_t(k)];
      }
      all += "\n";
    }
    return all;
  }
  static std::string numbered_lines(int count) {
    std::string text;
    // The last line gets no line feed: one there would start another, empty line, and the editor
    // would count one line more than asked for.
    for (int n = 1; n <= count; ++n) text += "line " + std::to_string(n) + (n < count ? "\n" : "");
    return text;
  }
};

TEST_F(text_editor_test, a_text_written_back_unchanged_has_the_same_bytes) {
  struct case_ {
    const char* name;
    std::string bytes;
    int lines;
  };
  // A line feed always starts a new line, so the count is the line feeds plus one, and empty text
  // still has one line. In the case with carriage returns the first line ends in a plain line
  // feed, so each "\r" stays an ordinary character. The case with NUL passes its length of 15,
  // since a C string would end at the first byte.
  const case_ cases[] = {
      {"LF with a final line feed", "first\nsecond\n", 3},
      {"LF without a final line feed", "first\nsecond", 2},
      {"CR LF with a final line feed", "first\r\nsecond\r\n", 3},
      {"CR LF without a final line feed", "first\r\nsecond", 2},
      {"empty", "", 1},
      {"one line feed", "\n", 2},
      {"carriage returns inside LF lines", "a\rb\nc\r\nd\r", 3},
      {"NUL, Tab, control and high bytes", std::string("\0\x01\x7f\x80\xb3\xff\tz\n\x1a more", 15), 2},
      {"Ctrl-Z inside the text", "a\x1a\nb", 2},
  };
  for (const case_& c : cases) {
    load(c.bytes);
    EXPECT_EQ(editor.line_count(), c.lines) << c.name;
    // The text goes through the editing loop once before it is written, so drawing it and leaving
    // must not change a byte either.
    EXPECT_EQ(edit(""), c.lines) << c.name << ": Esc on an unchanged text gives the line count";
    EXPECT_EQ(written(), c.bytes) << c.name;
  }
}

TEST_F(text_editor_test, the_first_line_decides_the_line_ends_and_a_final_ctrl_z_is_not_loaded) {
  // The first line ends in CR LF, so that form is used for the whole text on writing. The Ctrl-Z
  // is the last byte and is dropped; one inside the text is kept.
  load("a\r\nb\nc\r\n\x1a");
  EXPECT_TRUE(editor.crlf_line_ends());
  EXPECT_EQ(written(), "a\r\nb\r\nc\r\n") << "a lone line feed in a CR LF text is written as CR LF";
  load("a\nb\r\n");
  EXPECT_FALSE(editor.crlf_line_ends());
  // Clearing also forgets the plain line feeds of the text before it, so the lines typed next are
  // written with CR LF.
  editor.clear();
  EXPECT_TRUE(editor.crlf_line_ends()) << "a new text";
  edit("\"x\" Enter \"y\"");
  EXPECT_EQ(written(), "x\r\ny");
}

TEST_F(text_editor_test, a_long_line_is_cut_at_240_characters_and_goes_on_in_a_new_line) {
  std::string long_line(300, 'x');
  load(long_line + "\nend");
  EXPECT_EQ(editor.line_count(), 3);
  // 300 characters become 240 and 60. The cut is a real line end from then on and is written out,
  // so such a text does not come back byte for byte.
  EXPECT_EQ(written(), std::string(240, 'x') + "\n" + std::string(60, 'x') + "\nend");
}

TEST_F(text_editor_test, a_very_long_line_across_reads_loses_nothing) {
  std::string bytes;
  // The alphabet repeats every 26 characters, which does not divide 240. Neighbouring lines
  // therefore start with different letters, and lost or swapped pieces show in the comparison.
  for (int k = 0; k < 1000 * 1000; ++k) bytes += char('a' + k % 26);
  load(bytes + "\r\n");
  EXPECT_TRUE(editor.crlf_line_ends());
  // 1,000,000 / 240 gives 4166 full lines; the remaining 160 characters make one more, and the
  // final CR LF starts the empty last one: 4168.
  EXPECT_EQ(editor.line_count(), 1000 * 1000 / 240 + 1 + 1) << "lines of 240, the rest, the empty last line";
  std::string back = written();
  std::string joined;
  // Takes the line ends out again. When no further one is found, end is npos: substr then takes
  // the rest and at becomes npos, which ends the loop. After the final CR LF at equals the size,
  // which find and substr accept, and the last piece is empty.
  for (std::size_t at = 0; at != std::string::npos;) {
    std::size_t end = back.find("\r\n", at);
    joined += back.substr(at, end - at);
    at = end == std::string::npos ? end : end + 2;
  }
  EXPECT_EQ(joined, bytes) << "the characters come back in order, with line ends where the line was cut";
}

TEST_F(text_editor_test, a_text_of_100000_lines_is_edited_at_its_end_and_written_back_whole) {
  std::string text = numbered_lines(100000);
  load(text);
  EXPECT_EQ(editor.line_count(), 100000);
  edit("Ctrl-PgDn \"!\" Up Up Ctrl-Backspace");
  EXPECT_EQ(editor.current_line(), 99998);
  std::string changed = text;
  changed.replace(changed.rfind("line 99998\n"), 11, "");
  EXPECT_EQ(written(), changed + "!");
}

TEST_F(text_editor_test, enter_splits_the_line_and_backspace_at_its_start_joins_it_again) {
  load("abcdef\nnext");
  edit("Right Right Right Enter");
  EXPECT_EQ(written(), "abc\ndef\nnext");
  // The cursor goes with the split-off part to the start of the new line. The later Backspace puts
  // it at column 3, where the two parts meet.
  EXPECT_EQ(cursor(), (text_position{2, 0}));
  EXPECT_EQ(editor.cursor_row(), 1);
  EXPECT_EQ(whole_screen(), screen_with({"abc", "def", "next"}));
  edit("Backspace");
  EXPECT_EQ(written(), "abcdef\nnext");
  EXPECT_EQ(cursor(), (text_position{1, 3}));
  edit("End Del");
  EXPECT_EQ(written(), "abcdefnext") << "Del at the end of a line joins the next one";
}

TEST_F(text_editor_test, joins_that_would_make_a_line_too_long_beep_and_change_nothing) {
  struct case_ {
    int first, second;
    const char* keys;
    bool joins;
  };
  // Backspace may make a line of 240 characters; Del stops below 240.
  const case_ cases[] = {
      {200, 40, "Down Backspace", true},
      {200, 41, "Down Backspace", false},
      {200, 39, "End Del", true},
      {200, 40, "End Del", false},
  };
  // The first line always has 200 characters, so the second decides. 200 + 40 = 240 is joined by
  // Backspace but refused by Del, which takes 200 + 39 = 239 at most. A refusal must beep once and
  // keep both lines.
  for (const case_& c : cases) {
    std::string text = std::string(std::size_t(c.first), 'a') + "\n" + std::string(std::size_t(c.second), 'b');
    load(text);
    int beeps = screen.beeps();
    edit(c.keys);
    EXPECT_EQ(editor.line_count(), c.joins ? 1 : 2) << c.first << "+" << c.second << " " << c.keys;
    EXPECT_EQ(screen.beeps(), beeps + (c.joins ? 0 : 1));
  }
  load("only");
  int beeps = screen.beeps();
  edit("Backspace End Del");
  EXPECT_EQ(screen.beeps(), beeps + 2) << "Backspace on the first line, Del on the last";
  EXPECT_EQ(written(), "only");
}

TEST_F(text_editor_test, the_undelete_buffer_keeps_the_last_five_and_gives_them_back_newest_first) {
  load("one\ntwo\nthree\nfour\nfive\nsix\nseven");
  edit("Ctrl-Backspace Ctrl-Backspace Ctrl-Backspace Ctrl-Backspace Ctrl-Backspace Ctrl-Backspace");
  EXPECT_EQ(written(), "seven");
  // Six lines were deleted but five are kept, so "one" has fallen out. The oldest is at the front,
  // the newest at the back.
  EXPECT_EQ(editor.undelete_texts(), (std::deque<std::string>{"two\n", "three\n", "four\n", "five\n", "six\n"}));
  // Both keys undelete. Each text goes in above the one restored before it, so newest first brings
  // back the old order: "six" before "seven", then "five" before "six". The sixth press finds the
  // buffer empty and changes nothing.
  edit("Ctrl-F4 Ctrl-F4 Ctrl-F4 Alt-R Alt-R Alt-R");
  EXPECT_EQ(written(), "two\nthree\nfour\nfive\nsix\nseven");
  EXPECT_TRUE(editor.undelete_texts().empty());
}

TEST_F(text_editor_test, ctrl_backspace_on_the_only_line_empties_it_and_on_the_last_line_goes_up) {
  load("alone");
  edit("Ctrl-Backspace");
  EXPECT_EQ(editor.line_count(), 1);
  EXPECT_EQ(written(), "");
  // The deleted line is kept with a line feed although the text had none, so undeleting it gives
  // back a whole line.
  EXPECT_EQ(editor.undelete_texts().back(), "alone\n");
  load("up\nlast");
  edit("Down End Ctrl-Backspace");
  // With the last line goes the line end before it, so no empty line stays behind.
  EXPECT_EQ(written(), "up");
  EXPECT_EQ(cursor(), (text_position{1, 2}));
}

TEST_F(text_editor_test, ctrl_home_and_ctrl_end_delete_to_the_ends_and_the_whole_line_at_its_other_end) {
  struct case_ {
    const char* keys;
    const char* text;
  };
  // From column 2 of "abcd" each key deletes one half. With the cursor already at the far end the
  // line end goes too, leaving "next" and not an empty line above it.
  const case_ cases[] = {
      {"Right Right Ctrl-Home", "cd\nnext"},
      {"Right Right Ctrl-End", "ab\nnext"},
      {"End Ctrl-Home", "next"},
      {"Ctrl-End", "next"},
  };
  for (const case_& c : cases) {
    load("abcd\nnext");
    edit(c.keys);
    EXPECT_EQ(written(), c.text) << c.keys;
  }
}

TEST_F(text_editor_test, f4_deletes_the_block_from_line_2_column_3_to_line_4_column_1) {
  load("11111\n22222\n33333\n44444\n55555");
  edit("Down Right Right Right F6 Down Down Home Right F6");
  EXPECT_TRUE(editor.block_complete());
  EXPECT_EQ(editor.block_start(), (text_position{2, 3}));
  EXPECT_EQ(editor.block_end(), (text_position{4, 1}));
  // Text column c is shown in screen column c + 1, so columns 3 and 4 of the line light up as 4
  // and 5. The highlight ends with the text and does not run on over the blanks.
  EXPECT_EQ(attributes(area_top + 1, 1, 6), "07 07 07 70 70 07");
  EXPECT_EQ(attributes(area_top + 2, 1, 6), "70 70 70 70 70 07");
  EXPECT_EQ(attributes(area_top + 3, 1, 6), "70 07 07 07 07 07");
  edit("F4");
  // What stood before the block, "222", and what stood after it, "4444", become one line.
  EXPECT_EQ(written(), "11111\n2224444\n55555");
  EXPECT_FALSE(editor.block_complete()) << "deleting the block unmarks it";
  EXPECT_EQ(cursor(), (text_position{2, 3})) << "the cursor at the end of the block goes to where it began";
  EXPECT_EQ(editor.undelete_texts().back(), "22\n33333\n4");
  EXPECT_EQ(attributes(area_top + 1, 1, 8), "07 07 07 07 07 07 07 07");
}

TEST_F(text_editor_test, a_third_f6_beeps_f5_unmarks_and_a_block_marked_backwards_is_turned_round) {
  load("abcdef");
  // The marks are set at column 6 and then at column 1; the earlier position becomes the start,
  // whichever was marked first.
  edit("End F6 Home Right F6");
  EXPECT_EQ(editor.block_start(), (text_position{1, 1}));
  EXPECT_EQ(editor.block_end(), (text_position{1, 6}));
  int beeps = screen.beeps();
  edit("F6");
  EXPECT_EQ(screen.beeps(), beeps + 1);
  EXPECT_EQ(attributes(area_top, 1, 7), "07 70 70 70 70 70 07");
  edit("F5");
  EXPECT_FALSE(editor.block_complete());
  EXPECT_EQ(attributes(area_top, 1, 7), "07 07 07 07 07 07 07");
}

TEST_F(text_editor_test, f3_copies_and_f2_moves_the_block_which_then_marks_the_inserted_text) {
  load("abc\ndef\nghi");
  edit("Right F6 Down F6 Down Home F3");
  EXPECT_EQ(written(), "abc\ndef\nbc\ndghi");
  EXPECT_EQ(editor.block_start(), (text_position{3, 0}));
  EXPECT_EQ(editor.block_end(), (text_position{4, 1}));
  EXPECT_EQ(cursor(), (text_position{3, 0})) << "the cursor stays where the insertion began";
  load("abc\ndef\nghi");
  edit("Right F6 Down F6 Down End F2");
  EXPECT_EQ(written(), "aef\nghibc\nd");
  EXPECT_EQ(editor.block_start(), (text_position{2, 3}));
  EXPECT_EQ(editor.block_end(), (text_position{3, 1}));
  EXPECT_EQ(editor.undelete_texts().back(), "bc\nd");
}

TEST_F(text_editor_test, the_block_follows_the_text_typed_and_deleted_before_it) {
  load("abcdef\nxyz");
  edit("Right Right F6 Right Right F6 Home \"123\" Backspace Down Up Ctrl-PgUp Enter");
  EXPECT_EQ(editor.block_start(), (text_position{2, 4}));
  EXPECT_EQ(editor.block_end(), (text_position{2, 6}));
  // The cursor is outside the block here; F4 still deletes the marked "cd".
  edit("F4");
  EXPECT_EQ(written(), "\n12abef\nxyz");
}

TEST_F(text_editor_test, alt_s_copies_the_line_and_goes_down_and_undelete_puts_it_back) {
  load("first\nsecond");
  edit("Alt-S");
  EXPECT_EQ(cursor(), (text_position{2, 0}));
  edit("Alt-R");
  EXPECT_EQ(written(), "first\nfirst\nsecond");
}

TEST_F(text_editor_test, up_and_down_keep_the_wanted_column_through_shorter_lines) {
  load("abcdefgh\nab\nabcdefgh");
  // The wanted column is 7. On "ab" the cursor can only stand at 2, but the 7 is remembered, even
  // across separate calls of edit.
  edit("End Left Down");
  EXPECT_EQ(cursor(), (text_position{2, 2}));
  edit("Down");
  EXPECT_EQ(cursor(), (text_position{3, 7}));
}

TEST_F(text_editor_test, pgup_and_pgdn_keep_the_cursor_row_and_stop_at_the_ends) {
  load(numbered_lines(40));
  struct step {
    const char* key;
    int line, row;
  };
  // 17 lines a page; past the ends as Ctrl-PgUp and Ctrl-PgDn.
  const step steps[] = {
      {"Down Down", 3, 2}, {"PgDn", 20, 2}, {"PgDn", 37, 2},      {"PgDn", 40, 8},     {"PgUp", 23, 8},
      {"PgUp", 6, 5},      {"PgUp", 1, 0},  {"Ctrl-PgDn", 40, 8}, {"Ctrl-PgUp", 1, 0},
  };
  for (const step& s : steps) {
    edit(s.key);
    EXPECT_EQ(editor.current_line(), s.line) << s.key;
    EXPECT_EQ(editor.cursor_row(), s.row) << s.key;
  }
  edit("Ctrl-PgDn");
  std::vector<std::string> shown;
  for (int n = 32; n <= 40; ++n) shown.push_back("line " + std::to_string(n));
  EXPECT_EQ(whole_screen(), screen_with(shown)) << "the last line on row 8, blanks below it";
  EXPECT_EQ(editor.cursor_column(), 7) << "at the end of the last line";
}

TEST_F(text_editor_test, ctrl_pgdn_in_a_short_text_puts_the_last_line_on_its_own_row) {
  load("a\nb\nc");
  edit("Ctrl-PgDn");
  // The last of three lines cannot stand on row 8 without blank rows above the text, so it stays
  // on row 2.
  EXPECT_EQ(editor.cursor_row(), 2);
  EXPECT_EQ(whole_screen(), screen_with({"a", "b", "c"}));
}

TEST_F(text_editor_test, down_at_the_bottom_row_scrolls_the_view_by_one_line) {
  load(numbered_lines(30));
  std::string keys;
  for (int k = 0; k < 18; ++k) keys += "Down ";
  edit(keys);
  EXPECT_EQ(editor.current_line(), 19);
  EXPECT_EQ(editor.cursor_row(), 17);
  std::vector<std::string> shown;
  for (int n = 2; n <= 19; ++n) shown.push_back("line " + std::to_string(n));
  EXPECT_EQ(whole_screen(), screen_with(shown));
}

TEST_F(text_editor_test, all_shown_lines_scroll_sideways_with_the_line_being_edited) {
  std::string long_line;
  for (int k = 0; k < 100; ++k) long_line += char('0' + k % 10);
  load(long_line + "\n" + long_line.substr(0, 85) + "\nshort");
  edit("End");
  // The cursor is at column 100 and 78 columns are shown. The view moves in steps of 10: from 20
  // it would end at 97, from 30 it reaches 107.
  EXPECT_EQ(editor.first_shown_column(), 30);
  // The third line lies wholly left of column 30, so its row is blank and is not listed.
  EXPECT_EQ(whole_screen(), screen_with({long_line.substr(30), long_line.substr(30, 55)}));
  edit("Down");
  EXPECT_EQ(cursor(), (text_position{2, 85}));
  EXPECT_EQ(editor.first_shown_column(), 30);
  edit("Down");
  EXPECT_EQ(cursor(), (text_position{3, 5}));
  EXPECT_EQ(editor.first_shown_column(), 0) << "down in steps of 10 while the cursor is left of the view";
  EXPECT_EQ(whole_screen(), screen_with({long_line.substr(0, 78), long_line.substr(0, 78), "short"}));
}

TEST_F(text_editor_test, tabs_are_shown_as_their_glyph_and_kept) {
  load("a\tb");
  edit("");
  // The Tab is the second character of the line and so stands in screen column 2. It takes one
  // cell and is not expanded to a tab stop.
  EXPECT_EQ(screen.cell(area_top, 2).character, 2);
  EXPECT_EQ(written(), "a\tb");
}

TEST_F(text_editor_test, a_preset_key_acts_alone_and_an_empty_editor_gets_a_line) {
  EXPECT_EQ(editor.line_count(), 0);
  // With a key passed in, edit handles just that key and returns without reading the keyboard. The
  // 0 says that the editor was not left, unlike the line count that Esc gives.
  EXPECT_EQ(editor.edit(platform::key_for_character('x')), 0);
  EXPECT_EQ(editor.line_count(), 1);
  EXPECT_EQ(editor.edit(platform::key::enter), 0);
  EXPECT_EQ(editor.line_count(), 2);
  EXPECT_EQ(edit("Alt-X"), 2) << "Alt-X leaves as Esc does";
  EXPECT_EQ(written(), "x\r\n");
}

TEST_F(text_editor_test, typing_at_240_characters_beeps) {
  load(std::string(240, 'a'));
  int beeps = screen.beeps();
  edit("End \"b\"");
  EXPECT_EQ(screen.beeps(), beeps + 1);
  EXPECT_EQ(written(), std::string(240, 'a'));
}

TEST_F(text_editor_test, the_error_display_writes_its_message_on_the_last_row_and_beeps) {
  // Setting a hook returns the one in place, which is how the test gets hold of the editor's own
  // display to call it directly.
  textui::editor_error_hook display = editor.set_error_hook({});
  ASSERT_TRUE(display);
  // The position in the array is the error number passed to the display.
  const char* messages[] = {"no memory to create editor", "replace failed, no memory",  "line not linked, no memory",
                            "line not saved, no memory",  "line not copied, no memory", "no more memory"};
  for (int number = 0; number < 6; ++number) {
    // Cleared each time, so the message of the number before cannot satisfy the check.
    screen.clear_screen();
    int beeps = screen.beeps();
    display(number);
    EXPECT_EQ(rows(24, 24), "edit - " + std::string(messages[number]) + "\n");
    EXPECT_EQ(screen.beeps(), beeps + 1);
  }
}

}  // namespace
