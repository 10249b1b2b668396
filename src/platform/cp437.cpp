/*
 * Translates text between code page 437 and UTF-8 by way of Unicode code points. One table of
 * glyphs for bytes 0x80 to 0xFF serves both directions: read by index towards Unicode, and sorted
 * into a reverse table at the first lookup the other way. Reading UTF-8 turns what the code page
 * lacks into "?" and notes character and place in a list; the writing functions walk that list in
 * step with the text to put the characters back. Control bytes come out as glyphs or as
 * themselves, depending on the function chosen.
 */
#include "platform/cp437.h"

#include <langinfo.h>
#include <locale.h>

#include <cstring>

#include <algorithm>
#include <array>
#include <utility>

namespace platform {
namespace {

// clang-format off
constexpr std::array<char16_t, 32> low_glyphs{
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC};

// Indexed by the byte less 0x80, so the order of the entries is the mapping itself; the reverse
// table and the line forms are built from it and follow a change here. The char16_t entries keep
// every glyph at or below U+FFFF, which lets utf8_form do with three bytes.
constexpr std::array<char16_t, 128> high_glyphs{
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4, 0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};
// clang-format on

constexpr char32_t glyph_of(std::uint8_t character) {
  if (character < 0x20) return low_glyphs[character];
  if (character < 0x7F) return character;
  // 0x7F lies between the two tables and has a glyph of its own, so it must be caught before the
  // subtraction below, which would otherwise go negative.
  if (character == 0x7F) return 0x2302;
  return high_glyphs[character - 0x80];
}

using reverse_entry = std::pair<char16_t, std::uint8_t>;

// Unicode to code page 437 for the characters above 0x7F, sorted for binary search.
std::array<reverse_entry, 128> make_reverse_table() {
  std::array<reverse_entry, 128> table{};
  // The glyph comes first in the pair, so that sorting orders by glyph and the byte travels along.
  for (int i = 0; i < 128; ++i) table[i] = {high_glyphs[i], std::uint8_t(0x80 + i)};
  std::sort(table.begin(), table.end());
  return table;
}

}  // namespace

char32_t cp437_to_unicode(std::uint8_t character) { return glyph_of(character); }

// Only 0 to 0x7F and the upper half of the code page are found. The glyphs of the control codes
// are not in the reverse table: U+263A, which cp437_to_unicode gives for byte 1, yields nothing
// here.
std::optional<std::uint8_t> unicode_to_cp437(char32_t character) {
  if (character < 0x80) return std::uint8_t(character);
  static const std::array<reverse_entry, 128> reverse = make_reverse_table();
  // The byte 0 is the smallest, so the search lands on the first pair with this glyph. The cast
  // drops the bits above 0xFFFF, hence the comparison with the whole character afterwards: U+100E9
  // is searched as 0x00E9 but is not accepted as that entry.
  auto found = std::lower_bound(reverse.begin(), reverse.end(), reverse_entry{char16_t(character), 0});
  if (character > 0xFFFF || found == reverse.end() || found->first != character) return std::nullopt;
  return found->second;
}

// The lead byte holds the length mark and the top bits, each further byte six more bits. U+2302
// takes three bytes: 0xE0 | 2, 0x80 | 0x0C and 0x80 | 0x02, that is E2 8C 82.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

std::string cp437_to_utf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) append_utf8(out, cp437_to_unicode(static_cast<std::uint8_t>(c)));
  return out;
}

// Differs from cp437_to_unicode below 0x80 only: byte 0x07 stays U+0007 here, where the other
// gives the glyph U+2022.
char32_t cp437_character(std::uint8_t character) {
  return character < 0x80 ? char32_t(character) : char32_t(high_glyphs[character - 0x80]);
}

namespace {

// The length of the well-formed UTF-8 character at the start of text (at
// least one byte), or 0 when none starts there.
std::size_t utf8_length(const unsigned char* text, std::size_t size, char32_t& character) {
  // Reads the first byte unasked, so size must be at least 1. When 0 is returned, character may be
  // unset or half built.
  const unsigned char lead = text[0];
  if (lead < 0x80) {
    character = lead;
    return 1;
  }
  std::size_t length;
  char32_t least;
  // C0 and C1 could only begin overlong forms, and leads above F4 only characters beyond U+10FFFF,
  // so they fall through to the refusal. C3 A9 gives 3 from the lead, then 3 << 6 | 0x29 = 0xE9.
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, least = 0x80, character = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, least = 0x800, character = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, least = 0x10000, character = lead & 0x07;
  } else {
    return 0;
  }
  if (size < length) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((text[k] & 0xC0) != 0x80) return 0;
    character = character << 6 | (text[k] & 0x3F);
  }
  // Catches what the lead byte alone cannot tell: E0 9F BF decodes to 0x7FF, which is below 0x800
  // and so should have taken two bytes.
  if (character < least || character > 0x10FFFF || (character >= 0xD800 && character <= 0xDFFF)) return 0;
  return length;
}

