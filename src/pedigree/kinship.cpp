/*
 * Names how two people are related by listing the ancestors of each with their depths and picking
 * the common ones with the fewest generations in total. relate() runs climb() for each person,
 * sorts the first list for lookup by pointer, and hands the two depths to relationship_name(). The
 * lists and the seen set are members reused from call to call, so one kinship_search must not run
 * two searches at once.
 */
#include "pedigree/kinship.h"

#include <algorithm>
#include <cstdlib>

#include "pedigree/person.h"

namespace {

std::string ordinal(int n) {
  const int tens = n % 100;
  // 11 to 13 are tested first: 111 gives "111th", but 21 gives "21st".
  const char* suffix = tens >= 11 && tens <= 13 ? "th"
                       : n % 10 == 1            ? "st"
                       : n % 10 == 2            ? "nd"
                       : n % 10 == 3            ? "rd"
                                                : "th";
  return std::to_string(n) + suffix;
}

std::string times_removed(int removed) {
  if (removed == 0) return "";
  if (removed == 1) return " once removed";
  if (removed == 2) return " twice removed";
  return " " + std::to_string(removed) + " times removed";
}

// "great-" once, then "2x great-", "3x great-", ...
std::string greats(int count) {
  if (count <= 0) return "";
  if (count == 1) return "great-";
  return std::to_string(count) + "x great-";
}

const char* elder_word(char gender) { return gender == 'M' ? "uncle" : gender == 'F' ? "aunt" : "uncle/aunt"; }
const char* younger_word(char gender) { return gender == 'M' ? "nephew" : gender == 'F' ? "niece" : "nephew/niece"; }

bool are_partners(const person& x, const person& y) {
  return std::find(x.spouses.begin(), x.spouses.end(), &y) != x.spouses.end() ||
         std::find(y.spouses.begin(), y.spouses.end(), &x) != y.spouses.end();
}

}  // namespace

std::string relationship_name(int nearer, int farther, bool full, char elder_gender, char younger_gender) {
  const std::string half = full ? "" : "half-";
  // The nearer one is the common ancestor itself, so no couple is found and "half-" would say
  // nothing here.
  if (nearer == 0) {
    if (farther == 0) return "self";
    if (farther == 1) return "parent-child";
    if (farther == 2) return "grandparent-grandchild";
    return "ancestor-descendant";
  }
  if (nearer == 1) {
    if (farther == 1) return half + "siblings";
    // Farther 2 gives plain "uncle-nephew", farther 4 gives "2x great-uncle-nephew".
    return half + greats(farther - 2) + elder_word(elder_gender) + "-" + younger_word(younger_gender);
  }
  // Depths 2 and 3 give "1st cousins once removed".
  return half + ordinal(nearer - 1) + " cousins" + times_removed(farther - nearer);
}

void kinship_search::climb(const person& start, std::vector<std::pair<const person*, int>>& found) {
  found.clear();
  if (!seen_.empty()) seen_.clear();
  found.push_back({&start, 0});
  // Few ancestors are looked through; many are looked up in seen_.
  auto met = [&](const person* p) {
    if (found.size() <= few)
      return std::any_of(found.begin(), found.end(), [p](const auto& f) { return f.first == p; });
    // An empty seen_ means that the list is still searched directly; the first lookup past the
    // limit copies in everyone found so far, and from then on each new ancestor is inserted as it
    // is found.
    if (seen_.empty())
      for (const auto& f : found) seen_.insert(f.first);
    return seen_.contains(p);
  };
  for (std::size_t next = 0; next < found.size(); ++next) {
    // Copied, not referenced, because push_back below may move the list's storage.
    const auto [member, depth] = found[next];
    if (depth == generations) continue;
    for (const person* parent : {member->father, member->mother}) {
      if (!parent || met(parent)) continue;
      found.push_back({parent, depth + 1});
      if (!seen_.empty()) seen_.insert(parent);
    }
  }
}

kinship kinship_search::relate(const person& a, const person& b) {
  // A person without parents is related only to its own descendants.
  if (!a.father && !a.mother && !b.father && !b.mother && &a != &b) return {};
  climb(a, ancestors_a_);
  climb(b, ancestors_b_);
  std::sort(ancestors_a_.begin(), ancestors_a_.end());
  auto depth_in_a = [&](const person* p) {
    // Depth -1 sorts before every real depth, so the search lands on the person's own entry if
    // there is one.
    const auto found = std::lower_bound(ancestors_a_.begin(), ancestors_a_.end(), std::pair<const person*, int>{p, -1});
    return found != ancestors_a_.end() && found->first == p ? found->second : -1;
  };

  // The nearest common ancestors: fewest generations in all, then the
  // smaller difference.
  int best_sum = -1, best_from_a = 0, best_from_b = 0;
  std::vector<const person*> nearest;
  for (const auto& [member, from_b] : ancestors_b_) {
    const int from_a = depth_in_a(member);
    if (from_a < 0) continue;
    const int sum = from_a + from_b;
    // Depths 2 and 2 beat 1 and 3, though both add up to 4.
    const bool better = best_sum < 0 || sum < best_sum ||
                        (sum == best_sum && std::abs(from_a - from_b) < std::abs(best_from_a - best_from_b));
    if (better) {
      best_sum = sum;
      best_from_a = from_a;
      best_from_b = from_b;
      nearest.clear();
    }
    // Of 1 and 3 against 3 and 1, which tie fully, the pair met first in b's list stays.
    if (sum == best_sum && from_a == best_from_a) nearest.push_back(member);
  }
  if (best_sum < 0) return {};

  bool full = false;
  // Full needs two of the nearest ancestors to be partners, so the spouse lists must be filled
  // beforehand; a single shared parent gives "half-siblings".
  for (std::size_t i = 0; i < nearest.size() && !full; ++i)
    for (std::size_t j = i + 1; j < nearest.size() && !full; ++j) full = are_partners(*nearest[i], *nearest[j]);
  const bool a_nearer = best_from_a <= best_from_b;
  const person& elder = a_nearer ? a : b;
  const person& younger = a_nearer ? b : a;
  return {true, relationship_name(std::min(best_from_a, best_from_b), std::max(best_from_a, best_from_b), full,
                                  elder.gender, younger.gender)};
}
