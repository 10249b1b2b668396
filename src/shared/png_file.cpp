#include "shared/png_file.h"

#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csetjmp>
#include <cstring>
#include <memory>
#include <optional>

#include "shared/deflate_bands.h"
#include "shared/error_reporter.h"
#include "shared/invert.h"
#include "shared/picture_memory.h"
#include "shared/sprite.h"

namespace {

// Files are read and written in blocks of this many bytes.
constexpr std::size_t block_bytes = std::size_t(1) << 18;

// What libpng said during the step that failed: its error, and the warnings
// that led to it (a size of zero is a warning, then "Invalid IHDR data").
struct png_messages {
  std::string error;
  std::string warnings;

  void clear() {
    error.clear();
    warnings.clear();
  }
  std::string text() const { return warnings.empty() ? error : error + " (" + warnings + ")"; }

  [[noreturn]] static void on_error(png_structp png, png_const_charp message) {
    static_cast<png_messages*>(png_get_error_ptr(png))->error = message ? message : "unknown error";
    png_longjmp(png, 1);
  }
  static void on_warning(png_structp png, png_const_charp message) {
    std::string& warnings = static_cast<png_messages*>(png_get_error_ptr(png))->warnings;
    if (warnings.size() > 200 || !message) return;
    if (!warnings.empty()) warnings += "; ";
    warnings += message;
  }
};

// libpng reports an error by a long jump back to where it was called: every
// call into it runs inside a step here, whose frame holds the jump's target,
// and nothing between holds an object that needs destroying. false when
// libpng reported an error.
template <typename Step>
bool guarded(png_structp png, png_messages& said, const Step& step) {
  said.clear();
  if (setjmp(png_jmpbuf(png))) return false;
  step();
  return true;
}

}  // namespace

