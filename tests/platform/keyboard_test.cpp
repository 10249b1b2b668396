// The keyboard layer as a program meets it: key scripts, no keyboard at all,
// and a real terminal (a pseudo-terminal of the test's own).
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

using test_support::run;
using test_support::run_options;

run_options with_script(const test_support::scratch_folder& folder, const std::string& script) {
  test_support::write_file(folder / "keys.txt", script);
  run_options options;
  options.environment["STEMMA_KEYS"] = folder / "keys.txt";
  return options;
}

TEST(keyboard, reads_the_keys_of_a_script_in_turn) {
  test_support::scratch_folder folder;
  auto result = run(KEY_PROBE, {"read", "read", "read"}, with_script(folder, "Esc \"a\" Ctrl-PgUp"));
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.out, "011B\n1E61\n8400\n");
}

TEST(keyboard, ends_the_program_with_status_2_when_the_script_runs_out) {
  test_support::scratch_folder folder;
  auto result = run(KEY_PROBE, {"read", "read"}, with_script(folder, "Enter"));
  EXPECT_EQ(result.exit_status, 2);
  EXPECT_EQ(result.out, "1C0D\n");
  EXPECT_NE(result.err.find("a key is needed"), std::string::npos) << result.err;
}

TEST(keyboard, a_wait_for_any_key_without_keys_returns_and_shows_its_message) {
  test_support::scratch_folder folder;
  auto result = run(KEY_PROBE, {"wait", "wait"}, with_script(folder, "Space"));
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.out, "waited\nwaited\n");
  EXPECT_EQ(result.err, "Press any key\n") << "only the second wait had no key";
}

TEST(keyboard, without_a_terminal_or_script_a_needed_key_ends_the_program) {
  run_options options;
  options.environment["STEMMA_KEYS"] = "";
  auto result = run(KEY_PROBE, {"wait", "read"}, options);
  EXPECT_EQ(result.exit_status, 2);
  EXPECT_EQ(result.out, "waited\n");
  EXPECT_NE(result.err.find("Press any key"), std::string::npos);
}

TEST(keyboard, a_bad_script_is_refused_with_the_token_named) {
  test_support::scratch_folder folder;
  auto result = run(KEY_PROBE, {"read"}, with_script(folder, "Enter Sideways"));
  EXPECT_EQ(result.exit_status, 2);
  EXPECT_NE(result.err.find("\"Sideways\""), std::string::npos) << result.err;
  auto missing = run(KEY_PROBE, {"read"}, [&] {
    run_options o;
    o.environment["STEMMA_KEYS"] = folder / "none.txt";
    return o;
  }());
  EXPECT_EQ(missing.exit_status, 2);
  EXPECT_NE(missing.err.find("none.txt"), std::string::npos) << missing.err;
}

// A program on a pseudo-terminal, as it runs in a user's terminal window.
class on_terminal {
 public:
  explicit on_terminal(std::vector<std::string> arguments) {
    struct termios normal {};
    ::cfmakeraw(&normal);
    normal.c_lflag |= ECHO | ICANON | ISIG;
    normal.c_iflag |= ICRNL;
    pid_ = ::forkpty(&master_, nullptr, &normal, nullptr);
    if (pid_ == 0) {
      ::unsetenv("STEMMA_KEYS");
      std::vector<char*> argv{const_cast<char*>(KEY_PROBE)};
      for (auto& a : arguments) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(KEY_PROBE, argv.data());
      ::_exit(127);
    }
  }
  ~on_terminal() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    ::close(master_);
  }
  void type(const std::string& bytes) {
    ASSERT_EQ(::write(master_, bytes.data(), bytes.size()), ssize_t(bytes.size()));
  }
  // Output of the program until it holds the text (or five seconds pass).
  std::string output_until(const std::string& text) {
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (output_.find(text) == std::string::npos && std::chrono::steady_clock::now() < end) {
      char buffer[256];
      struct timeval wait {
        0, 20000
      };
      fd_set set;
      FD_ZERO(&set);
      FD_SET(master_, &set);
      if (::select(master_ + 1, &set, nullptr, nullptr, &wait) > 0) {
        ssize_t got = ::read(master_, buffer, sizeof buffer);
        if (got > 0) output_.append(buffer, std::size_t(got));
      }
    }
    return output_;
  }
  int wait_for_end() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
  }
  void signal(int number) { ::kill(pid_, number); }
  bool in_normal_mode() const {
    struct termios now {};
    ::tcgetattr(master_, &now);
    return (now.c_lflag & ECHO) && (now.c_lflag & ICANON);
  }

 private:
  int master_ = -1;
  pid_t pid_ = -1;
  std::string output_;
};

TEST(keyboard, decodes_keys_typed_at_a_terminal_and_gives_it_back_as_it_was) {
  on_terminal program({"read", "read", "read", "read"});
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  program.type("\x1b[A");
  program.output_until("4800");
  program.type("\x1b[5;5~");
  program.output_until("8400");
  program.type("x");
  program.output_until("2D78");
  program.type("\x1b");  // a lone Escape: the decoder waits briefly for more, then takes it as the key
  std::string output = program.output_until("011B");
  std::erase(output, '\r');
  EXPECT_NE(output.find("4800\n8400\n2D78\n011B"), std::string::npos) << output;
  int status = program.wait_for_end();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(program.in_normal_mode());
}

TEST(keyboard, a_terminal_left_in_raw_mode_is_restored_when_a_signal_ends_the_program) {
  on_terminal program({"raw"});
  program.output_until("raw");
  EXPECT_FALSE(program.in_normal_mode());
  program.signal(SIGTERM);
  int status = program.wait_for_end();
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
  EXPECT_TRUE(program.in_normal_mode());
}

}  // namespace
