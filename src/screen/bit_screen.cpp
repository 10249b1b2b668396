/*
 * Copies pictures between sprites and a rectangle of the framebuffer: peek packs colour bytes into
 * bits, poke draws bits in the foreground colour. Positions given to both count from the corner
 * (x1, y1), which the constructor settles along with the box that clear fills. Sprite row 0
 * belongs at the highest y of the picture, so copying row by row runs from there downwards.
 */
#include "screen/bit_screen.h"

#include <bit>
#include <cstring>
#include <memory>
#include <new>

#include "platform/graphics/graphics_mode.h"
#include "shared/error_reporter.h"
#include "shared/sprite.h"

using platform::graphics::framebuffer;

namespace {

// The bits of eight colour bytes: set where the colour is the foreground,
// the first pixel in the most significant bit.
std::uint8_t pack_eight(const std::uint8_t* colours, std::uint8_t foreground) {
  // The multiplication relies on the first pixel being in the lowest byte of the word, which holds
  // only on little-endian machines; others take the loop.
  if constexpr (std::endian::native == std::endian::little) {
    // All eight at once: the bytes that equal the foreground become zero,
    // each zero byte gives its top bit, and one multiplication gathers the
    // eight top bits, pixel i into bit 7 - i.
    constexpr std::uint64_t ones = 0x0101010101010101ULL, low_seven = 0x7F7F7F7F7F7F7F7FULL;
    std::uint64_t eight;
    std::memcpy(&eight, colours, sizeof eight);
    const std::uint64_t differs = eight ^ (ones * foreground);
    // Adding 0x7F sets the top bit of a byte whose low seven bits are not all 0, and cannot carry
    // into the next byte, as the sum is at most 0xFE. A byte 0x00 ends as 0x80; 0x01 and 0x80 both
    // end as 0.
    const std::uint64_t zero_bytes = ~(((differs & low_seven) + low_seven) | differs | low_seven);
    // The shift leaves pixel i at bit 8i, and the factor's bit 63 - 9i lifts it to bit 63 - i:
    // pixel 0 goes from 0 to 63, pixel 7 stays at 56. No two partial products share a bit, so
    // nothing carries into the top byte.
    return std::uint8_t(((zero_bytes >> 7) * 0x8040201008040201ULL) >> 56);
  } else {
    std::uint8_t packed = 0;
    for (int bit = 0; bit < 8; ++bit)
      if (colours[bit] == foreground) packed |= std::uint8_t(0x80 >> bit);
    return packed;
  }
}

// Packs one row of colour bytes into sprite bits.
void pack_row(const std::uint8_t* colours, int pixels, std::uint8_t foreground, std::uint8_t* bits) {
  for (int byte = 0; byte < pixels / 8; ++byte) bits[byte] = pack_eight(colours + std::size_t(byte) * 8, foreground);
}

}  // namespace

bit_screen::bit_screen(int x1, int x2, int y1, int y2) : bit_screen(platform::graphics::screen(), x1, x2, y1, y2) {}

bit_screen::bit_screen(framebuffer& display, int x1_, int x2_, int y1_, int y2_) : display_(display) {
  const platform::graphics::box whole = display.display_box();
  x1 = x1_ == -1 ? whole.x1 : x1_;
  x2 = x2_ == -1 ? whole.x2 : x2_;
  y1 = y1_ == -1 ? whole.y1 : y1_;
  y2 = y2_ == -1 ? whole.y2 : y2_;
  box = {x1, y1, x2, y2};
  // The sides given as -1 are already replaced here, so they pass; a rectangle one pixel wide or
  // high passes too.
  if (x1 < whole.x1 || y1 < whole.y1 || x2 > whole.x2 || y2 > whole.y2 || x2 < x1 || y2 < y1)
    errors.report(1, "Bad dimensions for bit_screen()");
}

void bit_screen::clear(int colour) {
  display_.fill_box(colour == -1 ? display_.background() : platform::graphics::colour(colour), box);
}

int bit_screen::poke(const sprite& source, int x, int y) {
  if (!check_poke(source, x, y)) return 0;
  const int left = x1 + x, bottom = y1 + y;
  // The matrix is drawn in the foreground colour alone, so the area is filled with the background
  // first; filling later would wipe the picture.
  display_.fill_box(display_.background(), {left, bottom, left + source.width() - 1, bottom + source.height() - 1});
  if (source.height() == 0) return 1;
  if (source.is_one_block()) {
    display_.draw_bit_matrix(display_.foreground(), {left, bottom}, source.row(0), source.row_bytes(), source.height());
  } else {
    // With bottom 10 and height 4, row 0 lands at y 13 and row 3 at y 10.
    for (int k = 0; k < source.height(); ++k)
      display_.draw_bit_matrix(display_.foreground(), {left, bottom + source.height() - 1 - k}, source.row(k),
                               source.row_bytes(), 1);
  }
  return 1;
}

int bit_screen::peek(sprite& destination, int px1, int py1, int px2, int py2) {
  if (!prepare_peek(destination, px1, py1, px2, py2)) return 0;
  const int across = px2 - px1 + 1, rows = py2 - py1 + 1;
  const std::uint8_t foreground = display_.foreground();
  const long pixels = long(across) * rows;
  if (pixels <= whole_read_limit) {
    // When this buffer cannot be had, control falls through to reading row by row, which needs
    // memory for one row only.
    if (std::unique_ptr<std::uint8_t[]> whole{new (std::nothrow) std::uint8_t[std::size_t(pixels) + 1]}) {
      display_.read_rectangle({x1 + px1, y1 + py1, x1 + px2, y1 + py2}, whole.get());
      for (int k = 0; k < rows; ++k)
        pack_row(whole.get() + std::size_t(k) * std::size_t(across), across, foreground, destination.row(k));
      return 1;
    }
  }
  std::unique_ptr<std::uint8_t[]> one_row{new (std::nothrow) std::uint8_t[std::size_t(across) + 1]};
  if (!one_row) return errors.report(2, "Out of memory in screen::peek()");
  for (int k = 0; k < rows; ++k) {
    const int y = y1 + py2 - k;
    display_.read_rectangle({x1 + px1, y, x1 + px2, y}, one_row.get());
    pack_row(one_row.get(), across, foreground, destination.row(k));
  }
  return 1;
}
