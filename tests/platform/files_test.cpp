/*
 * Checks file name matching, switch detection and the safe replacement of output files against
 * real files, links and pipes on disk. The output tests share one path: output_target_for turns a
 * name into the path to write, temporary_beside names a new file in that path's folder,
 * temporary_file creates it, and put_in_place moves it over the target once its stream is closed.
 * Results are mostly judged by reading contents, names and permission bits back afterwards. The
 * umask belongs to the whole process, so it is changed only through an object that restores it.
 */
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

// Case is ignored, "*.*" also takes a name without a dot, and "FAM.*" takes "FAM" but not
// "FAMILY". A "?" needs a character to stand for, so "A?C.DAT" refuses "ac.dat".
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
  // Made out of name order, so the sorted result cannot simply follow creation. ".hidden.msp" has
  // the right ending and must still be dropped for its leading dot.
  for (const char* name : {"b.msp", "A.MSP", "c.MSP", ".hidden.msp", "note.txt"})
    test_support::write_file(folder / name, "x");
  // The name matches the pattern, so only its being a folder can keep it out of the result.
  std::filesystem::create_directory(folder / "dir.msp");
  EXPECT_EQ(expand_wildcards(folder / "*.msp"),
            (std::vector<std::string>{folder / "A.MSP", folder / "b.msp", folder / "c.MSP"}));
  EXPECT_TRUE(expand_wildcards(folder / "*.pcx").empty());
  // A folder that does not exist gives an empty list, just as a pattern without matches does.
  EXPECT_TRUE(expand_wildcards(folder / "nowhere/*.msp").empty());
}

