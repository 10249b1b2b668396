/*
 * Turns the command line into a request and carries it out: an answer to a standard option, the
 * help text, a usage error, or a picture on the graphics screen. The picture is opened and, if
 * possible, copied into memory before graphics mode starts, so that trouble with the file is
 * reported on the ordinary terminal. Graphics mode is left before the file is closed. Each path
 * yields the exit status.
 */
#include "viewer/picshow.h"

#include <cctype>
#include <cstdio>
#include <memory>

#include "platform/files.h"
#include "platform/graphics/graphics_mode.h"
#include "screen/bit_screen.h"
#include "screen/screen_messages.h"
#include "screen/view.h"
#include "shared/checked_picture.h"
#include "shared/error_reporter.h"
#include "shared/picture_file.h"
#include "shared/sprite.h"

const char* const picshow_usage =
    "\nPICSHOW - utility to view Microsoft Paint files\n\nUsage:\n   PICSHOW filename.msp\n   PICSHOW /h for help";

const char* const picshow_help =
    "\n\nPICSHOW is a simple utility to display Microsoft Paint files. If sufficient\n"
    "memory is available a file is read in from disk and the image displayed on \n"
    "screen. If the image is larger than the screen it can be moved around with the\n"
    "cursor keys (sometimes rather slowly) until the Escape key is pressed. To use\n"
    "the program type PICSHOW FILENAME.MSP, using the name of the file you wish to \n"
    "see displayed.\n\n"
    "If the program quits with the error message that it could not initialise the \n"
    "graphics display (or on some computers the program may just \"hang\") you will \n"
    "have to set an environment variable called FG_DISPLAY. To do this at the DOS\n"
    "prompt type:\n        \n"
    "SET FG_DISPLAY=xxxx       where xxxx is one of the following:\n        \n"
    "HERC            CGAHIRES             EGAECD\n"
    "VGA11           VGA12                EGAMONO\n"
    "EGACOLOR        TOSHIBA              8514A\n\n"
    "depending on the kind of display you have (this command can go in your \n"
    "AUTOEXEC.BAT file).";

namespace {

const char* const prompt = "      Use cursor keys to move round diagram, ESC when finished";

// A path such as /home/a.msp begins the same way, so platform::is_switch has to agree as well.
bool asks_for_help(const std::string& argument) {
  return argument.size() >= 2 && argument[0] == '/' && std::tolower(static_cast<unsigned char>(argument[1])) == 'h' &&
         platform::is_switch(argument);
}

// Shows the picture above the prompt until Escape, with the reporter's
// messages on the graphics screen meanwhile, and leaves graphics mode.
void view_in_graphics_mode(bitmap& shown) {
  error_modes on_screen;
  on_screen.handler(screen_message_handler);
  platform::graphics::framebuffer& display = platform::graphics::screen();
  display.clear();
  display.draw_text(display.foreground(), {0, 0}, prompt, display.display_box());
  const view_area area = picshow_view_area(display.width(), display.height(), display.char_height());
  {
    // The inner block ends the bit_screen's life before fg_term shuts down the graphics it draws
    // on.
    bit_screen screen(area.x1, area.x2, area.y1, area.y2);
    view(screen, shown);
  }
  platform::graphics::fg_term();
}

}  // namespace

// The order of the tests decides: a standard option wins even beside a file name, and "/h" wins
// whatever follows it. No arguments, or two file names, end as usage.
picshow_request parse_picshow_arguments(const std::vector<std::string>& arguments) {
  if (standard_option asked = standard_option_in(arguments); asked != standard_option::none)
    return {picshow_request::action::usage, {}, asked};
  if (!arguments.empty() && asks_for_help(arguments[0])) return {picshow_request::action::help, {}};
  if (arguments.size() == 1) return {picshow_request::action::show, arguments[0]};
  return {picshow_request::action::usage, {}};
}

// Rows count from the bottom edge. A 640 by 480 display with characters 16 high gives columns 0 to
// 639 and rows 32 to 479.
view_area picshow_view_area(int display_width, int display_height, int char_height) {
  return {0, display_width - 1, 2 * char_height, display_height - 1};
}

int show_picture(const std::string& file) {
  std::printf("\n\nReading file. Please wait....\n");
  // Flushed so that the message appears before the reading, which may be slow, begins.
  std::fflush(stdout);
  std::unique_ptr<picture_file> picture = open_checked_picture(file);
  if (!picture) return error_reporter::exit_status(errors.code());
  std::unique_ptr<sprite> copy = copy_in_memory(*picture);
  // No copy and no error code means the picture will be read from the file while it is viewed, so
  // the file is checked as a whole first.
  if (!copy && (errors.code() != 0 || !picture->check_whole())) return error_reporter::exit_status(errors.code());
  // Only a reference: both the copy and the open file must last until viewing ends.
  bitmap& shown = copy ? static_cast<bitmap&>(*copy) : *picture;

  if (!platform::graphics::fg_init()) {
    errors.report(2, "Graphics display initialisation failed\n");
    return 2;
  }
  view_in_graphics_mode(shown);
  picture->close();
  return 0;
}

int run_picshow(const std::vector<std::string>& arguments) {
  const picshow_request request = parse_picshow_arguments(arguments);
  // Must come before the switch, because such a request also carries the usage action and would
  // end with status 1.
  if (request.asked != standard_option::none) return answer_standard_option(request.asked, "picshow", picshow_usage);
  switch (request.what) {
    case picshow_request::action::help: std::printf("%s\n", picshow_help); return 0;
    case picshow_request::action::show: return show_picture(request.file);
    case picshow_request::action::usage: break;
  }
  errors.report(1, "%s", picshow_usage);
  return 1;
}
