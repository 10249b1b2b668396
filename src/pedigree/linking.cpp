// Linking parents and children. Each child is compared with the members that
// carry its parents' identifiers, found through an index of the identifiers,
// in pedigree order: the results, their order and the messages are those of
// comparing each child with every member in turn, at a cost that grows with
// the members, not with their square.

#include <algorithm>
#include <functional>
#include <new>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "pedigree/pedigree.h"
#include "shared/error_reporter.h"

namespace {

// The members that carry each identifier, as lists in pedigree order: a flat
// table from identifier to the first and the last position of its list, the
// rest of the list through next. Members are added in the order of their
// positions, so each list stays in pedigree order as added parents are
// appended.
class identifier_index {
 public:
  identifier_index(const pedigree& members, std::size_t expected) : members_(members) {
    std::size_t size = 16;
    while (size < 2 * expected) size *= 2;
    slots_.resize(size);
    next_.reserve(expected + 1);
    next_.push_back(0);
  }

  // Positions must come in increasing order, each once.
  void add(int position) {
    next_.push_back(0);
    const owned_text& id = members_.member(position)->id;
    if (!id) return;
    if (2 * (used_ + 1) > slots_.size()) grow();
    std::size_t hash = std::hash<std::string_view>()(*id);
    slot& list = find(*id, hash);
    if (list.first) {
      next_[std::size_t(list.last)] = position;
    } else {
      list = {hash, position, position};
      ++used_;
    }
    list.last = position;
  }

  // The first position that carries the identifier, 0 for none.
  int first(const std::string& id) { return find(id, std::hash<std::string_view>()(id)).first; }
  // The next position with the same identifier, 0 after the last.
  int next(int position) const { return next_[std::size_t(position)]; }

 private:
  struct slot {
    std::size_t hash = 0;
    int first = 0;  // 0: the slot is free
    int last = 0;
  };

  slot& find(std::string_view id, std::size_t hash) {
    std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
      slot& candidate = slots_[at];
      if (!candidate.first) return candidate;
      if (candidate.hash == hash && *members_.member(candidate.first)->id == id) return candidate;
    }
  }

  void grow() {
    std::vector<slot> old(slots_.size() * 2);
    old.swap(slots_);
    std::size_t mask = slots_.size() - 1;
    for (const slot& list : old) {
      if (!list.first) continue;
      std::size_t at = list.hash & mask;
      while (slots_[at].first) at = (at + 1) & mask;
      slots_[at] = list;
    }
  }

  const pedigree& members_;
  std::vector<slot> slots_;
  std::size_t used_ = 0;
  std::vector<int> next_;
};

class linker {
 public:
  explicit linker(pedigree& members) : members_(members), index_(members, std::size_t(members.count())) {}

  // False when linking had to stop for want of memory.
  bool link_parents() {
    for (int i = 1; i <= members_.count(); ++i) index_.add(i);
    for (int i = 1; i <= members_.count(); ++i) {
      person* child = members_.member(i);
      if (!child->father_id || !child->mother_id) continue;
      link_to_existing(i, *child);
      if (!child->father && !add_parent(*child, *child->father_id, 'M')) return false;
      if (!child->mother && !add_parent(*child, *child->mother_id, 'F')) return false;
    }
    return true;
  }

  void link_spouses() {
    for (int i = 1; i <= members_.count(); ++i) {
      person* child = members_.member(i);
      if (!child->father || !child->mother) continue;
      add_spouse(*child->father, child->mother);
      add_spouse(*child->mother, child->father);
    }
  }

 private:
  // Up to this many spouses are searched in the list itself; a longer list
  // gets a set of its entries, so that no one with many partners costs time
  // in proportion to their square.
  static constexpr std::size_t short_list = 16;

  // Every member but the child itself whose identifier is the father's gets
  // the child, and the link ends on the last of them; likewise the mother's,
  // for members that are not taken as the father. Both lists are walked
  // together in pedigree order, so that the messages come in that order.
  void link_to_existing(int child_position, person& child) {
    int father = index_.first(*child.father_id);
    int mother = *child.mother_id == *child.father_id ? 0 : index_.first(*child.mother_id);
    while (father || mother) {
      bool take_father = !mother || (father && father < mother);
      int position = take_father ? father : mother;
      (take_father ? father : mother) = index_.next(position);
      if (position == child_position) continue;
      person* parent = members_.member(position);
      if (take_father) {
        child.father = parent;
        if (parent->gender == 'F') errors.report(1, "\n%s%s\n", text_or_empty(child.id), " has a female father");
      } else {
        child.mother = parent;
        if (parent->gender == 'M') errors.report(1, "%s%s\n", text_or_empty(child.id), " has a male mother");
      }
      parent->children.push_back(&child);
    }
  }

  bool add_parent(person& child, const std::string& parent_id, char gender) {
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
    if (!set_text(parent->id, parent_id)) errors.report(8, "Out of memory in pedigree::do_pointers()");
    parent->diagnosis = 100;
    parent->gender = gender;
    std::unique_ptr<person> added(static_cast<person*>(record.release()));
    if (!members_.add(added)) return false;
    (gender == 'M' ? child.father : child.mother) = parent;
    parent->children.push_back(&child);
    index_.add(members_.count());
    return true;
  }

  // Appends the spouse unless the member has it already.
  void add_spouse(person& member, person* spouse) {
    std::vector<person*>& spouses = member.spouses;
    if (spouses.size() <= short_list) {
      if (std::find(spouses.begin(), spouses.end(), spouse) != spouses.end()) return;
      spouses.push_back(spouse);
      return;
    }
    auto known = long_lists_.find(&member);
    if (known == long_lists_.end())
      known = long_lists_.emplace(&member, std::unordered_set<person*>(spouses.begin(), spouses.end())).first;
    if (known->second.insert(spouse).second) spouses.push_back(spouse);
  }

  pedigree& members_;
  identifier_index index_;
  std::unordered_map<person*, std::unordered_set<person*>> long_lists_;
};

}  // namespace

int pedigree::do_pointers() {
  if (linked) return 1;
  linked = true;
  try {
    linker links(*this);
    if (links.link_parents()) links.link_spouses();
  } catch (const std::bad_alloc&) {
    errors.report(8, "Out of memory in pedigree::do_pointers()");
  }
  return errors.code() == 0 ? 1 : 0;
}
