/*
 * Builds the shell's windows and gives the rest of the program a few ways to write to them.
 * Members are constructed in declaration order, so both window stacks exist before the windows
 * that are handed them. Short messages go through print_message to the message window; longer
 * texts, the editor's help among them, go through show_in_error_window to the error window.
 */
#include "shell/standard_windows.h"

#include <cstdarg>

#include "platform/text_screen.h"
#include "shared/error_reporter.h"
#include "shared/standard_options.h"
#include "shared/text_scan.h"
#include "textui/error_window.h"

const char* const text_editor_help =
    "Use the cursor keys and Page Up and Down keys to move \naround the text. \n"
    "Control LEFT and RIGHT arrow move one word at a time \n"
    "Control Page Up and Down move to top and bottom of text \n"
    "Control Home and End delete to start and end of line \n"
    "Control Backspace deletes whole line \n"
    "F6 marks a block     F5 unmarks a block\n"
    "F2 moves a block     F3 copies a block\n"
    "F4 deletes a block   Control F4 undeletes\n\n"
    "Esc leaves editor";

namespace {

// The hook captures a reference and touches the windows only when called, so the constructor can
// make it before error_window is built. The windows object must outlive every copy of the hook.
textui::help_hook editor_help(standard_windows& windows) {
  return [&windows](int) { windows.show_in_error_window(text_editor_help); };
}

}  // namespace

standard_windows::standard_windows()
    : message_window(message_stack, 0, 0, 4, 79, 0x70, 0),
      main_menu(shared_stack, 6, 5, 16, 35, 7, 0),
      editor_window(shared_stack, 5, 0, 24, 79, 7, 0, -1, editor_help(*this)),
      input_window(shared_stack, 7, 6, 13, 73, 7, 0),
      list_menu(shared_stack, 8, 7, 24, 25, 7, 0),
      error_window(shared_stack, 6, 2, 24, 77, 0x70, 0),
      editor(6, 1, 23, 78, 7, editor_help(*this)) {
  message_window.set_title(message_window_title());
}

std::string message_window_title() { return std::string(" STEMMA  v") + suite_version + " "; }

void clear_text_screen() {
  platform::text_screen& screen = platform::text_screen::get();
  screen.set_attribute(platform::attribute::normal);
  screen.move_cursor(0, 0);
  screen.clear_screen();
}

int standard_windows::print_message(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::string text = vformat_text(format, arguments);
  va_end(arguments);
  message_window.open();
  // The text is already formatted, so it goes through "%s": a percent sign that came in with an
  // argument would otherwise be read as a conversion.
  return message_window.print("%s", text.c_str());
}

void standard_windows::show_in_error_window(const std::string& text) {
  textui::text_mode_error_handler(error_window)(text);
}
