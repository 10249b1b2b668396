/*
 * Translates between key names, single characters and 16-bit BIOS key codes, in both directions.
 * Reading a name strips at most one modifier prefix, finds the code of the bare key, then changes
 * that code for the modifier. Writing a name runs the same tables and helpers as a search,
 * comparing each candidate's code with the given one. A code of 0 stands for "no such key"
 * throughout and becomes an empty result only at the end of key_from_name. The tables are
 * constant, so nothing is kept between calls.
 */
#include "platform/keys.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <utility>

namespace platform {
namespace {

// Scan codes of the printable ASCII characters on a US keyboard, unshifted and shifted.
struct key_row {
  std::uint8_t first_scan;
  const char* plain;
  const char* shifted;
};
// Scan codes rise by one along a row, so a character's place gives its code: e is at place 2 of
// the row from 0x10, hence 0x12. Both strings of a row must have the same length, as the search
// stops at the end of the plain one but reads both.
constexpr std::array<key_row, 4> keyboard_rows{{
    {0x02, "1234567890-=", "!@#$%^&*()_+"},
    {0x10, "qwertyuiop[]", "QWERTYUIOP{}"},
    {0x1E, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {0x2C, "zxcvbnm,./", "ZXCVBNM<>?"},
}};

// Space and the backslash key are in none of the rows and are answered first. 0 means that no key
// types the character.
std::uint8_t scan_code_of(char c) {
  if (c == ' ') return 0x39;
  if (c == '\\' || c == '|') return 0x2B;
  for (const key_row& row : keyboard_rows) {
    for (int i = 0; row.plain[i] != 0; ++i) {
      if (row.plain[i] == c || row.shifted[i] == c) return std::uint8_t(row.first_scan + i);
    }
  }
  return 0;
}

struct named_key {
  const char* name;  // as key_name gives it; names are read in any case
  key_code plain, shift, ctrl, alt;
};
// 0 where the combination has no BIOS code. The first name of a key is the one key_name gives.
constexpr named_key named_keys[] = {
    {"Enter", key::enter, key::enter, key::ctrl_enter, key::alt_enter},
    {"Return", key::enter, key::enter, key::ctrl_enter, key::alt_enter},
    {"Esc", key::escape, key::escape, key::escape, key::alt_escape},
    {"Escape", key::escape, key::escape, key::escape, key::alt_escape},
    {"Tab", key::tab, key::shift_tab, key::ctrl_tab, key::alt_tab},
    {"Backspace", key::backspace, key::backspace, key::ctrl_backspace, key::alt_backspace},
    {"BS", key::backspace, key::backspace, key::ctrl_backspace, key::alt_backspace},
    {"Space", key::space, key::space, key::space, key::space},
    {"Up", key::up, key::up, key::ctrl_up, 0x9800},
    {"Down", key::down, key::down, key::ctrl_down, 0xA000},
    {"Left", key::left, key::left, key::ctrl_left, 0x9B00},
    {"Right", key::right, key::right, key::ctrl_right, 0x9D00},
    {"Home", key::home, key::home, key::ctrl_home, 0x9700},
    {"End", key::end, key::end, key::ctrl_end, 0x9F00},
    {"PgUp", key::page_up, key::page_up, key::ctrl_page_up, 0x9900},
    {"PageUp", key::page_up, key::page_up, key::ctrl_page_up, 0x9900},
    {"PgDn", key::page_down, key::page_down, key::ctrl_page_down, 0xA100},
    {"PageDown", key::page_down, key::page_down, key::ctrl_page_down, 0xA100},
    {"Ins", key::insert, key::insert, key::ctrl_insert, 0xA200},
    {"Insert", key::insert, key::insert, key::ctrl_insert, 0xA200},
    {"Del", key::del, key::del, key::ctrl_delete, 0xA300},
    {"Delete", key::del, key::del, key::ctrl_delete, 0xA300},
};

constexpr std::pair<const char*, key_modifier> modifier_prefixes[] = {
    {"Shift-", key_modifier::shift}, {"Ctrl-", key_modifier::ctrl}, {"Alt-", key_modifier::alt}};

// The cast keeps bytes from 0x80 up from reaching tolower as negative values, for which it is
// undefined.
std::string lower(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = char(std::tolower(static_cast<unsigned char>(c)));
  return result;
}

// Expects lower case. The length limit leaves a lone "f" to be read as a letter, and keeps n to
// two digits; "f0" and "f13" fail the range test.
std::optional<int> function_key_number(std::string_view base) {
  if (base.size() < 2 || base.size() > 3 || base[0] != 'f') return std::nullopt;
  int n = 0;
  for (char c : base.substr(1)) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
    n = n * 10 + (c - '0');
  }
  if (n < 1 || n > 12) return std::nullopt;
  return n;
}

// F11 and F12 do not follow on from F10 but have a block of their own for each modifier: Ctrl-F12
// is 0x8900 + 1 * 0x100 = 0x8A00.
key_code function_key(int n, key_modifier mod) {
  switch (mod) {
    case key_modifier::none: return key::function(n);
    case key_modifier::shift: return n <= 10 ? key::shift_function(n) : key_code(0x8700 + (n - 11) * 0x100);
    case key_modifier::ctrl: return n <= 10 ? key::ctrl_function(n) : key_code(0x8900 + (n - 11) * 0x100);
    case key_modifier::alt: return n <= 10 ? key::alt_function(n) : key_code(0x8B00 + (n - 11) * 0x100);
  }
  return 0;
}

key_code column(const named_key& named, key_modifier mod) {
  switch (mod) {
    case key_modifier::none: return named.plain;
    case key_modifier::shift: return named.shift;
    case key_modifier::ctrl: return named.ctrl;
    case key_modifier::alt: return named.alt;
  }
  return 0;
}

// The key of a name without its modifier: a named key, a function key or one character.
key_code plain_key(std::string_view base) {
  const std::string lowered = lower(base);
  for (const named_key& named : named_keys) {
    if (lowered == lower(named.name)) return named.plain;
  }
  if (auto n = function_key_number(lowered)) return key::function(*n);
  // Takes base, not lowered, so that the character keeps its case.
  if (base.size() == 1) return key_for_character(static_cast<std::uint8_t>(base[0]));
  return 0;
}

std::string hexadecimal(key_code code) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%04X", unsigned(code));
  return buffer;
}

// The name of a key typed without a modifier, or empty.
std::string plain_name(key_code code) {
  for (const named_key& named : named_keys) {
    if (named.plain == code) return named.name;
  }
  for (int n = 1; n <= 12; ++n) {
    if (key::function(n) == code) return "F" + std::to_string(n);
  }
  std::uint8_t c = key::character(code);
  // Comparing the whole code matters, not just its character: 0x0061 holds an "a" but the key
  // gives 0x1E61, so 0x0061 gets no name here.
  if (c >= 0x21 && c < 0x7F && key_for_character(c) == code) return std::string(1, char(c));
  return "";
}

}  // namespace

