#include "shared/row_deflate.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

constexpr std::size_t longest_copy = 258;
constexpr std::size_t farthest_copy = 32768;
constexpr std::uint32_t modulus = 65521;
// A block takes about this many symbols, and rows waiting to be stored are
// stored once they are this many bytes.
constexpr std::size_t block_symbols = std::size_t(1) << 14;
constexpr std::size_t waiting_limit = std::size_t(1) << 18;

std::uint64_t word_at(const std::uint8_t* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// Where the first differing byte lies in a word that is the difference of two.
std::size_t first_set_byte(std::uint64_t difference) {
  if constexpr (std::endian::native == std::endian::little)
    return std::size_t(std::countr_zero(difference)) / 8;
  else
    return std::size_t(std::countl_zero(difference)) / 8;
}

// The first place from at on where the bytes differ from those of against
// (from byte, spread over a word, without a row against), or end. Four
// words at a time, where the bytes are the same for long.
template <bool against_row>
std::size_t same_to(const std::uint8_t* row, const std::uint8_t* against, std::uint64_t spread, std::size_t at,
                    std::size_t end) {
  const auto other = [&](std::size_t i) {
    if constexpr (against_row)
      return word_at(against + i);
    else
      return spread;
  };
  for (; at + 32 <= end; at += 32) {
    if (((word_at(row + at) ^ other(at)) | (word_at(row + at + 8) ^ other(at + 8)) |
         (word_at(row + at + 16) ^ other(at + 16)) | (word_at(row + at + 24) ^ other(at + 24))) != 0)
      break;
  }
  for (; at + 8 <= end; at += 8)
    if (const std::uint64_t difference = word_at(row + at) ^ other(at)) return at + first_set_byte(difference);
  for (; at < end; ++at)
    if (row[at] != (against_row ? against[at] : std::uint8_t(spread))) return at;
  return end;
}

std::size_t run_to(const std::uint8_t* row, std::size_t at, std::size_t end, std::uint8_t byte) {
  return same_to<false>(row, nullptr, 0x0101010101010101ull * byte, at, end);
}

std::size_t same_as_above_to(const std::uint8_t* row, const std::uint8_t* above, std::size_t at, std::size_t end) {
  return same_to<true>(row, above, 0, at, end);
}

int extra_bits_of(std::size_t distance) { return distance <= 4 ? 0 : std::bit_width(distance - 1) - 2; }

}  // namespace

row_deflate::row_deflate(std::size_t given, std::size_t row_bytes)
    : given_(given),
      row_bytes_(row_bytes),
      above_reachable_(row_bytes + 1 <= farthest_copy),
      above_extra_bits_(extra_bits_of(row_bytes + 1)),
      // Where a run of that length costs less than a copy of the row above
      // by the guesses of above_costs_less, even when it needs a literal
      // before it and such a copy after it.
      long_run_(longest_copy * std::size_t(15 + above_extra_bits_) / std::size_t(4 + above_extra_bits_)) {
  // The header of a stream of 32 KB windows at the fastest level.
  const std::uint8_t header[] = {0x78, 0x01};
  blocks_.put_bytes(header, 2);
}

void row_deflate::add_rows(int rows, const row_from& from, bool ink) {
  if (rows <= 0) return;
  const std::uint8_t flip = ink ? 0xFF : 0x00;
  const std::uint8_t* above = above_reachable_ && has_last_row_ && last_flip_ == flip ? last_row_.data() : nullptr;
  for (int k = 0; k < rows; ++k) {
    const std::uint8_t* row = from(k);
    if (given_ < row_bytes_) {
      std::vector<std::uint8_t>& made_up = made_up_[made_up_next_];
      made_up_next_ ^= 1;
      made_up.resize(row_bytes_);
      if (given_ > 0) std::memcpy(made_up.data(), row, given_);
      std::fill(made_up.begin() + std::ptrdiff_t(given_), made_up.end(), std::uint8_t(0xFF ^ flip));
      row = made_up.data();
    }
    add_row(row, above, flip);
    above = above_reachable_ ? row : nullptr;
  }
  if (!above) return;
  last_row_.assign(above, above + row_bytes_);
  last_flip_ = flip;
  has_last_row_ = true;
}

