#include "platform/key_decoder.h"

#include <cctype>
#include <optional>

#include "platform/cp437.h"

namespace platform {
namespace {

enum class modifier { none, shift, alt, ctrl };

// xterm's modifier parameter: 1 + (shift 1, alt 2, ctrl 4).
modifier modifier_of(int parameter) {
  int bits = parameter - 1;
  if (bits & 4) return modifier::ctrl;
  if (bits & 2) return modifier::alt;
  if (bits & 1) return modifier::shift;
  return modifier::none;
}

key_code with_modifier(key_code plain, modifier mod) {
  struct combination {
    key_code plain, shift, alt, ctrl;
  };
  static constexpr combination table[] = {
      {key::up, key::up, 0x9800, key::ctrl_up},
      {key::down, key::down, 0xA000, key::ctrl_down},
      {key::left, key::left, 0x9B00, key::ctrl_left},
      {key::right, key::right, 0x9D00, key::ctrl_right},
      {key::home, key::home, 0x9700, key::ctrl_home},
      {key::end, key::end, 0x9F00, key::ctrl_end},
      {key::page_up, key::page_up, 0x9900, key::ctrl_page_up},
      {key::page_down, key::page_down, 0xA100, key::ctrl_page_down},
      {key::insert, key::insert, 0xA200, key::ctrl_insert},
      {key::del, key::del, 0xA300, key::ctrl_delete},
  };
  if (mod == modifier::none) return plain;
  for (const combination& c : table) {
    if (c.plain == plain) return mod == modifier::shift ? c.shift : mod == modifier::alt ? c.alt : c.ctrl;
  }
  for (int n = 1; n <= 10; ++n) {
    if (key::function(n) != plain) continue;
    return mod == modifier::shift ? key::shift_function(n)
           : mod == modifier::alt ? key::alt_function(n)
                                  : key::ctrl_function(n);
  }
  return plain;
}

// The key of "ESC [ n ~".
key_code tilde_key(int n) {
  switch (n) {
    case 1:
    case 7: return key::home;
    case 2: return key::insert;
    case 3: return key::del;
    case 4:
    case 8: return key::end;
    case 5: return key::page_up;
    case 6: return key::page_down;
    case 11: return key::function(1);
    case 12: return key::function(2);
    case 13: return key::function(3);
    case 14: return key::function(4);
    case 15: return key::function(5);
    case 17: return key::function(6);
    case 18: return key::function(7);
    case 19: return key::function(8);
    case 20: return key::function(9);
    case 21: return key::function(10);
    case 23: return key::f11;
    case 24: return key::f12;
    default: return 0;
  }
}

// The key of a final letter of "ESC [ ..." or "ESC O ...".
key_code letter_key(char final) {
  switch (final) {
    case 'A': return key::up;
    case 'B': return key::down;
    case 'C': return key::right;
    case 'D': return key::left;
    case 'H': return key::home;
    case 'F': return key::end;
    case 'E': return 0;  // keypad 5
    case 'P': return key::function(1);
    case 'Q': return key::function(2);
    case 'R': return key::function(3);
    case 'S': return key::function(4);
    case 'M': return key::enter;  // keypad Enter in application mode
    default: return 0;
  }
}

// rxvt marks Ctrl with a final '^' and Shift with '$' on "ESC [ n ~" keys.
decoded_key csi(std::string_view bytes, bool complete) {
  // bytes starts with ESC [
  std::size_t i = 2;
  if (i < bytes.size() && bytes[i] == '[') {  // Linux console F1 to F5: ESC [ [ A..E
    if (i + 1 >= bytes.size()) return {0, complete ? bytes.size() : 0};
    char c = bytes[i + 1];
    if (c >= 'A' && c <= 'E') return {key::function(c - 'A' + 1), i + 2};
    return {0, i + 2};
  }
  int parameters[4] = {0, 0, 0, 0};
  int count = 0;
  for (; i < bytes.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (std::isdigit(c)) {
      if (count == 0) count = 1;
      if (count <= 4 && parameters[count - 1] < 10000) parameters[count - 1] = parameters[count - 1] * 10 + (c - '0');
    } else if (c == ';') {
      count = count == 0 ? 2 : count + 1;
    } else if (c >= 0x40 && c <= 0x7E) {
      modifier mod = count >= 2 ? modifier_of(parameters[1]) : modifier::none;
      if (c == '~') return {with_modifier(tilde_key(parameters[0]), mod), i + 1};
      if (c == '^') return {with_modifier(tilde_key(parameters[0]), modifier::ctrl), i + 1};
      if (c == 'Z') return {key::shift_tab, i + 1};
      return {with_modifier(letter_key(char(c)), mod), i + 1};
    } else if (c == '$') {
      return {with_modifier(tilde_key(parameters[0]), modifier::shift), i + 1};
    } else if (c < 0x20 || c > 0x7E) {
      return {0, i};  // broken sequence: drop what came before this byte
    }
  }
  return {0, complete ? bytes.size() : 0};
}

decoded_key ss3(std::string_view bytes, bool complete) {
  // bytes starts with ESC O; xterm may put a modifier digit before the letter.
  std::size_t i = 2;
  modifier mod = modifier::none;
  if (i < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[i]))) {
    mod = modifier_of(bytes[i] - '0');
    ++i;
  }
  if (i >= bytes.size()) return {0, complete ? bytes.size() : 0};
  char final = bytes[i];
  if (final >= 'a' && final <= 'd') {  // rxvt Ctrl with an arrow
    static constexpr key_code ctrl_arrows[] = {key::ctrl_up, key::ctrl_down, key::ctrl_right, key::ctrl_left};
    return {ctrl_arrows[final - 'a'], i + 1};
  }
  return {with_modifier(letter_key(final), mod), i + 1};
}