// Where the next byte of 128 or more is from at on (size for none), eight
// bytes at a time: most of a pedigree file is ASCII.
std::size_t next_high_byte(const unsigned char* text, std::size_t at, std::size_t size) {
  constexpr std::uint64_t highs = 0x8080808080808080;
  for (; at + 8 <= size; at += 8) {
    std::uint64_t word;
    // memcpy reads the word at any alignment. The mask tests the top bit of all eight bytes at
    // once, so byte order does not matter; the loop below then finds the exact byte.
    std::memcpy(&word, text + at, 8);
    if (word & highs) break;
  }
  while (at < size && text[at] < 0x80) ++at;
  return at;
}

}  // namespace

bool is_utf8(std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (std::size_t at = next_high_byte(bytes, 0, text.size()); at < text.size();
       at = next_high_byte(bytes, at, text.size())) {
    char32_t character;
    std::size_t length = utf8_length(bytes + at, text.size() - at, character);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

bool is_multibyte_utf8(std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  return next_high_byte(bytes, 0, text.size()) < text.size() && is_utf8(text);
}

// Works in one buffer because written never passes at: a character takes at least one byte to read
// and gives exactly one. C3 A9 shrinks to the single byte 0x82, and later ASCII runs then move
// down by one, with memmove since the two ranges may overlap.
std::size_t utf8_to_cp437_in_place(char* text, std::size_t size, std::vector<foreign_character>& foreign,
                                   std::size_t first_place) {
  auto* bytes = reinterpret_cast<unsigned char*>(text);
  std::size_t written = 0;
  for (std::size_t at = 0; at < size;) {
    // A run of ASCII moves down as it is, once the text has become shorter.
    const std::size_t high = next_high_byte(bytes, at, size);
    if (written != at) std::memmove(bytes + written, bytes + at, high - at);
    written += high - at;
    at = high;
    if (at == size) break;
    char32_t character = 0;
    std::size_t length = utf8_length(bytes + at, size - at, character);
    // Only well-formed text is given; a stray byte would stand for itself.
    if (length == 0) character = 0xFFFD, length = 1;
    at += length;
    if (std::optional<std::uint8_t> cp437 = unicode_to_cp437(character)) {
      bytes[written++] = *cp437;
    } else {
      // The place is that of the "?" in the shortened text, not of the UTF-8 bytes read, and is
      // taken before written advances.
      foreign.push_back({std::uint32_t(first_place + written), character});
      bytes[written++] = '?';
    }
  }
  return written;
}

namespace {

// Foreign characters must be in ascending order, their places counted from the start of this text.
// Only the next one is compared, so an entry that is never met would hold back all after it. The
// byte at a matched place is skipped without checking that it is "?".
template <class character_of>
std::string to_utf8(std::string_view text, std::span<const foreign_character> foreign, character_of unicode) {
  std::string out;
  out.reserve(text.size() + 2 * foreign.size());
  std::size_t next = 0;
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (next < foreign.size() && foreign[next].at == at) {
      append_utf8(out, foreign[next++].character);
    } else {
      append_utf8(out, unicode(static_cast<std::uint8_t>(text[at])));
    }
  }
  return out;
}

}  // namespace

std::string cp437_text_to_utf8(std::string_view text, std::span<const foreign_character> foreign) {
  return to_utf8(text, foreign, cp437_character);
}

std::string cp437_to_utf8(std::string_view text, std::span<const foreign_character> foreign) {
  return to_utf8(text, foreign, cp437_to_unicode);
}

std::string shown_file_name(std::string_view name) {
  // The locale is asked once, at the first call, and the answer holds for the rest of the run.
  static const bool utf8 = user_locale_is_utf8();
  std::string shown(name);
  if (!utf8 || !is_multibyte_utf8(name)) return shown;
  std::vector<foreign_character> foreign;
  shown.resize(utf8_to_cp437_in_place(shown.data(), shown.size(), foreign));
  return shown;
}

namespace {

// The UTF-8 form of each character of code page 437, as a line of text
// shows it: LF stays the line end.
struct utf8_form {
  std::uint8_t length;
  char bytes[3];
};

constexpr std::array<utf8_form, 256> make_line_forms() {
  std::array<utf8_form, 256> forms{};
  for (int c = 0; c < 256; ++c) {
    // LF is taken out before glyph_of, which would turn it into a glyph and lose the line end.
    const char32_t u = c == '\n' ? U'\n' : glyph_of(std::uint8_t(c));
    utf8_form& form = forms[std::size_t(c)];
    if (u < 0x80) {
      form = {1, {char(u), 0, 0}};
    } else if (u < 0x800) {
      form = {2, {char(0xC0 | (u >> 6)), char(0x80 | (u & 0x3F)), 0}};
    } else {
      form = {3, {char(0xE0 | (u >> 12)), char(0x80 | ((u >> 6) & 0x3F)), char(0x80 | (u & 0x3F))}};
    }
  }
  return forms;
}

constexpr std::array<utf8_form, 256> line_forms = make_line_forms();

// The UTF-8 bytes of a character into at: their end.
char* utf8_into(char32_t c, char* at) {
  if (c < 0x80) {
    *at++ = char(c);
  } else if (c < 0x800) {
    *at++ = char(0xC0 | (c >> 6));
    *at++ = char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *at++ = char(0xE0 | (c >> 12));
    *at++ = char(0x80 | ((c >> 6) & 0x3F));
    *at++ = char(0x80 | (c & 0x3F));
  } else {
    *at++ = char(0xF0 | (c >> 18));
    *at++ = char(0x80 | ((c >> 12) & 0x3F));
    *at++ = char(0x80 | ((c >> 6) & 0x3F));
    *at++ = char(0x80 | (c & 0x3F));
  }
  return at;
}

// True when each of the 8 bytes is a printable ASCII character (32 to 126),
// which stands for itself in UTF-8.
bool all_printable_ascii(std::uint64_t bytes) {
  constexpr std::uint64_t ones = 0x0101010101010101, highs = 0x8080808080808080;
  const std::uint64_t below_space = (bytes - ones * 0x20) & ~bytes;
  const std::uint64_t above_tilde = (bytes + ones * (127 - 0x7E)) | bytes;
  return ((below_space | above_tilde) & highs) == 0;
}

// Writes at at and returns the new end. The table path stores three bytes even for a short form,
// so up to two bytes past the returned end may be overwritten; room for 4 bytes a character covers
// this, and the next write starts at the end proper.
char* lines_to_utf8(std::string_view text, char* at) {
  auto by_table = [&at](std::string_view part) {
    for (char c : part) {
      const utf8_form& form = line_forms[static_cast<std::uint8_t>(c)];
      // Three bytes are written whatever the length: one store, no branch.
      std::memcpy(at, form.bytes, 3);
      at += form.length;
    }
  };
  // Diagram lines are mostly blanks and letters: those go across 8 at a time.
  for (; text.size() >= 8; text.remove_prefix(8)) {
    std::uint64_t bytes;
    std::memcpy(&bytes, text.data(), 8);
    if (all_printable_ascii(bytes)) {
      std::memcpy(at, text.data(), 8);
      at += 8;
    } else {
      by_table(text.substr(0, 8));
    }
  }
  by_table(text);
  return at;
}

}  // namespace

std::size_t cp437_lines_to_utf8(std::string_view text, char* out, std::span<const foreign_character> foreign,
                                std::size_t first_place) {
  char* at = out;
  std::size_t done = 0;
  for (const foreign_character& character : foreign) {
    // With first_place 10, the text "a?b" and a foreign character at 11, place is 1: "a" is
    // converted, the character is written, done becomes 2 and skips the "?", and "b" follows after
    // the loop. Places out of order would make place - done wrap around.
    const std::size_t place = character.at - first_place;
    at = lines_to_utf8(text.substr(done, place - done), at);
    at = utf8_into(character.character, at);
    done = place + 1;
  }
  return std::size_t(lines_to_utf8(text.substr(done), at) - out);
}

bool user_locale_is_utf8() {
  // The empty name takes the locale from the environment into a separate object. The codeset text
  // belongs to that object, so it is compared before the object is freed. A locale that cannot be
  // loaded counts as not UTF-8.
  locale_t user = ::newlocale(LC_CTYPE_MASK, "", locale_t(0));
  if (user == locale_t(0)) return false;
  const char* codeset = ::nl_langinfo_l(CODESET, user);
  const bool utf8 = codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
  ::freelocale(user);
  return utf8;
}

}  // namespace platform
