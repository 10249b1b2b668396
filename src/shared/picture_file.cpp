#include "shared/picture_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "platform/memory.h"
#include "shared/error_reporter.h"
#include "shared/msp_file.h"
#include "shared/picture_memory.h"
#include "shared/png_file.h"
#include "shared/sprite.h"

namespace {

// Whether the file begins with the PNG signature; a file that cannot be read
// does not, and is left to the MSP reader to report.
bool starts_as_png(const std::string& name) {
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  std::uint8_t first[8];
  ssize_t got;
  do got = ::pread(fd, first, sizeof first, 0);
  while (got < 0 && errno == EINTR);
  ::close(fd);
  return got > 0 && png_file::has_signature(first, std::size_t(got));
}

}  // namespace

std::unique_ptr<picture_file> open_picture(const std::string& name) {
  if (starts_as_png(name)) {
    auto picture = std::make_unique<png_file>();
    return picture->open(name) ? std::move(picture) : nullptr;
  }
  auto picture = std::make_unique<msp_file>();
  return picture->open(name) ? std::move(picture) : nullptr;
}

std::unique_ptr<sprite> copy_in_memory(picture_file& picture) {
  const std::size_t bytes = std::size_t(picture.height()) * std::size_t(picture.width() / 8);
  if (bytes > picture_memory::left() || !platform::may_fit_in_memory(bytes)) return nullptr;
  std::unique_ptr<sprite> copy;
  std::string message;
  errors.clear_code();
  {
    // The message is kept until it is known whether it was only for memory.
    error_modes held;
    held.printing(true).exiting(false).handler([&](const std::string& text) { message = text; });
    try {
      copy = std::make_unique<sprite>(picture);
    } catch (const std::bad_alloc&) {
      copy.reset();
    }
  }
  const int code = errors.code();
  if (copy && code == 0) return copy;
  errors.clear_code();
  if (code != 0 && code != 8) errors.report(code, "%s", message.c_str());
  return nullptr;
}
