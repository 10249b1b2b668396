#pragma once
// A monochrome Microsoft Paint picture (format version 1) on disk, read and
// written a rectangle at a time, so that pictures far larger than memory can
// be handled. In the file a set bit is white paper, so transfers invert bytes.

#include <sys/uio.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "shared/picture_file.h"
#include "shared/picture_rows.h"

// A picture file's rows mapped into memory for reading, in the file's sense
// (a set bit is white). It counts against the picture memory budget as a copy
// of the rows would, so that a picture too large for the budget is not mapped.
class msp_mapping {
 public:
  ~msp_mapping();
  msp_mapping(const msp_mapping&) = delete;
  msp_mapping& operator=(const msp_mapping&) = delete;

  picture_rows rows() const;

 private:
  friend class msp_file;
  msp_mapping(void* address, std::size_t length, std::size_t held, int height, int width)
      : address_(address), length_(length), held_(held), height_(height), width_(width) {}

  void* address_;
  std::size_t length_;
  std::size_t held_;  // taken from the picture memory budget
  int height_;
  int width_;
};

class msp_file : public picture_file {
 public:
  static constexpr int header_bytes = 32;

  msp_file() = default;
  // Opens an existing picture (see open).
  explicit msp_file(const std::string& name);
  msp_file(const msp_file&) = delete;
  msp_file& operator=(const msp_file&) = delete;
  ~msp_file() override;

  // Opens an existing picture and reads its header, taken as it stands. The
  // file is opened for reading and writing, or for reading only when it may
  // not be written. 1 or 0 after a report.
  int open(const std::string& name);
  // Whether create writes the rows of a new picture: all white, or none, for a
  // caller that then writes every row in full itself.
  enum class filling { white, by_caller };

  // Creates (or truncates) the file as an all-white picture. 1 or 0 after a report.
  int create(int height, int width, const std::string& name, filling rows = filling::white);
  // The same in a file already open for writing (and reading, for peek), such
  // as a work file of a private name or a device; the picture closes it. A
  // file that cannot seek (a FIFO, a terminal) takes its rows in order, from
  // the top down.
  int create(int height, int width, int fd, const std::string& name, filling rows);
  // A new picture holding the sprite.
  int create(const std::string& name, const sprite& picture);
  // A new picture holding any bitmap, copied one row at a time.
  int create(const std::string& name, bitmap& picture);
  void close() override;
  bool is_open() const override { return fd_ >= 0; }
  const std::string& name() const override { return name_; }
  msp_file* as_msp_file() override { return this; }

  // Rows as the file holds them, for moving pictures without looking at
  // their pixels. Rows that lie one after another move with one system call
  // for each run of them.
  int read_rows(int top_y, int rows, int x, int bytes, const row_to& to) override;
  // Writes whole rows from top_y down. 1, or 0 after a report.
  int write_rows(int top_y, int rows, const row_from& from);
  // Copies whole rows of a picture of the same width from source_top_y down
  // to the rows from top_y down, within the system where it can.
  int copy_rows(msp_file& source, int source_top_y, int rows, int top_y);

  int poke(const sprite& source, int x, int y) override;
  int peek(sprite& destination, int x1, int y1, int x2, int y2) override;
  int height() const override { return header_[3]; }
  int width() const override { return header_[2]; }

  // The rows mapped for reading, every page read in at once; none (and
  // nothing reported) when the budget has no room for them, the file is
  // shorter than its header says or it cannot be mapped.
  std::unique_ptr<msp_mapping> map_rows() const;

  const std::array<std::uint16_t, 16>& header() const { return header_; }
  // Whether the file is long enough for every row its header promises.
  bool holds_all_rows() const;

  // The header of a new picture: keys, size, aspects 1 and 1, the checksum.
  static std::array<std::uint16_t, 16> new_header(int height, int width);

 private:
  std::int64_t row_offset(int y) const { return header_bytes + std::int64_t(height() - 1 - y) * (width() / 8); }
  std::int64_t file_size() const;
  int start_picture(int height, int width, filling rows);
  bool write_white_rows(int height, int width);
  // A buffer for runs of rows, kept from one transfer to the next.
  std::vector<std::uint8_t>& run_buffer(std::size_t bytes);
  // The pieces gathered so far go to or come from the file at offset, which
  // then moves past them. false with errno set.
  bool transfer_pieces(bool writing, std::int64_t& offset);
  // Adds a piece to the pieces of one transfer, joined to the last one where
  // it follows it in memory; a full list is transferred first.
  bool add_piece(void* at, std::size_t length, bool writing, std::int64_t& offset);
  bool write_at(const void* data, std::size_t size, std::int64_t offset);
  int write_failed();

  int fd_ = -1;
  std::string name_;
  std::array<std::uint16_t, 16> header_{};
  std::vector<std::uint8_t> run_;
  std::vector<std::uint8_t> between_rows_;  // takes the bytes between the parts of rows read
  std::vector<iovec> pieces_;
  // A file that cannot seek is written in order: where the next write must start.
  bool in_order_ = false;
  std::int64_t next_write_ = 0;
};
