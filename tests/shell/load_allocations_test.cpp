// What loading and linking a pedigree asks of the memory allocator: a number
// of allocations that does not grow with the members (the members, their
// texts and their links are kept in blocks), so that a large pedigree is read
// at the speed of its file. Every allocation of this test program is counted.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "shell/load_pedigree.h"
#include "test_support.h"

namespace {

std::atomic<long>& allocations() {
  static std::atomic<long> count{0};
  return count;
}

void* counted(std::size_t size) {
  ++allocations();
  return std::malloc(size ? size : 1);
}

}  // namespace

void* operator new(std::size_t size) {
  if (void* block = counted(size)) return block;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return counted(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return counted(size); }
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }

namespace {

constexpr int families = 60;
constexpr int per_family = 50;

// Families of a couple and their children, each child with two text lines.
std::string dat_file() {
  std::string bytes;
  auto record = [&](const std::string& id, const std::string& gender, const std::string& parents,
                    const std::string& first, const std::string& second) {
    bytes += id + "\r\n" + gender + "\r\n" + parents + "\r\n" + first + "\r\n" + second + "\r\n";
    // Text lines 3 to 10 empty, then the separator.
    for (int line = 0; line < 9; ++line) bytes += "\r\n";
  };
  for (int f = 1; f <= families; ++f) {
    std::string father = "F" + std::to_string(f) + "-1", mother = "F" + std::to_string(f) + "-2";
    record(father, "M,0", ",", "", "");
    record(mother, "F,0", ",", "", "");
    for (int c = 3; c <= per_family; ++c) {
      std::string parents = father + "," + mother;
      record("F" + std::to_string(f) + "-" + std::to_string(c), c % 2 ? "M,1" : "F,2", parents,
             "born " + std::to_string(1900 + c), "generation text");
    }
  }
  return bytes;
}

TEST(loading_allocations, do_not_grow_with_the_members_read_and_linked) {
  test_support::scratch_folder folder;
  test_support::write_file(folder / "MANY.DAT", dat_file());
  standard_windows windows;
  tab_pedigree members;
  stemma_session session(windows, members);
  test_support::captured_errors reported;

  long before = allocations();
  ASSERT_EQ(load_pedigree(session, folder / "MANY.DAT"), 1);
  long loading = allocations() - before;
  ASSERT_EQ(members.count(), families * per_family);

  before = allocations();
  members.do_pointers();
  long linking = allocations() - before;
  EXPECT_EQ(members.member(1)->children.size(), std::size_t(per_family - 2));
  EXPECT_TRUE(reported.list.empty());

  // Reading 3000 members and linking them: a few dozen blocks, not one for
  // each member, text or link.
  EXPECT_LT(loading, 60) << "allocations while loading";
  EXPECT_LT(linking, 30) << "allocations while linking";
}

}  // namespace
