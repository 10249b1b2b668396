// Linking parents and children. Each child is compared with the members that
// carry its parents' identifiers, found through an index of the identifiers,
// in pedigree order: the results, their order and the messages are those of
// comparing each child with every member in turn, at a cost that grows with
// the members, not with their square. The lists of children and spouses are
// counted first and then filled into one table each, every member's list a
// view into it.

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "pedigree/pedigree.h"
#include "platform/memory.h"
#include "shared/block_store.h"
#include "shared/error_reporter.h"

namespace {

// The members that carry each identifier, as lists in pedigree order: an
// open table from identifier to its list, each list a ring through next
// from its last position to its first. Sized once for the members there
// are, with room for the parents that linking adds.
class identifier_index {
 public:
  // The positions that carry one identifier, first to last; none when first is 0.
  struct positions {
    int first = 0;
    int last = 0;
  };

  explicit identifier_index(std::size_t expected) {
    std::size_t size = 16;
    while (size < 2 * expected) size *= 2;
    slots_.resize(size);
    std::size_t room = expected + expected / 16 + 2;
    next_.reserve(room);
    ids_.reserve(room);
    genders_.reserve(room);
    next_.push_back(0);
    ids_.push_back(nullptr);
    genders_.push_back(0);
  }

  // The hash of an identifier in the index. Identifiers read from a UTF-8
  // file that show alike ("????") differ by the foreign characters behind them.
  static std::uint32_t hash_of(const owned_text& id) { return id ? std::uint32_t(hash_of_text(*id)) : 0; }

  // Positions must come in increasing order, each once; hash is the identifier's.
  void add(int position, const owned_text& id, char gender, std::uint32_t hash) {
    next_.push_back(position);
    ids_.push_back(id ? &*id : nullptr);
    genders_.push_back(gender);
    if (!id) return;
    if (4 * (used_ + 1) > 3 * slots_.size()) grow();
    slot& list = find_slot(*id, hash);
    if (!list.last) {
      list = {hash, position};
      ++used_;
      return;
    }
    // In the ring after the last, which is followed by the first.
    next_[std::size_t(position)] = next_[std::size_t(list.last)];
    next_[std::size_t(list.last)] = position;
    list.last = position;
  }

  positions find(const stored_text& id, std::uint32_t hash) {
    int last = find_slot(id, hash).last;
    return {last ? next_[std::size_t(last)] : 0, last};
  }
  // The position after this one in its list, 0 after the last.
  int next(int position, const positions& list) const {
    return position == list.last ? 0 : next_[std::size_t(position)];
  }
  // The gender of the member at the position, without going to the member:
  // the members are too many to stay in the caches.
  char gender(int position) const { return genders_[std::size_t(position)]; }
  // Asks for the place of the identifier of this hash to be fetched from
  // memory ahead of its use: the index is too large to stay in the caches.
  void fetch_ahead(std::uint32_t hash) const { platform::prefetch(&slots_[hash & (slots_.size() - 1)]); }

 private:
  struct slot {
    std::uint32_t hash = 0;
    int last = 0;  // 0: the slot is free
  };

  static bool same_text(const stored_text& text, const stored_text& other) {
    if (text.size() != other.size()) return false;
    if (text.has_foreign() || other.has_foreign()) [[unlikely]]
      return text == other;
    return text.size() <= short_text ? short_texts_equal(text, other) : text.view() == other.view();
  }

  // A text kept once for the records of a file is often the same for a
  // member's identifier and its child's parent: then it is found at once.
  slot& find_slot(const stored_text& id, std::uint32_t hash) {
    std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
      slot& candidate = slots_[at];
      if (!candidate.last) return candidate;
      const stored_text* carried = ids_[std::size_t(candidate.last)];
      if (carried == &id || (candidate.hash == hash && same_text(*carried, id))) return candidate;
    }
  }

  void grow() {
    std::vector<slot> old(slots_.size() * 2);
    old.swap(slots_);
    std::size_t mask = slots_.size() - 1;
    for (const slot& list : old) {
      if (!list.last) continue;
      std::size_t at = list.hash & mask;
      while (slots_[at].last) at = (at + 1) & mask;
      slots_[at] = list;
    }
  }

  std::vector<slot> slots_;
  std::size_t used_ = 0;
  std::vector<int> next_;
  // The identifier of each position, none for a member without one, and its gender.
  std::vector<const stored_text*> ids_;
  std::vector<char> genders_;
};

}  // namespace

class pedigree_linker {
 public:
  explicit pedigree_linker(pedigree& members) : members_(members) {}

  // False when linking had to stop for want of memory.
  bool link_parents() {
    bool complete = link_to_index();
    fill_children();
    return complete;
  }

