#pragma once
// The one error reporter of each program. Every failure is reported here with
// a code and a message; the reporter records the code, shows the message and,
// unless told otherwise, ends the program with the code as its exit status.

#include <cstdarg>
#include <functional>
#include <string>

class error_reporter {
 public:
  // Shows a formatted message instead of the standard error output.
  using handler_type = std::function<void(const std::string& message)>;

  // Always returns 0. format is the program's own text; a null format stands
  // for the standard text of the code followed by a newline.
  int report(int code, const char* format, ...) __attribute__((format(printf, 3, 4)));
  int vreport(int code, const char* format, va_list arguments) __attribute__((format(printf, 3, 0)));

  void set_handler(handler_type handler) { handler_ = std::move(handler); }
  const handler_type& handler() const { return handler_; }
  int code() const { return last_code_; }
  void clear_code() { last_code_ = 0; }
  void printing_off() { print_on_error_ = 0; }
  void printing_on() { print_on_error_ = 1; }
  void exiting_off() { exit_on_error_ = 0; }
  void exiting_on() { exit_on_error_ = 1; }
  bool is_printing() const { return print_on_error_ != 0; }
  // Whether a report ends the program after its message.
  bool is_exiting() const { return exit_on_error_ != 0; }

  // The standard text of a code ("no memory" for 8, "errnum = 2000" for 2000).
  static std::string standard_text(int code);

  // The exit status for a code: the code itself where the system can return
  // it (1 to 255), otherwise 255, so that a failure never ends as success.
  static int exit_status(int code);

 private:
  void show(const std::string& message);

  short exit_on_error_ = 1;
  short print_on_error_ = 1;
  short last_code_ = 0;
  handler_type handler_;
};

extern error_reporter errors;

// Sets the reporter's modes for a scope: whatever of printing, exiting and the
// handler is set through it is put back, exactly as it was, when the guard
// goes (the code recorded is not touched).
class error_modes {
 public:
  explicit error_modes(error_reporter& reporter = errors)
      : reporter_(reporter),
        printing_(reporter.is_printing()),
        exiting_(reporter.is_exiting()),
        handler_(reporter.handler()) {}
  ~error_modes() {
    reporter_.set_handler(std::move(handler_));
    printing_ ? reporter_.printing_on() : reporter_.printing_off();
    exiting_ ? reporter_.exiting_on() : reporter_.exiting_off();
  }
  error_modes(const error_modes&) = delete;
  error_modes& operator=(const error_modes&) = delete;

  error_modes& printing(bool on) {
    on ? reporter_.printing_on() : reporter_.printing_off();
    return *this;
  }
  error_modes& exiting(bool on) {
    on ? reporter_.exiting_on() : reporter_.exiting_off();
    return *this;
  }
  error_modes& handler(error_reporter::handler_type handler) {
    reporter_.set_handler(std::move(handler));
    return *this;
  }
  // Neither shown nor ending the program: only the code is recorded.
  error_modes& silent() { return printing(false).exiting(false); }

 private:
  error_reporter& reporter_;
  bool printing_;
  bool exiting_;
  error_reporter::handler_type handler_;
};
