/*
 * Works out in the constructor what the standard notation draws differently in a laid-out table,
 * and then answers questions about it by row and column. The person rows are walked for status
 * codes and then for couples, who are tested for kinship; the odd rows are walked for twins and
 * adopted children. Findings about cells are kept under row and column, often with a flag for the
 * row; those about persons are kept by address, so the table's persons must stay where they are.
 */
#include "layout/standard_marks.h"

#include <algorithm>

#include "layout/symbol.h"
#include "layout/table.h"
#include "pedigree/kinship.h"
#include "pedigree/person.h"

namespace {

const person_ptr* person_at(const table& layout, int row, int column) {
  const symbol* cell = layout.cell(row, column);
  return cell && cell->is_person() ? static_cast<const person_ptr*>(cell) : nullptr;
}

// The line piece in the cell; a text for none and for a person.
piece piece_of(const symbol* cell) {
  return cell && !cell->is_person() ? static_cast<const line_symbol*>(cell)->kind() : piece::text;
}

bool is_lower_marriage_half(const symbol& cell) {
  const piece kind = piece_of(&cell);
  return kind == piece::only_marriage || kind == piece::first_marriage_lo_half ||
         kind == piece::middle_marriage_lo_half || kind == piece::last_marriage_lo_half;
}

bool is_sib_piece(piece kind) { return kind == piece::first_sib || kind == piece::mid_sib || kind == piece::last_sib; }

bool separated_from(const status_codes& codes, const tab_person& spouse) {
  if (!spouse.id) return false;
  const std::string_view id(*spouse.id);
  return std::find(codes.separated_from.begin(), codes.separated_from.end(), id) != codes.separated_from.end();
}

}  // namespace

standard_marks::standard_marks(const table& layout, int status_line, inheritance_mode inheritance)
    : status_line_(status_line),
      double_rows_(std::size_t(layout.rows_in_use())),
      separated_rows_(std::size_t(layout.rows_in_use())),
      dashed_rows_(std::size_t(layout.rows_in_use())),
      relationship_rows_(std::size_t(layout.rows_in_use())),
      arrow_rows_(std::size_t(layout.rows_in_use())),
      under_rows_(std::size_t(layout.rows_in_use())),
      sibships_(std::size_t(layout.rows_in_use())) {
  mark_persons(layout, inheritance);
  find_couples(layout);
  // Twin and adoption codes are read from the status line, so without one there is nothing to
  // gather.
  if (status_line_ != 0) find_sibships(layout);
}

// Takes the largest numeral that still fits, over and over; pairs such as IV stand in the list as
// values of their own. 14 gives X, leaving 4, then IV: XIV. Zero or less gives an empty text.
std::string standard_marks::roman(int n) {
  static constexpr struct {
    int value;
    const char* numeral;
  } numerals[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"}, {90, "XC"}, {50, "L"},
                  {40, "XL"},  {10, "X"},   {9, "IX"},  {5, "V"},    {4, "IV"},  {1, "I"}};
  std::string text;
  for (const auto& [value, numeral] : numerals)
    for (; n >= value; n -= value) text += numeral;
  return text;
}

status_codes standard_marks::codes_of(const tab_person& person) const { return status_of(person, status_line_); }

// A quick test that spares reading the codes. With a status line it is true for everyone, so true
// does not mean that there are codes.
bool standard_marks::may_have_codes(const tab_person& person) const {
  return status_line_ != 0 || person.linkage_proband;
}

// Places are counted in each generation from the left, a person drawn again
// keeping the number of the place where it is drawn in full. The status
// codes of every person cell are read here once, for the rows' marks and
// the carriers proven.
void standard_marks::mark_persons(const table& layout, inheritance_mode inheritance) {
  // These are gathered in a pass of their own because a repeated cell may come after the full one,
  // whose place must be kept when the second pass reaches it.
  std::unordered_set<const tab_person*> drawn_again;
  for (int row = 0; row < layout.rows_in_use(); row += 2)
    if (const cell_row* cells = layout.row_cells(row))
      for (int column : cells->columns())
        if (const person_ptr* cell = person_at(layout, row, column); cell && cell->mark == symbol::repeated_mark)
          drawn_again.insert(&cell->subject());

  obligate_carriers proof(inheritance);
  for (int row = 0; row < layout.rows_in_use(); row += 2) {
    const cell_row* cells = layout.row_cells(row);
    if (!cells) continue;
    int place = 0;
    for (int column : cells->columns()) {
      const person_ptr* cell = person_at(layout, row, column);
      if (!cell) continue;
      const tab_person& subject = cell->subject();
      const bool full_place = cell->mark != symbol::repeated_mark;
      if (full_place) ++place;
      // Row 4 is generation 3, so the third full place in it becomes III-3; repeated cells do not
      // move the count.
      if (full_place && drawn_again.contains(&subject))
        full_places_[&subject] = roman(row / 2 + 1) + "-" + std::to_string(place);
      const bool coded = may_have_codes(subject);
      if (!coded && inheritance == inheritance_mode::none) continue;
      const status_codes codes = coded ? codes_of(subject) : status_codes();
      if (codes.stillbirth || codes.loss != pregnancy_loss::none || codes.no_children || codes.infertility)
        under_rows_[std::size_t(row)] = true;
      // What the codes say of a carrier, either way, goes before the proof, which is asked only
      // when they are silent.
      if (inheritance != inheritance_mode::none && !codes.carrier && !codes.not_carrier && proof.proven(subject))
        inferred_carriers_.insert(&subject);
      if (full_place && (codes.proband || codes.consultand))
        arrow_rows_[std::size_t(row)] = under_rows_[std::size_t(row)] = true;
    }
  }
}

