#pragma once
// Actions that must run however the process ends: at a normal end (return
// from main or std::exit) and when a signal ends it (SIGINT, SIGTERM, SIGHUP,
// SIGQUIT, SIGPIPE, SIGXFSZ, SIGXCPU and the crash signals). They restore the
// terminal and remove work files. Actions run last-registered first, each at most once. An action that
// runs from a signal handler must keep to async-signal-safe calls.

#include <functional>

namespace platform {

using exit_action_id = int;

exit_action_id at_exit(std::function<void()> action);

// The action will not run; it is forgotten.
void cancel_exit_action(exit_action_id id);

// Runs the action now (if still registered) and forgets it.
void run_exit_action(exit_action_id id);

}  // namespace platform
