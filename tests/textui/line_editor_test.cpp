// The line editor: typing in insert and overwrite mode, the keys that end an
// edit, the limits that beep, and sideways scrolling.
#include "textui/line_editor.h"

#include <gtest/gtest.h>

#include "screen_fixture.h"

namespace {

using textui::line_editor;
using textui_test::screen_test;
namespace result = textui::edit_result;

class line_editor_test : public screen_test {
 protected:
  // Edits text at row 3, column 5 with the keys of the script.
  int edit(line_editor& editor, std::string& text, const std::string& script, int cursor = 0) {
    // The script has to be in place before edit starts, because edit reads keys until one of them
    // ends it.
    type(script);
    return editor.edit(3, 5, text, true, cursor);
  }
  // Reads the cells from column 5 on and keeps trailing blanks, so a test can also see that cells
  // after the text were cleared.
  std::string shown(int width) const { return screen.rows_text({3, 5, 3, 5 + width - 1})[0]; }
};

TEST_F(line_editor_test, types_in_insert_and_in_overwrite_mode) {
  struct case_ {
    bool insert;
    const char* expected;
  };
  // Home puts the cursor on "a". Insert mode pushes the text right and gives "xabc"; overwrite
  // mode replaces the "a" and gives "xbc". The cursor is after the x, at 1, in both.
  for (case_ c : {case_{true, "xabc"}, case_{false, "xbc"}}) {
    line_editor editor(20, c.insert, {}, 7, 0x70);
    std::string text;
    EXPECT_EQ(edit(editor, text, "a b c Home x Enter"), result::enter);
    EXPECT_EQ(text, c.expected);
    EXPECT_EQ(editor.end_position(), 1);
  }
}

TEST_F(line_editor_test, a_full_text_beeps_in_insert_mode_and_is_overwritten_in_overwrite_mode) {
  // The last argument limits the text to 3 characters, so "abc" is full although the space is 10
  // wide.
  line_editor inserting(10, true, {}, 7, 0x70, 3);
  std::string text = "abc";
  int before = screen.beeps();
  EXPECT_EQ(edit(inserting, text, "Right z Enter"), result::enter);
  EXPECT_EQ(text, "abc");
  EXPECT_EQ(screen.beeps(), before + 1);
  line_editor overwriting(10, false, {}, 7, 0x70, 3);
  // z replaces the "b" at 1; the length stays 3, so the limit does not matter.
  EXPECT_EQ(edit(overwriting, text, "Right z Enter"), result::enter);
  EXPECT_EQ(text, "azc");
}

TEST_F(line_editor_test, escape_puts_the_text_back_and_the_arrows_end_with_their_codes) {
  line_editor editor(20, true, {}, 7, 0x70);
  std::string text = "Smith";
  // The edit has made "Smiee" by the time Esc comes. Both the string and the screen go back to
  // what they were at the start.
  EXPECT_EQ(edit(editor, text, "End Backspace Backspace \"ee\" Esc"), result::escape);
  EXPECT_EQ(text, "Smith");
  EXPECT_EQ(shown(6), "Smith ");
  EXPECT_EQ(edit(editor, text, "End \"y\" Enter"), result::enter);
  EXPECT_EQ(text, "Smithy");
  // Up and Down end the edit like Enter but with codes of their own, so a caller can tell which
  // way to go on.
  EXPECT_EQ(edit(editor, text, "Up"), result::up);
  EXPECT_EQ(edit(editor, text, "Down"), result::down);
}

TEST_F(line_editor_test, only_moves_past_the_ends_beep) {
  line_editor editor(20, true, {}, 7, 0x70);
  std::string text = "ab";
  int before = screen.beeps();
  EXPECT_EQ(edit(editor, text, "Backspace End Del Enter"), result::enter);
  EXPECT_EQ(text, "ab");
  EXPECT_EQ(screen.beeps(), before) << "Backspace at the start and Del at the end do nothing";
  // Left beeps at 0, two Rights reach 2, just after the "b", and the third Right beeps: two beeps
  // in all.
  EXPECT_EQ(edit(editor, text, "Left Right Right Right Enter"), result::enter);
  EXPECT_EQ(screen.beeps(), before + 2) << "Left at the start and Right at the end beep";
  EXPECT_EQ(edit(editor, text, "Del Enter"), result::enter);
  EXPECT_EQ(text, "b");
  EXPECT_EQ(edit(editor, text, "0x0001 F2 Enter"), result::enter);
  // before + 4 adds the two refused keys to the two beeps above; the Del in between was silent.
  EXPECT_EQ(screen.beeps(), before + 4) << "refused keys beep";
}

TEST_F(line_editor_test, a_text_wider_than_its_space_scrolls_sideways) {
  line_editor editor(20, true, {}, 7, 0x70, 40);
  EXPECT_EQ(editor.scroll_step(), 10);
  std::string text = "abcdefghijklmnopqrstuvwxyz0123";  // 30 characters
  std::vector<std::string> seen;
  std::vector<int> cursor_columns;
  // The callback runs at each wait, before the key is handed over: entry 0 is the screen before
  // End, entry 1 after End and entry 2 after Home.
  platform::keyboard::get().replace_source(
      std::make_unique<textui_test::watched_keys>(textui_test::keys("End Home Enter"), [&] {
        seen.push_back(shown(20));
        cursor_columns.push_back(screen.cursor_column());
      }));
  EXPECT_EQ(editor.edit(3, 5, text, true, 0), result::enter);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], "abcdefghijklmnopqrst");
  // 30 characters in 20 columns: the view starts at character 10, the "k", and the cursor stands
  // at offset 20, one column beyond the space.
  EXPECT_EQ(seen[1], "klmnopqrstuvwxyz0123") << "End: the last characters, the cursor after the last one";
  EXPECT_EQ(cursor_columns[1], 5 + 20);
  EXPECT_EQ(seen[2], "abcdefghijklmnopqrst") << "Home shows the start again";
  EXPECT_EQ(cursor_columns[2], 5);
}

