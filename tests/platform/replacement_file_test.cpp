// A new version of a file replaces the old one only when it is whole; until
// then, and on any failure, the old file is as it was and no temporary stays.
#include "platform/replacement_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "test_support.h"

namespace platform {
namespace {

// The assertion makes only this helper return, not the test that called it. The result of fwrite
// isn't looked at here; the test with the full device expects a failed write to be reported by
// commit.
void put(replacement_file& file, const std::string& text) {
  ASSERT_NE(file.stream(), nullptr);
  std::fwrite(text.data(), 1, text.size(), file.stream());
}

// Masks off the file type and keeps the permission, set-id and sticky bits. A file that can't be
// examined gives 0, which matches none of the modes expected below.
unsigned mode_of(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

TEST(replacement_file, replaces_the_file_on_commit_keeping_its_permissions) {
  test_support::scratch_folder folder;
  test_support::write_file(folder / "a.txt", "old");
  ::chmod((folder / "a.txt").c_str(), 0640);
  replacement_file file;
  ASSERT_EQ(file.open(folder / "a.txt"), 0);
  put(file, "new");
  EXPECT_EQ(test_support::read_file(folder / "a.txt"), "old") << "before the commit";
  EXPECT_EQ(file.commit(), 0);
  EXPECT_EQ(test_support::read_file(folder / "a.txt"), "new");
  // With the common umask of 022 a newly created file would have 0644, so 0640 shows that the mode
  // was carried over from the old file.
  EXPECT_EQ(mode_of(folder / "a.txt"), 0640u);
  // The folder listing would show a temporary left behind under whatever name it had.
  EXPECT_EQ(test_support::folder_names(folder.path()), std::vector<std::string>{"a.txt"});
}

// Another user who opens the temporary while it is written would keep what
// it is given: it is private from its creation, before anything is written.
TEST(replacement_file, the_new_version_is_private_while_it_is_written) {
  test_support::scratch_folder folder;
  // With a umask of 0 the system removes no permission bits, so a private temporary can only come
  // from the mode it is given. The umask belongs to the whole process; the destructor puts it back
  // even when an assertion leaves the test early.
  struct open_umask {
    mode_t before = ::umask(0);
    ~open_umask() { ::umask(before); }
  } umask_zero;
  test_support::write_file(folder / "open.txt", "old");
  ::chmod((folder / "open.txt").c_str(), 0644);
  test_support::write_file(folder / "owner_only.txt", "old");
  ::chmod((folder / "owner_only.txt").c_str(), 0400 | 0200);
  // The first two files exist and keep their modes. The third doesn't, so it ends with the usual
  // 0666 less the umask, here all of 0666.
  const std::pair<const char*, unsigned> cases[] = {{"open.txt", 0644u}, {"owner_only.txt", 0600u}, {"new.txt", 0666u}};
  for (const auto& [name, final_mode] : cases) {
    replacement_file file;
    ASSERT_EQ(file.open(folder / name), 0) << name;
    std::vector<std::string> beside;
    for (const std::string& other : test_support::folder_names(folder.path()))
      if (other.rfind(std::string(".") + name + ".", 0) == 0) beside.push_back(other);
    // The temporary is recognised by its name, which starts with a dot, the target's name and
    // another dot, as in ".open.txt.". It has to be in the same folder as the target.
    ASSERT_EQ(beside.size(), 1u) << name;
    EXPECT_EQ(mode_of(folder / beside[0]), 0600u) << name << ": before anything is written";
    put(file, "new");
    ASSERT_EQ(file.commit(), 0);
    EXPECT_EQ(mode_of(folder / name), final_mode) << name;
  }
}

TEST(replacement_file, without_commit_leaves_the_file_and_no_temporary) {
  test_support::scratch_folder folder;
  test_support::write_file(folder / "a.txt", "old");
  {
    // The inner block ends the object's life before the checks, as its destructor is what drops
    // the uncommitted version.
    replacement_file file;
    ASSERT_EQ(file.open(folder / "a.txt"), 0);
    put(file, "new");
  }
  EXPECT_EQ(test_support::read_file(folder / "a.txt"), "old");
  EXPECT_EQ(test_support::folder_names(folder.path()), std::vector<std::string>{"a.txt"});
}

TEST(replacement_file, refuses_folders_read_only_files_and_missing_folders) {
  test_support::scratch_folder folder;
  test_support::write_file(folder / "locked.txt", "old");
  ::chmod((folder / "locked.txt").c_str(), 0444);
  std::filesystem::create_directory(folder / "sub");
  // One object serves all three attempts: open returns an errno value, and a failed open leaves
  // the object fit for another.
  replacement_file file;
  EXPECT_EQ(file.open(folder / "locked.txt"), EACCES) << "even for root, a file marked read-only stays so";
  EXPECT_EQ(file.open(folder / "sub"), EISDIR);
  EXPECT_EQ(file.open(folder / "nowhere/a.txt"), ENOENT);
  EXPECT_EQ(test_support::read_file(folder / "locked.txt"), "old");
  EXPECT_EQ(test_support::folder_names(folder.path()), (std::vector<std::string>{"locked.txt", "sub"}));
}

// Which of the two failed decides the message: the target itself, or the
// temporary beside it.
TEST(replacement_file, tells_a_refused_target_from_a_temporary_that_cannot_be_made) {
  test_support::scratch_folder folder;
  test_support::write_file(folder / "locked.txt", "old");
  ::chmod((folder / "locked.txt").c_str(), 0444);
  std::filesystem::create_directory(folder / "sub");
  replacement_file file;
  for (const char* refused : {"locked.txt", "sub"}) {
    EXPECT_NE(file.open(folder / refused), 0) << refused;
    EXPECT_TRUE(file.refused()) << refused;
  }
  EXPECT_EQ(file.open(folder / "nowhere/a.txt"), ENOENT);
  // The flag describes the latest open only: it was true after the folder in the loop and must be
  // cleared both by a failure of another kind and by a success.
  EXPECT_FALSE(file.refused());
  EXPECT_EQ(file.open(folder / "new.txt"), 0);
  EXPECT_FALSE(file.refused());
}

TEST(replacement_file, takes_writes_and_a_writer_of_its_own_through_a_descriptor) {
  test_support::scratch_folder folder;
  test_support::write_file(folder / "a.txt", "old");
  replacement_file file;
  ASSERT_EQ(file.open(folder / "a.txt"), 0);
  EXPECT_EQ(file.write("by write, ", 10), 0);
  // The stream has a buffer of its own that the descriptor bypasses. Without the flush, the
  // writer's bytes could reach the file ahead of "by write, ".
  ASSERT_EQ(std::fflush(file.stream()), 0);
  // The descriptor has to carry on where the stream stopped, as the joined text after the commit
  // shows. Closing it must leave the replacement's own stream usable for that commit.
  const int fd = file.new_descriptor();
  ASSERT_GE(fd, 0);
  EXPECT_EQ(::write(fd, "by a writer", 11), 11);
  EXPECT_EQ(::close(fd), 0) << "the writer closes its own";
  EXPECT_EQ(test_support::read_file(folder / "a.txt"), "old") << "before the commit";
  EXPECT_EQ(file.commit(), 0);
  EXPECT_EQ(test_support::read_file(folder / "a.txt"), "by write, by a writer");
  EXPECT_EQ(test_support::folder_names(folder.path()), std::vector<std::string>{"a.txt"});
}

// The bitmap writer's picture store, a work file written whole, becomes the
// new version as it is; without a commit it goes, and the file stays.
TEST(replacement_file, takes_over_a_work_file_as_the_new_version) {
  test_support::scratch_folder folder;
  test_support::write_file(folder / "pic.msp", "old");
  ::chmod((folder / "pic.msp").c_str(), 0640);
  std::filesystem::create_directory(folder / "work");
  // The uncommitted round comes first and has to remove its store, and the second round then makes
  // one under the same name.
  for (bool committed : {false, true}) {
    auto work = std::make_unique<temporary_file>(folder / "work/store.tmp");
    const int fd = work->create_for_update();
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "the store", 9), 9);
    ::close(fd);
    replacement_file file;
    ASSERT_EQ(file.open(folder / "pic.msp", replacement_file::durability::synced), 0);
    // Ownership of the work file passes to the replacement, so from here on its commit or
    // destructor decides what becomes of the store.
    file.take_over(std::move(work));
    if (committed) {
      EXPECT_EQ(file.commit(), 0);
    }
  }
  EXPECT_EQ(test_support::read_file(folder / "pic.msp"), "the store");
  // The store was created in another folder with a mode of its own, yet the result must have the
  // mode of the file it replaced.
  EXPECT_EQ(mode_of(folder / "pic.msp"), 0640u);
  EXPECT_EQ(test_support::folder_names(folder.path()), (std::vector<std::string>{"pic.msp", "work"}));
  EXPECT_EQ(test_support::folder_names(folder / "work"), std::vector<std::string>{});
}

TEST(replacement_file, a_link_keeps_leading_to_the_file_it_names) {
  test_support::scratch_folder folder;
  test_support::write_file(folder / "real.txt", "old");
  // The link's target is relative, so it has to be resolved from the link's folder and not from
  // the current directory.
  std::filesystem::create_symlink("real.txt", folder / "link.txt");
  replacement_file file;
  ASSERT_EQ(file.open(folder / "link.txt"), 0);
  put(file, "new");
  ASSERT_EQ(file.commit(), 0);
  // Renaming the new version onto the link's own path would have put a regular file in the link's
  // place and left real.txt old.
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.txt"));
  EXPECT_EQ(test_support::read_file(folder / "real.txt"), "new");
}

TEST(replacement_file, a_link_to_a_file_not_made_yet_makes_that_file) {
  test_support::scratch_folder folder;
  // The link dangles at this point; opening through it must create made.txt, not fail or overwrite
  // the link.
  std::filesystem::create_symlink("made.txt", folder / "link.txt");
  replacement_file file;
  ASSERT_EQ(file.open(folder / "link.txt"), 0);
  put(file, "new");
  ASSERT_EQ(file.commit(), 0);
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.txt"));
  EXPECT_EQ(test_support::read_file(folder / "made.txt"), "new");
  EXPECT_EQ(test_support::folder_names(folder.path()), (std::vector<std::string>{"link.txt", "made.txt"}));
}

TEST(replacement_file, a_pipe_is_written_into_and_stays_a_pipe) {
  test_support::scratch_folder folder;
  std::string pipe = folder / "pipe";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  std::string read_back;
  // Opening a pipe for writing normally blocks until someone opens it for reading, so the reader
  // needs its own thread. It reads until end of file, which comes only when the writing end is
  // closed; commit must therefore close it, or the join would never return.
  std::thread reader([&] {
    std::ifstream in(pipe, std::ios::binary);
    read_back.assign(std::istreambuf_iterator<char>(in), {});
  });
  replacement_file file;
  ASSERT_EQ(file.open(pipe), 0);
  put(file, "through the pipe");
  EXPECT_EQ(file.commit(), 0);
  reader.join();
  EXPECT_EQ(read_back, "through the pipe");
  EXPECT_TRUE(std::filesystem::is_fifo(pipe));
  EXPECT_EQ(test_support::folder_names(folder.path()), std::vector<std::string>{"pipe"});
}

TEST(replacement_file, a_device_is_written_in_place_and_a_full_one_fails) {
  // The device is a Linux feature that accepts being opened but fails every write with ENOSPC, so
  // the error has to surface from commit.
  if (!std::filesystem::is_character_file("/dev/full")) GTEST_SKIP() << "no /dev/full here";
  replacement_file file;
  ASSERT_EQ(file.open("/dev/full"), 0);
  put(file, "text");
  EXPECT_EQ(file.commit(), ENOSPC);
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
}

}  // namespace
}  // namespace platform
