#include "printer/printer_output.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/files.h"
#include "shared/error_reporter.h"
#include "shared/text_scan.h"

extern char** environ;

namespace {

constexpr std::size_t block_bytes = 1 << 18;

std::string print_command() {
  const char* command = std::getenv("STEMMA_PRINT_COMMAND");
  return command && *command ? command : "";
}

bool on_path(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/bin:/bin";
  for (std::size_t start = 0;;) {
    std::size_t end = folders.find(':', start);
    std::string folder = folders.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::string candidate = (folder.empty() ? "." : folder) + "/" + program;
    if (::access(candidate.c_str(), X_OK) == 0) return true;
    if (end == std::string::npos) return false;
    start = end + 1;
  }
}

// An unnamed file that holds the spooler's stream until it is complete.
int open_unnamed_temporary() {
  const char* folder = std::getenv("TMPDIR");
  std::string base = folder && *folder ? folder : "/tmp";
  int fd = ::open(base.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0) return fd;
  std::string pattern = base + "/hardpic-XXXXXX";
  fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd >= 0) ::unlink(pattern.c_str());
  return fd;
}

bool is_under(const std::string& name, const char* folder) { return name.rfind(folder, 0) == 0; }

// The regular file that a name stands for: the name itself, or the final
// target of a symbolic link, so that replacing it keeps the link.
std::string file_to_replace(const std::string& name) {
  struct stat link {};
  if (::lstat(name.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return name;
  std::error_code error;
  std::filesystem::path target = std::filesystem::canonical(name, error);
  return error ? name : target.string();
}

}  // namespace

printer_output::printer_output(std::string name, kind where, int fd)
    : name_(std::move(name)), kind_(where), fd_(fd), buffer_(block_bytes) {}

printer_output::~printer_output() {
  if (fd_ >= 0) ::close(fd_);
  if (removal_) platform::run_exit_action(removal_);
}

bool printer_output::names_default_printer(const std::string& name) { return platform::upper_case(name) == "PRN"; }

std::unique_ptr<printer_output> printer_output::open(const std::string& name) {
  if (names_default_printer(name)) {
    if (print_command().empty() && !on_path("lp")) {
      errors.report(ENOENT,
                    "Could not open %s: there is no print spooler (the lp command was not found).\n"
                    "Name an output file instead, as in: hardpic picture.msp picture.prn /PS\n"
                    "or set STEMMA_PRINT_COMMAND to the command that prints a raw stream.\n",
                    name.c_str());
      return nullptr;
    }
    int fd = open_unnamed_temporary();
    if (fd < 0) {
      errors.report(errno, "Could not open %s: no temporary file for the print job: %s\n", name.c_str(),
                    std::strerror(errno));
      return nullptr;
    }
    return std::unique_ptr<printer_output>(new printer_output(name, kind::spooler, fd));
  }
  struct stat info {};
  bool exists = ::stat(name.c_str(), &info) == 0;
  if ((exists && !S_ISREG(info.st_mode)) || is_under(name, "/dev/") || is_under(name, "/proc/")) {
    int fd = ::open(name.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
      errors.report(errno, "Could not open %s", name.c_str());
      return nullptr;
    }
    return std::unique_ptr<printer_output>(new printer_output(name, kind::device, fd));
  }
  std::string target = file_to_replace(name);
  std::string temporary = platform::temporary_beside(target);
  int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    errors.report(errno, "Could not open %s", name.c_str());
    return nullptr;
  }
  auto output = std::unique_ptr<printer_output>(new printer_output(name, kind::file, fd));
  output->temporary_ = temporary;
  output->target_ = target;
  output->removal_ = platform::at_exit([temporary] { ::unlink(temporary.c_str()); });
  return output;
}

void printer_output::fail_write(int error) {
  write_error_ = error;
  used_ = 0;
  errors.report(error, "Could not write %s: %s\n", name_.c_str(), std::strerror(error));
}

void printer_output::drain() {
  if (write_error_ != 0) used_ = 0;
  std::size_t done = 0;
  while (done < used_ && fd_ >= 0) {
    ssize_t put = ::write(fd_, buffer_.data() + done, used_ - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return fail_write(put < 0 ? errno : EIO);
    done += std::size_t(put);
  }
  used_ = 0;
}

void printer_output::write(const void* bytes, std::size_t count) {
  auto* from = static_cast<const std::uint8_t*>(bytes);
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
  fd_ = -1;
  if (::close(fd) != 0) return errors.report(errno, "Could not write %s: %s\n", name_.c_str(), std::strerror(errno));
  if (kind_ == kind::file) {
    int error = platform::replace_file(temporary_, target_);
    if (error != 0) return errors.report(error, "Could not write %s: %s\n", name_.c_str(), std::strerror(error));
    platform::cancel_exit_action(removal_);
    removal_ = 0;
  }
  return 1;
}

int printer_output::run_spooler() {
  if (::lseek(fd_, 0, SEEK_SET) != 0) return errors.report(errno, "Could not print: %s\n", std::strerror(errno));
  std::string command = print_command();
  std::vector<std::string> words = command.empty() ? std::vector<std::string>{"lp", "-o", "raw"}
                                                   : std::vector<std::string>{"/bin/sh", "-c", command};
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fd_, STDIN_FILENO);
  pid_t child = 0;
  int error = ::posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  const std::string shown = command.empty() ? default_spooler : command;
  if (error != 0)
    return errors.report(error, "Could not open %s: the print spooler (%s) did not start: %s\n", name_.c_str(),
                         shown.c_str(), std::strerror(error));
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return 1;
  if (WIFSIGNALED(status))
    return errors.report(EIO, "The print spooler (%s) was ended by signal %d; the picture was not printed\n",
                         shown.c_str(), WTERMSIG(status));
  return errors.report(EIO,
                       "The print spooler (%s) failed with exit status %d; the picture may not have been printed\n",
                       shown.c_str(), WEXITSTATUS(status));
}