// The row is coded by trial; where that, in the fixed codes, makes it
// larger than it is, it is taken back and waits to be stored. A row coded
// after rows that wait is taken back too, and coded again after them.
void row_deflate::add_row(const std::uint8_t* row, const std::uint8_t* above, std::uint8_t flip) {
  const deflate_writer::mark before = blocks_.here();
  const copy_under_way copy_before = copy_;
  const bool had_bytes = any_bytes_;
  const std::uint8_t last_before = last_byte_;
  const auto take_back = [&] {
    blocks_.take_back_to(before);
    copy_ = copy_before;
    any_bytes_ = had_bytes;
    last_byte_ = last_before;
  };
  code_row(row, above, flip);
  if (blocks_.here().fixed_bits - before.fixed_bits > 8 * (row_bytes_ + 1)) {
    take_back();
    end_copy();
    waiting_.push_back(0);
    for (std::size_t i = 0; i < row_bytes_; ++i) waiting_.push_back(std::uint8_t(row[i] ^ flip));
    last_byte_ = std::uint8_t(row[row_bytes_ - 1] ^ flip);
    any_bytes_ = true;
    if (waiting_.size() >= waiting_limit) store_waiting_rows();
  } else if (!waiting_.empty()) {
    take_back();
    store_waiting_rows();
    code_row(row, above, flip);
  }
  check_row(row, above, flip);
  if (blocks_.waiting_symbols() >= block_symbols) blocks_.end_block(false);
}

void row_deflate::store_waiting_rows() {
  blocks_.store(waiting_.data(), waiting_.size());
  waiting_.clear();
}

void row_deflate::code_row(const std::uint8_t* row, const std::uint8_t* above, std::uint8_t flip) {
  ++row_serial_;
  code_from(row_view{row, above, row_bytes_ + 1, flip});
  last_byte_ = std::uint8_t(row[row_bytes_ - 1] ^ flip);
  any_bytes_ = true;
}

// A copy of the row above costs more than a run, as its distance takes
// extra bits: a long run (long_run_ bytes or more) is always taken, and a
// copy of the row above ends where one starts. Where a shorter run and such
// a copy can both start, the run is taken where it costs less (on the guess
// that a run's copy takes 3 bits, a copy of the row above 7 and its
// distance's extra bits, a literal 5), a copy of the row above taking over
// where the run ends. Elsewhere a copy of bytes earlier in the row, or a
// literal.
void row_deflate::code_from(const row_view& view) {
  using copying = copy_under_way::copying;
  const std::size_t end = view.end;
  if (copy_.kind == copying::row_above && !view.above) end_copy();
  std::size_t j = 0;
  while (j < end) {
    if (copy_.kind != copying::none) {
      std::size_t to;
      if (copy_.kind == copying::row_above)
        to = long_run_in(view, j, view.same_as_above_to(j));
      else
        to = view.run_to(j, std::uint8_t(copy_.run_byte ^ view.flip));
      copy_.length += to - j;
      j = to;
      if (j == end) break;
      end_copy();
    }
    const std::uint8_t here = view.at(j);
    const bool has_before = j > 0 || any_bytes_;
    const std::uint8_t before = j > 0 ? view.at(j - 1) : std::uint8_t(last_byte_ ^ view.flip);
    const bool starts_constant = j + 3 <= end && view.at(j + 1) == here && view.at(j + 2) == here;
    const std::size_t constant = starts_constant ? view.run_to(j + 3, here) - j : 1;
    const bool runs_here = has_before && here == before && constant >= 3;
    const bool runs_after = !runs_here && constant >= 4;
    const std::size_t run = runs_here ? constant : runs_after ? constant - 1 : 0;
    std::size_t same = 0;
    if (view.above && run < long_run_ && j + 3 <= end && view.above_at(j) == here &&
        view.above_at(j + 1) == view.at(j + 1) && view.above_at(j + 2) == view.at(j + 2)) {
      const std::size_t same_end = view.same_as_above_to(j + 3);
      if (same_end >= j + 3) same = long_run_in(view, j, same_end) - j;
      if (same < 3) same = 0;
    }
    if (same > 0 && above_costs_less(same, run, runs_after)) {
      copy_ = {copying::row_above, same, 0};
      j += same;
    } else if (run > 0) {
      if (runs_after) blocks_.literal(std::uint8_t(here ^ view.flip));
      copy_ = {copying::run, run, std::uint8_t(here ^ view.flip)};
      j += constant;
    } else if (const std::size_t length = j > 0 ? copy_in_row(view.row, j - 1, view.flip) : 0) {
      j += length;
    } else {
      blocks_.literal(std::uint8_t(here ^ view.flip));
      ++j;
    }
  }
}

// Tried at places long_run_ / 2 - 8 apart, each time on its next 16 bytes,
// so that no run as long as long_run_ is missed.
std::size_t row_deflate::long_run_in(const row_view& view, std::size_t from, std::size_t to) const {
  const std::size_t step = long_run_ / 2 - 8;
  for (std::size_t j = std::max<std::size_t>(from, 1); j + 16 <= to; j += step) {
    const std::uint8_t byte = view.at(j);
    if (view.run_to(j, byte) < j + 16) continue;
    std::size_t start = j;
    while (start > from && start > 1 && view.at(start - 1) == byte) --start;
    const std::size_t stop = view.run_to(j + 16, byte);
    if (stop - start >= long_run_) return start;
    j = std::max(j, stop > step ? stop - step : 0);
  }
  return to;
}

