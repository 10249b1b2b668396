// make deb: the Debian package that CPack makes of this build, made into a
// scratch folder, extracted into a scratch root with dpkg-deb, its
// programs run from there, and checked by lintian. Where a tool is missing
// the test says so and is skipped (scripts/debian-packages has them all).
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

const std::vector<std::string> programs = {"stemma", "picshow", "hardpic", "sidejoin", "stackpic", "reframe"};

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

class debian_package : public testing::Test {
 protected:
  test_support::scratch_folder made;
  std::string package;

  void SetUp() override {
    for (const char* tool : {CPACK_PROGRAM, DPKG_DEB_PROGRAM, LINTIAN_PROGRAM})
      if (std::string(tool).empty() || std::string(tool).find("NOTFOUND") != std::string::npos)
        GTEST_SKIP() << "cpack, dpkg-deb (dpkg) and lintian are needed to make and check the package";
    // As make deb runs it, but into the scratch folder.
    const test_support::run_result result = test_support::run(
        CPACK_PROGRAM, {"-G", "DEB", "--config", std::string(BUILD_FOLDER) + "/CPackConfig.cmake", "-B", made.path()});
    ASSERT_EQ(result.exit_status, 0) << result.out << result.err;
    for (const auto& entry : std::filesystem::directory_iterator(made.path()))
      if (entry.path().extension() == ".deb") package = entry.path().string();
    ASSERT_FALSE(package.empty()) << result.out;
  }

  std::string field(const std::string& name) const {
    return test_support::run(DPKG_DEB_PROGRAM, {"-f", package, name}).out;
  }
};

// One package is made for the three checks: several made at once from one
// build would share its install manifests.
TEST_F(debian_package, is_named_stemma_runs_from_a_scratch_root_and_passes_lintian) {
  SCOPED_TRACE("named stemma, depending on the libraries its programs use");
  EXPECT_EQ(std::filesystem::path(package).filename().string().rfind("stemma_1.3_", 0), 0u) << package;
  EXPECT_EQ(field("Package"), "stemma\n");
  EXPECT_EQ(field("Version"), "1.3\n");
  const std::string depends = field("Depends");
  for (const char* library : {"libc6", "libstdc++6", "libpng16-16", "libncursesw6"})
    EXPECT_TRUE(contains(depends, library)) << library << " in " << depends;

  SCOPED_TRACE("extracted into a scratch root, every program runs from there");
  test_support::scratch_folder root;
  const test_support::run_result extracted = test_support::run(DPKG_DEB_PROGRAM, {"-x", package, root.path()});
  ASSERT_EQ(extracted.exit_status, 0) << extracted.err;
  for (const std::string& program : programs) {
    const std::string installed = root / ("usr/bin/" + program);
    const test_support::run_result result = test_support::run(installed, {"--version"});
    EXPECT_EQ(result.exit_status, 0) << program << result.err;
    EXPECT_EQ(result.out, program + " 1.3\n");
    EXPECT_EQ(test_support::elf_sections_of_debugging(installed), "") << program << " is stripped";
    EXPECT_TRUE(test_support::file_exists(root / ("usr/share/man/man1/" + program + ".1.gz"))) << program;
  }
  for (const char* document : {"copyright", "changelog.gz", "examples/FAMILY.DAT", "examples/FAMILY.KEY"})
    EXPECT_TRUE(test_support::file_exists(root / (std::string("usr/share/doc/stemma/") + document))) << document;

  SCOPED_TRACE("lintian finds no error and no warning");
  // lintian leaves a cache folder of its own in TMPDIR: the test's, removed with it.
  test_support::scratch_folder lintian_temporaries;
  test_support::run_options in_scratch;
  in_scratch.environment["TMPDIR"] = lintian_temporaries.path();
  const test_support::run_result checked =
      test_support::run(LINTIAN_PROGRAM, {"--no-cfg", "--fail-on", "error,warning", package}, in_scratch);
  EXPECT_EQ(checked.exit_status, 0) << checked.out << checked.err;
  EXPECT_FALSE(contains(checked.out, "E: ")) << checked.out;
  EXPECT_FALSE(contains(checked.out, "W: ")) << checked.out;
}

}  // namespace
