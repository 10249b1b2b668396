#pragma once
// Code page 437, the character set of the PC text screen and of the system's text files.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The Unicode character that shows this code page 437 character on a modern
// terminal; the control codes show as their PC glyphs, 0 as a blank.
char32_t cp437_to_unicode(std::uint8_t character);

// The code page 437 character for a Unicode character, if it has one.
std::optional<std::uint8_t> unicode_to_cp437(char32_t character);

// Appends the UTF-8 form of a Unicode character.
void append_utf8(std::string& out, char32_t character);

// A code page 437 text shown as UTF-8.
std::string cp437_to_utf8(std::string_view text);

// A character that code page 437 lacks, met in a UTF-8 text: the code page
// 437 text holds "?" in its place, character `at` counted from its start.
struct foreign_character {
  std::uint32_t at;
  char32_t character;
  bool operator==(const foreign_character&) const = default;
};

// The Unicode character of a code page 437 character as a text file holds
// it: 0 to 127 are themselves (a control code is a control code, not its
// glyph); 128 to 255 as cp437_to_unicode.
char32_t cp437_character(std::uint8_t character);

// Whether the text is well-formed UTF-8: no stray or missing continuation
// bytes, no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_utf8(std::string_view text);
// Whether it is well-formed UTF-8 and holds at least one character of more
// than one byte: a text that only UTF-8 explains.
bool is_multibyte_utf8(std::string_view text);

// Turns well-formed UTF-8 into code page 437 where it lies: each character
// that code page 437 has becomes its byte, any other "?", noted in foreign
// (appended, its place counted from first_place). Returns the new size,
// never more than the old.
std::size_t utf8_to_cp437_in_place(char* text, std::size_t size, std::vector<foreign_character>& foreign,
                                   std::size_t first_place = 0);

// Code page 437 characters (as cp437_character reads them) written as UTF-8,
// each foreign character in its place instead of its "?": the text of a file
// that was read as UTF-8, written back.
std::string cp437_text_to_utf8(std::string_view text, std::span<const foreign_character> foreign = {});
// cp437_to_utf8, the shown glyphs, with each foreign character in its place.
std::string cp437_to_utf8(std::string_view text, std::span<const foreign_character> foreign);

// A file name as the screen shows it: where the user's locale is UTF-8, a
// name in UTF-8 becomes code page 437 ("?" for a character it lacks); any
// other name is its bytes, as ever.
std::string shown_file_name(std::string_view name);

// Lines of code page 437 text as UTF-8, the shown glyphs, their line ends
// (LF) kept as line ends and each foreign character (its place counted from
// first_place, in order, all within the text) in place of its "?", into out,
// which has room for 4 bytes a character: the bytes written.
std::size_t cp437_lines_to_utf8(std::string_view text, char* out, std::span<const foreign_character> foreign = {},
                                std::size_t first_place = 0);

// Whether the character set of the user's locale (LC_ALL, LC_CTYPE, LANG) is
// UTF-8. The program's own locale is not changed.
bool user_locale_is_utf8();

}  // namespace platform
