// stemma's Make key as a user runs it from the main menu, keys from a key
// script: the key pictures read back with Pillow, each key symbol compared
// with the symbol that the same diagnosis gives a person in a pedigree
// picture drawn by the same stemma, and one key picture made once, looked
// at and kept.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "peer_pictures.h"
#include "stemma_runs.h"
#include "test_support.h"

namespace {

using stemma_runs::data_path;
using test_support::pixels;
using test_support::read_file;
using test_support::scratch_folder;

// The default sizes: symbols 24 x 24 pixels with gaps of 16 after them;
// a key has no text lines, so key line i (from 1) stands 40 i rows down.
constexpr int symbol_size = 24;
constexpr int pair_width = 40;
constexpr int key_row_height = 40;
// A square's death mark reaches two rows below the symbol.
constexpr int mark_reach = 2;

pixels pillow_pixels(const std::string& path) {
  auto dump = test_support::run("/usr/bin/python3", {PILLOW_MSP_SCRIPT, "dump", path});
  EXPECT_EQ(dump.exit_status, 0) << dump.err;
  std::istringstream in(dump.out);
  pixels p;
  in >> p.width >> p.height;
  std::string row;
  while (in >> row) {
    std::vector<bool> bits;
    for (char c : row) bits.push_back(c == '1');
    p.rows.push_back(bits);
  }
  EXPECT_EQ(int(p.rows.size()), p.height) << path;
  return p;
}

pixels part(const pixels& p, int left, int top, int width, int height) {
  pixels cut = test_support::blank_pixels(width, height);
  for (int r = 0; r < height; ++r)
    for (int x = 0; x < width; ++x) cut.rows[std::size_t(r)][std::size_t(x)] = p.at(left + x, top + r);
  return cut;
}

// A person's symbol with its gap and the rows under it that a death mark reaches.
pixels symbol_of(const pixels& p, int top) { return part(p, 0, top, pair_width, symbol_size + mark_reach); }

std::string key_text(const std::vector<int>& diagnoses, const std::string& title = "") {
  std::string text = title.empty() ? "" : title + "\n";
  for (int d : diagnoses) text += std::to_string(d) + " Class " + std::to_string(d % 100) + "\n";
  return text;
}

// The keys made in turn from the main menu: each key file typed, then its output name.
std::string make_key_script(const std::vector<std::pair<std::string, std::string>>& keys) {
  std::string script;
  for (const auto& [key, output] : keys)
    script += "m Enter Ctrl-Home \"" + key + "\" Enter Ctrl-Home \"" + output + "\" Enter Esc ";
  return script + "q Enter";
}

// Each diagnosis drawn at the prompt as a man alone, D<diagnosis>.MSP.
void draw_persons(const scratch_folder& folder, const std::vector<int>& diagnoses,
                  const std::vector<std::string>& switches) {
  std::string pedigree, ids;
  for (int d : diagnoses) {
    pedigree += stemma_runs::dat_record("D" + std::to_string(d), "M," + std::to_string(d));
    ids += "D" + std::to_string(d) + "\n";
  }
  test_support::write_file(folder / "PERSONS.DAT", pedigree);
  std::vector<std::string> arguments{"PERSONS.DAT"};
  arguments.insert(arguments.end(), switches.begin(), switches.end());
  auto result = stemma_runs::run(folder, arguments, ids);
  ASSERT_EQ(result.exit_status, 0) << result.err;
}

pixels person_symbol(const scratch_folder& folder, int diagnosis) {
  return symbol_of(test_support::pixels_from_msp(read_file(folder / ("D" + std::to_string(diagnosis) + ".MSP"))), 0);
}

// Every class and the death mark on a shaded symbol, under a title (a first
// line with the number 0 would be the title itself).
const std::vector<int> eleven = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 105};
const std::string classes = "Every class";
// The other dead classes, and a class beyond 9, without a title.
const std::vector<int> ten = {100, 101, 102, 103, 104, 106, 107, 108, 109, 12};

