/*
 * Lays out each text as one contiguous run of bytes and decides who holds that run.
 * stored_text::make is the single writer: owned_text calls it on a fresh heap block, text_store on
 * room from its block_store. Places of foreign characters change base on the way: foreign_source
 * finds them by their place in the whole block, and make subtracts first_place so that a stored
 * text counts them from its own start.
 */
#include "shared/owned_text.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <ostream>
#include <stdexcept>
#include <utility>

namespace {

struct empty_stored_text {
  alignas(stored_text) unsigned char header[sizeof(stored_text)];
  char terminator;
};
// Both numbers carry weight: characters start at offset 2, so the terminator of the empty text
// falls on the member after header, and even addresses leave the low bit free for own_block.
static_assert(sizeof(stored_text) == 2 && alignof(stored_text) == 2);

// Lengths stop at 0x7FFF because the bit above is foreign_mark. Callers run this before they
// allocate, so a text that is too long costs no memory.
std::size_t checked_size(std::string_view text) {
  if (text.size() > stored_text::max_size) throw std::length_error("text longer than a stored text holds");
  return text.size();
}

}  // namespace

const stored_text* stored_text::make(void* room, std::string_view text,
                                     std::span<const platform::foreign_character> foreign, std::size_t first_place) {
  const std::size_t size = checked_size(text);
  // Three characters with a foreign one among them give 0x8003; without any, 0x0003.
  auto* made = new (room) stored_text(std::uint16_t(size | (foreign.empty() ? 0 : foreign_mark)));
  char* characters = static_cast<char*>(room) + sizeof(stored_text);
  if (!text.empty()) std::memcpy(characters, text.data(), text.size());
  characters[text.size()] = '\0';
  if (foreign.empty()) return made;
  char* record = characters + size + 1;
  const auto count = std::uint16_t(foreign.size());
  // The record starts right behind the terminator, at offset 7 for a text of four characters, so
  // it may be unaligned and is only ever copied with memcpy.
  std::memcpy(record, &count, sizeof count);
  record += sizeof count;
  for (platform::foreign_character character : foreign) {
    // Works on the loop's own copy, so the caller's span keeps its places. With first_place 100,
    // place 105 is stored as 5.
    character.at -= std::uint32_t(first_place);
    std::memcpy(record, &character, foreign_bytes);
    record += foreign_bytes;
  }
  return made;
}

std::size_t stored_text::foreign_count() const {
  if (!has_foreign()) return 0;
  std::uint16_t count;
  std::memcpy(&count, foreign_record(), sizeof count);
  return count;
}

// k must be below foreign_count(); nothing here checks it.
platform::foreign_character stored_text::foreign(std::size_t k) const {
  platform::foreign_character character;
  std::memcpy(&character, foreign_record() + sizeof(std::uint16_t) + k * foreign_bytes, foreign_bytes);
  return character;
}

void stored_text::foreign_in(std::size_t first, std::size_t count, std::size_t shift,
                             std::vector<platform::foreign_character>& out) const {
  for (std::size_t k = 0, n = foreign_count(); k < n; ++k) {
    platform::foreign_character character = foreign(k);
    if (character.at < first || character.at >= first + count) continue;
    // With first 4, count 3 and shift 10, place 5 becomes 11, while place 7 was skipped above as
    // past the end.
    character.at = std::uint32_t(character.at - first + shift);
    out.push_back(character);
  }
}

std::vector<platform::foreign_character> stored_text::foreign_characters() const {
  std::vector<platform::foreign_character> all;
  foreign_in(0, size(), 0, all);
  return all;
}

std::string stored_text::utf8() const { return platform::cp437_text_to_utf8(view(), foreign_characters()); }

// Needs foreign_mark set on both texts, which operator== ensures by comparing size_ first;
// otherwise there is no record to read.
bool stored_text::same_foreign(const stored_text& other) const {
  const std::size_t count = foreign_count();
  return count == other.foreign_count() &&
         std::memcmp(foreign_record(), other.foreign_record(), sizeof(std::uint16_t) + count * foreign_bytes) == 0;
}

const stored_text& stored_text::empty_text() {
  static const stored_text* const empty = [] {
    static empty_stored_text room{};
    return make(room.header, {});
  }();
  return *empty;
}

std::ostream& operator<<(std::ostream& out, const stored_text& text) { return out << text.view(); }

// Eight characters at a time, each word multiplied into the hash and folded.
std::uint64_t hash_of_long_text(std::string_view text) {
  constexpr std::uint64_t multiplier = 0x9E3779B97F4A7C15u;
  // Starting from the size keeps apart texts that differ only in zero bytes at the end, which the
  // zero-filled last word below would make alike.
  std::uint64_t hash = text.size() * multiplier;
  std::size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t word;
    std::memcpy(&word, text.data() + at, 8);
    hash = (hash ^ word) * multiplier;
    hash ^= hash >> 29;
  }
  if (at < text.size()) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + at, text.size() - at);
    hash = (hash ^ word) * multiplier;
    hash ^= hash >> 29;
  }
  // Carries the low bits upward: keep_plain picks its slot from the top bits of the hash.
  hash *= 0xC2B2AE3D27D4EB4Fu;
  return hash ^ (hash >> 32);
}

std::uint64_t hash_of_foreign(const stored_text& text) {
  // The view selects the overload for plain characters; passing text itself would come straight
  // back here.
  std::uint64_t hash = hash_of_text(text.view());
  for (std::size_t k = 0, n = text.foreign_count(); k < n; ++k) {
    const platform::foreign_character character = text.foreign(k);
    hash = (hash ^ (std::uint64_t(character.at) << 32 | character.character)) * 0x9E3779B97F4A7C15u;
    hash ^= hash >> 29;
  }
  return hash;
}

