#pragma once
// Running another program and waiting for it: the print spooler, the command
// processor.

#include <string>
#include <vector>

namespace platform {

// How a command that was run ended.
struct command_status {
  int start_error = 0;  // the system's error number when it could not be started
  int exit_status = 0;  // when it ended by itself
  int signal = 0;       // the signal that ended it, 0 when none
};

// Whether PATH (or, without it, /usr/bin:/bin) holds an executable program
// of this name.
bool on_path(const std::string& program);

// Runs program (looked up on PATH when it holds no "/") with these arguments
// and waits for it to end. Its standard input is the descriptor input unless
// that is -1; the rest, and the environment, it shares with this program.
command_status run_command(const std::string& program, const std::vector<std::string>& arguments, int input = -1);

// As run_command, for a command the user runs at the terminal: while it runs
// this program ignores the terminal's interrupt and quit keys (Ctrl-C and
// Ctrl-\), which reach the command as they would at the shell's prompt.
command_status run_at_terminal(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace platform
