// The standard notation's status codes, twins, legend and inferred carriers,
// drawn by the real stemma: a hand-checked text diagram, and the pictures
// of the sample that uses every code read back with Pillow and from the SVG
// drawing's elements (notation_codes.py), the drawing agreeing with the
// picture through librsvg.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "notation_runs.h"
#include "stemma_runs.h"

namespace {

using stemma_runs::dat_record;
using stemma_runs::data_path;
using stemma_runs::expect_file;
using stemma_runs::run;
using test_support::scratch_folder;

using notation_runs::char_height;
using notation_runs::draw_both;
using notation_runs::symbol_size;
using notation_runs::unseen;

// TWINS.DAT: M x F have, in the file's order, A (status MZ:1), B (SB), C
// (mz:1) and D (P AI), drawn from M with the identifier and text line 1,
// the status line (/k2). The classic file follows the text writer's rules
// (the table's highest column first, 20 characters for a person and 3 for
// the lines between generations): the children A, B, C, D in columns 0, 2,
// 4 and 6, each status line as written. The standard file is the classic
// one with the children's places of B and C swapped (the twins A and C
// stand side by side, where A stands), the proband D's identifier line
// "►D X" (byte 0x10 before it), and D's status line "AI": the words but P,
// which the mark shows.
TEST(stemma_notation_codes, text_diagrams_put_twins_side_by_side_and_show_the_codes_as_written) {
  scratch_folder folder;
  stemma_runs::put(folder, "TWINS.DAT", data_path("notation/TWINS.DAT"));
  for (const char* notation : {"/n0", "/n"}) {
    auto result =
        run(folder, {"TWINS.DAT", "/p0", "/e0", "/l-3/l-4/l-5", "/k2", notation, "/fOUT.TRE"}, "M\n", "", unseen);
    EXPECT_EQ(result.exit_status, 0) << result.err;
    expect_file(
        folder, "OUT.TRE",
        std::string("notation/") + (std::string(notation) == "/n" ? "twins_standard.tre" : "twins_classic.tre"));
  }
}

std::string probe(const scratch_folder& folder, const std::string& name, const std::string& command,
                  const std::vector<std::string>& rest) {
  std::vector<std::string> arguments{NOTATION_CODES_SCRIPT,       command,
                                     folder / (name + ".svg"),    folder / (name + ".png"),
                                     std::to_string(char_height), std::to_string(symbol_size)};
  arguments.insert(arguments.end(), rest.begin(), rest.end());
  auto result = test_support::run("/usr/bin/python3", arguments);
  EXPECT_EQ(result.exit_status, 0) << result.err;
  return result.out;
}

// The sample family of every code (samples/CODES.DAT, its status codes on
// text line 2) drawn from HENRY with autosomal recessive inheritance and
// the sample's key file.
struct codes_sample : scratch_folder {
  explicit codes_sample(const std::vector<std::string>& settings = {"/n", "/k3", "/i1", "/yCODES.KEY"},
                        const std::string& name = "CODES") {
    stemma_runs::put(*this, "CODES.DAT", stemma_runs::sample_path("CODES.DAT"));
    stemma_runs::put(*this, "CODES.KEY", stemma_runs::sample_path("CODES.KEY"));
    std::vector<std::string> arguments{"CODES.DAT"};
    arguments.insert(arguments.end(), settings.begin(), settings.end());
    draw_both(*this, arguments, "HENRY", name);
  }
};

// What each person's symbol shows (see notation_codes.py): its shape, the
// death mark, the brackets, the line down to it (dashed for QUINN, adopted
// in), the dot of a carrier (IRIS, CAR) and the ring of one inferred (the
// unaffected parents of an affected child, but ANNA, NOCAR), the line of a
// presymptomatic carrier, the P of a pregnancy, the asterisk, the codes and
// the bars under it.
TEST(stemma_notation_codes, each_code_is_drawn_on_its_person) {
  codes_sample sample;
  const struct {
    const char* person;
    const char* shows;
  } persons[] = {
      {"IRIS", "f\ndot\n"},
      {"DAVID", "m\nring\n"},
      {"ANNA", "f\n"},
      {"ADAM", "m\nsolid above\n*\n"},
      {"MILO", "t\nsolid above\nSAB\n"},
      {"NINA", "t slash\nsolid above\nTOP\n"},
      {"OTTO", "m slash\nsolid above\nSB\n"},
      {"RUTH", "t\nsolid above\nECT\n"},
      {"QUINN", "f\nbrackets\ndashed above\n"},
      {"JACK", "m\nbrackets\nsolid above\n"},
      {"TOM", "m\nsolid above\nline\n"},
      {"XAVIER", "m\nsolid above\n"},
      {"UNA", "f\nsolid above\nbars 1\n"},
      {"VERA", "f\nsolid above\nbars 2\n"},
      {"KATE", "u\nsolid above\nP\n"},
      {"PAUL", "m\nsolid above\nring\n"},
  };
  for (const auto& p : persons) EXPECT_EQ(probe(sample, "CODES", "symbol", {p.person}), p.shows) << p.person;
  // Only the relationship that SEP names has its strokes.
  EXPECT_EQ(probe(sample, "CODES", "strokes", {"BELLA", "CARL"}), "2\n");
  EXPECT_EQ(probe(sample, "CODES", "strokes", {"ADAM", "ANNA"}), "0\n");
  EXPECT_EQ(test_support::svg_disagreement(test_support::png_pixels_in_pillow(sample / "CODES.png"),
                                           test_support::render_svg(sample / "CODES.svg", char_height)),
            "");
  EXPECT_EQ(test_support::xml_faults(sample / "CODES.svg"), "");
}

// The twins of the sample stand side by side, whatever their order in the
// file (LIAM, MILO, LILY; PAUL, QUINN, PETE), their lines from one point:
// the monozygotic DORA and EMMA with the bar, the dizygotic LIAM and LILY
// without, PAUL and PETE of unknown zygosity with the "?". In the classic
// notation each child has a line of its own (its label the identifier's
// last three characters).
TEST(stemma_notation_codes, twins_hang_from_one_point) {
  codes_sample standard;
  EXPECT_EQ(probe(standard, "CODES", "twins", {"DORA", "EMMA"}), "one point\nbar\n");
  EXPECT_EQ(probe(standard, "CODES", "twins", {"LIAM", "LILY"}), "one point\n");
  EXPECT_EQ(probe(standard, "CODES", "twins", {"PAUL", "PETE"}), "one point\n?\n");
  EXPECT_EQ(probe(standard, "CODES", "twins", {"TOM", "XAVIER"}), "apart\n");
  codes_sample classic({"/n0", "/k3"}, "OLD");
  EXPECT_EQ(probe(classic, "OLD", "twins", {"IAM", "ILY"}), "apart\n");
  EXPECT_EQ(probe(classic, "OLD", "twins", {"ORA", "MMA"}), "apart\n");
}

// In the classic notation nothing of the codes is drawn, whatever the
// settings say: the drawing of the sample is the one kept
// (data/notation/codes_classic.svg, drawn by stemma before the codes were
// read, and found by librsvg to be the very picture of its PNG), byte for
// byte, and the picture agrees with it.
TEST(stemma_notation_codes, the_classic_notation_draws_the_sample_as_ever) {
  codes_sample classic({"/n0", "/k3", "/i2", "/yCODES.KEY"}, "CLASSIC");
  expect_file(classic, "CLASSIC.svg", "notation/codes_classic.svg");
  EXPECT_EQ(test_support::svg_disagreement(test_support::png_pixels_in_pillow(classic / "CLASSIC.png"),
                                           test_support::render_svg(classic / "CLASSIC.svg", char_height)),
            "");
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The legend lists what the picture draws, below the pedigree and inside
// the picture: the classes named by the key file, then the symbols in a
// fixed order.
TEST(stemma_notation_codes, the_legend_lists_what_is_drawn_below_the_pedigree) {
  codes_sample sample;
  EXPECT_EQ(lines_of(probe(sample, "CODES", "legend", {})), (std::vector<std::string>{"Cystic fibrosis",
                                                                                      "Asthma",
                                                                                      "deceased",
                                                                                      "proband",
                                                                                      "consultand",
                                                                                      "consanguineous couple",
                                                                                      "relationship ended",
                                                                                      "monozygotic twins",
                                                                                      "dizygotic twins",
                                                                                      "twins of unknown zygosity",
                                                                                      "adopted in",
                                                                                      "adopted out",
                                                                                      "pregnancy",
                                                                                      "stillbirth",
                                                                                      "miscarriage",
                                                                                      "termination of pregnancy",
                                                                                      "ectopic pregnancy",
                                                                                      "carrier",
                                                                                      "obligate carrier (inferred)",
                                                                                      "presymptomatic carrier",
                                                                                      "no children by choice",
                                                                                      "infertility",
                                                                                      "evaluated",
                                                                                      "clear",
                                                                                      "inside"}));
}

// Two generations drawn: only what they show. ADAM's class 1, HENRY's death,
// the twins DORA and EMMA, BELLA's relationship ended, IRIS's carrier dot,
// the carriers inferred (the children that prove them need not be drawn)
// and ADAM's evaluation; no key file: "class 1". Diagnoses concealed: no
// classes, and no carriers inferred from them.
TEST(stemma_notation_codes, the_legend_has_only_the_entries_of_what_is_drawn) {
  codes_sample two({"/n", "/k3", "/i1", "/g2"}, "TWO");
  EXPECT_EQ(lines_of(probe(two, "TWO", "legend", {})),
            (std::vector<std::string>{"class 1", "deceased", "relationship ended", "monozygotic twins", "carrier",
                                      "obligate carrier (inferred)", "evaluated", "clear", "inside"}));
  codes_sample concealed({"/n", "/k3", "/i1", "/g2", "/b"}, "HIDDEN");
  EXPECT_EQ(lines_of(probe(concealed, "HIDDEN", "legend", {})),
            (std::vector<std::string>{"deceased", "relationship ended", "monozygotic twins", "carrier", "evaluated",
                                      "clear", "inside"}));
  // Nothing to explain, no legend.
  scratch_folder plain;
  test_support::write_file(plain / "P.DAT",
                           dat_record("A", "M,0") + dat_record("B", "F,0") + dat_record("C", "M,0", "A,B"));
  draw_both(plain, {"P.DAT", "/n"}, "A", "PLAIN");
  EXPECT_EQ(probe(plain, "PLAIN", "legend", {}), "clear\ninside\n");
}

// A small legend under a wide pedigree, and a wide legend under a small
// pedigree: the picture grows to hold it.
TEST(stemma_notation_codes, the_picture_grows_to_hold_the_legend) {
  scratch_folder folder;
  std::string family = dat_record("A", "M,0") + dat_record("B", "F,0");
  family += "C\nM,1\nA,B\n" + std::string("CAR\n") + std::string(10, '\n');
  test_support::write_file(folder / "S.DAT", family);
  test_support::write_file(folder / "K.KEY", "1 " + std::string(60, 'x') + "\n");
  draw_both(folder, {"S.DAT", "/n", "/k2", "/yK.KEY"}, "A", "S");
  EXPECT_EQ(lines_of(probe(folder, "S", "legend", {})),
            (std::vector<std::string>{std::string(60, 'x'), "carrier", "clear", "inside"}));
  const test_support::pixels picture = test_support::png_pixels_in_pillow(folder / "S.png");
  EXPECT_GE(picture.width, 4 * 8 + 3 * symbol_size + 60 * 8);
}

// A key file that cannot be read is noted once for the run, however many
// pictures are drawn, and the classes read "class 1", ...; each picture is
// kept and the run ends with status 0. A bad key line is named as Make key
// names it.
TEST(stemma_notation_codes, a_legend_file_that_cannot_be_read_is_noted_once) {
  scratch_folder folder;
  test_support::write_file(folder / "A.DAT",
                           dat_record("F", "M,1") + dat_record("G", "F,0") + dat_record("C", "M,2", "F,G"));
  test_support::write_file(folder / "BAD.KEY", "Title\n3\n");
  const struct {
    const char* key;
    const char* note;
  } cases[] = {
      {"/yNOKEY.TXT", "Legend file NOKEY.TXT not read: Could not open file NOKEY.TXT\n"},
      {"/yBAD.KEY", "Legend file BAD.KEY not read: Bad key line format: 3\n"},
  };
  for (const auto& c : cases) {
    auto result = run(folder, {"A.DAT", "/n", c.key}, "/fONE.svg\nF\n/fTWO.svg\nF\n", "", unseen);
    EXPECT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(result.err, c.note);
    for (const char* name : {"ONE.svg", "TWO.svg"}) {
      const std::string drawing = test_support::read_file(folder / name);
      EXPECT_TRUE(stemma_runs::contains(drawing, ">class 1</text>")) << name;
      EXPECT_TRUE(stemma_runs::contains(drawing, ">class 2</text>")) << name;
    }
  }
}

// Two families (INFER.DAT). AR: MA x FA (NOCAR) have AFF (affected) and
// SIB. XL: GF (affected) x GM have MOM; MOM x DAD have SON (affected) and
// DAU (CAR). Autosomal recessive: the unaffected parents of an affected
// child (MA; not FA, whose NOCAR says otherwise; MOM and DAD); X-linked:
// the daughters of an affected male (MOM), not the mother of one affected
// son without a second affected male (FA). A CAR is a carrier in every
// mode, drawn with the solid dot.
TEST(stemma_notation_codes, carriers_are_inferred_for_both_modes_with_the_codes_overriding) {
  scratch_folder folder;
  auto member = [](const std::string& id, const std::string& gender, const std::string& parents,
                   const std::string& codes) {
    return id + "\n" + gender + "\n" + parents + "\n" + codes + "\n" + std::string(10, '\n');
  };
  test_support::write_file(folder / "INFER.DAT",
                           member("MA", "M,0", ",", "") + member("FA", "F,0", ",", "NOCAR") +
                               member("AFF", "M,1", "MA,FA", "") + member("SIB", "F,0", "MA,FA", "") +
                               member("GF", "M,1", ",", "") + member("GM", "F,0", ",", "") +
                               member("MOM", "F,0", "GF,GM", "") + member("DAD", "M,0", ",", "") +
                               member("SON", "M,1", "DAD,MOM", "") + member("DAU", "F,0", "DAD,MOM", "CAR"));
  const struct {
    const char* mode;
    std::map<std::string, std::string> marks;  // by person: dot, ring or nothing
  } modes[] = {
      {"/i0", {{"MA", ""}, {"FA", ""}, {"SIB", ""}, {"GM", ""}, {"MOM", ""}, {"DAD", ""}, {"DAU", "dot"}}},
      {"/i1", {{"MA", "ring"}, {"FA", ""}, {"SIB", ""}, {"GM", ""}, {"MOM", "ring"}, {"DAD", "ring"}, {"DAU", "dot"}}},
      {"/i2", {{"MA", ""}, {"FA", ""}, {"SIB", ""}, {"GM", ""}, {"MOM", "ring"}, {"DAD", ""}, {"DAU", "dot"}}},
  };
  for (const auto& m : modes) {
    for (const char* founder : {"MA", "GF"}) {
      const std::string name = std::string(founder) + (m.mode + 1);
      draw_both(folder, {"INFER.DAT", "/n", "/k2", m.mode}, founder, name);
      for (const auto& [person, mark] : m.marks) {
        const bool in_family = (founder == std::string("MA")) == (person == "MA" || person == "FA" || person == "SIB");
        if (!in_family) continue;
        const std::vector<std::string> shows = lines_of(probe(folder, name, "symbol", {person}));
        const bool has = std::find(shows.begin(), shows.end(), mark) != shows.end();
        const bool any = std::find(shows.begin(), shows.end(), "ring") != shows.end() ||
                         std::find(shows.begin(), shows.end(), "dot") != shows.end();
        EXPECT_TRUE(mark.empty() ? !any : has)
            << person << " with " << m.mode << ": " << stemma_runs::shown(probe(folder, name, "symbol", {person}));
      }
    }
  }
}

}  // namespace