// libpng's reading state over the file, which it reads a block at a time.
class png_file::decoder {
 public:
  explicit decoder(int fd) : fd_(fd) {}
  ~decoder() {
    if (png_) png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr);
  }
  decoder(const decoder&) = delete;
  decoder& operator=(const decoder&) = delete;

  // Reads from the signature to the first row. false after a failure.
  bool begin() {
    png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, &said_, png_messages::on_error, png_messages::on_warning);
    if (png_) info_ = png_create_info_struct(png_);
    if (!png_ || !info_) {
      said_.error = "out of memory";
      return false;
    }
    png_set_read_fn(png_, this, read_block);
    // Sizes are judged by the picture file's own rule, not by libpng's limits.
    png_set_user_limits(png_, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    return guarded(png_, said_, [this] { png_read_info(png_, info_); });
  }

  // Rows come as they are stored when they are 1-bit grey (a set bit is
  // white), else as a byte a pixel (a grey of 8 bits, or a palette index)
  // that white_ tells the sense of.
  bool prepare(int colour_type, int bit_depth) {
    packed_ = colour_type == PNG_COLOR_TYPE_GRAY && bit_depth == 1;
    if (!packed_ && colour_type == PNG_COLOR_TYPE_GRAY) {
      for (int grey = 0; grey < 256; ++grey) white_[std::size_t(grey)] = grey >= 128;
    } else if (!packed_) {
      png_colorp palette = nullptr;
      int count = 0;
      png_get_PLTE(png_, info_, &palette, &count);
      white_.fill(0);
      for (int i = 0; i < count && i < 256; ++i) white_[std::size_t(i)] = palette[i].red >= 128;
    }
    const bool done = guarded(png_, said_, [&] {
      if (colour_type == PNG_COLOR_TYPE_GRAY && bit_depth < 8 && bit_depth > 1) png_set_expand_gray_1_2_4_to_8(png_);
      if (colour_type == PNG_COLOR_TYPE_PALETTE && bit_depth < 8) png_set_packing(png_);
      if (bit_depth == 16) png_set_strip_16(png_);
      png_read_update_info(png_, info_);
    });
    if (done) samples_.resize(png_get_rowbytes(png_, info_));
    return done;
  }

  // The next row, width / 8 bytes of it, into row. false after a failure.
  bool read_row(std::uint8_t* row, int width) {
    if (!guarded(png_, said_, [this] { png_read_row(png_, samples_.data(), nullptr); })) return false;
    if (packed_) {
      std::memcpy(row, samples_.data(), std::size_t(width / 8));
      return true;
    }
    for (int i = 0; i < width / 8; ++i) {
      const std::uint8_t* pixel = samples_.data() + 8 * std::size_t(i);
      unsigned byte = 0;
      for (int j = 0; j < 8; ++j) byte = byte << 1 | white_[pixel[j]];
      row[i] = std::uint8_t(byte);
    }
    return true;
  }

  // What follows the rows, to the end of the picture. false after a failure.
  bool read_end() {
    return guarded(png_, said_, [this] { png_read_end(png_, nullptr); });
  }

  // Whether every colour of the palette is a grey.
  bool palette_is_grey() const {
    png_colorp palette = nullptr;
    int count = 0;
    png_get_PLTE(png_, info_, &palette, &count);
    for (int i = 0; i < count; ++i)
      if (palette[i].red != palette[i].green || palette[i].red != palette[i].blue) return false;
    return true;
  }

  png_structp png() const { return png_; }
  png_infop info() const { return info_; }
  const png_messages& said() const { return said_; }
  bool ended_early() const { return ended_early_; }
  int read_error() const { return read_error_; }

 private:
  static void read_block(png_structp png, png_bytep data, std::size_t length) {
    if (!static_cast<decoder*>(png_get_io_ptr(png))->take(data, length)) png_error(png, "the file ends early");
  }

  bool take(std::uint8_t* data, std::size_t length) {
    while (length > 0) {
      if (at_ == end_ && !refill()) return false;
      const std::size_t part = std::min(length, end_ - at_);
      std::memcpy(data, block_.data() + at_, part);
      data += part;
      length -= part;
      at_ += part;
    }
    return true;
  }

  bool refill() {
    if (block_.empty()) block_.resize(block_bytes);
    ssize_t got;
    do got = ::pread(fd_, block_.data(), block_.size(), offset_);
    while (got < 0 && errno == EINTR);
    if (got <= 0) {
      ended_early_ = got == 0;
      read_error_ = got < 0 ? errno : 0;
      return false;
    }
    offset_ += got;
    at_ = 0;
    end_ = std::size_t(got);
    return true;
  }

  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
  png_messages said_;
  int fd_;
  std::int64_t offset_ = 0;  // of the next block
  std::vector<std::uint8_t> block_;
  std::size_t at_ = 0, end_ = 0;
  bool ended_early_ = false;
  int read_error_ = 0;
  bool packed_ = true;
  std::array<std::uint8_t, 256> white_{};  // for a byte a pixel: 1 where it is white paper
  std::vector<std::uint8_t> samples_;      // a row as libpng gives it
};

png_file::png_file() = default;

png_file::~png_file() { close(); }

bool png_file::has_signature(const std::uint8_t* bytes, std::size_t count) {
  return count >= 8 && png_sig_cmp(bytes, 0, 8) == 0;
}

int png_file::open(const std::string& name) {
  close();
  name_ = name;
  fd_ = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return errors.report(1, "Could not open %s", name.c_str());
  if (start_reading()) return 1;
  close();
  return 0;
}

