#pragma once
// Whether two members of a linked pedigree share an ancestor, and how they
// are related through their nearest common ancestors: "1st cousins", "2nd
// cousins once removed", "uncle-niece", "half-siblings", ...
//
// The search climbs the father and mother links breadth first, at most
// kinship_search::generations generations above each of the two, visiting
// each ancestor once: so its cost is bounded whatever the pedigree (at most
// 2^(generations + 1) members for each of the two), and loops in the links,
// or a person who is their own ancestor, end it like any ancestor met again.

#include <string>
#include <unordered_set>
#include <vector>

class person;

struct kinship {
  // A common ancestor within reach (or one of the two the other's ancestor).
  bool related = false;
  // The relationship's name; empty when they are not related.
  std::string name;
};

class kinship_search {
 public:
  static constexpr int generations = 10;

  // How a and b are related. The two may be the same person (its own
  // relative: "self"); members without links are related to nobody.
  kinship relate(const person& a, const person& b);

 private:
  // The ancestors of start up to the limit, each with the fewest generations
  // between it and start (start itself at 0), in the order met.
  void climb(const person& start, std::vector<std::pair<const person*, int>>& found);

  static constexpr std::size_t few = 24;
  std::vector<std::pair<const person*, int>> ancestors_a_, ancestors_b_;
  std::unordered_set<const person*> seen_;
};

// The name of a relationship in which one of the two is `nearer` and the
// other `farther` generations below their nearest common ancestors (nearer
// <= farther), full when they descend from a couple of them, else half;
// elder_gender and younger_gender are the genders ('M', 'F', other) of the
// nearer and the farther one.
std::string relationship_name(int nearer, int farther, bool full, char elder_gender, char younger_gender);
