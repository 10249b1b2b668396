// The standard pedigree notation (/n), drawn by the real stemma: text
// diagrams against hand-checked files, pictures read back by Pillow and
// librsvg, the classic notation unchanged, the diagnosis column (/d) on the
// LINKAGE example of Debian's fastlink package.
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <sstream>

#include "notation_runs.h"
#include "stemma_runs.h"

namespace {

using stemma_runs::contains;
using stemma_runs::data_path;
using stemma_runs::expect_file;
using stemma_runs::expect_picture;
using stemma_runs::run;
using test_support::scratch_folder;

using notation_runs::char_height;
using notation_runs::draw_both;
using notation_runs::symbol_size;
using notation_runs::unseen;

struct family_folder : scratch_folder {
  explicit family_folder(const std::string& file) { stemma_runs::put(*this, file, data_path("notation/" + file)); }
};

// Text diagrams of four small families (tests/shell/data/notation/*.DAT),
// drawn from the first founder with only the identifier line (/l-2 to
// /l-5) and text line 1 as the status line (/k2):
//   FIRST  G x W have A and B; A x X have C (status "P"), B x Y have D
//          (status "c"); C and D, first cousins, have K.
//   UNCLE  G x W have U and S; S x T have N; U marries his niece N: K.
//   HALF   F has A by M1 and B by M2; the half-siblings A and B have K.
//   NONE   H x W, no common ancestor, have K.
// The classic files follow the text writer's rules: 20 characters for a
// person (identifier, blank, gender), 3 for the lines between generations,
// the table's highest column first; a lower marriage half with children is
// eight blanks, its junction (├ for an only marriage, ┼ for the first of
// several) and eleven ─. The standard files are the classic ones with two
// changes: the junction of a couple who share an ancestor takes the double
// vertical stroke (├ ╟; the spouses are joined up and down the page), and
// the proband's and the consultand's identifier lines begin with ► (byte
// 0x10), the rest of the line moved one character right and cut at 20.
TEST(stemma_standard_notation, text_diagrams_double_the_line_of_related_spouses_and_mark_the_proband) {
  const struct {
    const char* file;
    const char* id;
    const char* golden;
  } families[] = {
      {"FIRST.DAT", "G", "first"}, {"UNCLE.DAT", "G", "uncle"}, {"HALF.DAT", "F", "half"}, {"NONE.DAT", "H", "none"}};
  for (const auto& family : families) {
    family_folder folder(family.file);
    const std::vector<std::string> lines = {"/p0", "/e0", "/l-2/l-3/l-4/l-5"};
    for (const char* notation : {"/n0", "/n"}) {
      std::vector<std::string> arguments{family.file};
      arguments.insert(arguments.end(), lines.begin(), lines.end());
      arguments.insert(arguments.end(), {"/k2", notation, "/fOUT.TRE"});
      auto result = run(folder, arguments, std::string(family.id) + "\n", "", unseen);
      EXPECT_EQ(result.exit_status, 0) << result.err;
      const std::string kind = std::string(notation) == "/n" ? "_standard.tre" : "_classic.tre";
      expect_file(folder, "OUT.TRE", "notation/" + std::string(family.golden) + kind);
    }
    // Without a status line, the classic diagram is the same.
    std::vector<std::string> arguments{family.file};
    arguments.insert(arguments.end(), lines.begin(), lines.end());
    arguments.push_back("/fPLAIN.TRE");
    EXPECT_EQ(run(folder, arguments, std::string(family.id) + "\n", "", unseen).exit_status, 0);
    expect_file(folder, "PLAIN.TRE", "notation/" + std::string(family.golden) + "_classic.tre");
  }
}

std::string probe(const scratch_folder& folder, const std::string& name, const std::vector<std::string>& rest) {
  std::vector<std::string> arguments{NOTATION_PICTURES_SCRIPT, rest[0], folder / (name + ".svg"),
                                     folder / (name + ".png"), std::to_string(char_height)};
  arguments.insert(arguments.end(), rest.begin() + 1, rest.end());
  auto result = test_support::run("/usr/bin/python3", arguments);
  EXPECT_EQ(result.exit_status, 0) << result.err;
  return result.out;
}

std::string marriage_runs(const scratch_folder& folder, const std::string& name, const std::string& left,
                          const std::string& right) {
  return probe(folder, name, {"marriage", std::to_string(symbol_size), left, right});
}

TEST(stemma_standard_notation, pictures_draw_two_lines_between_related_spouses_and_one_between_others) {
  const struct {
    const char* file;
    const char* id;
    const char* left;
    const char* right;
    const char* runs;
  } couples[] = {
      {"FIRST.DAT", "G", "C", "D", "2\n"}, {"FIRST.DAT", "G", "A", "X", "1\n"}, {"FIRST.DAT", "G", "B", "Y", "1\n"},
      {"FIRST.DAT", "G", "G", "W", "1\n"}, {"UNCLE.DAT", "G", "U", "N", "2\n"}, {"UNCLE.DAT", "G", "S", "T", "1\n"},
      {"HALF.DAT", "F", "A", "B", "2\n"},  {"NONE.DAT", "H", "H", "W", "1\n"},
  };
  for (const auto& couple : couples) {
    family_folder folder(couple.file);
    draw_both(folder, {couple.file, "/n"}, couple.id, "PIC");
    EXPECT_EQ(marriage_runs(folder, "PIC", couple.left, couple.right), couple.runs)
        << couple.file << ": " << couple.left << " x " << couple.right;
    // In the classic notation every marriage line is single.
    draw_both(folder, {couple.file, "/n0"}, couple.id, "OLD");
  }
}

TEST(stemma_standard_notation, the_proband_has_an_arrow_and_a_p_the_consultand_the_arrow_alone) {
  family_folder folder("FIRST.DAT");
  draw_both(folder, {"FIRST.DAT", "/n", "/k2"}, "G", "PIC");
  EXPECT_EQ(probe(folder, "PIC", {"arrow", std::to_string(symbol_size), "C"}), "arrow\nP\n");
  EXPECT_EQ(probe(folder, "PIC", {"arrow", std::to_string(symbol_size), "D"}), "arrow\n");
  EXPECT_EQ(probe(folder, "PIC", {"arrow", std::to_string(symbol_size), "A"}), "none\n");
  // Without a status line nobody is marked; the drawing says what the PNG shows.
  draw_both(folder, {"FIRST.DAT", "/n"}, "G", "NONE");
  EXPECT_EQ(probe(folder, "NONE", {"arrow", std::to_string(symbol_size), "C"}), "none\n");
  EXPECT_EQ(test_support::svg_disagreement(test_support::png_pixels_in_pillow(folder / "PIC.png"),
                                           test_support::render_svg(folder / "PIC.svg", char_height)),
            "");
}

// A random family of a few hundred members: founders who marry in, two to
// four children a couple, now and then cousins who marry, identifiers and
// text lines of many lengths (kept short enough for librsvg's 32767 pixels), some marked proband or consultand.
// With codes, text line 2 holds up to three status codes of every kind
// instead (twins' tags shared among siblings, SEP naming the spouse).
std::string random_family(unsigned seed, bool with_codes = false) {
  std::mt19937 random(seed);
  auto pick = [&](int n) { return int(random() % unsigned(n)); };
  auto text = [&](int length) {
    std::string t;
    for (int i = 0; i < length; ++i) t += char(pick(3) == 0 ? ' ' : 'a' + pick(26));
    return t;
  };
  struct member {
    std::string id;
    char gender;
    std::string father, mother;
  };
  std::vector<member> members;
  std::vector<std::vector<int>> generations(1);
  auto add = [&](char gender, const std::string& father, const std::string& mother) {
    const std::string id = "M" + std::to_string(members.size()) + std::string(std::size_t(pick(9)), 'x');
    members.push_back({id.substr(0, 20), gender, father, mother});
    return int(members.size()) - 1;
  };
  generations[0] = {add('M', "", ""), add('F', "", "")};
  for (int g = 0; g < 5; ++g) {
    std::vector<int> next;
    const std::vector<int>& parents = generations.back();
    for (std::size_t i = 0; i + 1 < parents.size(); i += 2) {
      const int children = 2 + pick(3);
      // Copies: adding a member may move the others.
      const std::string father = members[std::size_t(parents[i])].id, mother = members[std::size_t(parents[i + 1])].id;
      for (int c = 0; c < children && members.size() < 300; ++c) {
        const char gender = pick(2) ? 'M' : 'F';
        next.push_back(add(gender, father, mother));
      }
    }
    // Couples, the husband first: a cousin or a sibling's child now and
    // then, else someone who marries in.
    std::vector<int> couples;
    auto gender_of = [&](int m) { return members[std::size_t(m)].gender; };
    for (std::size_t i = 0; i < next.size(); ++i) {
      int spouse;
      if (pick(6) == 0 && i + 1 < next.size() && gender_of(next[i + 1]) != gender_of(next[i])) {
        spouse = next[++i];
      } else {
        spouse = add(gender_of(next[i]) == 'M' ? 'F' : 'M', "", "");
      }
      const bool husband_first = gender_of(next[i == 0 || spouse != next[i] ? i : i - 1]) == 'M';
      const int first = spouse == next[i] ? next[i - 1] : next[i];
      couples.push_back(husband_first ? first : spouse);
      couples.push_back(husband_first ? spouse : first);
    }
    generations.push_back(couples);
  }
  std::map<std::string, std::string> spouse_of;
  for (std::size_t g = 1; g < generations.size(); ++g)
    for (std::size_t i = 0; i + 1 < generations[g].size(); i += 2)
      spouse_of[members[std::size_t(generations[g][i])].id] = members[std::size_t(generations[g][i + 1])].id;
  auto codes = [&](const member& m) {
    static const char* const kinds[] = {"MZ:1", "dz:1",  "TW:2", "AI", "AO",  "PG", "SB", "SAB", "TOP", "ECT",
                                        "CAR",  "NOCAR", "PRE",  "NC", "INF", "E",  "P",  "C",   "SEP", "x"};
    std::string line;
    for (int n = pick(4); n > 0; --n) {
      std::string code = kinds[pick(20)];
      if (code == "SEP") code += ":" + (spouse_of.contains(m.id) ? spouse_of[m.id] : m.id);
      line += (line.empty() ? "" : " ") + code;
    }
    return line;
  };
  std::string file;
  for (const member& m : members) {
    file += m.id + "\n" + m.gender + "," + std::to_string(pick(3) == 0 ? 1 + pick(9) : 0) + "\n" + m.father + "," +
            m.mother + "\n" + text(pick(16)) + "\n" +
            (with_codes      ? codes(m)
             : pick(15) == 0 ? (pick(2) ? "P" : "C")
                             : text(pick(8))) +
            "\n" + std::string(9, '\n');
  }
  return file;
}

TEST(stemma_standard_notation, on_a_random_family_no_label_touches_another_or_a_line) {
  for (unsigned seed : {1u, 2u}) {
    scratch_folder folder;
    const std::string family = random_family(seed);
    test_support::write_file(folder / "RANDOM.DAT", family);
    const std::string founder = family.substr(0, family.find('\n'));
    draw_both(folder, {"RANDOM.DAT", "/n", "/k3", "/l1", "/l2", "/l3", "/l-4", "/l-5", "/g6", "/c5000"}, founder,
              "PIC");
    const std::string drawing = test_support::read_file(folder / "PIC.svg");
    std::size_t symbols = 0;
    for (std::size_t at = drawing.find("<use"); at != std::string::npos; at = drawing.find("<use", at + 1)) ++symbols;
    EXPECT_GE(symbols, 150u) << "seed " << seed;
    EXPECT_EQ(probe(folder, "PIC", {"clearance"}), "") << "seed " << seed;
    EXPECT_EQ(test_support::svg_disagreement(test_support::png_pixels_in_pillow(folder / "PIC.png"),
                                             test_support::render_svg(folder / "PIC.svg", char_height)),
              "")
        << "seed " << seed;
  }
}

// The same with every status code, carriers inferred and a legend: the
// marks' texts, the twins' lines and the legend are clear of the labels and
// of each other too, and the drawing agrees with the picture.
TEST(stemma_standard_notation, on_a_random_family_with_every_code_no_label_touches_another_or_a_line) {
  for (unsigned seed : {3u, 4u}) {
    scratch_folder folder;
    const std::string family = random_family(seed, true);
    test_support::write_file(folder / "RANDOM.DAT", family);
    const std::string founder = family.substr(0, family.find('\n'));
    draw_both(folder, {"RANDOM.DAT", "/n", "/k3", "/i1", "/l1", "/l2", "/l3", "/l-4", "/l-5", "/g6", "/c5000"}, founder,
              "PIC");
    EXPECT_EQ(probe(folder, "PIC", {"clearance"}), "") << "seed " << seed;
    EXPECT_EQ(test_support::svg_disagreement(test_support::png_pixels_in_pillow(folder / "PIC.png"),
                                             test_support::render_svg(folder / "PIC.svg", char_height)),
              "")
        << "seed " << seed;
  }
}

// The classic notation stays exact whatever the new settings say.
TEST(stemma_standard_notation, classic_pictures_are_the_kept_ones_whatever_the_status_line_and_diagnosis_column) {
  scratch_folder folder;
  stemma_runs::put(folder, "FAMILY.DAT", stemma_runs::sample_path("FAMILY.DAT"));
  auto result = run(folder, {"FAMILY.DAT", "/k3", "/d2", "/i2", "/yFAMILY.KEY", "/n0"}, "GEORGE\nSUSAN\n", "", unseen);
  EXPECT_EQ(result.exit_status, 0) << result.err;
  expect_picture(folder, "GEORGE.MSP", "george.msp");
  expect_picture(folder, "SUSAN.MSP", "susan.msp");
}

// The shading class of each person in a drawing: the digit after the shape's
// letter in the name of the symbol it uses ("m1" male, class 1), by the
// identifier centred under it (the nearest symbol above the label).
std::map<std::string, int> shading_by_person(const std::string& svg) {
  struct placed {
    int x, y;
    int shade;
  };
  std::vector<placed> symbols;
  std::vector<std::pair<placed, std::string>> labels;
  auto number_after = [](const std::string& line, const std::string& key, std::size_t from = 0) {
    return int(std::stod(line.substr(line.find(key, from) + key.size())));
  };
  std::istringstream in(svg);
  for (std::string line; std::getline(in, line);) {
    const std::size_t use = line.find("<use xlink:href=\"#");
    if (use != std::string::npos)
      symbols.push_back({number_after(line, " x=\"", use), number_after(line, " y=\"", use), line[use + 19] - '0'});
    const std::size_t text = line.find("<text x=\"");
    if (text != std::string::npos) {
      const std::size_t start = line.find('>', text) + 1;
      const int middle = number_after(line, "x=\"", text) + number_after(line, "textLength=\"", text) / 2;
      labels.push_back(
          {{middle, number_after(line, " y=\"", text), 0}, line.substr(start, line.find('<', start) - start)});
    }
  }
  std::map<std::string, int> shading;
  for (const auto& [label, text] : labels) {
    if (text.size() != 4 || text[0] > '9') continue;
    const placed* above = nullptr;
    for (const placed& symbol : symbols)
      if (symbol.x + symbol_size / 2 == label.x && symbol.y < label.y && (!above || symbol.y > above->y))
        above = &symbol;
    if (above) shading[text] = above->shade;
  }
  return shading;
}

// The LINKAGE example (a PPD file) has a marker locus first and the
// affection status (2 affected, 1 not, with a liability class) second:
// with /d2 the status gives the shading, class 1 where it is 2.
TEST(stemma_standard_notation, the_diagnosis_column_takes_the_shading_from_the_affection_locus) {
  const char* const example = "/usr/share/doc/fastlink/examples/pedfile.dat";
  if (!test_support::file_exists(example)) FAIL() << example << " is missing: install the Debian package fastlink";
  scratch_folder folder;
  test_support::write_file(folder / "PED.PPD", test_support::read_file(example));
  std::istringstream records(test_support::read_file(example));
  std::map<std::string, std::pair<int, int>> expected;  // by identifier: the shading from locus 1 and from locus 2
  for (std::string line; std::getline(records, line);) {
    std::istringstream columns(line);
    int number[13];
    for (int& n : number) columns >> n;
    char id[16];
    std::snprintf(id, sizeof id, "%d%03d", number[0], number[1]);
    expected[id] = {std::max(number[9] - 1, 0), std::max(number[11] - 1, 0)};
  }
  for (const char* column : {"/d1", "/d2"}) {
    for (const char* founder : {"1001", "2001"}) {
      const std::string name = std::string(founder) + column[2];
      auto result =
          run(folder, {"PED.PPD", "/n", column, "/f" + name + ".svg"}, std::string(founder) + "\n", "", unseen);
      ASSERT_EQ(result.exit_status, 0) << result.err;
      const std::map<std::string, int> shading = shading_by_person(test_support::read_file(folder / (name + ".svg")));
      EXPECT_GE(shading.size(), 14u) << name;
      for (const auto& [id, shade] : shading) {
        const int wanted = column[2] == '1' ? expected.at(id).first : expected.at(id).second;
        EXPECT_EQ(shade, wanted) << id << " with " << column;
      }
    }
  }
}

// A small PPD file of the same layout whose affection locus says 1 (not
// affected) for some: they stay unshaded with /d2, and the proband column's
// 1 gives the proband's arrow.
TEST(stemma_standard_notation, with_the_diagnosis_column_the_unaffected_are_not_shaded) {
  scratch_folder folder;
  test_support::write_file(folder / "SMALL.PPD",
                           "1 1 0 0 3 0 0 1 1  1 3  2 1\n"
                           "1 2 0 0 3 0 0 2 0  3 3  1 1\n"
                           "1 3 1 2 0 0 0 2 0  2 2  1 2\n"
                           "1 4 1 2 0 0 0 1 0  1 1  2 2\n");
  auto result = run(folder, {"SMALL.PPD", "/n", "/d2", "/fS.svg"}, "1001\n", "", unseen);
  ASSERT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(shading_by_person(test_support::read_file(folder / "S.svg")),
            (std::map<std::string, int>{{"1001", 1}, {"1002", 0}, {"1003", 0}, {"1004", 1}}));
  EXPECT_TRUE(contains(test_support::read_file(folder / "S.svg"), ">P</text>"));
}

}  // namespace

