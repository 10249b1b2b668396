#pragma once
// The error hooks of the text-mode modules: each reports a shortage of memory
// through its own hook, which starts as the error reporter's report.

#include <functional>

namespace textui {

// Takes an error code and a message (the module's own text); returns 0.
using error_hook = std::function<int(int code, const char* message)>;

// The error reporter's report, as a hook.
error_hook report_through_errors();

}  // namespace textui