key_code key_for_character(std::uint8_t character) {
  if (character == '\r') return key::enter;
  if (character == '\t') return key::tab;
  if (character == '\b') return key::backspace;
  if (character == 0x1B) return key::escape;
  // For "a" this is 0x1E << 8 | 0x61 = 0x1E61.
  if (character >= 0x20 && character < 0x7F) return key_code(scan_code_of(char(character)) << 8 | character);
  return character;
}

// Ctrl-C, for example, is scan code 0x2E with character 3, so 0x2E03.
key_code ctrl_letter_key(char letter) {
  int lowered = std::tolower(static_cast<unsigned char>(letter));
  if (lowered < 'a' || lowered > 'z') return 0;
  return key_code(scan_code_of(char(lowered)) << 8 | (lowered - 'a' + 1));
}

key_code alt_key(char letter_or_digit) {
  int lowered = std::tolower(static_cast<unsigned char>(letter_or_digit));
  if (lowered >= 'a' && lowered <= 'z') return key_code(scan_code_of(char(lowered)) << 8);
  // Alt with a digit does not use the digit's own scan code: 1 to 9 give 0x7800 to 0x8000, and 0
  // follows 9 with 0x8100.
  if (lowered >= '1' && lowered <= '9') return key_code((0x78 + lowered - '1') << 8);
  if (lowered == '0') return 0x8100;
  return 0;
}

// Named and function keys must be looked up before the character is used: cursor and function keys
// have character 0, and Tab or Enter would be taken for a control character. A plain code of 0
// comes out as 0 with every modifier, which key_from_name relies on.
key_code modified_key(key_code plain, key_modifier modifier) {
  if (modifier == key_modifier::none) return plain;
  for (const named_key& named : named_keys) {
    if (named.plain == plain) return column(named, modifier);
  }
  for (int n = 1; n <= 12; ++n) {
    if (key::function(n) == plain) return function_key(n, modifier);
  }
  const char c = char(key::character(plain));
  switch (modifier) {
    case key_modifier::shift: return key_for_character(std::uint8_t(std::toupper(static_cast<unsigned char>(c))));
    case key_modifier::ctrl: return ctrl_letter_key(c);
    case key_modifier::alt: return alt_key(c);
    case key_modifier::none: break;
  }
  return plain;
}

std::optional<key_code> key_from_name(std::string_view name) {
  // One character is taken exactly as written, so "a" gives 0x1E61 and "A" 0x1E41.
  if (name.size() == 1) return key_for_character(static_cast<std::uint8_t>(name[0]));
  key_modifier mod = key_modifier::none;
  const std::string lowered = lower(name);
  for (auto [prefix, which] : modifier_prefixes) {
    const std::string p = lower(prefix);
    // Something must follow the prefix, so "Ctrl-" alone is left whole and then matches no key.
    if (lowered.size() > p.size() && lowered.compare(0, p.size(), p) == 0) {
      mod = which;
      name.remove_prefix(p.size());
      // Only one modifier is taken: "Ctrl-Alt-X" leaves "Alt-X", which plain_key does not know, so
      // the result is empty.
      break;
    }
  }
  key_code code = modified_key(plain_key(name), mod);
  if (code == 0) return std::nullopt;
  return code;
}

std::string key_name(key_code code) {
  // Names without a modifier go first, since several combinations share the plain code: Shift-Up
  // is reported as "Up".
  if (std::string name = plain_name(code); !name.empty()) return name;
  for (auto [prefix, which] : modifier_prefixes) {
    for (const named_key& named : named_keys) {
      if (column(named, which) == code) return prefix + std::string(named.name);
    }
    for (int n = 1; n <= 12; ++n) {
      if (function_key(n, which) == code) return prefix + ("F" + std::to_string(n));
    }
    for (char c = 'A'; c <= 'Z'; ++c) {
      // Shift is left out because a capital's code already has its one-character name from
      // plain_name. Alt-R is found here from 0x1300.
      if (modified_key(key_for_character(std::uint8_t(c)), which) == code && which != key_modifier::shift)
        return prefix + std::string(1, c);
    }
    for (char c = '0'; c <= '9'; ++c) {
      // Without the test for Alt, the Shift pass, which comes first, would name 0x7800 "Shift-1".
      if (alt_key(c) == code && which == key_modifier::alt) return prefix + std::string(1, c);
    }
  }
  // This form is for display: key_from_name does not read it back.
  return hexadecimal(code);
}

}  // namespace platform
