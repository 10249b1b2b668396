/*
 * Collects a printer's bytes in one buffer and drains it to a descriptor that open has chosen: an
 * unnamed temporary file for the spooler, or the descriptor of a replacement_file for a named
 * output. close drains the rest, then either runs the spooler on the temporary file or closes and
 * commits the named one. A failed write is reported once and remembered: later bytes are dropped
 * and close gives 0, so callers need not check after each write.
 */
#include "printer/printer_output.h"

#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "platform/commands.h"
#include "platform/files.h"
#include "platform/replacement_file.h"
#include "shared/error_reporter.h"
#include "shared/text_scan.h"

namespace {

constexpr std::size_t block_bytes = 1 << 18;

std::string print_command() {
  const char* command = std::getenv("STEMMA_PRINT_COMMAND");
  return command && *command ? command : "";
}

}  // namespace

printer_output::printer_output(std::string name, kind where, int fd)
    : name_(std::move(name)), kind_(where), fd_(fd), buffer_(block_bytes) {}

// close sets fd_ to -1 when it gives up the descriptor, so it is not closed a second time here.
printer_output::~printer_output() {
  if (fd_ >= 0) ::close(fd_);
}

bool printer_output::names_default_printer(const std::string& name) { return platform::upper_case(name) == "PRN"; }

std::unique_ptr<printer_output> printer_output::open(const std::string& name) {
  if (names_default_printer(name)) {
    // Looking for lp now reports a missing spooler before any picture is turned into a stream. A
    // command from the environment is not checked until it runs.
    if (print_command().empty() && !platform::on_path("lp")) {
      errors.report(ENOENT,
                    "Could not open %s: there is no print spooler (the lp command was not found).\n"
                    "Name an output file instead, as in: hardpic picture.msp picture.prn /PS\n"
                    "or set STEMMA_PRINT_COMMAND to the command that prints a raw stream.\n",
                    name.c_str());
      return nullptr;
    }
    // The stream is held in a file without a name until it is complete.
    int fd = platform::open_unnamed_temporary("hardpic");
    if (fd < 0) {
      errors.report(errno, "Could not open %s: no temporary file for the print job: %s\n", name.c_str(),
                    std::strerror(errno));
      return nullptr;
    }
    return std::unique_ptr<printer_output>(new printer_output(name, kind::spooler, fd));
  }
  auto file = std::make_unique<platform::replacement_file>();
  // A print file is made again from its picture, which stays: no wait for the disk.
  const int error = file->open(name, platform::replacement_file::durability::unsynced);
  const int fd = error ? -1 : file->new_descriptor();
  if (fd < 0) {
    // open returns its error while new_descriptor leaves it in errno, which is copied before later
    // calls can change it.
    const int reason = error ? error : errno;
    errors.report(reason, "Could not open %s: %s\n", name.c_str(), std::strerror(reason));
    return nullptr;
  }
  auto output =
      std::unique_ptr<printer_output>(new printer_output(name, file->in_place() ? kind::device : kind::file, fd));
  // The output keeps the replacement_file, since close must still commit it.
  output->file_ = std::move(file);
  return output;
}

void printer_output::fail_write(int error) {
  write_error_ = error;
  used_ = 0;
  errors.report(error, "Could not write %s: %s\n", name_.c_str(), std::strerror(error));
}

void printer_output::drain() {
  // After a failure the buffer is emptied without writing, so that write and put still find room.
  if (write_error_ != 0) used_ = 0;
  std::size_t done = 0;
  while (done < used_ && fd_ >= 0) {
    // One call may take just part of the bytes, so the loop goes on from done. An interrupted call
    // is repeated, and a result of 0 counts as EIO, which keeps the loop from running for ever.
    ssize_t put = ::write(fd_, buffer_.data() + done, used_ - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return fail_write(put < 0 ? errno : EIO);
    done += std::size_t(put);
  }
  used_ = 0;
}

void printer_output::write(const void* bytes, std::size_t count) {
  auto* from = static_cast<const std::uint8_t*>(bytes);
  // With 262100 of 262144 bytes used, a write of 100 copies 44, drains, then copies the other 56.
  while (count > 0) {
    if (used_ == buffer_.size()) drain();
    std::size_t part = std::min(count, buffer_.size() - used_);
    std::memcpy(buffer_.data() + used_, from, part);
    used_ += part;
    from += part;
    count -= part;
  }
}

void printer_output::print(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  vprint(format, arguments);
  va_end(arguments);
}

void printer_output::vprint(const char* format, va_list arguments) {
  std::string text = vformat_text(format, arguments);
  write(text.data(), text.size());
}

// Draining comes before the resize, so no buffered bytes are left to carry over. The resize may
// move the buffer and may throw std::bad_alloc; the pointer is good until the buffer is next
// written to, drained or enlarged, so fill it and call advance first.
std::uint8_t* printer_output::space(std::size_t count) {
  if (buffer_.size() - used_ < count) {
    drain();
    if (buffer_.size() < count) buffer_.resize(count);
  }
  return buffer_.data() + used_;
}

void printer_output::flush() {
  if (kind_ == kind::device) drain();
}

int printer_output::close() {
  drain();
  if (write_error_ != 0 || fd_ < 0) return 0;
  if (kind_ == kind::spooler) {
    int done = run_spooler();
    ::close(fd_);
    fd_ = -1;
    return done;
  }
  int fd = fd_;
  // Cleared before the call, so that the destructor leaves the descriptor alone even if closing
  // fails. The commit follows only a close without error.
  fd_ = -1;
  if (::close(fd) != 0) return errors.report(errno, "Could not write %s: %s\n", name_.c_str(), std::strerror(errno));
  if (const int error = file_->commit())
    return errors.report(error, "Could not write %s: %s\n", name_.c_str(), std::strerror(error));
  return 1;
}

int printer_output::run_spooler() {
  // Writing left the file position at the end, and the spooler reads from the position of the
  // descriptor it is given.
  if (::lseek(fd_, 0, SEEK_SET) != 0) return errors.report(errno, "Could not print: %s\n", std::strerror(errno));
  const std::string command = print_command();
  // lp is started directly with its arguments, while a command from the environment needs the
  // shell to take it apart.
  const platform::command_status status = command.empty() ? platform::run_command("lp", {"-o", "raw"}, fd_)
                                                          : platform::run_command("/bin/sh", {"-c", command}, fd_);
  const std::string shown = command.empty() ? default_spooler : command;
  if (status.start_error != 0)
    return errors.report(status.start_error, "Could not open %s: the print spooler (%s) did not start: %s\n",
                         name_.c_str(), shown.c_str(), std::strerror(status.start_error));
  if (status.signal != 0)
    return errors.report(EIO, "The print spooler (%s) was ended by signal %d; the picture was not printed\n",
                         shown.c_str(), status.signal);
  if (status.exit_status == 0) return 1;
  return errors.report(EIO,
                       "The print spooler (%s) failed with exit status %d; the picture may not have been printed\n",
                       shown.c_str(), status.exit_status);
}
