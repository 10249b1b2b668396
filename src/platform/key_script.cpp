/*
 * Parses a key script from left to right into a list of key codes. White space and comments are
 * skipped, quoted text goes through the terminal key decoder, and any other token is tried first
 * as a raw code and then as a key name. The first error ends the parse, and the keys read so far
 * are not returned.
 */
#include "platform/key_script.h"

#include <cctype>
#include <cstdlib>

#include "platform/key_decoder.h"

namespace platform {
namespace {

bool is_space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// Appends the keys of a quoted text that starts at text[pos] ('"'); returns the
// position after the closing quote, or npos when the quote is not closed.
std::size_t parse_quoted(std::string_view text, std::size_t pos, std::vector<key_code>& keys) {
  std::string typed;
  for (++pos; pos < text.size(); ++pos) {
    char c = text[pos];
    if (c == '"') {
      // The script is UTF-8; its characters type their code page 437 keys.
      for (std::string_view rest = typed; !rest.empty();) {
        // With complete set the decoder uses at least one byte of a text that is not empty, so
        // this loop ends. Characters without a key give code 0 and are left out.
        decoded_key decoded = decode_key(rest, true);
        if (decoded.code != 0) keys.push_back(decoded.code);
        rest.remove_prefix(decoded.consumed);
      }
      return pos + 1;
    }
    if (c == '\\' && pos + 1 < text.size()) {
      char escaped = text[++pos];
      // \n becomes a carriage return, which decodes to Enter; any character other than n and t
      // stands for itself, which covers \" and \\.
      typed += escaped == 'n' ? '\r' : escaped == 't' ? '\t' : escaped;
    } else {
      typed += c;
    }
  }
  return std::string_view::npos;
}

std::optional<key_code> raw_code(std::string_view token) {
  // Allows one to four hex digits after 0x, so the value stays within 0xFFFF.
  if (token.size() < 3 || token.size() > 6 || token[0] != '0' || (token[1] != 'x' && token[1] != 'X'))
    return std::nullopt;
  unsigned value = 0;
  for (char c : token.substr(2)) {
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    value = value * 16 + unsigned(std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10);
  }
  return key_code(value);
}

}  // namespace

std::variant<std::vector<key_code>, key_script_error> parse_key_script(std::string_view text) {
  std::vector<key_code> keys;
  std::size_t pos = 0;
  while (pos < text.size()) {
    if (is_space(text[pos])) {
      ++pos;
    } else if (text[pos] == '#') {
      while (pos < text.size() && text[pos] != '\n') ++pos;
    } else if (text[pos] == '"') {
      pos = parse_quoted(text, pos, keys);
      if (pos == std::string_view::npos) return key_script_error{"a quoted text is not closed"};
    } else {
      // A token runs to the next white space, so a quote or # inside it belongs to the token.
      std::size_t end = pos;
      while (end < text.size() && !is_space(text[end])) ++end;
      std::string_view token = text.substr(pos, end - pos);
      std::optional<key_code> code = raw_code(token);
      if (!code) code = key_from_name(token);
      if (!code) return key_script_error{"unknown key \"" + std::string(token) + "\""};
      keys.push_back(*code);
      pos = end;
    }
  }
  return keys;
}

}  // namespace platform
