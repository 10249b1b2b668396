#pragma once
// Where a printer's byte stream goes, written in large buffered blocks.
//
// - "PRN" (any case) is the default printer: the stream is gathered in an
//   unnamed temporary file and handed whole to the print spooler when it is
//   complete (`lp -o raw`, or the command line in STEMMA_PRINT_COMMAND, run by
//   /bin/sh with the stream on its standard input). A run that fails part-way
//   sends nothing to the printer.
// - Any other name is written as every program writes its outputs
//   (platform::replacement_file): a device, a pipe or anything else that is
//   not a regular file (such as /dev/usb/lp0 or /dev/stdout) directly; a
//   regular file whole or not at all, through a temporary file beside it
//   that replaces it only when it is complete; a folder or a file that may
//   not be written is refused.

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/replacement_file.h"

class printer_output {
 public:
  enum class kind { spooler, device, file };

  // The spooler's command line when STEMMA_PRINT_COMMAND is not set.
  static constexpr const char* default_spooler = "lp -o raw";

  ~printer_output();
  printer_output(const printer_output&) = delete;
  printer_output& operator=(const printer_output&) = delete;

  // Opens the output named name. None after a report ("Could not open %s: %s"
  // with the system's reason, its error number as the code).
  static std::unique_ptr<printer_output> open(const std::string& name);

  static bool names_default_printer(const std::string& name);

  void write(const void* bytes, std::size_t count);
  void put(std::uint8_t byte) {
    if (used_ == buffer_.size()) drain();
    buffer_[used_++] = byte;
  }
  // Writes a text made by the program's own printf format.
  void print(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void vprint(const char* format, va_list arguments) __attribute__((format(printf, 2, 0)));
  // Room for count bytes at the end of the buffer, to be filled and then
  // taken with advance(count).
  std::uint8_t* space(std::size_t count);
  void advance(std::size_t count) { used_ += count; }
  // Hands what is buffered to a device at once; files and the spooler's
  // stream are delivered as a whole at close.
  void flush();

  // Delivers the whole stream: the last block written, the file put in place
  // or the spooler run. 1, or 0 after a report. Without close, nothing of
  // the stream is left anywhere but on a device.
  int close();

  const std::string& name() const { return name_; }
  kind where() const { return kind_; }

 private:
  printer_output(std::string name, kind where, int fd);
  void drain();
  void fail_write(int error);
  int run_spooler();

  std::string name_;
  kind kind_;
  int fd_;
  std::unique_ptr<platform::replacement_file> file_;  // the output, for a device or a file
  std::vector<std::uint8_t> buffer_;
  std::size_t used_ = 0;
  int write_error_ = 0;  // after a failed write nothing more is written
};