void png_file::close() {
  decoder_.reset();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

int png_file::start_reading() {
  next_row_ = 0;
  decoder_ = std::make_unique<decoder>(fd_);
  if (!decoder_->begin()) return report_failure(true);
  png_uint_32 width = 0, height = 0;
  int bit_depth = 0, colour_type = 0, interlace = 0;
  png_get_IHDR(decoder_->png(), decoder_->info(), &width, &height, &bit_depth, &colour_type, &interlace, nullptr,
               nullptr);
  if (!can_read(width, height, colour_type, interlace)) {
    decoder_.reset();
    return 0;
  }
  width_ = int(width);
  height_ = int(height);
  if (!decoder_->prepare(colour_type, bit_depth)) return report_failure();
  row_.resize(std::size_t(width_ / 8));
  return 1;
}

int png_file::can_read(std::uint32_t width, std::uint32_t height, int colour_type, int interlace) const {
  const char* name = name_.c_str();
  if (width > std::uint32_t(largest_size) || height > std::uint32_t(largest_size))
    return errors.report(1, "%s is a PNG picture of %lu x %lu pixels: pictures of at most %d x %d pixels can be read\n",
                         name, (unsigned long)width, (unsigned long)height, largest_size, largest_size);
  if ((colour_type & PNG_COLOR_MASK_COLOR) && (colour_type != PNG_COLOR_TYPE_PALETTE || !decoder_->palette_is_grey()))
    return errors.report(1, "%s is a colour PNG picture: only black and white and greyscale pictures can be read\n",
                         name);
  if ((colour_type & PNG_COLOR_MASK_ALPHA) || png_get_valid(decoder_->png(), decoder_->info(), PNG_INFO_tRNS))
    return errors.report(1,
                         "%s is a PNG picture with transparency: only pictures without it (no alpha channel, no "
                         "transparent colour) can be read\n",
                         name);
  if (interlace != PNG_INTERLACE_NONE)
    return errors.report(
        1, "%s is an interlaced PNG picture: only pictures stored row by row, not interlaced, can be read\n", name);
  return 1;
}

int png_file::report_failure(bool in_header) {
  const std::string said = decoder_->said().text();
  const bool ended_early = decoder_->ended_early();
  const int read_error = decoder_->read_error();
  decoder_.reset();
  if (read_error != 0)
    return errors.report(1, "File read failed in png_file::read_rows(): %s\n", std::strerror(read_error));
  if (ended_early && in_header)
    return errors.report(1, "%s is cut short: the file ends within the PNG picture's header\n", name_.c_str());
  if (ended_early)
    return errors.report(1,
                         "%s is cut short: the file ends before the end of its PNG picture (%d pixels wide by %d "
                         "pixels high)\n",
                         name_.c_str(), width_, height_);
  return errors.report(1, "%s is a damaged PNG picture: %s\n", name_.c_str(), said.c_str());
}

int png_file::next_row() {
  if (!decoder_->read_row(row_.data(), width_)) return report_failure();
  if (++next_row_ == height_ && !decoder_->read_end()) return report_failure();
  return 1;
}

int png_file::read_rows(int top_y, int rows, int x, int bytes, const row_to& to) {
  const int first = height_ - 1 - top_y;
  if (first < 0 || rows < 0 || first + rows > height_ || x < 0 || bytes < 0 || x / 8 + bytes > width_ / 8)
    return errors.report(1, "Argument out of bounds in peek()");
  if (rows == 0 || bytes == 0) return 1;
  if (fd_ < 0) return errors.report(1, "File read failed in png_file::read_rows(): the picture is not open\n");
  if ((!decoder_ || first < next_row_) && !start_reading()) return 0;
  while (next_row_ < first)
    if (!next_row()) return 0;
  for (int k = 0; k < rows; ++k) {
    if (!next_row()) return 0;
    std::memcpy(to(k), row_.data() + x / 8, std::size_t(bytes));
  }
  return 1;
}

int png_file::check_whole() {
  if (fd_ < 0) return errors.report(1, "File read failed in png_file::read_rows(): the picture is not open\n");
  if (!decoder_ && !start_reading()) return 0;
  while (next_row_ < height_)
    if (!next_row()) return 0;
  return 1;
}

int png_file::poke(const sprite&, int, int) { return errors.report(1, "Can't poke a PNG picture"); }

int png_file::peek(sprite& destination, int x1, int y1, int x2, int y2) {
  if (!check_peek(destination, x1, y1, x2, y2)) return 0;
  const int bytes = (x2 - x1 + 1) / 8;
  return destination.fill_from_top(y2 - y1 + 1, x2 - x1 + 1, [&](int first, int count) {
    if (!read_rows(y2 - first, count, x1, bytes, [&](int k) { return destination.row(first + k); })) return false;
    for (int k = first; k < first + count; ++k)
      invert_bytes(destination.row(k), destination.row(k), std::size_t(bytes));
    return true;
  });
}

// libpng's writing state over the file, which it writes a block at a time.
// The rows' compressed data is made here, in bands compressed side by side
// (deflate_bands), and goes into the file through libpng as IDAT chunks.
class png_writer::encoder {
 public:
  explicit encoder(int fd) : fd_(fd) {}
  ~encoder() {
    if (png_) png_destroy_write_struct(&png_, info_ ? &info_ : nullptr);
    if (fd_ >= 0) ::close(fd_);
  }
  encoder(const encoder&) = delete;
  encoder& operator=(const encoder&) = delete;

  // Writes the signature and the header of a 1-bit grey picture. false after a failure.
  bool begin(int height, int width) {
    png_ = png_create_write_struct(PNG_LIBPNG_VER_STRING, &said_, png_messages::on_error, png_messages::on_warning);
    if (png_) info_ = png_create_info_struct(png_);
    if (!png_ || !info_) {
      said_.error = "out of memory";
      return false;
    }
    png_set_write_fn(png_, this, write_block, flush_block);
    row_bytes_ = std::size_t(width + 7) / 8;
    try {
      // Each row is its filter byte (none: rows of bits gain nothing from the
      // filters that predict bytes) and its bytes.
      bands_ = std::make_unique<deflate_bands>(std::size_t(height) * (row_bytes_ + 1));
    } catch (const std::bad_alloc&) {
      said_.error = "out of memory";
      return false;
    }
    return guarded(png_, said_,
                   [&] {
                     png_set_IHDR(png_, info_, png_uint_32(width), png_uint_32(height), 1, PNG_COLOR_TYPE_GRAY,
                                  PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
                     png_write_info(png_, info_);
                   }) &&
           drain();
  }

  // Writes rows of width / 8 bytes from from(0), from(1), ..., the bits past
  // the last whole byte white; rows of ink bits (as a sprite holds them) are
  // turned into white ones on the way. false after a failure.
  bool write_rows(int rows, int width, const picture_file::row_from& from, bool ink) {
    const std::size_t bytes = std::size_t(width / 8);
    try {
      for (int k = 0; k < rows; ++k) {
        std::uint8_t* row = bands_->append(row_bytes_ + 1);
        row[0] = PNG_FILTER_VALUE_NONE;
        if (ink)
          invert_bytes(row + 1, from(k), bytes);
        else
          std::memcpy(row + 1, from(k), bytes);
        std::memset(row + 1 + bytes, 0xFF, row_bytes_ - bytes);
      }
    } catch (const std::bad_alloc&) {
      said_.error = "out of memory";
      return false;
    }
    return write_compressed(false);
  }

  // The end of the picture, then everything through to the file. false after a failure.
  bool end() {
    bands_->finish();
    if (!write_compressed(true)) return false;
    const png_byte end_chunk[] = {'I', 'E', 'N', 'D'};
    if (!guarded(png_, said_, [&] { png_write_chunk(png_, end_chunk, nullptr, 0); }) || !drain()) return false;
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) == 0) return true;
    write_error_ = errno;
    return false;
  }

  const png_messages& said() const { return said_; }
  int write_error() const { return write_error_; }

 private:
  static void write_block(png_structp png, png_bytep data, std::size_t length) {
    if (!static_cast<encoder*>(png_get_io_ptr(png))->put(data, length)) png_error(png, "write failed");
  }
  static void flush_block(png_structp) {}

  // The compressed bands ready (all of them, waiting, with wait) as IDAT chunks.
  bool write_compressed(bool wait) {
    const png_byte data_chunk[] = {'I', 'D', 'A', 'T'};
    while (std::optional<deflate_bands::piece> piece = bands_->next(wait)) {
      if (!piece->made) {
        said_.error = "out of memory";
        return false;
      }
      if (!guarded(png_, said_, [&] { png_write_chunk(png_, data_chunk, piece->bytes.data(), piece->bytes.size()); }))
        return false;
    }
    return true;
  }

  bool put(const std::uint8_t* data, std::size_t length) {
    if (block_.empty()) block_.resize(block_bytes);
    while (length > 0) {
      if (used_ == block_.size() && !drain()) return false;
      const std::size_t part = std::min(length, block_.size() - used_);
      std::memcpy(block_.data() + used_, data, part);
      used_ += part;
      data += part;
      length -= part;
    }
    return true;
  }

  // What the block holds, into the file in order. false with write_error_ set.
  bool drain() {
    const std::uint8_t* at = block_.data();
    while (used_ > 0) {
      const ssize_t put = ::write(fd_, at, used_);
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) {
        write_error_ = put < 0 ? errno : EIO;
        return false;
      }
      at += put;
      used_ -= std::size_t(put);
    }
    return true;
  }

  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
  png_messages said_;
  int fd_;
  std::vector<std::uint8_t> block_;
  std::size_t used_ = 0;
  int write_error_ = 0;
  std::size_t row_bytes_ = 0;  // bytes a row, the last one's bits past the picture's width white
  std::unique_ptr<deflate_bands> bands_;
};

