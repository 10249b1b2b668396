// Opens the fuzzer's bytes as a picture, as the viewer, the printer and the
// picture tools do (a PNG picture when they begin with its signature), and
// reads it. Beside any crash, overrun or undefined behaviour these are
// faults: a picture that reads whole through to its end but cannot be
// copied into memory, or the other way round; rows that differ with the
// order they are read in (one at a time from the bottom up, rectangles
// after rows below them, the rows as the file holds them); a picture that,
// written as a new PNG picture and read back, is not the same.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz_support.h"
#include "shared/checked_picture.h"
#include "shared/error_reporter.h"
#include "shared/picture_file.h"
#include "shared/png_file.h"
#include "shared/sprite.h"

namespace {

// Pictures larger than this many bytes are only read whole once.
constexpr std::int64_t looked_at_bytes = 1 << 18;
// Pictures of at most this many rows are also read from the bottom up, a row at a time.
constexpr int rows_read_singly = 64;

// The whole picture, as wide as whole bytes go; none after a report.
std::unique_ptr<sprite> whole_of(picture_file& picture) {
  const int width = picture.width() / 8 * 8;
  if (width == picture.width()) return copy_in_memory(picture);
  auto whole = std::make_unique<sprite>();
  if (!picture.peek(*whole, 0, 0, width - 1, picture.height() - 1)) return nullptr;
  return whole;
}

bool same_rows(const sprite& part, const sprite& whole, int top_row, int first_byte) {
  for (int k = 0; k < part.height(); ++k) {
    if (std::memcmp(part.row(k), whole.row(top_row + k) + first_byte, std::size_t(part.row_bytes())) != 0) return false;
  }
  return true;
}

// The rectangle x1..x2, y1..y2 read from the picture is that part of the whole.
void check_rectangle(picture_file& picture, const sprite& whole, int x1, int y1, int x2, int y2) {
  sprite part;
  FUZZ_CHECK(picture.peek(part, x1, y1, x2, y2) == 1);
  FUZZ_CHECK(same_rows(part, whole, picture.height() - 1 - y2, x1 / 8));
}

// The rows as the file holds them, where a set bit is white paper.
void check_file_rows(picture_file& picture, const sprite& whole) {
  const int bytes = whole.row_bytes();
  std::vector<std::uint8_t> rows(std::size_t(whole.height()) * std::size_t(bytes));
  auto row = [&](int k) { return rows.data() + std::size_t(k) * std::size_t(bytes); };
  FUZZ_CHECK(picture.read_rows(picture.height() - 1, picture.height(), 0, bytes, row) == 1);
  for (int k = 0; k < whole.height(); ++k)
    for (int i = 0; i < bytes; ++i) FUZZ_CHECK(row(k)[i] == std::uint8_t(~whole.row(k)[i]));
}

// Reading in other orders gives the same rows.
void check_orders(picture_file& picture, const sprite& whole) {
  const int width = whole.width(), height = whole.height();
  check_file_rows(picture, whole);
  if (height <= rows_read_singly) {
    for (int y = 0; y < height; ++y) check_rectangle(picture, whole, 0, y, width - 1, y);
  }
  // The bottom half, then the top row again, then a column of bytes right of the first.
  check_rectangle(picture, whole, 0, 0, width - 1, (height - 1) / 2);
  check_rectangle(picture, whole, 0, height - 1, width - 1, height - 1);
  if (width >= 16) check_rectangle(picture, whole, 8, 0, 15, height - 1);
}

// The picture written as a new PNG picture reads back the same.
void check_written(const sprite& whole) {
  static memory_file written;
  written.hold(nullptr, 0);
  FUZZ_CHECK(write_png(written.path(), whole) == 1);
  std::unique_ptr<picture_file> again = open_checked_picture(written.path());
  FUZZ_CHECK(again != nullptr && again->width() == whole.width() && again->height() == whole.height());
  std::unique_ptr<sprite> read = copy_in_memory(*again);
  FUZZ_CHECK(read != nullptr && same_rows(*read, whole, 0, 0));
}

// Whether the picture reads through to its end, opened afresh.
bool reads_through(const std::string& name) {
  std::unique_ptr<picture_file> picture = open_picture(name);
  return picture && picture->check_whole() == 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  memory_file& input = input_file(data, size);
  // Other pictures are fuzz_msp's.
  if (!png_file::has_signature(data, size)) return 0;
  std::unique_ptr<picture_file> picture = open_checked_picture(input.path());
  if (!picture) return 0;
  FUZZ_CHECK(picture->as_msp_file() == nullptr);
  FUZZ_CHECK(picture->width() >= 0 && picture->height() >= 0);
  FUZZ_CHECK(picture->width() <= picture_file::largest_size && picture->height() <= picture_file::largest_size);
  if (picture->width() < 8 || picture->height() == 0) return 0;

  std::unique_ptr<sprite> whole = whole_of(*picture);
  FUZZ_CHECK((whole != nullptr) == reads_through(input.path()));
  if (!whole) return 0;
  errors.clear_code();
  if (std::int64_t(whole->height()) * whole->row_bytes() > looked_at_bytes) return 0;
  check_orders(*picture, *whole);
  check_written(*whole);
  FUZZ_CHECK(errors.code() == 0);
  return 0;
}