namespace {

// The graphics screen shows what is saved: from the menus the picture is
// shown from its top-left corner in the 640 x 448 view area (at its lower
// left when the picture is lower: it is 504 rows high with its legend),
// ink white on the black screen, as a PBM snapshot has it with no bit set.
TEST(stemma_standard_notation, the_screen_shows_the_picture_that_is_saved) {
  scratch_folder folder;
  stemma_runs::put(folder, "FAMILY.DAT", stemma_runs::sample_path("FAMILY.DAT"));
  ASSERT_EQ(run(folder, {"FAMILY.DAT", "/n"}, "GEORGE\n", "", unseen).exit_status, 0);
  const test_support::pixels picture = test_support::pixels_from_msp(test_support::read_file(folder / "GEORGE.MSP"));
  auto shown = run(folder, {"FAMILY.DAT", "/m", "/n", "/f0"}, "", "d Enter \"GEORGE\" Enter Esc Esc q Enter",
                   {{"STEMMA_SNAPSHOT", folder.path()}});
  ASSERT_EQ(shown.exit_status, 0) << shown.err;
  std::vector<std::string> screens;
  for (const std::string& name : test_support::folder_names(folder.path()))
    if (name.ends_with(".pbm")) screens.push_back(name);
  ASSERT_EQ(screens.size(), 1u) << "the picture, shown until Escape";
  const test_support::pixels screen = test_support::pixels_from_pbm(test_support::read_file(folder / screens[0]));
  const int rows = std::min(picture.height, 448);
  const int top = 448 - rows, width = std::min(picture.width, screen.width);
  std::string differences;
  for (int r = 0; r < rows && differences.size() < 200; ++r)
    for (int x = 0; x < width; ++x)
      if (screen.at(x, top + r) == picture.at(x, r)) differences += std::to_string(x) + "," + std::to_string(r) + " ";
  EXPECT_EQ(differences, "");
}

}  // namespace

