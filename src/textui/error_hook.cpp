#include "textui/error_hook.h"

#include "shared/error_reporter.h"

namespace textui {

error_hook report_through_errors() {
  return [](int code, const char* message) { return errors.report(code, "%s", message); };
}

}  // namespace textui
