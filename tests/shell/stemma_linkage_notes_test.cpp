// The notes on LINKAGE files whose lines give nobody, or give one identifier
// twice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sample_family_runs.h"
#include "stemma_runs.h"
#include "test_support.h"

namespace {

using sample_family_runs::no_keyboard;
using stemma_runs::contains;
using stemma_runs::run;
using test_support::file_exists;
using test_support::scratch_folder;

TEST(stemma_linkage_notes, a_linkage_file_of_lines_that_give_nobody_says_why_once) {
  struct note_case {
    const char* file;
    // FAM1, P1, F1 and I1 are not numbers, so none of these lines makes a record.
    const char* bytes;
    // Empty for a file of blank lines: nobody is loaded, but no line needs explaining.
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
    // Comparing the whole error output, not searching it, makes a note repeated for each bad line
    // fail.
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
  // A shared identifier earns a note but does not fail the run.
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.err,
            "Lines 1 and 2 of DUP.PED give the same identifier 11001\n"
            "Lines 1 and 4 of DUP.PED give the same identifier 11001\n"
            "Lines 6 and 7 of DUP.PED give the same identifier 11002\n");
  // All seven records are members: the diagram of 11002 is of the first of them.
  ASSERT_TRUE(file_exists(folder / "11002.TRE"));
  EXPECT_TRUE(contains(test_support::read_file(folder / "11002.TRE"), "11002 M")) << result.out;
}

}  // namespace
