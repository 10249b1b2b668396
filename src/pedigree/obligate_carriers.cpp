#include "pedigree/obligate_carriers.h"

#include <unordered_set>
#include <vector>

#include "pedigree/kinship.h"
#include "pedigree/person.h"

bool obligate_carriers::affected(const person& member) { return member.diagnosis % 100 != 0; }
bool obligate_carriers::male(const person& member) { return member.gender == 'M'; }
bool obligate_carriers::female(const person& member) { return member.gender != 'M' && member.gender != 'X'; }

void obligate_carriers::affected_males::add(const person* male) {
  if (!first)
    first = male;
  else if (male != first)
    second = true;
}

void obligate_carriers::affected_males::add(const affected_males& other) {
  if (other.first) add(other.first);
  if (other.second) second = true;
}

bool obligate_carriers::proven(const person& member) {
  if (mode_ == inheritance_mode::none || affected(member)) return false;
  if (mode_ == inheritance_mode::autosomal_recessive) {
    for (const person* child : member.children)
      if (child && affected(*child)) return true;
    return false;
  }
  if (!female(member)) return false;
  if (member.father && affected(*member.father)) return true;
  return x_linked_mother(member);
}

// Her line is walked up through the mothers: a woman in it whose father is
// affected, or below whom (through daughters) two affected males are sons,
// proves it, as one of them may be her own affected son.
bool obligate_carriers::x_linked_mother(const person& mother) {
  int affected_sons = 0;
  for (const person* child : mother.children)
    if (child && male(*child) && affected(*child)) ++affected_sons;
  if (affected_sons == 0) return false;
  if (affected_sons > 1) return true;
  std::unordered_set<const person*> met;
  const person* woman = &mother;
  for (int up = 0; woman && up <= kinship_search::generations && met.insert(woman).second; ++up) {
    if (woman->father && affected(*woman->father)) return true;
    if (sons_in_female_line(*woman).second) return true;
    woman = woman->mother;
  }
  return false;
}

// Worked out once for each woman met, depth first on a stack of its own; a
// woman met again below herself (her own ancestor) adds nothing.
const obligate_carriers::affected_males& obligate_carriers::sons_in_female_line(const person& woman) {
  if (const auto found = below_.find(&woman); found != below_.end()) return found->second;
  struct visit {
    const person* woman;
    std::size_t next_child = 0;
    affected_males sons;
  };
  std::unordered_set<const person*> on_the_way{&woman};
  std::vector<visit> stack{{&woman, 0, {}}};
  while (!stack.empty()) {
    visit& top = stack.back();
    if (top.next_child < top.woman->children.size()) {
      const person* child = top.woman->children[top.next_child++];
      if (!child) continue;
      if (male(*child)) {
        if (affected(*child)) top.sons.add(child);
      } else if (female(*child)) {
        if (const auto found = below_.find(child); found != below_.end())
          top.sons.add(found->second);
        else if (on_the_way.insert(child).second)
          stack.push_back({child, 0, {}});
      }
      continue;
    }
    const affected_males sons = top.sons;
    below_[top.woman] = sons;
    stack.pop_back();
    if (!stack.empty()) stack.back().sons.add(sons);
  }
  return below_.at(&woman);
}
