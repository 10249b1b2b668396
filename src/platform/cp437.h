#pragma once
// Code page 437, the character set of the PC text screen and of the system's text files.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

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

// Lines of code page 437 text as UTF-8, their line ends (LF) kept as line
// ends, into out, which has room for 3 bytes a character: the bytes written.
std::size_t cp437_lines_to_utf8(std::string_view text, char* out);

// Whether the character set of the user's locale (LC_ALL, LC_CTYPE, LANG) is
// UTF-8. The program's own locale is not changed.
bool user_locale_is_utf8();

}  // namespace platform
