#pragma once
// The standard windows of stemma, through which every prompt, message and
// error reaches the user. The message window has a stack of its own; the
// others share a second stack, built in this order (each covers those built
// before it); the settings and person forms have a third. All use border
// style 0.

#include <string>

#include "shell/forms.h"
#include "textui/menu.h"
#include "textui/text_editor.h"
#include "textui/window.h"

class standard_windows {
 public:
  standard_windows();
  standard_windows(const standard_windows&) = delete;
  standard_windows& operator=(const standard_windows&) = delete;

  // Opens the message window and prints the formatted text in it. Returns 1.
  int print_message(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Shows a text in the error window until a key is pressed.
  void show_in_error_window(const std::string& text);

  textui::window_stack message_stack;
  textui::window_stack shared_stack;
  textui::window message_window;  // 0, 0, 4, 79, reverse video, message_window_title() in its top border
  textui::menu main_menu;         // 6, 5, 16, 35
  textui::window editor_window;   // 5, 0, 24, 79; F1 shows the text editor's help in the error window
  textui::window input_window;    // 7, 6, 13, 73: typed answers
  textui::menu list_menu;         // 8, 7, 24, 25: lists of IDs and file names
  textui::window error_window;    // 6, 2, 24, 77, reverse video
  // In the editor window's writing area; cleared after each use.
  textui::text_editor editor;
  // The settings and person forms, in a window stack of their own.
  stemma_forms forms;
};

// The message window's title, " STEMMA  v1.3 ": the program and the suite's version.
std::string message_window_title();

// Clears the whole text screen in the normal attribute, the cursor at the top left.
void clear_text_screen();

// The help text of the full-screen text editor.
extern const char* const text_editor_help;
