#pragma once
// What the timing programs that make their pedigrees in memory share: the
// clock, and members named I0, I1, ... in the order they are added.

#include <chrono>
#include <memory>
#include <string>

#include "pedigree/pedigree.h"

namespace bench {

using moment = std::chrono::steady_clock::time_point;
inline moment now() { return std::chrono::steady_clock::now(); }
inline double milliseconds_since(moment start) {
  return std::chrono::duration<double, std::milli>(now() - start).count();
}

class numbered_members {
 public:
  // A new member with both parents or (empty names) none; its identifier.
  std::string add(const std::string& father, const std::string& mother, char gender) {
    auto member = std::make_unique<tab_person>();
    member->id = "I" + std::to_string(next_++);
    if (!father.empty()) {
      member->father_id = father;
      member->mother_id = mother;
    }
    member->gender = gender;
    std::string id = *member->id;
    members.add(member);
    return id;
  }
  int added() const { return next_; }

  tab_pedigree members;

 private:
  int next_ = 0;
};

}  // namespace bench
