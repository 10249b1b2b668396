/*
 * Checks how a person record starts, is copied, unlinked and reset for layout, both alone and
 * inside a pedigree. Texts are compared through describe, while links are compared by address
 * because a copy points at the same relatives as its source. Where records belong to a pedigree,
 * add takes them over first, and unlink_all acts only once the linked flag is set, by do_pointers
 * or by hand.
 */
#include "pedigree/person.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "pedigree/pedigree.h"
#include "pedigree_testing.h"

namespace {

using pedigree_testing::describe;
using testing::ElementsAre;

TEST(person, a_new_record_has_the_defaults) {
  tab_person fresh;
  // Trailing "~" fields are dropped only beyond the first three, so the missing identifier still
  // shows while the missing parents do not.
  EXPECT_EQ(describe(fresh), "~|X|0");
  EXPECT_EQ(fresh.column, -1);
  EXPECT_EQ(fresh.row, 0);
  EXPECT_EQ(fresh.placed, 0);
  EXPECT_EQ(fresh.key(), nullptr);
  EXPECT_EQ(fresh.father, nullptr);
  EXPECT_EQ(fresh.child_count(), 0);
  EXPECT_EQ(fresh.spouse_count(), 0);
}

TEST(tab_person, copy_takes_column_and_row_but_keeps_placed_and_shares_links) {
  tab_person father, child, source;
  source.id = "A1";
  source.father_id = "F";
  source.gender = 'F';
  source.diagnosis = 103;
  source.father = &father;
  source.children = {&child};
  source.spouses = {&father};
  source.column = 7;
  source.row = 2;
  source.placed = 1;
  source.text_lines[3] = "text";

  tab_person target;
  target.placed = 3;
  target.mother_id = "old mother";
  target.text_lines[0] = "old text";
  target = source;

  // Fields that are none in the source also clear the target: the old mother and old text are
  // gone. The four "~" are the mother and texts 1 to 3, as text_lines[3] is the fourth text.
  EXPECT_EQ(describe(target), "A1|F|103|F|~|~|~|~|text");
  EXPECT_EQ(target.column, 7);
  EXPECT_EQ(target.row, 2);
  EXPECT_EQ(target.placed, 3);
  EXPECT_EQ(target.father, &father);
  EXPECT_THAT(target.children, ElementsAre(&child));
  EXPECT_THAT(target.spouses, ElementsAre(&father));
  // Different addresses show that the identifier is a text of its own, unlike the links.
  EXPECT_NE(&*target.id, &*source.id);
}

// Linking gives each list a view into the pedigree's tables: a copy shares
// it, and a list that is added to takes a list of its own first, so that the
// other lists stay as they were.
TEST(person, a_list_of_links_added_to_after_linking_leaves_the_other_lists_alone) {
  tab_pedigree members;
  // Both parents are present and keep the default gender 'X', so linking neither adds members nor
  // reports a wrong sex.
  for (const char* id : {"F", "M", "C1", "C2"}) {
    auto member = std::make_unique<tab_person>();
    member->id = id;
    if (id[0] == 'C') {
      member->father_id = "F";
      member->mother_id = "M";
    }
    members.add(member);
  }
  members.do_pointers();
  tab_person& father = *members.member(1);
  tab_person& mother = *members.member(2);
  tab_person& c1 = *members.member(3);
  tab_person copy;
  copy = father;
  EXPECT_EQ(copy.children.begin(), father.children.begin()) << "the copy shares the view";
  // The father's list must move to storage of its own here. Were it to grow in place, the mother's
  // list or the copy could change as well.
  father.children.push_back(&c1);
  EXPECT_THAT(father.children, ElementsAre(&c1, members.member(4), &c1));
  EXPECT_THAT(mother.children, ElementsAre(&c1, members.member(4)));
  EXPECT_THAT(copy.children, ElementsAre(&c1, members.member(4)));
  EXPECT_THAT(mother.spouses, ElementsAre(&father));
  // Clears the father's own list as well as the lists that are still views.
  members.unlink_all();
  EXPECT_EQ(father.child_count(), 0);
  EXPECT_EQ(mother.spouse_count(), 0);
}

TEST(person, unlink_drops_the_links_and_keeps_the_texts) {
  tab_person a, b;
  a.id = "A";
  a.father_id = "B";
  a.father = a.mother = &b;
  a.children = {&b};
  a.spouses = {&b};
  a.unlink();
  EXPECT_EQ(a.father, nullptr);
  EXPECT_EQ(a.mother, nullptr);
  EXPECT_EQ(a.child_count(), 0);
  EXPECT_EQ(a.spouse_count(), 0);
  // The father's identifier survives, which is what a later linking needs to find him again.
  EXPECT_EQ(describe(a), "A|X|0|B");
}

TEST(pedigree, unlink_all_does_nothing_while_the_pedigree_is_not_linked) {
  tab_pedigree members;
  auto a = std::make_unique<tab_person>();
  auto b = std::make_unique<tab_person>();
  a->father = b.get();
  tab_person* kept = a.get();
  members.add(a);
  members.add(b);
  // The father was set by hand while linked is still false, so this call returns without touching
  // him. Setting the flag below makes the same call clear the link and then the flag.
  members.unlink_all();
  EXPECT_NE(kept->father, nullptr);
  members.linked = true;
  members.unlink_all();
  EXPECT_EQ(kept->father, nullptr);
  EXPECT_FALSE(members.linked);
}

TEST(pedigree, layouts_are_reset_for_all_members_or_for_the_chosen_one) {
  tab_pedigree members;
  for (int i = 0; i < 3; ++i) {
    auto member = std::make_unique<tab_person>();
    member->column = 4;
    member->row = 2;
    member->placed = 3;
    members.add(member);
  }
  // Positions count from 1. Asking for one member's layout resets that member and returns it,
  // while member 1 keeps its placed value of 3 until all are reset.
  tab_person* chosen = members.member_for_layout(2);
  EXPECT_EQ(chosen, members.member(2));
  EXPECT_EQ(chosen->column, -1);
  EXPECT_EQ(chosen->row, 0);
  EXPECT_EQ(chosen->placed, 0);
  EXPECT_EQ(members.member(1)->placed, 3);
  members.reset_all_layouts();
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(members.member(i)->column, -1);
}

}  // namespace
