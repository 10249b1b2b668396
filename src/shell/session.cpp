#include "shell/session.h"

#include "shared/owned_text.h"

namespace {

// Foreign characters (of a text read as UTF-8) count in the hash.
std::uint32_t hash_of_identifier(const stored_text& id) { return std::uint32_t(hash_of_text(id)); }
// The low byte: the place comes from the high ones.
std::uint8_t tag_of(std::uint32_t hash) { return std::uint8_t(hash); }

}  // namespace

int stemma_session::find_member(std::string_view id) {
  owned_text key;
  key = id;
  return find_member(*key);
}

int stemma_session::find_member(const stored_text& id) {
  if (indexed_count_ != members.count()) make_index();
  const std::uint32_t hash = hash_of_identifier(id);
  for (std::size_t at = place_of(hash);; at = at + 1 == positions_.size() ? 0 : at + 1) {
    const int position = positions_[at];
    if (position == 0) return 0;
    if (tags_[at] == tag_of(hash) && *members.member(position)->key() == id) return position;
  }
}

// At most two thirds of the places are taken, so that a search ends soon.
void stemma_session::make_index() {
  const std::size_t places = std::size_t(members.count()) * 3 / 2 + 16;
  positions_.assign(places, 0);
  tags_.assign(places, 0);
  for (int position = 1; position <= members.count(); ++position) {
    const stored_text* key = members.member(position)->key();
    if (!key) continue;
    const std::uint32_t hash = hash_of_identifier(*key);
    std::size_t at = place_of(hash);
    // A later member with the same identifier is not indexed: the first is found.
    while (positions_[at] != 0 && (tags_[at] != tag_of(hash) || !(*members.member(positions_[at])->key() == *key)))
      at = at + 1 == places ? 0 : at + 1;
    if (positions_[at] == 0) {
      positions_[at] = position;
      tags_[at] = tag_of(hash);
    }
  }
  indexed_count_ = members.count();
}
