// Where the stream goes: a file written whole or not at all, a device written
// directly, and the default printer PRN through the print spooler.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "printer_runs.h"

namespace {

using namespace printer_runs;
using test_support::scratch_folder;

// Runs hardpic in a fresh scratch folder for each case and checks what it leaves there: the bytes
// at the destination, the kinds and modes of files, the exit status and the message. The same
// small picture is used throughout, and the expected bytes come from a separate run, so the cases
// judge where the stream lands and not how it is drawn. Listing the whole folder shows stray files
// as well as missing ones. The environment handed to a run sets its print command, search path and
// memory limit.
const test_support::pixels picture = test_support::pattern_pixels(24, 11, 3);

std::string expected_stream(const std::vector<std::string>& switches) { return printed(picture, switches); }

void make_executable(const std::string& path, const std::string& script) {
  test_support::write_file(path, script);
  ::chmod(path.c_str(), 0755);
}

// The run is given the link, so the new bytes have to reach out.ps through it. Putting a new file
// in the place of link.ps would leave "old" in out.ps and fail the link check.
TEST(output, an_existing_file_is_replaced_keeping_its_permissions_and_links) {
  scratch_folder folder;
  put_picture(folder, "in.msp", picture);
  test_support::write_file(folder / "out.ps", "old");
  ::chmod((folder / "out.ps").c_str(), 0640);
  ASSERT_EQ(::symlink("out.ps", (folder / "link.ps").c_str()), 0);
  auto result = run_hardpic({"in.msp", "link.ps", "/PS"}, folder.path());
  ASSERT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(test_support::read_file(folder / "out.ps"), expected_stream({"/PS"}));
  struct stat info {};
  // lstat looks at the link itself, while the stat below follows it to the file whose mode was set
  // to 0640.
  ASSERT_EQ(::lstat((folder / "link.ps").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  ASSERT_EQ(::stat((folder / "out.ps").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
  EXPECT_EQ(test_support::folder_names(folder.path()), (std::vector<std::string>{"in.msp", "link.ps", "out.ps"}));
}

// The link dangles until the run makes new.ps. Its target is relative, so it is resolved from the
// folder that holds the link.
TEST(output, a_link_to_a_file_not_made_yet_makes_that_file_and_stays) {
  scratch_folder folder;
  put_picture(folder, "in.msp", picture);
  ASSERT_EQ(::symlink("new.ps", (folder / "link.ps").c_str()), 0);
  auto result = run_hardpic({"in.msp", "link.ps", "/PS"}, folder.path());
  ASSERT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(test_support::read_file(folder / "new.ps"), expected_stream({"/PS"}));
  struct stat info {};
  ASSERT_EQ(::lstat((folder / "link.ps").c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  EXPECT_EQ(test_support::folder_names(folder.path()), (std::vector<std::string>{"in.msp", "link.ps", "new.ps"}));
}

TEST(output, a_run_that_fails_part_way_leaves_the_old_file_and_no_other) {
  scratch_folder folder;
  put_picture(folder, "in.msp", picture);
  test_support::write_file(folder / "out.prn", "old");
  // No memory for pictures at all: neither the copy nor a strip can be had.
  auto result = run_hardpic({"in.msp", "out.prn", "/PS"}, folder.path(), {{"STEMMA_MEMORY_LIMIT", "0"}});
  EXPECT_EQ(result.exit_status, 8);
  EXPECT_NE(result.err.find("Out of memory in sprite.set_size(), malloc() failed"), std::string::npos) << result.err;
  EXPECT_EQ(test_support::read_file(folder / "out.prn"), "old");
  // A temporary file left behind by the failed run would show up as a third name.
  EXPECT_EQ(test_support::folder_names(folder.path()), (std::vector<std::string>{"in.msp", "out.prn"}));
}

TEST(output, the_picture_itself_is_never_the_output) {
  scratch_folder folder;
  put_picture(folder, "in.msp", picture);
  ASSERT_EQ(::symlink("in.msp", (folder / "same.msp").c_str()), 0);
  // The same file by its own name, through a link and by another path: comparing the names as text
  // would catch just the first. The picture's bytes are compared after each round, and the message
  // repeats the name as it was typed.
  for (const char* output : {"in.msp", "same.msp", "./in.msp"}) {
    auto result = run_hardpic({"in.msp", output, "/PS"}, folder.path());
    EXPECT_EQ(result.exit_status, 1) << output;
    EXPECT_EQ(result.err, std::string("The output ") + output + " is the picture itself: name another output file\n");
    EXPECT_EQ(test_support::read_file(folder / "in.msp"), test_support::msp_bytes(picture));
  }
}

TEST(output, an_output_that_cannot_be_opened_ends_with_the_system_error_number) {
  scratch_folder folder;
  put_picture(folder, "in.msp", picture);
  auto result = run_hardpic({"in.msp", "no/such/folder.prn"}, folder.path());
  EXPECT_EQ(result.exit_status, ENOENT);
  EXPECT_EQ(result.err, "Could not open no/such/folder.prn: No such file or directory\n");
  ::mkdir((folder / "a_folder").c_str(), 0755);
  // The folder exists here, so the error number is EISDIR and not the ENOENT of a missing path.
  auto folder_result = run_hardpic({"in.msp", "a_folder"}, folder.path());
  EXPECT_EQ(folder_result.exit_status, EISDIR);
  EXPECT_EQ(folder_result.err, "Could not open a_folder: Is a directory\n");
}

TEST(output, a_device_is_written_directly) {
  scratch_folder folder;
  put_picture(folder, "in.msp", picture);
  auto result = run_hardpic({"in.msp", "/dev/null", "/HP"}, folder.path());
  EXPECT_EQ(result.exit_status, 0) << result.err;
  struct stat info {};
  ASSERT_EQ(::stat("/dev/null", &info), 0);
  // A run that put a finished file in the place of its output would have turned /dev/null into a
  // regular file.
  EXPECT_TRUE(S_ISCHR(info.st_mode));
  ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
  test_support::run_options options;
  options.folder = folder.path();
  // Opening a pipe for writing blocks until a reader opens it, so hardpic runs in the background
  // while cat reads. The shell's wait without operands gives 0 by itself; it is the content of got
  // that shows the whole stream came through.
  auto both = test_support::run(
      "/bin/sh", {"-c", test_support::program_path("hardpic") + " in.msp pipe /D & cat pipe > got; wait"}, options);
  EXPECT_EQ(both.exit_status, 0) << both.err;
  EXPECT_EQ(test_support::read_file(folder / "got"), expected_stream({"/D"}));
}

TEST(output, prn_in_any_case_and_by_default_goes_whole_to_the_print_command) {
  // The first element spells out its type so that the braced list can be deduced; the others
  // convert to it.
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{"in.msp", "/P"},
                                                    {"in.msp", "PRN", "/P"},
                                                    {"in.msp", "prn", "/P"},
                                                    {"in.msp", "Prn", "/P"}}) {
    scratch_folder folder;
    put_picture(folder, "in.msp", picture);
    // The quoted name with a space and the redirection work only if a shell reads the command. No
    // file named PRN may appear beside the job.
    auto result = run_hardpic(arguments, folder.path(), {{"STEMMA_PRINT_COMMAND", "cat > 'printed job'"}});
    ASSERT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(test_support::read_file(folder / "printed job"), expected_stream({"/P"})) << arguments[1];
    EXPECT_EQ(test_support::folder_names(folder.path()), (std::vector<std::string>{"in.msp", "printed job"}));
  }
}

TEST(output, the_spooler_gets_the_raw_stream_without_a_shell) {
  scratch_folder folder;
  put_picture(folder, "in.msp", picture);
  ::mkdir((folder / "bin").c_str(), 0755);
  make_executable(
      folder / "bin/lp",
      "#!/bin/sh\nprintf '%s|' \"$@\" > \"$(dirname \"$0\")/arguments\"\ncat > \"$(dirname \"$0\")/job\"\n");
  auto result = run_hardpic({"in.msp", "/PS"}, folder.path(),
                            {{"PATH", folder / "bin" + ":/usr/bin:/bin"}, {"STEMMA_PRINT_COMMAND", ""}});
  ASSERT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(test_support::read_file(folder / "bin/arguments"), "-o|raw|");
  EXPECT_EQ(test_support::read_file(folder / "bin/job"), expected_stream({"/PS"}));
}

TEST(output, without_a_spooler_prn_cannot_be_opened_and_the_message_says_what_to_do) {
  scratch_folder folder;
  put_picture(folder, "in.msp", picture);
  // PATH names a folder that was never made, so no lp can be found.
  auto result = run_hardpic({"in.msp"}, folder.path(), {{"PATH", folder / "nothing"}, {"STEMMA_PRINT_COMMAND", ""}});
  EXPECT_EQ(result.exit_status, ENOENT);
  EXPECT_EQ(result.err.rfind("Could not open PRN: there is no print spooler", 0), 0u) << result.err;
  EXPECT_NE(result.err.find("Name an output file instead"), std::string::npos) << result.err;
}

TEST(output, a_failing_print_command_is_reported_and_a_failed_run_prints_nothing) {
  scratch_folder folder;
  put_picture(folder, "in.msp", picture);
  // The command reads the whole stream before it fails, so the failure shows only in its exit
  // status, after all has been written.
  auto failed = run_hardpic({"in.msp", "PRN"}, folder.path(), {{"STEMMA_PRINT_COMMAND", "cat > job; exit 3"}});
  EXPECT_NE(failed.exit_status, 0);
  EXPECT_NE(failed.err.find("The print spooler (cat > job; exit 3) failed with exit status 3"), std::string::npos)
      << failed.err;
  ::unlink((folder / "job").c_str());
  // The shell makes job as soon as it starts the command, even with no input. Its absence
  // therefore shows that the command was never started. The job of the first run had to be removed
  // for this.
  auto short_of_memory =
      run_hardpic({"in.msp"}, folder.path(), {{"STEMMA_PRINT_COMMAND", "cat > job"}, {"STEMMA_MEMORY_LIMIT", "0"}});
  EXPECT_EQ(short_of_memory.exit_status, 8);
  EXPECT_FALSE(test_support::file_exists(folder / "job"));
}

}  // namespace
