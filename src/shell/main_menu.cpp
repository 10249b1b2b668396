#include "shell/main_menu.h"

#include <cstdio>

#include "platform/text_screen.h"

int run_main_menu(stemma_session&) {
  // The terminal is given back first, so that the note stays readable.
  platform::text_screen::get().suspend();
  std::fputs("stemma: the main menu is not available in this version; the run ends here\n", stderr);
  return 0;
}
