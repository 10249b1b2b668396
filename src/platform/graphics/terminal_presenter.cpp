// The graphics screen drawn in the terminal with braille characters: each
// character shows 2 x 4 dots, and a dot is lit when any pixel it covers is.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/graphics/presenter.h"
#include "platform/graphics/terminal_session.h"

namespace platform::graphics {
namespace {

// The first pixel of each of count parts of length pixels, and the end.
std::vector<int> part_starts(int length, int count, double scale) {
  // One entry more than there are parts: part i covers starts[i] up to, but not including,
  // starts[i + 1]. Length 10 in 4 parts at scale 2.5 gives 0, 2, 5, 7, 10.
  std::vector<int> starts(std::size_t(count) + 1);
  for (int i = 0; i <= count; ++i) starts[std::size_t(i)] = std::min(length, int(std::floor(i * scale)));
  // Each part keeps at least one pixel until length is reached; from there on the parts are empty.
  for (int i = 1; i <= count; ++i)
    starts[std::size_t(i)] = std::max(starts[std::size_t(i)], std::min(length, starts[std::size_t(i) - 1] + 1));
  return starts;
}

// Remembers the text last written to each terminal row, so that show sends only the rows that
// differ. Owning the session keeps the terminal taken over for as long as the presenter lives.
class braille_presenter : public presenter {
 public:
  explicit braille_presenter(std::unique_ptr<terminal_session> session)
      : session_(std::move(session)), tty_(session_->tty()) {}

  void show(const framebuffer& screen) override {
    int rows = 0, columns = 0;
    tty_.size(rows, columns);
    if (rows <= 0 || columns <= 0) rows = 24, columns = 80;
    // rows_ and columns_ start at 0, so the first call always comes through here and draws,
    // whatever changes() returns.
    if (rows != rows_ || columns != columns_) {
      rows_ = rows;
      columns_ = columns;
      // With the screen cleared, the remembered lines no longer hold; emptying them makes every
      // line differ below.
      lines_.clear();
      tty_.write("\x1b[2J");
    } else if (screen.changes() == changes_) {
      return;
    }
    changes_ = screen.changes();
    std::vector<std::string> lines = render(screen);
    std::string out;
    lines_.resize(std::max(lines_.size(), lines.size()));
    for (std::size_t r = 0; r < lines.size(); ++r) {
      if (lines[r] == lines_[r]) continue;
      out += "\x1b[" + std::to_string(r + 1) + ";1H" + lines[r];
      lines_[r] = lines[r];
    }
    tty_.write(out);
  }

  std::string kind() const override { return "braille"; }

 private:
  std::vector<std::string> render(const framebuffer& screen) const {
    const int width = screen.width(), height = screen.height();
    // The larger ratio wins, so that both directions fit and the proportions stay: 640 x 480 on 80
    // x 24 cells gives max(1, 4, 5) = 5, hence 128 x 96 dots. It never falls below 1, so a small
    // screen is not enlarged.
    const double scale = std::max({1.0, double(width) / (2.0 * columns_), double(height) / (4.0 * rows_)});
    const int dots_across = std::min(2 * columns_, int(std::ceil(width / scale)));
    const int dots_down = std::min(4 * rows_, int(std::ceil(height / scale)));
    const std::vector<int> xs = part_starts(width, dots_across, scale), ys = part_starts(height, dots_down, scale);
    std::vector<std::vector<bool>> dots(static_cast<std::size_t>(dots_down),
                                        std::vector<bool>(static_cast<std::size_t>(dots_across)));
    // Collects, for each pixel column, whether any pixel row of the current dot row is lit there.
    std::vector<bool> lit(static_cast<std::size_t>(width));
    for (int j = 0; j < dots_down; ++j) {
      std::fill(lit.begin(), lit.end(), false);
      for (int top_row = ys[std::size_t(j)]; top_row < ys[std::size_t(j) + 1]; ++top_row) {
        // The framebuffer counts its rows from the bottom, the terminal from the top.
        const colour* pixels = screen.row(height - 1 - top_row);
        for (int x = 0; x < width; ++x)
          if (pixels[x] != black) lit[std::size_t(x)] = true;
      }
      for (int i = 0; i < dots_across; ++i)
        dots[std::size_t(j)][std::size_t(i)] = std::any_of(
            lit.begin() + xs[std::size_t(i)], lit.begin() + xs[std::size_t(i) + 1], [](bool b) { return b; });
    }
    // Bits of a braille pattern by dot row and column: top left and bottom right together give
    // 0x81, so U+2881.
    static constexpr int dot_bits[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};
    std::vector<std::string> lines;
    for (int r = 0; r * 4 < dots_down; ++r) {
      std::string line;
      for (int c = 0; c * 2 < dots_across; ++c) {
        int bits = 0;
        for (int dy = 0; dy < 4; ++dy)
          for (int dx = 0; dx < 2; ++dx) {
            const int j = r * 4 + dy, i = c * 2 + dx;
            // The last line or column of characters may be only partly covered: with 95 dot rows,
            // the 24th line asks for row 95, which does not exist.
            if (j < dots_down && i < dots_across && dots[std::size_t(j)][std::size_t(i)]) bits |= dot_bits[dy][dx];
          }
        // An empty cell still gets a space, which wipes out dots drawn there earlier.
        if (bits)
          append_utf8(line, char32_t(0x2800 + bits));
        else
          line += ' ';
      }
      lines.push_back(line);
    }
    return lines;
  }

  // Must stay declared before tty_, which is initialised through it.
  std::unique_ptr<terminal_session> session_;
  terminal& tty_;
  int rows_ = 0, columns_ = 0;
  std::uint64_t changes_ = 0;
  std::vector<std::string> lines_;
};

}  // namespace

std::unique_ptr<presenter> open_braille_presenter(std::unique_ptr<terminal_session> session) {
  return std::make_unique<braille_presenter>(std::move(session));
}

}  // namespace platform::graphics
