#include "shared/msp_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "shared/error_reporter.h"
#include "shared/invert.h"
#include "shared/picture_memory.h"
#include "shared/sprite.h"

namespace {

// Rows are moved in runs of about this many bytes where they lie one after another.
constexpr std::size_t run_bytes = 1 << 20;

bool read_fully(int fd, void* data, std::size_t size, std::int64_t offset) {
  auto* at = static_cast<std::uint8_t*>(data);
  while (size > 0) {
    ssize_t got = ::pread(fd, at, size, offset);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    at += got;
    size -= std::size_t(got);
    offset += got;
  }
  return true;
}

bool write_fully(int fd, const void* data, std::size_t size, std::int64_t offset) {
  auto* at = static_cast<const std::uint8_t*>(data);
  while (size > 0) {
    ssize_t put = ::pwrite(fd, at, size, offset);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      if (put == 0) errno = EIO;
      return false;
    }
    at += put;
    size -= std::size_t(put);
    offset += put;
  }
  return true;
}

int system_error_code() { return errno != 0 ? errno : EIO; }

}  // namespace

msp_file::msp_file(const std::string& name) { open(name); }

msp_file::~msp_file() { close(); }

void msp_file::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

std::array<std::uint16_t, 16> msp_file::new_header(int height, int width) {
  std::array<std::uint16_t, 16> header{};
  header[0] = 0x6144;
  header[1] = 0x4D6E;
  header[2] = std::uint16_t(width);
  header[3] = std::uint16_t(height);
  header[4] = 1;
  header[5] = 1;
  for (int i = 0; i < 12; ++i) header[12] ^= header[i];
  return header;
}

