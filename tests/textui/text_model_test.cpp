// The text of the full-screen editor on its own, without a screen: loading
// and writing back, the moves of the cursor, the edits of lines and blocks
// and the undelete buffer.
#include "textui/text_model.h"

#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "text_streams.h"

namespace {

using textui::text_model;
using textui::text_position;

// A failed ASSERT inside load_bytes returns from that helper only, so the calling test would go on
// with the text as it was before the load.
void load(text_model& text, const std::string& bytes) { textui_test::load_bytes(text, bytes); }
std::string written(text_model& text) { return textui_test::written_bytes(text); }

std::vector<std::string> lines_of(text_model& text) {
  std::vector<std::string> lines;
  // Lines count from 1 and both bounds are included, so this range covers the whole text; columns,
  // by contrast, count from 0.
  text.for_lines(1, text.line_count(), [&](int, const std::string& line) { lines.push_back(line); });
  return lines;
}

text_position cursor(const text_model& text) { return {text.current_line(), text.cursor_column()}; }

// A text without a line end is written back with LF; lines longer than 240
// characters go on in new lines.
TEST(text_model, loads_the_lines_that_the_line_ends_give_and_writes_them_back_as_they_came) {
  // The first line end decides the kind for the whole text. After a first LF, a later CR stays as
  // a character of its line ("two\r"); after a first CRLF, a lone LF still ends a line but is
  // written back as CRLF, and the final 0x1A is dropped. The explicit length 6 keeps the NUL byte,
  // which would otherwise end the string after "a".
  const struct {
    std::string bytes;
    std::vector<std::string> lines;
    bool crlf;
    std::string back;
  } cases[] = {
      {"one\r\ntwo\r\n", {"one", "two", ""}, true, "one\r\ntwo\r\n"},
      {"one\ntwo\r\nthree", {"one", "two\r", "three"}, false, "one\ntwo\r\nthree"},
      {"one\r\ntwo\nthree\x1A", {"one", "two", "three"}, true, "one\r\ntwo\r\nthree"},
      {std::string("a\0b\tc\xE9", 6), {std::string("a\0b\tc\xE9", 6)}, false, std::string("a\0b\tc\xE9", 6)},
      {"", {""}, false, ""},
      {std::string(250, 'x'),
       {std::string(240, 'x'), std::string(10, 'x')},
       false,
       std::string(240, 'x') + "\n" + std::string(10, 'x')},
  };
  for (const auto& c : cases) {
    text_model text;
    load(text, c.bytes);
    EXPECT_EQ(lines_of(text), c.lines) << c.bytes;
    EXPECT_EQ(text.crlf_line_ends(), c.crlf) << c.bytes;
    EXPECT_EQ(cursor(text), (text_position{1, 0})) << c.bytes;
    EXPECT_EQ(written(text), c.back) << c.bytes;
  }
}

TEST(text_model, a_new_text_has_one_empty_line_and_crlf_line_ends) {
  text_model text;
  // A text that was never loaded holds no line at all; ensure_line gives it the empty one that the
  // edits below work on.
  EXPECT_EQ(text.line_count(), 0);
  ASSERT_TRUE(text.ensure_line());
  EXPECT_EQ(text.line_count(), 1);
  // The arguments are the line's new text, the cursor column and the block's two ends on the line,
  // -1 for none. With the cursor at 3, the end of "new", the split leaves an empty current line
  // for "text".
  text.replace_current("new", 3, -1, -1);
  text.split_line();
  text.replace_current("text", 4, -1, -1);
  EXPECT_EQ(written(text), "new\r\ntext");
}

// Each move reports the line it left, which the view's cursor row follows.
TEST(text_model, moves_keep_to_the_text_and_to_the_wanted_column_and_tell_the_line_left) {
  text_model text;
  load(text, "a long line\nab\n\nanother long line");
  std::vector<int> left;
  text.set_move_hook([&](int previous) { left.push_back(previous); });
  text.go_to({1, 9});
  text.replace_current(text.current_text(), 9, -1, -1);
  text.move_vertically(1);
  EXPECT_EQ(cursor(text), (text_position{2, 2}));
  text.move_vertically(1);
  EXPECT_EQ(cursor(text), (text_position{3, 0}));
  text.move_vertically(1);
  EXPECT_EQ(cursor(text), (text_position{4, 9})) << "the wanted column comes back";
  text.move_vertically(1);
  EXPECT_EQ(cursor(text), (text_position{4, 9})) << "nothing beyond the last line";
  text.to_top();
  EXPECT_EQ(cursor(text), (text_position{1, 0}));
  text.to_bottom();
  EXPECT_EQ(cursor(text), (text_position{4, 17}));
  EXPECT_EQ(left, (std::vector<int>{1, 1, 2, 3, 4, 1}));
}

TEST(text_model, joins_that_would_make_a_line_too_long_are_refused_and_change_nothing) {
  text_model text(10);
  load(text, "12345\n123456\nabc");
  text.go_to({2, 0});
  EXPECT_FALSE(text.join_previous());
  text.go_to({1, 5});
  EXPECT_FALSE(text.join_next());
  text.go_to({3, 0});
  EXPECT_TRUE(text.join_previous());
  EXPECT_EQ(cursor(text), (text_position{2, 6}));
  EXPECT_EQ(lines_of(text), (std::vector<std::string>{"12345", "123456abc"}));
  text.go_to({1, 0});
  EXPECT_FALSE(text.join_previous()) << "the first line has none before it";
}

TEST(text_model, a_block_is_copied_moved_and_deleted_and_its_text_kept_for_undelete) {
  text_model text;
  load(text, "first line\nsecond line\nthird line");
  // The marks at {1, 6} and {2, 6} enclose "line\nsecond", a block with one line end, so each
  // insertion of it adds one line.
  text.go_to({1, 6});
  ASSERT_TRUE(text.mark_block());
  text.go_to({2, 6});
  ASSERT_TRUE(text.mark_block());
  EXPECT_FALSE(text.mark_block()) << "a third mark is refused";
  text.go_to({3, 0});
  text.copy_block();
  EXPECT_EQ(lines_of(text), (std::vector<std::string>{"first line", "second line", "line", "secondthird line"}));
  EXPECT_EQ(text.block_start(), (text_position{3, 0})) << "the copy is the block";
  EXPECT_EQ(text.block_end(), (text_position{4, 6}));
  text.go_to({1, 0});
  text.move_block();
  EXPECT_EQ(lines_of(text), (std::vector<std::string>{"line", "secondfirst line", "second line", "third line"}));
  text.delete_block();
  EXPECT_EQ(lines_of(text), (std::vector<std::string>{"first line", "second line", "third line"}));
  EXPECT_FALSE(text.block_complete());
  EXPECT_EQ(text.undelete_texts().size(), 3u) << "the copy, the move and the deletion";
  text.undelete();
  EXPECT_EQ(lines_of(text), (std::vector<std::string>{"line", "secondfirst line", "second line", "third line"}));
  // Undelete takes the newest entry out of the buffer, which leaves the two from the copy and the
  // move.
  EXPECT_EQ(std::vector<std::string>(text.undelete_texts().begin(), text.undelete_texts().end()),
            (std::vector<std::string>{"line\nsecond", "line\nsecond"}));
}

TEST(text_model, the_undelete_buffer_keeps_the_last_five_deleted_lines) {
  text_model text;
  load(text, "1\n2\n3\n4\n5\n6\n7");
  for (int k = 0; k < 6; ++k) text.delete_line();
  EXPECT_EQ(lines_of(text), std::vector<std::string>{"7"});
  // The oldest entry comes first; the sixth deletion pushed out "1\n". Each entry keeps its line
  // end, so it comes back as a whole line.
  EXPECT_EQ(std::vector<std::string>(text.undelete_texts().begin(), text.undelete_texts().end()),
            (std::vector<std::string>{"2\n", "3\n", "4\n", "5\n", "6\n"}));
  // The newest comes back first, and the cursor stays ahead of what was inserted: "6" goes in
  // before "7", then "5" before "6".
  text.undelete();
  text.undelete();
  EXPECT_EQ(lines_of(text), (std::vector<std::string>{"5", "6", "7"}));
}

// The line editor's changes to the current line: its text, the cursor, and
// the block's ends on that line.
TEST(text_model, the_current_line_replaced_moves_the_blocks_ends_on_it) {
  text_model text;
  load(text, "abcdef\nghi");
  text.go_to({1, 2});
  text.mark_block();
  text.go_to({2, 1});
  text.mark_block();
  EXPECT_EQ(text.marks_on_current_line(), (std::pair<int, int>{0, 1}));
  text.go_to({1, 0});
  // 241 is one more than the longest line of 240 characters, so it can't be mistaken for a column
  // on this line.
  EXPECT_EQ(text.marks_on_current_line(), (std::pair<int, int>{2, 241})) << "the block goes on below";
  text.replace_current("XXabcdef", 2, 4, 241);
  EXPECT_EQ(text.block_start(), (text_position{1, 4}));
  EXPECT_EQ(text.block_end(), (text_position{2, 1}));
  EXPECT_EQ(text.wanted_column(), 2);
  EXPECT_EQ(written(text), "XXabcdef\nghi");
}

}  // namespace
