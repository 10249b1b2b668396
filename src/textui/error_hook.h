#pragma once
// The error hook of the text-mode widgets: windows, menus, the line editor
// and the others report a shortage of memory through this one hook, each with
// its own message ("windows - not enough memory", "line editor - not enough
// memory"). The hook starts as the error reporter's report.

#include <functional>

namespace textui {

// Takes an error code and a message (the widget's own text); returns 0.
using error_hook = std::function<int(int code, const char* message)>;

// Returns the previous hook.
error_hook set_error_hook(error_hook hook);
// Calls the hook (0 when there is none). The message is never taken as a format.
int report_error(int code, const char* message);

}  // namespace textui
