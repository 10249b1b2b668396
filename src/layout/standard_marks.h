#pragma once
// What the standard pedigree notation adds to a laid-out table, worked out
// once for a drawing: the generation numbers (I for the first row drawn)
// and the number of each person's place, counted from the left within its
// generation (II-4); the marks of each person's status codes (the
// proband's and the consultand's arrows, carriers, adoption, pregnancies
// and losses, ...) and the carriers that the pedigree proves for a mode of
// inheritance; the couples who share an ancestor, whose marriage line is
// drawn double, with their relationship above it where there is room, and
// those whose relationship has ended; the twins, whose lines of descent
// start from one point of their sibship line. The writers ask it as they
// draw; classic drawings have none.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "pedigree/obligate_carriers.h"
#include "pedigree/status_codes.h"

class table;
class symbol;
class person_ptr;
class tab_person;

class standard_marks {
 public:
  // The longest text line under a symbol, as in text diagrams.
  static constexpr std::size_t label_limit = 20;

  // The children of one couple in a sibship row whose lines of descent
  // start, for each set of twins, from one point.
  struct twin_set {
    twin_kind kind = twin_kind::none;
    std::vector<int> columns;  // of the twins' cells, left to right
  };
  struct sibship {
    int first_column = 0;  // of its pieces in the sibship row
    int last_column = 0;
    int descent_column = -1;    // where the line from the parents meets it; -1: none
    std::vector<int> children;  // the columns of its children, left to right
    std::vector<twin_set> twins;
  };

  // Marks for the table as it is laid out now; status_line is the numbered
  // line (2 to 11) that holds the status codes, 0 for none; the mode of
  // inheritance chooses the carriers that the pedigree proves. The cost
  // grows with the cells of the table (and a bounded search for each
  // couple, and for each mother, her female line).
  standard_marks(const table& layout, int status_line, inheritance_mode inheritance = inheritance_mode::none);

  // The Roman numeral of generation n (1 is I); n of 4000 or more in
  // numerals of its thousands first (MMMM...).
  static std::string roman(int n);

  int status_line() const { return status_line_; }
  // The person's status codes (its status line and a PPD proband column).
  status_codes codes_of(const tab_person& person) const;
  // Whether the person may have any: the marks read a status line, or a PPD
  // proband column marks the person.
  bool may_have_codes(const tab_person& person) const;
  // A person drawn with its cell is a carrier that the pedigree proves, and
  // neither CAR nor NOCAR says otherwise.
  bool inferred_carrier(const tab_person& person) const {
    return !inferred_carriers_.empty() && inferred_carriers_.contains(&person);
  }
  // The lines under a person's symbol, one for each numbered line shown (as
  // the table shows them): the whole identifier; each text line up to
  // label_limit characters; the status line's words that are no codes; and
  // for a person drawn again, "REP" and the number of the place where the
  // person is drawn in full, in place of the text lines.
  // The lines are views into the person's texts, or into scratch (which
  // the next call may change).
  void label_lines(const table& layout, const person_ptr& cell, std::vector<std::string_view>& lines,
                   std::string& scratch) const;
  // The same with the person's codes read already.
  void label_lines(const table& layout, const person_ptr& cell, const status_codes& codes,
                   std::vector<std::string_view>& lines, std::string& scratch) const;

  // The marriage line in the cell (a lower marriage half or a run between
  // spouses, in a person row) joins two spouses who share an ancestor.
  bool double_line(int row, int column) const {
    return flagged(double_rows_, row) && double_lines_.contains(key(row, column));
  }
  // The lower marriage half in the cell joins spouses whose relationship has
  // ended (SEP with the other's identifier, on either's status line).
  bool separated(int row, int column) const {
    return flagged(separated_rows_, row) && separated_.contains(key(row, column));
  }
  // The relationship to be written above the marriage line in the cell, or none.
  const std::string* relationship(int row, int column) const;
  // Whether grid row row (a person row) has relationships above it; a
  // proband's or consultand's arrow; a line of marks under its symbols (the
  // "P" of a proband, the code of a stillbirth or a pregnancy lost, the bars
  // of no children and of infertility).
  bool has_relationships(int row) const { return flagged(relationship_rows_, row); }
  bool has_arrows(int row) const { return flagged(arrow_rows_, row); }
  bool has_marks_under(int row) const { return flagged(under_rows_, row); }
  // The longest relationship written.
  std::size_t longest_relationship() const { return longest_relationship_; }
  // The couples drawn, and those of them who share an ancestor.
  std::size_t couples() const { return couples_; }
  std::size_t related_couples() const { return related_couples_; }

  // The sibships with twins in grid row row (a sibship row), left to right.
  const std::vector<sibship>& sibships_with_twins(int row) const {
    return has_twins(row) ? sibships_[std::size_t(row)] : no_sibships_;
  }
  bool has_twins(int row) const {
    return row >= 0 && std::size_t(row) < sibships_.size() && !sibships_[std::size_t(row)].empty();
  }
  // The sibship with twins whose pieces span the column of the row, or none.
  const sibship* sibship_at(int row, int column) const;
  // The child under the sibship row's cell hangs from its twins' point.
  bool twin_drop(int row, int column) const;
  static bool holds_twin(const sibship& found, int column);
  // The child under the sibship row's cell is adopted in: its line is dashed.
  bool has_dashed_drops(int row) const { return flagged(dashed_rows_, row); }
  bool dashed_drop(int row, int column) const {
    return flagged(dashed_rows_, row) && dashed_drops_.contains(key(row, column));
  }

  // The texts of the diagnosis classes in the legend (from a key file);
  // "class N" for a class that has none.
  void set_class_names(std::unordered_map<int, std::string> names) { class_names_ = std::move(names); }
  std::string class_name(int diagnosis_class) const;

 private:
  static std::uint64_t key(int row, int column) {
    return std::uint64_t(std::uint32_t(row)) << 32 | std::uint32_t(column);
  }
  static bool flagged(const std::vector<bool>& rows, int row) {
    return row >= 0 && std::size_t(row) < rows.size() && rows[std::size_t(row)];
  }
  void mark_persons(const table& layout, inheritance_mode inheritance);
  void find_couples(const table& layout);
  void find_sibships(const table& layout);
  void keep_twins(int row, sibship& found, const table& layout);

  int status_line_;
  // The place number ("II-4") of each person drawn again, where it is drawn in full.
  std::unordered_map<const tab_person*, std::string> full_places_;
  std::unordered_set<const tab_person*> inferred_carriers_;
  std::unordered_set<std::uint64_t> double_lines_;
  std::unordered_set<std::uint64_t> separated_;
  std::unordered_map<std::uint64_t, std::string> relationships_;
  // By grid row; the rows that hold any of the marks kept by cell, so that
  // most cells are answered without a look into those.
  std::vector<bool> double_rows_, separated_rows_, dashed_rows_;
  std::vector<bool> relationship_rows_;
  std::vector<bool> arrow_rows_;
  std::vector<bool> under_rows_;
  std::vector<std::vector<sibship>> sibships_;
  const std::vector<sibship> no_sibships_;
  std::unordered_set<std::uint64_t> dashed_drops_;
  std::unordered_map<int, std::string> class_names_;
  std::size_t longest_relationship_ = 0;
  std::size_t couples_ = 0;
  std::size_t related_couples_ = 0;
};
