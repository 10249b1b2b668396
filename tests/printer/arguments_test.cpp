// The command line: which switch sets what (with its exact case rules), the
// names, the usage text, the printer chosen, and bad pictures.
#include <gtest/gtest.h>

#include "printer/hardpic.h"
#include "printer_runs.h"

namespace {

using namespace printer_runs;

// Checks the command line at two levels. Tables of arguments go straight to
// parse_hardpic_arguments and the settings are compared field by field; other tests run the whole
// program in a scratch folder and look at its exit status, its messages and the files it leaves.
// with builds the expected settings from the defaults, so a case names only what its switches
// change. header_claiming makes picture files whose header need not agree with the bytes that
// follow.
struct switch_case {
  std::vector<std::string> arguments;
  hardpic_settings expected;
};

// Takes a plain function pointer, so only lambdas that capture nothing can be passed.
hardpic_settings with(void (*change)(hardpic_settings&)) {
  hardpic_settings s;
  change(s);
  return s;
}

// Comparing field by field lets a failure name the setting. A new setting must be added here to be
// checked; asked is left out and tested on its own.
void expect_same(const hardpic_settings& a, const hardpic_settings& b, const std::string& where) {
  EXPECT_EQ(a.ibm, b.ibm) << where;
  EXPECT_EQ(a.portrait, b.portrait) << where;
  EXPECT_EQ(a.margin, b.margin) << where;
  EXPECT_EQ(a.line_spacing, b.line_spacing) << where;
  EXPECT_EQ(a.line_feed, b.line_feed) << where;
  EXPECT_EQ(a.high_resolution, b.high_resolution) << where;
  EXPECT_EQ(a.low_density, b.low_density) << where;
  EXPECT_EQ(a.postscript, b.postscript) << where;
  EXPECT_EQ(a.laserjet, b.laserjet) << where;
  EXPECT_EQ(a.form_feed, b.form_feed) << where;
  EXPECT_FLOAT_EQ(a.x_offset, b.x_offset) << where;
  EXPECT_FLOAT_EQ(a.y_offset, b.y_offset) << where;
  EXPECT_FLOAT_EQ(a.x_scale, b.x_scale) << where;
  EXPECT_FLOAT_EQ(a.y_scale, b.y_scale) << where;
  EXPECT_FLOAT_EQ(a.rotation, b.rotation) << where;
  EXPECT_EQ(a.picture, b.picture) << where;
  EXPECT_EQ(a.output, b.output) << where;
}

TEST(arguments, each_switch_sets_its_setting_by_its_case_rules) {
  test_support::scratch_folder folder;
  const std::string picture = folder / "pic.msp", output = folder / "new.ps";
  // No file can have a name this long, so it is a switch on any machine.
  const std::string unknown_switch = "/x" + std::string(300, 'x');
  // A two-letter switch counts only with both letters in the same case. "/PS" and "/ps" choose
  // PostScript, while "/Ps" falls back to the one letter P and sets portrait; "/Hp" and "/Ff" go
  // the same way. Letters left over after a one-letter switch are ignored, as in "/Iz". Numbers
  // are plain decimals: "nan", "0x10" and 1e99, which is too large for a float, all give 0. Of
  // three names the first is the picture and the last the output.
  const switch_case cases[] = {
      {{}, {}},
      {{"/PS"}, with([](hardpic_settings& s) { s.postscript = 1; })},
      {{"/ps"}, with([](hardpic_settings& s) { s.postscript = 1; })},
      {{"/PSX"}, with([](hardpic_settings& s) { s.postscript = 1; })},
      {{"/Ps"}, with([](hardpic_settings& s) { s.portrait = 1; })},
      {{"/p"}, with([](hardpic_settings& s) { s.portrait = 1; })},
      {{"/HP"}, with([](hardpic_settings& s) { s.laserjet = 1; })},
      {{"/Hp"}, with([](hardpic_settings& s) { s.high_resolution = 1; })},
      {{"/FF"}, with([](hardpic_settings& s) { s.form_feed = 1; })},
      {{"/ff"}, with([](hardpic_settings& s) { s.form_feed = 1; })},
      {{"/Ff"}, with([](hardpic_settings& s) { s.line_feed = 0; })},
      {{"/F0"}, with([](hardpic_settings& s) { s.line_feed = 0; })},
      {{"/f2"}, with([](hardpic_settings& s) { s.line_feed = 2; })},
      {{"/SX2"}, with([](hardpic_settings& s) { s.x_scale = 2; })},
      {{"/sx2"}, with([](hardpic_settings& s) { s.x_scale = 2; })},
      {{"/SY.5"}, with([](hardpic_settings& s) { s.y_scale = 0.5f; })},
      // Mixed case is no two-letter switch: S with the number "x2", which is none.
      {{"/Sx2"}, with([](hardpic_settings& s) { s.margin = 0; })},
      {{"/s4"}, with([](hardpic_settings& s) { s.margin = 4; })},
      {{"/S"}, with([](hardpic_settings& s) { s.margin = 0; })},
      {{"/S -3"}, with([](hardpic_settings& s) { s.margin = -3; })},
      {{"/L12"}, with([](hardpic_settings& s) { s.line_spacing = 12; })},
      {{"/Ox5"}, {}},
      {{unknown_switch}, {}},
      {{"/OX10"}, with([](hardpic_settings& s) { s.x_offset = 10; })},
      {{"/ox-2.5"}, with([](hardpic_settings& s) { s.x_offset = -2.5f; })},
      {{"/OY1.5e2"}, with([](hardpic_settings& s) { s.y_offset = 150; })},
      {{"/OYabc"}, with([](hardpic_settings& s) { s.y_offset = 0; })},
      {{"/OYnan"}, with([](hardpic_settings& s) { s.y_offset = 0; })},
      {{"/OY0x10"}, with([](hardpic_settings& s) { s.y_offset = 0; })},
      {{"/OY1e99"}, with([](hardpic_settings& s) { s.y_offset = 0; })},
      {{"/RO90"}, with([](hardpic_settings& s) { s.rotation = 90; })},
      {{"/ro-45"}, with([](hardpic_settings& s) { s.rotation = -45; })},
      {{"/I", "/h", "/d"}, with([](hardpic_settings& s) { s.ibm = s.high_resolution = s.low_density = 1; })},
      {{"/Iz", "/Pq"}, with([](hardpic_settings& s) { s.ibm = s.portrait = 1; })},
      {{"pic.msp"}, with([](hardpic_settings& s) { s.picture = "pic.msp"; })},
      {{"/P", "pic.msp", "out.ps", "/PS"},
       with([](hardpic_settings& s) { s.picture = "pic.msp", s.output = "out.ps", s.portrait = s.postscript = 1; })},
      {{"a", "b", "c"}, with([](hardpic_settings& s) { s.picture = "a", s.output = "c"; })},
      // A name that begins with "/" in an existing folder is a path.
      {{picture, output},
       [&] {
         // Built in a lambda called on the spot, because the paths must be captured and with
         // cannot take a lambda that does so.
         hardpic_settings s;
         s.picture = picture, s.output = output;
         return s;
       }()},
  };
  for (const switch_case& c : cases) {
    std::string where;
    for (const auto& a : c.arguments) where += a + " ";
    expect_same(parse_hardpic_arguments(c.arguments), c.expected, where);
  }
}

// Compared whole, so the newline at the start and the lack of one at the end are part of what is
// expected.
const std::string usage_text =
    "\nHARDPIC v1.2  Usage:\nHARDPIC mspfile [outfile] [/I /P /Sx /Lx /F0 /H /D /PS /HP /OXx /OYx /SXx /SYx]";

TEST(arguments, no_name_gives_the_usage_text_and_exit_status_1) {
  test_support::scratch_folder folder;
  // The second case has switches but no name, which must count as no name at all.
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{}, {"/PS", "/P"}}) {
    auto result = run_hardpic(arguments, folder.path());
    EXPECT_EQ(result.exit_status, 1);
    EXPECT_EQ(result.err, usage_text);
    EXPECT_EQ(result.out, "");
  }
  EXPECT_EQ(test_support::folder_names(folder.path()), std::vector<std::string>{});
}

