#pragma once
// The records that hold a family in memory: a person with identifiers,
// gender, diagnosis and, once the pedigree is linked, references to parents,
// children and spouses; and the tab_person that the program keeps, with ten
// lines of free text and the marks that a layout leaves on it.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class data_file;
class tab_person;
// The readers' records, from which tab_person::from_fambase fills a member.
class ped_person;
class fambase_person;

// An owned text, or none; none and the empty text are different states.
using owned_text = std::optional<std::string>;

// Gives target a copy of source (none for none). False, with target none,
// when there is no memory for the copy.
bool copy_text(owned_text& target, const owned_text& source);
// Gives target a copy of the text; as copy_text.
bool set_text(owned_text& target, std::string_view source);
// The text, or the empty text for none.
inline const char* text_or_empty(const owned_text& text) { return text ? text->c_str() : ""; }

// A record that can be read from or written to a data_file.
class data_object {
 public:
  data_object() = default;
  data_object(const data_object&) = default;
  data_object& operator=(const data_object&) = default;

  // The record's key, used for look-up and lists; none (nullptr) here.
  virtual const std::string* key() const { return nullptr; }
  // Reads one record: 1 when a record was read, 0 at the end or on failure.
  virtual int input(data_file&) { return 0; }
  // Writes the record: 1 on success, 0 on failure.
  virtual int output(data_file&) { return 0; }
  virtual ~data_object() = default;
};

class person : public data_object {
 public:
  person() = default;
  person(const person&) = delete;
  // Copies everything, the links shared, each identifier as a copy of its
  // own. A copy without memory is reported (code 8) and left none.
  person& operator=(const person& source);
  ~person() override = default;

  const std::string* key() const override { return id ? &*id : nullptr; }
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
  // References to other members of the same pedigree, valid while it is linked.
  person* father = nullptr;
  person* mother = nullptr;
  std::vector<person*> children;  // in the order linking found them
  std::vector<person*> spouses;   // partners with whom the person has children
  int diagnosis = 0;              // class 0 to 9, plus 100 when dead
};

class tab_person : public person {
 public:
  static constexpr int text_line_count = 10;
  static constexpr std::size_t text_limit = 20;

  tab_person() = default;
  // The person part as person's copy, then column and row (not placed) and
  // the text lines. A line without memory is reported (code 1) and left none.
  tab_person& operator=(const tab_person& source);

  // One record of the DAT file.
  int input(data_file& file) override;
  int output(data_file& file) override;
  void reset_layout() override;
  tab_person* as_tab_person() override { return this; }

  // Fill from the readers' records (defined with the readers): the person
  // part, the texts from the phenotypes or locus values, the diagnosis from
  // the first text.
  tab_person& from_fambase(const ped_person& source);
  tab_person& from_fambase(const fambase_person& source);

  int column = -1;  // table column of the person's cell, -1 while it has none
  int row = 0;      // generation level in the current layout, 0 at the top
  int placed = 0;   // 0 not yet met, 1 laid out, 3 met again and repeated
  // Numbered line k + 2 under the symbol is text_lines[k]; line 1 is the id.
  std::array<owned_text, text_line_count> text_lines;
};
