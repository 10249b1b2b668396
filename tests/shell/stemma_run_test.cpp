// The real stemma run as a script runs it: identifiers on standard input, no
// terminal, the text diagrams compared byte for byte with hand-made ones.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "shell/switches.h"
#include "stemma_runs.h"
#include "test_support.h"

namespace {

using stemma_runs::contains;
using stemma_runs::data_path;
using stemma_runs::expect_file;
using stemma_runs::run;
using stemma_runs::sample_path;
using test_support::file_exists;
using test_support::scratch_folder;

// What a run that reaches the main menu with no keyboard ends with (status 2).
const std::string no_keyboard =
    "stemma: a key is needed, but no keyboard can give one (no terminal, or the key script has run out)\n";

// These switches give the runs text diagrams that the hand-made files can match byte for byte.
// Without /p0 a run writes a picture (.MSP) instead. The last entry shows that one argument may
// carry several switches in a row.
const std::vector<std::string> sample_switches = {"/p0", "/e0", "/l-4/l-5"};

// Builds the command line with the pedigree first, because stemma takes its first argument as the
// file even when it starts with a slash. Extra switches go to the end. Since stemma walks the
// arguments from the last to the first, they are applied before the sample switches, and one that
// sets the same thing as a sample switch loses to it.
std::vector<std::string> sample_arguments(std::vector<std::string> more = {}) {
  std::vector<std::string> arguments = {"FAMILY.DAT"};
  arguments.insert(arguments.end(), sample_switches.begin(), sample_switches.end());
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

// Gives a test, or one case of a table, its own folder with a fresh copy of the sample pedigree,
// so no diagram left by an earlier run can satisfy a later check.
struct sample_folder : scratch_folder {
  sample_folder() { stemma_runs::put(*this, "FAMILY.DAT", sample_path("FAMILY.DAT")); }
};

// The files a run left beside the pedigree.
std::vector<std::string> written_files(const scratch_folder& folder) {
  // Callers compare the whole list, in name order, so a stray file fails a test just as a missing
  // one does. Other input files a test puts in the folder, such as STEMMA.CFG, are not filtered
  // out and must be in the expected list.
  std::vector<std::string> names;
  for (const std::string& name : test_support::folder_names(folder.path()))
    if (name != "FAMILY.DAT" && name != "keys.txt") names.push_back(name);
  return names;
}

// The echo of a text diagram where no screen shows it: each line whole, as
// in the file, with a line feed for its end.
std::string echo_of(const std::string& diagram) {
  std::string echo;
  std::size_t start = 0;
  // Precondition: the last line too ends in CR LF, because the result of find is used unchecked.
  // For "ab\r\n\r\n" the first pass finds 2, adds "ab\n" and moves to 4; the second finds 4, adds
  // a bare "\n" and moves to 6, the size, which ends the loop. Empty text gives an empty echo.
  while (start < diagram.size()) {
    std::size_t end = diagram.find("\r\n", start);
    echo += diagram.substr(start, end - start) + "\n";
    start = end + 2;
  }
  return echo;
}

// The locale of a run whose echo is compared with code page 437 text.
const std::map<std::string, std::string> cp437_locale{{"LC_ALL", "C"}};

TEST(stemma_prompt, draws_each_identifier_read_and_ends_with_status_0_at_the_end_of_input) {
  sample_folder folder;
  // No X closes the input: the end of the two lines alone must end the run. The C locale keeps the
  // echo in code page 437, the character set of the files it is compared with.
  auto result = run(folder, sample_arguments(), "GEORGE\nSUSAN\n", "", cp437_locale);
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  expect_file(folder, "GEORGE.TRE", "george.tre");
  expect_file(folder, "SUSAN.TRE", "susan.tre");
  EXPECT_EQ(written_files(folder), (std::vector<std::string>{"GEORGE.TRE", "SUSAN.TRE"}));
  // The echoes follow each other in the order of the identifiers read, with nothing between them:
  // no prompt text may reach standard output.
  EXPECT_EQ(result.out, echo_of(stemma_runs::data("george.tre")) + echo_of(stemma_runs::data("susan.tre")));
}

// Where no screen shows it (a pipe, a file) the echo has each line whole,
// also beyond 79 characters, in UTF-8 when the locale's character set is
// UTF-8 and in code page 437 otherwise; the file is the same either way.
TEST(stemma_prompt, the_echo_on_standard_output_is_whole_and_in_the_locales_character_set) {
  // A line of descent five generations deep: A and the wife AW, then B to E, each with a wife.
  // Such a pedigree makes lines wider than a screen.
  std::string pedigree = stemma_runs::dat_record("A", "M,0") + stemma_runs::dat_record("AW", "F,0");
  for (std::string id : {"B", "C", "D", "E"}) {
    // The parent's letter is the one before the child's: for "C" it is 'B', so C gets the parents
    // "B,BW".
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
    // LC_ALL overrides the other locale variables, so the outcome does not depend on the locale
    // the tests are started in.
    auto result = run(folder, {"LINE.DAT", "/p0", "/e0"}, "A\n", "", {{"LC_ALL", c.locale}});
    EXPECT_EQ(result.exit_status, 0) << result.err;
    const std::string diagram = test_support::read_file(folder / "A.TRE");
    // Five generations: lines of 5 x 20 + 4 x 3 characters, the last person
    // in the last 20 of them.
    const std::size_t last = diagram.find(
        " \xC0\xC4"
        "E M");
    ASSERT_NE(last, std::string::npos) << stemma_runs::shown(diagram);
    // Measures from the CR LF before the last person to the CR LF after the line. The first of
    // these is counted in, hence 2 more than the line's own 5 x 20 + 4 x 3 = 112 characters, which
    // is well over 79.
    EXPECT_EQ(diagram.find("\r\n", last) - diagram.rfind("\r\n", last), 2u + 112u);
    std::string expected = echo_of(diagram);
    // The file stays in code page 437, so the expected UTF-8 echo is made from it by iconv, a
    // program independent of the code under test.
    if (c.utf8) {
      test_support::run_options through;
      through.input = expected;
      auto converted = test_support::run("/usr/bin/iconv", {"-f", "CP437", "-t", "UTF-8"}, through);
      ASSERT_EQ(converted.exit_status, 0) << converted.err;
      expected = converted.out;
      // Makes sure the converted text really holds the box-drawing characters, so the comparison
      // below is not of two texts that both lack them.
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
  // Each child is a record with the same parents A and B, so all 700 end up in the one diagram
  // asked for, that of A.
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
  // In the script $0 is stemma and $1 the signal's name. Opening the FIFO for reading and writing
  // keeps the open from waiting and a reader in existence, though nothing is read. A shell starts
  // background commands with INT ignored, so env restores the default actions. The loop waits for
  // both the temporary file and system call 1, which is write on x86-64 Linux. "kill -l" turns the
  // exit status, 128 plus the signal's number, back into its name.
  for (const char* signal_name : {"TERM", "INT", "HUP"}) {
    SCOPED_TRACE(signal_name);
    scratch_folder folder;
    test_support::write_file(folder / "WIDE.DAT", pedigree);
    test_support::write_file(folder / "ids", "A\n");
    test_support::run_options options;
    options.folder = folder.path();
    options.environment = {{"STEMMA_SCREEN", "none"}};
    // Bounds the script's waiting loop, which would go on for ever if the temporary file or the
    // blocked write did not come about.
    options.timeout_seconds = 30;
    auto killed =
        test_support::run("/bin/sh", {"-c", script, test_support::program_path("stemma"), signal_name}, options);
    // "ls -A" also lists names that start with a dot, so a temporary file left behind would show
    // up beside the two input files.
    EXPECT_EQ(killed.out, std::string("ended by ") + signal_name + "\nWIDE.DAT\nids\n") << killed.err;
  }
}

// One family stored in four formats must give one and the same diagram, so a difference between
// the readers shows as a difference from small.tre. The extension alone chooses the reader.
TEST(stemma_prompt, reads_all_four_formats_and_draws_the_same_diagram) {
  for (const char* name : {"small.dat", "small.ped", "small.ppd", "small.sdf"}) {
    SCOPED_TRACE(name);
    scratch_folder folder;
    stemma_runs::put(folder, name, data_path(name));
    // The title holds a blank and still travels as one argument, since no shell splits it here.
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
  // A row is an identifier, then sex and a second field, then "father,mother"; a lone comma means
  // no parents are given. K1 to K3 are the children of the three sons, L1 and L2 those of Bb by
  // his two wives. These children are what ties the couples together, as no record names a spouse.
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

// K1 is a daughter of the first son, so the outside couples and Bb's two marriages are reached
// through relatives and not by descent from her. The expected file fixes the order in which those
// families are placed, which makes this test sensitive to any change in how waiting families are
// queued.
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
  // No key script is given, so if the extension were not recognised, the question for the format
  // would end the run with status 2 and no diagram.
  auto result = run(folder, {"family.ped.old", "/p0", "/l-3/l-4/l-5", "/tSmall family"}, "1001\n");
  EXPECT_EQ(result.exit_status, 0) << result.err;
  expect_file(folder, "1001.TRE", "small.tre");
}

// One run at the prompt. The strings in in_error_output need only occur somewhere in standard
// error, but an empty list is stricter: standard error must then be empty. The files must match
// exactly.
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
  // Many rows put an identifier after the line under test, so the files show whether the prompt
  // went on. After "X" the file for GEORGE must be missing; after "?" or a bad switch the one for
  // SUSAN must exist. A bad switch at the prompt leaves the status at 0, unlike one on the command
  // line, while an identifier not found makes it 1.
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
    // The row's switches join the sample ones on the command line. No key script is given, so a
    // row that gets to the main menu ends there with status 2.
    auto result = run(folder, sample_arguments(c.more_switches), c.input);
    EXPECT_EQ(result.exit_status, c.status) << result.err;
    EXPECT_EQ(written_files(folder), c.files);
    for (const std::string& part : c.in_error_output) EXPECT_TRUE(contains(result.err, part)) << result.err;
    // Without this check, a row that lists no message would pass whatever the run reported.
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
  // The bare /f in the second switch line drops the name WIDE.TRE, so the second diagram goes to
  // the file named after the identifier. It matches the sample only if the hidden lines are hidden
  // again as well.
  expect_file(folder, "SUSAN.TRE", "susan.tre");
  std::string wide = test_support::read_file(folder / "WIDE.TRE");
  EXPECT_EQ(std::count(wide.begin(), wide.end(), '\n'), 3 * 5 + 2) << "three person bands of 5 lines, two of 1";
}

// The rows cover a name given by /f, the default name and no file at all (/f0). In the two rows
// with a pair of switches the leftmost wins: "/f" before "/fOUT.TRE" goes back to SUSAN.TRE, the
// other way round OUT.TRE stays.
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
    // The name changes nothing in the contents: whichever file is made must be the same diagram.
    for (const std::string& name : c.files) expect_file(folder, name, "susan.tre");
    EXPECT_EQ(result.out, echo_of(stemma_runs::data("susan.tre"))) << "the echo is made with or without a file";
  }
}

TEST(stemma_prompt, a_diagram_replaces_an_old_file_of_its_name_whole) {
  sample_folder folder;
  // The old file is made longer than the new diagram on purpose. Writing over its start without
  // cutting it would leave a tail of x, which the comparison of the whole file would catch.
  test_support::write_file(folder / "SUSAN.TRE",
                           "an old diagram that is much longer than the new one " + std::string(5000, 'x'));
  auto result = run(folder, sample_arguments(), "SUSAN\n");
  EXPECT_EQ(result.exit_status, 0) << result.err;
  expect_file(folder, "SUSAN.TRE", "susan.tre");
  EXPECT_EQ(written_files(folder), std::vector<std::string>{"SUSAN.TRE"}) << "no temporary left";
}

// Slashes in an identifier become underscores in the file name, so "../A/B" gives ".._A_B.TRE".
// Used as a path, the same text would lead out of the folder the run was started in.
TEST(stemma_prompt, an_identifier_with_a_slash_names_a_file_in_the_current_folder) {
  scratch_folder folder;
  test_support::write_file(folder / "SLASH.DAT", "../A/B\nM,0\n,\n");
  auto result = run(folder, {"SLASH.DAT", "/p0", "/e0"}, "../A/B\n");
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_TRUE(file_exists(folder / ".._A_B.TRE")) << result.err;
}

// A bad switch is judged differently here than at the prompt, where it is shown and the next line
// is read. On the command line it ends the run, and SUSAN on standard input is not drawn.
TEST(stemma_command_line, a_bad_switch_ends_stemma_with_status_1_before_anything_is_loaded) {
  sample_folder folder;
  auto result = run(folder, {"FAMILY.DAT", "/p0", "/q"}, "SUSAN\n");
  EXPECT_EQ(result.exit_status, 1);
  // The message and the help text are looked for as one string, so the help must follow the
  // message directly. The switch typed as /q is shown in upper case.
  EXPECT_TRUE(contains(result.err, std::string("\nBad switch: /Q\n") + help_text + "\n")) << result.err;
  EXPECT_EQ(written_files(folder), std::vector<std::string>{});
  EXPECT_EQ(result.out, "");
}

// Whatever keeps a pedigree from being loaded leads to the main menu and not to the prompt. With
// no keyboard that ends the run with status 2, after the reason for the failure and the
// missing-key message.
TEST(stemma_command_line, ends_in_the_main_menu) {
  struct menu_case {
    const char* what;
    std::vector<std::string> arguments;
    const char* in_error_output;
  } cases[] = {
      {"no argument", {}, ""},
      {"a file that cannot be opened", {"NOFILE.DAT", "/p0"}, "Could not open file NOFILE.DAT\n"},
      {"an empty pedigree", {"EMPTY.DAT", "/p0"}, "Pedigree is empty\n"},
      {"a load error", {"BAD.DAT", "/p0"}, "Bad gender : U in B1\n"},
  };
  for (const menu_case& c : cases) {
    SCOPED_TRACE(c.what);
    sample_folder folder;
    // Both files are written for each case, so a case differs from the others in its arguments
    // alone.
    test_support::write_file(folder / "EMPTY.DAT", "\n\n");
    // A1 is a good record, so the error must name B1, whose sex is neither M nor F.
    test_support::write_file(folder / "BAD.DAT",
                             stemma_runs::dat_record("A1", "M,0") + stemma_runs::dat_record("B1", "U,0"));
    // STEMMA_SNAPSHOT makes the run leave the screen as a numbered .txt file at its waits for a
    // key, which is how a test without a terminal can see the menu.
    auto result = run(folder, c.arguments, "SUSAN\n", "", {{"STEMMA_SNAPSHOT", folder.path()}});
    EXPECT_EQ(result.exit_status, 2) << result.err;
    // An exact match: the reason appears once, and nothing else is reported. With no argument the
    // run has no reason to give, just the missing key.
    EXPECT_EQ(result.err, c.in_error_output + no_keyboard);
    EXPECT_FALSE(file_exists(folder / "SUSAN.TRE"));
    // The last wait for a key was the main menu's.
    std::vector<std::string> snapshots;
    // The snapshots' names are numbers with leading zeros, so name order is also the order of the
    // waits, and the last name belongs to the last wait.
    for (const std::string& name : test_support::folder_names(folder.path()))
      if (name.ends_with(".txt")) snapshots.push_back(name);
    ASSERT_FALSE(snapshots.empty());
    std::string last = test_support::read_file(folder / snapshots.back());
    EXPECT_TRUE(contains(last, "║Use cursor keys and ENTER to select")) << last;
    EXPECT_TRUE(contains(last, "     ║Load pedigree file           ║")) << last;
  }
}

// A file with lines but no records gets a note that explains the empty pedigree. The first two
// rows have letters where the numbers should stand. The third has nothing but blank lines, so
// "Pedigree is empty" says enough and no note may come.
TEST(stemma_linkage_notes, a_linkage_file_of_lines_that_give_nobody_says_why_once) {
  struct note_case {
    const char* file;
    const char* bytes;
    const char* note;
  } cases[] = {
      {"FAM.PED", "FAM1 P1 0 0 1  2\nFAM1 P2 0 0 2  1\n\n",
       "No LINKAGE records in FAM.PED: each line must start with the pedigree and individual numbers\n"},
      {"FAM.PPD", "Pedigree file\nF1 I1 0 0 0 0 0 1 0 2\n",
       "No LINKAGE records in FAM.PPD: each line must start with the pedigree and individual numbers\n"},
      {"BLANK.PED", "\n   \n\t\n", ""},
  };
  for (const note_case& c : cases) {
    SCOPED_TRACE(c.file);
    scratch_folder folder;
    test_support::write_file(folder / c.file, c.bytes);
    auto result = run(folder, {c.file, "/p0"}, "1001\n");
    EXPECT_EQ(result.exit_status, 2) << result.err;
    // Comparing all of standard error proves that the note comes once, however many lines were
    // passed over, and before the message about the empty pedigree.
    EXPECT_EQ(result.err, std::string(c.note) + "Pedigree is empty\n" + no_keyboard);
  }
}

TEST(stemma_linkage_notes, records_that_give_the_same_identifier_are_noted_with_both_lines_and_all_are_loaded) {
  scratch_folder folder;
  // 1 and 1001 give 11001, as do 11 and 1; line 3 is a heading.
  test_support::write_file(folder / "DUP.PED",
                           "1 1001 0 0 1  2\n11 1 0 0 2  1\nheading\n11 1 0 0 2  1\n1 2 0 0 1  1\n1 1002 0 0 1  1\n"
                           "11 2 0 0 2  2\n");
  auto result = run(folder, {"DUP.PED", "/p0", "/e0"}, "11002\n");
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.err,
            "Lines 1 and 2 of DUP.PED give the same identifier 11001\n"
            "Lines 1 and 4 of DUP.PED give the same identifier 11001\n"
            "Lines 6 and 7 of DUP.PED give the same identifier 11002\n");
  // All seven records are members: the diagram of 11002 is of the first of them.
  ASSERT_TRUE(file_exists(folder / "11002.TRE"));
  EXPECT_TRUE(contains(test_support::read_file(folder / "11002.TRE"), "11002 M")) << result.out;
}

TEST(stemma_command_line, a_switch_before_the_file_name_is_taken_as_the_file) {
  sample_folder folder;
  // "/g3" has no known extension, so its format is asked for: Esc gives up, and the main menu follows.
  auto result = run(folder, {"/g3", "FAMILY.DAT", "/p0"}, "SUSAN\n", "Esc");
  EXPECT_EQ(result.exit_status, 2) << result.err;
  // Giving up at the format menu must come before any attempt to open "/g3", so no complaint about
  // that file may appear.
  EXPECT_FALSE(contains(result.err, "Could not open")) << result.err;
  EXPECT_EQ(written_files(folder), std::vector<std::string>{});
}

TEST(stemma_command_line, an_argument_that_is_not_a_switch_ends_the_walk) {
  sample_folder folder;
  // The walk stops at "extra": /f0 is not applied, the switches after it are.
  auto result = run(folder, {"FAMILY.DAT", "/f0", "extra", "/p0", "/e0", "/l-4/l-5", "/fLAST.TRE"}, "SUSAN\n");
  EXPECT_EQ(result.exit_status, 0) << result.err;
  // An applied /f0 would have come last in the walk and suppressed the file, so the existence of
  // LAST.TRE shows both that the walk stopped and that the switches after "extra" counted.
  EXPECT_EQ(written_files(folder), std::vector<std::string>{"LAST.TRE"});
}

TEST(stemma_command_line, a_title_keeps_its_case_and_blanks_and_is_cut_at_64_characters) {
  sample_folder folder;
  // The words and their blanks take 18 characters, so the cut at 64 leaves 46 of the 200 letters
  // T.
  std::string title = "A Very Long Title " + std::string(200, 'T');
  auto result = run(folder, sample_arguments({"/t" + title}), "SUSAN\n");
  EXPECT_EQ(result.exit_status, 0) << result.err;
  std::string written = test_support::read_file(folder / "SUSAN.TRE");
  // The title takes one line of its own at the top, and the diagram below it is the same as
  // without a title.
  EXPECT_EQ(written, title.substr(0, 64) + "\r\n" + stemma_runs::data("susan.tre"));
}

// Three kinds of overlong switch text in one run: a file name, a number and a symbol setting. The
// run must still end normally, and the diagram's name shows where the first was cut: after 29
// characters, with no extension added.
TEST(stemma_command_line, long_switch_texts_are_cut_not_overrun) {
  sample_folder folder;
  std::string name(1000, 'N');
  auto result =
      run(folder, sample_arguments({"/f" + name, "/g" + std::string(1000, '9'), "/sh" + std::string(1000, '7')}),
          "SUSAN\n");
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(written_files(folder), std::vector<std::string>{std::string(29, 'N')});
}

// Sizes such as 0, -1 and 99999 must leave both diagrams as they are without the switch. A size of
// 2 is accepted as a setting, but the sample family does not fit, so it gives an error that names
// the size.
TEST(stemma_command_line, table_sizes_out_of_range) {
  struct size_case {
    const char* size;
    const char* in_error_output;  // empty: the diagram is drawn
  } cases[] = {
      {"/c0", ""},
      {"/c-1", ""},
      {"/c99999", ""},
      {"/r0", ""},
      {"/r-1", ""},
      {"/r99999", ""},
      {"/c2", "Too few columns in table (2)"},
      {"/r2", "Too few rows in table (2)"},
  };
  for (const size_case& c : cases) {
    SCOPED_TRACE(c.size);
    sample_folder folder;
    auto result = run(folder, sample_arguments({c.size}), "SUSAN\nGEORGE\n");
    // An empty message marks the rows that must draw. The others report the error for SUSAN and go
    // to the main menu, so GEORGE is not tried either.
    if (*c.in_error_output) {
      EXPECT_EQ(result.exit_status, 2) << "the main menu follows the error";
      // The std::string in the middle is needed: a const char pointer and a literal cannot be
      // added to each other.
      EXPECT_EQ(result.err, c.in_error_output + std::string("\n") + no_keyboard);
      EXPECT_EQ(written_files(folder), std::vector<std::string>{}) << "the error ends the prompt";
    } else {
      EXPECT_EQ(result.exit_status, 0) << result.err;
      EXPECT_EQ(result.err, "");
      expect_file(folder, "SUSAN.TRE", "susan.tre");
      expect_file(folder, "GEORGE.TRE", "george.tre");
    }
  }
}

// Going from parent to child leads from A to B and back to A, so a layout that followed descent
// without a limit would not end. That the run comes to an end at all is the point here.
TEST(stemma_command_line, a_person_who_is_their_own_ancestor_does_not_stop_the_layout_from_ending) {
  scratch_folder folder;
  // A is the child of B and B the child of A.
  test_support::write_file(folder / "LOOP.DAT", stemma_runs::dat_record("A", "M,0", "B,W") +
                                                    stemma_runs::dat_record("B", "M,0", "A,W") +
                                                    stemma_runs::dat_record("W", "F,0"));
  auto result = run(folder, {"LOOP.DAT", "/p0", "/e0"}, "A\n");
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_TRUE(file_exists(folder / "A.TRE") || contains(result.err, "Too few rows in table (8)")) << result.err;
}

// Without /p0 the run makes a picture, named after the identifier with the extension MSP, and no
// text diagram beside it.
TEST(stemma_drawing, pictures_are_drawn_by_default) {
  sample_folder folder;
  auto result = run(folder, {"FAMILY.DAT"}, "SUSAN\n");
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(written_files(folder), std::vector<std::string>{"SUSAN.MSP"});
}

TEST(stemma_drawing, picture_widths_must_total_a_multiple_of_8_only_for_pictures) {
  sample_folder folder;
  // 24 + 12 = 36 is not a multiple of 8 (4 x 8 = 32, 5 x 8 = 40), so a picture with these widths
  // is refused.
  auto picture = run(folder, {"FAMILY.DAT", "/sw24", "/gw12"}, "SUSAN\n");
  EXPECT_EQ(picture.exit_status, 2) << "the main menu follows the error: " << picture.err;
  EXPECT_TRUE(contains(picture.err, "Symbol and gap width must total a multiple of 8")) << picture.err;
  EXPECT_FALSE(contains(picture.err, "fg_init")) << "nothing is drawn";
  // The same widths do no harm to a text diagram. They come last on the command line and so are
  // read before /p0, which means that they can be judged only once all the switches are known.
  auto text = run(folder, sample_arguments({"/sw24", "/gw12"}), "SUSAN\n");
  EXPECT_EQ(text.exit_status, 0) << text.err;
  expect_file(folder, "SUSAN.TRE", "susan.tre");
}

// GEORGE's diagram file cannot be written: a folder of that name stands in its place.
TEST(stemma_drawing, an_error_while_drawing_brings_the_prompt_back_until_a_blank_line_follows_it) {
  // The list of files includes the blocking folder itself, since written_files lists folders too.
  // The message of a row stops at the colon, because the reason after it comes from the system.
  struct drawing_case {
    const char* what;
    std::vector<std::string> arguments;
    const char* input;
    const char* blocked;
    const char* message;
    std::vector<std::string> files;
    bool main_menu;  // the main menu follows, and with no keyboard the run ends with status 2
  } cases[] = {
      {"a picture not saved",
       {"FAMILY.DAT"},
       "GEORGE\nSUSAN\n",
       "GEORGE.MSP",
       "Could not save the picture as GEORGE.MSP: ",
       {"GEORGE.MSP", "SUSAN.MSP"},
       false},
      {"a picture not saved, then a blank line",
       {"FAMILY.DAT"},
       "GEORGE\n\nSUSAN\n",
       "GEORGE.MSP",
       "Could not save the picture as GEORGE.MSP: ",
       {"GEORGE.MSP"},
       true},
      {"a text diagram not written, then a blank line",
       sample_arguments(),
       "GEORGE\n\nSUSAN\n",
       "GEORGE.TRE",
       "Could not write the diagram file GEORGE.TRE: ",
       {"GEORGE.TRE", "SUSAN.TRE"},
       false},
  };
  // The first two rows differ by a blank line after the failed picture: without it SUSAN is still
  // drawn, with it the prompt ends and the main menu follows. The third row shows that this does
  // not hold for text diagrams, where a blank line after the error just prompts again.
  for (const drawing_case& c : cases) {
    SCOPED_TRACE(c.what);
    sample_folder folder;
    // A folder cannot be replaced by a file, so this makes the writing fail whatever rights the
    // user running the tests has.
    std::filesystem::create_directory(folder / c.blocked);
    auto result = run(folder, c.arguments, c.input);
    // A diagram asked for was not written: the run ends with status 1 (or
    // 2, the main menu's with no keyboard).
    EXPECT_EQ(result.exit_status, c.main_menu ? 2 : 1) << result.err;
    EXPECT_TRUE(contains(result.err, c.message)) << result.err;
    // Works in both directions: the missing-key message must end standard error when the main menu
    // follows, and must not when the prompt went on.
    EXPECT_EQ(result.err.ends_with(no_keyboard), c.main_menu) << result.err;
    EXPECT_EQ(written_files(folder), c.files);
  }
}

// A run that could not do all it was asked goes on to its end, then ends
// with status 1; standard error has said what failed.
TEST(stemma_exit_status, a_diagram_or_an_output_that_failed_makes_the_status_1_at_the_end) {
  // The rows pair a run that fails with one that succeeds. With the echo sent to /dev/full, where
  // writes fail for lack of space, both diagram files are still written and the error is reported
  // once. Out of memory is reported for each of the two identifiers, which shows that the run went
  // on after the first failure.
  const struct {
    const char* what;
    std::vector<std::string> arguments;
    std::map<std::string, std::string> environment;
    const char* redirection;
    const char* error;
    std::vector<std::string> files;
    int status;
  } cases[] = {
      {"all written", sample_arguments(), {}, "", "", {"GEORGE.TRE", "SUSAN.TRE"}, 0},
      {"the echo to a full device",
       sample_arguments(),
       {},
       " > /dev/full",
       "Could not write to standard output: No space left on device\n",
       {"GEORGE.TRE", "SUSAN.TRE"},
       1},
      {"pictures out of memory",
       {"FAMILY.DAT"},
       {{"STEMMA_MEMORY_LIMIT", "1"}},
       "",
       "Out of memory in sprite.set_size(), malloc() failed\nOut of memory in sprite.set_size(), malloc() failed\n",
       {},
       1},
      {"pictures written", {"FAMILY.DAT"}, {}, "", "", {"GEORGE.MSP", "SUSAN.MSP"}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    sample_folder folder;
    test_support::run_options options;
    options.folder = folder.path();
    options.input = "GEORGE\nSUSAN\n";
    options.environment = c.environment;
    // Set after the row's environment has been copied in, so the row cannot bring back a screen or
    // a display.
    options.environment["STEMMA_SCREEN"] = "none";
    options.environment["STEMMA_DISPLAY"] = "none";
    // exec puts stemma in the shell's place, so the exit status seen is stemma's own. $0 is its
    // path, and "$@" passes the arguments on unsplit.
    std::string script = "exec \"$0\" \"$@\"";
    // The redirection has to be part of the script's text; passed as an argument, it would reach
    // stemma as a word instead of being carried out by the shell.
    script += c.redirection;
    std::vector<std::string> arguments{"-c", script, test_support::program_path("stemma")};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    auto result = test_support::run("/bin/sh", arguments, options);
    EXPECT_EQ(result.exit_status, c.status) << result.err;
    EXPECT_EQ(result.err, c.error);
    EXPECT_EQ(written_files(folder), c.files);
  }
}

// A diagram's name that is a symbolic link has the file it names replaced,
// and stays a link; a FIFO or a device is written into, and stays what it is.
TEST(stemma_outputs, a_link_is_followed_and_a_fifo_or_a_device_written_into) {
  sample_folder folder;
  // Opening a FIFO for writing waits for a reader, so cat is started in the background before
  // stemma, and "wait" lets it finish before its copy is compared. Echoes of text diagrams go to
  // /dev/null so that standard output holds nothing but the status lines. The low memory limit in
  // the third run is there to make the picture come from the work file.
  const std::string script =
      "mkdir real && ln -s real/SUSAN.MSP LINK.MSP && ln -s real/SUSAN.TRE LINK.TRE && ln -s /dev/full FULL.TRE && "
      "mkfifo PIPE.MSP PIPE.TRE && "
      "echo SUSAN | \"$0\" FAMILY.DAT /fLINK.MSP; echo \"link to a picture: $?\"; "
      "cat PIPE.MSP > piped.msp & echo SUSAN | \"$0\" FAMILY.DAT /fPIPE.MSP; echo \"picture into a FIFO: $?\"; wait; "
      "cat PIPE.MSP > worked.msp & echo SUSAN | STEMMA_MEMORY_LIMIT=40000 \"$0\" FAMILY.DAT /fPIPE.MSP; "
      "echo \"from the work file into a FIFO: $?\"; wait; "
      "echo SUSAN | \"$0\" FAMILY.DAT /p0 /e0 /l-4/l-5 /fLINK.TRE > /dev/null; echo \"link to a diagram: $?\"; "
      "cat PIPE.TRE > piped.tre & echo SUSAN | \"$0\" FAMILY.DAT /p0 /e0 /l-4/l-5 /fPIPE.TRE > /dev/null; "
      "echo \"diagram into a FIFO: $?\"; wait; "
      "echo SUSAN | \"$0\" FAMILY.DAT /p0 /e0 /l-4/l-5 /fFULL.TRE > /dev/null; echo \"diagram into a full device: $?\"";
  test_support::run_options options;
  options.folder = folder.path();
  options.environment = {{"STEMMA_SCREEN", "none"}, {"STEMMA_DISPLAY", "none"}};
  // If a FIFO were replaced by an ordinary file, its cat would wait for a writer that does not
  // come; the limit turns that into a failure.
  options.timeout_seconds = 30;
  auto result = test_support::run("/bin/sh", {"-c", script, test_support::program_path("stemma")}, options);
  EXPECT_EQ(result.out,
            "link to a picture: 0\npicture into a FIFO: 0\nfrom the work file into a FIFO: 0\nlink to a diagram: 0\n"
            "diagram into a FIFO: 0\n"
            "diagram into a full device: 1\n");
  // The full device is the only output that may be complained about, and the error must name the
  // link as it was given.
  EXPECT_EQ(result.err, "Could not write the diagram file FULL.TRE: No space left on device\n");
  namespace fs = std::filesystem;
  // Renaming a finished temporary file onto the link's own name would have turned the link into an
  // ordinary file.
  for (const char* link : {"LINK.MSP", "LINK.TRE", "FULL.TRE"}) EXPECT_TRUE(fs::is_symlink(folder / link)) << link;
  for (const char* fifo : {"PIPE.MSP", "PIPE.TRE"}) EXPECT_TRUE(fs::is_fifo(folder / fifo)) << fifo;
  const std::string picture = stemma_runs::data("susan.msp");
  // Compared with == inside EXPECT_TRUE, so that a difference does not print the bytes of two
  // pictures.
  EXPECT_TRUE(test_support::read_file(folder / "real/SUSAN.MSP") == picture);
  EXPECT_TRUE(test_support::read_file(folder / "piped.msp") == picture);
  EXPECT_TRUE(test_support::read_file(folder / "worked.msp") == picture);
  expect_file(folder, "real/SUSAN.TRE", "susan.tre");
  expect_file(folder, "piped.tre", "susan.tre");
  // Also shows that no temporary file stays behind in the folder the links lead to.
  EXPECT_EQ(test_support::folder_names(folder / "real"), (std::vector<std::string>{"SUSAN.MSP", "SUSAN.TRE"}));
  EXPECT_EQ(written_files(folder), (std::vector<std::string>{"FULL.TRE", "LINK.MSP", "LINK.TRE", "PIPE.MSP", "PIPE.TRE",
                                                             "piped.msp", "piped.tre", "real", "worked.msp"}));
}

TEST(stemma_drawing, linking_notices_are_shown_and_the_diagram_still_drawn) {
  scratch_folder folder;
  // The file holds just the child C1, whose parents F1 and M1 have no records of their own. Both
  // must be added while the family is linked.
  test_support::write_file(folder / "ORPHAN.DAT", "C1\nF,0\nF1,M1\n");
  auto result = run(folder, {"ORPHAN.DAT", "/p0", "/e0"}, "F1\nF1\n");
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_TRUE(contains(result.err, "Adding F1, father of C1\n")) << result.err;
  EXPECT_TRUE(contains(result.err, "Adding M1, mother of C1\n")) << result.err;
  // F1 exists only because linking added that person, so a diagram under this name shows that an
  // added member can be looked up and drawn like any other.
  EXPECT_TRUE(file_exists(folder / "F1.TRE"));
}

// The format menu answered by a key script. The file holds DAT records with a
// bad gender in the second, so each reader tells itself by what it reports.
TEST(stemma_format_menu, an_unknown_extension_asks_for_the_format_then_goes_to_the_main_menu) {
  // One way to answer the menu. The file never loads properly, so the reader that was chosen is
  // told by its complaint. In the row "p p Enter" the first p moves to the PED item and the second
  // to the PPD item.
  struct menu_case {
    const char* keys;
    const char* in_error_output;  // empty: nothing but the menu's note
  } cases[] = {
      {"Enter", "Bad gender : U in 2\n"},
      {"Down Enter", ""},  // SDF: every line is a record, none reports
      {"Down Down Enter", "Bad PED file format"},
      {"Down Down Down Enter", "Bad PPD file format"},
      {"p p Enter", "Bad PPD file format"},  // the first letter moves to the next item starting with it
      {"Esc", ""},
  };
  for (const menu_case& c : cases) {
    SCOPED_TRACE(c.keys);
    scratch_folder folder;
    test_support::write_file(folder / "FAMILY.TXT",
                             stemma_runs::dat_record("1", "M,0") + stemma_runs::dat_record("2", "U,0"));
    auto result = run(folder, {"FAMILY.TXT", "/p0"}, "1\n", c.keys);
    EXPECT_EQ(result.exit_status, 2) << result.err;
    if (*c.in_error_output) {
      EXPECT_TRUE(contains(result.err, c.in_error_output)) << result.err;
    }
    // The complaint about gender belongs to the DAT reader, so it may appear for the first row
    // alone. This is the only check that tells the SDF row from a DAT load.
    EXPECT_FALSE(contains(result.err, "Bad gender") && std::string(c.keys) != "Enter") << result.err;
    EXPECT_TRUE(result.err.ends_with(no_keyboard)) << "never the prompt: " << result.err;
    // The input names a person who is in the file, so a diagram would appear if the run went on to
    // the prompt after all.
    EXPECT_FALSE(file_exists(folder / "1.TRE"));
  }
}

TEST(stemma_format_menu, shows_the_question_and_the_four_formats) {
  scratch_folder folder;
  test_support::write_file(folder / "FAMILY.TXT", "1\nM,0\n,\n");
  auto result = run(folder, {"FAMILY.TXT"}, "", "Esc", {{"STEMMA_SNAPSHOT", folder.path()}});
  EXPECT_EQ(result.exit_status, 2) << result.err;
  // The first wait for a key is the format menu's, hence snapshot 1.
  std::string screen = test_support::read_file(folder / "0001.txt");
  EXPECT_TRUE(contains(screen, "║Indicate format of file")) << screen;
  // The items are looked for as one block, which fixes their order too. The key scripts that count
  // Down presses depend on it: two presses from the top give PED.
  EXPECT_TRUE(contains(screen,
                       "\n     ║DAT file (STEMMA)            ║\n"
                       "     ║SDF file (FAMBASE)           ║\n"
                       "     ║PED file (before MAKEPED)    ║\n"
                       "     ║PPD file (after MAKEPED)     ║\n"))
      << screen;
}

TEST(stemma_format_menu, a_menu_without_keys_ends_stemma_with_status_2) {
  scratch_folder folder;
  test_support::write_file(folder / "FAMILY.TXT", "1\nM,0\n,\n");
  // The identifier on standard input is no answer to the menu: keys come from a keyboard or a key
  // script, and this run has neither.
  auto result = run(folder, {"FAMILY.TXT"}, "1\n");
  EXPECT_EQ(result.exit_status, 2) << result.err;
}

}  // namespace

namespace {

// STEMMA.CFG holds the defaults with the save-file name "A.TRE".
TEST(stemma_configuration, a_whole_file_is_taken_a_cut_or_longer_one_is_refused_and_the_start_goes_on) {
  const std::string whole = stemma_runs::data("named.cfg");
  ASSERT_EQ(whole.size(), 171u);
  // One file with extra bytes and one for each length from 0 to 170, the empty file included: 172
  // runs, each of which must report the error and then draw with the defaults.
  std::vector<std::string> files = {whole + "garbage"};
  for (std::size_t length = 0; length < whole.size(); ++length) files.push_back(whole.substr(0, length));
  for (const std::string& configuration : files) {
    SCOPED_TRACE("STEMMA.CFG of " + std::to_string(configuration.size()) + " bytes");
    sample_folder folder;
    test_support::write_file(folder / "STEMMA.CFG", configuration);
    auto result = run(folder, sample_arguments(), "SUSAN\n");
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(result.err, "Error reading file STEMMA.CFG\n");
    expect_file(folder, "SUSAN.TRE", "susan.tre");
    EXPECT_EQ(test_support::read_file(folder / "STEMMA.CFG"), configuration) << "the file is left as it was";
  }
  // The counterpart to the refused files: the same bytes at full length are taken without a word,
  // and the save-file name in them decides where the diagram goes.
  sample_folder folder;
  test_support::write_file(folder / "STEMMA.CFG", whole);
  auto result = run(folder, sample_arguments(), "SUSAN\n");
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  expect_file(folder, "A.TRE", "susan.tre");
}

TEST(stemma_configuration, the_switches_of_the_command_line_follow_the_file) {
  sample_folder folder;
  test_support::write_file(folder / "STEMMA.CFG", stemma_runs::data("named.cfg"));
  // A bare /f brings back the default name. It can undo the name A.TRE from the file only if the
  // switches are applied after the file has been read.
  auto result = run(folder, sample_arguments({"/f"}), "SUSAN\n");
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(written_files(folder), (std::vector<std::string>{"STEMMA.CFG", "SUSAN.TRE"}));
}

TEST(stemma_configuration, a_save_file_name_with_a_folder_in_it_is_dropped_and_the_diagram_named_as_by_default) {
  sample_folder folder;
  // The folder must exist: otherwise a diagram written to sub/A.TRE would fail for lack of it, and
  // the empty folder at the end would prove nothing.
  ASSERT_EQ(::mkdir((folder / "sub").c_str(), 0755), 0);
  std::string configuration = stemma_runs::data("named.cfg");
  // The file ends with the name, stored as a two-byte length, low byte first, then the characters
  // and a closing zero that the length counts. "A.TRE" takes 2 + 5 + 1 = 8 bytes, the ones
  // replaced. "sub/A.TRE" has 9 characters, 10 with the zero, hence \x0a. The explicit size 2
  // keeps the zero byte, at which a plain literal would end.
  configuration.replace(configuration.size() - 8, 8, std::string("\x0a\x00", 2) + "sub/A.TRE" + '\0');
  test_support::write_file(folder / "STEMMA.CFG", configuration);
  auto result = run(folder, sample_arguments(), "SUSAN\n");
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.err, "Save-file name in STEMMA.CFG is not a plain file name\n");
  expect_file(folder, "SUSAN.TRE", "susan.tre");
  EXPECT_EQ(test_support::folder_names(folder / "sub"), std::vector<std::string>{});
}

TEST(stemma_configuration, a_file_of_another_version_is_refused) {
  sample_folder folder;
  std::string other = stemma_runs::data("named.cfg");
  // Changes one byte and leaves the length at 171, so the file cannot be refused for its size and
  // the message must be the one about the version.
  other[2] = '3';
  test_support::write_file(folder / "STEMMA.CFG", other);
  auto result = run(folder, sample_arguments(), "SUSAN\n");
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.err, "STEMMA.CFG is not correct for this version of STEMMA\n");
  expect_file(folder, "SUSAN.TRE", "susan.tre");
}

}  // namespace