TEST(arguments, the_switches_choose_the_printer) {
  test_support::pixels picture = test_support::pattern_pixels(16, 9, 2);
  // Each case gives the first bytes of the print job. PostScript wins over "/HP", and "/HP" over
  // "/H". The letter A after an Escape is written \x41, since a hexadecimal escape would swallow
  // it as another digit. A prefix must not hold a zero byte, where the string made from it would
  // end.
  struct {
    std::vector<std::string> switches;
    std::string starts;
  } cases[] = {
      {{"/PS", "/HP"}, "%!"},
      {{"/HP", "/H"}, "\x1b&l0l6D\x1b*r0F\x1b&l0o0E\x1b*v0n10\x1b*c100G\x1b*v2T\x1b*t300R"},
      {{"/H"}, "\x1b\x41\x08\x1b\x4f      \x1b\x2a\x28"},
      {{}, "\x1b\x41\x08\x1b\x4f      \x1b\x2a\x01"},
  };
  for (const auto& c : cases) EXPECT_EQ(printed(picture, c.switches).substr(0, c.starts.size()), c.starts);
}

std::string header_claiming(int width, int height, const std::string& rows) {
  // Borrows the 32 header bytes of a real picture of 8 by 1 pixels and overwrites only the size,
  // low byte first: a width of 12 becomes 0C 00. The rows are added as given, so they may be fewer
  // than the header claims.
  std::string bytes = test_support::msp_bytes(test_support::blank_pixels(8, 1)).substr(0, 32);
  bytes[4] = char(width & 0xFF), bytes[5] = char(width >> 8);
  bytes[6] = char(height & 0xFF), bytes[7] = char(height >> 8);
  return bytes + rows;
}