TEST_F(line_editor_test, a_text_that_fills_its_width_stays_shown_with_the_cursor_after_it) {
  // Width and maximum length are both 3, so the cursor after a full text has no column left inside
  // the space.
  line_editor editor(3, false, {}, 7, 0x70, 3);
  std::string text = "24";
  std::vector<std::string> seen;
  // In overwrite mode "1" and "0" replace "24" and the last "0" is appended. That makes five
  // waits, and entry 3 is the screen after the third digit.
  platform::keyboard::get().replace_source(std::make_unique<textui_test::watched_keys>(
      textui_test::keys("\"100\" Right Enter"), [&] { seen.push_back(shown(3)); }));
  EXPECT_EQ(editor.edit(3, 5, text, true, 0), result::enter);
  EXPECT_EQ(text, "100");
  ASSERT_EQ(seen.size(), 5u);
  EXPECT_EQ(seen[3], "100") << "the cursor just after the last character does not scroll";
  EXPECT_EQ(editor.first_shown(), 0);
  EXPECT_EQ(screen.cursor_column(), 5 + 3);
}

TEST_F(line_editor_test, the_scroll_step_follows_the_width) {
  line_editor editor(1, true, {}, 7, 0x70);
  EXPECT_EQ(editor.scroll_step(), 1);
  // No maximum length was given, so it follows from the width: 1 - 1 = 0.
  EXPECT_EQ(editor.max_length(), 0) << "-1: width - 1";
  editor.set_width(6);
  // set_width works the step out again; a step kept from width 1 would still be 1.
  EXPECT_EQ(editor.scroll_step(), 5);
}

TEST_F(line_editor_test, a_preset_key_is_acted_on_alone) {
  line_editor editor(20, true, {}, 7, 0x70);
  std::string text = "ab";
  int before = screen.beeps();
  // No script is typed in this test: the preset key is handled and edit returns without reading
  // the keyboard.
  EXPECT_EQ(editor.edit(3, 5, text, true, 0, platform::key::left), result::preset);
  EXPECT_EQ(screen.beeps(), before) << "no beep for a preset key at the start";
  // The cursor starts at 2, the end of "ab", so the "c" is appended and the cursor moves on to 3.
  EXPECT_EQ(editor.edit(3, 5, text, false, 2, platform::key_for_character('c')), result::preset);
  EXPECT_EQ(text, "abc");
  EXPECT_EQ(editor.end_position(), 3);
  // A preset key that ends an edit gives its own result and not preset.
  EXPECT_EQ(editor.edit(3, 5, text, false, 0, platform::key::enter), result::enter);
}

TEST_F(line_editor_test, draws_control_glyphs_and_the_marked_part) {
  line_editor editor(8, true, {}, 7, 0x70);
  // The literal is in two parts because a hex escape takes every hex digit that follows: "\x0ccd"
  // would be read as one escape.
  std::string text =
      "a\tb\x0b\x0c"
      "cd";
  type("Enter");
  // The last two arguments mark characters 1 and 2: the end, 3, is not included. They stand in
  // columns 6 and 7, which show 70 below.
  editor.edit(3, 5, text, true, 0, 0, 1, 3);
  // Tab, 0x0b and 0x0c each take one cell and show a glyph, so the 7 characters leave one blank.
  EXPECT_EQ(shown(8), "a☻b♥☺cd ");
  EXPECT_EQ(attributes(3, 5, 12), "07 70 70 07 07 07 07 07");
}

TEST_F(line_editor_test, insert_switches_the_mode_and_the_cursor_shape_and_f1_asks_for_help) {
  int helped = -1;
  line_editor editor(
      20, true, [&](int item) { helped = item; }, 7, 0x70);
  std::string text = "ab";
  // F1 does not end the edit. Ins switches from insert to overwrite, so x replaces the "a".
  EXPECT_EQ(edit(editor, text, "F1 Ins x Enter"), result::enter);
  EXPECT_EQ(helped, 0);
  EXPECT_EQ(text, "xb");
  EXPECT_FALSE(editor.insert_mode());
  EXPECT_EQ(screen.cursor_start_line(), 7) << "an underline on a colour screen";
  // The mode belongs to the editor and lasts from one edit to the next, so this second Ins returns
  // to insert mode.
  EXPECT_EQ(edit(editor, text, "Ins Enter"), result::enter);
  EXPECT_EQ(screen.cursor_start_line(), 0) << "a block in insert mode";
}

