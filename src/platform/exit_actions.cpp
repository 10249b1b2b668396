#include "platform/exit_actions.h"

#include <csignal>
#include <cstdlib>
#include <vector>

namespace platform {
namespace {

struct registered_action {
  exit_action_id id;
  std::function<void()> action;
};

struct action_list {
  std::vector<registered_action> actions;
  exit_action_id next_id = 1;
  bool handlers_installed = false;
};

action_list& actions() {
  static action_list* list = new action_list;  // never destroyed: needed until the very end
  return *list;
}

void run_all() {
  action_list& list = actions();
  while (!list.actions.empty()) {
    std::function<void()> action = std::move(list.actions.back().action);
    list.actions.pop_back();
    action();
  }
}

// Every signal that ends a program unless it is caught: besides the user's
// and the crashes, a write to a pipe no one reads and a file grown past its limit.
constexpr int ending_signals[] = {SIGINT, SIGTERM, SIGHUP,  SIGQUIT, SIGSEGV, SIGBUS,
                                  SIGFPE, SIGILL,  SIGABRT, SIGPIPE, SIGXFSZ, SIGXCPU};

extern "C" void on_ending_signal(int signal_number) {
  run_all();
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

extern "C" void on_normal_exit() { run_all(); }

void install_handlers(action_list& list) {
  if (list.handlers_installed) return;
  list.handlers_installed = true;
  std::atexit(on_normal_exit);
  for (int signal_number : ending_signals) {
    struct sigaction current {};
    sigaction(signal_number, nullptr, &current);
    if (current.sa_handler == SIG_IGN) continue;  // e.g. SIGINT of a background job
    struct sigaction handler {};
    handler.sa_handler = on_ending_signal;
    sigemptyset(&handler.sa_mask);
    handler.sa_flags = SA_RESETHAND;
    sigaction(signal_number, &handler, nullptr);
  }
}

}  // namespace

exit_action_id at_exit(std::function<void()> action) {
  action_list& list = actions();
  install_handlers(list);
  exit_action_id id = list.next_id++;
  list.actions.push_back({id, std::move(action)});
  return id;
}

void cancel_exit_action(exit_action_id id) {
  std::vector<registered_action>& list = actions().actions;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->id == id) {
      list.erase(it);
      return;
    }
  }
}

void run_exit_action(exit_action_id id) {
  std::vector<registered_action>& list = actions().actions;
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->id == id) {
      std::function<void()> action = std::move(it->action);
      list.erase(it);
      action();
      return;
    }
  }
}

}  // namespace platform
