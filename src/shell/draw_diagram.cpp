#include "shell/draw_diagram.h"

#include <cstdlib>
#include <memory>
#include <new>
#include <optional>

#include "diagram/keytable.h"
#include "diagram/msp_tre_file.h"
#include "diagram/svg_tre_file.h"
#include "diagram/tre_file.h"
#include "layout/standard_marks.h"
#include "layout/table.h"
#include "platform/files.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/graphics_mode.h"
#include "platform/text_screen.h"
#include "screen/bit_screen.h"
#include "screen/screen_messages.h"
#include "screen/view.h"
#include "shared/data_file.h"
#include "shared/error_reporter.h"
#include "shared/picture_writer.h"
#include "shell/pedparms.h"
#include "textui/error_window.h"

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

// The echo goes into the text screen when it is seen in a terminal;
// otherwise to standard output, each line whole, in the locale's character
// set. A note on the drawing is shown as a message that waits for a key,
// which in a batch run is written to standard error.
tre_console session_console(stemma_session& session) {
  standard_windows& windows = session.windows;
  auto notice = [&windows](std::string_view note) { windows.show_in_error_window(std::string(note)); };
  if (platform::text_screen::get().in_terminal())
    return {[](const echo_line& line) { platform::console_output(line.text); }, notice};
  return {[](const echo_line& line) { platform::standard_output_text(line.text, line.foreign); }, notice, true};
}

