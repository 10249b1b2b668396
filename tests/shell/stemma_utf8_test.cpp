// Pedigree files, key files and file names of today's systems, in UTF-8, run
// through the real stemma: inside they are code page 437, so pictures,
// screens and text diagram files are those of the same family written in
// code page 437 ("?" where it lacks a character), while SVG drawings, the
// echo on standard output and saved files carry the characters as written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "stemma_runs.h"
#include "test_support.h"

namespace {

using stemma_runs::contains;
using stemma_runs::run;
using test_support::read_file;
using test_support::scratch_folder;
using test_support::write_file;

// One DAT record as stemma writes it: identifier, gender and diagnosis,
// parents, the text lines given and empty ones for the rest, the separator.
std::string record(const std::string& id, const std::string& gender, const std::string& parents,
                   const std::vector<std::string>& lines = {}) {
  std::string text = id + "\r\n" + gender + "\r\n" + parents + "\r\n";
  for (std::size_t k = 0; k < 10; ++k) text += (k < lines.size() ? lines[k] : "") + "\r\n";
  return text + "\r\n";
}

// Jürgen and Małgorzata and their children Søren and Zoë, in UTF-8: ü, ó
// and ë are in code page 437, ł, ź and ø are not.
const std::string family_utf8 =
    record("Jürgen", "M,0", ",", {"b. 1950", "Müller"}) + record("Małgorzata", "F,1", ",", {"Łódź"}) +
    record("Søren", "M,101", "Jürgen,Małgorzata", {"ø"}) + record("Zoë", "F,0", "Jürgen,Małgorzata");
// The same family as a code page 437 file holds it, "?" for each character it lacks.
const std::string family_cp437 = record("J\x81rgen", "M,0", ",", {"b. 1950", "M\x81ller"}) +
                                 record("Ma?gorzata", "F,1", ",",
                                        {"?\xA2"
                                         "d?"}) +
                                 record("S?ren", "M,101", "J\x81rgen,Ma?gorzata", {"?"}) +
                                 record("Zo\x89", "F,0", "J\x81rgen,Ma?gorzata");

// The pedigree file, then the switches.
std::vector<std::string> with_switches(const std::string& file, const std::vector<std::string>& switches) {
  std::vector<std::string> all = {file};
  all.insert(all.end(), switches.begin(), switches.end());
  return all;
}

const std::map<std::string, std::string> utf8_locale = {{"LC_ALL", "C.UTF-8"}, {"STEMMA_DISPLAY", "none"}};
const std::map<std::string, std::string> c_locale = {{"LC_ALL", "C"}, {"STEMMA_DISPLAY", "none"}};

// The pictures: the bitmap font shows each character that code page 437 has
// (read back through Pillow from the PNG picture) and "?" for the others,
// as for the code page 437 twin; the SVG drawing has the characters as written.
TEST(stemma_utf8, pictures_show_code_page_437_and_svg_drawings_the_characters_written) {
  scratch_folder folder;
  write_file(folder / "utf8.dat", family_utf8);
  write_file(folder / "cp437.dat", family_cp437);
  const std::vector<std::string> wide = {"/sw40", "/gw40"};
  auto drawn = run(folder, with_switches("utf8.dat", wide), "/f*.png\nJürgen\n/f*.svg\nJürgen\n", "", utf8_locale);
  ASSERT_EQ(drawn.exit_status, 0) << drawn.err;
  EXPECT_EQ(drawn.err, "");
  auto twin = run(folder, with_switches("cp437.dat", wide), "/fTWIN.MSP\nJ\x81rgen\n", "", utf8_locale);
  ASSERT_EQ(twin.exit_status, 0) << twin.err;
  const test_support::pixels expected = test_support::pixels_from_msp(read_file(folder / "TWIN.MSP"));
  EXPECT_EQ(test_support::difference(expected, test_support::png_pixels_in_pillow(folder / "Jürgen.png")), "")
      << "the picture's name is the identifier as written";
  const std::string svg = read_file(folder / "Jürgen.svg");
  EXPECT_EQ(test_support::xml_faults(folder / "Jürgen.svg"), "");
  for (const char* text : {">b. 1950<", ">Müller<", ">Łódź<", ">ø<", ">gen<", ">ata<", ">ren<", ">Zoë<"})
    EXPECT_TRUE(contains(svg, text)) << text << " in\n" << svg;
  EXPECT_FALSE(contains(svg, ">?")) << svg;
  EXPECT_EQ(test_support::svg_disagreement(expected, test_support::render_svg(folder / "Jürgen.svg", 16)), "");
}

// The text diagram file is the twin's, byte for byte; the echo on standard
// output carries the characters written where the locale is UTF-8, and is
// the twin's code page 437 where it is not.
TEST(stemma_utf8, the_echo_carries_the_characters_written_and_the_diagram_file_is_code_page_437) {
  scratch_folder folder;
  write_file(folder / "utf8.dat", family_utf8);
  write_file(folder / "cp437.dat", family_cp437);
  const std::vector<std::string> text = {"/p0", "/e0", "/fTREE.TRE"};
  auto with = [&](const std::string& file) { return with_switches(file, text); };
  auto utf8 = run(folder, with("utf8.dat"), "Jürgen\n", "", utf8_locale);
  ASSERT_EQ(utf8.exit_status, 0) << utf8.err;
  const std::string from_utf8 = read_file(folder / "TREE.TRE");
  auto twin = run(folder, with("cp437.dat"), "J\x81rgen\n", "", utf8_locale);
  ASSERT_EQ(twin.exit_status, 0) << twin.err;
  EXPECT_EQ(stemma_runs::shown(from_utf8), stemma_runs::shown(read_file(folder / "TREE.TRE")));
  for (const char* shown : {"Jürgen M", "Małgorzata F", "Søren M", "Zoë F", "Müller", "Łódź"})
    EXPECT_TRUE(contains(utf8.out, shown)) << shown << " in\n" << utf8.out;
  EXPECT_TRUE(contains(twin.out, "Ma?gorzata F")) << twin.out;

  auto plain_utf8 = run(folder, with("utf8.dat"), "Jürgen\n", "", c_locale);
  auto plain_twin = run(folder, with("cp437.dat"), "J\x81rgen\n", "", c_locale);
  EXPECT_EQ(stemma_runs::shown(plain_utf8.out), stemma_runs::shown(plain_twin.out));
}

// Иван, Мария, Петр and Анна all show as "????": linking, the prompt and
// the names of the diagram files tell them apart by what they stand for,
// so the family is linked as written, without a message.
TEST(stemma_utf8, names_that_show_alike_are_told_apart) {
  scratch_folder folder;
  write_file(folder / "family.dat", record("Иван", "M,0", ",") + record("Мария", "F,0", ",") +
                                        record("Петр", "M,0", "Иван,Мария") + record("Анна", "F,1", "Иван,Мария"));
  auto result = run(folder, {"family.dat", "/p0", "/e0"}, "Иван\nАнна\n", "", utf8_locale);
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.err, "") << "no parent added, none of the wrong sex";
  EXPECT_TRUE(test_support::file_exists(folder / "Иван.TRE"));
  EXPECT_TRUE(test_support::file_exists(folder / "Анна.TRE"));
  const std::string ivan = read_file(folder / "Иван.TRE");
  EXPECT_EQ(std::count(ivan.begin(), ivan.end(), '?'), 4 + 5 + 4 + 4) << "each name shown as its ?s";
  for (const char* shown : {"Иван M", "Мария F", "Петр M", "Анна F"})
    EXPECT_TRUE(contains(result.out, shown)) << shown << " in\n" << result.out;
}