  // The spouses of each member, in one table that replaces the pedigree's
  // (any lists there were are copied first).
  void link_spouses() {
    std::vector<person*> table;
    // No member gets more spouses than it has children, so the table never
    // moves while the views into it are made.
    std::size_t most = 0;
    for (int i = 1; i <= members_.count(); ++i) {
      const person& member = *members_.member(i);
      most += member.spouses.size() + member.children.size();
    }
    table.reserve(most);
    for (int i = 1; i <= members_.count(); ++i) {
      person& member = *members_.member(i);
      std::size_t start = table.size();
      table.insert(table.end(), member.spouses.begin(), member.spouses.end());
      // The children that named the member, in pedigree order: the spouses
      // come in the order of the first child of each.
      for (std::size_t k = had_children(i); k < member.children.size(); ++k) {
        const person* child = member.children[k];
        if (!child->father || !child->mother) continue;
        if (child->father == &member) add_spouse(table, start, child->mother);
        if (child->mother == &member) add_spouse(table, start, child->father);
      }
      member.spouses.refer_to(table.data() + start, table.size() - start);
    }
    members_.spouse_links_.swap(table);
  }

 private:
  // Up to this many spouses are searched in the list itself; a longer list
  // gets a set of its entries, so that no one with many partners costs time
  // in proportion to their square.
  static constexpr std::size_t short_list = 16;
  // How many members ahead the places of their identifiers are fetched.
  static constexpr int ahead = 16;

  // Every child to the members that carry its parents' identifiers, through
  // an index that lives only as long as this.
  // The hashes of the identifiers are made once, when their places are
  // fetched ahead, and kept the few members until their use.
  bool link_to_index() {
    const int count = members_.count();
    identifier_index index{std::size_t(count)};
    std::array<std::uint32_t, ahead> id_hashes{};
    for (int i = 1; i <= std::min(ahead, count); ++i)
      id_hashes[std::size_t(i % ahead)] = identifier_index::hash_of(members_.member(i)->id);
    std::size_t named_most = 0;
    for (int i = 1; i <= count; ++i) {
      const std::uint32_t hash = id_hashes[std::size_t(i % ahead)];
      if (i + ahead <= count) {
        const std::uint32_t later = identifier_index::hash_of(members_.member(i + ahead)->id);
        index.fetch_ahead(later);
        id_hashes[std::size_t(i % ahead)] = later;
      }
      const person& member = *members_.member(i);
      index.add(i, member.id, member.gender, hash);
      if (member.father_id && member.mother_id) named_most += 2;
    }
    named_.reserve(named_most);
    // The hashes of each child's father and mother.
    std::array<std::pair<std::uint32_t, std::uint32_t>, ahead> parent_hashes{};
    const auto hashes_of_parents = [&](int i) {
      const person& child = *members_.member(i);
      if (!child.father_id || !child.mother_id) return std::pair<std::uint32_t, std::uint32_t>{};
      return std::pair{identifier_index::hash_of(child.father_id), identifier_index::hash_of(child.mother_id)};
    };
    for (int i = 1; i <= std::min(ahead, count); ++i) parent_hashes[std::size_t(i % ahead)] = hashes_of_parents(i);
    for (int i = 1; i <= count; ++i) {
      const auto [father_hash, mother_hash] = parent_hashes[std::size_t(i % ahead)];
      if (i + ahead <= count) {
        const auto later = hashes_of_parents(i + ahead);
        if (members_.member(i + ahead)->father_id && members_.member(i + ahead)->mother_id) {
          index.fetch_ahead(later.first);
          index.fetch_ahead(later.second);
        }
        parent_hashes[std::size_t(i % ahead)] = later;
      }
      person* child = members_.member(i);
      if (!child->father_id || !child->mother_id) continue;
      link_to_existing(index, i, *child, father_hash, mother_hash);
      if (!child->father && !add_parent(index, i, *child, *child->father_id, 'M')) return false;
      if (!child->mother && !add_parent(index, i, *child, *child->mother_id, 'F')) return false;
    }
    return true;
  }