bool row_deflate::above_costs_less(std::size_t same, std::size_t run, bool literal_first) const {
  if (run == 0) return true;
  const auto copies = [](std::size_t length) { return (length + longest_copy - 1) / longest_copy; };
  const std::size_t above_bits = 7 + std::size_t(above_extra_bits_), run_bits = 3, literal_bits = 5;
  const std::size_t covered = run + (literal_first ? 1 : 0);
  std::size_t by_run = (literal_first ? literal_bits : 0) + copies(run) * run_bits;
  if (same > covered) by_run += copies(same - covered) * above_bits;
  return copies(same) * above_bits <= by_run;
}

// The places of the view: the row's byte j - 1 at place j.
std::size_t row_deflate::row_view::run_to(std::size_t j, std::uint8_t byte) const {
  if (j == 0) {
    if (flip != byte) return 0;
    j = 1;
  }
  return ::run_to(row, j - 1, end - 1, byte) + 1;
}

std::size_t row_deflate::row_view::same_as_above_to(std::size_t j) const {
  return ::same_as_above_to(row, above, j == 0 ? 0 : j - 1, end - 1) + 1;
}

// A copy of bytes met earlier in the row (the same symbol in the column
// before, say), found by the hash of four bytes as the stream has them (so
// that the stream is the same whichever sense the rows are given in); its
// length, or 0 where there is none.
std::size_t row_deflate::copy_in_row(const std::uint8_t* row, std::size_t at, std::uint8_t flip) {
  if (at + 4 > row_bytes_) return 0;
  std::uint32_t four;
  std::memcpy(&four, row + at, 4);
  four ^= 0x01010101u * flip;
  std::uint32_t& seen = seen_[(four * 2654435761u) >> (32 - seen_bits)];
  const std::uint32_t earlier = seen;
  seen = row_serial_ << 16 | std::uint32_t(at);
  if (earlier >> 16 != (row_serial_ & 0xFFFF)) return 0;
  const std::size_t from = earlier & 0xFFFF;
  if (from >= at || std::memcmp(row + from, row + at, 4) != 0) return 0;
  const std::size_t length = std::min(same_as_above_to(row + at, row + from, 4, row_bytes_ - at), longest_copy);
  blocks_.copy(length, at - from);
  return length;
}

// The copy under way, as copies of at most 258 bytes, none shorter than 3.
void row_deflate::end_copy() {
  using copying = copy_under_way::copying;
  if (copy_.kind == copying::none) return;
  const std::size_t distance = copy_.kind == copying::run ? 1 : row_bytes_ + 1;
  for (std::size_t length = copy_.length; length > 0;) {
    const std::size_t part = length <= longest_copy ? length : length - longest_copy >= 3 ? longest_copy : length - 3;
    blocks_.copy(part, distance);
    length -= part;
  }
  copy_ = {};
}

// The check's sums over the row: the same as the last row's for a row that
// is the same, else a run at a time over runs of 16 bytes or more and a
// byte at a time between them.
void row_deflate::check_row(const std::uint8_t* row, const std::uint8_t* above, std::uint8_t flip) {
  const std::size_t end = row_bytes_;
  if (!above || std::memcmp(row, above, end) != 0) {
    std::uint64_t a = 0, b = 0;
    std::size_t i = 0;
    while (i < end) {
      const std::uint8_t first = row[i];
      if (i + 16 <= end && run_to(row, i, i + 16, first) == i + 16) {
        const std::size_t to = run_to(row, i + 16, end, first);
        const std::uint64_t n = to - i, byte = std::uint8_t(first ^ flip);
        a += n * byte;
        b += byte * (n * (end - i) - n * (n - 1) / 2);
        i = to;
        continue;
      }
      for (const std::size_t stop = std::min(i + 16, end); i < stop; ++i) {
        const std::uint64_t byte = std::uint8_t(row[i] ^ flip);
        a += byte;
        b += byte * (end - i);
      }
    }
    row_sum_a_ = a % modulus;
    row_sum_b_ = b % modulus;
  }
  // The row with its filter byte after the stream before it (zlib's adler32_combine).
  const std::uint64_t a_before = sum_a_;
  sum_a_ = std::uint32_t((a_before + row_sum_a_) % modulus);
  sum_b_ = std::uint32_t((sum_b_ + ((end + 1) % modulus) * a_before + row_sum_b_) % modulus);
}

void row_deflate::finish() {
  end_copy();
  if (!waiting_.empty()) store_waiting_rows();
  blocks_.end_block(true);
  const std::uint32_t check = sum_b_ << 16 | sum_a_;
  const std::uint8_t check_bytes[] = {std::uint8_t(check >> 24), std::uint8_t(check >> 16), std::uint8_t(check >> 8),
                                      std::uint8_t(check)};
  blocks_.put_bytes(check_bytes, 4);
}
