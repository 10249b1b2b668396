// The keyboard layer as a program meets it: key scripts, no keyboard at all,
// and a real terminal (a pseudo-terminal of the test's own).
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <thread>

#include <gtest/gtest.h>

#include "test_support.h"
#include "tmux_session.h"

namespace {

using test_support::run;
using test_support::run_options;

// Runs the program at KEY_PROBE as a separate process and judges it by its output, error text,
// exit status and terminal settings. Early tests give it keys through a script file named in
// STEMMA_KEYS. Later ones use on_terminal, which starts it on a pseudo-terminal, writes the bytes
// a terminal would send and collects what comes back; the last test lets tmux do the typing and
// reads an output file. Keys come back as four hexadecimal digits, so a test can wait for one code
// before it types more. The scratch folder must outlive the run, because the options carry only a
// path into it.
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
  // The last two digits are the character: 1B for Escape, 61 for "a", and 00 for Ctrl-PgUp, which
  // has none.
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
  // The first wait uses up Space in silence. The second finds the script at its end, shows the
  // message and still returns, where a read would end the program with status 2.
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
  // Enter alone would satisfy the single read, so status 2 shows that a bad token is refused even
  // when no read reaches it.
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
  // The arguments are taken by value because execv wants writable char pointers.
  explicit on_terminal(std::vector<std::string> arguments, std::map<std::string, std::string> environment = {}) {
    struct termios normal {};
    ::cfmakeraw(&normal);
    // cfmakeraw clears echo, line editing and signal keys, so they are set again after it. The
    // terminal thus starts in the state that in_normal_mode looks for.
    normal.c_lflag |= ECHO | ICANON | ISIG;
    normal.c_iflag |= ICRNL;
    pid_ = ::forkpty(&master_, nullptr, &normal, nullptr);
    if (pid_ == 0) {
      ::unsetenv("STEMMA_KEYS");
      // The inherited STEMMA_KEYS is removed first, so a script set for the test run cannot take
      // the place of the terminal.
      for (const auto& [name, value] : environment) ::setenv(name.c_str(), value.c_str(), 1);
      std::vector<char*> argv{const_cast<char*>(KEY_PROBE)};
      for (auto& a : arguments) argv.push_back(a.data());
      // execv needs the closing null. It returns only on failure, and then _exit ends the child
      // without running the exit handlers it shares with the test.
      argv.push_back(nullptr);
      ::execv(KEY_PROBE, argv.data());
      ::_exit(127);
    }
  }
  ~on_terminal() {
    // The check matters: kill with -1 would signal every process the user may signal. wait_for_end
    // sets pid_ to -1 once the child is collected.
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
    // output_ is kept from call to call, so text that came earlier is found at once and the result
    // holds everything since the start.
    while (output_.find(text) == std::string::npos && std::chrono::steady_clock::now() < end) {
      char buffer[256];
      // select may change both the timeout and the set, so they are made anew each time round. The
      // 20 milliseconds let the deadline be checked while the program is silent.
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
  // Collects the child, so it may be called once only, directly or through ended_normally, and
  // signal must not be called after it.
  int wait_for_end() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
  }
  void signal(int number) { ::kill(pid_, number); }
  bool ended_normally() {
    int status = wait_for_end();
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  bool in_normal_mode() const {
    // The settings are read through the test's own end, so this works after the program has ended
    // too. Starting from zero, a failed tcgetattr gives false.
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
  // The probe prints nothing before its first key, so there is no text to wait for; the pause
  // gives it time to start.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  program.type("\x1b[A");
  program.output_until("4800");
  // Page Up with modifier 5, which is 1 plus 4 for Ctrl.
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
  // WIFSIGNALED holds only if the signal itself ended the program, so restoring the terminal must
  // not turn the end into an ordinary exit.
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
  EXPECT_TRUE(program.in_normal_mode());
}

TEST(keyboard, keys_typed_ahead_between_reads_are_neither_echoed_nor_lost) {
  on_terminal program({"ready", "read", "pause", "read", "read"});
  program.output_until("ready");
  program.type("\x1b[A");
  program.output_until("paused");
  EXPECT_FALSE(program.in_normal_mode()) << "between two reads the terminal stays in raw mode";
  // Two keys in one write: the decoder must stop at "~" and keep the "x" for the next read.
  program.type("\x1b[5;5~x");
  program.signal(SIGUSR1);
  std::string output = program.output_until("2D78");
  std::erase(output, '\r');
  EXPECT_NE(output.find("4800\npaused\n8400\n2D78\n"), std::string::npos) << output;
  // The search leaves out the Escape, which a terminal may echo in another form.
  EXPECT_EQ(output.find("5;5~"), std::string::npos) << "echoed:\n" << output;
  EXPECT_TRUE(program.ended_normally());
  EXPECT_TRUE(program.in_normal_mode());
}

// xterm sets the eighth bit of a key typed with Alt unless asked to send Escape before it.
TEST(keyboard, xterm_is_asked_for_escape_before_alt_keys_and_put_back_as_it_was) {
  // Mode 1036 is saved and then set; the closing sequence restores the saved value.
  const std::string ask = "\x1b[?1036s\x1b[?1036h", put_back = "\x1b[?1036r";
  on_terminal program({"ready", "read"}, {{"TERM", "xterm-256color"}});
  EXPECT_NE(program.output_until("ready").find(ask), std::string::npos);
  program.type("\x1bR");
  // No carriage return is expected before the newline, as cfmakeraw turned output processing off.
  std::string output = program.output_until("1300\n" + put_back);
  EXPECT_NE(output.find("1300\n" + put_back), std::string::npos) << output;
  EXPECT_TRUE(program.ended_normally());

  on_terminal ended_by_a_signal({"raw"}, {{"TERM", "xterm"}});
  ended_by_a_signal.output_until("raw");
  ended_by_a_signal.signal(SIGTERM);
  ended_by_a_signal.wait_for_end();
  // What the program wrote while ending can still be read after it has been collected.
  EXPECT_NE(ended_by_a_signal.output_until(put_back).find(put_back), std::string::npos);

  on_terminal console({"ready", "read"}, {{"TERM", "linux"}});
  console.output_until("ready");
  console.type("\x1br");
  EXPECT_EQ(console.output_until("1300").find("1036"), std::string::npos) << "only xterm is asked";
}

// The terminal answers a query among keys typed before, meanwhile and after,
// an answer split over two reads: the answers come out, the keys stay in order.
TEST(keyboard, the_terminals_answers_are_read_and_keys_typed_meanwhile_are_kept) {
  on_terminal program({"ask", "read", "read", "read", "read"});
  program.output_until("\x1b[c");
  program.type("\x1b[A");
  program.type("x\x1b_Gi=31;OK\x1b\\\x1b[?62;");
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  program.type("4c\x1b[B\x1b");
  std::string output = program.output_until("011B");
  std::erase(output, '\r');
  ASSERT_NE(output.find("answer ^[_Gi=31;OK^[\\\nanswer ^[[?62;4c\nanswers 2\n4800\n2D78\n5000\n011B\n"),
            std::string::npos)
      << output;
  EXPECT_TRUE(program.ended_normally());
  EXPECT_TRUE(program.in_normal_mode());
}

// A terminal that does not answer: the program goes on after the time-out,
// and an answer that comes late is no key.
TEST(keyboard, a_terminal_that_does_not_answer_is_waited_for_no_longer_and_a_late_answer_is_no_key) {
  on_terminal program({"ask-once", "read", "read"});
  program.output_until("answers 0");
  program.type("\x1b[?62;4c\x1b_Gi=31;OK\x1b\\x");
  program.type("\x1b[A");
  std::string output = program.output_until("4800");
  std::erase(output, '\r');
  ASSERT_NE(output.find("answers 0\n2D78\n4800\n"), std::string::npos) << output;
  EXPECT_TRUE(program.ended_normally());
}

// The file once it holds the text (or after five seconds).
std::string file_with(const std::string& file, const std::string& text) {
  std::string content;
  // 100 tries of 50 milliseconds make the five seconds; after them the last content is returned,
  // so a failed comparison shows how far the program came.
  for (int tries = 0; tries < 100; ++tries) {
    content = test_support::file_exists(file) ? test_support::read_file(file) : "";
    if (content.find(text) != std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return content;
}

// tmux as the terminal, typing the keys of the menus and editors as its key
// table sends them, all at once: each is decoded from what has come.
TEST(keyboard, decodes_the_keys_of_menus_and_editors_as_tmux_sends_them) {
  struct typed {
    const char* tmux_key;
    const char* code;
  } keys[] = {
      {"Up", "4800"},      {"Down", "5000"},    {"Left", "4B00"},   {"Right", "4D00"}, {"PPage", "4900"},
      {"NPage", "5100"},   {"Home", "4700"},    {"End", "4F00"},    {"IC", "5200"},    {"DC", "5300"},
      {"BSpace", "0E08"},  {"Tab", "0F09"},     {"Enter", "1C0D"},  {"F1", "3B00"},    {"F2", "3C00"},
      {"F3", "3D00"},      {"F4", "3E00"},      {"F5", "3F00"},     {"F6", "4000"},    {"F10", "4400"},
      {"C-Left", "7300"},  {"C-Right", "7400"}, {"C-Home", "7700"}, {"C-End", "7500"}, {"C-PPage", "8400"},
      {"C-NPage", "7600"}, {"C-F4", "6100"},    {"M-r", "1300"},    {"M-R", "1300"},   {"M-s", "1F00"},
      {"M-x", "2D00"},     {"C-h", "0E7F"},
  };
  test_support::scratch_folder folder;
  std::string command = "env -u STEMMA_KEYS " + std::string(KEY_PROBE) + " ready";
  for (std::size_t i = 0; i < std::size(keys) + 2; ++i) command += " read";
  // With its extended keys tmux also sends Ctrl with Backspace (as CSI u); the other keys stay as they are.
  test_support::tmux_session session(command + " > " + folder / "out.txt", "set -s extended-keys always\n");
  ASSERT_NE(file_with(folder / "out.txt", "ready").find("ready"), std::string::npos);
  std::string names, expected = "ready\n";
  for (const typed& k : keys) {
    names += std::string(" ") + k.tmux_key;
    expected += std::string(k.code) + "\n";
  }
  // Escape comes last, alone: Alt with a key begins with it too.
  session.keys(names + " C-BSpace Escape");
  expected += "0E7F\n011B\n";
  EXPECT_EQ(file_with(folder / "out.txt", "011B"), expected);
}

}  // namespace