TEST(arguments, a_leading_slash_is_a_switch_unless_it_names_a_path) {
  test_support::scratch_folder folder;
  test_support::write_file(folder / "fam.dat", "");
  // The root folder exists, yet a new name directly under it stays a switch. Were root treated
  // like other existing folders, "/p0" would pass for a new file there.
  EXPECT_TRUE(is_switch("/p0"));
  EXPECT_TRUE(is_switch("/fOUT.TRE"));
  // Slashes further on do not make it a path: the folder it would lie in does not exist.
  EXPECT_TRUE(is_switch("/f/no/such/folder/out.tre"));
  EXPECT_FALSE(is_switch(folder / "fam.dat"));
  EXPECT_FALSE(is_switch(folder / "new.ps")) << "a new file in a folder that exists";
  // Directly under the root like "/p0", but it exists, and that makes it a path.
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
  // The source is used up by the replacement, so the caller has nothing left to remove.
  EXPECT_FALSE(test_support::file_exists(folder / "new"));
  struct stat info {};
  ::stat((folder / "target").c_str(), &info);
  // The mask drops the file type bits that st_mode also holds, leaving the permissions to compare
  // with the target's earlier 0640.
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST(replace_file, leaves_the_target_as_it_was_when_it_cannot_be_replaced) {
  test_support::scratch_folder folder;
  // A plain file cannot be renamed over a folder, whatever rights the user has, so the failure
  // does not depend on who runs the test.
  std::filesystem::create_directories(folder / "target/inside");
  test_support::write_file(folder / "new", "new");
  EXPECT_NE(replace_file(folder / "new", folder / "target"), 0);
  EXPECT_TRUE(std::filesystem::is_directory(folder / "target/inside"));
  EXPECT_FALSE(test_support::file_exists(folder / "new")) << "the temporary is removed";
}

TEST(replace_file, copies_across_file_systems) {
  test_support::scratch_folder folder;
  // On Linux this is normally a memory file system of its own, so a rename from it into the
  // scratch folder fails and the content has to be copied.
  if (!std::filesystem::is_directory("/dev/shm")) GTEST_SKIP() << "no /dev/shm";
  // This file lies outside the scratch folder, so the process id keeps runs at the same time from
  // sharing it.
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
  // A rename works only within one file system, which sharing the target's folder normally
  // ensures.
  EXPECT_EQ(std::filesystem::path(first).parent_path(), std::filesystem::path(folder.path()));
  EXPECT_NE(first, temporary_beside(folder / "out.tre"));
}

TEST(output_target, follows_links_to_the_file_they_name_and_writes_devices_and_fifos_in_place) {
  test_support::scratch_folder folder;
  std::filesystem::create_directories(folder / "real");
  std::filesystem::create_directories(folder / "links");
  test_support::write_file(folder / "real/pic.msp", "old");
  ASSERT_EQ(::mkfifo((folder / "real/fifo").c_str(), 0600), 0);
  // Relative link texts count from the folder holding the link, here "links". A null text stands
  // for the absolute path of real/pic.msp, which is known only at run time.
  const std::pair<const char*, const char*> links[] = {
      {"links/to_pic", "../real/pic.msp"}, {"links/absolute", nullptr},
      {"links/chain", "to_pic"},           {"links/dangling", "../real/new.msp"},
      {"links/to_fifo", "../real/fifo"},   {"links/to_folder", "../real"},
      {"links/loop_a", "loop_b"},          {"links/loop_b", "loop_a"},
  };
  for (const auto& [link, to] : links)
    ASSERT_EQ(::symlink(to ? to : (folder / "real/pic.msp").c_str(), (folder / link).c_str()), 0) << link;
  // Paths are expected as joined, not tidied: "links/chain" gives "links/to_pic", whose text
  // "../real/pic.msp" then gives "links/../real/pic.msp". A dangling link still yields the name it
  // points to, while a loop yields the name as given. Folders are not written in place.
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
  // Named beside the resolved file and not beside the link, so the final move stays within "real".
  temporary_file replacement(temporary_beside(where.path));
  std::FILE* stream = replacement.create_stream();
  ASSERT_NE(stream, nullptr);
  std::fputs("new", stream);
  // Closing flushes "new" out of the stream's buffer; it has to come before the file is put in
  // place and read.
  std::fclose(stream);
  ASSERT_EQ(replacement.put_in_place(where.path), 0);
  // Renaming onto the link's own name would have turned the link into a regular file.
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.msp"));
  EXPECT_EQ(test_support::read_file(folder / "real/pic.msp"), "new");
  EXPECT_EQ(test_support::folder_names(folder / "real"), std::vector<std::string>{"pic.msp"});
}

// A folder received from someone else may hold links planted to write
// elsewhere: for names not typed by the user, a link counts only when its
// whole chain stays in the current folder.
TEST(leads_out_of_folder, only_a_link_whose_chain_stays_in_this_folder_keeps_in_it) {
  test_support::scratch_folder top;
  for (const char* made : {"here/sub", "victim", "elsewhere"}) std::filesystem::create_directories(top / made);
  test_support::write_file(top / "here/FILE.TRE", "own");
  test_support::write_file(top / "victim/.bashrc", "victim's");
  // Each step of a chain counts, not just its end: VIA_OUTSIDE.TRE finally names a file in "here"
  // but passes through "elsewhere", so it leads out. A subfolder is outside too, yet
  // "sub/../NEW2.TRE" comes back and stays in.
  const std::pair<const char*, std::string> links[] = {
      {"here/IN.TRE", "FILE.TRE"},
      {"here/NEW.TRE", "NOT_MADE.TRE"},
      {"here/DOTS.TRE", "sub/../NEW2.TRE"},
      {"here/UP_AND_BACK.TRE", "../here/NEW3.TRE"},
      {"here/ABSOLUTE_IN.TRE", top / "here/NEW4.TRE"},
      {"here/CHAIN_IN.TRE", "IN.TRE"},
      {"here/OUT.TRE", "../victim/.bashrc"},
      {"here/OUT_NEW.TRE", "../victim/new"},
      {"here/ABSOLUTE_OUT.TRE", top / "victim/.bashrc"},
      {"here/INTO_SUB.TRE", "sub/NEW.TRE"},
      {"here/NO_FOLDER.TRE", "nowhere/NEW.TRE"},
      {"here/CHAIN_OUT.TRE", "OUT.TRE"},
      {"here/LINKED_FOLDER", "../victim"},
      {"here/THROUGH_FOLDER.TRE", "LINKED_FOLDER/.bashrc"},
      {"here/DOTS_OUT.TRE", "LINKED_FOLDER/../elsewhere/NEW.TRE"},
      {"elsewhere/back", top / "here/NEW5.TRE"},
      {"here/VIA_OUTSIDE.TRE", "../elsewhere/back"},
      {"here/LOOP_A.TRE", "LOOP_B.TRE"},
      {"here/LOOP_B.TRE", "LOOP_A.TRE"},
  };
  for (const auto& [link, to] : links) ASSERT_EQ(::symlink(to.c_str(), (top / link).c_str()), 0) << link;
  // The names below are relative, and "in this folder" means the current one, so the test has to
  // stand in "here".
  test_support::current_folder in_here(top / "here");
  // A plain or missing file is no link and cannot lead out. Loops and links into a missing folder
  // count as leading out, since they never arrive at a place in this folder.
  const std::pair<const char*, bool> cases[] = {
      {"FILE.TRE", false},        {"MISSING.TRE", false},     {"IN.TRE", false},
      {"NEW.TRE", false},         {"DOTS.TRE", false},        {"UP_AND_BACK.TRE", false},
      {"ABSOLUTE_IN.TRE", false}, {"CHAIN_IN.TRE", false},    {"OUT.TRE", true},
      {"OUT_NEW.TRE", true},      {"ABSOLUTE_OUT.TRE", true}, {"INTO_SUB.TRE", true},
      {"NO_FOLDER.TRE", true},    {"CHAIN_OUT.TRE", true},    {"THROUGH_FOLDER.TRE", true},
      {"DOTS_OUT.TRE", true},     {"VIA_OUTSIDE.TRE", true},  {"LOOP_A.TRE", true},
  };
  for (const auto& [name, out] : cases) EXPECT_EQ(leads_out_of_folder(name), out) << name;
}

// Sets the umask while it lives.
class umask_as {
 public:
  // The system call sets the new mask and returns the old one, so one call does both. Nested
  // objects unwind in reverse: when the inner 027 ends, the outer 0 is back.
  explicit umask_as(mode_t mask) : before_(::umask(mask)) {}
  ~umask_as() { ::umask(before_); }
  // A copy would restore the old mask a second time, at a moment of its own.
  umask_as(const umask_as&) = delete;
  umask_as& operator=(const umask_as&) = delete;

 private:
  mode_t before_;
};

// A failed stat gives 07777, which no test here expects, so a missing file fails the comparison.
// The set-id and sticky bits are kept, so a stray one shows up as well.
mode_t permissions_of(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 07777;
}

TEST(private_mode, is_the_owners_alone_or_the_targets_where_that_allows_less) {
  test_support::scratch_folder folder;
  EXPECT_EQ(private_mode_for(folder / "none"), 0600u);
  // The result is the target's mode with all but the owner's read and write bits cleared: 0604 &
  // 0600 is 0600, and 0400 & 0600 is 0400.
  const std::pair<mode_t, mode_t> cases[] = {{0644, 0600}, {0666, 0600}, {0640, 0600}, {0600, 0600},
                                             {0400, 0400}, {0200, 0200}, {0604, 0600}, {0000, 0000}};
  for (const auto& [target, made] : cases) {
    test_support::write_file(folder / "target", "x");
    ASSERT_EQ(::chmod((folder / "target").c_str(), target), 0);
    EXPECT_EQ(private_mode_for(folder / "target"), made) << std::oct << target;
  }
}

// Made private, whatever the umask allows, and given its final permissions
// only as it takes the target's place: a new file those of any new file, a
// replaced one the old file's.
TEST(temporary_file, is_private_until_it_takes_its_place) {
  test_support::scratch_folder folder;
  // With nothing masked out, a 0600 seen below must come from the mode asked for at creation.
  umask_as open_umask(0);
  temporary_file work(temporary_beside(folder / "work.msp"));
  // This also checks the creation: closing the -1 of a failed one returns -1.
  ASSERT_GE(::close(work.create_for_update()), 0);
  EXPECT_EQ(permissions_of(work.path()), 0600u) << "a work file";
  temporary_file fresh(temporary_beside(folder / "new.tre"));
  std::FILE* stream = fresh.create_stream();
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(permissions_of(fresh.path()), 0600u);
  std::fclose(stream);
  {
    // Set only after the file was made, so the expected 0640, which is 0666 without the bits of
    // 027, must be worked out as the file is put in place.
    umask_as usual(027);
    ASSERT_EQ(fresh.put_in_place(folder / "new.tre"), 0);
  }
  EXPECT_EQ(permissions_of(folder / "new.tre"), 0640u) << "0666 less the umask, as any new file";
  test_support::write_file(folder / "old.tre", "old");
  // The umask is 0 again here, so a new file would get 0666; 0604 can only be carried over from
  // the old file.
  ASSERT_EQ(::chmod((folder / "old.tre").c_str(), 0604), 0);
  temporary_file replacement(temporary_beside(folder / "old.tre"));
  ASSERT_GE(::close(replacement.create(private_mode_for(folder / "old.tre"))), 0);
  EXPECT_EQ(permissions_of(replacement.path()), 0600u);
  ASSERT_EQ(replacement.put_in_place(folder / "old.tre"), 0);
  EXPECT_EQ(permissions_of(folder / "old.tre"), 0604u);
}

TEST(output_target, in_place_opens_without_creating_or_truncating) {
  test_support::scratch_folder folder;
  EXPECT_EQ(open_in_place(folder / "none"), -1);
  EXPECT_EQ(errno, ENOENT);
  EXPECT_FALSE(test_support::file_exists(folder / "none"));
  test_support::write_file(folder / "kept", "abc");
  int fd = open_in_place(folder / "kept");
  ASSERT_GE(fd, 0);
  // One byte tells the ways of opening apart: truncating would leave "x" and appending "abcx",
  // while writing from the start leaves "xbc".
  EXPECT_EQ(::write(fd, "x", 1), 1);
  ::close(fd);
  EXPECT_EQ(test_support::read_file(folder / "kept"), "xbc");
}

TEST(temporary_file, is_removed_unless_it_is_put_in_place) {
  test_support::scratch_folder folder;
  test_support::write_file(folder / "target", "old");
  {
    // The inner block ends the object's life before the check that its file is gone.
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
  // The destructor has run by now, so it must not have touched a file already put in place.
  EXPECT_EQ(test_support::read_file(folder / "target"), "new");
  EXPECT_EQ(test_support::folder_names(folder.path()), std::vector<std::string>{"target"});
}

TEST(temporary_file, that_cannot_be_made_leaves_a_file_of_its_name_alone) {
  test_support::scratch_folder folder;
  test_support::write_file(folder / "someone's", "theirs");
  {
    temporary_file taken(folder / "someone's");
    // Removal has to hang on having created the file, not on its name; otherwise the destructor
    // would delete the file that was already there.
    EXPECT_EQ(taken.create(), -1);
    EXPECT_EQ(errno, EEXIST);
  }
  EXPECT_EQ(test_support::read_file(folder / "someone's"), "theirs");
}

// Ends a child process that made a temporary file, as end says, and gives
// whether the file was left.
bool left_after(temporary_file::at_end end, const std::string& path, const std::function<void()>& ending) {
  // The ending kills the process that runs it, so it happens in a child and the test lives on to
  // look.
  pid_t child = ::fork();
  if (child == 0) {
    temporary_file file(path, end);
    file.create();
    ending();
    ::_exit(3);
  }
  // Waiting first makes sure the child has finished, with any removal done, before the file is
  // looked for.
  int status = 0;
  ::waitpid(child, &status, 0);
  return test_support::file_exists(path);
}

TEST(temporary_file, is_removed_when_the_program_ends_first_unless_it_is_to_be_left) {
  test_support::scratch_folder folder;
  // Neither std::exit nor a signal runs the destructors of local objects, so the removal must be
  // arranged apart from the temporary_file destructor.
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
  // Asking for no room reports false and leaves the 5000 bytes in place, as the read below
  // confirms.
  EXPECT_FALSE(reserve_file_space(fd, 0));
  ::close(fd);
  EXPECT_EQ(test_support::read_file(name), std::string(5000, '\0'));
  // A pipe has no size to set, so it serves as the file that is not regular.
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  EXPECT_FALSE(reserve_file_space(ends[1], 5000));
  ::close(ends[0]);
  ::close(ends[1]);
}

}  // namespace
}  // namespace platform
