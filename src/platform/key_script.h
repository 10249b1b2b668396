#pragma once
// Key scripts (STEMMA_KEYS): whitespace-separated tokens, each a key name
// ("Enter", "Esc", "Down", "F10", "Ctrl-PgUp", "Alt-X", "a"), a quoted text
// whose characters are typed in turn ("Smith 1", with \" and \\ inside), or a
// raw code such as 0x1C0D. A # outside a quoted text begins a comment that
// runs to the end of its line. Scripts are UTF-8; characters outside ASCII
// type their code page 437 keys.

#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/keys.h"

namespace platform {

struct key_script_error {
  std::string message;
};

std::variant<std::vector<key_code>, key_script_error> parse_key_script(std::string_view text);

}  // namespace platform
