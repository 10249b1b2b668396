#include "platform/key_decoder.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "platform/cp437.h"

namespace platform {
namespace {

// The modifier parameter of xterm's sequences and of CSI u: 1 + the sum of
// Shift 1, Alt 2, Ctrl 4 and Meta 8 (kitty: Super 8 and Meta 32; its lock
// keys, 64 and 128, change nothing). Meta counts as Alt. When several are
// held the PC gives Ctrl before Alt before Shift.
key_modifier modifier_of(int parameter) {
  const int bits = parameter > 1 ? parameter - 1 : 0;
  if (bits & 4) return key_modifier::ctrl;
  if (bits & (2 | 8 | 32)) return key_modifier::alt;
  if (bits & 1) return key_modifier::shift;
  return key_modifier::none;
}

// The key of "ESC [ n ~" (VT220 numbers; 1 and 4 are Home and End for tmux,
// screen and the Linux console, 7 and 8 for rxvt).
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
    case 'A':
    case 'a': return key::up;  // rxvt sends the small letters with Shift
    case 'B':
    case 'b': return key::down;
    case 'C':
    case 'c': return key::right;
    case 'D':
    case 'd': return key::left;
    case 'H': return key::home;
    case 'F': return key::end;
    case 'P': return key::function(1);
    case 'Q': return key::function(2);
    case 'R': return key::function(3);
    case 'S': return key::function(4);
    default: return 0;  // E and G: the keypad's 5
  }
}

// A key that xterm's modifyOtherKeys ("ESC [ 27 ; m ; c ~") or a CSI u
// sequence ("ESC [ c ; m u": xterm's formatOtherKeys, tmux's extended keys,
// kitty) names by its character c.
key_code other_key(int character, key_modifier mod) {
  key_code plain = 0;
  if (character == 0x08 || character == 0x7F) {
    plain = key::backspace;
  } else if (character < 0x80) {
    plain = key_for_character(std::uint8_t(character));
  } else if (std::optional<std::uint8_t> c = unicode_to_cp437(char32_t(character))) {
    plain = key_for_character(*c);
  }
  return modified_key(plain, mod);
}

key_code csi_key(const int (&parameters)[4], int count, char final) {
  const key_modifier mod = count >= 2 ? modifier_of(parameters[1]) : key_modifier::none;
  switch (final) {
    case '~':
      if (parameters[0] == 27 && count >= 3) return other_key(parameters[2], modifier_of(parameters[1]));
      return modified_key(tilde_key(parameters[0]), mod);
    case 'u': return other_key(parameters[0], mod);
    case '^':  // rxvt's Ctrl, and Ctrl with Shift
    case '@': return modified_key(tilde_key(parameters[0]), key_modifier::ctrl);
    case '$': return modified_key(tilde_key(parameters[0]), key_modifier::shift);  // rxvt's Shift
    case 'Z': return key::shift_tab;
    default: return modified_key(letter_key(final), mod);
  }
}

// "ESC [", numbers separated by ';', a final byte. A ':' begins sub-parameters
// (kitty's), which are passed over. A sequence with a private marker ('<' to
// '?': device attributes, mouse reports) or the final byte 't' (the window's
// and the cell's size in pixels) is a report of the terminal, no key.
decoded_key csi(std::string_view bytes, bool complete) {
  std::size_t i = 2;
  if (i < bytes.size() && bytes[i] == '[') {  // Linux console F1 to F5: ESC [ [ A..E
    if (i + 1 >= bytes.size()) return {0, complete ? bytes.size() : 0};
    char c = bytes[i + 1];
    if (c >= 'A' && c <= 'E') return {key::function(c - 'A' + 1), i + 2};
    return {0, i + 2};
  }
  int parameters[4] = {0, 0, 0, 0};
  int count = 0;
  bool in_sub_parameter = false, private_marker = false;
  for (; i < bytes.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (std::isdigit(c)) {
      if (count == 0) count = 1;
      int& parameter = parameters[std::min(count, 4) - 1];
      if (!in_sub_parameter && count <= 4 && parameter < 100000) parameter = parameter * 10 + (c - '0');
    } else if (c == ';') {
      count = count == 0 ? 2 : count + 1;
      in_sub_parameter = false;
    } else if (c == ':') {
      if (count == 0) count = 1;
      in_sub_parameter = true;
    } else if (c >= '<' && c <= '?') {
      private_marker = true;
    } else if (c == '$' || (c >= 0x40 && c <= 0x7E)) {
      if (private_marker || c == 't') return {0, i + 1, true};
      return {csi_key(parameters, count, char(c)), i + 1};
    } else if (c < 0x20 || c > 0x7E) {
      return {0, i};  // broken sequence: drop what came before this byte
    }
  }
  return {0, complete ? bytes.size() : 0};
}

