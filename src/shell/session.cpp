#include "shell/session.h"

int stemma_session::find_member(std::string_view id) {
  owned_text key;
  key = id;
  return find_member(*key);
}

int stemma_session::find_member(const stored_text& id) {
  if (indexed_count_ != members.count()) {
    index_.clear();
    index_.reserve(std::size_t(members.count()));
    for (int position = members.count(); position >= 1; --position) {
      if (const stored_text* key = members.member(position)->key()) index_[key] = position;
    }
    indexed_count_ = members.count();
  }
  auto found = index_.find(&id);
  return found == index_.end() ? 0 : found->second;
}