std::size_t utf8_length(unsigned char lead) {
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
  if (lead >= 0xC2) return 2;
  return 1;
}

decoded_key utf8_character(std::string_view bytes, bool complete) {
  unsigned char lead = static_cast<unsigned char>(bytes[0]);
  std::size_t length = utf8_length(lead);
  if (length == 1) return {0, 1};  // a stray byte
  if (bytes.size() < length) return {0, complete ? bytes.size() : 0};
  char32_t value = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    if ((c & 0xC0) != 0x80) return {0, i};
    value = value << 6 | (c & 0x3F);
  }
  std::optional<std::uint8_t> character = unicode_to_cp437(value);
  return {character ? key_for_character(*character) : key_code(0), length};
}

key_code control_character(unsigned char c) {
  switch (c) {
    case 0x0D:
    case 0x0A: return key::enter;
    case 0x09: return key::tab;
    case 0x7F: return key::backspace;
    case 0x08: return key::ctrl_backspace;  // what xterm sends for Ctrl with Backspace
    case 0x1B: return key::escape;
    case 0x00: return 0x0300;  // Ctrl-@
    default: break;
  }
  if (c >= 1 && c <= 26) return ctrl_letter_key(char('a' + c - 1));
  return key_for_character(c);
}

}  // namespace

decoded_key decode_key(std::string_view bytes, bool complete) {
  unsigned char first = static_cast<unsigned char>(bytes[0]);
  if (first == 0x1B) {
    if (bytes.size() == 1) return complete ? decoded_key{key::escape, 1} : decoded_key{0, 0};
    unsigned char second = static_cast<unsigned char>(bytes[1]);
    if (second == '[') return csi(bytes, complete);
    if (second == 'O') return ss3(bytes, complete);
    if (second == 0x1B) return {key::escape, 1};
    if (std::isalnum(second)) return {alt_key(char(second)), 2};
    if (second == 0x7F || second == 0x08) return {0x0E00, 2};  // Alt with Backspace
    if (second == 0x0D) return {0x1C00, 2};
    return {key::escape, 1};
  }
  if (first < 0x20 || first == 0x7F) return {control_character(first), 1};
  if (first < 0x80) return {key_for_character(first), 1};
  return utf8_character(bytes, complete);
}

}  // namespace platform
