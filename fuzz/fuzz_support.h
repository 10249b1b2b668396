#pragma once
// What the fuzz targets share: the input as a file, and the check that turns
// a broken rule into a crash the fuzzer keeps.

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "shared/error_reporter.h"

// The fuzzer's bytes as a file that the code under test opens by name: an
// anonymous file in memory (no disk, nothing left behind), reached through
// /proc/self/fd. Each opening of the path starts at offset 0 and may read
// and write it, as an open of any file does.
class memory_file {
 public:
  memory_file() : fd_(memfd_create("fuzzed", MFD_CLOEXEC)) {
    if (fd_ < 0) {
      std::perror("memfd_create");
      std::abort();
    }
    path_ = "/proc/self/fd/" + std::to_string(fd_);
  }
  memory_file(const memory_file&) = delete;
  memory_file& operator=(const memory_file&) = delete;
  ~memory_file() { ::close(fd_); }

  // The file then holds exactly these bytes.
  void hold(const std::uint8_t* data, std::size_t size) {
    if (::ftruncate(fd_, 0) != 0 || (size > 0 && ::pwrite(fd_, data, size, 0) != ssize_t(size))) {
      std::perror("memory_file");
      std::abort();
    }
  }
  // What the file holds now (the code under test may have written into it).
  std::string bytes() const {
    std::string all;
    char buffer[4096];
    for (off_t at = 0;;) {
      ssize_t got = ::pread(fd_, buffer, sizeof buffer, at);
      if (got <= 0) return all;
      all.append(buffer, std::size_t(got));
      at += got;
    }
  }
  const std::string& path() const { return path_; }
  // A descriptor of the file of its own, for code that takes one and closes it.
  int duplicate() const { return ::dup(fd_); }

 private:
  int fd_;
  std::string path_;
};

// Each input starts with the reporter's code cleared; reports are only
// recorded (neither shown nor ending the run), for the whole run.
inline void record_reports_only() {
  static error_modes quiet;
  quiet.silent();
  errors.clear_code();
}

// The input of one run as a file (the same file each run), with reports only recorded.
inline memory_file& input_file(const std::uint8_t* data, std::size_t size) {
  record_reports_only();
  static memory_file input;
  input.hold(data, size);
  return input;
}

// Stops the run with the input that broke a rule of the code under test, so
// that the fuzzer keeps it as a crash.
#define FUZZ_CHECK(condition)                                                      \
  do {                                                                             \
    if (!(condition)) {                                                            \
      std::fprintf(stderr, "%s:%d: broken: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                \
    }                                                                              \
  } while (false)
