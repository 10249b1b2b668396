// What the picture tools do to the files around them: their work files, the
// outputs they replace or write into, runs side by side, a memory budget, and
// failures of the outputs.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "tool_runs.h"

namespace {

using namespace tool_runs;
using test_support::pixels;

class tool_files : public testing::Test {
 protected:
  test_support::scratch_folder folder;
  pixels left = test_support::pattern_pixels(64, 40, 1);
  pixels right = test_support::pattern_pixels(128, 100, 2);

  void SetUp() override {
    put_picture(folder, "left.msp", left);
    put_picture(folder, "right.msp", right);
  }
  std::string joined_bytes() const {
    pixels joined = test_support::blank_pixels(192, 100);
    paste(joined, left, 0, 60);
    paste(joined, right, 64, 0);
    return test_support::msp_bytes(joined);
  }
};

// The work file is made beside the new picture, not in the current folder,
// so that the current folder need not be writable.
TEST_F(tool_files, the_work_file_is_made_beside_the_new_picture) {
  std::filesystem::create_directory(folder / "out");
  auto result = run_tool("sidejoin", {folder / "left.msp", folder / "right.msp", folder / "out/new.msp"}, "/proc");
  ASSERT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(test_support::read_file(folder / "out/new.msp"), joined_bytes());
  EXPECT_EQ(test_support::folder_names(folder / "out"), std::vector<std::string>{"new.msp"});
}

// A user's own file named as the work file once was is a picture like any
// other: a wildcard joins it, and it is left as it was.
TEST_F(tool_files, a_file_named_TEMPTEMP_MSP_is_left_alone) {
  const pixels theirs = test_support::pattern_pixels(16, 8, 3);
  put_picture(folder, "TEMPTEMP.MSP", theirs);
  auto result = run_tool("sidejoin", {"*.msp", "NEW.PIC"}, folder.path());
  ASSERT_EQ(result.exit_status, 0) << result.err;
  pixels expected = test_support::blank_pixels(64 + 128 + 16, 100);
  paste(expected, theirs, 0, 92);
  paste(expected, left, 16, 60);
  paste(expected, right, 80, 0);
  EXPECT_EQ(test_support::difference(expected, picture_in(folder, "NEW.PIC")), "");
  EXPECT_EQ(test_support::read_file(folder / "TEMPTEMP.MSP"), test_support::msp_bytes(theirs));
  ASSERT_EQ(run_tool("reframe", {"left.msp", "8", "8", "8", "8"}, folder.path()).exit_status, 0);
  EXPECT_EQ(test_support::read_file(folder / "TEMPTEMP.MSP"), test_support::msp_bytes(theirs));
  EXPECT_EQ(test_support::folder_names(folder.path()),
            (std::vector<std::string>{"NEW.PIC", "TEMPTEMP.MSP", "left.msp", "right.msp"}));
}

// Two reframes at once in one folder, several times over: each picture is its
// own, both succeed, and nothing else is left.
TEST_F(tool_files, runs_at_once_in_one_folder_keep_to_their_own_files) {
  const pixels a = test_support::pattern_pixels(1600, 800, 4), b = test_support::pattern_pixels(1600, 800, 5);
  pixels a_framed = test_support::blank_pixels(1616, 816), b_framed = test_support::blank_pixels(1600, 808);
  paste(a_framed, a, 8, 8);
  paste(b_framed, b, 0, 0);
  const std::string both =
      "reframe a.msp 8 8 8 8 & first=$!; reframe b.msp 0 0 0 8 & second=$!; "
      "wait $first; echo $?; wait $second; echo $?";
  for (int round = 0; round < 5; ++round) {
    put_picture(folder, "a.msp", a);
    put_picture(folder, "b.msp", b);
    test_support::run_options options;
    options.folder = folder.path();
    options.environment["PATH"] = test_support::program_folder() + ":/usr/bin:/bin";
    auto result = test_support::run("/bin/sh", {"-c", both}, options);
    EXPECT_EQ(result.out, "0\n0\n") << "round " << round << ": " << result.err;
    EXPECT_EQ(test_support::difference(a_framed, picture_in(folder, "a.msp")), "") << "round " << round;
    EXPECT_EQ(test_support::difference(b_framed, picture_in(folder, "b.msp")), "") << "round " << round;
    EXPECT_EQ(test_support::folder_names(folder.path()),
              (std::vector<std::string>{"a.msp", "b.msp", "left.msp", "right.msp"}))
        << "round " << round;
  }
}

// A file that may grow no further (as on a full disk) ends the tool with a
// signal while its work file is half written: the work file goes with it.
TEST_F(tool_files, a_tool_ended_by_a_signal_leaves_no_work_file) {
  put_picture(folder, "new.msp", left);
  test_support::run_options options;
  options.folder = folder.path();
  const std::string limited = "ulimit -c 0; ulimit -f 4; exec \"$0\" \"$@\"";
  for (const char* tool : {"sidejoin", "stackpic"}) {
    auto result = test_support::run(
        "/bin/sh", {"-c", limited, test_support::program_path(tool), "right.msp", "right.msp", "right.msp", "new.msp"},
        options);
    EXPECT_EQ(result.signal, SIGXFSZ) << tool << ": " << result.exit_status << " " << result.err;
    EXPECT_EQ(test_support::folder_names(folder.path()), (std::vector<std::string>{"left.msp", "new.msp", "right.msp"}))
        << tool;
    EXPECT_EQ(test_support::read_file(folder / "new.msp"), test_support::msp_bytes(left)) << tool;
  }
}

TEST_F(tool_files, a_symbolic_link_keeps_pointing_at_the_replaced_picture) {
  std::filesystem::create_directory(folder / "real");
  put_picture(folder, "real/pic.msp", left);
  ::chmod((folder / "real/pic.msp").c_str(), 0640);
  ASSERT_EQ(::symlink("real/pic.msp", (folder / "link.msp").c_str()), 0);
  ASSERT_EQ(::symlink("real/none.msp", (folder / "dangling.msp").c_str()), 0);
  ASSERT_EQ(run_tool("sidejoin", {"left.msp", "right.msp", "link.msp"}, folder.path()).exit_status, 0);
  ASSERT_EQ(run_tool("stackpic", {"left.msp", "right.msp", "dangling.msp"}, folder.path()).exit_status, 0);
  ASSERT_EQ(run_tool("reframe", {"link.msp", "8", "8", "0", "0"}, folder.path()).exit_status, 0);
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.msp"));
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "dangling.msp"));
  pixels framed = test_support::blank_pixels(208, 100);
  paste(framed, test_support::pixels_from_msp(joined_bytes()), 8, 0);
  EXPECT_EQ(test_support::difference(framed, picture_in(folder, "real/pic.msp")), "");
  pixels stacked = test_support::blank_pixels(128, 140);
  paste(stacked, left, 0, 0);
  paste(stacked, right, 0, 40);
  EXPECT_EQ(test_support::difference(stacked, picture_in(folder, "real/none.msp")), "");
  struct stat info {};
  ASSERT_EQ(::stat((folder / "real/pic.msp").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u) << "the permissions of the file replaced";
  EXPECT_EQ(test_support::folder_names(folder / "real"), (std::vector<std::string>{"none.msp", "pic.msp"}));
}

