#include "platform/keys.h"

#include <array>
#include <cctype>
#include <cstdio>

namespace platform {
namespace {

// Scan codes of the printable ASCII characters on a US keyboard, unshifted and shifted.
struct key_row {
  std::uint8_t first_scan;
  const char* plain;
  const char* shifted;
};
constexpr std::array<key_row, 4> keyboard_rows{{
    {0x02, "1234567890-=", "!@#$%^&*()_+"},
    {0x10, "qwertyuiop[]", "QWERTYUIOP{}"},
    {0x1E, "asdfghjkl;'`", "ASDFGHJKL:\"~"},
    {0x2C, "zxcvbnm,./", "ZXCVBNM<>?"},
}};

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
  const char* name;
  key_code plain, shift, ctrl, alt;
};
// 0 where the combination has no BIOS code.
constexpr named_key named_keys[] = {
    {"enter", key::enter, key::enter, key::ctrl_enter, 0x1C00},
    {"return", key::enter, key::enter, key::ctrl_enter, 0x1C00},
    {"esc", key::escape, key::escape, key::escape, 0x0100},
    {"escape", key::escape, key::escape, key::escape, 0x0100},
    {"tab", key::tab, key::shift_tab, 0x9400, 0xA500},
    {"backspace", key::backspace, key::backspace, key::ctrl_backspace, 0x0E00},
    {"bs", key::backspace, key::backspace, key::ctrl_backspace, 0x0E00},
    {"space", key::space, key::space, key::space, key::space},
    {"up", key::up, key::up, key::ctrl_up, 0x9800},
    {"down", key::down, key::down, key::ctrl_down, 0xA000},
    {"left", key::left, key::left, key::ctrl_left, 0x9B00},
    {"right", key::right, key::right, key::ctrl_right, 0x9D00},
    {"home", key::home, key::home, key::ctrl_home, 0x9700},
    {"end", key::end, key::end, key::ctrl_end, 0x9F00},
    {"pgup", key::page_up, key::page_up, key::ctrl_page_up, 0x9900},
    {"pageup", key::page_up, key::page_up, key::ctrl_page_up, 0x9900},
    {"pgdn", key::page_down, key::page_down, key::ctrl_page_down, 0xA100},
    {"pagedown", key::page_down, key::page_down, key::ctrl_page_down, 0xA100},
    {"ins", key::insert, key::insert, key::ctrl_insert, 0xA200},
    {"insert", key::insert, key::insert, key::ctrl_insert, 0xA200},
    {"del", key::del, key::del, key::ctrl_delete, 0xA300},
    {"delete", key::del, key::del, key::ctrl_delete, 0xA300},
};

std::string lower(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = char(std::tolower(static_cast<unsigned char>(c)));
  return result;
}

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

enum class modifier { none, shift, ctrl, alt };

std::optional<key_code> function_key(int n, modifier mod) {
  switch (mod) {
    case modifier::none: return key::function(n);
    case modifier::shift:
      return n <= 10 ? std::optional(key::shift_function(n))
                     : std::optional<key_code>(key_code(0x8700 + (n - 11) * 0x100));
    case modifier::ctrl:
      return n <= 10 ? std::optional(key::ctrl_function(n))
                     : std::optional<key_code>(key_code(0x8900 + (n - 11) * 0x100));
    case modifier::alt:
      return n <= 10 ? std::optional(key::alt_function(n))
                     : std::optional<key_code>(key_code(0x8B00 + (n - 11) * 0x100));
  }
  return std::nullopt;
}

std::optional<key_code> base_key(std::string_view original_base, modifier mod) {
  std::string base = lower(original_base);
  for (const named_key& named : named_keys) {
    if (base != named.name) continue;
    key_code code = mod == modifier::none    ? named.plain
                    : mod == modifier::shift ? named.shift
                    : mod == modifier::ctrl  ? named.ctrl
                                             : named.alt;
    if (code == 0) return std::nullopt;
    return code;
  }
  if (auto n = function_key_number(base)) return function_key(*n, mod);
  if (original_base.size() != 1) return std::nullopt;
  char c = original_base[0];
  switch (mod) {
    case modifier::none: return key_for_character(static_cast<std::uint8_t>(c));
    case modifier::shift:
      return key_for_character(static_cast<std::uint8_t>(std::toupper(static_cast<unsigned char>(c))));
    case modifier::ctrl: {
      key_code code = ctrl_letter_key(c);
      return code ? std::optional(code) : std::nullopt;
    }
    case modifier::alt: {
      key_code code = alt_key(c);
      return code ? std::optional(code) : std::nullopt;
    }
  }
  return std::nullopt;
}

}  // namespace

key_code key_for_character(std::uint8_t character) {
  if (character == '\r') return key::enter;
  if (character == '\t') return key::tab;
  if (character == '\b') return key::backspace;
  if (character == 0x1B) return key::escape;
  if (character >= 0x20 && character < 0x7F) return key_code(scan_code_of(char(character)) << 8 | character);
  return character;
}

key_code ctrl_letter_key(char letter) {
  int lowered = std::tolower(static_cast<unsigned char>(letter));
  if (lowered < 'a' || lowered > 'z') return 0;
  return key_code(scan_code_of(char(lowered)) << 8 | (lowered - 'a' + 1));
}

key_code alt_key(char letter_or_digit) {
  int lowered = std::tolower(static_cast<unsigned char>(letter_or_digit));
  if (lowered >= 'a' && lowered <= 'z') return key_code(scan_code_of(char(lowered)) << 8);
  if (lowered >= '1' && lowered <= '9') return key_code((0x78 + lowered - '1') << 8);
  if (lowered == '0') return 0x8100;
  return 0;
}

std::optional<key_code> key_from_name(std::string_view name) {
  if (name.size() == 1) return key_for_character(static_cast<std::uint8_t>(name[0]));
  modifier mod = modifier::none;
  const std::string lowered = lower(name);
  for (auto [prefix, which] :
       {std::pair{"shift-", modifier::shift}, std::pair{"ctrl-", modifier::ctrl}, std::pair{"alt-", modifier::alt}}) {
    std::string_view p(prefix);
    if (lowered.size() > p.size() && lowered.compare(0, p.size(), p) == 0) {
      mod = which;
      name.remove_prefix(p.size());
      break;
    }
  }
  return base_key(name, mod);
}

std::string key_name(key_code code) {
  for (const named_key& named : named_keys) {
    if (named.plain == code) return std::string(1, char(std::toupper(named.name[0]))) + (named.name + 1);
  }
  for (int n = 1; n <= 12; ++n) {
    if (key::function(n) == code) return "F" + std::to_string(n);
  }
  std::uint8_t c = key::character(code);
  if (c >= 0x21 && c < 0x7F) return std::string(1, char(c));
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "0x%04X", unsigned(code));
  return buffer;
}

}  // namespace platform