// A lower marriage half stands just left of the spouse who married in; the
// other spouse is the nearest of that one's spouses to the left in the row,
// joined to it through the runs between spouses.
void standard_marks::find_couples(const table& layout) {
  kinship_search search;
  std::unordered_map<const person*, int> column_in_row;
  for (int row = 0; row < layout.rows_in_use(); row += 2) {
    const cell_row* cells = layout.row_cells(row);
    if (!cells) continue;
    column_in_row.clear();
    column_in_row.reserve(cells->size());
    for (int column : cells->columns()) {
      const symbol* cell = layout.cell(row, column);
      if (cell->is_person()) {
        column_in_row[&static_cast<const person_ptr*>(cell)->subject()] = column;
        continue;
      }
      const person_ptr* married_in = person_at(layout, row, column + 1);
      if (!married_in || !is_lower_marriage_half(*cell)) continue;
      const tab_person& s = married_in->subject();
      const person* p = nullptr;
      int p_column = -1;
      // Of the spouses left of the piece, the one in the highest column is taken: with spouses at
      // 2 and 6 and the piece at 9, it is the one at 6.
      for (const person* spouse : s.spouses) {
        const auto found = column_in_row.find(spouse);
        if (found != column_in_row.end() && found->second < column && found->second > p_column) {
          p = found->first;
          p_column = found->second;
        }
      }
      if (!p) continue;
      ++couples_;
      if (status_line_ != 0) {
        // The cast holds because p is a key of column_in_row, which takes only the subjects of
        // person cells.
        const tab_person& t = static_cast<const tab_person&>(*p);
        // The text test spares reading the codes of a line without SEP:. Either spouse's line may
        // name the other, so both ways are tried below.
        auto ended = [this](const tab_person& a, const tab_person& b) {
          return status_line_holds(a, status_line_, "SEP:") && separated_from(codes_of(a), b);
        };
        if (ended(s, t) || ended(t, s)) {
          separated_.insert(key(row, column));
          separated_rows_[std::size_t(row)] = true;
        }
      }
      const kinship relation = search.relate(*p, s);
      if (!relation.related) continue;
      ++related_couples_;
      double_lines_.insert(key(row, column));
      double_rows_[std::size_t(row)] = true;
      // The runs between the spouses are doubled along with the piece, or the double line would
      // break off. With p at 2 and the piece at 7, columns 3 to 6 are looked through, and other
      // pieces there are not doubled for this couple.
      for (int j = p_column + 1; j < column; ++j)
        if (piece_of(layout.cell(row, j)) == piece::between_spouses_lo_half) double_lines_.insert(key(row, j));
      // Only a couple's only marriage line has nothing rising from it into the room above.
      if (piece_of(cell) == piece::only_marriage) {
        longest_relationship_ = std::max(longest_relationship_, relation.name.size());
        relationships_.emplace(key(row, column), relation.name);
        relationship_rows_[std::size_t(row)] = true;
      }
    }
  }
}

// A sibship runs from its first piece to its last (an only child's ends at
// the corner right of it); its children hang from the pieces in even columns.
void standard_marks::find_sibships(const table& layout) {
  for (int row = 1; row < layout.rows_in_use(); row += 2) {
    const cell_row* cells = layout.row_cells(row);
    if (!cells) continue;
    sibship open;
    bool in_sibship = false;
    for (int column : cells->columns()) {
      const piece kind = piece_of(layout.cell(row, column));
      if (kind == piece::first_sib) {
        open = sibship{column, column, -1, {}, {}};
        in_sibship = true;
      }
      if (!in_sibship) continue;
      open.last_column = column;
      if (kind == piece::many_children) open.descent_column = column;
      if (is_sib_piece(kind) && person_at(layout, row + 1, column)) open.children.push_back(column);
      if (kind == piece::last_sib || kind == piece::only_child) {
        // keep_twins may move open away; it is not read again before the next first_sib fills it
        // anew.
        keep_twins(row, open, layout);
        in_sibship = false;
      }
    }
  }
}

