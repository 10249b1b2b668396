// The graphics screen drawn in the terminal in real pixels: as DEC sixel
// images, or as images of kitty's graphics protocol. The picture's top-left
// corner is at the top-left cell, one terminal pixel a pixel of the screen,
// or, where the terminal's window has no room for that, shrunk by the least
// whole factor that fits.
#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/kitty.h"
#include "platform/graphics/pixel_image.h"
#include "platform/graphics/presenter.h"
#include "platform/graphics/sixel.h"
#include "platform/graphics/terminal_graphics.h"
#include "platform/graphics/terminal_session.h"

namespace platform::graphics {
namespace {

// A terminal that tells neither its cell size nor its window's size in
// pixels is taken to have the VT340's cells.
constexpr int assumed_cell_width = 10, assumed_cell_height = 20;

// Where the picture goes: the terminal's cells and the factor it is shrunk by.
struct placing {
  int rows = 0, columns = 0, cell_width = 0, cell_height = 0, factor = 1;
  bool operator==(const placing&) const = default;
};

class pixel_presenter : public presenter {
 public:
  pixel_presenter(std::unique_ptr<terminal_session> session, int rows_kept_free)
      : session_(std::move(session)), rows_kept_free_(rows_kept_free) {}

  void show(const framebuffer& screen) override {
    const placing now = place(screen);
    if (now != placing_) {
      placing_ = now;
      shown_.reset();
      tty().write("\x1b[2J");
    } else if (shown_ && screen.changes() == changes_) {
      return;
    }
    changes_ = screen.changes();
    pixel_image image = scaled_screen(screen, now.factor);
    const bool same_size = shown_ && shown_->width == image.width && shown_->height == image.height;
    tty().write(draw(image, same_size ? &*shown_ : nullptr));
    shown_ = std::move(image);
  }

 protected:
  // The bytes that bring the terminal from showing before (none: nothing of
  // this size) to showing image.
  virtual std::string draw(const pixel_image& image, const pixel_image* before) = 0;

  const placing& placed() const { return placing_; }
  terminal& tty() const { return session_->tty(); }

 private:
  placing place(const framebuffer& screen) const {
    const terminal_window window = session_->window();
    placing p;
    p.rows = window.rows > 0 ? window.rows : 24;
    p.columns = window.columns > 0 ? window.columns : 80;
    p.cell_width = window.cell_width, p.cell_height = window.cell_height;
    if (p.cell_width <= 0 || p.cell_height <= 0) {
      const terminal_graphics& told = ask_terminal_graphics();
      p.cell_width = told.cell_width > 0 ? told.cell_width : assumed_cell_width;
      p.cell_height = told.cell_height > 0 ? told.cell_height : assumed_cell_height;
    }
    p.factor = shrink_factor(screen.width(), screen.height(), p.columns * p.cell_width,
                             (p.rows - rows_kept_free_) * p.cell_height);
    return p;
  }

  std::unique_ptr<terminal_session> session_;
  const int rows_kept_free_;
  placing placing_;
  std::optional<pixel_image> shown_;
  std::uint64_t changes_ = 0;
};

// Only the cells that changed are drawn again, as one sixel image over them.
// A sixel image that reaches the last row scrolls the terminal, so the last
// row is kept free.
class sixel_presenter : public pixel_presenter {
 public:
  explicit sixel_presenter(std::unique_ptr<terminal_session> session)
      : pixel_presenter(std::move(session), 1), clear_(tty(), "\x1b[2J") {}

  std::string kind() const override { return "sixel"; }

 private:
  std::string draw(const pixel_image& image, const pixel_image* before) override {
    const pixel_area area = before ? changed_cells(*before, image, placed().cell_width, placed().cell_height)
                                   : pixel_area{0, 0, image.width, image.height};
    if (area.empty()) return {};
    return "\x1b[" + std::to_string(area.top / placed().cell_height + 1) + ";" +
           std::to_string(area.left / placed().cell_width + 1) + "H" + sixel_image(image, area);
  }

  // The pixels go with the cells they are drawn over.
  terminal_session::ending_bytes clear_;
};

// The image is sent whole at each change and replaces the one shown.
class kitty_presenter : public pixel_presenter {
 public:
  explicit kitty_presenter(std::unique_ptr<terminal_session> session)
      : pixel_presenter(std::move(session), 0), removal_(tty(), kitty_removal(image_id)) {}

  std::string kind() const override { return "kitty"; }

 private:
  static constexpr int image_id = 1;

  std::string draw(const pixel_image& image, const pixel_image* before) override {
    if (before && *before == image) return {};
    return "\x1b[H" + kitty_image(image, image_id);
  }

  terminal_session::ending_bytes removal_;
};

}  // namespace

std::unique_ptr<presenter> open_sixel_presenter(std::unique_ptr<terminal_session> session) {
  return std::make_unique<sixel_presenter>(std::move(session));
}

std::unique_ptr<presenter> open_kitty_presenter(std::unique_ptr<terminal_session> session) {
  return std::make_unique<kitty_presenter>(std::move(session));
}

}  // namespace platform::graphics
