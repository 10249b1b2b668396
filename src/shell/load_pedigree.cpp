#include "shell/load_pedigree.h"

#include <memory>
#include <new>

#include "platform/files.h"
#include "shared/error_reporter.h"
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
  members.linked = false;
  session.forget_members();
  relink_needed = 1;
  for (;;) {
    std::unique_ptr<tab_person> member = read_member(*file, *format);
    if (errors.code()) return 0;
    if (!member) return 1;
    if (!members.add(member)) return 0;
    session.windows.print_message("%d read OK", members.count());
  }
}
