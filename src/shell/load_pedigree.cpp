#include "shell/load_pedigree.h"

#include <memory>
#include <new>

#include "platform/files.h"
#include "shared/error_reporter.h"
#include "shell/count_message.h"
#include "shell/pedparms.h"

const char* const format_menu_items =
    "DAT file (STEMMA)^SDF file (FAMBASE)^PED file (before MAKEPED)^PPD file (after MAKEPED)";

std::optional<pedigree_format> format_of_name(std::string_view name) {
  std::string upper = platform::upper_case(name);
  if (upper.find(".DAT") != std::string::npos) return pedigree_format::dat;
  if (upper.find(".PED") != std::string::npos) return pedigree_format::ped;
  if (upper.find(".PPD") != std::string::npos) return pedigree_format::ppd;
  if (upper.find(".SDF") != std::string::npos) return pedigree_format::sdf;
  return std::nullopt;
}

std::optional<pedigree_format> format_of_menu_item(int item) {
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

}  // namespace

int load_pedigree(stemma_session& session, const std::string& name) {
  std::optional<pedigree_format> format = format_of_name(name);
  if (!format) format = ask_format(session.windows);
  if (!format) return 0;

  std::unique_ptr<data_file> file(new (std::nothrow) data_file);
  if (!file) return errors.report(8, "Out of memory making new data_file");
  if (!file->open(name, "r")) return 0;

  tab_pedigree& members = session.members;
  members.clear();
  session.forget_members();
  relink_needed = 1;
  count_message count(session.windows, "%d read OK");
  // Whatever waits for a key shows the count read so far first.
  standard_windows& windows = session.windows;
  error_modes modes;
  if (const error_reporter::handler_type& shown = errors.handler())
    modes.handler([&count, shown](const std::string& message) {
      count.show();
      shown(message);
    });
  member_reader reader(*file, *format, [&count, &windows](const std::string& note) {
    count.show();
    windows.show_in_error_window(note);
  });
  reader.set_diagnosis_column(parms.diagnosis_column);
  while (reader.add_next(members)) count.update(members.count());
  reader.note_repeated_identifiers(members);
  return errors.code() == 0 ? 1 : 0;
}