// Delegating sets bits_ to 0 first, so the assignment finds nothing to release. A text that refers
// to a store becomes a block of its own here, except the empty one.
owned_text::owned_text(const owned_text& other) : owned_text() {
  if (other) *this = *other;
}

owned_text& owned_text::operator=(const owned_text& other) {
  if (this == &other) return *this;
  if (!other) {
    reset();
    return *this;
  }
  return *this = *other;
}

owned_text& owned_text::operator=(const stored_text& text) {
  if (!text.has_foreign()) return *this = text.view();
  assign(text.view(), text.foreign_characters());
  return *this;
}

void owned_text::assign(std::string_view text, std::span<const platform::foreign_character> foreign,
                        std::size_t first_place) {
  if (foreign.empty()) {
    *this = text;
    return;
  }
  std::size_t size = checked_size(text);
  void* block = ::operator new(stored_text::footprint(size, foreign.size()));
  const stored_text* made = stored_text::make(block, text, foreign, first_place);
  // The old block goes only after the new one is filled: text may point into it, and a failed
  // allocation must leave the old text in place.
  release();
  bits_ = reinterpret_cast<std::uintptr_t>(made) | own_block;
}

owned_text& owned_text::operator=(std::string_view text) {
  if (text.empty()) {
    // The address is not zero, so an empty text still has a value, and without own_block it is
    // never freed.
    refer_to(stored_text::empty_text());
    return *this;
  }
  std::size_t size = checked_size(text);
  void* block = ::operator new(stored_text::footprint(size));
  const stored_text* made = stored_text::make(block, text);
  release();
  bits_ = reinterpret_cast<std::uintptr_t>(made) | own_block;
  return *this;
}

void owned_text::free_own() noexcept { ::operator delete(const_cast<stored_text*>(text())); }

std::span<const platform::foreign_character> foreign_source::within(std::string_view text) const {
  const auto at = reinterpret_cast<std::uintptr_t>(text.data()), from_start = reinterpret_cast<std::uintptr_t>(start);
  // Addresses are compared as integers because text may lie outside the block. One that starts
  // after the last foreign character can hold none, which also turns away whatever lies beyond the
  // block.
  if (characters.empty() || at < from_start || at > from_start + characters.back().at) return {};
  const std::size_t first = std::size_t(text.data() - start);
  auto below = [](const platform::foreign_character& character, std::size_t place) { return character.at < place; };
  auto from = std::lower_bound(characters.begin(), characters.end(), first, below);
  // With characters at 3, 10 and 20, a text at place 8 of length 5 gets only the one at 10.
  auto to = std::lower_bound(from, characters.end(), first + text.size(), below);
  return {from, to};
}

owned_text foreign_source::text_of(std::string_view text) const {
  owned_text made;
  made.assign(text, within(text), std::size_t(text.data() - start));
  return made;
}

owned_text part_of(const stored_text& text, std::size_t offset, std::size_t length) {
  std::string_view part = text.view().substr(offset, length);
  owned_text made;
  if (!text.has_foreign()) {
    made = part;
    return made;
  }
  std::vector<platform::foreign_character> foreign;
  // Uses part.size(), not length: substr cuts length at the end of the text, and a huge length
  // would overflow the sum in foreign_in. An offset past the end has already thrown
  // std::out_of_range.
  text.foreign_in(offset, part.size(), 0, foreign);
  made.assign(part, foreign);
  return made;
}

text_store::text_store(text_store&& other) noexcept
    : room_(std::move(other.room_)),
      recent_(std::exchange(other.recent_, {})),
      source_(std::exchange(other.source_, nullptr)) {}

text_store& text_store::operator=(text_store&& other) noexcept {
  if (this != &other) {
    room_ = std::move(other.room_);
    recent_ = std::exchange(other.recent_, {});
    source_ = std::exchange(other.source_, nullptr);
  }
  return *this;
}

const stored_text& text_store::keep(const stored_text& text) {
  if (!text.has_foreign()) return keep_plain(text.view());
  const std::vector<platform::foreign_character> foreign = text.foreign_characters();
  return keep_with(text.view(), foreign, 0);
}

const stored_text& text_store::keep_from_source(std::string_view text) {
  std::span<const platform::foreign_character> foreign = source_->within(text);
  if (foreign.empty()) return keep_plain(text);
  return keep_with(text, foreign, std::size_t(text.data() - source_->start));
}

const stored_text& text_store::keep_with(std::string_view text, std::span<const platform::foreign_character> foreign,
                                         std::size_t first_place) {
  std::size_t bytes = stored_text::footprint(checked_size(text), foreign.size());
  return *stored_text::make(room_.room(bytes, alignof(stored_text)), text, foreign, first_place);
}

const stored_text& text_store::keep_plain(std::string_view text) {
  if (text.empty()) return stored_text::empty_text();
  // The top 10 bits give a slot from 0 to 1023, held by reference so that the new text can be
  // entered below.
  const stored_text*& recent = recent_[hash_of_text(text) >> (64 - recent_bits)];
  // Sizes are compared first because short_texts_equal is only valid for texts of equal size.
  if (recent && recent->size() == text.size() &&
      (text.size() <= short_text ? short_texts_equal(recent->view(), text) : recent->view() == text))
    return *recent;
  std::size_t bytes = stored_text::footprint(checked_size(text));
  // A different text in the slot is merely forgotten for reuse; it stays in room_, so references
  // to it hold.
  recent = stored_text::make(room_.room(bytes, alignof(stored_text)), text);
  return *recent;
}

void text_store::clear() {
  room_.clear();
  // Without this, the next keep_plain would compare against texts whose room is gone.
  recent_.fill(nullptr);
}
