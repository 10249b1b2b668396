/*
 * Builds small pedigrees in memory, links them with do_pointers, and compares the resulting links,
 * reports and return value with expected ones. Links are checked as text: links_of turns pointers
 * into one-based positions, so pedigrees at different addresses can be compared. The first tests
 * pin single rules by hand; the later ones run the same seeded or built input through do_pointers
 * and through quadratic_do_pointers, a plain pairwise version that serves as the reference. Both
 * report into the shared errors object, so captured reports, and the error code where results are
 * compared, are cleared between the two runs.
 */
#include <algorithm>
#include <map>
#include <random>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "pedigree/pedigree.h"
#include "pedigree_testing.h"
#include "test_support.h"

namespace {

using pedigree_testing::describe;
using test_support::captured_errors;
using testing::ElementsAre;
using testing::IsEmpty;

// Null arguments leave the identifier or parent unset, which differs from setting an empty string.
// The pedigree takes over the record, and the returned pointer is for looking at it afterwards.
tab_person* add(tab_pedigree& members, const char* id, char gender = 'X', const char* father = nullptr,
                const char* mother = nullptr) {
  auto member = std::make_unique<tab_person>();
  if (id) member->id = id;
  member->gender = gender;
  if (father) member->father_id = father;
  if (mother) member->mother_id = mother;
  // Taken before add, since the unique_ptr is handed over there.
  tab_person* kept = member.get();
  members.add(member);
  return kept;
}

// Each member with its links, the linked members named by their positions.
std::vector<std::string> links_of(const pedigree& members) {
  // Positions count from 1, as member() does. A link to someone outside the pedigree makes
  // position.at throw, so a stray pointer ends the test instead of printing as a number.
  std::map<const person*, int> position;
  for (int i = 1; i <= members.count(); ++i) position[members.member(i)] = i;
  auto name = [&](const person* p) { return p ? "#" + std::to_string(position.at(p)) : std::string("~"); };
  std::vector<std::string> out;
  for (int i = 1; i <= members.count(); ++i) {
    const person* p = members.member(i);
    std::string line = describe(*static_cast<const tab_person*>(p)) + " father " + name(p->father) + " mother " +
                       name(p->mother) + " children";
    for (const person* c : p->children) line += " " + name(c);
    line += " spouses";
    for (const person* s : p->spouses) line += " " + name(s);
    out.push_back(line);
  }
  return out;
}

// The pedigree grows from one member to three, father before mother. The result is 0 although
// linking is complete: the two reports at level 2 are enough to change it.
TEST(do_pointers, adds_missing_parents_as_dead_members_and_links_them) {
  tab_pedigree members;
  add(members, "C1", 'F', "F1", "M1");
  captured_errors captured;
  EXPECT_EQ(members.do_pointers(), 0);
  EXPECT_THAT(captured.reports(), ElementsAre("2: Adding F1, father of C1\n", "2: Adding M1, mother of C1\n"));
  EXPECT_THAT(links_of(members), ElementsAre("C1|F|0|F1|M1 father #2 mother #3 children spouses",
                                             "F1|M|100 father ~ mother ~ children #1 spouses #3",
                                             "M1|F|100 father ~ mother ~ children #1 spouses #2"));
  EXPECT_TRUE(members.linked);
}

// S1 causes F to be added as member 4, and S2 must then find that new member instead of adding
// another. M is already there, so only one report appears.
TEST(do_pointers, a_missing_parent_of_two_siblings_is_added_once) {
  tab_pedigree members;
  add(members, "M", 'F');
  add(members, "S1", 'M', "F", "M");
  add(members, "S2", 'F', "F", "M");
  captured_errors captured;
  members.do_pointers();
  EXPECT_THAT(captured.reports(), ElementsAre("2: Adding F, father of S1\n"));
  EXPECT_THAT(links_of(members)[3], "F|M|100 father ~ mother ~ children #2 #3 spouses #1");
}

TEST(do_pointers, a_child_before_its_parents_is_linked_the_same) {
  tab_pedigree before, after;
  add(before, "C", 'M', "F", "M");
  add(before, "F", 'M');
  add(before, "M", 'F');
  add(after, "F", 'M');
  add(after, "M", 'F');
  add(after, "C", 'M', "F", "M");
  captured_errors captured;
  EXPECT_EQ(before.do_pointers(), 1);
  EXPECT_EQ(after.do_pointers(), 1);
  EXPECT_THAT(captured.reports(), IsEmpty());
  EXPECT_THAT(links_of(before), ElementsAre("C|M|0|F|M father #2 mother #3 children spouses",
                                            "F|M|0 father ~ mother ~ children #1 spouses #3",
                                            "M|F|0 father ~ mother ~ children #1 spouses #2"));
  EXPECT_THAT(links_of(after)[2], "C|M|0|F|M father #1 mother #2 children spouses");
}

// Both identifiers are needed before a child is linked at all. F exists, yet neither A nor B is
// attached to it, and no parent is added for the missing half.
TEST(do_pointers, one_parent_identifier_alone_gives_no_links) {
  tab_pedigree members;
  add(members, "F", 'M');
  add(members, "A", 'M', "F", nullptr);
  add(members, "B", 'M', nullptr, "F");
  captured_errors captured;
  EXPECT_EQ(members.do_pointers(), 1);
  EXPECT_THAT(captured.reports(), IsEmpty());
  EXPECT_EQ(members.count(), 3);
  EXPECT_EQ(members.member(1)->child_count(), 0);
}

// A member is tried as father first and as mother only if that fails, so the existing X can fill
// only the father's place. The mother's place stays empty and a second X, female, is added as
// member 3.
TEST(do_pointers, the_same_identifier_for_both_parents_gives_a_father_and_an_added_mother) {
  tab_pedigree members;
  add(members, "X", 'M');
  add(members, "C", 'F', "X", "X");
  captured_errors captured;
  members.do_pointers();
  EXPECT_THAT(captured.reports(), ElementsAre("2: Adding X, mother of C\n"));
  EXPECT_THAT(links_of(members), ElementsAre("X|M|0 father ~ mother ~ children #2 spouses #3",
                                             "C|F|0|X|X father #1 mother #3 children spouses",
                                             "X|F|100 father ~ mother ~ children #2 spouses #1"));
}

// A child is skipped when its own parents are sought, even though its identifier matches. A second
// member called A is therefore added at position 3, after B.
TEST(do_pointers, nobody_is_their_own_father) {
  tab_pedigree members;
  add(members, "A", 'M', "A", "B");
  add(members, "B", 'F');
  captured_errors captured;
  members.do_pointers();
  EXPECT_THAT(captured.reports(), ElementsAre("2: Adding A, father of A\n"));
  EXPECT_EQ(members.member(1)->father, members.member(3));
}

// Members 1 and 3 share the identifier F. Both receive C as a child, but the father link is
// overwritten by the later match. Only member 3 is female, so there is one report.
TEST(do_pointers, every_member_with_the_identifier_gets_the_child_and_the_link_ends_on_the_last) {
  tab_pedigree members;
  add(members, "F", 'M');
  add(members, "M", 'F');
  add(members, "F", 'F');
  add(members, "C", 'M', "F", "M");
  captured_errors captured;
  members.do_pointers();
  EXPECT_THAT(captured.reports(), ElementsAre("1: \nC has a female father\n"));
  EXPECT_EQ(members.member(4)->father, members.member(3));
  EXPECT_EQ(members.member(1)->child_count(), 1);
  EXPECT_EQ(members.member(3)->child_count(), 1);
}

// Identifiers and genders are compared with case: "f" is not "F", and a father of gender 'f' is
// not reported as female. The father's report starts with a newline and the mother's does not.
TEST(do_pointers, parents_of_the_wrong_sex_are_reported_and_linked) {
  tab_pedigree members;
  add(members, "F", 'F');
  add(members, "M", 'M');
  add(members, "C", 'M', "F", "M");
  add(members, "f", 'f');
  add(members, "D", 'M', "f", "M");
  captured_errors captured;
  members.do_pointers();
  EXPECT_THAT(captured.reports(),
              ElementsAre("1: \nC has a female father\n", "1: C has a male mother\n", "1: D has a male mother\n"));
  EXPECT_EQ(members.member(3)->father, members.member(1));
  EXPECT_EQ(members.member(3)->mother, members.member(2));
}

// A brings W1 (#3) and B brings W2 (#2), so the list reads #3 #2 although W2 comes first in the
// pedigree. C names W1 again and adds nothing.
TEST(do_pointers, spouses_come_in_the_order_of_their_first_child) {
  tab_pedigree members;
  add(members, "H", 'M');
  add(members, "W2", 'F');
  add(members, "W1", 'F');
  add(members, "A", 'M', "H", "W1");
  add(members, "B", 'M', "H", "W2");
  add(members, "C", 'M', "H", "W1");
  captured_errors captured;
  members.do_pointers();
  EXPECT_EQ(links_of(members)[0], "H|M|0 father ~ mother ~ children #4 #5 #6 spouses #3 #2");
}

// The wives are not added beforehand: the first 12 children each cause one to be added, and the
// other 18 reuse them through k % 12.
TEST(do_pointers, keeps_every_child_and_every_spouse) {
  tab_pedigree members;
  add(members, "H", 'M');
  for (int k = 0; k < 30; ++k) {
    std::string wife = "W" + std::to_string(k % 12);
    std::string child = "C" + std::to_string(k);
    add(members, child.c_str(), 'F', "H", wife.c_str());
  }
  captured_errors captured;
  members.do_pointers();
  EXPECT_EQ(members.member(1)->child_count(), 30);
  EXPECT_EQ(members.member(1)->spouse_count(), 12);
}

// A linked pedigree returns 1 at once, even where the first call returned 0. After unlink_all the
// search really runs again, and F1 and M1 are now found at positions 2 and 3, so the links come
// out equal.
TEST(do_pointers, a_second_call_changes_nothing) {
  tab_pedigree members;
  add(members, "C1", 'F', "F1", "M1");
  captured_errors captured;
  members.do_pointers();
  std::vector<std::string> first = links_of(members);
  captured.list.clear();
  errors.clear_code();
  EXPECT_EQ(members.do_pointers(), 1);
  EXPECT_THAT(captured.reports(), IsEmpty());
  EXPECT_EQ(links_of(members), first);
  members.unlink_all();
  members.do_pointers();
  EXPECT_EQ(links_of(members), first) << "relinking finds the parents added the first time";
}

// Linking as first stated: each child compared with every member in turn.
int quadratic_do_pointers(pedigree& members) {
  if (members.linked) return 1;
  members.linked = true;
  // count() is read again on each pass, here and in the inner loop, because parents are added
  // during the walk. Later children thus find them, and the added members are visited too but
  // skipped, having no parent identifiers.
  for (int i = 1; i <= members.count(); ++i) {
    person* c = members.member(i);
    if (!c->father_id || !c->mother_id) continue;
    for (int j = 1; j <= members.count(); ++j) {
      if (j == i) continue;
      person* d = members.member(j);
      // The scan does not stop at a match: each member with the identifier gets the child, and the
      // last one keeps the link. The father test comes first, so one member never takes both roles
      // for a child.
      if (d->id && *c->father_id == *d->id) {
        c->father = d;
        if (d->gender == 'F') errors.report(1, "\n%s%s\n", text_or_empty(c->id), " has a female father");
        d->children.push_back(c);
      } else if (d->id && *c->mother_id == *d->id) {
        c->mother = d;
        if (d->gender == 'M') errors.report(1, "%s%s\n", text_or_empty(c->id), " has a male mother");
        d->children.push_back(c);
      }
    }
    // Father before mother fixes both the order of the reports and the positions of the added
    // members.
    for (bool father : {true, false}) {
      person*& link = father ? c->father : c->mother;
      if (link) continue;
      const std::string& parent_id = father ? *c->father_id : *c->mother_id;
      if (father)
        errors.report(2, "Adding %s, father of %s\n", parent_id.c_str(), text_or_empty(c->id));
      else
        errors.report(2, "Adding %s, mother of %s\n", parent_id.c_str(), text_or_empty(c->id));
      std::unique_ptr<person> added(static_cast<person*>(members.new_member().release()));
      added->id = parent_id;
      added->diagnosis = 100;
      added->gender = father ? 'M' : 'F';
      // The link takes the raw pointer before add receives the owning one.
      link = added.get();
      added->children.push_back(c);
      members.add(added);
    }
  }
  // Spouses wait for a second pass, when all parents are known, so their order follows the
  // children's positions. Each side is searched separately because links set earlier may stand in
  // one list and not in the other.
  for (int i = 1; i <= members.count(); ++i) {
    person* c = members.member(i);
    if (!c->father || !c->mother) continue;
    auto& of_father = c->father->spouses;
    auto& of_mother = c->mother->spouses;
    if (std::find(of_father.begin(), of_father.end(), c->mother) == of_father.end()) of_father.push_back(c->mother);
    if (std::find(of_mother.begin(), of_mother.end(), c->father) == of_mother.end()) of_mother.push_back(c->father);
  }
  // The code belongs to the shared errors object, so a report made before this call also turns the
  // result into 0 unless the code was cleared.
  return errors.code() == 0 ? 1 : 0;
}

// A pedigree with duplicate, missing and absent identifiers, parents named
// twice, children named as their own parents and parents of either sex.
tab_pedigree random_pedigree(unsigned seed) {
  // The same seed gives the same sequence of draws, so two calls build equal pedigrees with
  // separate members.
  std::mt19937 random(seed);
  auto below = [&](int n) { return int(random() % unsigned(n)); };
  int size = 1 + below(60);
  // The pool is about half the size, so identifiers repeat: 20 members draw from 11 to 15 names.
  int pool = 1 + size / 2 + below(5);
  auto pooled = [&] { return "I" + std::to_string(below(pool)); };
  tab_pedigree members;
  for (int k = 0; k < size; ++k) {
    auto member = std::make_unique<tab_person>();
    if (below(20) != 0) member->id = pooled();
    member->gender = "MFXf"[below(4)];
    // Of ten kinds, 0 to 5 name two pooled parents, 6 a father outside the pool, 7 one name for
    // both, 8 the member itself as father, and 9 a father alone or, half the time, nobody.
    int kind = below(10);
    if (kind < 6) {
      member->father_id = pooled();
      member->mother_id = pooled();
    } else if (kind == 6) {
      member->father_id = "missing" + std::to_string(below(4));
      member->mother_id = pooled();
    } else if (kind == 7) {
      member->father_id = member->mother_id = pooled();
    } else if (kind == 8) {
      // A member without an identifier cannot name itself, so it names I0, which may or may not
      // exist.
      member->father_id = member->id.value_or("I0");
      member->mother_id = "missing" + std::to_string(below(4));
    } else if (below(2)) {
      member->father_id = pooled();
    }
    members.add(member);
  }
  return members;
}

TEST(do_pointers, gives_the_results_and_messages_of_comparing_every_pair) {
  for (unsigned seed = 1; seed <= 400; ++seed) {
    tab_pedigree indexed = random_pedigree(seed);
    tab_pedigree reference = random_pedigree(seed);
    captured_errors captured;
    int indexed_result = indexed.do_pointers();
    std::vector<std::string> indexed_reports = captured.reports();
    // The reference run must start with no reports and no error code, or its reports and result
    // would include those of the first run.
    captured.list.clear();
    errors.clear_code();
    int reference_result = quadratic_do_pointers(reference);
    ASSERT_EQ(captured.reports(), indexed_reports) << "seed " << seed;
    ASSERT_EQ(links_of(indexed), links_of(reference)) << "seed " << seed;
    ASSERT_EQ(indexed_result, reference_result) << "seed " << seed;
  }
}

// Links set by hand on members before they are linked stay at the front of
// their lists, as when linking appends to the lists.
TEST(do_pointers, keeps_links_that_members_had_before_linking_first) {
  for (unsigned seed = 1; seed <= 100; ++seed) {
    tab_pedigree indexed = random_pedigree(seed);
    tab_pedigree reference = random_pedigree(seed);
    std::mt19937 random(seed);
    int count = indexed.count();
    for (int k = 0; k < 1 + count / 8; ++k) {
      // Drawn once and used for both pedigrees, so the same positions are joined in each. Links go
      // one way only, and owner and other may be the same member.
      int owner = 1 + int(random() % unsigned(count)), other = 1 + int(random() % unsigned(count));
      for (tab_pedigree* members : {&indexed, &reference}) {
        // Even k adds a spouse and odd k a child: 20 members get three links, two of spouses and
        // one of a child.
        auto& list = k % 2 ? members->member(owner)->children : members->member(owner)->spouses;
        list.push_back(members->member(other));
      }
    }
    captured_errors captured;
    indexed.do_pointers();
    quadratic_do_pointers(reference);
    ASSERT_EQ(links_of(indexed), links_of(reference)) << "seed " << seed;
  }
}

// A man with many partners, his children in no particular order: the long
// spouse lists are kept the same way as the short ones.
TEST(do_pointers, many_partners_give_the_results_of_comparing_every_pair) {
  // H is the mother of every third child and the father of the others, so his spouse list is
  // filled from both roles. The W members are added by linking, with the sex of the role in which
  // they are first named.
  auto build = [](tab_pedigree& members) {
    std::mt19937 random(9);
    add(members, "H", 'M');
    for (int k = 0; k < 200; ++k) {
      std::string wife = "W" + std::to_string(random() % 40);
      std::string child = "C" + std::to_string(k);
      if (k % 3 == 0)
        add(members, child.c_str(), 'F', wife.c_str(), "H");
      else
        add(members, child.c_str(), 'F', "H", wife.c_str());
    }
  };
  tab_pedigree indexed, reference;
  build(indexed);
  build(reference);
  captured_errors captured;
  indexed.do_pointers();
  std::vector<std::string> indexed_reports = captured.reports();
  captured.list.clear();
  quadratic_do_pointers(reference);
  EXPECT_EQ(captured.reports(), indexed_reports);
  EXPECT_EQ(links_of(indexed), links_of(reference));
  // Guards the test itself: with 16 spouses or fewer it could pass without reaching the long
  // lists.
  EXPECT_GT(indexed.member(1)->spouse_count(), 16) << "the long lists are taken";
}

}  // namespace