// The key of the diagnoses (under the title, if any) drawn from the main menu as KEY.MSP.
pixels make_key(const scratch_folder& folder, const std::vector<std::string>& switches,
                const std::vector<int>& diagnoses, const std::string& title = "") {
  test_support::write_file(folder / "KEY.TXT", key_text(diagnoses, title));
  auto result = stemma_runs::run(folder, switches, "", make_key_script({{"KEY.TXT", "KEY.MSP"}}));
  EXPECT_EQ(result.exit_status, 0) << result.err;
  return pillow_pixels(folder / "KEY.MSP");
}

void expect_symbols_of_persons(const pixels& key, const std::vector<int>& diagnoses, const scratch_folder& persons,
                               const std::string& what) {
  for (std::size_t i = 0; i < diagnoses.size(); ++i) {
    const int top = key_row_height * int(i + 1);
    EXPECT_EQ(test_support::difference(person_symbol(persons, diagnoses[i]), symbol_of(key, top)), "")
        << what << ": key line " << i + 1 << ", diagnosis " << diagnoses[i];
  }
}

TEST(stemma_keys, key_symbols_are_the_symbols_of_persons_with_the_same_diagnoses_in_their_places) {
  scratch_folder folder;
  std::vector<int> all = eleven;
  all.insert(all.end(), ten.begin(), ten.end());
  draw_persons(folder, all, {});

  for (const auto& [diagnoses, title] : {std::pair{eleven, classes}, std::pair{ten, std::string()}}) {
    SCOPED_TRACE(title.empty() ? "no title" : title);
    const pixels key = make_key(folder, {}, diagnoses, title);
    ASSERT_EQ(key.width, 640) << "a key is as wide as the screen";
    // With the settings' 6 generations: a key picture is drawn with 12.
    ASSERT_EQ(key.height, key_row_height * int(diagnoses.size() + 1)) << "a row for the title, one per key line";
    expect_symbols_of_persons(key, diagnoses, folder, "the same diagnosis");
    // Between the symbols, and in the title row, the column of symbols is blank.
    for (std::size_t i = 0; i <= diagnoses.size(); ++i) {
      const int top = key_row_height * int(i);
      const int first_blank = i == 0 ? 0 : top + symbol_size + mark_reach;
      const pixels below = part(key, 0, first_blank, pair_width, top + key_row_height - mark_reach - first_blank);
      EXPECT_EQ(test_support::difference(test_support::blank_pixels(below.width, below.height), below), "")
          << "under key line " << i;
    }
    // Each text (and the title) stands beside the symbols, from the column after their gap.
    for (std::size_t i = 0; i <= diagnoses.size(); ++i) {
      const pixels text = part(key, pair_width, key_row_height * int(i), 640 - pair_width, key_row_height);
      const bool blank = text == test_support::blank_pixels(text.width, text.height);
      EXPECT_EQ(blank, i == 0 && title.empty()) << "text of key line " << i;
    }
  }
}

TEST(stemma_keys, concealed_sex_and_diagnosis_change_key_symbols_as_they_change_persons) {
  scratch_folder folder;
  std::vector<int> persons = eleven;
  persons.push_back(100);
  draw_persons(folder, persons, {});
  const pixels plain = make_key(folder, {}, eleven, classes);

  scratch_folder unknown_sex;
  draw_persons(unknown_sex, eleven, {"/u"});
  const pixels diamonds = make_key(unknown_sex, {"/u"}, eleven, classes);
  expect_symbols_of_persons(diamonds, eleven, unknown_sex, "/u");
  EXPECT_NE(test_support::difference(symbol_of(plain, key_row_height), symbol_of(diamonds, key_row_height)), "")
      << "/u: no square";

  scratch_folder no_diagnosis;
  draw_persons(no_diagnosis, eleven, {"/b"});
  const pixels unshaded = make_key(no_diagnosis, {"/b"}, eleven, classes);
  expect_symbols_of_persons(unshaded, eleven, no_diagnosis, "/b");
  // The shading goes, the death mark stays.
  for (std::size_t i = 0; i < eleven.size(); ++i) {
    const int top = key_row_height * int(i + 1), undiagnosed = eleven[i] / 100 * 100;
    EXPECT_EQ(test_support::difference(person_symbol(folder, undiagnosed), symbol_of(unshaded, top)), "")
        << "/b: diagnosis " << eleven[i] << " drawn as " << undiagnosed;
  }
}

