#include "layout/table.h"

#include <algorithm>
#include <coroutine>
#include <new>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "pedigree/person.h"
#include "pedigree/status_codes.h"
#include "shared/error_reporter.h"

namespace {

tab_person* as_tab(person* member) { return member ? member->as_tab_person() : nullptr; }

// The number of spouses from position `from` on that are not yet laid out,
// counted up to 2: the marriage kinds only ask for "at most one".
int unplaced_spouses(const tab_person& p, std::size_t from) {
  int count = 0;
  for (std::size_t i = from; i < p.spouses.size() && count < 2; ++i) {
    const tab_person* spouse = as_tab(p.spouses[i]);
    if (spouse && spouse->placed == 0) ++count;
  }
  return count;
}

bool has_unplaced_parent(const tab_person& s) {
  const tab_person* father = as_tab(s.father);
  const tab_person* mother = as_tab(s.mother);
  return (father && father->placed == 0) || (mother && mother->placed == 0);
}

// Whether a person is among the children of s; a long list is looked up in
// an index made on first use, so that a couple costs as much as its children.
class children_of {
 public:
  explicit children_of(const person& parent) : parent_(parent) {}
  bool contains(const person* child) {
    const member_links& children = parent_.children;
    if (children.size() <= short_list) return std::find(children.begin(), children.end(), child) != children.end();
    if (!index_) index_.emplace(children.begin(), children.end());
    return index_->contains(child);
  }

 private:
  static constexpr std::size_t short_list = 16;
  const person& parent_;
  std::optional<std::unordered_set<const person*>> index_;
};

// The twin code and tag of a child ("" for none); only a status line with
// a ":" is read, as every twin code has one.
std::string twin_key(person* member, int status_line) {
  const tab_person* child = as_tab(member);
  if (!child || status_line < 2 || status_line > tab_person::text_line_count + 1) return {};
  const owned_text& line = child->text_lines[std::size_t(status_line - 2)];
  if (!line || std::string_view(*line).find(':') == std::string_view::npos) return {};
  const status_codes codes = status_of(*child, status_line);
  if (codes.twin == twin_kind::none) return {};
  return char('0' + int(codes.twin)) + codes.twin_tag;
}

// The children with the twins among those of the couple gathered where the
// first of them stands, the others in their order; false when no child of
// the couple is a twin of another (two children always stand side by side).
bool gather_twins(std::span<person* const> children, children_of& of_couple, int status_line,
                  std::vector<person*>& gathered) {
  if (children.size() < 3) return false;
  std::vector<std::string> keys(children.size());
  std::unordered_map<std::string, std::vector<std::size_t>> sets;
  bool twins = false;
  for (std::size_t i = 0; i < children.size(); ++i) {
    if (!of_couple.contains(children[i])) continue;
    keys[i] = twin_key(children[i], status_line);
    if (keys[i].empty()) continue;
    std::vector<std::size_t>& set = sets[keys[i]];
    set.push_back(i);
    twins = twins || set.size() > 1;
  }
  if (!twins) return false;
  gathered.clear();
  for (std::size_t i = 0; i < children.size(); ++i) {
    if (keys[i].empty()) {
      gathered.push_back(children[i]);
      continue;
    }
    const std::vector<std::size_t>& set = sets[keys[i]];
    if (set.front() != i) continue;
    for (std::size_t member : set) gathered.push_back(children[member]);
  }
  return true;
}

std::unique_ptr<symbol> lower_marriage_piece(int kind, bool with_children) {
  switch (kind) {
    case 0: return std::make_unique<symbol_only_marriage>(with_children);
    case 1: return std::make_unique<symbol_first_marriage_lo_half>(with_children);
    case 2: return std::make_unique<symbol_middle_marriage_lo_half>(with_children);
    default: return std::make_unique<symbol_last_marriage_lo_half>(with_children);
  }
}

std::unique_ptr<symbol> upper_marriage_piece(int kind) {
  if (kind == 1) return std::make_unique<symbol_first_marriage_hi_half>();
  if (kind == 2) return std::make_unique<symbol_middle_marriage_hi_half>();
  return std::make_unique<symbol_last_marriage_hi_half>();
}

std::unique_ptr<symbol> person_cell(tab_person& subject, bool repeated) {
  auto cell = std::make_unique<person_ptr>(subject);
  if (repeated) cell->mark = symbol::repeated_mark;
  return cell;
}

constexpr int even_row_width = 20;
constexpr int odd_row_width = 3;
constexpr int even_row_repeat = 8;

}  // namespace