TEST(arguments, bad_pictures_are_refused_with_a_message_and_nothing_is_printed) {
  // A picture of 16 by 4 needs 2 bytes a row, 8 in all, and gets 5. The one 12 pixels wide has all
  // its 4 bytes, so it is refused for its width alone, and with status 2 instead of 1.
  struct {
    const char* what;
    std::string file;
    int status;
    std::string message;
  } cases[] = {
      {"an empty file", "", 1, "File read failed in msp_file::msp_file()"},
      {"a file cut short", header_claiming(16, 4, std::string(5, '\xff')), 1, "bad.msp is cut short"},
      {"a huge header over a few bytes", header_claiming(65535, 65535, std::string(64, '\xff')), 1,
       "bad.msp is cut short"},
      {"no width", header_claiming(0, 5, ""), 1, "bad.msp holds no picture"},
      {"no height", header_claiming(16, 0, ""), 1, "bad.msp holds no picture"},
      {"a width that is not a multiple of 8", header_claiming(12, 2, std::string(4, '\xff')), 2,
       "bad.msp is 12 pixels wide: only pictures whose width is a multiple of 8 can be printed"},
  };
  for (const auto& c : cases) {
    for (const char* printer : {"/PS", "/HP", "/H", "/D"}) {
      test_support::scratch_folder folder;
      test_support::write_file(folder / "bad.msp", c.file);
      auto result =
          run_hardpic({"bad.msp", "out.prn", printer}, folder.path(), {{"STEMMA_PRINT_COMMAND", "cat > job"}});
      EXPECT_EQ(result.exit_status, c.status) << c.what;
      EXPECT_NE(result.err.find(c.message), std::string::npos) << c.what << ": " << result.err;
      EXPECT_EQ(test_support::folder_names(folder.path()), std::vector<std::string>{"bad.msp"}) << c.what;
    }
  }
  test_support::scratch_folder folder;
  auto missing = run_hardpic({"nothere.msp", "out.prn"}, folder.path());
  EXPECT_EQ(missing.exit_status, 1);
  EXPECT_EQ(missing.err, "Could not open nothere.msp\n");
}

TEST(arguments, a_line_spacing_that_is_no_byte_is_refused_for_dot_matrix_printers) {
  test_support::scratch_folder folder;
  put_picture(folder, "in.msp", test_support::pattern_pixels(16, 9, 2));
  // 300 is more than the 255 a byte can hold.
  auto result = run_hardpic({"in.msp", "out.prn", "/L300"}, folder.path());
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_NE(result.err.find("The line spacing /L300 does not fit"), std::string::npos) << result.err;
  EXPECT_FALSE(test_support::file_exists(folder / "out.prn"));
  // The same spacing does no harm with PostScript. This run comes last because it may write the
  // out.prn that must be absent above.
  EXPECT_EQ(run_hardpic({"in.msp", "out.prn", "/L300", "/PS"}, folder.path()).exit_status, 0);
}

TEST(arguments, help_or_version_anywhere_leaves_every_setting_at_its_default) {
  // The option stands in the middle, so the switch and the name before it must be undone as well
  // as those after it ignored.
  const hardpic_settings help = parse_hardpic_arguments({"/PS", "pic.msp", "--help", "out.ps", "/P"});
  EXPECT_EQ(help.asked, standard_option::help);
  expect_same(help, hardpic_settings{}, "--help");
  EXPECT_EQ(parse_hardpic_arguments({"--version", "--help"}).asked, standard_option::version);
  EXPECT_EQ(parse_hardpic_arguments({"pic.msp", "/PS"}).asked, standard_option::none);
}

}  // namespace