namespace {

TEST(stemma_drawing, band_lines_longer_than_240_characters_are_cut_and_a_note_says_so_once) {
  scratch_folder folder;
  // Thirteen generations: 13 x 20 + 12 x 3 = 296 characters in each band line.
  std::string pedigree = stemma_runs::dat_record("W0", "F,0");
  // Each son's parents are the couple before him: for g = 1 they are "P0,W0". The wife of the next
  // generation is written along with him, and W0 was written ahead of the loop.
  for (int g = 0; g <= 12; ++g) {
    std::string parents = g == 0 ? "," : "P" + std::to_string(g - 1) + ",W" + std::to_string(g - 1);
    pedigree += stemma_runs::dat_record("P" + std::to_string(g), "M,0", parents);
    if (g < 12) pedigree += stemma_runs::dat_record("W" + std::to_string(g + 1), "F,0");
  }
  test_support::write_file(folder / "DEEP.DAT", pedigree);
  // The limits are raised to 20 so that thirteen generations fit. P0 is asked for twice to see
  // whether the second diagram gets its note too.
  auto result = run(folder, {"DEEP.DAT", "/p0", "/e0", "/g20", "/r20"}, "P0\nP0\n");
  EXPECT_EQ(result.exit_status, 0) << result.err;
  const std::string note = "Lines of the text diagram are cut at 240 characters";
  std::size_t first = result.err.find(note);
  EXPECT_NE(first, std::string::npos) << result.err;
  // The next note after the first must also be the last one, so there are exactly two for two
  // diagrams. With a single note the search forward would find nothing while the search backward
  // found the first, and the check would fail.
  EXPECT_EQ(result.err.find(note, first + 1), result.err.rfind(note)) << "once for each diagram: " << result.err;
  std::string diagram = test_support::read_file(folder / "P0.TRE");
  std::size_t longest = 0;
  for (std::size_t start = 0, end; (end = diagram.find("\r\n", start)) != std::string::npos; start = end + 2)
    longest = std::max(longest, end - start);
  // Equality, not an upper bound: a line of 296 characters must be cut at 240 exactly, neither
  // earlier nor later. The CR LF is not counted.
  EXPECT_EQ(longest, 240u);
}

// Limits near the largest the 16-bit settings hold.
TEST(stemma_drawing, a_line_of_descent_of_thirty_thousand_generations_is_drawn_with_limits_to_match) {
  scratch_folder folder;
  // 30000 stays below 32767, the largest signed 16-bit number, which the run gets as its limits.
  // With a wife for each son the file has 60000 records.
  const int generations = 30000;
  std::string pedigree;
  for (int g = 0; g < generations; ++g) {
    std::string parents = g == 0 ? "," : "P" + std::to_string(g - 1) + ",W" + std::to_string(g - 1);
    pedigree += stemma_runs::dat_record("P" + std::to_string(g), "M,0", parents);
    pedigree += stemma_runs::dat_record("W" + std::to_string(g), "F,0");
  }
  test_support::write_file(folder / "LINE.DAT", pedigree);
  auto result = run(folder, {"LINE.DAT", "/p0", "/e0", "/l-2/l-3/l-4/l-5", "/g32767", "/r32767", "/fLINE.TRE"}, "P0\n");
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_TRUE(contains(result.err, "Lines of the text diagram are cut at 240 characters")) << result.err;
  // One band line for each table column, the highest first, each the first
  // 240 characters of the generations side by side: the wives, each a
  // couple's only marriage piece over the line to its only child, the sons.
  std::string wives, marriages, sons;
  for (int g = 0; g < 11; ++g) {
    std::string wife = "W" + std::to_string(g) + " F", son = "P" + std::to_string(g) + " M";
    wives += wife + std::string(20 - wife.size(), ' ') + "   ";
    marriages += std::string(8, ' ') + "\xC3" + std::string(11, '\xC4') + "\xC4\xBF ";
    sons += son + std::string(20 - son.size(), ' ') + " \xC0\xC4";
  }
  EXPECT_EQ(stemma_runs::shown(test_support::read_file(folder / "LINE.TRE")),
            stemma_runs::shown(wives.substr(0, 240) + "\r\n" + marriages.substr(0, 240) + "\r\n" + sons.substr(0, 240) +
                               "\r\n"));
}

}  // namespace

