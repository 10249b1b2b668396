// The exit status of a run that could not do all it was asked.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "sample_family_runs.h"
#include "stemma_runs.h"
#include "test_support.h"

namespace {

using sample_family_runs::sample_arguments;
using sample_family_runs::sample_folder;
using sample_family_runs::written_files;
using stemma_runs::run;

// A run that could not do all it was asked goes on to its end, then ends
// with status 1; standard error has said what failed.
TEST(stemma_exit_status, a_diagram_or_an_output_that_failed_makes_the_status_1_at_the_end) {
  const struct {
    const char* what;
    std::vector<std::string> arguments;
    std::map<std::string, std::string> environment;
    // Shell text added to the end of the command, empty when standard output is to be captured as
    // usual.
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
    // Two identifiers show that a failure does not end the run: with memory short, the same
    // message must come twice, once for each picture.
    options.input = "GEORGE\nSUSAN\n";
    options.environment = c.environment;
    // Set after the case's own environment is copied, so these two values hold in each case.
    options.environment["STEMMA_SCREEN"] = "none";
    options.environment["STEMMA_DISPLAY"] = "none";
    // After -c and the script, sh takes the next argument as $0, here the path of stemma, and the
    // rest as "$@", quoted so that each stays one argument. With exec stemma replaces the shell,
    // and the status seen is its own.
    std::string script = "exec \"$0\" \"$@\"";
    script += c.redirection;
    std::vector<std::string> arguments{"-c", script, test_support::program_path("stemma")};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    auto result = test_support::run("/bin/sh", arguments, options);
    EXPECT_EQ(result.exit_status, c.status) << result.err;
    EXPECT_EQ(result.err, c.error);
    // With the full device both diagrams are still complete files; only the echo was lost, and
    // that alone makes the status 1.
    EXPECT_EQ(written_files(folder), c.files);
  }
}

}  // namespace