symbol* cell_row::at(int column) const {
  if (column < 0) return nullptr;
  std::size_t index = std::size_t(column / page_size - first_page_);
  if (column / page_size < first_page_ || index >= pages_.size() || !pages_[index]) return nullptr;
  return (*pages_[index])[std::size_t(column % page_size)].get();
}

std::unique_ptr<symbol>& cell_row::place(int column) {
  int wanted = column / page_size;
  if (pages_.empty()) {
    first_page_ = wanted;
  } else if (wanted < first_page_) {
    // Rows are often filled from right to left: grow the front by at least
    // the pages held, so that filling a long run stays linear.
    int added = std::max(first_page_ - wanted, int(pages_.size()));
    added = std::min(added, first_page_);
    std::vector<std::unique_ptr<page>> grown(pages_.size() + std::size_t(added));
    std::move(pages_.begin(), pages_.end(), grown.begin() + added);
    pages_.swap(grown);
    first_page_ -= added;
  }
  std::size_t index = std::size_t(wanted - first_page_);
  if (index >= pages_.size()) pages_.resize(index + 1);
  if (!pages_[index]) pages_[index] = std::make_unique<page>();
  return (*pages_[index])[std::size_t(column % page_size)];
}

std::unique_ptr<symbol> cell_row::put(int column, std::unique_ptr<symbol> cell) {
  if (column < 0) return cell;
  std::unique_ptr<symbol>& slot = place(column);
  if (!slot) ++count_;
  if (!cell) --count_;
  std::swap(slot, cell);
  return cell;
}

std::vector<int> cell_row::columns() const {
  std::vector<int> found;
  found.reserve(count_);
  for (std::size_t p = 0; p < pages_.size(); ++p)
    if (pages_[p])
      for (int i = 0; i < page_size; ++i)
        if ((*pages_[p])[std::size_t(i)]) found.push_back((first_page_ + int(p)) * page_size + i);
  return found;
}

void cell_row::release_all() {
  for (std::unique_ptr<page>& cells : pages_)
    if (cells)
      for (std::unique_ptr<symbol>& cell : *cells)
        if (cell) cell->release();
  pages_.clear();
  count_ = 0;
}

table::table(int max_places, int max_levels) {
  show_line_.fill(1);
  count_shown_lines();
  grid_rows_ = 2 * std::clamp(max_levels, 0, level_limit);
  grid_columns_ = 2 * std::clamp(max_places, 0, place_limit);
}

table::~table() { clear(); }

void table::set_show_line(int value, int index) {
  if (index < 0 || index >= numbered_lines) return;
  show_line_[std::size_t(index)] = value;
  count_shown_lines();
}

int table::is_line_shown(int index) const {
  return index >= 0 && index < numbered_lines ? show_line_[std::size_t(index)] : 0;
}

void table::count_shown_lines() {
  line_count_ = 0;
  for (int i = 0; i < numbered_lines; ++i)
    if (show_line_[std::size_t(i)]) shown_lines_[std::size_t(line_count_++)] = i;
}

symbol* table::cell(int row, int column) const {
  const cell_row* cells = row_cells(row);
  return cells ? cells->at(column) : nullptr;
}

const cell_row* table::row_cells(int row) const {
  return row >= 0 && std::size_t(row) < cells_.size() ? cells_[std::size_t(row)].get() : nullptr;
}

int table::put(int row, int column, std::unique_ptr<symbol> cell) {
  if (row < 0 || row >= grid_rows_ || column < 0 || column >= grid_columns_) return 0;
  set(row, column, std::move(cell));
  return 1;
}

int table::extra_line_count(int row) const {
  return row >= 0 && std::size_t(row) < extra_lines_.size() ? int(extra_lines_[std::size_t(row)].size()) : 0;
}

const cell_row& table::extra_line(int row, int index) const {
  return *extra_lines_[std::size_t(row)][std::size_t(index)];
}

symbol* table::extra_cell(int row, int index, int column) const {
  if (index < 0 || index >= extra_line_count(row)) return nullptr;
  return extra_line(row, index).at(column);
}

cell_row& table::grid_row(int row) {
  if (std::size_t(row) >= cells_.size()) cells_.resize(std::size_t(row) + 1);
  std::unique_ptr<cell_row>& found = cells_[std::size_t(row)];
  if (!found) found = std::make_unique<cell_row>();
  return *found;
}

void table::set(int row, int column, std::unique_ptr<symbol> cell) {
  // Every row the layout computes lies in the grid; a cell that did not
  // would only be kept, never shown.
  if (row < 0 || row >= grid_rows_) return keep_displaced(std::move(cell));
  keep_displaced(grid_row(row).put(column, std::move(cell)));
}