namespace {

// Use DOS from the main menu, with the keys of a script and no terminal: the
// command's output goes to standard output as it would to the terminal.
struct use_dos_folder : scratch_folder {
  // The brackets show where one argument ends and the next begins, so a command line that arrived
  // split, or with its star expanded, would look different.
  use_dos_folder() {
    // A command processor that shows how it was called.
    test_support::write_file(*this / "processor", "#!/bin/sh\necho \"$0 [$1] [$2]\"\n");
    ::chmod((*this / "processor").c_str(), 0755);
  }
};

// Then the line ends, after the key.
const std::string press_any_key = "\nPress any key to return to STEMMA\n";

TEST(stemma_use_dos, runs_the_line_with_comspec_else_shell_else_bin_sh_as_program_dash_c_line) {
  use_dos_folder folder;
  // "u Enter" chooses the menu item, the quoted text is typed as the command, Space answers the
  // wait after it, and "q Enter" leaves the main menu, which gives status 0.
  const std::string keys = "u Enter \"dir *.dat\" Enter Space q Enter";
  const std::string processor = folder / "processor";
  // SHELL is set to a program that prints nothing, so the expected line can come only from COMSPEC
  // being preferred.
  auto with_comspec = run(folder, {}, "", keys, {{"COMSPEC", processor}, {"SHELL", "/bin/false"}});
  EXPECT_EQ(with_comspec.exit_status, 0) << with_comspec.err;
  EXPECT_EQ(with_comspec.out, processor + " [-c] [dir *.dat]\n" + press_any_key);
  // An empty COMSPEC counts as one that is not set. SHELL is next in line and is called in the
  // same way.
  auto with_shell = run(folder, {}, "", keys, {{"COMSPEC", ""}, {"SHELL", processor}});
  EXPECT_EQ(with_shell.out, processor + " [-c] [dir *.dat]\n" + press_any_key);
  // With both empty the processor script is out of play, so the command itself tells who runs it:
  // $0 in a shell started with -c is the name it was called by.
  auto with_neither =
      run(folder, {}, "", "u Enter \"echo $0 ran\" Enter Space q Enter", {{"COMSPEC", ""}, {"SHELL", ""}});
  EXPECT_EQ(with_neither.exit_status, 0) << with_neither.err;
  EXPECT_EQ(with_neither.out, "/bin/sh ran\n" + press_any_key);
}

TEST(stemma_use_dos, a_command_that_fails_or_is_not_there_has_still_been_run) {
  use_dos_folder folder;
  auto result =
      run(folder, {}, "", "u Enter \"echo before; exit 3\" Enter Space u Enter \"no-such-command\" Enter Space q Enter",
          {{"COMSPEC", "/bin/sh"}, {"STEMMA_SNAPSHOT", folder.path()}});
  EXPECT_EQ(result.exit_status, 0) << result.err;
  // The first command prints a line and fails, the second prints nothing to standard output. Both
  // are followed by the wait for a key, as the shell itself did run.
  EXPECT_EQ(result.out, "before\n" + press_any_key + press_any_key);
  EXPECT_TRUE(contains(result.err, "no-such-command: not found")) << result.err;
  // The complaint about the missing command is the shell's own. Stemma's message is kept for a
  // command processor that cannot be started.
  EXPECT_FALSE(contains(result.err, "Could not run")) << result.err;
}

TEST(stemma_use_dos, a_command_processor_that_cannot_be_run_is_reported_after_the_screen_is_back) {
  use_dos_folder folder;
  // COMMAND.COM does not exist in the folder, so the start itself fails. Space then closes the
  // error window instead of answering the wait after a command.
  auto result = run(folder, {}, "", "u Enter \"dir\" Enter Space q Enter",
                    {{"COMSPEC", folder / "COMMAND.COM"}, {"STEMMA_SNAPSHOT", folder.path()}});
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.out, "") << "nothing ran, and nothing waited for a key";
  // The waits: the menu (u, Enter), the command (d, i, r, Enter), the error window.
  std::string error = test_support::read_file(folder / "0007.txt");
  EXPECT_TRUE(contains(error, "  ║Could not run COMMAND.COM    ")) << error;
  EXPECT_TRUE(contains(error, "║Use MSDOS operating system commands")) << "the screen is back first\n" << error;
  // The Space taken at the seventh wait closed the window, so the eighth is the main menu's again,
  // with no trace of the message left on it.
  std::string menu = test_support::read_file(folder / "0008.txt");
  EXPECT_TRUE(contains(menu, "     ║Load pedigree file           ║")) << menu;
  EXPECT_FALSE(contains(menu, "COMMAND.COM")) << menu;
}

