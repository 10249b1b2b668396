// Where the diagrams go: through links, into FIFOs and devices.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "sample_family_runs.h"
#include "stemma_runs.h"
#include "test_support.h"

namespace {

using sample_family_runs::sample_folder;
using sample_family_runs::written_files;
using stemma_runs::expect_file;
using stemma_runs::run;

// A diagram's name that is a symbolic link has the file it names replaced,
// and stays a link; a FIFO or a device is written into, and stays what it is.
TEST(stemma_outputs, a_link_is_followed_and_a_fifo_or_a_device_written_into) {
  sample_folder folder;
  // sh -c takes the argument after the script as $0, so "$0" is the path of stemma. Opening a FIFO
  // to write blocks until it has a reader, hence each cat starts first, in the background; wait
  // then lets it copy everything before the next run uses the same FIFO. The text runs send their
  // echo to /dev/null, which leaves only the status lines on standard output.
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
  // A FIFO replaced by a plain file would leave its cat blocked in open and the script stuck in
  // wait; the limit bounds that.
  options.timeout_seconds = 30;
  auto result = test_support::run("/bin/sh", {"-c", script, test_support::program_path("stemma")}, options);
  // $? after a pipeline is the status of its last command, here stemma.
  EXPECT_EQ(result.out,
            "link to a picture: 0\npicture into a FIFO: 0\nfrom the work file into a FIFO: 0\nlink to a diagram: 0\n"
            "diagram into a FIFO: 0\n"
            "diagram into a full device: 1\n");
  // The whole of standard error is compared, so the five runs that succeed must print nothing
  // there. /dev/full opens normally and fails each write with ENOSPC; the message gives the link's
  // name, not the device's.
  EXPECT_EQ(result.err, "Could not write the diagram file FULL.TRE: No space left on device\n");
  namespace fs = std::filesystem;
  // is_symlink looks at the name itself, so a regular file renamed over the link would fail here.
  for (const char* link : {"LINK.MSP", "LINK.TRE", "FULL.TRE"}) EXPECT_TRUE(fs::is_symlink(folder / link)) << link;
  for (const char* fifo : {"PIPE.MSP", "PIPE.TRE"}) EXPECT_TRUE(fs::is_fifo(folder / fifo)) << fifo;
  const std::string picture = stemma_runs::data("susan.msp");
  EXPECT_TRUE(test_support::read_file(folder / "real/SUSAN.MSP") == picture);
  EXPECT_TRUE(test_support::read_file(folder / "piped.msp") == picture);
  EXPECT_TRUE(test_support::read_file(folder / "worked.msp") == picture);
  expect_file(folder, "real/SUSAN.TRE", "susan.tre");
  expect_file(folder, "piped.tre", "susan.tre");
  // Exact listings, here and below, also catch a temporary file left beside the link or its
  // target.
  EXPECT_EQ(test_support::folder_names(folder / "real"), (std::vector<std::string>{"SUSAN.MSP", "SUSAN.TRE"}));
  EXPECT_EQ(written_files(folder), (std::vector<std::string>{"FULL.TRE", "LINK.MSP", "LINK.TRE", "PIPE.MSP", "PIPE.TRE",
                                                             "piped.msp", "piped.tre", "real", "worked.msp"}));
}

}  // namespace