void table::set(cell_row& line, int column, std::unique_ptr<symbol> cell) {
  keep_displaced(line.put(column, std::move(cell)));
}

// A line piece that is written over is destroyed; a person cell is kept so
// that clear still resets its person.
void table::keep_displaced(std::unique_ptr<symbol> displaced) {
  if (displaced && displaced->is_person()) displaced_.push_back(std::move(displaced));
}

int table::lay_out(bool show_all, tab_person& seed) {
  seed_queue_.clear();
  show_all_ = show_all;
  tab_person* start = &seed;
  try {
    if (show_all) start = top_ancestor(seed);
  } catch (const std::bad_alloc&) {
    return errors.report(8, "Out of memory in table::lay_out()");
  }
  if (!get_seed(false, 0, *start)) return 0;
  while (tab_person* next = seed_queue_.take_first()) {
    if (show_all_ && next->placed == 0 && !get_seed(false, max_column_ + 2, *next)) return 0;
  }
  return 1;
}

// Follows the father's line upwards, taking the mother where there is no
// father or the father is laid out already, giving each person not yet laid
// out the level above the one below. A person met twice on the way (someone
// who is their own ancestor) ends the walk there.
tab_person* table::top_ancestor(tab_person& start) {
  std::unordered_set<const tab_person*> met;
  tab_person* p = &start;
  for (;;) {
    tab_person* father = as_tab(p->father);
    tab_person* mother = as_tab(p->mother);
    if (!father && !mother) return p;
    tab_person* q = mother && (!father || father->placed != 0) ? mother : father;
    met.insert(p);
    if (met.contains(q)) return p;
    if (q->column == -1 && q->placed == 0) q->row = std::max(p->row - 1, 0);
    p = q;
  }
}

int table::check_column(int column) {
  if (column < grid_columns_) return 1;
  return errors.report(3, "Too few columns in table (%d)", grid_columns_ / 2);
}

int table::place_person(tab_person& p, int column) {
  if (!check_column(column)) return 0;
  p.column = column;
  set(2 * p.row, column, person_cell(p, p.placed == symbol::repeated_mark));
  return 1;
}