decoded_key ss3(std::string_view bytes, bool complete) {
  // bytes starts with ESC O; xterm may put a modifier digit before the letter.
  std::size_t i = 2;
  key_modifier mod = key_modifier::none;
  if (i < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[i]))) {
    mod = modifier_of(bytes[i] - '0');
    ++i;
  }
  if (i >= bytes.size()) {
    if (!complete) return {0, 0};
    return {i == 2 ? alt_key('O') : key_code(0), bytes.size()};  // Alt with O, when nothing follows
  }
  char final = bytes[i];
  if (final >= 'a' && final <= 'd') {  // rxvt Ctrl with an arrow
    static constexpr key_code ctrl_arrows[] = {key::ctrl_up, key::ctrl_down, key::ctrl_right, key::ctrl_left};
    return {ctrl_arrows[final - 'a'], i + 1};
  }
  if (final == 'M') return {key::enter, i + 1};  // keypad Enter in application mode
  return {modified_key(letter_key(final), mod), i + 1};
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

key_code control_character(unsigned char c, std::uint8_t erase) {
  switch (c) {
    case 0x0D:
    case 0x0A: return key::enter;
    case 0x09: return key::tab;
    case 0x7F:
    case 0x08: return c == erase ? key::backspace : key::ctrl_backspace;
    case 0x1B: return key::escape;
    case 0x00: return 0x0300;  // Ctrl-@
    default: break;
  }
  if (c >= 1 && c <= 26) return ctrl_letter_key(char('a' + c - 1));
  return key_for_character(c);
}

// "ESC _", an application program command, up to its string terminator
// (ESC \ or BEL): kitty's answers to its graphics commands. Begun but never
// ended, or broken by another Escape, it was Escape and then the keys after it.
decoded_key control_string(std::string_view bytes, bool complete) {
  for (std::size_t i = 2; i < bytes.size(); ++i) {
    if (bytes[i] == '\a') return {0, i + 1, true};
    if (bytes[i] == '\x1b') {
      if (i + 1 == bytes.size()) break;
      if (bytes[i + 1] == '\\') return {0, i + 2, true};
      return {key::escape, 1};
    }
  }
  return complete ? decoded_key{key::escape, 1} : decoded_key{0, 0};
}

// Escape and what follows it: a sequence, or Alt with a key (xterm with
// metaSendsEscape, tmux, the Linux console).
decoded_key escape_sequence(std::string_view bytes, bool complete) {
  if (bytes.size() == 1) return complete ? decoded_key{key::escape, 1} : decoded_key{0, 0};
  unsigned char second = static_cast<unsigned char>(bytes[1]);
  switch (second) {
    case '[': return csi(bytes, complete);
    case 'O': return ss3(bytes, complete);
    case '_': return control_string(bytes, complete);
    case 0x1B: return {key::escape, 1};
    case 0x7F:
    case 0x08: return {key::alt_backspace, 2};
    case 0x0D: return {key::alt_enter, 2};
    case 0x09: return {key::alt_tab, 2};  // the Linux console's Alt-Tab (its terminfo entry calls it back tab)
    default: break;
  }
  if (std::isalnum(second)) return {alt_key(char(second)), 2};
  return {key::escape, 1};
}

}  // namespace

decoded_key decode_key(std::string_view bytes, bool complete, std::uint8_t erase) {
  unsigned char first = static_cast<unsigned char>(bytes[0]);
  if (first == 0x1B) return escape_sequence(bytes, complete);
  if (first < 0x20 || first == 0x7F) return {control_character(first, erase == 0x08 ? 0x08 : 0x7F), 1};
  if (first < 0x80) return {key_for_character(first), 1};
  return utf8_character(bytes, complete);
}

}  // namespace platform
