// STEMMA.CFG, read at the start of a run.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "sample_family_runs.h"
#include "stemma_runs.h"
#include "test_support.h"

namespace {

using sample_family_runs::sample_arguments;
using sample_family_runs::sample_folder;
using sample_family_runs::written_files;
using stemma_runs::expect_file;
using stemma_runs::run;

// STEMMA.CFG holds the defaults with the save-file name "A.TRE".
TEST(stemma_configuration, a_whole_file_is_taken_a_cut_or_longer_one_is_refused_and_the_start_goes_on) {
  const std::string whole = stemma_runs::data("named.cfg");
  // Guards the cases below, which are built from this size: if the sample changed, the byte
  // offsets used in this file would need another look.
  ASSERT_EQ(whole.size(), 171u);
  std::vector<std::string> files = {whole + "garbage"};
  // Lengths 0 to 170 give 171 cut files, the empty one included; with the 178-byte one that makes
  // 172 runs, each in a fresh folder.
  for (std::size_t length = 0; length < whole.size(); ++length) files.push_back(whole.substr(0, length));
  for (const std::string& configuration : files) {
    SCOPED_TRACE("STEMMA.CFG of " + std::to_string(configuration.size()) + " bytes");
    sample_folder folder;
    test_support::write_file(folder / "STEMMA.CFG", configuration);
    auto result = run(folder, sample_arguments(), "SUSAN\n");
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(result.err, "Error reading file STEMMA.CFG\n");
    // The name SUSAN.TRE, not A.TRE, shows that nothing of a refused file is kept, even when only
    // its last byte is missing.
    expect_file(folder, "SUSAN.TRE", "susan.tre");
    EXPECT_EQ(test_support::read_file(folder / "STEMMA.CFG"), configuration) << "the file is left as it was";
  }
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
  // A bare /f clears the name A.TRE taken from the file, so the diagram is named after its
  // identifier again.
  auto result = run(folder, sample_arguments({"/f"}), "SUSAN\n");
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(written_files(folder), (std::vector<std::string>{"STEMMA.CFG", "SUSAN.TRE"}));
}

TEST(stemma_configuration, a_save_file_name_with_a_folder_in_it_is_dropped_and_the_diagram_named_as_by_default) {
  sample_folder folder;
  ASSERT_EQ(::mkdir((folder / "sub").c_str(), 0755), 0);
  std::string configuration = stemma_runs::data("named.cfg");
  // The last 8 bytes are a two-byte length, low byte first, and "A.TRE" with its closing zero (2 +
  // 6). The new name takes 9 characters and a zero, hence the length 0x0a. The explicit count 2 is
  // needed because the length itself holds a zero byte, which would end a plain C string.
  configuration.replace(configuration.size() - 8, 8, std::string("\x0a\x00", 2) + "sub/A.TRE" + '\0');
  test_support::write_file(folder / "STEMMA.CFG", configuration);
  auto result = run(folder, sample_arguments(), "SUSAN\n");
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.err, "Save-file name in STEMMA.CFG is not a plain file name\n");
  expect_file(folder, "SUSAN.TRE", "susan.tre");
  // The name is dropped whole: the diagram goes neither into sub nor under the name A.TRE.
  EXPECT_EQ(test_support::folder_names(folder / "sub"), std::vector<std::string>{});
}

TEST(stemma_configuration, a_file_of_another_version_is_refused) {
  sample_folder folder;
  std::string other = stemma_runs::data("named.cfg");
  // Turns the version at the head of the file from 1.2 into 1.3. The size stays right, so the
  // refusal comes with the version message and not the reading error.
  other[2] = '3';
  test_support::write_file(folder / "STEMMA.CFG", other);
  auto result = run(folder, sample_arguments(), "SUSAN\n");
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.err, "STEMMA.CFG is not correct for this version of STEMMA\n");
  expect_file(folder, "SUSAN.TRE", "susan.tre");
}

}  // namespace