int msp_file::open(const std::string& name) {
  close();
  name_ = name;
  fd_ = ::open(name.c_str(), O_RDWR | O_CLOEXEC);
  if (fd_ < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
    fd_ = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return errors.report(1, "Could not open %s", name.c_str());
  std::uint8_t bytes[header_bytes];
  if (!read_fully(fd_, bytes, sizeof bytes, 0)) {
    close();
    return errors.report(1, "File read failed in msp_file::msp_file()");
  }
  for (int i = 0; i < 16; ++i) header_[i] = std::uint16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
  return 1;
}

int msp_file::create(int height, int width, const std::string& name, filling rows) {
  close();
  name_ = name;
  if (height < 0 || width < 0 || height > largest_size || width > largest_size)
    return errors.report(1, "A picture of %d x %d pixels is too large for an MSP file (at most %d x %d)\n", width,
                         height, largest_size, largest_size);
  header_ = new_header(height, width);
  fd_ = ::open(name.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) return errors.report(system_error_code(), "Could not open %s", name.c_str());
  std::uint8_t bytes[header_bytes];
  for (int i = 0; i < 16; ++i) {
    bytes[2 * i] = std::uint8_t(header_[i] & 0xFF);
    bytes[2 * i + 1] = std::uint8_t(header_[i] >> 8);
  }
  if (!write_fully(fd_, bytes, sizeof bytes, 0) || (rows == filling::white && !write_white_rows(height, width)))
    return errors.report(system_error_code(), "File write failed in msp_file::create()");
  return 1;
}

bool msp_file::write_white_rows(int height, int width) {
  std::int64_t total = std::int64_t(height) * (width / 8);
  std::vector<std::uint8_t> white;
  try {
    white.assign(std::size_t(std::min<std::int64_t>(total, run_bytes)), 0xFF);
  } catch (const std::bad_alloc&) {
    errno = ENOMEM;
    return false;
  }
  for (std::int64_t done = 0; done < total;) {
    std::size_t size = std::size_t(std::min<std::int64_t>(total - done, std::int64_t(white.size())));
    if (!write_fully(fd_, white.data(), size, header_bytes + done)) return false;
    done += std::int64_t(size);
  }
  return true;
}

int msp_file::create(const std::string& name, const sprite& picture) {
  if (!create(picture.height(), picture.width(), name)) return 0;
  return poke(picture, 0, 0);
}

int msp_file::create(const std::string& name, bitmap& picture) {
  if (!create(picture.height(), picture.width(), name)) return 0;
  sprite one_row;
  for (int y = 0; y < picture.height(); ++y) {
    if (!picture.peek(one_row, 0, y, picture.width() - 1, y) || !poke(one_row, 0, y)) return 0;
  }
  return 1;
}

std::vector<std::uint8_t>& msp_file::run_buffer(std::size_t bytes) {
  if (run_.size() < bytes) run_.resize(bytes);
  return run_;
}

std::int64_t msp_file::file_size() const {
  struct stat info {};
  if (fd_ < 0 || ::fstat(fd_, &info) != 0) return 0;
  return info.st_size;
}

std::unique_ptr<msp_mapping> msp_file::map_rows() const {
  const std::size_t bytes = std::size_t(height()) * std::size_t(width() / 8), length = header_bytes + bytes;
  if (fd_ < 0 || !holds_all_rows() || !picture_memory::take(bytes)) return nullptr;
  void* address = ::mmap(nullptr, length, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd_, 0);
  if (address == MAP_FAILED) {
    picture_memory::release(bytes);
    return nullptr;
  }
  return std::unique_ptr<msp_mapping>(new msp_mapping(address, length, bytes, height(), width()));
}

msp_mapping::~msp_mapping() {
  ::munmap(address_, length_);
  picture_memory::release(held_);
}

picture_rows msp_mapping::rows() const {
  return picture_rows(static_cast<const std::uint8_t*>(address_) + msp_file::header_bytes, height_, width_, true);
}

bool msp_file::holds_all_rows() const { return file_size() >= header_bytes + std::int64_t(height()) * (width() / 8); }

int msp_file::peek(sprite& destination, int x1, int y1, int x2, int y2) {
  if (!check_peek(destination, x1, y1, x2, y2)) return 0;
  const std::size_t bytes = std::size_t((x2 - x1 + 1) / 8);
  // A file shorter than its header says fails here, before memory is taken for it.
  if (fd_ < 0 || file_size() < row_offset(y1) + x1 / 8 + std::int64_t(bytes))
    return errors.report(1, "File read failed in msp_file::peek()");
  if (!destination.set_size(y2 - y1 + 1, x2 - x1 + 1)) return 0;
  const std::size_t stride = std::size_t(width() / 8);
  if (bytes * 2 < stride) {
    for (int k = 0, y = y2; y >= y1; ++k, --y) {
      if (!read_fully(fd_, destination.row(k), bytes, row_offset(y) + x1 / 8))
        return errors.report(1, "File read failed in msp_file::peek()");
      invert_bytes(destination.row(k), destination.row(k), bytes);
    }
    return 1;
  }
  // Rows lie one after another in the file: read them in long runs (with the
  // bytes beside the rectangle, when it is narrower, which costs less than a
  // read per row).
  const int rows_per_run = int(std::max<std::size_t>(1, run_bytes / stride));
  const std::size_t last_run_end = std::size_t(x1 / 8) + bytes;
  std::vector<std::uint8_t>& run = run_buffer(std::size_t(std::min(rows_per_run, y2 - y1 + 1)) * stride);
  for (int k = 0; k < destination.height();) {
    int rows = std::min(rows_per_run, destination.height() - k);
    std::size_t length = std::size_t(rows - 1) * stride + last_run_end;
    if (!read_fully(fd_, run.data(), length, row_offset(y2 - k)))
      return errors.report(1, "File read failed in msp_file::peek()");
    for (int i = 0; i < rows; ++i, ++k)
      invert_bytes(destination.row(k), run.data() + std::size_t(i) * stride + std::size_t(x1 / 8), bytes);
  }
  return 1;
}

int msp_file::poke(const sprite& source, int x, int y) {
  if (!check_poke(source, x, y)) return 0;
  const std::size_t bytes = std::size_t(source.row_bytes());
  const std::size_t stride = std::size_t(width() / 8);
  const int top = y + source.height() - 1;
  const int rows_per_run = bytes == stride && bytes > 0 ? int(std::max<std::size_t>(1, run_bytes / bytes)) : 1;
  std::vector<std::uint8_t>& run =
      run_buffer(std::size_t(std::min(rows_per_run, std::max(source.height(), 1))) * bytes);
  for (int k = 0; k < source.height();) {
    int rows = std::min(rows_per_run, source.height() - k);
    std::int64_t offset = row_offset(top - k) + x / 8;
    for (int i = 0; i < rows; ++i) invert_bytes(run.data() + std::size_t(i) * bytes, source.row(k + i), bytes);
    if (!write_fully(fd_, run.data(), std::size_t(rows) * bytes, offset))
      return errors.report(1, "File write failed in msp_file::poke()");
    k += rows;
  }
  return 1;
}
