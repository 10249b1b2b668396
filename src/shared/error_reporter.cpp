#include "shared/error_reporter.h"

#include <cstdio>
#include <cstdlib>

#include "platform/keyboard.h"
#include "platform/visible_text.h"
#include "shared/text_scan.h"

error_reporter errors;

std::string error_reporter::standard_text(int code) {
  switch (code) {
    case 0: return "no error";
    case 1: return "invalid function";
    case 2: return "no entity";
    case 3: return "not a directory";
    case 4: return "too many open files";
    case 5: return "access error";
    case 6: return "bad file handle";
    case 7: return "memory corrupted";
    case 8: return "no memory";
    case 18: return "no more files";
    case 80: return "file exists";
    case 1000: return "too big";
    case 1001: return "can't execute";
    case 1002: return "domain error";
    case 1003: return "range error";
    default: return format_text("errnum = %d", code);
  }
}

// Codes outside 0 to 255 become 255. Cut to eight bits, 1024 would read as 0, which means success.
int error_reporter::exit_status(int code) { return code >= 0 && code <= 255 ? code : 255; }

int error_reporter::report(int code, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  vreport(code, format, arguments);
  va_end(arguments);
  return 0;
}

int error_reporter::vreport(int code, const char* format, va_list arguments) {
  // Goes round once more with a real format, so the standard text takes the same path as other
  // messages.
  if (!format) return report(code, "%s\n", standard_text(code).c_str());
  // Recorded before the message is shown, so a handler can already read it through code().
  last_code_ = short(code);
  if (print_on_error_) show(vformat_text(format, arguments));
  // std::exit does not unwind the stack: destructors of the callers' local objects do not run.
  if (exit_on_error_) std::exit(exit_status(code));
  return 0;
}

void error_reporter::show(const std::string& message) {
  if (handler_) {
    handler_type handler = handler_;  // the handler may install another one while it runs
    handler(message);
    return;
  }
  // A message that does not end its line is ended here, so that the shell's
  // prompt does not follow it on the same line.
  platform::write_to_standard_error(message);
  if (!message.empty() && message.back() != '\n') platform::write_to_standard_error("\n");
  platform::keyboard::get().wait_any_key("");
}
