// Relationships through the nearest common ancestors, and a search that
// stays bounded on loops and deep pedigrees.
#include "pedigree/kinship.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "family_by_hand.h"
#include "pedigree/person.h"

namespace {

// A family linked by hand, and how two of it are related.
class family : public family_by_hand {
 public:
  explicit family(const std::vector<std::string>& lines) : family_by_hand(lines) {}
  std::string relate(const std::string& a, const std::string& b) {
    const kinship found = search_.relate(at(a), at(b));
    EXPECT_EQ(found.related, !found.name.empty());
    return found.name;
  }

 private:
  kinship_search search_;
};

TEST(kinship, relationships_are_named_from_the_nearest_common_ancestors) {
  // Grandparents MG x FG; their children MA, FB, MU (by FG) and MH (by FO,
  // MG's other partner); grandchildren through them; great-grandchildren.
  family f({"MA MG FG", "FB MG FG", "MU MG FG", "MH MG FO", "MC MA FX", "FD MY FB", "FN MY FB", "MK MH FZ", "FE MC FW",
            "FG2 MV FE", "MP - -", "MQ - -"});
  struct example {
    const char* a;
    const char* b;
    const char* name;
  };
  const example examples[] = {
      {"MA", "FB", "siblings"},
      {"MA", "MH", "half-siblings"},
      {"MC", "FD", "1st cousins"},
      {"MC", "MK", "half-1st cousins"},
      {"MU", "FD", "uncle-niece"},
      {"FD", "MU", "uncle-niece"},
      {"FB", "MC", "aunt-nephew"},
      {"MU", "FE", "great-uncle-niece"},
      {"MU", "FG2", "2x great-uncle-niece"},
      {"FD", "FE", "1st cousins once removed"},
      {"FD", "FG2", "1st cousins twice removed"},
      {"MA", "MC", "parent-child"},
      {"FE", "MA", "grandparent-grandchild"},
      {"MG", "FG2", "ancestor-descendant"},
      {"MP", "MQ", ""},
      {"MC", "MP", ""},
  };
  for (const example& e : examples) EXPECT_EQ(f.relate(e.a, e.b), e.name) << e.a << " and " << e.b;
}

TEST(kinship, cousins_of_every_degree_and_removal_are_named) {
  struct example {
    int nearer, farther;
    bool full;
    const char* name;
  };
  const example examples[] = {
      {2, 2, true, "1st cousins"},
      {3, 3, true, "2nd cousins"},
      {3, 4, true, "2nd cousins once removed"},
      {4, 4, false, "half-3rd cousins"},
      {5, 8, true, "4th cousins 3 times removed"},
      {12, 12, true, "11th cousins"},
      {13, 13, true, "12th cousins"},
      {23, 23, true, "22nd cousins"},
      {1, 2, true, "uncle/aunt-nephew/niece"},
  };
  for (const example& e : examples)
    EXPECT_EQ(relationship_name(e.nearer, e.farther, e.full, 'X', 'X'), e.name) << e.nearer << " " << e.farther;
}

// Two lines of descent from one couple, each `depth` generations long.
family cousins_at_depth(int depth) {
  std::vector<std::string> lines{"A1 MG FG", "B1 MG FG"};
  for (int d = 2; d <= depth; ++d) {
    lines.push_back("A" + std::to_string(d) + " A" + std::to_string(d - 1) + " -");
    lines.push_back("B" + std::to_string(d) + " B" + std::to_string(d - 1) + " -");
  }
  return family(lines);
}

TEST(kinship, the_search_reaches_ten_generations_up_and_no_further) {
  family ten = cousins_at_depth(kinship_search::generations);
  EXPECT_EQ(ten.relate("A10", "B10"), "9th cousins");
  family eleven = cousins_at_depth(kinship_search::generations + 1);
  EXPECT_EQ(eleven.relate("A11", "B11"), "");
}

// MA and MB are each other's fathers. MD, a son of MA, is then MB's
// grandson and, through MA, his half-brother: the nearer tie wins.
TEST(kinship, loops_and_a_person_who_is_their_own_ancestor_end_the_search) {
  family f({"MA MB FC", "MB MA FC", "MD MA -", "ME - -"});
  EXPECT_EQ(f.relate("MD", "ME"), "");
  EXPECT_EQ(f.relate("MA", "MB"), "parent-child");
  EXPECT_EQ(f.relate("MD", "MD"), "self");
  EXPECT_EQ(f.relate("MD", "MB"), "half-siblings");
}

}  // namespace
