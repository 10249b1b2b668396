#pragma once
// The records that hold a family in memory: a person with identifiers,
// gender, diagnosis and, once the pedigree is linked, references to parents,
// children and spouses; and the tab_person that the program keeps, with ten
// lines of free text and the marks that a layout leaves on it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>

#include "shared/owned_text.h"

class data_file;
class tab_person;
// The readers' records, from which tab_person::from_fambase fills a member.
class ped_person;
class fambase_person;

// Gives target a copy of source (none for none). False, with target none,
// when there is no memory for the copy.
bool copy_text(owned_text& target, const owned_text& source);
// Gives target the text: kept in texts when a store is given (one that
// outlives the target), else a copy of its own. As copy_text.
bool set_text(owned_text& target, std::string_view source, text_store* texts = nullptr);
// The same, with the text's foreign characters.
bool set_text(owned_text& target, const stored_text& source, text_store* texts = nullptr);
// The text, or the empty text for none.
inline const char* text_or_empty(const owned_text& text) { return text ? text->c_str() : ""; }

// A record that can be read from or written to a data_file.
class data_object {
 public:
  data_object() = default;
  data_object(const data_object&) = default;
  data_object& operator=(const data_object&) = default;

  // The record's key, used for look-up and lists; none (nullptr) here.
  virtual const stored_text* key() const { return nullptr; }
  // Reads one record: 1 when a record was read, 0 at the end or on failure.
  virtual int input(data_file&) { return 0; }
  // Writes the record: 1 on success, 0 on failure.
  virtual int output(data_file&) { return 0; }
  virtual ~data_object() = default;
};

class person;

// The links of a member to other members (its children, its spouses): a list
// of references in the order they were added. Linking gives each member a
// view into one table of the links of the whole pedigree (refer_to); a list
// that is added to takes a copy of its own first. A copy of a view is the
// same view, a copy of a list of its own a copy of its own.
class member_links {
 public:
  using value_type = person*;
  using size_type = std::size_t;
  using const_iterator = person* const*;
  using iterator = const_iterator;

  member_links() noexcept = default;
  member_links(const member_links& other);
  member_links(member_links&& other) noexcept;
  member_links& operator=(const member_links& other) {
    // A view given to a view: the readers' records and the members they fill.
    if (capacity_ == 0 && other.capacity_ == 0) {
      first_ = other.first_;
      size_ = other.size_;
      return *this;
    }
    return assign(other);
  }
  member_links& operator=(member_links&& other) noexcept;
  member_links& operator=(std::initializer_list<person*> links);
  ~member_links() { release(); }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  person* operator[](std::size_t i) const { return first_[i]; }
  const_iterator begin() const { return first_; }
  const_iterator end() const { return first_ + size_; }

  // std::bad_alloc when there is no memory; the list is then as it was.
  void push_back(person* link);
  void clear() noexcept;
  // Refers to count links kept in a table that outlives the view.
  void refer_to(person* const* first, std::size_t count) noexcept {
    release();
    first_ = const_cast<person**>(first);
    size_ = std::uint32_t(count);
    capacity_ = 0;
  }

 private:
  member_links& assign(const member_links& other);
  void release() noexcept {
    if (capacity_ != 0) delete[] first_;
  }
  void take_copy(const_iterator first, std::size_t count, std::size_t capacity);

  person** first_ = nullptr;
  std::uint32_t size_ = 0;
  std::uint32_t capacity_ = 0;  // 0: a view into a table, not a list of its own
};

class person : public data_object {
 public:
  person() = default;
  person(const person&) = delete;
  // Takes over everything of other: its texts, its links, its fields.
  person(person&& other) noexcept = default;
  // Copies everything, the links shared, each identifier as a copy of its
  // own. A copy without memory is reported (code 8) and left none.
  person& operator=(const person& source);
  ~person() override = default;

  const stored_text* key() const override { return id ? &*id : nullptr; }
  virtual void reset_layout() {}
  // The record as a tab_person; none for a record that is not one.
  virtual tab_person* as_tab_person() { return nullptr; }

  // Drops the links; the texts stay.
  void unlink();
  int child_count() const { return int(children.size()); }
  int spouse_count() const { return int(spouses.size()); }

  owned_text id;         // at most 20 characters as read from files
  owned_text father_id;  // none when the father is not known
  owned_text mother_id;
  char gender = 'X';  // 'M', 'F', 'X' unknown
  // Beside the gender, in the room the references after them leave: a
  // pedigree holds millions of members.
  int diagnosis = 0;  // class 0 to 9, plus 100 when dead
  // References to other members of the same pedigree, valid while it is linked.
  person* father = nullptr;
  person* mother = nullptr;
  member_links children;  // in the order linking found them
  member_links spouses;   // partners with whom the person has children
};