png_writer::png_writer() = default;

png_writer::~png_writer() = default;

int png_writer::create(int height, int width, const std::string& name) {
  encoder_.reset();
  name_ = name;
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    const int error = errno;
    return errors.report(error, "Could not open %s", name.c_str());
  }
  return create(height, width, fd, name);
}

int png_writer::create(int height, int width, int fd, const std::string& name) {
  encoder_ = std::make_unique<encoder>(fd);
  name_ = name;
  height_ = height;
  width_ = width;
  next_row_ = 0;
  if (height < 1 || width < 1 || height > picture_file::largest_size || width > picture_file::largest_size) {
    encoder_.reset();
    return errors.report(1,
                         "A picture of %d x %d pixels cannot be a PNG picture here (at least 1 x 1, at most %d x %d)\n",
                         width, height, picture_file::largest_size, picture_file::largest_size);
  }
  if (!encoder_->begin(height, width)) return report_failure("create", true);
  return 1;
}

int png_writer::report_failure(const char* operation, bool code_from_system) {
  const int error = encoder_ ? encoder_->write_error() : 0;
  const std::string said = encoder_ ? encoder_->said().text() : "";
  encoder_.reset();
  if (error != 0)
    return errors.report(code_from_system ? error : 1, "File write failed in png_writer::%s(): %s\n", operation,
                         std::strerror(error));
  return errors.report(1, "File write failed in png_writer::%s(): %s\n", operation, said.c_str());
}

