#pragma once
// 16-bit BIOS key codes: scan code in the high byte, character in the low byte.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

using key_code = std::uint16_t;

namespace key {
inline constexpr key_code escape = 0x011B;
inline constexpr key_code alt_escape = 0x0100;
inline constexpr key_code enter = 0x1C0D;
inline constexpr key_code ctrl_enter = 0x1C0A;
inline constexpr key_code alt_enter = 0x1C00;
inline constexpr key_code tab = 0x0F09;
inline constexpr key_code shift_tab = 0x0F00;
inline constexpr key_code ctrl_tab = 0x9400;
inline constexpr key_code alt_tab = 0xA500;
inline constexpr key_code backspace = 0x0E08;
inline constexpr key_code ctrl_backspace = 0x0E7F;
inline constexpr key_code alt_backspace = 0x0E00;
inline constexpr key_code space = 0x3920;
inline constexpr key_code up = 0x4800;
inline constexpr key_code down = 0x5000;
inline constexpr key_code left = 0x4B00;
inline constexpr key_code right = 0x4D00;
inline constexpr key_code home = 0x4700;
inline constexpr key_code end = 0x4F00;
inline constexpr key_code page_up = 0x4900;
inline constexpr key_code page_down = 0x5100;
inline constexpr key_code insert = 0x5200;
inline constexpr key_code del = 0x5300;
inline constexpr key_code ctrl_left = 0x7300;
inline constexpr key_code ctrl_right = 0x7400;
inline constexpr key_code ctrl_end = 0x7500;
inline constexpr key_code ctrl_page_down = 0x7600;
inline constexpr key_code ctrl_home = 0x7700;
inline constexpr key_code ctrl_page_up = 0x8400;
inline constexpr key_code ctrl_up = 0x8D00;
inline constexpr key_code ctrl_down = 0x9100;
inline constexpr key_code ctrl_insert = 0x9200;
inline constexpr key_code ctrl_delete = 0x9300;
inline constexpr key_code f1 = 0x3B00;
inline constexpr key_code f10 = 0x4400;
inline constexpr key_code f11 = 0x8500;
inline constexpr key_code f12 = 0x8600;

// n from 1 to 12.
constexpr key_code function(int n) {
  return n <= 10 ? key_code(0x3B00 + (n - 1) * 0x100) : key_code(0x8500 + (n - 11) * 0x100);
}
// n from 1 to 10.
constexpr key_code shift_function(int n) { return key_code(0x5400 + (n - 1) * 0x100); }
constexpr key_code ctrl_function(int n) { return key_code(0x5E00 + (n - 1) * 0x100); }
constexpr key_code alt_function(int n) { return key_code(0x6800 + (n - 1) * 0x100); }

constexpr std::uint8_t scan_code(key_code code) { return std::uint8_t(code >> 8); }
constexpr std::uint8_t character(key_code code) { return std::uint8_t(code & 0xFF); }
}  // namespace key

// The key that types this code page 437 character; printable ASCII keeps the
// scan code of its key on a US keyboard, other characters have scan code 0.
key_code key_for_character(std::uint8_t character);

// Ctrl with a letter (character 1 to 26); 0 for anything else.
key_code ctrl_letter_key(char letter);

// Alt with a letter or a digit (character 0); 0 for anything else.
key_code alt_key(char letter_or_digit);

enum class key_modifier { none, shift, ctrl, alt };

// The key typed with a modifier held, as the PC gives it: Shift leaves the
// cursor keys as they are and makes letters capitals; 0 where the PC has no
// code for the combination (Ctrl with a digit).
key_code modified_key(key_code plain, key_modifier modifier);

// A key name of the key scripts: "Enter", "Esc", "Down", "F10", "Ctrl-PgUp",
// "Alt-X", "Shift-Tab", a single printable character; case does not matter.
std::optional<key_code> key_from_name(std::string_view name);

// The name of the key as a key script writes it ("Ctrl-PgUp", "Alt-R", "F4",
// "a"), or its code ("0x0E00") when it has none.
std::string key_name(key_code code);

}  // namespace platform
