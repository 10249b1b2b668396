#pragma once
// The layout table: a grid of cells in which a pedigree diagram is composed
// before it is drawn. The layout starts from one chosen person and places,
// generation by generation from the top down, that person, every descendant
// and the spouses through whom the descendants come, with the marriage lines
// between spouses and the sibship lines above children; with show_all it
// also places the families of the people who marry in.
//
// Grid row 2g holds the person cells of generation level g; row 2g + 1 the
// sibship lines of the couples of level g. Person cells stand in even grid
// columns, marriage pieces and gaps in odd ones. Above each grid row the
// table keeps an ordered list of extra lines (the upper marriage lines of a
// person with several spouses, and the horizontal part of a line to a child
// placed further down), which only the bitmap diagram shows.

#include <algorithm>
#include <array>
#include <cstddef>
#include <list>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "layout/symbol.h"

class tab_person;

// A row of cells, each empty or holding one owned cell object. Memory is
// taken in pages of neighbouring cells, only from the first to the last page
// in use, so a row may be as wide as the table allows.
class cell_row {
 public:
  // The cell object at the column, or none.
  symbol* at(int column) const;
  bool holds(int column) const { return at(column) != nullptr; }
  // Puts the cell at the column and returns what stood there (none if empty).
  std::unique_ptr<symbol> put(int column, std::unique_ptr<symbol> cell);
  // Number of cells that are not empty.
  std::size_t size() const { return count_; }
  // The columns of the cells that are not empty, ascending.
  std::vector<int> columns() const;
  // Calls release on every cell, then destroys them all.
  void release_all();

 private:
  static constexpr int page_size = 32;
  using page = std::array<std::unique_ptr<symbol>, page_size>;

  std::unique_ptr<symbol>& place(int column);

  int first_page_ = 0;
  std::vector<std::unique_ptr<page>> pages_;  // pages first_page_, first_page_ + 1, ...
  std::size_t count_ = 0;
};

class table {
 public:
  static constexpr int numbered_lines = 11;
  // So that grid rows and columns, doubled and added up, stay within an int.
  static constexpr int level_limit = 1 << 28;
  static constexpr int place_limit = 1 << 28;

  // A table for the given numbers of places per generation level and of
  // levels; negative numbers count as 0, larger ones than the limits as the
  // limits. Grid rows, and the lists of extra lines above them, are allocated
  // when they are first used, so the table is always usable; memory that runs
  // out while a layout fills it is reported by the layout.
  table(int max_places, int max_levels);
  table(const table&) = delete;
  table& operator=(const table&) = delete;
  // As clear, then everything is freed; so a table is destroyed (or cleared)
  // before the members it shows.
  ~table();

  int grid_rows() const { return grid_rows_; }
  int grid_columns() const { return grid_columns_; }
  // Highest grid column that holds a person cell or a long line; 0 when empty.
  int max_column() const { return max_column_; }
  // Highest generation level that holds a person; its grid row is 2 x max_row.
  int max_row() const { return max_row_; }
  // For tables filled cell by cell (keys).
  void set_max_column(int column) { max_column_ = column; }
  void set_max_row(int level) { max_row_ = level; }
  bool show_all() const { return show_all_; }
  // With a status line (2 to 11), twins (the children of a couple whose
  // status codes give them the same MZ, DZ or TW code and tag) are placed
  // side by side, where the first of them stands among the children; 0, as
  // at first: every sibship in the order of the children.
  void set_twin_line(int status_line) { twin_line_ = status_line; }

  // Numbered line index + 1 (index 0 to 10; line 1 is the identifier) is
  // shown under each person when its flag is 1.
  void set_show_line(int value, int index);
  int is_line_shown(int index) const;
  // Number of shown numbered lines.
  int line_count() const { return line_count_; }

  const std::optional<std::string>& title() const { return title_; }
  void set_title(std::optional<std::string> title) { title_ = std::move(title); }

  // The cell object at cell(row, column), or none (also outside the grid).
  symbol* cell(int row, int column) const;
  // The cells of a grid row; none while the row holds nothing.
  const cell_row* row_cells(int row) const;
  // The rows below this one are all that ever held a cell or an extra line
  // since the table was made; every row from it on is empty.
  int rows_in_use() const { return int(std::max(cells_.size(), extra_lines_.size())); }
  // Puts a cell object into the grid, the table owning it; a line piece that
  // stood there is destroyed, a person cell kept until clear (which resets its
  // person). 1, or 0 when the position is outside the grid.
  int put(int row, int column, std::unique_ptr<symbol> cell);

