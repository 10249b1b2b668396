#include "shared/msp_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "platform/files.h"
#include "shared/error_reporter.h"
#include "shared/invert.h"
#include "shared/picture_memory.h"
#include "shared/sprite.h"

namespace {

// Rows are moved in runs of about this many bytes where they lie one after another.
constexpr std::size_t run_bytes = 1 << 20;

// Repeats the read, since one call may return fewer bytes than asked. The end of the file before
// size bytes have come counts as failure, but sets no errno.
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

// Writes all of data at offset, or, with offset -1, where the file stands
// (a pipe or a device written in order).
bool write_fully(int fd, const void* data, std::size_t size, std::int64_t offset) {
  auto* at = static_cast<const std::uint8_t*>(data);
  while (size > 0) {
    ssize_t put = offset < 0 ? ::write(fd, at, size) : ::pwrite(fd, at, size, offset);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      if (put == 0) errno = EIO;
      return false;
    }
    at += put;
    size -= std::size_t(put);
    if (offset >= 0) offset += put;
  }
  return true;
}

// Must be called before anything else can change errno. EIO replaces 0, so that a failure is not
// reported with the code of success.
int system_error_code() { return errno != 0 ? errno : EIO; }

}  // namespace

msp_file::msp_file(const std::string& name) { open(name); }

msp_file::~msp_file() { close(); }

// With fd_ back at -1, a second call or the destructor finds nothing to close. The name and header
// stay, so height and width still answer.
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
  // Word 12 starts at zero and becomes the exclusive or of the twelve words before it. For 640 x
  // 480 that is 0x6144 ^ 0x4D6E ^ 0x0280 ^ 0x01E0 = 0x2F4A, the two aspects of 1 cancelling out.
  for (int i = 0; i < 12; ++i) header[12] ^= header[i];
  return header;
}