// A UTF-8 file read and saved unchanged is the same file byte for byte. An
// edit keeps the characters of every field it leaves alone; a field the
// user changes is the text shown, its "?" then question marks.
TEST(stemma_utf8, a_utf8_file_saved_unchanged_is_the_same_and_an_edit_keeps_the_fields_left_alone) {
  scratch_folder folder;
  write_file(folder / "family.dat", family_utf8);
  const std::string keys =
      "s Enter Ctrl-Home \"SAME.DAT\" Enter"
      "  a Enter e Enter Enter Down Down Enter Down Down Ctrl-End \"1\" F10 Space"
      "  Enter Up Enter Down Down Down Down Down End \"!\" F10 Space Esc Esc"
      "  s Enter Ctrl-Home \"EDITED.DAT\" Enter q Enter";
  auto result = run(folder, {"family.dat", "/m"}, "", keys, utf8_locale);
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(read_file(folder / "SAME.DAT"), family_utf8);
  const std::string edited =
      record("Jürgen", "M,0", ",", {"b. 1950", "Müller"}) + record("Małgorzata", "F,1", ",", {"?ód?!"}) +
      record("Søren", "M,1", "Jürgen,Małgorzata", {"ø"}) + record("Zoë", "F,0", "Jürgen,Małgorzata");
  EXPECT_EQ(read_file(folder / "EDITED.DAT"), edited);
}