// A FIFO stays a FIFO: the picture is written into it, for whoever reads it.
// The reader here opens it first and reads it when the tool has ended, as
// the pictures fit in what a pipe holds.
TEST_F(tool_files, a_fifo_is_written_into) {
  ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
  pixels stacked = test_support::blank_pixels(128, 200);
  paste(stacked, right, 0, 0);
  paste(stacked, right, 0, 100);
  const struct {
    const char* tool;
    std::vector<std::string> arguments;
    std::string picture;
  } runs[] = {
      {"sidejoin", {"left.msp", "right.msp", "pipe"}, joined_bytes()},
      {"stackpic", {"right.msp", "right.msp", "pipe"}, test_support::msp_bytes(stacked)},
  };
  for (const auto& r : runs) {
    int reader = ::open((folder / "pipe").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    auto result = run_tool(r.tool, r.arguments, folder.path());
    std::string through;
    char buffer[4096];
    for (ssize_t got; (got = ::read(reader, buffer, sizeof buffer)) > 0;) through.append(buffer, std::size_t(got));
    ::close(reader);
    EXPECT_EQ(result.exit_status, 0) << r.tool << ": " << result.err;
    EXPECT_TRUE(through == r.picture) << r.tool << ": " << through.size() << " bytes through the FIFO";
    struct stat info {};
    ASSERT_EQ(::lstat((folder / "pipe").c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << r.tool;
  }
  EXPECT_EQ(test_support::folder_names(folder.path()), (std::vector<std::string>{"left.msp", "pipe", "right.msp"}));
}

// Standard output into a pipe is named /dev/stdout, which the system links
// to the pipe: the picture goes into the pipe.
TEST_F(tool_files, standard_output_into_a_pipe_is_written_into) {
  test_support::run_options options;
  options.folder = folder.path();
  auto result = test_support::run(
      "/bin/sh", {"-c", "\"$0\" left.msp right.msp /dev/stdout | cat > got", test_support::program_path("sidejoin")},
      options);
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_TRUE(test_support::read_file(folder / "got") == joined_bytes());
  EXPECT_EQ(test_support::folder_names(folder.path()), (std::vector<std::string>{"got", "left.msp", "right.msp"}));
}

// Devices of the scratch folder's own (the system's null and full devices
// made again there, which takes root), so that a tool that replaced a device
// would harm none but these.
TEST_F(tool_files, a_device_is_written_into_and_stays) {
  if (::geteuid() != 0) GTEST_SKIP() << "making a device takes root";
  ASSERT_EQ(::mknod((folder / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
  ASSERT_EQ(::mknod((folder / "full").c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
  auto result = run_tool("sidejoin", {"left.msp", "right.msp", "null"}, folder.path());
  EXPECT_EQ(result.exit_status, 0) << result.err;
  auto full = run_tool("stackpic", {"left.msp", "right.msp", "full"}, folder.path());
  EXPECT_EQ(full.exit_status, ENOSPC);
  EXPECT_EQ(full.err, "File write failed in msp_file::create(): No space left on device\n");
  for (const char* device : {"null", "full"}) {
    struct stat info {};
    ASSERT_EQ(::lstat((folder / device).c_str(), &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode)) << device << " is a device still";
  }
  EXPECT_EQ(test_support::folder_names(folder.path()),
            (std::vector<std::string>{"full", "left.msp", "null", "right.msp"}));
}

TEST_F(tool_files, a_size_report_that_standard_output_cannot_take_ends_with_status_1) {
  test_support::run_options options;
  options.folder = folder.path();
  auto result = test_support::run(
      "/bin/sh", {"-c", "exec \"$0\" left.msp > /dev/full", test_support::program_path("reframe")}, options);
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.err, "Could not write to standard output: No space left on device\n");
}

// A name found by a wildcard in a received folder may hold an escape
// sequence: the message naming it shows its control characters as ^[ escapes.
TEST_F(tool_files, a_name_with_control_characters_is_shown_with_escapes_in_messages) {
  test_support::png_parts cut;
  cut.width = 8;
  cut.height = 2;
  cut.rows = {std::string("\xff", 1), std::string("\x00", 1)};
  cut.cut_at = 60;
  test_support::write_file(folder / "\x1b]0;PWNED\x07.png", test_support::png_bytes(cut));
  auto result = run_tool("sidejoin", {"*.png", "left.msp", "ALL.msp"}, folder.path());
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_EQ(result.err.rfind("^[]0;PWNED^G.png is cut short: ", 0), 0u) << result.err;
  EXPECT_EQ(result.err.find_first_of("\x1b\x07"), std::string::npos) << result.err;
  EXPECT_FALSE(test_support::file_exists(folder / "ALL.msp"));
}

// With a small memory budget the bands shrink, down to a row, and the
// pictures are the same as with all the memory there is.
TEST(tool_budgets, bands_shrink_to_the_budget_and_the_pictures_stay_the_same) {
  test_support::scratch_folder folder;
  put_picture(folder, "a.msp", test_support::pattern_pixels(2048, 2048, 6));
  put_picture(folder, "b.msp", test_support::pattern_pixels(1024, 1500, 7));
  const std::vector<std::vector<std::string>> runs = {
      {"sidejoin", "a.msp", "b.msp", "new.msp"},
      {"stackpic", "b.msp", "a.msp", "b.msp", "new.msp"},
      {"reframe", "new.msp", "-8", "16", "-3", "5"},
  };
  std::vector<std::string> unbudgeted;
  for (const char* limit : {"", "100000", "400", "800"}) {
    for (std::size_t i = 0; i < runs.size(); ++i) {
      test_support::run_options options;
      options.folder = folder.path();
      if (*limit) options.environment["STEMMA_MEMORY_LIMIT"] = limit;
      if (runs[i][0] == "reframe") test_support::write_file(folder / "new.msp", unbudgeted[0]);
      auto result =
          test_support::run(test_support::program_path(runs[i][0]), {runs[i].begin() + 1, runs[i].end()}, options);
      ASSERT_EQ(result.exit_status, 0) << runs[i][0] << " with a budget of " << limit << ": " << result.err;
      std::string made = test_support::read_file(folder / "new.msp");
      if (!*limit)
        unbudgeted.push_back(made);
      else
        EXPECT_TRUE(made == unbudgeted[i]) << runs[i][0] << " with a budget of " << limit;
    }
  }
}

}  // namespace
