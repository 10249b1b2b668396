/*
 * Looks programs up on PATH and runs them as child processes, waiting for each to end. run_command
 * and run_at_terminal share spawn_and_wait, which builds the argument list, starts the child and
 * leaves the waiting to wait_for. They differ in who reacts to the interrupt and quit keys
 * meanwhile. When the start fails there is no child, and only start_error is set.
 */
#include "platform/commands.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

extern char** environ;

namespace platform {

bool on_path(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/bin:/bin";
  for (std::size_t start = 0;;) {
    std::size_t end = folders.find(':', start);
    std::string folder = folders.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // An empty entry means the current folder: "/bin::/usr/bin" is searched as /bin, "." and
    // /usr/bin.
    std::string candidate = (folder.empty() ? "." : folder) + "/" + program;
    if (::access(candidate.c_str(), X_OK) == 0) return true;
    if (end == std::string::npos) return false;
    start = end + 1;
  }
}

namespace {

// While it lives this program ignores Ctrl-C and Ctrl-\ at the terminal.
class terminal_keys_ignored {
 public:
  // Keeps the previous handling of both signals, which the destructor puts back.
  terminal_keys_ignored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGINT, &ignore, &old_interrupt_);
    ::sigaction(SIGQUIT, &ignore, &old_quit_);
  }
  ~terminal_keys_ignored() {
    ::sigaction(SIGINT, &old_interrupt_, nullptr);
    ::sigaction(SIGQUIT, &old_quit_, nullptr);
  }
  terminal_keys_ignored(const terminal_keys_ignored&) = delete;
  terminal_keys_ignored& operator=(const terminal_keys_ignored&) = delete;

 private:
  struct sigaction old_interrupt_ = {};
  struct sigaction old_quit_ = {};
};

command_status wait_for(pid_t child) {
  command_status status;
  int wait_status = 0;
  // A signal caught by this program can interrupt the wait; the child is still running then, so
  // wait again.
  while (::waitpid(child, &wait_status, 0) < 0 && errno == EINTR) {
  }
  if (WIFSIGNALED(wait_status))
    status.signal = WTERMSIG(wait_status);
  else
    status.exit_status = WEXITSTATUS(wait_status);
  return status;
}

// keys_to_default: the command gets Ctrl-C and Ctrl-\ as they are by default, whatever this program does with them.
command_status spawn_and_wait(const std::string& program, const std::vector<std::string>& arguments, int input,
                              bool keys_to_default) {
  std::vector<std::string> words{program};
  words.insert(words.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  // argv points into the strings of words, so words must be complete before this loop and stay
  // unchanged until the spawn.
  for (std::string& word : words) argv.push_back(word.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The duplicate stays open in the command even if input itself is marked close-on-exec.
  if (input != -1) posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // Ignored signals stay ignored across an exec, so without this the command would inherit the
  // ignoring set up by run_at_terminal.
  if (keys_to_default) {
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGQUIT);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  }
  // What this program has written so far comes before what the command writes.
  std::fflush(nullptr);
  pid_t child = 0;
  // posix_spawnp returns the error number itself instead of setting errno.
  int error = ::posix_spawnp(&child, argv[0], &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (error != 0) return {.start_error = error};
  return wait_for(child);
}

}  // namespace

command_status run_command(const std::string& program, const std::vector<std::string>& arguments, int input) {
  return spawn_and_wait(program, arguments, input, false);
}

command_status run_at_terminal(const std::string& program, const std::vector<std::string>& arguments) {
  // Must live until the wait is over; the old handling returns when this function does.
  terminal_keys_ignored ignored;
  return spawn_and_wait(program, arguments, -1, true);
}

}  // namespace platform
