#pragma once
// What the parts of stemma's run share: its standard windows, the one
// pedigree it works on, the file name dialogue with the pattern it
// remembers, the names last given to the menu's commands and, once the user
// has asked to end the run (X or the end of input at the prompt, Quit), the
// exit status.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pedigree/pedigree.h"
#include "shell/standard_windows.h"
#include "textui/choosers.h"

class stemma_session {
 public:
  stemma_session(standard_windows& windows, tab_pedigree& members)
      : windows(windows), members(members), file_names(windows.input_window, windows.list_menu) {}
  stemma_session(const stemma_session&) = delete;
  stemma_session& operator=(const stemma_session&) = delete;

  // Ends the run with this status once control is back in the start-up.
  void end_run(int status) { ending_ = status; }
  bool ending() const { return ending_.has_value(); }
  int exit_status() const { return ending_.value_or(0); }
  // Something asked for was not done (a diagram not written, an output that
  // failed), and a message has said so: the run goes on, but does not end
  // with status 0.
  void note_failure() { failed_ = true; }
  bool failed() const { return failed_; }

  // The position of the first member with this identifier, or 0. Looked up
  // through an index of the identifiers (5 bytes a place, a place and a half
  // a member), made again whenever the members may have changed
  // (forget_members).
  int find_member(std::string_view id);
  // The same for an identifier with foreign characters (typed as UTF-8 for
  // a pedigree read from a UTF-8 file).
  int find_member(const stored_text& id);
  // To be called whenever members were added, removed, reordered or edited.
  void forget_members() {
    std::vector<int>().swap(positions_);
    std::vector<std::uint8_t>().swap(tags_);
    indexed_count_ = -1;
  }
  // The user changed the members (Adjust pedigree) since they were last
  // loaded or saved: Quit asks whether to save them first.
  void note_members_changed() { members_changed_ = true; }
  void note_members_kept() { members_changed_ = false; }
  bool members_changed() const { return members_changed_; }

  standard_windows& windows;
  tab_pedigree& members;
  // Every command that asks for a file name asks through it.
  textui::file_name_dialogue file_names;
  // Load and Save share it: Load empties it before asking, Save offers what it holds.
  std::string pedigree_file_name;
  // Make key's two questions, the key file and the output, each offer the
  // name they were left with the last time.
  std::string key_file_name;
  std::string key_output_name;
  // The legend file whose failure to be read has been noted, so that the
  // note is shown once, not for every diagram.
  std::string legend_file_noted;

 private:
  std::optional<int> ending_;
  bool failed_ = false;
  bool members_changed_ = false;
  // An open table of the members by the hashes of their identifiers: in
  // each place a member's position (0: the place is free) and the low byte
  // of its identifier's hash, which spares most comparisons of identifiers.
  void make_index();
  std::size_t place_of(std::uint32_t hash) const {
    return std::size_t((std::uint64_t(hash) * positions_.size()) >> 32);
  }
  std::vector<int> positions_;
  std::vector<std::uint8_t> tags_;
  int indexed_count_ = -1;
};
