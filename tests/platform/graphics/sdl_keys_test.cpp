/*
 * Checks the two ways from SDL input to BIOS key codes. key_for_sdl_press turns a press and its
 * modifiers into a code, or into nothing when the press types a character; keys_for_text then
 * gives the code from the text. This split keeps one keystroke from counting twice.
 */
#include "platform/graphics/sdl_keys.h"

#include <gtest/gtest.h>

using namespace platform;
using namespace platform::graphics;

namespace {

// Letters give a key at the press when Alt or Ctrl is held. Keypad 8 without NumLock is the Up
// arrow.
TEST(SdlKeys, KeyPressesBecomeBiosKeys) {
  struct press_case {
    SDL_Keycode key;
    Uint16 modifiers;
    key_code expected;
  } cases[] = {
      {SDLK_ESCAPE, KMOD_NONE, key::escape},
      {SDLK_RETURN, KMOD_NONE, key::enter},
      {SDLK_KP_ENTER, KMOD_NONE, key::enter},
      {SDLK_UP, KMOD_NONE, key::up},
      {SDLK_DOWN, KMOD_NONE, key::down},
      {SDLK_LEFT, KMOD_NONE, key::left},
      {SDLK_RIGHT, KMOD_NONE, key::right},
      {SDLK_PAGEUP, KMOD_LCTRL, key::ctrl_page_up},
      {SDLK_HOME, KMOD_RCTRL, key::ctrl_home},
      {SDLK_F1, KMOD_NONE, key::f1},
      {SDLK_F10, KMOD_NONE, key::f10},
      {SDLK_F4, KMOD_LCTRL, key::ctrl_function(4)},
      {SDLK_F2, KMOD_LSHIFT, key::shift_function(2)},
      {SDLK_TAB, KMOD_LSHIFT, key::shift_tab},
      {SDLK_BACKSPACE, KMOD_NONE, key::backspace},
      {SDLK_x, KMOD_LALT, alt_key('x')},
      {SDLK_c, KMOD_LCTRL, ctrl_letter_key('c')},
      {SDLK_KP_8, KMOD_NONE, key::up},
  };
  for (const press_case& c : cases) {
    std::optional<key_code> got = key_for_sdl_press(c.key, c.modifiers);
    ASSERT_TRUE(got) << SDL_GetKeyName(c.key);
    EXPECT_EQ(*got, c.expected) << SDL_GetKeyName(c.key);
  }
}

TEST(SdlKeys, PressesThatTypeACharacterWaitForTheirText) {
  EXPECT_FALSE(key_for_sdl_press(SDLK_a, KMOD_NONE));
  EXPECT_FALSE(key_for_sdl_press(SDLK_a, KMOD_LSHIFT));
  // With NumLock on, keypad 8 types a digit and so is left to the text.
  EXPECT_FALSE(key_for_sdl_press(SDLK_KP_8, KMOD_NUM));
  EXPECT_FALSE(key_for_sdl_press(SDLK_LSHIFT, KMOD_LSHIFT));
}

TEST(SdlKeys, TextTypesItsCodePage437Keys) {
  EXPECT_EQ(keys_for_text("aZ"), (std::vector<key_code>{key_for_character('a'), key_for_character('Z')}));
  // Two UTF-8 bytes become one key, which carries the character's code page 437 number.
  EXPECT_EQ(keys_for_text("\xC3\xA9"), (std::vector<key_code>{key_for_character(0x82)}));  // é
  EXPECT_TRUE(keys_for_text("\xE2\x82\xAC").empty());                                      // € has no key
}

}  // namespace
