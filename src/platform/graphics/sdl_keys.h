#pragma once
// The keys of an SDL window as BIOS key codes.

#include <SDL.h>

#include <optional>
#include <string_view>
#include <vector>

#include "platform/keys.h"

namespace platform::graphics {

// The key of a key press. None when the press types a character (the
// character comes as text input, see keys_for_text) or has no BIOS key.
std::optional<key_code> key_for_sdl_press(SDL_Keycode key, Uint16 modifiers);

// The keys that type a text input (UTF-8); characters outside code page 437 are dropped.
std::vector<key_code> keys_for_text(std::string_view utf8);

}  // namespace platform::graphics
