#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "diagram/keytable.h"
#include "shared/data_file.h"
#include "shared/error_reporter.h"
#include "shared/text_scan.h"
#include "shell/commands/commands.h"
#include "shell/draw_diagram.h"

namespace {

// The output name that stands for none.
constexpr std::string_view no_output = "0";

// The key still draws; the user is told once what was left out.
void note_cut_texts(standard_windows& windows) {
  windows.show_in_error_window(format_text("Key texts (and the title) longer than %zu characters are cut to %zu",
                                           keytable::text_limit, keytable::text_limit));
}

}  // namespace

int make_key(stemma_session& session) {
  std::unique_ptr<keytable> key(new (std::nothrow) keytable);
  // As the display cycle does when it has no table.
  if (!key) return errors.report(1, "Not enough memory for table");
  data_file file;
  standard_windows& windows = session.windows;

  windows.print_message("Select the file to read the key data from");
  if (!session.file_names.ask(session.key_file_name)) return 0;
  if (!file.open(session.key_file_name, "r")) return 0;
  if (!key->input(file) || errors.code()) return 0;
  if (key->texts_cut()) note_cut_texts(windows);

  windows.print_message("Will read data from %s\nSelect the file to write the key to", session.key_file_name.c_str());
  if (!session.file_names.ask(session.key_output_name)) return 0;
  // 0 draws and shows the key and saves nothing; any other name is the
  // file's name as it stands, with no extension added.
  const std::string output = session.key_output_name == no_output ? std::string() : session.key_output_name;

  // So that a text key's echo scrolls on a screen of its own.
  windows.main_menu.hide();
  windows.message_window.hide();
  return draw_diagram(session, true, output, key->layout());
}
