/*
 * Gets a file name or a record number from the user, typed or picked from a list. For files, the
 * dialogue takes a name or a pattern, dir::fill reads and sorts the matches, and the name chosen
 * from the menu is joined to its folder again. For records, choose_by_key looks up the typed word
 * or passes a blank answer on to choose_from_keys. Menu choices count from 1, and 0 means that
 * nothing was chosen.
 */
#include "textui/choosers.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "shared/error_reporter.h"
#include "shared/text_scan.h"

namespace textui {
namespace {

bool is_separator(char c) { return c == '/' || c == '\\'; }

// The entries' names as the screen shows them, for the menu's selection loop.
bool list_names(const dir& listing, std::vector<std::string>& shown, dlist<const std::string>& names) {
  try {
    shown.reserve(listing.entries().size());
    for (const dir_entry& entry : listing.entries()) shown.push_back(platform::shown_file_name(entry.name));
  } catch (const std::bad_alloc&) {
    return false;
  }
  // The list holds addresses of the strings in shown, so they are taken only once the vector has
  // stopped growing. The caller must keep shown alive and unchanged while it uses names.
  for (const std::string& name : shown) {
    if (names.add(&name) != dlist_result::ok) return false;
  }
  return true;
}

// Asks for a file name or a pattern, shown as the screen shows file names
// (platform::shown_file_name); an answer left as it was shown is the name's
// own bytes, one changed is taken as typed (in UTF-8 where the name was).
bool ask_for_name(window& input_window, std::string_view question, std::string& name) {
  const std::string shown = platform::shown_file_name(name);
  if (shown == name) return ask(input_window, question, name);
  std::string answer = shown;
  // Only the copy is edited, so Esc leaves name untouched.
  if (!ask(input_window, question, answer)) return false;
  if (answer != shown) name = platform::cp437_text_to_utf8(answer);
  return true;
}

void show_no_files(menu& list_menu) {
  list_menu.open();
  list_menu.print("No files match");
  platform::keyboard::get().wait_any_key("No files match\n");
  list_menu.hide();
}

// A record without a key still needs an address to put in the list. The empty string is static so
// that the returned reference stays valid after the call.
const std::string& key_or_empty(const std::string* key) {
  static const std::string none;
  return key ? *key : none;
}

}  // namespace

bool ask(window& input_window, std::string_view question, std::string& answer, int max_length) {
  input_window.open();
  input_window.put_text(question);
  for (;;) {
    int result = input_window.read_line(answer, max_length);
    if (result == edit_result::escape) return false;
    if (result == edit_result::enter) return true;
  }
}

// Searching backwards finds the last separator, and the distance from it to rend() is the folder's
// length with the separator included: "out/a*.png" gives 4, so "out/" and "a*.png". Without a
// separator the length is 0 and the folder is empty.
split_pattern split_at_folder(std::string_view pattern) {
  auto last = std::find_if(pattern.rbegin(), pattern.rend(), is_separator);
  std::size_t folder_length = std::size_t(pattern.rend() - last);
  std::string folder(pattern.substr(0, folder_length));
  std::replace(folder.begin(), folder.end(), '\\', '/');
  return {std::move(folder), std::string(pattern.substr(folder_length))};
}

std::string listed_pattern(std::string_view pattern) {
  std::string listed(pattern);
  if (!listed.empty() && !is_separator(listed.back()) && platform::is_folder(listed)) listed += '/';
  if (!listed.empty() && is_separator(listed.back())) listed += "*.*";
  return listed;
}

int dir::fill(std::string_view pattern) {
  entries_.clear();
  split_pattern parts = split_at_folder(listed_pattern(pattern));
  std::vector<std::string> found;
  try {
    if (int error = platform::matching_files(parts.folder, parts.name, found)) {
      std::string folder = parts.folder.empty() ? "." : parts.folder;
      errors.report(2, "Could not read folder %s: %s", folder.c_str(), std::strerror(error));
      return dir_result::unreadable;
    }
    // The names of a folder differ: one sort gives the order that inserting each after the last one not greater
    // than it gives, in n log n.
    std::sort(found.begin(), found.end());
    entries_.reserve(found.size());
    for (std::string& name : found) entries_.push_back({std::move(name)});
  } catch (const std::bad_alloc&) {
    report_error(8, dir_memory_message);
    return dir_result::no_memory;
  }
  return dir_result::ok;
}

const dir_entry* choose_from_directory(const dir& listing, int initial, menu& list_menu) {
  if (listing.count() == 0) {
    show_no_files(list_menu);
    return nullptr;
  }
  std::vector<std::string> shown;
  dlist<const std::string> names;
  if (!list_names(listing, shown, names)) {
    report_error(8, window_memory_message);
    return nullptr;
  }
  int chosen = list_menu.select_from_list(names, initial, true);
  // The menu counts from 1 and the vector from 0, so choice 3 is entry 2. The result points into
  // the listing and is valid only until that is refilled or destroyed.
  return chosen == 0 ? nullptr : &listing.entries()[std::size_t(chosen - 1)];
}

int file_name_dialogue::ask(std::string& name) {
  if (!ask_for_name(input_, "Enter filename or leave blank to choose from list:\n", name)) return 0;
  if (!name.empty()) return 1;
  for (;;) {
    if (!ask_for_name(input_,
                      "Enter filespec for list to choose from:\n(*.* to choose from all files in subdirectory)\n\n",
                      pattern_))
      return 0;
    if (pattern_.empty()) pattern_ = "*.*";
    name = pattern_;
    std::string listed = listed_pattern(pattern_);
    dir listing;
    // A folder that cannot be read has been reported: the pattern is asked for again.
    if (listing.fill(listed) == dir_result::unreadable) continue;
    // Running out of memory does not repeat the question: the choice goes on with whatever the
    // listing holds, and an empty one ends the dialogue with 0.
    const dir_entry* chosen = choose_from_directory(listing, 0, list_);
    if (!chosen) return 0;
    name = split_at_folder(listed).folder + chosen->name;
    return 1;
  }
}

// Records without a key are passed over, so an empty text does not match them; among equal keys
// the lowest position wins.
int keyed_records::find(std::string_view wanted) const {
  for (int position = 1; position <= count(); ++position) {
    if (const std::string* own = key(position); own && *own == wanted) return position;
  }
  return 0;
}

int choose_by_key(window& input_window, std::string_view description, menu& list_menu, const char* empty_message,
                  int initial, const keyed_records& records) {
  if (records.count() == 0) return errors.report(2, "%s", empty_message ? empty_message : "No items");
  // A string_view need not end in a zero byte, so its length is passed as the precision.
  const std::string question =
      format_text("Enter %.*s or leave blank to choose from list:\n", int(description.size()), description.data());
  for (;;) {
    // Declared inside the loop so that each new attempt starts from a blank answer.
    std::string answer;
    if (!ask(input_window, question, answer, 80)) return 0;
    // Words after the first are ignored: "II-3 x" looks for "II-3".
    std::string word(text_scan::first_word(answer));
    if (word.empty()) return choose_from_keys(records, initial, list_menu);
    if (int found = records.find(word)) return found;
    errors.report(2, "%s not found", word.c_str());
  }
}

// Each position adds exactly one item, an empty one where the key is missing, so the menu's number
// is also the record's number. The list stores addresses, so the strings that key() points to must
// stay in place until the menu returns.
int choose_from_keys(const keyed_records& records, int initial, menu& list_menu) {
  dlist<const std::string> keys;
  for (int position = 1; position <= records.count(); ++position) {
    if (keys.add(&key_or_empty(records.key(position))) != dlist_result::ok) return errors.report(1, "Out of memory");
  }
  return list_menu.select_from_list(keys, initial);
}

}  // namespace textui
