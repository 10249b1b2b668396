#include "shell/load_pedigree.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <vector>

#include "platform/files.h"
#include "shared/error_reporter.h"
#include "shared/text_scan.h"
#include "shell/count_message.h"
#include "shell/pedparms.h"

const char* const format_menu_items =
    "DAT file (STEMMA)^SDF file (FAMBASE)^PED file (before MAKEPED)^PPD file (after MAKEPED)";

std::optional<pedigree_format> format_of_name(std::string_view name) {
  // The extension may stand anywhere and the order of the tests decides: "x.ped.dat" gives dat,
  // since ".DAT" is tested first.
  std::string upper = platform::upper_case(name);
  if (upper.find(".DAT") != std::string::npos) return pedigree_format::dat;
  if (upper.find(".PED") != std::string::npos) return pedigree_format::ped;
  if (upper.find(".PPD") != std::string::npos) return pedigree_format::ppd;
  if (upper.find(".SDF") != std::string::npos) return pedigree_format::sdf;
  return std::nullopt;
}

std::optional<pedigree_format> format_of_menu_item(int item) {
  // Items count from 1 in the order of format_menu_items, so a change there must be matched here.
  switch (item) {
    case 1: return pedigree_format::dat;
    case 2: return pedigree_format::sdf;
    case 3: return pedigree_format::ped;
    case 4: return pedigree_format::ppd;
    default: return std::nullopt;
  }
}

namespace {

std::optional<pedigree_format> ask_format(standard_windows& windows) {
  parms.run_mode = 0;
  windows.print_message("Indicate format of file");
  int chosen = windows.main_menu.select(format_menu_items, 1);
  windows.main_menu.hide();
  return format_of_menu_item(chosen);
}

// The first line of a file that is not blank, read from a file (not a pipe
// or a device, which would be read away); none when there is none.
std::optional<std::string> first_line_with_text(const std::string& name) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(name, error)) return std::nullopt;
  std::ifstream file(name, std::ios::binary);
  std::string line;
  for (int read = 0; read < 1000 && std::getline(file, line); ++read)
    if (!text_scan::first_word(line).empty()) return line;
  return std::nullopt;
}

// A line of a LINKAGE pedigree file: whole numbers in its first five columns
// (pedigree, individual, father, mother, and sex or first offspring).
bool looks_like_linkage_record(std::string_view line) {
  for (int column = 0; column < 5; ++column) {
    std::string_view word = text_scan::first_word(line);
    if (word.empty() || word.find_first_not_of("0123456789") != std::string_view::npos) return false;
    line.remove_prefix(std::size_t(word.data() + word.size() - line.data()));
  }
  return true;
}

// Reads the file in the format into the pedigree. held, when given, keeps
// the messages of the reading instead of showing them.
int read_pedigree(stemma_session& session, data_file& file, pedigree_format format, std::vector<std::string>* held) {
  tab_pedigree& members = session.members;
  members.clear();
  session.forget_members();
  session.note_members_kept();
  relink_needed = 1;
  count_message count(session.windows, "%d read OK");
  // Whatever waits for a key shows the count read so far first.
  standard_windows& windows = session.windows;
  error_modes modes;
  if (const error_reporter::handler_type& shown = errors.handler())
    modes.handler([&count, shown, held](const std::string& message) {
      if (held) return held->push_back(message);
      count.show();
      shown(message);
    });
  member_reader reader(file, format, [&count, &windows](const std::string& note) {
    count.show();
    windows.show_in_error_window(note);
  });
  reader.set_diagnosis_column(parms.diagnosis_column);
  members.reserve(int(reader.expected_records()));
  while (reader.add_next(members)) count.update(members.count());
  members.utf8 = file.read_as_utf8();
  reader.note_repeated_identifiers(members);
  return errors.code() == 0 ? 1 : 0;
}

int load_in_format(stemma_session& session, const std::string& name, pedigree_format format, bool named_as_dat) {
  std::unique_ptr<data_file> file(new (std::nothrow) data_file);
  if (!file) return errors.report(8, "Out of memory making new data_file");
  if (!file->open(name, "r")) return 0;
  // A LINKAGE file named as a DAT file (fastlink's pedfile.dat) gives no
  // member and only messages that say nothing of why: it is told so, once.
  std::vector<std::string> held;
  std::optional<std::string> first_line;
  if (named_as_dat && errors.handler()) first_line = first_line_with_text(name);
  const bool may_be_linkage = first_line && looks_like_linkage_record(*first_line);
  int loaded = read_pedigree(session, *file, format, may_be_linkage ? &held : nullptr);
  file.reset();
  if (!may_be_linkage) return loaded;
  if (session.members.count() != 0) {
    for (const std::string& message : held) errors.handler()(message);
    return loaded;
  }
  errors.clear_code();
  errors.report(2,
                "%s looks like a LINKAGE pedigree file: name it .PED or .PPD, or load it through the menu and choose "
                "its format",
                name.c_str());
  if (parms.run_mode != 0) return 0;
  std::optional<pedigree_format> chosen = ask_format(session.windows);
  if (!chosen) return 0;
  errors.clear_code();
  return load_in_format(session, name, *chosen, false);
}

}  // namespace

int load_pedigree(stemma_session& session, const std::string& name) {
  std::optional<pedigree_format> format = format_of_name(name);
  const bool named_as_dat = format == pedigree_format::dat;
  if (!format) format = ask_format(session.windows);
  if (!format) return 0;
  return load_in_format(session, name, *format, named_as_dat);
}
