// The command prompt as a script drives it: identifiers on standard input,
// no terminal, the text diagrams compared byte for byte with hand-made ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "sample_family_runs.h"
#include "shell/switches.h"
#include "stemma_runs.h"
#include "test_support.h"

namespace {

using sample_family_runs::cp437_locale;
using sample_family_runs::echo_of;
using sample_family_runs::no_keyboard;
using sample_family_runs::sample_arguments;
using sample_family_runs::sample_folder;
using sample_family_runs::written_files;
using stemma_runs::contains;
using stemma_runs::data_path;
using stemma_runs::expect_file;
using stemma_runs::run;
using test_support::file_exists;
using test_support::scratch_folder;

TEST(stemma_prompt, draws_each_identifier_read_and_ends_with_status_0_at_the_end_of_input) {
  sample_folder folder;
  auto result = run(folder, sample_arguments(), "GEORGE\nSUSAN\n", "", cp437_locale);
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  expect_file(folder, "GEORGE.TRE", "george.tre");
  expect_file(folder, "SUSAN.TRE", "susan.tre");
  EXPECT_EQ(written_files(folder), (std::vector<std::string>{"GEORGE.TRE", "SUSAN.TRE"}));
  EXPECT_EQ(result.out, echo_of(stemma_runs::data("george.tre")) + echo_of(stemma_runs::data("susan.tre")));
}

// Where no screen shows it (a pipe, a file) the echo has each line whole,
// also beyond 79 characters, in UTF-8 when the locale's character set is
// UTF-8 and in code page 437 otherwise; the file is the same either way.
TEST(stemma_prompt, the_echo_on_standard_output_is_whole_and_in_the_locales_character_set) {
  std::string pedigree = stemma_runs::dat_record("A", "M,0") + stemma_runs::dat_record("AW", "F,0");
  for (std::string id : {"B", "C", "D", "E"}) {
    const std::string parent(1, char(id[0] - 1));
    pedigree +=
        stemma_runs::dat_record(id, "M,0", parent + "," + parent + "W") + stemma_runs::dat_record(id + "W", "F,0");
  }
  const struct {
    const char* locale;
    bool utf8;
  } cases[] = {{"C", false}, {"POSIX", false}, {"C.UTF-8", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    scratch_folder folder;
    test_support::write_file(folder / "LINE.DAT", pedigree);
    auto result = run(folder, {"LINE.DAT", "/p0", "/e0"}, "A\n", "", {{"LC_ALL", c.locale}});
    EXPECT_EQ(result.exit_status, 0) << result.err;
    const std::string diagram = test_support::read_file(folder / "A.TRE");
    // Five generations: lines of 5 x 20 + 4 x 3 characters, the last person
    // in the last 20 of them.
    const std::size_t last = diagram.find(
        " \xC0\xC4"
        "E M");
    ASSERT_NE(last, std::string::npos) << stemma_runs::shown(diagram);
    EXPECT_EQ(diagram.find("\r\n", last) - diagram.rfind("\r\n", last), 2u + 112u);
    std::string expected = echo_of(diagram);
    if (c.utf8) {
      test_support::run_options through;
      through.input = expected;
      auto converted = test_support::run("/usr/bin/iconv", {"-f", "CP437", "-t", "UTF-8"}, through);
      ASSERT_EQ(converted.exit_status, 0) << converted.err;
      expected = converted.out;
      EXPECT_TRUE(contains(expected, "\u2514\u2500E M")) << expected;
    }
    EXPECT_EQ(result.out, expected);
  }
}

// A signal that ends stemma while it writes a text diagram, here while the
// echo waits on a pipe that nobody reads, leaves no temporary file behind.
TEST(stemma_prompt, a_signal_while_a_text_diagram_is_written_leaves_no_temporary_file) {
  // A couple with 700 children: some 120 KB of echo, more than a pipe holds.
  std::string pedigree = stemma_runs::dat_record("A", "M,0") + stemma_runs::dat_record("B", "F,0");
  for (int child = 1; child <= 700; ++child)
    pedigree += stemma_runs::dat_record("C" + std::to_string(child), "F,0", "A,B");
  // The run waits in a write on the full pipe; then the signal ends it. The
  // script waits on the run's state, not on time.
  const std::string script =
      "mkfifo echo && exec 3<>echo && "
      "{ env --default-signal=INT,TERM,HUP \"$0\" WIDE.DAT /p0 /e0 /c5000 < ids >&3 2>/dev/null & } && pid=$! && "
      "until ls .A.TRE.*.tmp >/dev/null 2>&1 && [ \"$(cut -d' ' -f1 /proc/$pid/syscall)\" = 1 ]; do sleep 0.01; done "
      "&& "
      "kill -$1 $pid; wait $pid; echo \"ended by $(kill -l $?)\"; rm echo; ls -A";
  for (const char* signal_name : {"TERM", "INT", "HUP"}) {
    SCOPED_TRACE(signal_name);
    scratch_folder folder;
    test_support::write_file(folder / "WIDE.DAT", pedigree);
    test_support::write_file(folder / "ids", "A\n");
    test_support::run_options options;
    options.folder = folder.path();
    options.environment = {{"STEMMA_SCREEN", "none"}};
    options.timeout_seconds = 30;
    auto killed =
        test_support::run("/bin/sh", {"-c", script, test_support::program_path("stemma"), signal_name}, options);
    EXPECT_EQ(killed.out, std::string("ended by ") + signal_name + "\nWIDE.DAT\nids\n") << killed.err;
  }
}

TEST(stemma_prompt, reads_all_four_formats_and_draws_the_same_diagram) {
  for (const char* name : {"small.dat", "small.ped", "small.ppd", "small.sdf"}) {
    SCOPED_TRACE(name);
    scratch_folder folder;
    stemma_runs::put(folder, name, data_path(name));
    auto result = run(folder, {name, "/p0", "/l-3/l-4/l-5", "/tSmall family"}, "1001\n");
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    expect_file(folder, "1001.TRE", "small.tre");
  }
}

// Three sons who marry daughters of three outside couples; the first
// daughter's brother marries twice, each wife a daughter of another outside
// couple.
std::string three_sons_dat() {
  const char* members[][3] = {
      {"Gg", "M,0", ","},     {"Hh", "F,0", ","},     {"S1", "M,0", "Gg,Hh"}, {"S2", "M,0", "Gg,Hh"},
      {"S3", "M,0", "Gg,Hh"}, {"U1", "M,0", ","},     {"V1", "F,0", ","},     {"D1", "F,0", "U1,V1"},
      {"Bb", "M,0", "U1,V1"}, {"U2", "M,0", ","},     {"V2", "F,0", ","},     {"D2", "F,0", "U2,V2"},
      {"U3", "M,0", ","},     {"V3", "F,0", ","},     {"D3", "F,0", "U3,V3"}, {"X1", "M,0", ","},
      {"Y1", "F,0", ","},     {"W1", "F,0", "X1,Y1"}, {"X2", "M,0", ","},     {"Y2", "F,0", ","},
      {"W2", "F,0", "X2,Y2"}, {"K1", "F,0", "S1,D1"}, {"K2", "F,0", "S2,D2"}, {"K3", "F,0", "S3,D3"},
      {"L1", "M,0", "Bb,W1"}, {"L2", "M,0", "Bb,W2"}};
  std::string pedigree;
  for (const auto& m : members) pedigree += stemma_runs::dat_record(m[0], m[1], m[2]);
  return pedigree;
}

TEST(stemma_prompt, the_whole_pedigree_lays_out_each_family_found_right_after_the_next_one_waiting) {
  scratch_folder folder;
  test_support::write_file(folder / "SONS.DAT", three_sons_dat());
  auto result = run(folder, {"SONS.DAT", "/p0", "/e0", "/a", "/l-2/l-3/l-4/l-5"}, "K1\n");
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  expect_file(folder, "K1.TRE", "three_sons.tre");
}

TEST(stemma_prompt, the_extension_is_found_in_any_case_and_anywhere_in_the_name) {
  scratch_folder folder;
  stemma_runs::put(folder, "family.ped.old", data_path("small.ped"));
  auto result = run(folder, {"family.ped.old", "/p0", "/l-3/l-4/l-5", "/tSmall family"}, "1001\n");
  EXPECT_EQ(result.exit_status, 0) << result.err;
  expect_file(folder, "1001.TRE", "small.tre");
}

struct prompt_case {
  const char* what;
  std::string input;
  std::vector<std::string> more_switches;
  std::vector<std::string> files;  // what the run leaves
  std::vector<std::string> in_error_output;
  int status = 0;  // 1: something asked for was not done; 2: the main menu follows, and there is no keyboard
};

TEST(stemma_prompt, lines_typed_at_the_prompt) {
  const std::string not_found = "NOBODY not found in pedigree\n";
  const prompt_case cases[] = {
      {"X ends the run", "X\nGEORGE\n", {}, {}, {}},
      {"x ends the run", "x\nGEORGE\n", {}, {}, {}},
      {"X after a diagram", "SUSAN\nX\nGEORGE\n", {}, {"SUSAN.TRE"}, {}},
      {"blank lines prompt again", "\n   \nSUSAN\n", {}, {"SUSAN.TRE"}, {}},
      {"? shows the help and prompts again", "?\nSUSAN\n", {}, {"SUSAN.TRE"}, {help_text}},
      {"the word ends at a blank", "  SUSAN and more\n", {}, {"SUSAN.TRE"}, {}},
      {"identifiers are case-sensitive", "susan\nSUSAN\n", {}, {"SUSAN.TRE"}, {"susan not found in pedigree\n"}, 1},
      {"with no keyboard an identifier not found is reported and the prompt goes on",
       "GEORGE\nNOBODY\nSUSAN\n",
       {},
       {"GEORGE.TRE", "SUSAN.TRE"},
       {not_found},
       1},
      {"a switch line is applied", "/fNEW.TRE\nSUSAN\n", {}, {"NEW.TRE"}, {}},
      {"a bad switch at the prompt is shown, the prompt goes on",
       "/q\nSUSAN\n",
       {},
       {"SUSAN.TRE"},
       {"\nBad switch: /Q\n"}},
      {"the switches before a bad one are taken", "/fNEW.TRE/q\nSUSAN\n", {}, {"NEW.TRE"}, {"Bad switch: /Q"}},
      {"/m at the prompt ends it", "/m\nSUSAN\n", {}, {}, {no_keyboard}, 2},
      {"/m on the command line: no prompt", "SUSAN\n", {"/m"}, {}, {no_keyboard}, 2},
      {"CR LF lines", "SUSAN\r\nX\r\n", {}, {"SUSAN.TRE"}, {}},
      {"a line longer than the prompt takes",
       std::string(1000, 'A') + "\nSUSAN\n",
       {},
       {"SUSAN.TRE"},
       {std::string(20, 'A') + " not found in pedigree"},
       1},
  };
  for (const prompt_case& c : cases) {
    SCOPED_TRACE(c.what);
    sample_folder folder;
    auto result = run(folder, sample_arguments(c.more_switches), c.input);
    EXPECT_EQ(result.exit_status, c.status) << result.err;
    EXPECT_EQ(written_files(folder), c.files);
    for (const std::string& part : c.in_error_output) EXPECT_TRUE(contains(result.err, part)) << result.err;
    if (c.in_error_output.empty()) {
      EXPECT_EQ(result.err, "");
    }
  }
}

TEST(stemma_prompt, a_switch_typed_at_the_prompt_takes_effect_with_the_next_identifier) {
  sample_folder folder;
  // Lines 4 and 5 shown again, then hidden again: the second diagram is as the first.
  auto result = run(folder, sample_arguments(), "/l4/l5/fWIDE.TRE\nSUSAN\n/l-4/l-5/f\nSUSAN\n");
  EXPECT_EQ(result.exit_status, 0) << result.err;
  expect_file(folder, "SUSAN.TRE", "susan.tre");
  std::string wide = test_support::read_file(folder / "WIDE.TRE");
  EXPECT_EQ(std::count(wide.begin(), wide.end(), '\n'), 3 * 5 + 2) << "three person bands of 5 lines, two of 1";
}

TEST(stemma_prompt, diagram_file_names) {
  struct name_case {
    std::vector<std::string> switches;
    std::vector<std::string> files;
  } cases[] = {
      {{"/fOUT.TRE"}, {"OUT.TRE"}},
      {{"/fout.txt"}, {"out.txt"}},  // as typed
      // The walk runs from the last argument: the first one is applied last.
      {{"/f", "/fOUT.TRE"}, {"SUSAN.TRE"}},
      {{"/fOUT.TRE", "/f"}, {"OUT.TRE"}},
      {{"/f0"}, {}},
  };
  for (const name_case& c : cases) {
    SCOPED_TRACE(c.switches.front());
    sample_folder folder;
    auto result = run(folder, sample_arguments(c.switches), "SUSAN\n", "", cp437_locale);
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(written_files(folder), c.files);
    for (const std::string& name : c.files) expect_file(folder, name, "susan.tre");
    EXPECT_EQ(result.out, echo_of(stemma_runs::data("susan.tre"))) << "the echo is made with or without a file";
  }
}

TEST(stemma_prompt, a_diagram_replaces_an_old_file_of_its_name_whole) {
  sample_folder folder;
  test_support::write_file(folder / "SUSAN.TRE",
                           "an old diagram that is much longer than the new one " + std::string(5000, 'x'));
  auto result = run(folder, sample_arguments(), "SUSAN\n");
  EXPECT_EQ(result.exit_status, 0) << result.err;
  expect_file(folder, "SUSAN.TRE", "susan.tre");
  EXPECT_EQ(written_files(folder), std::vector<std::string>{"SUSAN.TRE"}) << "no temporary left";
}

TEST(stemma_prompt, an_identifier_with_a_slash_names_a_file_in_the_current_folder) {
  scratch_folder folder;
  test_support::write_file(folder / "SLASH.DAT", "../A/B\nM,0\n,\n");
  auto result = run(folder, {"SLASH.DAT", "/p0", "/e0"}, "../A/B\n");
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_TRUE(file_exists(folder / ".._A_B.TRE")) << result.err;
}

}  // namespace
