// The graphics screen in an SDL window, scaled up by the largest whole factor
// that fits the desktop; the window's keys are decoded into BIOS key codes.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "platform/graphics/presenter.h"
#include "platform/graphics/sdl_keys.h"
#include "platform/graphics/sdl_library.h"
#include "platform/program_name.h"

namespace platform::graphics {
namespace {

class window_presenter;

// Reads SDL's event queue on behalf of the window and keeps the decoded keys in order. Since the
// same queue carries the window's expose and resize events, asking for keys is also what gets the
// window redrawn.
class window_keys : public key_source {
 public:
  window_keys(const sdl_library& sdl, window_presenter& window) : sdl_(sdl), window_(window) {}
  std::optional<key_code> next_key() override;
  bool key_waiting() override;
  void discard_waiting() override;

 private:
  // Handles one event; true when it gave a key.
  bool take(const SDL_Event& event);
  void take_all_pending();

  const sdl_library& sdl_;
  window_presenter& window_;
  // Keys decoded but not yet handed out; one text input can add several at once.
  std::deque<key_code> keys_;
  // Whether the latest key press already gave a key. SDL may send text for the same press, and
  // that text must then not be typed as a second key.
  bool press_gave_key_ = false;
};

// Owns the window, renderer and texture and the hold on SDL's video subsystem that
// open_window_presenter took. The texture has the framebuffer's own size, and SDL stretches it
// over the window.
class window_presenter : public presenter {
 public:
  window_presenter(const sdl_library& sdl, SDL_Window* window, SDL_Renderer* renderer, SDL_Texture* texture, int width,
                   int height)
      : sdl_(sdl),
        window_(window),
        renderer_(renderer),
        texture_(texture),
        width_(width),
        height_(height),
        keys_(sdl, *this) {}

  // Released in the reverse order of creation: the texture belongs to the renderer and the
  // renderer to the window, and the video subsystem must outlast all three.
  ~window_presenter() override {
    sdl_.DestroyTexture(texture_);
    sdl_.DestroyRenderer(renderer_);
    sdl_.DestroyWindow(window_);
    sdl_.QuitSubSystem(SDL_INIT_VIDEO);
  }

  void show(const framebuffer& screen) override {
    // Only the address is kept, for redrawing on later window events, so the framebuffer must
    // outlive any key reading that follows.
    last_ = &screen;
    if (screen.changes() != changes_ || screen.width() != width_ || screen.height() != height_) upload(screen);
    redraw();
  }

  void redraw() {
    // SDL does not promise that the back buffer survives a present, so each redraw repeats all
    // three steps even when the texture is unchanged.
    sdl_.RenderClear(renderer_);
    sdl_.RenderCopy(renderer_, texture_, nullptr, nullptr);
    sdl_.RenderPresent(renderer_);
  }

  void expose() {
    if (last_) show(*last_);
  }

  // The key source is a member, so the pointer is good only as long as the presenter.
  key_source* keys() override { return &keys_; }
  std::string kind() const override { return "window"; }

 private:
  void upload(const framebuffer& screen) {
    changes_ = screen.changes();
    if (screen.width() != width_ || screen.height() != height_) return;  // the size is fixed while shown
    void* pixels = nullptr;
    int pitch = 0;
    if (sdl_.LockTexture(texture_, nullptr, &pixels, &pitch) != 0) return;
    for (int top = 0; top < height_; ++top) {
      const colour* source = screen.row(height_ - 1 - top);
      // Lines are found through pitch, which is in bytes and may be larger than width_ * 4. A
      // locked texture does not promise its old contents, so every pixel is written.
      auto* target = reinterpret_cast<Uint32*>(static_cast<Uint8*>(pixels) + std::size_t(top) * std::size_t(pitch));
      for (int x = 0; x < width_; ++x) target[x] = source[x] == black ? 0xFF000000u : 0xFFFFFFFFu;
    }
    sdl_.UnlockTexture(texture_);
  }