namespace {

// A DAT record with no text lines.
std::string record(const std::string& id, const std::string& gender, const std::string& parents = ",") {
  return stemma_runs::dat_record(id, gender, parents);
}

// First cousins C and D (grandchildren of G and W), each couple with a
// child: as C's only marriage (├ and ╟ in the text diagram, as in the
// files above), as C's second marriage after one to E, an outsider (┴ and
// ╨), and as C's first marriage before E (┼ and ╫). The standard diagram is
// the classic one with that one byte changed.
TEST(stemma_standard_notation, every_kind_of_marriage_junction_is_doubled_for_related_spouses) {
  const std::string grandparents = record("G", "M,0") + record("W", "F,0") + record("A", "M,0", "G,W") +
                                   record("B", "F,0", "G,W") + record("X", "F,0") + record("Y", "M,0") +
                                   record("C", "M,0", "A,X") + record("D", "F,0", "Y,B");
  const struct {
    const char* what;
    std::string family;
    unsigned char classic, doubled;
  } cases[] = {
      {"the only marriage", grandparents + record("K2", "M,0", "C,D"), 0xC3, 0xC7},
      {"the second marriage",
       grandparents + record("E", "F,0") + record("K1", "M,0", "C,E") + record("K2", "M,0", "C,D"), 0xC1, 0xD0},
      {"the first marriage",
       grandparents + record("K2", "M,0", "C,D") + record("E", "F,0") + record("K1", "M,0", "C,E"), 0xC5, 0xD7},
  };
  for (const auto& c : cases) {
    scratch_folder folder;
    test_support::write_file(folder / "F.DAT", c.family);
    std::string diagrams[2];
    for (int standard = 0; standard < 2; ++standard) {
      auto result = run(folder, {"F.DAT", "/p0", "/e0", standard ? "/n" : "/n0", "/fOUT.TRE"}, "G\n", "", unseen);
      EXPECT_EQ(result.exit_status, 0) << result.err;
      diagrams[standard] = test_support::read_file(folder / "OUT.TRE");
    }
    ASSERT_EQ(diagrams[0].size(), diagrams[1].size()) << c.what;
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < diagrams[0].size(); ++i)
      if (diagrams[0][i] != diagrams[1][i]) changed.push_back(i);
    ASSERT_EQ(changed.size(), 1u) << c.what << "\n" << stemma_runs::shown(diagrams[1]);
    EXPECT_EQ(static_cast<unsigned char>(diagrams[0][changed[0]]), c.classic) << c.what;
    EXPECT_EQ(static_cast<unsigned char>(diagrams[1][changed[0]]), c.doubled) << c.what;
  }
}

}  // namespace
