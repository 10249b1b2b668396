#pragma once
// Decoding of the byte sequences that terminals send for keys (xterm and the
// terminals that follow it, tmux and screen, the Linux console, rxvt) into
// BIOS key codes, and the terminal's answers to queries told apart from
// them. Pure code over bytes.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/keys.h"

namespace platform {

struct decoded_key {
  // 0 when the bytes were a sequence with no BIOS key (they are skipped).
  key_code code = 0;
  // Bytes used; 0 when the bytes are the start of a longer sequence that may still come.
  std::size_t consumed = 0;
  // The bytes were the terminal's answer to a query (a report such as its
  // device attributes or its cell size, or a control string such as kitty's
  // graphics answer), never a key: code is 0.
  bool answer = false;
};

// Decodes the first key of bytes (which must not be empty). With complete set,
// no more bytes will follow soon, so a lone Escape is the Escape key. erase is
// the byte that the terminal's Backspace key sends (DEL or Ctrl-H, see
// terminal::erase_character); terminals send the other one for Ctrl with
// Backspace.
decoded_key decode_key(std::string_view bytes, bool complete, std::uint8_t erase = 0x7F);

}  // namespace platform