TEST_F(line_editor_test, control_arrows_move_from_word_to_word_and_beep_at_the_ends) {
  struct case_ {
    const char* keys;
    int cursor;  // where the edit starts
    int end;     // where the cursor is at Enter
    int beeps;
  };
  // "ab  cd ef" has words at 0, 4 and 7.
  for (case_ c : {case_{"Ctrl-Right", 0, 4, 0}, case_{"Ctrl-Right", 1, 4, 0}, case_{"Ctrl-Right Ctrl-Right", 0, 7, 0},
                  case_{"Ctrl-Right", 7, 9, 0}, case_{"Ctrl-Right", 9, 9, 1}, case_{"Ctrl-Left", 9, 7, 0},
                  case_{"Ctrl-Left", 7, 4, 0}, case_{"Ctrl-Left", 5, 4, 0}, case_{"Ctrl-Left", 3, 0, 0},
                  case_{"Ctrl-Left", 0, 0, 1}}) {
    // From 7, in the last word, Ctrl-Right goes to the end of the text, 9, and only the next one
    // beeps. Ctrl-Left goes to the start of its own word from inside it (5 to 4) and over the
    // blanks to the word before (3 to 0).
    line_editor editor(20, true, {}, 7, 0x70);
    std::string text = "ab  cd ef";
    // The screen's count runs on through all the cases, so each one compares with its own start.
    int before = screen.beeps();
    EXPECT_EQ(edit(editor, text, std::string(c.keys) + " Enter", c.cursor), result::enter);
    EXPECT_EQ(editor.end_position(), c.end) << c.keys << " from " << c.cursor;
    EXPECT_EQ(screen.beeps() - before, c.beeps) << c.keys << " from " << c.cursor;
    EXPECT_EQ(text, "ab  cd ef");
  }
}

TEST_F(line_editor_test, control_home_and_end_delete_to_the_ends_and_the_marks_follow) {
  struct case_ {
    const char* key;
    int mark_start, mark_end;
    const char* text;
    int cursor;
    int start_after, end_after;
  };
  // The edit starts with the cursor at 4 in "abcdefgh".
  for (case_ c : {case_{"Ctrl-Home", 2, 6, "efgh", 0, 0, 2}, case_{"Ctrl-Home", 5, 7, "efgh", 0, 1, 3},
                  case_{"Ctrl-Home", -1, -1, "efgh", 0, -1, -1}, case_{"Ctrl-End", 2, 6, "abcd", 4, 2, 5},
                  case_{"Ctrl-End", 1, 3, "abcd", 4, 1, 3}}) {
    // Ctrl-Home removes characters 0 to 3, so marks move left by 4 and stop at 0: 5 and 7 become 1
    // and 3, 2 and 6 become 0 and 2. Marks of -1 mean no marked part and stay -1. Ctrl-End leaves
    // marks before the cursor, such as 1 and 3, alone.
    line_editor editor(20, true, {}, 7, 0x70);
    std::string text = "abcdefgh";
    type(std::string(c.key) + " Enter");
    EXPECT_EQ(editor.edit(3, 5, text, true, 4, 0, c.mark_start, c.mark_end), result::enter);
    EXPECT_EQ(text, c.text) << c.key;
    // 4 characters and 5 blanks: the cells of the deleted part are cleared on the screen too.
    EXPECT_EQ(shown(9), std::string(c.text) + "     ") << c.key;
    EXPECT_EQ(editor.end_position(), c.cursor) << c.key;
    EXPECT_EQ(editor.mark_start(), c.start_after) << c.key << " " << c.mark_start;
    EXPECT_EQ(editor.mark_end(), c.end_after) << c.key << " " << c.mark_end;
  }
}

TEST_F(line_editor_test, marks_move_with_typed_and_deleted_characters) {
  line_editor editor(20, true, {}, 7, 0x70);
  std::string text = "abcdef";
  // Marked "cd" (2 to 4); x typed at 1, then Del at 0 and Backspace at the end.
  type("Right x Home Del End Backspace Enter");
  // x at 1 moves the marks to 3 and 5, and Del at 0 moves them back to 2 and 4. Backspace removes
  // the "f" behind them and changes nothing, so "cd" is still the marked part.
  EXPECT_EQ(editor.edit(3, 5, text, true, 0, 0, 2, 4), result::enter);
  EXPECT_EQ(text, "xbcde");
  EXPECT_EQ(editor.mark_start(), 2);
  EXPECT_EQ(editor.mark_end(), 4);
  EXPECT_EQ(attributes(3, 5, 9), "07 07 70 70 07");
}

}  // namespace