TEST(stemma_keys, a_key_file_chosen_from_the_list_is_shown_for_output_0_and_then_saved_as_the_kept_picture) {
  scratch_folder folder;
  test_support::write_file(folder / "KEY.TXT",
                           "Key to symbols\n0 Unaffected\n1 Affected\n2 Carrier\n3 Class 3\n4 Class 4\n5 Class 5\n"
                           "6 Class 6\n7 Class 7\n8 Class 8\n9 Class 9\n100 Unaffected, deceased\n");
  // The key file from the list of K* (KEY.TXT, then the key script keys.txt);
  // the output 0, shown until Esc.
  // Then again with the key file offered, under the name KEY.MSP.
  auto result = stemma_runs::run(folder, {}, "",
                                 "m Enter Enter Ctrl-Home \"K*\" Enter Enter \"0\" Enter Esc "
                                 "m Enter Enter Ctrl-Home \"KEY.MSP\" Enter Esc q Enter",
                                 {{"STEMMA_SNAPSHOT", folder.path()}});
  ASSERT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  stemma_runs::expect_picture(folder, "KEY.MSP", "key.msp");
  EXPECT_EQ(pillow_pixels(folder / "KEY.MSP"), test_support::pixels_from_msp(read_file(folder / "KEY.MSP")));

  // The two graphics screens shown: the key's top 448 rows (the screen above
  // its two bottom text lines), ink white on the black screen.
  std::vector<std::string> screens;
  for (const std::string& name : test_support::folder_names(folder.path()))
    if (name.ends_with(".pbm")) screens.push_back(name);
  ASSERT_EQ(screens.size(), 2u);
  const pixels key = test_support::pixels_from_msp(read_file(folder / "KEY.MSP"));
  ASSERT_EQ(key.height, 480);
  pixels view = part(key, 0, 0, 640, 448);
  for (auto& row : view.rows) row.flip();
  for (const std::string& name : screens) {
    const pixels screen = test_support::pixels_from_pbm(read_file(folder / name));
    EXPECT_EQ(test_support::difference(view, part(screen, 0, 0, 640, 448)), "") << name;
  }
  std::vector<std::string> written;
  for (const std::string& name : test_support::folder_names(folder.path()))
    if (!name.ends_with(".pbm") && !name.ends_with(".txt")) written.push_back(name);
  EXPECT_EQ(written, (std::vector<std::string>{"KEY.MSP", "KEY.TXT"})) << "nothing saved for the output 0";
}

TEST(stemma_keys, a_key_saved_under_a_name_ending_in_svg_or_png_is_a_drawing_or_picture_of_the_kept_one) {
  scratch_folder folder;
  test_support::write_file(folder / "KEY.TXT",
                           "Key to symbols\n0 Unaffected\n1 Affected\n2 Carrier\n3 Class 3\n4 Class 4\n5 Class 5\n"
                           "6 Class 6\n7 Class 7\n8 Class 8\n9 Class 9\n100 Unaffected, deceased\n");
  auto result = stemma_runs::run(folder, {}, "", make_key_script({{"KEY.TXT", "KEY.svg"}, {"KEY.TXT", "KEY.png"}}));
  ASSERT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_FALSE(test_support::file_exists(folder / "KEY.MSP"));
  stemma_runs::expect_png_of(folder, "KEY.png", "key.msp");
  EXPECT_EQ(test_support::xml_faults(folder / "KEY.svg"), "");
  EXPECT_EQ(test_support::svg_disagreement(test_support::pixels_from_msp(stemma_runs::data("key.msp")),
                                           test_support::render_svg(folder / "KEY.svg", 16)),
            "");
}

}  // namespace