// The ten text lines of a member, kept out of the record so that a member
// with few costs little: read from a file, as many as the last one present
// needs, kept in the pedigree's text store; once a line is to be changed, all
// ten in a block of the list's own. A line that is not there reads as none.
class text_line_list {
 public:
  static constexpr std::size_t line_count = 10;

  class const_iterator {
   public:
    using value_type = owned_text;
    using difference_type = std::ptrdiff_t;
    const_iterator() = default;
    const_iterator(const text_line_list* list, std::size_t line) : list_(list), line_(line) {}
    const owned_text& operator*() const { return (*list_)[line_]; }
    const_iterator& operator++() {
      ++line_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator before = *this;
      ++line_;
      return before;
    }
    bool operator==(const const_iterator&) const = default;

   private:
    const text_line_list* list_ = nullptr;
    std::size_t line_ = 0;
  };

  text_line_list() noexcept = default;
  text_line_list(const text_line_list&) = delete;
  text_line_list& operator=(const text_line_list&) = delete;
  text_line_list(text_line_list&& other) noexcept : bits_(other.bits_) { other.bits_ = 0; }
  text_line_list& operator=(text_line_list&& other) noexcept;
  ~text_line_list() { release(); }

  std::size_t size() const { return line_count; }
  const owned_text& operator[](std::size_t line) const;
  // The line to change: the list takes lines of its own first. std::bad_alloc
  // when there is no memory for them; the lines are then as they were.
  owned_text& operator[](std::size_t line);
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, line_count}; }

  // Every line none.
  void clear() noexcept;
  // Lines 1 to count are the texts kept (none for a null), the lines after
  // them none; the list itself is kept in the same store as the texts.
  // std::bad_alloc when there is no memory.
  void keep(const stored_text* const* kept, std::size_t count, text_store& texts);

 private:
  // The low bit marks a block of the list's own.
  static constexpr std::uintptr_t own_block = 1;
  // A block: the number of lines in it, then the lines.
  struct header {
    std::size_t lines;
  };

  header* block() const { return reinterpret_cast<header*>(bits_ & ~own_block); }
  owned_text* lines() const { return reinterpret_cast<owned_text*>(block() + 1); }
  std::size_t lines_held() const { return bits_ ? block()->lines : 0; }
  void release() noexcept;

  std::uintptr_t bits_ = 0;
};

// Fills a list of text lines as a record is read: set the lines present, in
// order, then finish. With a store (one that outlives the list) the texts and
// the list are kept there, else the lines are copies of the list's own.
class text_line_filling {
 public:
  // The list starts with every line none.
  text_line_filling(text_line_list& lines, text_store* texts) : lines_(lines), texts_(texts) { lines.clear(); }
  // False when there is no memory for it; the line is then none.
  bool set(std::size_t line, std::string_view text);
  // False when there is no memory for the list; its lines are then none.
  bool finish();

 private:
  text_line_list& lines_;
  text_store* texts_;
  std::array<const stored_text*, text_line_list::line_count> kept_{};
  std::size_t present_ = 0;
};

class tab_person : public person {
 public:
  static constexpr int text_line_count = int(text_line_list::line_count);
  static constexpr std::size_t text_limit = 20;

  tab_person() = default;
  tab_person(tab_person&& other) noexcept = default;
  // The person part as person's copy, then column and row (not placed) and
  // the text lines. A line without memory is reported (code 1) and left none.
  tab_person& operator=(const tab_person& source);

  // One record of the DAT file.
  int input(data_file& file) override { return read(file, nullptr); }
  // As input, the texts kept in texts when a store is given (one that
  // outlives the record), else copies of its own.
  int read(data_file& file, text_store* texts);
  int output(data_file& file) override;
  void reset_layout() override;
  tab_person* as_tab_person() override { return this; }

  // Fill from the readers' records (defined with the readers): the person
  // part, the texts from the phenotypes or locus values, the diagnosis from
  // the first text.
  tab_person& from_fambase(const ped_person& source);
  tab_person& from_fambase(const fambase_person& source);
  // The same, the identifiers moved over from the source (which has them no
  // more) and the texts kept in texts when a store is given (one that
  // outlives this record), else copies of their own.
  tab_person& from_fambase(ped_person&& source, text_store* texts);
  tab_person& from_fambase(fambase_person&& source, text_store* texts);

  int column = -1;  // table column of the person's cell, -1 while it has none
  int row = 0;      // generation level in the current layout, 0 at the top
  int placed = 0;   // 0 not yet met, 1 laid out, 3 met again and repeated
  // A PPD file's proband column gave 1 (its loop-breaking copies, 2 and
  // more, are not marked).
  bool linkage_proband = false;
  // Numbered line k + 2 under the symbol is text_lines[k]; line 1 is the id.
  text_line_list text_lines;
};
