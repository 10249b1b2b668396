#pragma once
// Choosing a file or a record: the user types its name or key, or leaves the
// answer blank and picks it from a list. The questions are asked in an input
// window, the lists shown in a list menu.

#include <string>
#include <string_view>
#include <vector>

#include "textui/menu.h"
#include "textui/window.h"

namespace textui {

// Opens the window, writes the question and edits the answer (its current
// text shown first) until Enter (true) or Esc (false, the answer as it was);
// Up and Down read the line again. max_length -1: the rest of the line.
bool ask(window& input_window, std::string_view question, std::string& answer, int max_length = -1);

// One file of a directory listing: its name, without the folder. (Nothing
// asks for a file's size or time, which would cost a look at every file.)
struct dir_entry {
  std::string name;
};

// What a listing that runs out of memory reports (code 8) through the error hook.
inline constexpr const char* dir_memory_message = "dir - not enough memory";

namespace dir_result {
inline constexpr int ok = 0;
inline constexpr int unreadable = 2;  // the folder could not be read (reported)
inline constexpr int no_memory = 8;
}  // namespace dir_result

// A directory listing, sorted by name in increasing byte order.
class dir {
 public:
  // Empties the listing and fills it with the regular files that are not
  // hidden and match the pattern: the folder up to its last "/" (or
  // backslash), then a name with the DOS wildcards * and ?, case-insensitive.
  // A pattern that names a folder, or ends with "/", lists all of its
  // files ("*.*"). When memory runs out the listing keeps what was read.
  int fill(std::string_view pattern);

  const std::vector<dir_entry>& entries() const { return entries_; }
  int count() const { return int(entries_.size()); }

 private:
  std::vector<dir_entry> entries_;
};

// The folder part of a pattern (up to and with its last "/" or
// backslash, each backslash made a "/"), and the name part after it.
struct split_pattern {
  std::string folder;
  std::string name;
};
split_pattern split_at_folder(std::string_view pattern);

// The pattern that is listed: a folder, or a text that ends with "/",
// stands for all of its files.
std::string listed_pattern(std::string_view pattern);

// Lets the user choose a file of the listing in the list menu, from the
// initial item (0: the first). None for Esc; with no files "No files match"
// is shown until a key is pressed.
const dir_entry* choose_from_directory(const dir& listing, int initial, menu& list_menu);

// The file name dialogue: a name typed, or one chosen from the listing of a
// pattern that is remembered from one call to the next ("*.*" first).
class file_name_dialogue {
 public:
  file_name_dialogue(window& input_window, menu& list_menu) : input_(input_window), list_(list_menu) {}

  // 1 with a file name in name, 0 when the user gave up. The name's current
  // text is offered first; a name typed is taken as typed, blanks included.
  // When the list is given up, name holds the pattern.
  int ask(std::string& name);

  const std::string& pattern() const { return pattern_; }

 private:
  window& input_;
  menu& list_;
  std::string pattern_ = "*.*";
};

// Records chosen by their keys, in the collection's own order, counted from 1.
class keyed_records {
 public:
  virtual ~keyed_records() = default;
  virtual int count() const = 0;
  // The record's key; none for a record that has no key.
  virtual const std::string* key(int position) const = 0;
  // The first record whose key equals the text exactly (case matters), or 0.
  virtual int find(std::string_view key) const;
};

// Asks for a key in the input window ("Enter %s or leave blank to choose
// from list:" with the description); the first word of the answer is looked
// for, a blank answer lets the user choose from the keys. Returns the
// record's number, or 0 (Esc, or an empty collection, reported with code 2
// and the message, "No items" when none).
int choose_by_key(window& input_window, std::string_view description, menu& list_menu, const char* empty_message,
                  int initial, const keyed_records& records);

// The keys of all records in the list menu, from the initial item: the
// chosen record's number, or 0.
int choose_from_keys(const keyed_records& records, int initial, menu& list_menu);

}  // namespace textui
