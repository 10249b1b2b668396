#pragma once
// What shows the graphics screen to the user: a window, the terminal, or
// nothing. STEMMA_DISPLAY=window|terminal|none chooses; by default a window
// when a graphical display can be opened, else the terminal when there is
// one, else nothing. In the terminal the screen is drawn in pixels, with
// kitty's graphics protocol or as DEC sixel images, where the terminal says
// that it can, and in braille characters elsewhere;
// STEMMA_DISPLAY=kitty|sixel|braille takes one of them whatever it says.

#include <memory>
#include <string>

#include "platform/graphics/framebuffer.h"
#include "platform/keyboard.h"

namespace platform::graphics {

class terminal_session;

class presenter {
 public:
  virtual ~presenter() = default;
  // Brings what the user sees up to date with the screen.
  virtual void show(const framebuffer& screen) = 0;
  // The keys typed into the presenter's own window, if it has one.
  virtual key_source* keys() { return nullptr; }
  // "window", "kitty", "sixel", "braille" or "none".
  virtual std::string kind() const = 0;
};

class no_presenter : public presenter {
 public:
  void show(const framebuffer&) override {}
  std::string kind() const override { return "none"; }
};

// An SDL window showing the screen scaled up by a whole factor; none, with
// the reason in why_not, when no window can be opened.
std::unique_ptr<presenter> open_window_presenter(const framebuffer& screen, std::string& why_not);

// The screen drawn in the terminal of the session: with braille characters,
// scaled to fit; as sixel images; as images of kitty's graphics protocol.
std::unique_ptr<presenter> open_braille_presenter(std::unique_ptr<terminal_session> session);
std::unique_ptr<presenter> open_sixel_presenter(std::unique_ptr<terminal_session> session);
std::unique_ptr<presenter> open_kitty_presenter(std::unique_ptr<terminal_session> session);

// The presenter that STEMMA_DISPLAY and the environment choose. When the
// window that was asked for cannot be opened, the terminal (or nothing)
// takes its place and a note says so on standard error.
std::unique_ptr<presenter> open_presenter(const framebuffer& screen);

}  // namespace platform::graphics