int msp_file::open(const std::string& name) {
  close();
  name_ = name;
  fd_ = ::open(name.c_str(), O_RDWR | O_CLOEXEC);
  // Only a refusal to write is tried again for reading; a missing file fails at once. A picture
  // opened this way can be peeked, but its writes fail in the system.
  if (fd_ < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
    fd_ = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return errors.report(1, "Could not open %s", name.c_str());
  std::uint8_t bytes[header_bytes];
  if (!read_fully(fd_, bytes, sizeof bytes, 0)) {
    close();
    return errors.report(1, "File read failed in msp_file::msp_file()");
  }
  // Words are joined low byte first, whatever the machine's own order: the bytes 0x80 0x02 give
  // 0x0280, a width of 640.
  for (int i = 0; i < 16; ++i) header_[i] = std::uint16_t(bytes[2 * i] | bytes[2 * i + 1] << 8);
  return 1;
}

namespace {

bool fits_a_file(int height, int width) {
  if (height >= 0 && width >= 0 && height <= msp_file::largest_size && width <= msp_file::largest_size) return true;
  errors.report(1, "A picture of %d x %d pixels is too large for an MSP file (at most %d x %d)\n", width, height,
                msp_file::largest_size, msp_file::largest_size);
  return false;
}

}  // namespace

int msp_file::create(int height, int width, const std::string& name, filling rows) {
  close();
  name_ = name;
  // Checked before the file is opened, because O_TRUNC would empty an existing file for a picture
  // that is then refused.
  if (!fits_a_file(height, width)) return 0;
  fd_ = ::open(name.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) return errors.report(system_error_code(), "Could not open %s", name.c_str());
  return start_picture(height, width, rows);
}

int msp_file::create(int height, int width, int fd, const std::string& name, filling rows) {
  close();
  name_ = name;
  // The descriptor is taken over before the size is checked, so it is closed with this object even
  // when the size is refused.
  fd_ = fd;
  return fits_a_file(height, width) ? start_picture(height, width, rows) : 0;
}

int msp_file::start_picture(int height, int width, filling rows) {
  header_ = new_header(height, width);
  in_order_ = ::lseek(fd_, 0, SEEK_CUR) < 0 && errno == ESPIPE;
  next_write_ = 0;
  // The room of the whole file at once: a file that replaces another then
  // costs nothing more when it is put in its place.
  if (!in_order_) platform::reserve_file_space(fd_, header_bytes + std::int64_t(height) * (width / 8));
  std::uint8_t bytes[header_bytes];
  for (int i = 0; i < 16; ++i) {
    bytes[2 * i] = std::uint8_t(header_[i] & 0xFF);
    bytes[2 * i + 1] = std::uint8_t(header_[i] >> 8);
  }
  if (!write_at(bytes, sizeof bytes, 0) || (rows == filling::white && !write_white_rows(height, width))) {
    const int error = system_error_code();
    return errors.report(error, "File write failed in msp_file::create(): %s\n", std::strerror(error));
  }
  return 1;
}

bool msp_file::write_at(const void* data, std::size_t size, std::int64_t offset) {
  if (!in_order_) return write_fully(fd_, data, size, offset);
  if (offset != next_write_) {
    errno = ESPIPE;
    return false;
  }
  if (!write_fully(fd_, data, size, -1)) return false;
  next_write_ += std::int64_t(size);
  return true;
}

bool msp_file::write_white_rows(int height, int width) {
  std::int64_t total = std::int64_t(height) * (width / 8);
  std::vector<std::uint8_t> white;
  try {
    // One buffer of at most run_bytes is written repeatedly, so memory does not grow with the
    // picture. A total of 2,500,000 bytes takes two writes of 1,048,576 and one of 402,848.
    white.assign(std::size_t(std::min<std::int64_t>(total, run_bytes)), 0xFF);
  } catch (const std::bad_alloc&) {
    // Lack of memory is passed on through errno, so that start_picture reports it as it does a
    // failed write.
    errno = ENOMEM;
    return false;
  }
  for (std::int64_t done = 0; done < total;) {
    std::size_t size = std::size_t(std::min<std::int64_t>(total - done, std::int64_t(white.size())));
    if (!write_at(white.data(), size, header_bytes + done)) return false;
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
  // Goes from the bottom row up, so from the end of the file towards its start. This works because
  // create has already written every row in white.
  for (int y = 0; y < picture.height(); ++y) {
    if (!picture.peek(one_row, 0, y, picture.width() - 1, y) || !poke(one_row, 0, y)) return 0;
  }
  return 1;
}

// The buffer only grows and may be longer than asked, so callers must go by their own count. A
// larger request can move it and leave earlier pointers dangling.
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
  // The budget is charged for the rows alone, the mapping also covers the header: 640 x 480 gives
  // 38,400 and 38,432 bytes.
  const std::size_t bytes = std::size_t(height()) * std::size_t(width() / 8), length = header_bytes + bytes;
  if (fd_ < 0 || !holds_all_rows() || !picture_memory::take(bytes)) return nullptr;
  // Mapped from offset 0, since a mapping must start on a page boundary and the rows start at byte
  // 32; rows() steps over the header.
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

bool msp_file::transfer_pieces(bool writing, std::int64_t& offset) {
  std::size_t first = 0;
  while (first < pieces_.size()) {
    const int count = int(std::min<std::size_t>(pieces_.size() - first, IOV_MAX));
    ssize_t done;
    if (!writing)
      done = ::preadv(fd_, &pieces_[first], count, offset);
    else if (!in_order_)
      done = ::pwritev(fd_, &pieces_[first], count, offset);
    else if (offset != next_write_)
      done = -1, errno = ESPIPE;
    else
      done = ::writev(fd_, &pieces_[first], count);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) {
      if (done == 0) errno = writing ? EIO : 0;
      pieces_.clear();
      return false;
    }
    offset += done;
    if (in_order_ && writing) next_write_ += done;
    // A call may stop in the middle of a piece, so the pieces are cut down to what is left. With
    // two pieces of 80 bytes and 100 moved, the first is finished and the second goes on 20 bytes
    // in, with 60 to go.
    for (std::size_t moved = std::size_t(done); moved > 0;) {
      iovec& piece = pieces_[first];
      const std::size_t part = std::min(moved, piece.iov_len);
      piece.iov_base = static_cast<std::uint8_t*>(piece.iov_base) + part;
      piece.iov_len -= part;
      moved -= part;
      if (piece.iov_len == 0) ++first;
    }
  }
  pieces_.clear();
  return true;
}

bool msp_file::add_piece(void* at, std::size_t length, bool writing, std::int64_t& offset) {
  // Empty pieces are dropped: a transfer of nothing else would move 0 bytes, which counts as
  // failure.
  if (length == 0) return true;
  if (!pieces_.empty()) {
    iovec& last = pieces_.back();
    if (static_cast<std::uint8_t*>(last.iov_base) + last.iov_len == at) {
      last.iov_len += length;
      return true;
    }
  }
  if (pieces_.size() == IOV_MAX && !transfer_pieces(writing, offset)) return false;
  pieces_.push_back({at, length});
  return true;
}

// Pieces hold addresses only, so what to(k) returns must stay valid until this returns. x is in
// pixels and bytes counts from x / 8.
int msp_file::read_rows(int top_y, int rows, int x, int bytes, const row_to& to) {
  if (rows <= 0 || bytes <= 0) return 1;
  const std::size_t stride = std::size_t(width() / 8), wanted = std::size_t(bytes);
  std::int64_t offset = row_offset(top_y) + x / 8;
  if (fd_ < 0 || file_size() < row_offset(top_y - rows + 1) + x / 8 + bytes)
    return errors.report(1, "File read failed in msp_file::peek()");
  // Reading the gaps as well lets one call cover many part rows: with rows of 80 bytes and 10
  // wanted, 70 go to scratch. No gap follows the last row, as the file may end there.
  const std::size_t between = stride > wanted ? stride - wanted : 0;
  // Sized before the first piece is added, because a later resize could move memory that pieces
  // point to.
  if (between_rows_.size() < between) between_rows_.resize(between);
  pieces_.clear();
  bool read = true;
  for (int k = 0; k < rows && read; ++k) {
    read = add_piece(to(k), wanted, false, offset);
    // The bytes between: to the same scratch every time, which no piece joins.
    if (read && between > 0 && k + 1 < rows) {
      if (pieces_.size() == IOV_MAX) read = transfer_pieces(false, offset);
      if (read) pieces_.push_back({between_rows_.data(), between});
    }
  }
  if (!read || !transfer_pieces(false, offset)) return errors.report(1, "File read failed in msp_file::peek()");
  return 1;
}

int msp_file::write_failed() {
  const int error = system_error_code();
  return errors.report(1, "File write failed in msp_file::poke(): %s\n", std::strerror(error));
}

// Rows are gathered before they are written, so from(k) must give each row memory of its own. One
// buffer refilled for each row would write its later contents several times.
int msp_file::write_rows(int top_y, int rows, const row_from& from) {
  const std::size_t stride = std::size_t(width() / 8);
  std::int64_t offset = row_offset(top_y);
  pieces_.clear();
  for (int k = 0; k < rows; ++k)
    if (!add_piece(const_cast<std::uint8_t*>(from(k)), stride, true, offset)) return write_failed();
  if (!transfer_pieces(true, offset)) return write_failed();
  return 1;
}

int msp_file::copy_rows(msp_file& source, int source_top_y, int rows, int top_y) {
  const std::size_t stride = std::size_t(width() / 8);
  std::int64_t from = source.row_offset(source_top_y), to = row_offset(top_y);
  std::size_t left = std::size_t(rows) * stride;
  if (source.fd_ < 0 || source.file_size() < from + std::int64_t(left))
    return errors.report(1, "File read failed in msp_file::peek()");
  // A file that cannot seek skips this, as its rows must go through write_rows to keep next_write_
  // in step.
  while (left > 0 && !in_order_) {
    loff_t in = from, out = to;
    ssize_t copied = ::copy_file_range(source.fd_, &in, fd_, &out, left, 0);
    if (copied < 0 && errno == EINTR) continue;
    if (copied <= 0) {
      // These results mean that the system cannot do this copy, such as EXDEV between file
      // systems, and the rest goes through memory. Other errors end the copy.
      if (copied == 0 || errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) break;
      return write_failed();
    }
    from += copied, to += copied;
    left -= std::size_t(copied);
  }
  // What the system did not copy goes through memory, a run of rows at a time.
  const int done = rows - int((left + stride - 1) / std::max<std::size_t>(stride, 1));
  // A width below 8 gives a stride of 0, hence the guard against dividing by it. With 80 bytes a
  // row, a run is 13,107 rows.
  const int run_rows = int(std::max<std::size_t>(1, run_bytes / std::max<std::size_t>(stride, 1)));
  // Starts at the first row not copied in full. With 10 rows of 80 bytes and 250 bytes left, 4
  // rows are unfinished, so k starts at 6 and the row cut short is copied again.
  for (int k = done; k < rows; k += run_rows) {
    const int n = std::min(run_rows, rows - k);
    std::vector<std::uint8_t>& run = run_buffer(std::size_t(n) * stride);
    const auto row = [&](int i) { return run.data() + std::size_t(i) * stride; };
    if (!source.read_rows(source_top_y - k, n, 0, int(stride), row) || !write_rows(top_y - k, n, row)) return 0;
  }
  return 1;
}

int msp_file::peek(sprite& destination, int x1, int y1, int x2, int y2) {
  if (!check_peek(destination, x1, y1, x2, y2)) return 0;
  // Both corners belong to the rectangle: x1 = 8 and x2 = 31 give 24 pixels, or 3 bytes.
  const int bytes = (x2 - x1 + 1) / 8;
  // A file shorter than its header says fails here, before memory is taken for it.
  if (fd_ < 0 || file_size() < row_offset(y1) + x1 / 8 + bytes)
    return errors.report(1, "File read failed in msp_file::peek()");
  if (!destination.set_size(y2 - y1 + 1, x2 - x1 + 1)) return 0;
  // Row 0 of the sprite is its top row, y2. If the read fails, the sprite already has its new size
  // but not its pixels.
  if (!read_rows(y2, y2 - y1 + 1, x1, bytes, [&](int k) { return destination.row(k); })) return 0;
  for (int k = 0; k < destination.height(); ++k)
    invert_bytes(destination.row(k), destination.row(k), std::size_t(bytes));
  return 1;
}

int msp_file::poke(const sprite& source, int x, int y) {
  if (!check_poke(source, x, y)) return 0;
  const std::size_t bytes = std::size_t(source.row_bytes());
  const std::size_t stride = std::size_t(width() / 8);
  const int top = y + source.height() - 1;
  if (bytes == stride && bytes > 0) {
    // Whole rows: inverted a run at a time into the run buffer and written from there.
    const int rows_per_run = int(std::max<std::size_t>(1, run_bytes / bytes));
    for (int k = 0; k < source.height(); k += rows_per_run) {
      const int rows = std::min(rows_per_run, source.height() - k);
      std::vector<std::uint8_t>& run = run_buffer(std::size_t(rows) * bytes);
      for (int i = 0; i < rows; ++i) invert_bytes(run.data() + std::size_t(i) * bytes, source.row(k + i), bytes);
      // The rows lie end to end in the buffer, so add_piece joins them into one piece. A failure
      // here leaves the earlier runs in the file.
      if (!write_rows(top - k, rows, [&](int i) { return run.data() + std::size_t(i) * bytes; })) return 0;
    }
    return 1;
  }
  // Narrower rows are written one by one, because the bytes between them in the file belong to
  // pixels outside the sprite and must stay.
  std::vector<std::uint8_t>& run = run_buffer(bytes);
  for (int k = 0; k < source.height(); ++k) {
    invert_bytes(run.data(), source.row(k), bytes);
    if (!write_at(run.data(), bytes, row_offset(top - k) + x / 8)) return write_failed();
  }
  return 1;
}
