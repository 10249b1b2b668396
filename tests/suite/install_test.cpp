// What make install puts in place once the programs are built: the six
// programs (stripped) and their manual pages under the prefix, inside
// DESTDIR, with the sample family and its key; the programs runnable from
// there and every page formatted without a warning.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

const std::vector<std::string> programs = {"stemma", "picshow", "hardpic", "sidejoin", "stackpic", "reframe"};
const std::string prefix = "/opt/stemma";

// The fixture installs afresh for each test, so no test sees what another left. A failed ASSERT in
// SetUp makes GoogleTest skip the test body, so the bodies can rely on a complete install.
class installed_suite : public testing::Test {
 protected:
  test_support::scratch_folder destdir;

  void SetUp() override {
    test_support::run_options options;
    // CMake puts DESTDIR in front of the absolute prefix, so nothing is written to the real
    // /opt/stemma.
    options.environment["DESTDIR"] = destdir.path();
    // As make install runs it.
    const test_support::run_result result =
        test_support::run(CMAKE_PROGRAM, {"--install", BUILD_FOLDER, "--prefix", prefix, "--strip"}, options);
    ASSERT_EQ(result.exit_status, 0) << result.out << result.err;
  }

  // The prefix brings its own leading slash, and path must have none: "bin/stemma" becomes DESTDIR
  // + "/opt/stemma/bin/stemma".
  std::string installed(const std::string& path) const { return destdir.path() + prefix + "/" + path; }
};

std::string manual_page(const std::string& program) { return "share/man/man1/" + program + ".1"; }

TEST_F(installed_suite, puts_the_programs_and_their_manual_pages_under_the_prefix_inside_destdir) {
  // Whole lists are compared, so a file too many fails the test just as a missing one does.
  std::vector<std::string> expected, found;
  for (const std::string& program : programs) {
    expected.push_back(prefix + "/bin/" + program);
    expected.push_back(prefix + "/" + manual_page(program));
  }
  for (const char* example : {"FAMILY.DAT", "FAMILY.KEY", "CODES.DAT", "CODES.KEY"})
    expected.push_back(prefix + "/share/doc/stemma/examples/" + example);
  // Cutting off the length of the DESTDIR path leaves the slash that begins the prefix, as in
  // "/opt/stemma/bin/picshow", the form the expected names have.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(destdir.path()))
    if (!entry.is_directory()) found.push_back(entry.path().string().substr(destdir.path().size()));
  // Directory iteration has no set order, so both lists are sorted before they are compared.
  std::sort(expected.begin(), expected.end());
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, expected);

  for (const std::string& program : programs) {
    const test_support::run_result result = test_support::run(installed("bin/" + program), {"--version"});
    EXPECT_EQ(result.exit_status, 0) << program;
    EXPECT_EQ(result.out, program + " 1.3\n");
    // The built program must still have its debugging sections, or finding none in the installed
    // one would prove nothing about --strip.
    EXPECT_NE(test_support::elf_sections_of_debugging(std::string(BUILD_FOLDER) + "/bin/" + program), "")
        << program << " as built has its symbols";
    EXPECT_EQ(test_support::elf_sections_of_debugging(installed("bin/" + program)), "") << program << " is stripped";
    struct stat page {};
    // The mode below means something only if stat succeeded, hence ASSERT. The mask 0777 then
    // drops the file type bits.
    ASSERT_EQ(::stat(installed(manual_page(program)).c_str(), &page), 0) << program;
    EXPECT_EQ(page.st_mode & 0777, 0644u) << program;
  }
}

// The characters of a line of UTF-8 text.
std::size_t characters(const std::string& line) {
  // Bytes of the form 10xxxxxx continue a character and are not counted: "é" is C3 A9 and counts
  // once. This gives code points, not bytes.
  return std::size_t(std::count_if(line.begin(), line.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

TEST_F(installed_suite, the_examples_are_the_sample_family_and_its_key_and_draw) {
  const std::string examples = installed("share/doc/stemma/examples");
  // The pedigree is compared byte for byte; the key is checked through what stemma draws from it.
  EXPECT_EQ(test_support::read_file(examples + "/FAMILY.DAT"),
            test_support::read_file(std::string(STEMMA_SAMPLES) + "/FAMILY.DAT"));
  // The run works on copies, so the file it writes lands here and not among the installed
  // examples.
  test_support::scratch_folder work;
  for (const char* example : {"FAMILY.DAT", "FAMILY.KEY"})
    test_support::write_file(work / example, test_support::read_file(examples + "/" + example));
  test_support::run_options options;
  options.folder = work.path();
  // The script gives the key file to read and then KEY.TRE, the output that is read back below.
  test_support::write_file(work / "keys.txt", "m Enter \"FAMILY.KEY\" Enter \"KEY.TRE\" Enter q Enter");
  options.environment["STEMMA_KEYS"] = work / "keys.txt";
  const test_support::run_result result =
      test_support::run(installed("bin/stemma"), {"FAMILY.DAT", "/m", "/p0", "/e0"}, options);
  EXPECT_EQ(result.exit_status, 0) << result.err;
  const std::string key = test_support::read_file(work / "KEY.TRE");
  for (const char* text : {"Key to symbols", "Unaffected", "Affected, deceased"})
    EXPECT_NE(key.find(text), std::string::npos) << text << " in\n" << key;
}

TEST_F(installed_suite, every_manual_page_formats_without_a_warning_in_80_columns_and_names_its_program) {
  for (const std::string& program : programs) {
    const std::string page = installed(manual_page(program));
    // Plain text (no bold or underline), 80 columns, every warning on.
    const test_support::run_result formatted =
        test_support::run(GROFF, {"-man", "-Tutf8", "-ww", "-rLL=80n", "-P-cbu", page});
    EXPECT_EQ(formatted.exit_status, 0) << page;
    // groff can warn and still exit with 0, so its standard error has to be empty too.
    EXPECT_EQ(formatted.err, "") << page;
    // An empty result would pass the other checks, so a heading must be present.
    EXPECT_NE(formatted.out.find("EXIT STATUS"), std::string::npos) << page;
    std::size_t start = 0;
    // The condition finds the next newline and the step moves past it; text after the last newline
    // is not measured.
    for (std::size_t end; (end = formatted.out.find('\n', start)) != std::string::npos; start = end + 1) {
      const std::string line = formatted.out.substr(start, end - start);
      EXPECT_LE(characters(line), 80u) << page << ": " << line;
    }
    // The NAME line as whatis and apropos read it.
    const test_support::run_result named = test_support::run(LEXGROG, {page});
    EXPECT_EQ(named.exit_status, 0) << page;
    // rfind from position 0 can match only at the start, so 0 means that the output begins with
    // this text and npos that it does not.
    EXPECT_EQ(named.out.rfind(page + ": \"" + program + " - ", 0), 0u) << named.out;
  }
}

}  // namespace