// The children's twin sets; a sibship that has any is kept. Children adopted
// in are kept too, for their dashed lines.
void standard_marks::keep_twins(int row, sibship& found, const table& layout) {
  std::unordered_map<std::string, std::size_t> set_of_tag;
  for (int column : found.children) {
    const tab_person& child = person_at(layout, row + 1, column)->subject();
    // Only a line with a ":" (a twin's code) or "AI" holds what is kept here.
    if (!status_line_holds(child, status_line_, ":") && !status_line_holds(child, status_line_, "AI")) continue;
    const status_codes codes = codes_of(child);
    // This comes before the twin test and does not depend on it, so an adopted child who is no
    // twin gets a dashed line too.
    if (codes.adopted_in) {
      dashed_drops_.insert(key(row, column));
      dashed_rows_[std::size_t(row)] = true;
    }
    if (codes.twin == twin_kind::none) continue;
    // The kind's number goes before the tag, so sets of two kinds with the same tag stay apart: a
    // kind numbered 1 with tag a gives 1a.
    const std::string tag = char('0' + int(codes.twin)) + codes.twin_tag;
    // twins.size() is the index that a new set is about to get; a known tag keeps its old one.
    // Tags 1a, 2b, 1a give sets 0 and 1, the third child joining set 0.
    const auto [at, added] = set_of_tag.try_emplace(tag, found.twins.size());
    if (added) found.twins.push_back({codes.twin, {}});
    found.twins[at->second].columns.push_back(column);
  }
  // A twin code that no other child shares makes no set. The erasing waits until the end because
  // it shifts the indexes held in set_of_tag.
  std::erase_if(found.twins, [](const twin_set& set) { return set.columns.size() < 2; });
  if (!found.twins.empty()) sibships_[std::size_t(row)].push_back(std::move(found));
}

// The row's sibships stand left to right, each over columns of its own.
const standard_marks::sibship* standard_marks::sibship_at(int row, int column) const {
  if (!has_twins(row)) return nullptr;
  const std::vector<sibship>& sibships = sibships_[std::size_t(row)];
  // The first sibship that does not end left of the column is the only one that can hold it. With
  // sibships over 2 to 6 and 10 to 14, column 8 finds the second, which starts at 10, and the
  // answer is null.
  const auto found = std::lower_bound(sibships.begin(), sibships.end(), column,
                                      [](const sibship& s, int c) { return s.last_column < c; });
  return found != sibships.end() && found->first_column <= column ? &*found : nullptr;
}

bool standard_marks::twin_drop(int row, int column) const {
  const sibship* found = sibship_at(row, column);
  return found && holds_twin(*found, column);
}

bool standard_marks::holds_twin(const sibship& found, int column) {
  for (const twin_set& set : found.twins)
    if (std::find(set.columns.begin(), set.columns.end(), column) != set.columns.end()) return true;
  return false;
}

std::string standard_marks::class_name(int diagnosis_class) const {
  const auto found = class_names_.find(diagnosis_class);
  return found != class_names_.end() ? found->second : "class " + std::to_string(diagnosis_class);
}

const std::string* standard_marks::relationship(int row, int column) const {
  const auto found = relationships_.find(key(row, column));
  return found == relationships_.end() ? nullptr : &found->second;
}

void standard_marks::label_lines(const table& layout, const person_ptr& cell, std::vector<std::string_view>& lines,
                                 std::string& scratch) const {
  const bool status_shown = status_line_ >= 2 && layout.is_line_shown(status_line_ - 1);
  label_lines(layout, cell, status_shown ? codes_of(cell.subject()) : status_codes(), lines, scratch);
}

// The lines are views of the person's own texts and of scratch, so they hold only while both stay
// unchanged.
void standard_marks::label_lines(const table& layout, const person_ptr& cell, const status_codes& codes,
                                 std::vector<std::string_view>& lines, std::string& scratch) const {
  lines.clear();
  const tab_person& subject = cell.subject();
  auto cut = [](std::string_view text) { return text.substr(0, label_limit); };
  for (int i = 0; i < table::numbered_lines; ++i) {
    if (!layout.is_line_shown(i)) continue;
    if (i == 0) {
      // A missing text still gives an entry, so that the lines after it keep their places.
      lines.push_back(subject.id ? cut(std::string_view(*subject.id)) : std::string_view());
    } else if (cell.mark == symbol::repeated_mark) {
      // A person drawn again shows REP at the first shown line after the identifier, with the full
      // place where one is known, such as REP III-3; the return drops the remaining lines.
      const auto found = full_places_.find(&subject);
      scratch = found == full_places_.end() ? "REP" : "REP " + found->second;
      lines.push_back(scratch);
      return;
    } else if (i == status_line_ - 1) {
      // The one line composed here but REP: a person drawn again shows no status line.
      scratch = codes.other_words;
      lines.push_back(cut(scratch));
    } else {
      const owned_text& text = subject.text_lines[std::size_t(i - 1)];
      lines.push_back(text ? cut(std::string_view(*text)) : std::string_view());
    }
  }
}
