#pragma once
// The obligate carriers that a linked pedigree proves for a mode of
// inheritance, from the diagnoses alone: affected is a diagnosis class (the
// diagnosis modulo 100) other than 0, and only unaffected members are
// carriers (an affected one is drawn as affected).
//
// Autosomal recessive: the parents of an affected member.
// X-linked recessive: the daughters of an affected male; and the mother of
// an affected son when a second affected male proves that she passed it on:
// another son of hers, or a male related to her through women only, that
// is her father or the father of a woman in her maternal line (her mother,
// her mother's mother, ...), or a son of a woman who descends through
// daughters alone from one of them or from her (her brothers, her mother's
// brothers, her sisters' sons, her maternal cousins, ...). Her maternal line
// is followed at most kinship_search::generations generations up.
//
// Males are gender 'M'; females every gender but 'M' and 'X', as the
// pictures draw them. Each member is looked at once for each question, so
// loops in the links, and a person who is their own ancestor, end the
// search; its cost grows with the members it reaches.

#include <unordered_map>

class person;

enum class inheritance_mode : unsigned char { none = 0, autosomal_recessive = 1, x_linked_recessive = 2 };

class obligate_carriers {
 public:
  explicit obligate_carriers(inheritance_mode mode) : mode_(mode) {}

  // Whether the pedigree proves the member a carrier.
  bool proven(const person& member);

  static bool affected(const person& member);
  static bool male(const person& member);
  static bool female(const person& member);

 private:
  // Up to two different affected males, the sons of women in the female
  // line from a woman down (she included).
  struct affected_males {
    const person* first = nullptr;
    bool second = false;
    void add(const person* male);
    void add(const affected_males& other);
  };

  bool x_linked_mother(const person& mother);
  const affected_males& sons_in_female_line(const person& woman);

  inheritance_mode mode_;
  std::unordered_map<const person*, affected_males> below_;
};
