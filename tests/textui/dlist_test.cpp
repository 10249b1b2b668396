// The list of the toolkit: order of insertion, the current position, removal
// at either end, the limits of movement and who deletes the elements.
#include "textui/dlist.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

using textui::dlist;
namespace result = textui::dlist_result;

// Walks the list from its first node, so the last node is current afterwards; a test that cares
// about the position has to check it before calling this. An empty list gives an empty vector.
std::vector<int> contents(dlist<int>& list) {
  std::vector<int> all;
  if (list.first() != result::ok) return all;
  // first() has already made an element current, so it is read before next() is tried; calling
  // next() first would skip it.
  do {
    all.push_back(*list.get());
  } while (list.next() == result::ok);
  return all;
}

// Adds one to the caller's counter when destroyed. It holds only a reference, so the counter must
// outlive each object.
struct counted {
  explicit counted(int& deletions) : deletions_(deletions) {}
  ~counted() { ++deletions_; }
  int& deletions_;
};

class dlist_test : public testing::Test {
 protected:
  test_support::captured_errors captured;
  int one = 1, two = 2, three = 3, x = 9;
};

TEST_F(dlist_test, the_first_node_is_first_last_and_current) {
  dlist<int> list;
  EXPECT_EQ(list.add(&one), result::ok);
  EXPECT_EQ(list.count(), 1u);
  EXPECT_EQ(list.position(), 1u);
  // With a single node both moves are refused, and the node stays current for the get() below.
  EXPECT_EQ(list.next(), result::at_end);
  EXPECT_EQ(list.prev(), result::at_end);
  EXPECT_EQ(list.get(), &one);
  list.last();
  EXPECT_EQ(list.get(), &one);
}

TEST_F(dlist_test, adds_after_the_current_node) {
  dlist<int> list;
  list.add(&one);
  list.add(&two);
  list.add(&three);
  EXPECT_EQ(list.position(), 3u);
  EXPECT_EQ(list.get(), &three);
  list.first();
  // The current node is the first, so 9 goes between 1 and 2 and becomes current at position 2.
  list.add(&x);
  EXPECT_EQ(list.position(), 2u);
  EXPECT_EQ(contents(list), (std::vector<int>{1, 9, 2, 3}));
  list.last();
  EXPECT_EQ(list.get(), &three) << "the last node stays the last";
  EXPECT_EQ(list.position(), 4u);
}

TEST_F(dlist_test, linkout_of_the_last_node_makes_its_predecessor_current) {
  dlist<int> list;
  list.add(&one);
  list.add(&two);
  list.add(&three);
  EXPECT_EQ(list.linkout(), &three);
  EXPECT_EQ(list.get(), &two);
  EXPECT_EQ(list.position(), 2u);
  EXPECT_EQ(list.count(), 2u);
  // Added after the current node, which is 2, so the order is 1, 2, 9.
  list.add(&x);
  EXPECT_EQ(contents(list), (std::vector<int>{1, 2, 9})) << "the predecessor became the last node";
}

TEST_F(dlist_test, linkout_of_the_first_node_makes_the_second_current_at_position_1) {
  dlist<int> list;
  list.add(&one);
  list.add(&two);
  list.add(&three);
  list.first();
  EXPECT_EQ(list.linkout(), &one);
  EXPECT_EQ(list.get(), &two);
  // A first node has no predecessor to fall back on, so its successor moves up and the position
  // stays 1.
  EXPECT_EQ(list.position(), 1u);
  EXPECT_EQ(contents(list), (std::vector<int>{2, 3}));
}

TEST_F(dlist_test, an_emptied_list_reports_what_was_asked_of_it) {
  dlist<int> list;
  list.add(&one);
  EXPECT_EQ(list.linkout(), &one);
  EXPECT_EQ(list.count(), 0u);
  EXPECT_EQ(list.position(), 0u);
  EXPECT_EQ(list.get(), nullptr);
  EXPECT_EQ(list.linkout(), nullptr);
  EXPECT_EQ(list.update(&two), nullptr);
  // Only get, linkout and update report an error. count and position answer 0 silently.
  EXPECT_EQ(captured.texts(),
            (std::vector<std::string>{"dlist is empty (get)", "dlist is empty (linkout)", "dlist is empty (update)"}));
  EXPECT_EQ(errors.code(), 60);
  EXPECT_EQ(list.error(), 60);
  EXPECT_EQ(list.first(), result::empty);
  EXPECT_EQ(list.last(), result::empty);
  EXPECT_EQ(list.next(), result::at_end);
}

TEST_F(dlist_test, movement_stops_at_both_ends) {
  dlist<int> list;
  list.add(&one);
  list.add(&two);
  list.first();
  EXPECT_EQ(list.prev(), result::at_end);
  EXPECT_EQ(list.position(), 1u);
  list.last();
  EXPECT_EQ(list.next(), result::at_end);
  EXPECT_EQ(list.position(), 2u);
  EXPECT_EQ(list.get(), &two);
  // update hands back the element it replaces; the new one takes the same place, so the list reads
  // 1, 9.
  EXPECT_EQ(list.update(&x), &two);
  EXPECT_EQ(contents(list), (std::vector<int>{1, 9}));
  EXPECT_TRUE(captured.texts().empty());
}

TEST_F(dlist_test, clearing_deletes_the_elements_only_of_an_owning_list) {
  int deleted = 0;
  {
    dlist<counted> owning(true);
    owning.add(new counted(deleted));
    owning.add(new counted(deleted));
    owning.clear();
    EXPECT_EQ(deleted, 2);
    EXPECT_EQ(owning.count(), 0u);
    // Added after clear() so that the destructor has one element left to delete: 2 + 1 = 3.
    owning.add(new counted(deleted));
  }
  EXPECT_EQ(deleted, 3) << "the destructor clears";
  // Lives on the stack, so a list that deleted it would be wrong; its own destructor counts only
  // after the last check.
  counted kept(deleted);
  {
    dlist<counted> borrowing;
    borrowing.add(&kept);
  }
  EXPECT_EQ(deleted, 3);
}

}  // namespace
