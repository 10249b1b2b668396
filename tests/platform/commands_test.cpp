// Running a command: its exit status, the signal that ended it, a program
// that does not start, and the standard input it is given.
#include "platform/commands.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include <gtest/gtest.h>

#include "test_support.h"

namespace platform {
namespace {

TEST(run_command, gives_the_exit_status_or_the_signal_that_ended_it) {
  // A name without a slash is looked for in the folders of PATH, while the second command below is
  // started from its full path.
  command_status exited = run_command("sh", {"-c", "exit 3"});
  EXPECT_EQ(exited.start_error, 0);
  EXPECT_EQ(exited.exit_status, 3);
  EXPECT_EQ(exited.signal, 0);
  // In the shell $$ is its own process id, so the signal ends the command itself. It must show in
  // signal, not as an ordinary exit status.
  command_status killed = run_command("/bin/sh", {"-c", "kill -TERM $$"});
  EXPECT_EQ(killed.start_error, 0);
  EXPECT_EQ(killed.signal, SIGTERM);
}

TEST(run_command, a_program_that_cannot_be_found_does_not_start) {
  // The reason for a failed start is an errno value in start_error, kept apart from the exit
  // status of a program that did run.
  command_status status = run_command("no-such-program-of-stemma", {});
  EXPECT_EQ(status.start_error, ENOENT);
}

TEST(run_command, passes_each_argument_whole_and_reads_the_input_from_where_it_stands) {
  test_support::scratch_folder folder;
  test_support::write_file(folder / "input", "skipped\nfirst line\nsecond\n");
  int input = ::open((folder / "input").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(input, 0);
  // "skipped" and its newline take 8 bytes, so the descriptor now stands at the f of "first line".
  ASSERT_EQ(::lseek(input, 8, SEEK_SET), 8);
  // After -c and the script, sh takes the next argument as $0 and the one after as $1. Status 0
  // needs all three parts to hold: a line was read, it equals "first line" with its space, and the
  // asterisk arrived unexpanded.
  command_status status =
      run_command("sh", {"-c", "read line && [ \"$line\" = \"$0\" ] && [ \"$1\" = '*' ]", "first line", "*"}, input);
  ::close(input);
  EXPECT_EQ(status.exit_status, 0);
}

TEST(on_path, finds_a_program_in_the_folders_of_path) {
  test_support::scratch_folder folder;
  test_support::write_file(folder / "spooler", "#!/bin/sh\n");
  ::chmod((folder / "spooler").c_str(), 0755);
  test_support::write_file(folder / "not-a-program", "");
  const char* path = std::getenv("PATH");
  // Copied before setenv, which may make the pointer from getenv invalid.
  const std::string saved = path ? path : "";
  ::setenv("PATH", ("/nowhere:" + folder.path()).c_str(), 1);
  EXPECT_TRUE(on_path("spooler"));
  EXPECT_FALSE(on_path("not-a-program")) << "a file that cannot be run";
  EXPECT_FALSE(on_path("sh")) << "only the folders of PATH are searched";
  ::setenv("PATH", saved.c_str(), 1);
}

// Ctrl-C at the terminal goes to every program in the foreground: here the
// command sends SIGINT to this program and then to itself.
TEST(run_at_terminal, the_interrupt_ends_the_command_and_not_this_program) {
  int interrupted = 0;
  // A signal handler is a plain function pointer, so the lambda can capture nothing and reaches
  // the counter through this static.
  static int* seen = nullptr;
  seen = &interrupted;
  struct sigaction counting {
  }, before{};
  counting.sa_handler = [](int) { ++*seen; };
  sigemptyset(&counting.sa_mask);
  ASSERT_EQ(::sigaction(SIGINT, &counting, &before), 0);

  // $PPID is this program and $$ the shell. The sleep is reached only if the shell survives its
  // own SIGINT, as it would if it had inherited an ignored one; signal would then not be SIGINT.
  command_status status = run_at_terminal("/bin/sh", {"-c", "kill -INT $PPID; kill -INT $$; sleep 5"});
  EXPECT_EQ(status.start_error, 0);
  EXPECT_EQ(status.signal, SIGINT) << "the command gets the interrupt as by default";
  EXPECT_EQ(interrupted, 0) << "this program ignored it while the command ran";
  ::raise(SIGINT);
  EXPECT_EQ(interrupted, 1) << "and has its own handling back afterwards";
  ::sigaction(SIGINT, &before, nullptr);
}

TEST(run_at_terminal, a_command_processor_that_is_not_there_does_not_start) {
  EXPECT_EQ(run_at_terminal("/no/such/COMMAND.COM", {"-c", "dir"}).start_error, ENOENT);
}

}  // namespace
}  // namespace platform