int png_writer::write_rows(int top_y, int rows, const picture_file::row_from& from) {
  return put_rows(top_y, rows, from, false);
}

int png_writer::write_ink_rows(int top_y, int rows, const picture_file::row_from& from) {
  return put_rows(top_y, rows, from, true);
}

int png_writer::put_rows(int top_y, int rows, const picture_file::row_from& from, bool ink) {
  if (!encoder_) return errors.report(1, "File write failed in png_writer::write_rows(): the picture is not open\n");
  if (top_y != height_ - 1 - next_row_ || rows < 0 || next_row_ + rows > height_)
    return errors.report(1, "Rows out of order in png_writer::write_rows()");
  if (!encoder_->write_rows(rows, width_, from, ink)) return report_failure("write_rows", false);
  next_row_ += rows;
  return 1;
}

int png_writer::finish() {
  if (!encoder_) return errors.report(1, "File write failed in png_writer::finish(): the picture is not open\n");
  if (next_row_ != height_)
    return errors.report(1, "The PNG picture %s is not finished: %d of its %d rows are written\n", name_.c_str(),
                         next_row_, height_);
  if (!encoder_->end()) return report_failure("finish", false);
  encoder_.reset();
  return 1;
}

namespace {

int write_rows_of(png_writer& out, const sprite& picture) {
  const auto row = [&](int k) { return picture.row(k); };
  return out.write_ink_rows(picture.height() - 1, picture.height(), row) && out.finish();
}

int write_rows_of(png_writer& out, picture_file& picture) {
  sprite band;
  if (!band.set_size(picture_memory::band_rows(picture.width()), picture.width())) return 0;
  const int bytes = band.row_bytes();
  const auto row = [&](int k) { return band.row(k); };
  for (int top_y = picture.height() - 1; top_y >= 0; top_y -= band.height()) {
    const int rows = std::min(band.height(), top_y + 1);
    if (!picture.read_rows(top_y, rows, 0, bytes, row) || !out.write_rows(top_y, rows, row)) return 0;
  }
  return out.finish();
}

}  // namespace

int write_png(const std::string& name, const sprite& picture) {
  png_writer out;
  return out.create(picture.height(), picture.width(), name) && write_rows_of(out, picture);
}

int write_png(const std::string& name, picture_file& picture) {
  png_writer out;
  return out.create(picture.height(), picture.width(), name) && write_rows_of(out, picture);
}

int write_png(int fd, const std::string& name, const sprite& picture) {
  png_writer out;
  return out.create(picture.height(), picture.width(), fd, name) && write_rows_of(out, picture);
}

int write_png(int fd, const std::string& name, picture_file& picture) {
  png_writer out;
  return out.create(picture.height(), picture.width(), fd, name) && write_rows_of(out, picture);
}