TEST(stemma_use_dos, esc_at_the_command_runs_nothing) {
  use_dos_folder folder;
  auto result = run(folder, {}, "", "u Enter \"dir\" Esc q Enter", {{"COMSPEC", folder / "processor"}});
  EXPECT_EQ(result.exit_status, 0) << result.err;
  // Had the processor been called, its line would be here, and so would the request to press a
  // key.
  EXPECT_EQ(result.out, "");
}

TEST(stemma_edit_file, a_record_copied_as_a_block_and_saved_is_a_member_once_the_file_is_loaded) {
  test_support::scratch_folder folder;
  stemma_runs::put(folder, "FAMILY.DAT", stemma_runs::sample_path("FAMILY.DAT"));
  std::string family = test_support::read_file(folder / "FAMILY.DAT");
  // Edit a file, Edit old file; GEORGE's 14 lines marked as a block, copied
  // to the empty last line and renamed; saved under its own name.
  std::string edit = "e Enter Enter \"FAMILY.DAT\" Enter F6 ";
  // Fourteen steps down from GEORGE's first line reach the line after the record, where the second
  // F6 ends the block.
  for (int k = 0; k < 14; ++k) edit += "Down ";
  edit += "F6 Ctrl-PgDn F3 \"NEW\" Esc Enter Enter ";
  // Load pedigree file, then Save pedigree file as NEW.DAT, and Quit.
  std::string load_and_save = "l Enter \"FAMILY.DAT\" Enter s Enter End Ctrl-Home \"NEW.DAT\" Enter q Enter";
  auto result = run(folder, {}, "", edit + load_and_save);
  EXPECT_EQ(result.exit_status, 0) << result.err;
  // GEORGE's record is the first in the file and MARY's follows, so everything before "MARY" is
  // the text that was copied.
  std::string george = family.substr(0, family.find("MARY\n"));
  // "NEW" was typed in front of the copy's first line, so the new record's identifier reads
  // NEWGEORGE and the rest of the record is unchanged.
  EXPECT_EQ(test_support::read_file(folder / "FAMILY.DAT"), family + "NEW" + george) << "LF line ends kept";
  std::string saved = test_support::read_file(folder / "NEW.DAT");
  // The identifier has to come back out of the loaded pedigree, which shows that the copy was read
  // as a member. Here the lines end in CR LF, unlike those the editor kept.
  EXPECT_TRUE(contains(saved, "\r\nNEWGEORGE\r\nM,0\r\n")) << saved;
}

}  // namespace