  // Every member but the child itself whose identifier is the father's gets
  // the child, and the link ends on the last of them; likewise the mother's,
  // for members that are not taken as the father. Both lists are walked
  // together in pedigree order, so that the messages come in that order.
  void link_to_existing(identifier_index& index, int child_position, person& child, std::uint32_t father_hash,
                        std::uint32_t mother_hash) {
    const stored_text& father_id = *child.father_id;
    const stored_text& mother_id = *child.mother_id;
    identifier_index::positions fathers = index.find(father_id, father_hash);
    identifier_index::positions mothers;
    if (&mother_id != &father_id && !(mother_id == father_id)) mothers = index.find(mother_id, mother_hash);
    int father = fathers.first, mother = mothers.first;
    while (father || mother) {
      bool take_father = !mother || (father && father < mother);
      int position = take_father ? father : mother;
      if (take_father)
        father = index.next(father, fathers);
      else
        mother = index.next(mother, mothers);
      if (position == child_position) continue;
      person* parent = members_.member(position);
      if (take_father) {
        child.father = parent;
        if (index.gender(position) == 'F')
          errors.report(1, "\n%s%s\n", text_or_empty(child.id), " has a female father");
      } else {
        child.mother = parent;
        if (index.gender(position) == 'M') errors.report(1, "%s%s\n", text_or_empty(child.id), " has a male mother");
      }
      named_.push_back({child_position, position});
    }
  }

  bool add_parent(identifier_index& index, int child_position, person& child, const stored_text& parent_id,
                  char gender) {
    if (gender == 'M')
      errors.report(2, "Adding %s, father of %s\n", parent_id.c_str(), text_or_empty(child.id));
    else
      errors.report(2, "Adding %s, mother of %s\n", parent_id.c_str(), text_or_empty(child.id));
    std::unique_ptr<data_object> record = members_.new_member();
    if (!record) {
      errors.report(8, "Out of memory in pedigree::do_pointers()");
      return false;
    }
    auto* parent = static_cast<person*>(record.get());
    if (!set_text(parent->id, parent_id, &members_.texts()))
      errors.report(8, "Out of memory in pedigree::do_pointers()");
    parent->diagnosis = 100;
    parent->gender = gender;
    std::unique_ptr<person> added(static_cast<person*>(record.release()));
    if (!members_.add(added)) return false;
    (gender == 'M' ? child.father : child.mother) = parent;
    index.add(members_.count(), parent->id, parent->gender, identifier_index::hash_of(parent->id));
    named_.push_back({child_position, members_.count()});
    return true;
  }

  // Each member's children: any it had before, then every child that named
  // it, in pedigree order.
  void fill_children() {
    std::size_t members = std::size_t(members_.count());
    std::vector<std::uint32_t> end(members + 1, 0);
    for (std::size_t i = 1; i <= members; ++i) {
      if (std::size_t had = members_.member(int(i))->children.size()) {
        if (had_.empty()) had_.resize(members + 1, 0);
        had_[i] = std::uint32_t(had);
        end[i] = std::uint32_t(had);
      }
    }
    for (const auto& [child, parent] : named_) ++end[std::size_t(parent)];
    std::uint32_t total = 0;
    for (std::uint32_t& count : end) total += std::exchange(count, total);
    // end[i] is now where member i's list starts; it moves on as it fills.
    std::vector<person*> table(total);
    for (std::size_t i = 1; i < had_.size(); ++i)
      for (person* kept : members_.member(int(i))->children) table[end[i]++] = kept;
    for (const auto& [child, parent] : named_) table[end[std::size_t(parent)]++] = members_.member(child);
    std::vector<std::pair<int, int>>().swap(named_);
    std::uint32_t start = 0;
    for (std::size_t i = 1; i <= members; ++i) {
      members_.member(int(i))->children.refer_to(table.data() + start, end[i] - start);
      start = end[i];
    }
    members_.child_links_.swap(table);
  }

  std::size_t had_children(int position) const {
    return std::size_t(position) < had_.size() ? had_[std::size_t(position)] : 0;
  }

  // Appends the spouse to the list that starts at start, unless it has it.
  void add_spouse(std::vector<person*>& table, std::size_t start, person* spouse) {
    if (table.size() - start <= short_list) {
      if (std::find(table.begin() + std::ptrdiff_t(start), table.end(), spouse) != table.end()) return;
      table.push_back(spouse);
      return;
    }
    if (long_list_start_ != start) {
      long_list_ = std::unordered_set<person*>(table.begin() + std::ptrdiff_t(start), table.end());
      long_list_start_ = start;
    }
    if (long_list_.insert(spouse).second) table.push_back(spouse);
  }

  pedigree& members_;
  // (child, parent): every member that a child named as a parent and got it,
  // in the order of the children.
  std::vector<std::pair<int, int>> named_;
  // How many children each member had before linking; empty when none had any.
  std::vector<std::uint32_t> had_;
  std::unordered_set<person*> long_list_;
  std::size_t long_list_start_ = SIZE_MAX;
};

int pedigree::do_pointers() {
  if (linked) return 1;
  linked = true;
  try {
    pedigree_linker links(*this);
    if (links.link_parents()) links.link_spouses();
  } catch (const std::bad_alloc&) {
    errors.report(8, "Out of memory in pedigree::do_pointers()");
  }
  return errors.code() == 0 ? 1 : 0;
}
