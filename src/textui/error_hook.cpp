/*
 * Routes each code and message given to report_error through one replaceable callback, held in a
 * function-local static that starts as a call to the shared error reporter.
 */
#include "textui/error_hook.h"

#include "shared/error_reporter.h"

namespace textui {
namespace {

error_hook& the_hook() {
  static error_hook hook = [](int code, const char* message) { return errors.report(code, "%s", message); };
  return hook;
}

}  // namespace

error_hook set_error_hook(error_hook hook) {
  error_hook previous = std::move(the_hook());
  the_hook() = std::move(hook);
  return previous;
}

int report_error(int code, const char* message) { return the_hook() ? the_hook()(code, message) : 0; }

}  // namespace textui
