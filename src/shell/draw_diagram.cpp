#include "shell/draw_diagram.h"

#include <memory>
#include <new>
#include <optional>

#include "diagram/tre_file.h"
#include "layout/table.h"
#include "platform/text_screen.h"
#include "shared/error_reporter.h"
#include "shell/pedparms.h"

namespace {

void take_settings(table& layout, bool key_mode) {
  for (int index = 0; index < table::numbered_lines; ++index)
    layout.set_show_line(!key_mode && parms.show_line[std::size_t(index)] == 1 ? 1 : 0, index);
  // An empty title would only give the diagram an empty first line.
  if (key_mode || parms.title.empty()) {
    layout.set_title(std::nullopt);
  } else {
    layout.set_title(parms.title);
  }
}

// The echo goes where console output goes (the screen, or standard output);
// a note on the drawing is shown as a message that waits for a key, which in
// a batch run is written to standard error.
tre_console session_console(stemma_session& session) {
  textui::standard_windows& windows = session.windows;
  return {[](std::string_view line) { platform::console_output(line); },
          [&windows](std::string_view note) { windows.show_in_error_window(std::string(note)); }};
}

std::unique_ptr<tre_device> make_text_writer(stemma_session& session, const std::string& file_name) {
  try {
    return std::make_unique<tre_file>(file_name, parms.generations, parms.epson_codes != 0, session_console(session));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// The echo scrolls up from the bottom line of the screen, so that as much of
// it as possible stays in sight below the windows shown again afterwards.
void start_echo_line() { platform::text_screen::get().move_cursor(platform::screen_rows - 1, 0); }

}  // namespace

int draw_diagram(stemma_session& session, bool key_mode, const std::string& file_name, table& layout) {
  errors.clear_code();
  take_settings(layout, key_mode);

  std::unique_ptr<tre_device> device;
  if (parms.graphic_display) {
    // The picture writer is still to come: graphics mode cannot be started for it.
    session.windows.main_menu.hide();
    session.windows.message_window.hide();
    return errors.report(1, "graphics initialisation failed (fg_init())");
  }
  device = make_text_writer(session, file_name);
  start_echo_line();

  if (!device) {
    errors.report(8, "%s\n", error_reporter::standard_text(8).c_str());
    return 1;
  }
  if (!errors.code()) device->draw(layout, key_mode);
  if (!errors.code()) device->save();
  device.reset();
  return 1;
}
