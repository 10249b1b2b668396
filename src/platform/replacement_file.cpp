#include "platform/replacement_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {
namespace {

constexpr std::size_t block_size = 1 << 16;

// A file that may not be written is not replaced by one that may: one
// without permission, or with no write permission bit at all. 0, or the
// reason for the refusal (the system's own where it has one, as for a
// read-only file system).
int read_only_reason(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return 0;
  if (::access(path.c_str(), W_OK) != 0) return errno;
  return (info.st_mode & 0222) == 0 ? EACCES : 0;
}

// A file written and closed by another, through to the disk.
int sync_closed_file(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int error = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  return error;
}

}  // namespace

replacement_file::~replacement_file() { discard(); }

void replacement_file::discard() {
  if (stream_) std::fclose(stream_);
  stream_ = nullptr;
  temporary_.reset();
  taken_over_ = false;
}

// A folder is refused first; a file that may not be written once a
// temporary beside it has been made, so that where none can be made, that is
// the failure.
int replacement_file::open(const std::string& name, durability kept) {
  discard();
  kept_ = kept;
  output_target where = output_target_for(name);
  target_ = where.path;
  in_place_ = where.in_place;
  refused_ = is_folder(target_);
  if (refused_) return EISDIR;
  if (in_place_) {
    int descriptor = open_in_place(target_);
    stream_ = descriptor < 0 ? nullptr : ::fdopen(descriptor, "wb");
    if (descriptor >= 0 && !stream_) ::close(descriptor);
  } else {
    temporary_ = std::make_unique<temporary_file>(temporary_beside(target_));
    stream_ = temporary_->create_stream(private_mode_for(target_));
  }
  if (!stream_) {
    int error = errno;
    temporary_.reset();
    return error;
  }
  if (const int reason = read_only_reason(target_)) {
    refused_ = true;
    discard();
    return reason;
  }
  std::setvbuf(stream_, nullptr, _IOFBF, block_size);
  return 0;
}

int replacement_file::write(const void* bytes, std::size_t count) {
  if (!stream_) return EBADF;
  errno = 0;
  if (std::fwrite(bytes, 1, count, stream_) == count) return 0;
  return errno ? errno : EIO;
}

int replacement_file::new_descriptor() const {
  if (!stream_) {
    errno = EBADF;
    return -1;
  }
  return ::fcntl(::fileno(stream_), F_DUPFD_CLOEXEC, 0);
}

void replacement_file::take_over(std::unique_ptr<temporary_file> work) {
  if (stream_) std::fclose(stream_);
  stream_ = nullptr;
  temporary_ = std::move(work);
  taken_over_ = temporary_ != nullptr;
}

// The stream's last block written (through to the disk when asked), and the stream closed.
int replacement_file::close_stream() {
  if (!stream_) return EBADF;
  int error =
      temporary_ && kept_ == durability::synced ? sync_to_disk(stream_) : (std::fflush(stream_) == 0 ? 0 : errno);
  if (error == 0 && std::ferror(stream_)) error = EIO;
  int closed = std::fclose(stream_);
  stream_ = nullptr;
  if (error == 0 && closed != 0) error = errno;
  return error;
}

int replacement_file::commit() {
  int error = 0;
  if (taken_over_)
    error = kept_ == durability::synced ? sync_closed_file(temporary_->path()) : 0;
  else
    error = close_stream();
  if (error != 0 || !temporary_) {
    discard();
    return error;
  }
  error = temporary_->put_in_place(target_);
  temporary_.reset();
  taken_over_ = false;
  return error;
}

}  // namespace platform
