#pragma once
// A zlib stream (RFC 1950 and 1951) of the rows of a monochrome picture as a
// PNG picture holds them: each row its filter byte (0, none) and its bytes.
// Such rows are long runs of paper, most of them much like the row above,
// and a row of symbols side by side repeats itself: each stretch of a row is
// coded as a run (a copy of the byte before it), as a copy of the row above,
// as a copy of bytes met earlier in the row, or byte by byte (deflate_writer
// gives each block the codes that suit it). A row that this would not make
// smaller goes into the stream as it is. Any inflater reads the stream; its
// check (Adler-32) is worked out a run at a time where the bytes run.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "shared/deflate_writer.h"

class row_deflate {
 public:
  using row_from = std::function<const std::uint8_t*(int k)>;

  // Rows of row_bytes bytes in the stream, of which the caller gives the
  // first given bytes; the rest (given is row_bytes or one less) is paper,
  // a byte of set bits.
  row_deflate(std::size_t given, std::size_t row_bytes);

  // The next rows, from(0), from(1), ..., each of given bytes, which stay
  // where they are until the call returns. ink: the bytes are inverted (a
  // set bit is ink, as a sprite holds it) and go into the stream turned.
  // std::bad_alloc when there is no memory.
  void add_rows(int rows, const row_from& from, bool ink);
  // The end of the stream: its last block and its check.
  void finish();

  // The bytes of the stream made and not yet dropped, and the first count of them dropped.
  const std::uint8_t* data() const { return blocks_.data(); }
  std::size_t size() const { return blocks_.size(); }
  void drop_made(std::size_t count) { blocks_.drop_made(count); }

 private:
  // The copy being made, which may go on into the next row: its kind, its
  // length so far, and for a run its byte (as the stream has it).
  struct copy_under_way {
    enum class copying { none, run, row_above } kind = copying::none;
    std::size_t length = 0;
    std::uint8_t run_byte = 0;
  };

  // A row with its filter byte in front, as the row gives its bytes: place
  // 0 is the filter byte (flip), place j the row's byte j - 1; the same of
  // the row above, when there is one.
  struct row_view {
    const std::uint8_t* row;
    const std::uint8_t* above;
    std::size_t end;  // the row's places, its filter byte counted
    std::uint8_t flip;
    std::uint8_t at(std::size_t j) const { return j == 0 ? flip : row[j - 1]; }
    std::uint8_t above_at(std::size_t j) const { return j == 0 ? flip : above[j - 1]; }
    // The first place from j on whose byte differs from byte (from the row above's), or end.
    std::size_t run_to(std::size_t j, std::uint8_t byte) const;
    std::size_t same_as_above_to(std::size_t j) const;
  };

  void add_row(const std::uint8_t* row, const std::uint8_t* above, std::uint8_t flip);
  void code_row(const std::uint8_t* row, const std::uint8_t* above, std::uint8_t flip);
  void code_from(const row_view& view);
  // Whether a copy of the row above, same bytes long, costs less than a
  // run of run bytes (after a literal, with literal_first) and such a copy
  // after it.
  bool above_costs_less(std::size_t same, std::size_t run, bool literal_first) const;
  // Where the first run of long_run_ bytes or more starts from place from on, before to; else to.
  std::size_t long_run_in(const row_view& view, std::size_t from, std::size_t to) const;
  std::size_t copy_in_row(const std::uint8_t* row, std::size_t at, std::uint8_t flip);
  void end_copy();
  void store_waiting_rows();
  void check_row(const std::uint8_t* row, const std::uint8_t* above, std::uint8_t flip);

  std::size_t given_;
  std::size_t row_bytes_;
  bool above_reachable_;  // whether a copy can reach back a row (at most 32768 bytes)
  int above_extra_bits_;  // of the distance of a row
  std::size_t long_run_;
  deflate_writer blocks_;
  copy_under_way copy_;
  bool any_bytes_ = false;      // a byte in the stream, which a run may copy
  std::uint8_t last_byte_ = 0;  // the stream's last byte, as it stands there

  // The last row of the last call, as given (last_flip_ tells its sense),
  // which the next call's first row is coded against.
  std::vector<std::uint8_t> last_row_;
  std::uint8_t last_flip_ = 0;
  bool has_last_row_ = false;
  // Rows given short of row_bytes are made up here, two in turn, so that the row above stays.
  std::vector<std::uint8_t> made_up_[2];
  int made_up_next_ = 0;

  // Where each hash of four bytes was met last in its row: the row's serial
  // number (16 bits) and the place.
  static constexpr int seen_bits = 12;
  std::vector<std::uint32_t> seen_ = std::vector<std::uint32_t>(std::size_t(1) << seen_bits);
  std::uint32_t row_serial_ = 0;

  // Rows waiting to be stored, as they stand in the stream.
  std::vector<std::uint8_t> waiting_;

  // The check's two sums, and those of the last row, for a row that is the same.
  std::uint32_t sum_a_ = 1, sum_b_ = 0;
  std::uint64_t row_sum_a_ = 0, row_sum_b_ = 0;
};
