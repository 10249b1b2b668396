#pragma once
// A small linked family written by hand, for the tests of what is found from
// the links: "CHILD FATHER MOTHER" lines (a parent may be "-"), each child
// among its parents' children and the parents of a child partners of each
// other. A name's first letter is its gender when it is M or F (else
// unknown); a name that ends in "+" is affected (diagnosis 1), in "++"
// affected and dead (101).

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pedigree/person.h"

class family_by_hand {
 public:
  explicit family_by_hand(const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
      char child[32] = {}, father[32] = {}, mother[32] = {};
      std::sscanf(line.c_str(), "%31s %31s %31s", child, father, mother);
      person& c = at(child);
      for (auto [name, parent] : {std::pair{father, &c.father}, std::pair{mother, &c.mother}}) {
        if (std::string(name) == "-") continue;
        *parent = &at(name);
        (*parent)->children.push_back(&c);
      }
      if (c.father && c.mother) partners(*c.father, *c.mother);
    }
  }
  person& at(const std::string& name) {
    std::unique_ptr<tab_person>& found = persons_[name];
    if (!found) {
      found = std::make_unique<tab_person>();
      found->gender = name[0] == 'M' || name[0] == 'F' ? name[0] : 'X';
      found->diagnosis = name.ends_with("++") ? 101 : name.ends_with("+") ? 1 : 0;
    }
    return *found;
  }
  // By name, in name order.
  const std::map<std::string, std::unique_ptr<tab_person>>& persons() const { return persons_; }

 private:
  static void partners(person& a, person& b) {
    for (const person* s : a.spouses)
      if (s == &b) return;
    a.spouses.push_back(&b);
    b.spouses.push_back(&a);
  }
  std::map<std::string, std::unique_ptr<tab_person>> persons_;
};
