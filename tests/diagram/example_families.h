#pragma once
// Small pedigrees of the layout's examples, drawn by both diagram writers.

#include <string>

#include "layout_testing.h"

namespace example_families {

using layout_testing::family;

inline family solo() { return family{{"Solo", "", "", 'M'}}; }

inline family three_children() {
  return family{{"F1", "", "", 'F'},
                {"M1", "", "", 'M'},
                {"C1", "M1", "F1", 'F'},
                {"C2", "M1", "F1", 'M'},
                {"C3", "M1", "F1", 'X'}};
}

inline family two_marriages() {
  family f{
      {"P1", "", "", 'M'}, {"S1", "", "", 'F'}, {"S2", "", "", 'F'}, {"A1", "P1", "S1", 'F'}, {"B1", "P1", "S2", 'M'}};
  f["P1"].text_lines[0] = "proband";
  f["S1"].text_lines[0] = "first wife";
  f["A1"].text_lines[0] = "affected";
  return f;
}

// Two cousins, C1 and C2, married, with a child Dd: C2 is reached a second
// time from her mother Bb by a long line.
inline family cousins() {
  return family{{"G1", "", "", 'M'},     {"G2", "", "", 'F'},     {"Aa", "G1", "G2", 'M'},
                {"Bb", "G1", "G2", 'F'}, {"Xx", "", "", 'F'},     {"Yy", "", "", 'M'},
                {"C1", "Aa", "Xx", 'M'}, {"C2", "Yy", "Bb", 'F'}, {"Dd", "C1", "C2", 'X'}};
}

// The cousins' marriage again, with two more children of Aa: the long line
// from Bb's family to C2 runs under the lines that hang C3 and C5 from their
// sibship line, and hops over them.
inline family cousins_with_siblings() {
  return family{{"G1", "", "", 'M'},     {"G2", "", "", 'F'},     {"Aa", "G1", "G2", 'M'}, {"Bb", "G1", "G2", 'F'},
                {"Xx", "", "", 'F'},     {"Yy", "", "", 'M'},     {"C1", "Aa", "Xx", 'M'}, {"C3", "Aa", "Xx", 'F'},
                {"C5", "Aa", "Xx", 'M'}, {"C2", "Yy", "Bb", 'F'}, {"Dd", "C1", "C2", 'X'}};
}

// The family of a spouse marrying in, laid out beside the first one when
// all members are shown.
inline family marrying_in() {
  return family{{"Gg", "", "", 'M'}, {"Hh", "", "", 'F'},     {"Aa", "Gg", "Hh", 'M'}, {"Pp", "", "", 'M'},
                {"Qq", "", "", 'F'}, {"Bb", "Pp", "Qq", 'F'}, {"Kk", "Aa", "Bb", 'X'}};
}

// Identifiers whose right-hand parts are shown under the symbols.
inline family numbered_identifiers() {
  return family{{"12100", "", "", 'F'},          {"1000", "", "", 'M'},           {"12003", "1000", "12100", 'M'},
                {"12040", "1000", "12100", 'F'}, {"7-021", "1000", "12100", 'X'}, {"45", "1000", "12100", 'F'}};
}

inline family one_child() { return family{{"F1", "", "", 'F'}, {"M1", "", "", 'M'}, {"C1", "M1", "F1", 'M'}}; }

inline family four_children() {
  return family{{"F1", "", "", 'F'},     {"M1", "", "", 'M'},     {"C1", "M1", "F1", 'M'},
                {"C2", "M1", "F1", 'F'}, {"C3", "M1", "F1", 'M'}, {"C4", "M1", "F1", 'F'}};
}

// A niece who married her uncle: met first as his wife, then as the child
// of his sister, and drawn there again as repeated.
inline family niece_and_uncle() {
  return family{{"G1", "", "", 'M'}, {"G2", "", "", 'F'},     {"Un", "G1", "G2", 'M'}, {"Si", "G1", "G2", 'F'},
                {"Hu", "", "", 'M'}, {"Ni", "Hu", "Si", 'F'}, {"Ch", "Un", "Ni", 'M'}};
}

// A couple with a child for each diagnosis class and gender, some dead.
inline family every_shading() {
  family f;
  f.add({"F1", "", "", 'F'});
  f.add({"M1", "", "", 'M'});
  const char genders[] = {'M', 'F', 'X'};
  for (int i = 0; i < 12; ++i) f.add({"C" + std::to_string(i), "M1", "F1", genders[i % 3]});
  f.link();
  for (int i = 0; i < 10; ++i) f["C" + std::to_string(i)].diagnosis = i;
  f["C10"].diagnosis = 16;
  f["C11"].diagnosis = 105;
  f["F1"].diagnosis = 102;
  f["M1"].diagnosis = 100;
  return f;
}

// A couple with seventeen children: the children's row is 17 pairs of
// columns, 680 pixels, two tiles of the default screen across (640 and 40).
inline family seventeen_children() {
  family f;
  f.add({"Mo", "", "", 'F'});
  f.add({"Fa", "", "", 'M'});
  const char genders[] = {'M', 'F', 'X'};
  for (int i = 1; i <= 17; ++i) f.add({"C" + std::to_string(i), "Fa", "Mo", genders[i % 3]});
  f.link();
  return f;
}

}  // namespace example_families
