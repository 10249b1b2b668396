/*
 * Turns SDL input into BIOS key codes along two paths. A key press is looked up among the cursor
 * keys, the function keys, a few named keys and last the Alt and Ctrl combinations; a press that
 * none of them claims gives no key, and its character is expected as text input instead. Text
 * input is decoded from UTF-8 and mapped to code page 437 one character at a time. No state is
 * kept between calls.
 */
#include "platform/graphics/sdl_keys.h"

#include "platform/cp437.h"

namespace platform::graphics {
namespace {

struct cursor_key {
  SDL_Keycode sdl;
  key_code plain, with_ctrl;
};

constexpr cursor_key cursor_keys[] = {
    {SDLK_UP, key::up, key::ctrl_up},
    {SDLK_DOWN, key::down, key::ctrl_down},
    {SDLK_LEFT, key::left, key::ctrl_left},
    {SDLK_RIGHT, key::right, key::ctrl_right},
    {SDLK_HOME, key::home, key::ctrl_home},
    {SDLK_END, key::end, key::ctrl_end},
    {SDLK_PAGEUP, key::page_up, key::ctrl_page_up},
    {SDLK_PAGEDOWN, key::page_down, key::ctrl_page_down},
    {SDLK_INSERT, key::insert, key::ctrl_insert},
    {SDLK_DELETE, key::del, key::ctrl_delete},
    {SDLK_KP_8, key::up, key::ctrl_up},
    {SDLK_KP_2, key::down, key::ctrl_down},
    {SDLK_KP_4, key::left, key::ctrl_left},
    {SDLK_KP_6, key::right, key::ctrl_right},
};

std::optional<key_code> function_key(SDL_Keycode key, Uint16 modifiers) {
  if (key >= SDLK_F1 && key <= SDLK_F10) {
    const int n = int(key - SDLK_F1) + 1;
    if (modifiers & KMOD_ALT) return key::alt_function(n);
    if (modifiers & KMOD_CTRL) return key::ctrl_function(n);
    if (modifiers & KMOD_SHIFT) return key::shift_function(n);
    return key::function(n);
  }
  if (key == SDLK_F11) return key::f11;
  if (key == SDLK_F12) return key::f12;
  return std::nullopt;
}

// Code 0 means that the combination has no BIOS key, so it becomes none here instead of reaching
// the caller as a key.
std::optional<key_code> nonzero(key_code code) {
  if (code == 0) return std::nullopt;
  return code;
}

}  // namespace

std::optional<key_code> key_for_sdl_press(SDL_Keycode key, Uint16 modifiers) {
  const bool ctrl = modifiers & KMOD_CTRL, alt = modifiers & KMOD_ALT, shift = modifiers & KMOD_SHIFT;
  const bool num_lock = modifiers & KMOD_NUM;
  for (const cursor_key& k : cursor_keys) {
    // SDL numbers the keypad digits 1 to 9 and then 0, so this range holds all ten. With Num Lock
    // on, keypad 8 passes over its Up entry, matches nothing below and arrives as the text "8".
    const bool keypad_digit = k.sdl >= SDLK_KP_1 && k.sdl <= SDLK_KP_0;
    if (k.sdl == key && !(keypad_digit && num_lock)) return ctrl ? k.with_ctrl : k.plain;
  }
  if (std::optional<key_code> f = function_key(key, modifiers)) return f;
  switch (key) {
    case SDLK_ESCAPE: return key::escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return ctrl ? key::ctrl_enter : key::enter;
    case SDLK_BACKSPACE: return ctrl ? key::ctrl_backspace : key::backspace;
    case SDLK_TAB: return shift ? key::shift_tab : key::tab;
    default: break;
  }
  if (key >= 'a' && key <= 'z') {
    if (alt) return nonzero(alt_key(char(key)));
    if (ctrl) return nonzero(ctrl_letter_key(char(key)));
  }
  if (key >= '0' && key <= '9' && alt) return nonzero(alt_key(char(key)));
  return std::nullopt;
}

std::vector<key_code> keys_for_text(std::string_view utf8) {
  std::vector<key_code> keys;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // The mask keeps the payload bits of the lead byte. For 0xC3 0xA9 the length is 2, 0xC3 & 0x1F
    // gives 3, and the loop makes (3 << 6) | 0x29 = 0xE9.
    char32_t character = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length && i + k < utf8.size(); ++k)
      character = (character << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += length;
    if (std::optional<std::uint8_t> c = unicode_to_cp437(character); c && *c >= 0x20)
      keys.push_back(key_for_character(*c));
  }
  return keys;
}

}  // namespace platform::graphics
