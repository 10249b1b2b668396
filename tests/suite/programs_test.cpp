// --help and --version of the six programs, run as a user runs them: the
// text on standard output and exit status 0, whatever else is on the command
// line, and nothing read, written or left behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/switches.h"
#include "test_support.h"

namespace {

using test_support::scratch_folder;

struct program_help {
  std::string program;
  std::string help;  // all that --help writes
};

std::vector<program_help> programs() {
  return {
      {"stemma", "Usage: stemma [FILE] [/SWITCH ...]\n" + std::string(help_text) + "\n"},
      {"picshow",
       "\nPICSHOW - utility to view Microsoft Paint files\n\nUsage:\n   PICSHOW filename.msp\n   PICSHOW /h for "
       "help\n"},
      {"hardpic",
       "\nHARDPIC v1.2  Usage:\nHARDPIC mspfile [outfile] [/I /P /Sx /Lx /F0 /H /D /PS /HP /OXx /OYx /SXx /SYx]\n"},
      {"sidejoin", "Usage:\n   SIDEJOIN leftfile nextfile1 [nextfile2 ...] newfile\n"},
      {"stackpic", "Usage:\n   STACKPIC topfile nextfile1 [nextfile2 ...] newfile\n"},
      {"reframe", "Usage:\n   REFRAME filename or REFRAME filename l r t b\n"},
  };
}

// A folder where any of the programs, without the option, would read, write
// or complain: a pedigree, a picture, and a STEMMA.CFG that cannot be read.
struct busy_folder : scratch_folder {
  busy_folder() {
    test_support::write_file(*this / "FAMILY.DAT",
                             test_support::read_file(std::string(STEMMA_SAMPLES) + "/FAMILY.DAT"));
    test_support::write_file(*this / "in.msp", test_support::msp_bytes(test_support::pattern_pixels(16, 4, 1)));
    test_support::write_file(*this / "STEMMA.CFG", "1.");
  }
  std::vector<std::string> contents() const {
    std::vector<std::string> all;
    for (const std::string& name : test_support::folder_names(path()))
      all.push_back(name + ": " + test_support::read_file(*this / name));
    return all;
  }
};

// Arguments that would keep each program busy: a file to load or change,
// margins, a bad switch. The option goes first or last.
std::vector<std::string> busy_arguments(const std::string& option, bool first) {
  std::vector<std::string> arguments = {"FAMILY.DAT", "in.msp", "8", "8", "8", "8", "/PS", "/q"};
  arguments.insert(first ? arguments.begin() : arguments.end(), option);
  return arguments;
}

TEST(six_programs, help_and_version_are_written_to_standard_output_whatever_else_is_given) {
  for (const program_help& p : programs()) {
    const std::string version = p.program + " 1.3\n";
    struct option_case {
      std::vector<std::string> arguments;
      const std::string& out;
    } cases[] = {
        {{"--help"}, p.help},
        {{"--version"}, version},
        {busy_arguments("--help", true), p.help},
        {busy_arguments("--help", false), p.help},
        {busy_arguments("--version", true), version},
        {busy_arguments("--version", false), version},
        {{"in.msp", "--version", "--help"}, version},
    };
    for (const option_case& c : cases) {
      busy_folder folder;
      const std::vector<std::string> before = folder.contents();
      test_support::run_options options;
      options.folder = folder.path();
      const test_support::run_result result =
          test_support::run(test_support::program_path(p.program), c.arguments, options);
      std::string shown = p.program;
      for (const std::string& a : c.arguments) shown += " " + a;
      EXPECT_EQ(result.exit_status, 0) << shown;
      EXPECT_EQ(result.out, c.out) << shown;
      EXPECT_EQ(result.err, "") << shown;
      EXPECT_EQ(folder.contents(), before) << shown;
    }
  }
}

TEST(six_programs, an_answer_that_cannot_be_written_ends_with_status_1_and_a_message) {
  for (const program_help& p : programs()) {
    for (const char* option : {"--help", "--version"}) {
      const test_support::run_result result = test_support::run(
          "/bin/sh", {"-c", "exec \"$0\" \"$1\" > /dev/full", test_support::program_path(p.program), option});
      EXPECT_EQ(result.exit_status, 1) << p.program << " " << option;
      EXPECT_EQ(result.err, "Could not write to standard output: No space left on device\n")
          << p.program << " " << option;
    }
  }
}

}  // namespace
