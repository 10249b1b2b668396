// The obligate carriers that small hand-made families prove, for both modes
// of inheritance, and a search that ends on loops.
#include "pedigree/obligate_carriers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "family_by_hand.h"

namespace {

// A family linked by hand (family_by_hand.h), and the members the mode
// proves carriers, by name, in name order.
class family : public family_by_hand {
 public:
  explicit family(const std::vector<std::string>& lines) : family_by_hand(lines) {}
  std::string carriers(inheritance_mode mode) const {
    obligate_carriers proof(mode);
    std::string found;
    for (const auto& [name, member] : persons())
      if (proof.proven(*member)) found += (found.empty() ? "" : " ") + name;
    return found;
  }
};

TEST(obligate_carriers, autosomal_recessive_the_unaffected_parents_of_an_affected_member) {
  // MA x FA have M1+ and F2; F2 x MB have F3 (unaffected): only MA and FA.
  // MC (affected himself) x FC have M4+: FC, not MC. MD++ (dead, class 1)
  // is the affected son of ME x FE. A diagnosis of 100 (dead, class 0) is
  // no affection: MF x FF have M5 dead unaffected.
  family f({"M1+ MA FA", "F2 MA FA", "F3 MB F2", "M4+ MC+ FC", "MD++ ME FE", "M5 MF FF"});
  f.at("M5").diagnosis = 100;
  EXPECT_EQ(f.carriers(inheritance_mode::autosomal_recessive), "FA FC FE MA ME");
  EXPECT_EQ(f.carriers(inheritance_mode::none), "");
}

TEST(obligate_carriers, x_linked_the_daughters_of_an_affected_male) {
  // MA+ x FA have F1, F2 and M3: both daughters (not the son, not the
  // mother, who has no affected son); F4, daughter of the affected MB+, is
  // affected herself and no carrier; X5 (gender unknown) is not a daughter.
  family f({"F1 MA+ FA", "F2 MA+ FA", "M3 MA+ FA", "F4+ MB+ FB", "X5 MA+ FA"});
  EXPECT_EQ(f.carriers(inheritance_mode::x_linked_recessive), "F1 F2");
}

TEST(obligate_carriers, x_linked_a_mother_with_an_affected_son_and_a_second_affected_male) {
  const struct {
    const char* what;
    std::vector<std::string> lines;
    const char* carriers;
  } cases[] = {
      {"one affected son alone proves nothing", {"M1+ MA FA", "M2 MA FA"}, ""},
      {"two affected sons", {"M1+ MA FA", "M2+ MA FA"}, "FA"},
      {"two affected sons by different fathers", {"M1+ MA FA", "M2+ MB FA"}, "FA"},
      {"an affected brother of hers", {"M1+ MA FA", "FA MG FG", "MX+ MG FG"}, "FA FG"},
      // FG, with no affected son, is no mother of the rule.
      {"an affected maternal uncle", {"M1+ MA FA", "FA MG FG", "MU+ MH FH", "FG MH FH"}, "FA FH"},
      {"an affected paternal uncle is no relative through women",
       {"M1+ MA FA", "FA MG FG", "MU+ MG2 FG2", "MG MG2 FG2"},
       ""},
      {"an affected son of her sister", {"M1+ MA FA", "FA MG FG", "FS MG FG", "MN+ MS FS"}, "FA FS"},
      {"an affected son of her mother's sister's daughter",
       {"M1+ MA FA", "FA MG FG", "FG MH FH", "FK MH FH", "FL MK FK", "MN+ ML FL"},
       "FA FL"},
      {"her affected maternal grandfather", {"M1+ MA FA", "FA MG FG", "FG MH+ FH"}, "FA FG"},
      {"a half-sister's affected son through their father is no relative through women",
       {"M1+ MA FA", "FA MG FG", "FS MG FO", "MN+ MS FS"},
       ""},
      {"an affected male married in is no relative", {"M1+ MA FA", "FA MG FG", "FS MX+ FG"}, "FS"},
  };
  for (const auto& c : cases) {
    family f(c.lines);
    EXPECT_EQ(f.carriers(inheritance_mode::x_linked_recessive), c.carriers) << c.what;
  }
}

TEST(obligate_carriers, a_woman_who_is_her_own_ancestor_ends_the_search) {
  // FA is her own grandmother through FB; her son M1 is affected, as is MX,
  // FB's son: the loop ends and MX still proves FA a carrier.
  family f({"M1+ MA FA", "FB MB FA", "FA MC FB", "MX+ MD FB"});
  EXPECT_EQ(f.carriers(inheritance_mode::x_linked_recessive), "FA FB");
  family alone({"M1+ MA FA", "FB MB FA", "FA MC FB"});
  EXPECT_EQ(alone.carriers(inheritance_mode::x_linked_recessive), "");
}

// A female line of 100 000 generations below a mother is walked on the
// search's own stack, not the machine's: her affected son MT and M1, the
// son of her last female-line descendant F0, prove her a carrier.
TEST(obligate_carriers, a_deep_female_line_is_searched_without_recursion) {
  constexpr int generations = 100000;
  std::vector<std::string> lines{"M1+ MA F0", "MT+ - F" + std::to_string(generations)};
  for (int g = 0; g < generations; ++g)
    lines.push_back("F" + std::to_string(g) + " M" + std::to_string(g) + "x F" + std::to_string(g + 1));
  family f(lines);
  obligate_carriers proof(inheritance_mode::x_linked_recessive);
  EXPECT_TRUE(proof.proven(f.at("F" + std::to_string(generations))));
  EXPECT_FALSE(proof.proven(f.at("F0")));
}

}  // namespace
