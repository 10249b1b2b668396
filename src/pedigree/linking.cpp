// Linking parents and children. Each child is compared with the members that
// carry its parents' identifiers, found through an index of the identifiers,
// in pedigree order: the results, their order and the messages are those of
// comparing each child with every member in turn, at a cost that grows with
// the members, not with their square.

#include <functional>
#include <new>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "pedigree/pedigree.h"
#include "shared/error_reporter.h"

namespace {

class linker {
 public:
  explicit linker(pedigree& members) : members_(members) {}

  // False when linking had to stop for want of memory.
  bool link_parents() {
    for (int i = 1; i <= members_.count(); ++i) index(i);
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
    partners partnered;
    for (int i = 1; i <= members_.count(); ++i) {
      person* member = members_.member(i);
      for (person* spouse : member->spouses) partnered.insert({member, spouse});
    }
    for (int i = 1; i <= members_.count(); ++i) {
      person* child = members_.member(i);
      if (!child->father || !child->mother) continue;
      if (partnered.insert({child->father, child->mother}).second) child->father->spouses.push_back(child->mother);
      if (partnered.insert({child->mother, child->father}).second) child->mother->spouses.push_back(child->father);
    }
  }

 private:
  using positions = std::vector<int>;
  struct pair_hash {
    std::size_t operator()(const std::pair<person*, person*>& pair) const {
      std::size_t first = std::hash<person*>()(pair.first);
      return first ^ (std::hash<person*>()(pair.second) + 0x9e3779b97f4a7c15ULL + (first << 6) + (first >> 2));
    }
  };
  using partners = std::unordered_set<std::pair<person*, person*>, pair_hash>;

  void index(int position) {
    const owned_text& id = members_.member(position)->id;
    if (id) by_id_[std::string_view(*id)].push_back(position);
  }

  const positions& carrying(const std::string& id) const {
    auto found = by_id_.find(std::string_view(id));
    return found == by_id_.end() ? none_ : found->second;
  }

  // Every member but the child itself whose identifier is the father's gets
  // the child, and the link ends on the last of them; likewise the mother's,
  // for members that are not taken as the father. Both lists are walked
  // together in pedigree order, so that the messages come in that order.
  void link_to_existing(int child_position, person& child) {
    const positions& fathers = carrying(*child.father_id);
    const positions& mothers = *child.mother_id == *child.father_id ? none_ : carrying(*child.mother_id);
    std::size_t f = 0, m = 0;
    while (f < fathers.size() || m < mothers.size()) {
      bool take_father = m == mothers.size() || (f < fathers.size() && fathers[f] < mothers[m]);
      int position = take_father ? fathers[f++] : mothers[m++];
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
    index(members_.count());
    return true;
  }

  pedigree& members_;
  std::unordered_map<std::string_view, positions> by_id_;
  const positions none_;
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