  const sdl_library& sdl_;
  SDL_Window* window_;
  SDL_Renderer* renderer_;
  SDL_Texture* texture_;
  int width_, height_;
  const framebuffer* last_ = nullptr;
  std::uint64_t changes_ = 0;
  window_keys keys_;
};

bool window_keys::take(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      keys_.push_back(key::escape);  // closing the window ends what it shows
      return true;
    case SDL_WINDOWEVENT:
      // The texture still holds the picture, so show normally just copies it to the window again
      // without an upload.
      if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
        window_.expose();
      return false;
    case SDL_KEYDOWN:
      if (std::optional<key_code> code = key_for_sdl_press(event.key.keysym.sym, event.key.keysym.mod)) {
        keys_.push_back(*code);
        press_gave_key_ = true;
        return true;
      }
      press_gave_key_ = false;
      return false;
    case SDL_TEXTINPUT: {
      if (press_gave_key_) return false;
      std::vector<key_code> typed = keys_for_text(event.text.text);
      keys_.insert(keys_.end(), typed.begin(), typed.end());
      return !typed.empty();
    }
    default: return false;
  }
}

void window_keys::take_all_pending() {
  SDL_Event event;
  while (sdl_.PollEvent(&event)) take(event);
}

std::optional<key_code> window_keys::next_key() {
  // Pending events are taken even when a key is already queued, so that redraws do not wait for
  // the queue to run empty.
  take_all_pending();
  while (keys_.empty()) {
    SDL_Event event;
    // Blocks until an event comes. Many events give no key, an expose for instance, so the loop
    // goes on until one does; none is returned only when SDL reports an error.
    if (!sdl_.WaitEvent(&event)) return std::nullopt;
    take(event);
  }
  key_code code = keys_.front();
  keys_.pop_front();
  return code;
}

bool window_keys::key_waiting() {
  take_all_pending();
  return !keys_.empty();
}

void window_keys::discard_waiting() {
  // Keys still in SDL's queue must be fetched before they can be dropped, and window events among
  // them are still handled on the way.
  take_all_pending();
  keys_.clear();
}

// The largest whole factor by which the screen fits the desktop, at least 1.
int scale_factor(const sdl_library& sdl, int width, int height) {
  SDL_Rect usable{};
  if (sdl.GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0) return 1;
  // A 640 x 350 screen on a usable area of 1920 x 1048 gives min(1920 / 640, 1016 / 350) = min(3,
  // 2) = 2. A desktop smaller than the screen gives 0, which is raised to 1. Neither width nor
  // height may be 0.
  return std::max(1, std::min(usable.w / width, (usable.h - 32) / height));
}

}  // namespace

// Builds the window step by step; a step that fails undoes the earlier ones, sets why_not and
// returns null.
std::unique_ptr<presenter> open_window_presenter(const framebuffer& screen, std::string& why_not) {
  const sdl_library* loaded = load_sdl(why_not);
  if (!loaded) return nullptr;
  const sdl_library& sdl = *loaded;
  sdl.SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // Ctrl-C and the exit actions stay ours
  // Nearest-pixel scaling keeps the enlarged pixels sharp. SDL reads this hint when a texture is
  // created, so it has to be set before that.
  sdl.SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
  // Only a desktop's display will do, unless the user names SDL's driver:
  // SDL would otherwise fall back to a driver that shows nothing.
  const bool driver_named = std::getenv("SDL_VIDEODRIVER") != nullptr;
  if (!driver_named) {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // An empty WAYLAND_DISPLAY counts as unset. The hint must come before InitSubSystem, which
    // chooses the driver.
    sdl.SetHint(SDL_HINT_VIDEODRIVER, wayland && *wayland ? "wayland,x11" : "x11");
  }
  if (sdl.InitSubSystem(SDL_INIT_VIDEO) != 0) {
    why_not = sdl.GetError();
    return nullptr;
  }
  const std::string driver = sdl.GetCurrentVideoDriver() ? sdl.GetCurrentVideoDriver() : "";
  if (!driver_named && driver != "x11" && driver != "wayland") {
    why_not = "no desktop display";
    sdl.QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  const int width = screen.width(), height = screen.height(), scale = scale_factor(sdl, width, height);
  SDL_Window* window = sdl.CreateWindow(program_name().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        width * scale, height * scale, SDL_WINDOW_SHOWN);
  SDL_Renderer* renderer = window ? sdl.CreateRenderer(window, -1, 0) : nullptr;
  if (window && !renderer) renderer = sdl.CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  SDL_Texture* texture =
      renderer ? sdl.CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width, height)
               : nullptr;
  // A failed window leaves the renderer null and a failed renderer leaves the texture null, so
  // this one test covers all three. The error text is fetched first because the cleanup calls
  // could replace it.
  if (!texture) {
    why_not = sdl.GetError();
    if (renderer) sdl.DestroyRenderer(renderer);
    if (window) sdl.DestroyWindow(window);
    sdl.QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  sdl.StartTextInput();
  auto shown = std::make_unique<window_presenter>(sdl, window, renderer, texture, width, height);
  shown->show(screen);
  return shown;
}

}  // namespace platform::graphics
