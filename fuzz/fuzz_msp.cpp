// Opens the fuzzer's bytes as an MSP picture and reads rectangles of it, as
// the viewer, the printer and the picture tools do. The first 8 bytes are
// not the file: they give a rectangle x1, y1, x2, y2 (signed 16-bit words,
// little-endian) to read; the rest is the file. Beside any crash, overrun or
// undefined behaviour these are faults: a rectangle read that should have
// been refused, or refused that should have been read; bytes read that are
// not the file's, inverted; a rectangle written back that changes the file;
// a whole picture read row by row, mapped, or copied into a new picture that
// differs from the picture read at once and from the file.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "fuzz_support.h"
#include "shared/checked_picture.h"
#include "shared/error_reporter.h"
#include "shared/msp_file.h"
#include "shared/picture_rows.h"
#include "shared/sprite.h"

namespace {

struct rectangle {
  int x1, y1, x2, y2;
};

int signed_word(const std::uint8_t* at) { return int(std::int16_t(std::uint16_t(at[0] | at[1] << 8))); }

// Whether the rectangle lies in a picture of that size and is whole bytes wide.
bool fits(const rectangle& r, int width, int height) {
  return r.x1 >= 0 && r.y1 >= 0 && r.x2 <= width - 1 && r.y2 <= height - 1 && r.x2 >= r.x1 && r.y2 >= r.y1 &&
         (r.x2 - r.x1 + 1) % 8 == 0;
}

// The file's bytes of picture row y from byte column x / 8, or none when the
// file ends before them.
const std::uint8_t* file_row(const std::string& file, const msp_file& picture, int y, int x, std::size_t bytes) {
  std::int64_t at = msp_file::header_bytes + std::int64_t(picture.height() - 1 - y) * (picture.width() / 8) + x / 8;
  if (at + std::int64_t(bytes) > std::int64_t(file.size())) return nullptr;
  return reinterpret_cast<const std::uint8_t*>(file.data()) + at;
}

bool holds_rectangle(const std::string& file, const msp_file& picture, const rectangle& r) {
  return file_row(file, picture, r.y1, r.x1, std::size_t((r.x2 - r.x1 + 1) / 8)) != nullptr;
}

// The rectangle read is the file's bytes, inverted, top row first.
void check_read(const std::string& file, const msp_file& picture, const rectangle& r, const sprite& read) {
  const std::size_t bytes = std::size_t((r.x2 - r.x1 + 1) / 8);
  FUZZ_CHECK(read.width() == r.x2 - r.x1 + 1 && read.height() == r.y2 - r.y1 + 1);
  for (int k = 0, y = r.y2; y >= r.y1; ++k, --y) {
    const std::uint8_t* expected = file_row(file, picture, y, r.x1, bytes);
    FUZZ_CHECK(expected != nullptr);
    for (std::size_t i = 0; i < bytes; ++i) FUZZ_CHECK(read.row(k)[i] == std::uint8_t(~expected[i]));
  }
}

// Reads the rectangle exactly when it fits and the file holds it; writing
// it back leaves the file as it was.
void check_rectangle(memory_file& input, const std::string& file, msp_file& picture, const rectangle& r) {
  sprite read;
  errors.clear_code();
  bool expected = fits(r, picture.width(), picture.height()) && holds_rectangle(file, picture, r);
  int done = picture.peek(read, r.x1, r.y1, r.x2, r.y2);
  FUZZ_CHECK(done == (expected ? 1 : 0));
  FUZZ_CHECK((errors.code() == 0) == expected);
  if (!done) return;
  check_read(file, picture, r, read);
  FUZZ_CHECK(picture.poke(read, r.x1, r.y1) == 1);
  FUZZ_CHECK(input.bytes() == file);
}

// The rows as the file holds them, mapped into memory.
void check_mapping(const std::string& file, const msp_file& picture) {
  std::unique_ptr<msp_mapping> mapping = picture.map_rows();
  FUZZ_CHECK(mapping != nullptr);
  picture_rows rows = mapping->rows();
  FUZZ_CHECK(rows.height() == picture.height() && rows.width() == picture.width() && rows.to_ink() == 0xFF);
  const std::size_t stride = std::size_t(picture.width() / 8);
  for (int k = 0; k < rows.height(); ++k)
    FUZZ_CHECK(std::memcmp(rows.row(k), file_row(file, picture, picture.height() - 1 - k, 0, stride), stride) == 0);
}

// Every row copied into a new picture of the same size: its header and the
// file's rows.
void check_copy(const std::string& file, msp_file& picture) {
  static memory_file copy;
  copy.hold(nullptr, 0);
  msp_file target;
  FUZZ_CHECK(target.create(picture.height(), picture.width(), copy.duplicate(), "copy", msp_file::filling::by_caller));
  FUZZ_CHECK(target.copy_rows(picture, picture.height() - 1, picture.height(), picture.height() - 1) == 1);
  target.close();
  std::string expected(msp_file::header_bytes, '\0');
  std::array<std::uint16_t, 16> header = msp_file::new_header(picture.height(), picture.width());
  for (std::size_t i = 0; i < header.size(); ++i) {
    expected[2 * i] = char(header[i] & 0xFF);
    expected[2 * i + 1] = char(header[i] >> 8);
  }
  expected.append(file, msp_file::header_bytes, std::size_t(picture.height()) * std::size_t(picture.width() / 8));
  FUZZ_CHECK(copy.bytes() == expected);
}

// A picture that a tool would read whole: read at once, one row at a time,
// mapped and copied.
void check_whole(const std::string& name, const std::string& file) {
  msp_file picture;
  if (!open_checked_picture(picture, name)) return;
  FUZZ_CHECK(picture.width() > 0 && picture.height() > 0 && picture.holds_all_rows());
  check_mapping(file, picture);
  check_copy(file, picture);
  const int width = picture.width() / 8 * 8;
  if (width == 0) return;
  sprite whole;
  FUZZ_CHECK(picture.peek(whole, 0, 0, width - 1, picture.height() - 1) == 1);
  check_read(file, picture, {0, 0, width - 1, picture.height() - 1}, whole);
  sprite row;
  for (int y = 0; y < picture.height(); ++y) {
    FUZZ_CHECK(picture.peek(row, 0, y, width - 1, y) == 1);
    FUZZ_CHECK(std::memcmp(row.row(0), whole.row(picture.height() - 1 - y), std::size_t(width / 8)) == 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t choice_bytes = 8;
  if (size < choice_bytes) return 0;
  rectangle chosen{signed_word(data), signed_word(data + 2), signed_word(data + 4), signed_word(data + 6)};
  const std::string file(reinterpret_cast<const char*>(data) + choice_bytes, size - choice_bytes);
  memory_file& input = input_file(data + choice_bytes, size - choice_bytes);
  msp_file picture;
  if (!picture.open(input.path())) {
    FUZZ_CHECK(file.size() < std::size_t(msp_file::header_bytes));
    return 0;
  }
  FUZZ_CHECK(file.size() >= std::size_t(msp_file::header_bytes));
  FUZZ_CHECK(picture.width() == (std::uint8_t(file[4]) | std::uint8_t(file[5]) << 8));
  FUZZ_CHECK(picture.height() == (std::uint8_t(file[6]) | std::uint8_t(file[7]) << 8));
  check_rectangle(input, file, picture, chosen);
  picture.close();
  check_whole(input.path(), file);
  errors.clear_code();
  return 0;
}
