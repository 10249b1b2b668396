#include "shell/display.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "layout/table.h"
#include "platform/cp437.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "shared/error_reporter.h"
#include "shared/text_scan.h"
#include "shell/draw_diagram.h"
#include "shell/pedparms.h"
#include "shell/switches.h"

namespace {

// The prompt reads lines of at most 49 characters; the rest of a longer line
// comes as the next line.
constexpr int prompt_line_buffer = 50;
// What is taken of the first word of a line: an identifier, a command or a switch.
constexpr std::size_t word_limit = 20;

// With a keyboard the menus follow. Without one (a script, a batch job) the
// next line is read: the run goes on, to end with status 1. The message on
// standard error names the identifier as it was typed.
void show_not_found(stemma_session& session, const stored_text& word, std::string_view typed) {
  textui::window& input_window = session.windows.input_window;
  platform::keyboard& keys = platform::keyboard::get();
  if (keys.present())
    parms.run_mode = 0;
  else
    session.note_failure();
  input_window.open();
  input_window.print("%s", format_text("%s not found in pedigree", word.c_str()).c_str());
  keys.wait_any_key(format_text("%.*s not found in pedigree\n", int(typed.size()), typed.data()));
}

// The first word of a line typed at the prompt, as the members' identifiers
// are held: at most 20 characters, and, for a pedigree read from a UTF-8
// file, a word in UTF-8 turned into code page 437 with its foreign characters.
owned_text typed_word(const tab_pedigree& members, std::string_view word) {
  owned_text held;
  if (members.utf8 && platform::is_multibyte_utf8(word)) {
    std::string cp437(word);
    std::vector<platform::foreign_character> foreign;
    cp437.resize(platform::utf8_to_cp437_in_place(cp437.data(), cp437.size(), foreign));
    cp437.resize(std::min(cp437.size(), word_limit));
    std::erase_if(foreign, [](const platform::foreign_character& c) { return c.at >= word_limit; });
    held.assign(cp437, foreign);
  } else {
    held = word.substr(0, word_limit);
  }
  return held;
}

int choose_at_prompt(stemma_session& session) {
  textui::window& input_window = session.windows.input_window;
  while (parms.run_mode != 0) {
    input_window.open();
    input_window.print("%s", prompt_text);
    std::string line;
    if (!input_window.read_line_from(line, prompt_line_buffer, stdin)) {
      session.end_run(0);
      return 0;
    }
    const std::string_view typed = text_scan::first_word(line);
    const owned_text held = typed_word(session.members, typed);
    const stored_text& word = *held;
    if (word.empty()) return 0;
    if (word.data()[0] == '/') {
      parse_switches(line);
    } else if (word == "?") {
      session.windows.show_in_error_window(help_text);
    } else if (word == "X" || word == "x") {
      session.end_run(0);
      return 0;
    } else if (int position = session.find_member(word)) {
      return position;
    } else {
      const bool converted = session.members.utf8 && platform::is_multibyte_utf8(typed);
      show_not_found(session, word, converted ? word.utf8() : std::string(word.view()));
    }
  }
  return 0;
}

// The members chosen by their identifiers, looked up through the session's index.
class member_keys : public textui::keyed_records {
 public:
  explicit member_keys(stemma_session& session) : session_(session) {}
  int count() const override { return session_.members.count(); }
  // The chooser keeps the keys it shows: each a copy, made when first asked
  // for, that lasts as long as the choice.
  const std::string* key(int position) const override {
    const stored_text* own = session_.members.member(position)->key();
    if (!own) return nullptr;
    if (copies_.empty()) copies_.resize(std::size_t(count()) + 1);
    std::optional<std::string>& copy = copies_[std::size_t(position)];
    if (!copy) copy.emplace(own->view());
    return &*copy;
  }
  int find(std::string_view key) const override { return session_.find_member(key); }

 private:
  stemma_session& session_;
  mutable std::vector<std::optional<std::string>> copies_;
};

}  // namespace

int choose_member(stemma_session& session, int start) {
  if (session.members.count() == 0) {
    session.windows.show_in_error_window("Pedigree is empty");
    parms.run_mode = 0;
    return 0;
  }
  if (parms.run_mode != 0) return choose_at_prompt(session);
  member_keys keys(session);
  return textui::choose_by_key(session.windows.input_window, "ID of member", session.windows.list_menu,
                               "Pedigree is empty", start, keys);
}

std::string member_file_name(const tab_person& member, bool utf8) {
  std::string id = !member.id ? std::string() : utf8 ? member.id->utf8() : std::string(member.id->view());
  for (char& c : id) {
    if (c == '/') c = '_';
  }
  return diagram_file_name(parms, id);
}

namespace {

// The member's file name, or none ("") where the name is not the user's own
// and is a link that leads out of the current folder: a folder received
// from someone else may hold one, planted to write elsewhere. The diagram
// is still drawn and shown, but counts as not written.
std::string file_name_kept_in_folder(stemma_session& session, const tab_person& member) {
  std::string name = member_file_name(member, session.members.utf8);
  if (name.empty() || !diagram_name_kept_in_folder(parms) || !platform::leads_out_of_folder(name)) return name;
  session.windows.show_in_error_window(
      format_text("%s is a link that leads out of this folder: not written\n", name.c_str()));
  session.note_failure();
  return "";
}

}  // namespace

void display_pedigree(stemma_session& session) {
  if (parms.graphic_display && !parms.widths_total_multiple_of_8()) {
    errors.report(1, "Symbol and gap width must total a multiple of 8");
    return;
  }
  std::unique_ptr<table> layout(new (std::nothrow) table(parms.max_columns, parms.max_rows));
  // Without even the table object the prompt would ask for nothing and start again.
  if (!layout) errors.report(1, "Not enough memory for table");
  if (!layout || errors.code()) return;

  tab_pedigree& members = session.members;
  if (relink_needed) {
    members.unlink_all();
    members.do_pointers();
    relink_needed = 0;
  }
  session.forget_members();

  standard_windows& windows = session.windows;
  int chosen = 0;
  for (;;) {
    windows.print_message("Select an individual whose descendants will be displayed");
    chosen = choose_member(session, chosen);
    if (chosen == 0) return;
    tab_person& member = *members.member_for_layout(chosen);
    windows.main_menu.hide();
    windows.message_window.hide();
    // Twins stand side by side in the standard notation only: the classic
    // layout keeps every sibship in the order of the file.
    layout->set_twin_line(parms.notation == 1 ? parms.status_line : 0);
    if (!layout->lay_out(parms.show_all != 0, member)) {
      members.reset_all_layouts();
      return;
    }
    draw_diagram(session, false, file_name_kept_in_folder(session, member), *layout);
    layout->clear();
    windows.message_window.show();
    windows.input_window.show();
  }
}
