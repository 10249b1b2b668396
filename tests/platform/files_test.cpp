#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "test_support.h"

namespace platform {
namespace {

TEST(wildcards, follow_the_dos_rules) {
  struct match_case {
    const char* pattern;
    const char* name;
    bool matches;
  } cases[] = {
      {"*.MSP", "a.msp", true},         {"*.msp", "FAMILY.MSP", true},
      {"*.MSP", "a.msp.bak", false},    {"*.*", "README", true},
      {"*.*", "a.b.c", true},           {"*", "anything.at.all", true},
      {"A?C.DAT", "abc.dat", true},     {"A?C.DAT", "ac.dat", false},
      {"FAM*.DAT", "family.dat", true}, {"FAM.*", "FAM", true},
      {"FAM.*", "FAMILY", false},       {"x*y*z", "xaaybbz", true},
      {"x*y*z", "xaaybb", false},       {"?", "", false},
  };
  for (const auto& c : cases) EXPECT_EQ(wildcard_match(c.pattern, c.name), c.matches) << c.pattern << " / " << c.name;
}

TEST(wildcards, expand_to_regular_visible_files_in_name_order_with_their_folder) {
  test_support::scratch_folder folder;
  for (const char* name : {"b.msp", "A.MSP", "c.MSP", ".hidden.msp", "note.txt"})
    test_support::write_file(folder / name, "x");
  std::filesystem::create_directory(folder / "dir.msp");
  EXPECT_EQ(expand_wildcards(folder / "*.msp"),
            (std::vector<std::string>{folder / "A.MSP", folder / "b.msp", folder / "c.MSP"}));
  EXPECT_TRUE(expand_wildcards(folder / "*.pcx").empty());
  EXPECT_TRUE(expand_wildcards(folder / "nowhere/*.msp").empty());
}

TEST(arguments, a_leading_slash_is_a_switch_unless_it_names_a_path) {
  test_support::scratch_folder folder;
  test_support::write_file(folder / "fam.dat", "");
  EXPECT_TRUE(is_switch("/p0"));
  EXPECT_TRUE(is_switch("/fOUT.TRE"));
  EXPECT_TRUE(is_switch("/f/no/such/folder/out.tre"));
  EXPECT_FALSE(is_switch(folder / "fam.dat"));
  EXPECT_FALSE(is_switch(folder / "new.ps")) << "a new file in a folder that exists";
  EXPECT_FALSE(is_switch("/tmp"));
  EXPECT_FALSE(is_switch("p0"));
}

TEST(replace_file, puts_the_new_content_in_place_and_keeps_the_permissions) {
  test_support::scratch_folder folder;
  test_support::write_file(folder / "target", "old");
  ::chmod((folder / "target").c_str(), 0640);
  test_support::write_file(folder / "new", "new content");
  EXPECT_EQ(replace_file(folder / "new", folder / "target"), 0);
  EXPECT_EQ(test_support::read_file(folder / "target"), "new content");
  EXPECT_FALSE(test_support::file_exists(folder / "new"));
  struct stat info {};
  ::stat((folder / "target").c_str(), &info);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST(replace_file, leaves_the_target_as_it_was_when_it_cannot_be_replaced) {
  test_support::scratch_folder folder;
  std::filesystem::create_directories(folder / "target/inside");
  test_support::write_file(folder / "new", "new");
  EXPECT_NE(replace_file(folder / "new", folder / "target"), 0);
  EXPECT_TRUE(std::filesystem::is_directory(folder / "target/inside"));
  EXPECT_FALSE(test_support::file_exists(folder / "new")) << "the temporary is removed";
}

TEST(replace_file, copies_across_file_systems) {
  test_support::scratch_folder folder;
  if (!std::filesystem::is_directory("/dev/shm")) GTEST_SKIP() << "no /dev/shm";
  std::string elsewhere = "/dev/shm/stemma-replace-test-" + std::to_string(::getpid());
  test_support::write_file(elsewhere, "from another file system");
  test_support::write_file(folder / "target", "old");
  int error = replace_file(elsewhere, folder / "target");
  EXPECT_EQ(error, 0);
  EXPECT_EQ(test_support::read_file(folder / "target"), "from another file system");
  EXPECT_FALSE(test_support::file_exists(elsewhere));
}

TEST(temporary_beside, is_a_new_name_in_the_same_folder) {
  test_support::scratch_folder folder;
  std::string first = temporary_beside(folder / "out.tre");
  EXPECT_EQ(std::filesystem::path(first).parent_path(), std::filesystem::path(folder.path()));
  EXPECT_NE(first, temporary_beside(folder / "out.tre"));
}

TEST(output_target, follows_links_to_the_file_they_name_and_writes_devices_and_fifos_in_place) {
  test_support::scratch_folder folder;
  std::filesystem::create_directories(folder / "real");
  std::filesystem::create_directories(folder / "links");
  test_support::write_file(folder / "real/pic.msp", "old");
  ASSERT_EQ(::mkfifo((folder / "real/fifo").c_str(), 0600), 0);
  const std::pair<const char*, const char*> links[] = {
      {"links/to_pic", "../real/pic.msp"}, {"links/absolute", nullptr},
      {"links/chain", "to_pic"},           {"links/dangling", "../real/new.msp"},
      {"links/to_fifo", "../real/fifo"},   {"links/to_folder", "../real"},
      {"links/loop_a", "loop_b"},          {"links/loop_b", "loop_a"},
  };
  for (const auto& [link, to] : links)
    ASSERT_EQ(::symlink(to ? to : (folder / "real/pic.msp").c_str(), (folder / link).c_str()), 0) << link;
  const struct {
    std::string target, path;
    bool in_place;
  } cases[] = {
      {folder / "real/pic.msp", folder / "real/pic.msp", false},
      {folder / "real/none.msp", folder / "real/none.msp", false},
      {folder / "links/to_pic", folder / "links/../real/pic.msp", false},
      {folder / "links/absolute", folder / "real/pic.msp", false},
      {folder / "links/chain", folder / "links/../real/pic.msp", false},
      {folder / "links/dangling", folder / "links/../real/new.msp", false},
      {folder / "real/fifo", folder / "real/fifo", true},
      {folder / "links/to_fifo", folder / "links/../real/fifo", true},
      {"/dev/null", "/dev/null", true},
      {folder / "real", folder / "real", false},
      {folder / "links/to_folder", folder / "links/../real", false},
      {folder / "links/loop_a", folder / "links/loop_a", false},
  };
  for (const auto& c : cases) {
    output_target where = output_target_for(c.target);
    EXPECT_EQ(where.path, c.path) << c.target;
    EXPECT_EQ(where.in_place, c.in_place) << c.target;
  }
  EXPECT_EQ(output_target_for("pic.msp").path, "pic.msp") << "a name in the current folder stays as it is";
}

TEST(output_target, replaced_through_a_link_keeps_the_link_and_writes_its_file) {
  test_support::scratch_folder folder;
  std::filesystem::create_directories(folder / "real");
  test_support::write_file(folder / "real/pic.msp", "old");
  ASSERT_EQ(::symlink("real/pic.msp", (folder / "link.msp").c_str()), 0);
  output_target where = output_target_for(folder / "link.msp");
  temporary_file replacement(temporary_beside(where.path));
  std::FILE* stream = replacement.create_stream();
  ASSERT_NE(stream, nullptr);
  std::fputs("new", stream);
  std::fclose(stream);
  ASSERT_EQ(replacement.put_in_place(where.path), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.msp"));
  EXPECT_EQ(test_support::read_file(folder / "real/pic.msp"), "new");
  EXPECT_EQ(test_support::folder_names(folder / "real"), std::vector<std::string>{"pic.msp"});
}

TEST(output_target, in_place_opens_without_creating_or_truncating) {
  test_support::scratch_folder folder;
  EXPECT_EQ(open_in_place(folder / "none"), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_FALSE(test_support::file_exists(folder / "none"));
  test_support::write_file(folder / "kept", "abc");
  int fd = open_in_place(folder / "kept");
  ASSERT_GE(fd, 0);
  EXPECT_EQ(::write(fd, "x", 1), 1);
  ::close(fd);
  EXPECT_EQ(test_support::read_file(folder / "kept"), "xbc");
}

TEST(temporary_file, is_removed_unless_it_is_put_in_place) {
  test_support::scratch_folder folder;
  test_support::write_file(folder / "target", "old");
  {
    temporary_file dropped(folder / "dropped.tmp");
    ASSERT_GE(::close(dropped.create()), 0);
    EXPECT_TRUE(test_support::file_exists(folder / "dropped.tmp"));
  }
  EXPECT_FALSE(test_support::file_exists(folder / "dropped.tmp"));
  {
    temporary_file placed(folder / "placed.tmp");
    std::FILE* stream = placed.create_stream();
    ASSERT_NE(stream, nullptr);
    std::fputs("new", stream);
    std::fclose(stream);
    EXPECT_EQ(placed.put_in_place(folder / "target"), 0);
  }
  EXPECT_EQ(test_support::read_file(folder / "target"), "new");
  EXPECT_EQ(test_support::folder_names(folder.path()), std::vector<std::string>{"target"});
}

TEST(temporary_file, that_cannot_be_made_leaves_a_file_of_its_name_alone) {
  test_support::scratch_folder folder;
  test_support::write_file(folder / "someone's", "theirs");
  {
    temporary_file taken(folder / "someone's");
    EXPECT_EQ(taken.create(), -1);
    EXPECT_EQ(errno, EEXIST);
  }
  EXPECT_EQ(test_support::read_file(folder / "someone's"), "theirs");
}

// Ends a child process that made a temporary file, as end says, and gives
// whether the file was left.
bool left_after(temporary_file::at_end end, const std::string& path, const std::function<void()>& ending) {
  pid_t child = ::fork();
  if (child == 0) {
    temporary_file file(path, end);
    file.create();
    ending();
    ::_exit(3);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return test_support::file_exists(path);
}

TEST(temporary_file, is_removed_when_the_program_ends_first_unless_it_is_to_be_left) {
  test_support::scratch_folder folder;
  const auto by_exit = [] { std::exit(0); };
  const auto by_signal = [] { std::raise(SIGTERM); };
  EXPECT_FALSE(left_after(temporary_file::at_end::removed, folder / "exit.tmp", by_exit));
  EXPECT_FALSE(left_after(temporary_file::at_end::removed, folder / "signal.tmp", by_signal));
  EXPECT_TRUE(left_after(temporary_file::at_end::left, folder / "left by exit.tmp", by_exit));
  EXPECT_TRUE(left_after(temporary_file::at_end::left, folder / "left by signal.tmp", by_signal));
}

// Room set aside for a regular file gives it that size, reading as zeros;
// anything else is left as it is.
TEST(reserve_file_space, gives_a_regular_file_its_room_and_leaves_other_files_alone) {
  test_support::scratch_folder folder;
  const std::string name = folder / "room";
  const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
  ASSERT_GE(fd, 0);
  EXPECT_TRUE(reserve_file_space(fd, 5000));
  EXPECT_FALSE(reserve_file_space(fd, 0));
  ::close(fd);
  EXPECT_EQ(test_support::read_file(name), std::string(5000, '\0'));
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  EXPECT_FALSE(reserve_file_space(ends[1], 5000));
  ::close(ends[0]);
  ::close(ends[1]);
}

}  // namespace
}  // namespace platform
