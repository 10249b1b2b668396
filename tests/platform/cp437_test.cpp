// UTF-8 and code page 437: which texts only UTF-8 explains, the turn into
// code page 437 with the characters it lacks kept aside, and the way back.
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::foreign_character;

TEST(cp437_utf8, a_text_is_utf8_only_when_every_sequence_is_well_formed) {
  struct example {
    std::string text;
    bool utf8;
    bool multibyte;
  };
  const example examples[] = {
      {"", true, false},
      {"GEORGE", true, false},
      {"J\xC3\xBCrgen", true, true},         // ü
      {"\xE2\x82\xAC", true, true},          // €
      {"\xF0\x9F\x98\x80", true, true},      // a character beyond U+FFFF
      {"M\x81LLER", false, false},           // code page 437's ü
      {"\xC3", false, false},                // cut short
      {"\xC0\xAF", false, false},            // an overlong "/"
      {"\xED\xA0\x80", false, false},        // a surrogate
      {"\xF4\x90\x80\x80", false, false},    // above U+10FFFF
      {"J\xC3\xBCrgen \x81", false, false},  // one stray byte spoils the rest
      {"\xC3\xBC\xC3\xBC\xE2\x94\x9C", true, true},
  };
  for (const example& e : examples) {
    EXPECT_EQ(platform::is_utf8(e.text), e.utf8) << e.text;
    EXPECT_EQ(platform::is_multibyte_utf8(e.text), e.multibyte) << e.text;
  }
}

TEST(cp437_utf8, characters_code_page_437_has_become_its_bytes_and_the_others_question_marks) {
  struct example {
    std::string utf8;
    std::string cp437;
    std::vector<foreign_character> foreign;
  };
  const example examples[] = {
      {"J\xC3\xBCrgen", "J\x81rgen", {}},
      {"\xE2\x94\x9C\xE2\x94\x80", "\xC3\xC4", {}},          // ├─
      {"S\xC3\xB8ren", "S?ren", {{1, 0xF8}}},                // ø
      {"\xD0\x98\xD0\xB2", "??", {{0, 0x418}, {1, 0x432}}},  // Ив
      {"a\xF0\x9F\x98\x80"
       "b?",
       "a?b?",
       {{1, 0x1F600}}},              // a real ? stays one
      {"\x01\x7F", "\x01\x7F", {}},  // control codes as they are
  };
  for (const example& e : examples) {
    std::string text = e.utf8;
    std::vector<foreign_character> foreign;
    text.resize(platform::utf8_to_cp437_in_place(text.data(), text.size(), foreign));
    EXPECT_EQ(text, e.cp437) << e.utf8;
    EXPECT_EQ(foreign, e.foreign) << e.utf8;
    EXPECT_EQ(platform::cp437_text_to_utf8(text, foreign), e.utf8) << "back as it was: " << e.utf8;
  }
  // Places are counted from where the text lies in a larger one.
  std::string text = "\xC5\x81x";
  std::vector<foreign_character> foreign;
  platform::utf8_to_cp437_in_place(text.data(), text.size(), foreign, 100);
  EXPECT_EQ(foreign, (std::vector<foreign_character>{{100, 0x141}}));
}

TEST(cp437_utf8, the_screen_shows_glyphs_and_the_foreign_characters_in_their_places) {
  EXPECT_EQ(platform::cp437_to_utf8("\x01?b", std::vector<foreign_character>{{1, 0x142}}),
            "\xE2\x98\xBA\xC5\x82"
            "b");
  EXPECT_EQ(platform::cp437_text_to_utf8("\x01?b", std::vector<foreign_character>{{1, 0x142}}),
            "\x01\xC5\x82"
            "b");
}

// Lines of text convert a character at a time as a text does, each line end
// kept as a line end, each foreign character in place of its "?"; the buffer
// takes four bytes a character.
TEST(cp437_lines, are_each_character_in_utf8_with_the_line_ends_kept) {
  for (int c = 0; c < 256; ++c) {
    SCOPED_TRACE(c);
    const std::string text(1, char(c));
    char out[4];
    const std::size_t length = platform::cp437_lines_to_utf8(text, out);
    EXPECT_EQ(std::string(out, length), c == '\n' ? "\n" : platform::cp437_to_utf8(text));
  }
  const std::string lines = "\xDA\xC4 A M\r\n\n\xB3 b. 1948\n";
  std::string out(4 * lines.size(), '\0');
  out.resize(platform::cp437_lines_to_utf8(lines, out.data()));
  EXPECT_EQ(out, "\u250C\u2500 A M\u266A\n\n\u2502 b. 1948\n");
  const std::string named = "S?ren \xB3 ?v\n";
  const std::vector<foreign_character> foreign{{100, 0xF8}, {107, 0x418}};
  std::string with_foreign(4 * named.size(), '\0');
  with_foreign.resize(platform::cp437_lines_to_utf8(named, with_foreign.data(), foreign, 99));
  EXPECT_EQ(with_foreign, "S\u00F8ren \u2502 \u0418v\n");
  const std::vector<foreign_character> in_line{{1, 0xF8}, {8, 0x418}};
  EXPECT_EQ(with_foreign, platform::cp437_to_utf8("S?ren \xB3 ?v", in_line) + "\n");
}

// Lines are taken 8 bytes at a time where all are plain letters: each byte,
// at each place of a long line of letters, must still be converted.
TEST(cp437_lines, convert_any_byte_among_plain_letters_wherever_it_stands) {
  for (int c = 0; c < 256; ++c) {
    for (std::size_t place = 0; place < 19; ++place) {
      std::string line(19, 'x');
      line[place] = char(c);
      std::string expected;
      for (char each : line) expected += each == '\n' ? "\n" : platform::cp437_to_utf8(std::string(1, each));
      std::string out(3 * line.size(), '\0');
      out.resize(platform::cp437_lines_to_utf8(line, out.data()));
      ASSERT_EQ(out, expected) << "byte " << c << " at " << place;
    }
  }
}

}  // namespace
