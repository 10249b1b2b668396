#include "platform/replacement_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {
namespace {

constexpr std::size_t block_size = 1 << 16;

}  // namespace

replacement_file::~replacement_file() { discard(); }

void replacement_file::discard() {
  if (stream_) std::fclose(stream_);
  stream_ = nullptr;
  temporary_.reset();
}

int replacement_file::open(const std::string& name, durability kept) {
  discard();
  kept_ = kept;
  output_target where = output_target_for(name);
  target_ = where.path;
  struct stat info {};
  bool exists = ::stat(target_.c_str(), &info) == 0;
  if (exists && S_ISDIR(info.st_mode)) return EISDIR;
  if (exists && S_ISREG(info.st_mode)) {
    // The system's own reason where it has one (a read-only file system).
    if (::access(target_.c_str(), W_OK) != 0) return errno;
    if ((info.st_mode & 0222) == 0) return EACCES;
  }
  if (where.in_place) {
    int descriptor = open_in_place(target_);
    stream_ = descriptor < 0 ? nullptr : ::fdopen(descriptor, "wb");
    if (descriptor >= 0 && !stream_) ::close(descriptor);
  } else {
    temporary_.emplace(temporary_beside(target_));
    stream_ = temporary_->create_stream(private_mode_for(target_));
  }
  if (!stream_) {
    int error = errno;
    temporary_.reset();
    return error;
  }
  std::setvbuf(stream_, nullptr, _IOFBF, block_size);
  return 0;
}

int replacement_file::commit() {
  if (!stream_) return EBADF;
  int error =
      temporary_ && kept_ == durability::synced ? sync_to_disk(stream_) : (std::fflush(stream_) == 0 ? 0 : errno);
  if (error == 0 && std::ferror(stream_)) error = EIO;
  int closed = std::fclose(stream_);
  stream_ = nullptr;
  if (error == 0 && closed != 0) error = errno;
  if (error != 0 || !temporary_) {
    discard();
    return error;
  }
  error = temporary_->put_in_place(target_);
  temporary_.reset();
  return error;
}

}  // namespace platform
