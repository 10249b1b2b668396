/*
 * Checks the array behind the pedigree classes, through tab_pedigree: growth, lookup, removal,
 * reordering and the class of new records. Positions count from 1, and add moves the record out of
 * the caller's unique_ptr, so the array owns what it holds. The helpers turn names into records
 * and back, so that order can be compared as plain strings.
 */
#include "pedigree/array.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "pedigree/pedigree.h"
#include "pedigree_testing.h"

namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

std::vector<std::string> ids(const tab_pedigree& members) {
  std::vector<std::string> out;
  for (int i = 1; i <= members.count(); ++i) out.push_back(members.member(i)->id.value_or("~"));
  return out;
}

tab_pedigree of(std::initializer_list<const char*> names) {
  tab_pedigree members;
  for (const char* name : names) {
    auto member = std::make_unique<tab_person>();
    member->id = name;
    members.add(member);
  }
  return members;
}

TEST(array, holds_its_capacity_without_growing_and_doubles_after) {
  tab_pedigree members;
  EXPECT_EQ(members.capacity(), 20);
  for (int i = 0; i < 20; ++i) {
    auto member = std::make_unique<tab_person>();
    // The record is passed by reference and the caller's pointer is left empty, so a new one is
    // made each round.
    ASSERT_EQ(members.add(member), 1);
    EXPECT_FALSE(member);
  }
  EXPECT_EQ(members.capacity(), 20);
  auto member = std::make_unique<tab_person>();
  members.add(member);
  EXPECT_EQ(members.capacity(), 40);
  EXPECT_EQ(members.count(), 21);
}

TEST(array, find_compares_exactly_and_gives_the_first) {
  tab_pedigree members = of({"B", "A12", "C", "A12"});
  // A12 stands at 2 and 4 and the lower position wins; 0 can mean "not found" because no record
  // has that position.
  EXPECT_EQ(members.find("A12"), 2);
  EXPECT_EQ(members.find("a12"), 0);
  EXPECT_EQ(members.find("A1"), 0);
  auto nameless = std::make_unique<tab_person>();
  members.add(nameless);
  EXPECT_EQ(members.find(""), 0);
}

TEST(array, remove_and_moves_keep_the_other_records_in_order) {
  tab_pedigree members = of({"A", "B", "C", "D"});
  members.remove(2);
  EXPECT_THAT(ids(members), ElementsAre("A", "C", "D"));

  tab_pedigree second = of({"A", "B", "C", "D"});
  second.move_to_start(3);
  EXPECT_THAT(ids(second), ElementsAre("C", "A", "B", "D"));

  tab_pedigree third = of({"A", "B", "C", "D"});
  third.move_to_end(2);
  EXPECT_THAT(ids(third), ElementsAre("A", "C", "D", "B"));

  tab_pedigree single = of({"A"});
  single.move_to_start(1);
  single.move_to_end(1);
  EXPECT_THAT(ids(single), ElementsAre("A"));
}

TEST(array, clear_deletes_the_records_and_keeps_the_capacity) {
  tab_pedigree members;
  for (int i = 0; i < 45; ++i) {
    auto member = std::make_unique<tab_person>();
    members.add(member);
  }
  // 45 records are more than 20 and 40, so the capacity compared here was reached by growing.
  int capacity = members.capacity();
  members.clear();
  EXPECT_EQ(members.count(), 0);
  EXPECT_EQ(members.capacity(), capacity);
}

TEST(array, new_member_makes_the_class_the_array_holds) {
  pedigree plain;
  tab_pedigree table;
  std::unique_ptr<data_object> a = plain.new_member();
  std::unique_ptr<data_object> b = table.new_member();
  // Both results are typed data_object; as_tab_person gives null for a plain person, which tells
  // the two classes apart.
  EXPECT_EQ(static_cast<person*>(a.get())->as_tab_person(), nullptr);
  EXPECT_NE(static_cast<person*>(b.get())->as_tab_person(), nullptr);
}

}  // namespace