// A call of get_seed, get_couple_seed or do_child. They call each other
// once for each generation and each marriage that the layout goes down, as
// deep as the pedigree is, so they are coroutines: a call that makes another
// waits at co_await while run() works the one it made, from a stack of run's
// own, and the machine's stack stays as it is whatever the pedigree. run()
// owns every call on its stack and ends each as it returns, so no call is
// ever ended from within another.
class table::placing {
 public:
  struct promise_type;
  using handle = std::coroutine_handle<promise_type>;
  struct promise_type {
    int result = 0;
    // What the call that this one waited for returned.
    int callee_result = 0;
    // The calls under way, innermost last.
    std::vector<handle>* calls = nullptr;
    placing get_return_object() { return placing(handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_value(int width) { result = width; }
    void unhandled_exception() { throw; }
  };

  placing(const placing&) = delete;
  placing& operator=(const placing&) = delete;
  // Some compilers (clang before 15) move the result of get_return_object
  // into the call's result.
  placing(placing&& other) noexcept : call_(std::exchange(other.call_, {})), caller_(other.caller_) {}
  // A call that was never run.
  ~placing() {
    if (call_) call_.destroy();
  }

  // Runs the call, and every call it makes, to the end; what it returns.
  int run() {
    std::vector<handle> calls{call_};
    call_.promise().calls = &calls;
    call_ = {};
    try {
      for (;;) {
        handle innermost = calls.back();
        innermost.resume();
        if (!innermost.done()) continue;
        int result = innermost.promise().result;
        innermost.destroy();
        calls.pop_back();
        if (calls.empty()) return result;
        calls.back().promise().callee_result = result;
      }
    } catch (...) {
      for (auto call = calls.rbegin(); call != calls.rend(); ++call) call->destroy();
      throw;
    }
  }

  // co_await of a call: the caller waits while the call runs, and gets what
  // it returns. Memory that runs out here is the caller's to report.
  bool await_ready() const noexcept { return false; }
  void await_suspend(handle caller) {
    caller.promise().calls->push_back(call_);
    call_.promise().calls = caller.promise().calls;
    call_ = {};
    caller_ = caller;
  }
  int await_resume() const { return caller_.promise().callee_result; }

 private:
  explicit placing(handle call) : call_(call) {}
  handle call_;
  handle caller_;
};

int table::get_seed(bool above, int column, tab_person& p) {
  try {
    return seed(above, column, p).run();
  } catch (const std::bad_alloc&) {
    return errors.report(8, "Out of memory in table::get_seed()");
  }
}

table::placing table::seed(bool above, int column, tab_person& p) {
  try {
    if (p.row >= grid_rows_ / 2) co_return errors.report(3, "Too few rows in table (%d)", grid_rows_ / 2);
    int width = 0;
    if (p.placed != 0) {
      // Met before: a cell of its own, but its marriages are not laid out again.
      p.column = -1;
      p.placed = symbol::repeated_mark;
    } else {
      p.placed = 1;
      marriage kind = unplaced_spouses(p, 0) <= 1 ? marriage::only : marriage::first;
      cell_row* line = nullptr;
      for (std::size_t i = 0; i < p.spouses.size(); ++i) {
        tab_person* s = as_tab(p.spouses[i]);
        if (!s || s->placed != 0) continue;
        if (kind == marriage::first && !(line = add_extra_line(2 * p.row))) co_return 0;
        int couple = co_await get_couple_seed(line, kind, column + width, *s, p);
        if (!couple) co_return 0;
        width += couple;
        // The spouse's own other marriages, to the right; a spouse without
        // any adds nothing.
        int others = co_await seed(false, column + width, *s);
        if (!others) co_return 0;
        if (others != 2) width += others;
        kind = unplaced_spouses(p, i + 1) <= 1 ? marriage::last : marriage::middle;
      }
    }
    if (p.column == -1 && !place_person(p, column)) co_return 0;
    max_column_ = std::max(max_column_, p.column);
    max_row_ = std::max(max_row_, p.row);
    if (above) set(2 * p.row - 1, p.column, std::make_unique<symbol_mid_sib>());
    co_return std::max(width, 2);
  } catch (const std::bad_alloc&) {
    co_return errors.report(8, "Out of memory in table::get_seed()");
  }
}

table::placing table::get_couple_seed(cell_row* line, marriage kind, int column, tab_person& s, tab_person& p) {
  try {
    int first = -1, last = -1, sum = 0;
    s.row = p.row;
    if (show_all_ && has_unplaced_parent(s)) seed_queue_.add(top_ancestor(s));
    children_of of_spouse(s);
    std::span<person* const> children(p.children.begin(), p.children.size());
    std::vector<person*> twins_together;
    if (twin_line_ != 0 && gather_twins(children, of_spouse, twin_line_, twins_together)) children = twins_together;
    for (person* member : children) {
      tab_person* child = as_tab(member);
      if (!child || !of_spouse.contains(member)) continue;
      int width = co_await do_child(last, first, p.row, column + sum, *child);
      if (!width) co_return 0;
      sum += width;
    }
    // A walk up from a spouse met among the children may have given s
    // another level; the couple stands on p's.
    s.row = p.row;
    bool with_children = first != -1;
    bool first_or_only = kind == marriage::first || kind == marriage::only;
    if (!with_children) {
      first = last = column;
      s.column = first_or_only ? column + 2 : column;
      if (first_or_only && p.column == -1 && !place_person(p, column)) co_return 0;
    } else {
      int sibship = 2 * s.row + 1;
      if (last != first) {
        set(sibship, last, std::make_unique<symbol_last_sib>());
        for (int j = last - 1; j > first; --j)
          if (!cell(sibship, j)) set(sibship, j, std::make_unique<symbol_between_sibs>());
        set(sibship, (first + last - 2) / 4 * 2 + 1, std::make_unique<symbol_many_children>());
      } else {
        set(sibship, first + 1, std::make_unique<symbol_only_child>());
      }
      set(sibship, first, std::make_unique<symbol_first_sib>());
      // Centred over the children, or just right of an only child.
      s.column = std::max((first + last - 2) / 4 * 2 + 2, first + 2);
      if (p.column == -1 && !place_person(p, s.column - 2)) co_return 0;
    }
    max_column_ = std::max(max_column_, s.column);
    if (!check_column(s.column)) co_return 0;
    set(2 * s.row, s.column, person_cell(s, s.placed != 0));
    set(2 * s.row, s.column - 1, lower_marriage_piece(int(kind), with_children));
    if (line) set(*line, s.column - 1, upper_marriage_piece(int(kind)));
    if (!first_or_only) {
      // The upper line runs back to the upper piece of the previous marriage.
      for (int j = s.column - 2; line && j >= 0 && !line->holds(j); --j)
        set(*line, j, std::make_unique<symbol_between_spouses_hi_half>());
    } else {
      // Fills the gap when p already had its cell further to the left.
      for (int j = s.column - 2; j > p.column && !cell(2 * s.row, j); --j)
        set(2 * s.row, j, std::make_unique<symbol_between_spouses_lo_half>());
    }
    co_return std::max(sum, 4);
  } catch (const std::bad_alloc&) {
    co_return errors.report(8, "Out of memory in table::get_couple_seed()");
  }
}

table::placing table::do_child(int& last, int& first, int parent_row, int column, tab_person& c) {
  try {
    if (c.placed != 0 && c.row > parent_row) {
      // Laid out already at a lower level: a long line down to an extra line
      // above the child's row and along it to the child's cell.
      if (!check_column(column)) co_return 0;
      if (first == -1) first = column;
      last = column;
      max_column_ = std::max(max_column_, column);
      set(2 * parent_row + 1, column, std::make_unique<symbol_mid_sib>());
      for (int j = 2 * parent_row + 2; j <= 2 * c.row - 1; ++j) set(j, column, std::make_unique<symbol_above_child>());
      cell_row* line = add_extra_line(2 * c.row);
      if (!line) co_return 0;
      set(*line, column, std::make_unique<symbol_only_child>());
      // The child stands to the left, as the layout proceeds from left to
      // right; a child without a cell yet gets only the corner.
      for (int j = column - 1; j > c.column && j >= 0; --j) set(*line, j, std::make_unique<symbol_between_sibs>());
      if (c.column >= 0 && c.column < column) set(*line, c.column, std::make_unique<symbol_first_sib>());
      co_return 2;
    }
    // Met again while its own marriages are still being laid out: someone
    // who is their own ancestor. The repeated cell goes here, and the person
    // still gets its own cell where its layout began.
    bool own_ancestor = c.placed != 0 && c.column == -1;
    int own_row = c.row;
    c.row = parent_row + 1;
    int width = co_await seed(true, column, c);
    if (!width) co_return 0;
    if (first == -1) first = c.column;
    last = c.column;
    if (own_ancestor) {
      c.row = own_row;
      c.column = -1;
      c.placed = 1;
    }
    co_return width;
  } catch (const std::bad_alloc&) {
    co_return errors.report(8, "Out of memory in table::do_child()");
  }
}

cell_row* table::add_extra_line(int row) {
  try {
    if (std::size_t(row) >= extra_lines_.size()) extra_lines_.resize(std::size_t(row) + 1);
    std::vector<std::unique_ptr<cell_row>>& lines = extra_lines_[std::size_t(row)];
    lines.push_back(std::make_unique<cell_row>());
    return lines.back().get();
  } catch (const std::bad_alloc&) {
    errors.report(2, "No memory adding extra line");
    return nullptr;
  }
}

void table::clear() {
  for (std::unique_ptr<cell_row>& row : cells_) {
    if (!row) continue;
    row->release_all();
    row.reset();
  }
  for (std::vector<std::unique_ptr<cell_row>>& lines : extra_lines_) {
    for (std::unique_ptr<cell_row>& line : lines) line->release_all();
    lines.clear();
  }
  for (std::unique_ptr<symbol>& cell : displaced_) cell->release();
  displaced_.clear();
  seed_queue_.clear();
  max_column_ = 0;
  max_row_ = 0;
}

int table::cell_height(int, int column) const { return column % 2 ? 1 : line_count_; }

void table::cell_line_text(int line, int column, int row, std::string& buffer, foreign_characters* foreign) const {
  bool even_row = row % 2 == 0;
  const symbol* found = cell(row, column);
  if (!found) {
    buffer.append(std::size_t(even_row ? even_row_width : odd_row_width), ' ');
  } else if (!even_row) {
    found->render_text(0, 1, odd_row_width, line, buffer, foreign);
  } else if (!found->is_person()) {
    found->render_text(0, even_row_repeat, even_row_width, line, buffer, foreign);
  } else if (line >= 0 && line < line_count_) {
    found->render_text(0, even_row_repeat, even_row_width, shown_lines_[std::size_t(line)], buffer, foreign);
  } else {
    buffer.append(std::size_t(even_row_width), ' ');
  }
}

void table::cell_own_text(int column, int row, std::string& buffer, foreign_characters* foreign) const {
  const symbol* found = cell(row, column);
  if (found && found->is_person() && row % 2 == 0) {
    found->render_text(0, even_row_repeat, even_row_width, 0, buffer, foreign);
  } else {
    cell_line_text(0, column, row, buffer, foreign);
  }
}
