#include "shell/session.h"

#include "shared/owned_text.h"

namespace {

std::uint32_t hash_of_identifier(std::string_view id) { return std::uint32_t(hash_of_text(id)); }

}  // namespace

int stemma_session::find_member(std::string_view id) {
  if (indexed_count_ != members.count()) make_index();
  const std::size_t mask = index_.size() - 1;
  const std::uint32_t hash = hash_of_identifier(id);
  for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
    const indexed& place = index_[at];
    if (place.position == 0) return 0;
    if (place.hash == hash && members.member(place.position)->key()->view() == id) return place.position;
  }
}

// At most two thirds of the places are taken, so that a search ends soon.
void stemma_session::make_index() {
  std::size_t size = 16;
  while (2 * size < 3 * std::size_t(members.count())) size *= 2;
  index_.assign(size, {});
  const std::size_t mask = size - 1;
  for (int position = 1; position <= members.count(); ++position) {
    const stored_text* key = members.member(position)->key();
    if (!key) continue;
    const std::uint32_t hash = hash_of_identifier(*key);
    std::size_t at = hash & mask;
    // A later member with the same identifier is not indexed: the first is found.
    while (index_[at].position != 0 &&
           (index_[at].hash != hash || members.member(index_[at].position)->key()->view() != key->view()))
      at = (at + 1) & mask;
    if (index_[at].position == 0) index_[at] = {hash, position};
  }
  indexed_count_ = members.count();
}