// A file that is not UTF-8 through and through (a code page 437 byte 0x81
// after a sequence that UTF-8 would explain) is read as code page 437, and
// written back as it was.
TEST(stemma_utf8, a_file_not_all_utf8_is_code_page_437_as_ever) {
  scratch_folder folder;
  const std::string mixed = record("ANNA", "F,0", ",", {"J\xC3\xBCrgen"}) + record("M\x81LLER", "M,0", ",");
  write_file(folder / "mixed.dat", mixed);
  auto result = run(folder, {"mixed.dat", "/m", "/p0", "/e0"}, "", "s Enter Ctrl-Home \"BACK.DAT\" Enter q Enter");
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(read_file(folder / "BACK.DAT"), mixed);
  auto drawn = run(folder, {"mixed.dat", "/p0", "/e0"}, "ANNA\n", "", utf8_locale);
  EXPECT_EQ(drawn.exit_status, 0) << drawn.err;
  EXPECT_TRUE(contains(drawn.out, "J├╝rgen")) << drawn.out;
  EXPECT_TRUE(contains(read_file(folder / "ANNA.TRE"), "J\xC3\xBCrgen"));
}

// A key file in UTF-8: its texts as written in the SVG drawing and the echo,
// its picture the one of its code page 437 twin.
TEST(stemma_utf8, a_utf8_key_file_draws_as_its_code_page_437_twin_and_speaks_as_written) {
  scratch_folder folder;
  write_file(folder / "key.txt", "Schlüssel Łódź\n0 Gesund\n1 Krank ø\n");
  write_file(folder / "twin.txt",
             "Schl\x81ssel ?\xA2"
             "d?\n0 Gesund\n1 Krank ?\n");
  const std::string keys =
      "m Enter \"key.txt\" Enter \"KEY.MSP\" Enter Esc"
      "  m Enter Ctrl-Home \"key.txt\" Enter Ctrl-Home \"KEY.svg\" Enter Esc"
      "  m Enter Ctrl-Home \"twin.txt\" Enter Ctrl-Home \"TWIN.MSP\" Enter Esc q Enter";
  auto result = run(folder, {"/m"}, "", keys, utf8_locale);
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(read_file(folder / "KEY.MSP"), read_file(folder / "TWIN.MSP"));
  const std::string svg = read_file(folder / "KEY.svg");
  EXPECT_TRUE(contains(svg, ">Schlüssel Łódź<")) << svg;
  EXPECT_TRUE(contains(svg, ">Krank ø<")) << svg;
  auto text_key = run(folder, {"/m", "/p0", "/e0"}, "", "m Enter \"key.txt\" Enter \"0\" Enter q Enter", utf8_locale);
  EXPECT_EQ(text_key.exit_status, 0) << text_key.err;
  EXPECT_TRUE(contains(text_key.out, "Schlüssel Łódź")) << text_key.out;
  EXPECT_TRUE(contains(text_key.out, "Krank ø")) << text_key.out;
}

// File names with bytes of 128 and more are shown whole in the list and the
// name box (a UTF-8 name as its characters where the locale is UTF-8, any
// other as its bytes), and opened and saved by their own bytes.
TEST(stemma_utf8, file_names_are_shown_whole_and_opened_by_their_bytes) {
  scratch_folder folder;
  write_file(folder / "Müller.dat", family_utf8);
  write_file(folder / "M\xFCller.dat", family_cp437);
  std::filesystem::create_directory(folder / "shots");
  const std::string before = read_file(folder / "Müller.dat");
  // Müller.dat chosen from the list, then saved under the name offered.
  const std::string keys =
      "l Enter Enter Ctrl-Home \"*.dat\" Enter Enter"
      "  s Enter Enter q Enter";
  auto environment = utf8_locale;
  environment["STEMMA_SNAPSHOT"] = folder / "shots";
  auto result = run(folder, {}, "", keys, environment);
  EXPECT_EQ(result.exit_status, 0) << result.err;
  const std::string shots = stemma_runs::all_snapshots(folder / "shots");
  EXPECT_TRUE(contains(shots, "║Mⁿller.dat       ║")) << "a Latin-1 name, as its code page 437 bytes";
  EXPECT_TRUE(contains(shots, "║Müller.dat       ║")) << shots;
  EXPECT_TRUE(contains(shots, "║║Müller.dat")) << "the name box";
  EXPECT_EQ(read_file(folder / "Müller.dat"), before) << "read and saved by its own bytes";
  std::vector<std::string> names = test_support::folder_names(folder.path());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Müller.dat", "M\xFCller.dat", "keys.txt", "shots"}));
}

}  // namespace