  // The extra lines above grid row k, in order.
  int extra_line_count(int row) const;
  const cell_row& extra_line(int row, int index) const;
  symbol* extra_cell(int row, int index, int column) const;

  // Persons whose families are still to be laid out (show-all mode).
  std::size_t seed_queue_size() const { return seed_queue_.size(); }

  // Lays out the descendants of the seed (with show_all, of its top ancestor,
  // and the families marrying in), writing the layout marks of the persons
  // placed. 1, or 0 after a reported failure.
  int lay_out(bool show_all, tab_person& seed);
  // Places one person at the column and then that person's marriages, with
  // the sibship piece above the person when above is set; returns the
  // number of grid columns used, or 0 after a reported failure. The first
  // step of lay_out.
  int get_seed(bool above, int column, tab_person& p);

  // Releases and destroys every cell object of the grid and of the extra
  // lines (which resets the layout marks of the persons shown) and removes
  // the extra lines, for the next layout. The shown-line flags and the title
  // stay.
  void clear();

  // The text diagram's view of a cell: 1 line in an odd column, line_count()
  // lines in an even one; line k of cell(row, column) appended to the
  // buffer, 20 characters wide in an even row and 3 in an odd row.
  int cell_height(int row, int column) const;
  // The foreign characters among them go to foreign, when given (see symbol::render_text).
  void cell_line_text(int line, int column, int row, std::string& buffer, foreign_characters* foreign = nullptr) const;
  // A key's view of a cell in the text diagram, where no numbered lines are
  // shown: the one line of the cell's own, as wide as cell_line_text's (a
  // text cell's label, a person cell's identifier line).
  void cell_own_text(int column, int row, std::string& buffer, foreign_characters* foreign = nullptr) const;

 private:
  enum class marriage { only, first, middle, last };

  // The persons whose families are still to be laid out, kept in the order
  // of the toolkit's list: a person added goes right after the current one
  // and becomes current, and taking the first one out makes the one after it
  // current. So the families found while one family is laid out come, in the
  // order found, right after the family that was next in the queue.
  class seed_queue {
   public:
    void add(tab_person* p) {
      current_ = persons_.empty() ? persons_.insert(persons_.end(), p) : persons_.insert(std::next(current_), p);
    }
    // The first person, taken out of the queue; none when it is empty.
    tab_person* take_first() {
      if (persons_.empty()) return nullptr;
      tab_person* first = persons_.front();
      persons_.pop_front();
      current_ = persons_.begin();
      return first;
    }
    std::size_t size() const { return persons_.size(); }
    void clear() {
      persons_.clear();
      current_ = persons_.end();
    }

   private:
    std::list<tab_person*> persons_;
    std::list<tab_person*>::iterator current_ = persons_.end();
  };

  // get_seed, get_couple_seed and do_child under way; see table.cpp.
  class placing;

  tab_person* top_ancestor(tab_person& start);
  // The steps of get_seed.
  placing seed(bool above, int column, tab_person& p);
  placing get_couple_seed(cell_row* line, marriage kind, int column, tab_person& s, tab_person& p);
  placing do_child(int& last, int& first, int parent_row, int column, tab_person& c);
  cell_row* add_extra_line(int row);

  int place_person(tab_person& p, int column);
  int check_column(int column);
  cell_row& grid_row(int row);
  void set(int row, int column, std::unique_ptr<symbol> cell);
  void set(cell_row& line, int column, std::unique_ptr<symbol> cell);
  void keep_displaced(std::unique_ptr<symbol> displaced);
  void count_shown_lines();

  int grid_rows_ = 0;
  int grid_columns_ = 0;
  int max_column_ = 0;
  int max_row_ = 0;
  bool show_all_ = false;
  int twin_line_ = 0;
  int line_count_ = numbered_lines;
  std::optional<std::string> title_;
  std::array<int, numbered_lines> show_line_;
  // The index of the numbered line shown at each position under a person.
  std::array<int, numbered_lines> shown_lines_;
  seed_queue seed_queue_;
  std::vector<std::vector<std::unique_ptr<cell_row>>> extra_lines_;
  std::vector<std::unique_ptr<cell_row>> cells_;
  // Person cells written over by a later cell; released with the rest.
  std::vector<std::unique_ptr<symbol>> displaced_;
};