std::unique_ptr<tre_device> make_text_writer(stemma_session& session, const std::string& file_name) {
  try {
    return std::make_unique<tre_file>(file_name, parms.generations, parms.epson_codes != 0, session_console(session));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// A key is drawn with room for all of its eleven lines.
constexpr int key_generations = 12;

// The picture's sizes from the settings, in the graphics screen's character cell.
diagram_sizes picture_sizes(int char_width, int char_height) {
  return {.symbol_height = parms.symbol_height,
          .symbol_width = parms.symbol_width,
          .gap_height = parms.gap_height,
          .gap_width = parms.gap_width,
          .extra_line_height = parms.extra_line_height,
          .character_width = char_width,
          .character_height = char_height};
}

// The tiles are drawn on the graphics screen while it is shown; where it is
// shown nowhere, on an unseen tile of its size, which is quicker.
std::unique_ptr<tile_canvas> picture_canvas() {
  platform::graphics::framebuffer& display = platform::graphics::screen();
  if (platform::graphics::presenter_kind() == "none")
    return std::make_unique<bit_tile>(display.width(), display.height(), display.char_width(), display.char_height());
  return std::make_unique<screen_tile>(display);
}

std::unique_ptr<msp_tre_file> make_picture_writer(const std::string& file_name, bool key_mode) {
  try {
    const platform::graphics::framebuffer& display = platform::graphics::screen();
    return std::make_unique<msp_tre_file>(picture_canvas(), file_name, key_mode ? key_generations : parms.generations,
                                          parms.conceal_sex != 0, parms.conceal_diagnosis != 0,
                                          picture_sizes(display.char_width(), display.char_height()));
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// A picture drawn where nothing shows it: an SVG drawing, or the bitmap
// writer's picture on an unseen tile, for the graphics screen that
// FG_DISPLAY names, at its size and with its character cell, but without
// starting the screen.
std::unique_ptr<tre_device> make_unseen_writer(const std::string& file_name, bool key_mode) {
  const std::optional<platform::graphics::display_geometry> display = platform::graphics::geometry_from_environment();
  if (!display) {
    const char* named = std::getenv("FG_DISPLAY");
    errors.report(1, "FG_DISPLAY=%s names no display; pictures take the size and characters of its screen",
                  named ? named : "");
    return nullptr;
  }
  const int generations = key_mode ? key_generations : parms.generations;
  const diagram_sizes sizes = picture_sizes(display->char_width, display->char_height);
  try {
    if (picture_format_named(file_name) == picture_format::svg)
      return std::make_unique<svg_tre_file>(display->width, display->height, file_name, generations,
                                            parms.conceal_sex != 0, parms.conceal_diagnosis != 0, sizes);
    auto unseen = std::make_unique<msp_tre_file>(
        std::make_unique<bit_tile>(display->width, display->height, display->char_width, display->char_height),
        file_name, generations, parms.conceal_sex != 0, parms.conceal_diagnosis != 0, sizes);
    unseen->save_as_drawn();
    return unseen;
  } catch (const std::bad_alloc&) {
    errors.report(8, "%s\n", error_reporter::standard_text(8).c_str());
    return nullptr;
  }
}

// The finished picture on the screen, above a line that says how to move
// round it, until Escape.
void show_picture(bitmap& picture) {
  platform::graphics::framebuffer& display = platform::graphics::screen();
  display.clear();
  display.draw_text(display.foreground(), {0, 0},
                    "           Use cursor keys to move round diagram, ESC when finished");
  bit_screen view_area(-1, -1, display.display_box().y1 + 2 * display.char_height(), -1);
  view(view_area, picture);
}

// The echo scrolls up from the bottom line of the screen, so that as much of
// it as possible stays in sight below the windows shown again afterwards.
void start_echo_line() { platform::text_screen::get().move_cursor(platform::screen_rows - 1, 0); }

// The diagram drawn by the device that the settings choose, shown, and
// saved under the name: kept tells whether it was. 0 when graphics mode
// could not be started, else 1.
int draw_and_keep(stemma_session& session, bool key_mode, const std::string& file_name, const table& layout,
                  const standard_marks* marks, bool& kept) {
  kept = false;
  const bool graphics = parms.graphic_display != 0;
  std::unique_ptr<tre_device> device;
  msp_tre_file* picture_writer = nullptr;
  // While graphics mode is on, messages leave it to be shown in the error window.
  std::optional<error_modes> graphics_errors;
  if (graphics) {
    session.windows.main_menu.hide();
    session.windows.message_window.hide();
    if (!platform::graphics::fg_init()) return errors.report(1, "graphics initialisation failed (fg_init())");
    graphics_errors.emplace().handler(
        graphics_message_handler(textui::text_mode_error_handler(session.windows.error_window)));
    std::unique_ptr<msp_tre_file> writer = make_picture_writer(file_name, key_mode);
    // At the command prompt the picture is not shown for scrolling, only saved.
    if (writer && parms.run_mode != 0) writer->save_as_drawn();
    picture_writer = writer.get();
    device = std::move(writer);
  } else {
    device = make_text_writer(session, file_name);
    start_echo_line();
  }

  if (!device) {
    errors.report(8, "%s\n", error_reporter::standard_text(8).c_str());
  } else {
    device->set_marks(marks);
    int bands = 0;
    if (!errors.code()) bands = device->draw(layout, key_mode);
    if (bands > 0 && !errors.code() && picture_writer && picture_writer->picture() && parms.run_mode == 0)
      show_picture(*picture_writer->picture());
  }
  if (graphics) {
    platform::graphics::fg_term();
    graphics_errors.reset();
  }
  kept = device && !errors.code() && device->save();
  device.reset();
  return 1;
}

// What is not saved is reported; the run goes on.
void draw_unseen(stemma_session& session, bool key_mode, const std::string& file_name, const table& layout,
                 const standard_marks* marks) {
  std::unique_ptr<tre_device> writer = make_unseen_writer(file_name, key_mode);
  if (writer) writer->set_marks(marks);
  const bool kept = writer && !errors.code() && writer->draw(layout, key_mode) > 0 && !errors.code() && writer->save();
  if (!kept) session.note_failure();
}

// Why the legend file that a configuration file names is not read: only a
// regular file in the current folder is, not one through a link that leads
// out of it (a received folder may hold one planted to show another file's
// lines in the picture), nor a device or a FIFO (which might never end). A
// file that is not there is tried, and says so.
std::string refusal_of_configured_name(const std::string& name) {
  if (platform::leads_out_of_folder(name)) return name + " is a link that leads out of this folder: not read";
  if (platform::is_special_file(name)) return name + " is not a file: not read";
  return "";
}

// The key file's texts for the diagnosis classes 1 to 9: for each, the text
// of its first key line whose number, modulo 100, is the class. Why nothing
// was read goes into why.
std::unordered_map<int, std::string> read_class_names(const std::string& name, std::string& why) {
  std::unordered_map<int, std::string> names;
  keytable key;
  data_file file;
  {
    error_modes caught;
    caught.printing(true).exiting(false).handler([&why](const std::string& message) {
      if (why.empty()) why = message.substr(0, message.find_last_not_of('\n') + 1);
    });
    if (file.open(name, "r")) key.input(file);
  }
  if (errors.code() || !why.empty()) {
    errors.clear_code();
    return names;
  }
  for (int line = 0; line < key.layout().max_row(); ++line) {
    const int diagnosis = key.person(line).diagnosis;
    const symbol* text = key.layout().cell(2 * (line + 1), keytable::text_column);
    if (diagnosis < 0 || diagnosis % 100 == 0 || !text) continue;
    names.try_emplace(diagnosis % 100, static_cast<const string_symbol*>(text)->label());
  }
  return names;
}

// The legend's texts for the classes from the settings' legend file; one
// that cannot be read is noted (once for each name) and the classes are
// named "class 1", "class 2", ...
std::unordered_map<int, std::string> legend_class_names(stemma_session& session) {
  if (!parms.legend_file) return {};
  const std::string& name = *parms.legend_file;
  std::string why = parms.legend_file_from_configuration ? refusal_of_configured_name(name) : "";
  std::unordered_map<int, std::string> names;
  if (why.empty()) names = read_class_names(name, why);
  if (!why.empty() && session.legend_file_noted != name) {
    session.legend_file_noted = name;
    session.windows.show_in_error_window("Legend file " + name + " not read: " + why + "\n");
  }
  return names;
}

}  // namespace

int draw_diagram(stemma_session& session, bool key_mode, const std::string& file_name, table& layout) {
  errors.clear_code();
  take_settings(layout, key_mode);
  // A picture file named: an SVG drawing, or a PNG picture where the
  // settings ask for text diagrams (in graphics mode the picture drawn is
  // saved as PNG).
  const picture_format named = picture_format_named(file_name);
  const bool named_picture =
      named == picture_format::svg || (named == picture_format::png && parms.graphic_display == 0);
  // Keys are drawn in the classic notation. With diagnoses concealed no
  // carriers are inferred from them.
  std::optional<standard_marks> marks;
  try {
    if (parms.notation == 1 && !key_mode) {
      const auto inheritance = parms.conceal_diagnosis ? inheritance_mode::none : inheritance_mode(parms.inheritance);
      marks.emplace(layout, parms.status_line, inheritance);
      if (parms.graphic_display != 0 || named_picture) marks->set_class_names(legend_class_names(session));
    }
  } catch (const std::bad_alloc&) {
    errors.report(8, "%s\n", error_reporter::standard_text(8).c_str());
    session.note_failure();
    return 1;
  }
  const standard_marks* marked = marks ? &*marks : nullptr;
  // A diagram not drawn or not kept has been reported; the run goes on.
  bool kept = false;
  if (!named_picture) {
    const int result = draw_and_keep(session, key_mode, file_name, layout, marked, kept);
    if (!kept) session.note_failure();
    return result;
  }
  // The diagram is shown as any is (the picture in the menus, the echo of a
  // text diagram); what is saved is the picture of the name. A picture that
  // cannot be shown (one larger than an MSP file holds, which an SVG drawing
  // need not be) has been reported, and is saved all the same.
  if (parms.graphic_display == 0 || parms.run_mode == 0) {
    if (!draw_and_keep(session, key_mode, "", layout, marked, kept)) {
      session.note_failure();
      return 0;
    }
    errors.clear_code();
  }
  draw_unseen(session, key_mode, file_name, layout, marked);
  return 1;
}
