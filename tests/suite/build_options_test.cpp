// The build's options as a fresh configure sees them: the fuzz build and a
// build without the tests configure where GoogleTest cannot be found, and
// leave the tests out.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

struct configured {
  test_support::run_result result;
  bool has_tests = false;
  bool has_fuzz_targets = false;
};

// Configures the sources in a scratch folder with GoogleTest out of reach.
configured configure(const test_support::scratch_folder& build, std::vector<std::string> options) {
  std::vector<std::string> arguments{"-S", SOURCE_FOLDER, "-B", build.path(), "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON"};
  arguments.insert(arguments.end(), options.begin(), options.end());
  configured seen;
  seen.result = test_support::run(CMAKE_PROGRAM, arguments);
  seen.has_tests = std::filesystem::exists(build / "tests");
  seen.has_fuzz_targets = std::filesystem::exists(build / "fuzz");
  return seen;
}

TEST(build_options, the_fuzz_build_needs_no_googletest_and_leaves_the_tests_out) {
  if (std::string(CLANG_C).empty() || std::string(CLANG_CXX).empty()) GTEST_SKIP() << "no clang to build fuzz targets";
  test_support::scratch_folder build;
  configured seen = configure(build, {"-DCMAKE_C_COMPILER=" CLANG_C, "-DCMAKE_CXX_COMPILER=" CLANG_CXX, "-DFUZZ=ON"});
  EXPECT_EQ(seen.result.exit_status, 0) << seen.result.out << seen.result.err;
  EXPECT_FALSE(seen.has_tests);
  EXPECT_TRUE(seen.has_fuzz_targets);
}

TEST(build_options, a_build_without_the_tests_needs_no_googletest) {
  test_support::scratch_folder build;
  configured seen = configure(build, {"-DSTEMMA_TESTS=OFF"});
  EXPECT_EQ(seen.result.exit_status, 0) << seen.result.out << seen.result.err;
  EXPECT_FALSE(seen.has_tests);
  EXPECT_FALSE(seen.has_fuzz_targets);
}

}  // namespace
