/*
 * Checks how data_file reads and writes text the way a DOS program does, and how it replaces
 * files. Reading is tested with chosen cases and with random bytes compared against a small model
 * of fgets, both through lines_in. The writing tests cover line ends, failed opens and writes, and
 * replacements, whose text reaches the target at commit and not before. The last group turns on
 * UTF-8 reading after opening and before the first line, and asks for the decision once the file
 * has been read. Pipes and child processes stand in where a plain file cannot show the behaviour.
 */
#include "shared/data_file.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <random>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "test_support.h"

namespace {

using test_support::captured_errors;
using test_support::read_file;
using test_support::write_file;
using testing::ElementsAre;

// Reads to the end and checks the line counter as well. It counts reads, not line ends:
// "abcdefgh\n" with a buffer of 4 comes in three parts and counts as 3.
std::vector<std::string> lines_in(const std::string& path, std::size_t buffer_size) {
  data_file file;
  EXPECT_EQ(file.open(path, "r"), 1);
  std::vector<std::string> lines;
  std::string line;
  while (file.read_line(line, buffer_size)) lines.push_back(line);
  EXPECT_EQ(file.line_number(), long(lines.size()));
  return lines;
}

// The scratch folder lives until the return, so the file exists for as long as it is read.
std::vector<std::string> lines_of(const std::string& bytes, std::size_t buffer_size) {
  test_support::scratch_folder folder;
  write_file(folder / "t.txt", bytes);
  return lines_in(folder / "t.txt", buffer_size);
}

// buffer_size is meant as for fgets: a read gives at most buffer_size - 1 characters, the line end
// among them.
struct line_case {
  const char* name;
  std::string bytes;
  std::size_t buffer_size;
  std::vector<std::string> lines;
};

// Names the case in failure messages, which matters here since the bytes may hold NULs or 200000
// characters.
std::ostream& operator<<(std::ostream& out, const line_case& c) { return out << c.name; }

class data_file_lines : public testing::TestWithParam<line_case> {};

TEST_P(data_file_lines, read_as_a_dos_program_reads_them) {
  EXPECT_EQ(lines_of(GetParam().bytes, GetParam().buffer_size), GetParam().lines);
}

// With a buffer of 4, "a", NUL and "b" fill the first read, so it gives "a" and the next one
// starts at "cde": what a NUL hides is used up, not read later. The literals with \x1a are split
// because a following "b" would be taken as another hex digit. Strings that contain a NUL are
// given with their length, or they would end there.
INSTANTIATE_TEST_SUITE_P(
    cases, data_file_lines,
    testing::Values(line_case{"lf", "one\ntwo\n", 240, {"one\n", "two\n"}},
                    line_case{"crlf", "one\r\ntwo\r\n", 240, {"one\n", "two\n"}},
                    line_case{"mixed", "one\r\ntwo\nthree\r\n", 240, {"one\n", "two\n", "three\n"}},
                    line_case{"no_final_line_end", "one\ntwo", 240, {"one\n", "two"}},
                    line_case{"a_lone_cr_is_a_character", "a\rb\n", 240, {"a\rb\n"}},
                    line_case{"final_ctrl_z_is_not_read", "one\r\n\x1a", 240, {"one\n"}},
                    line_case{"ctrl_z_before_more_text_is_a_character",
                              "a\x1a"
                              "b\n",
                              240,
                              {"a\x1a"
                               "b\n"}},
                    line_case{"longer_line_goes_on_in_the_next_read", "abcdefgh\n", 4, {"abc", "def", "gh\n"}},
                    line_case{"line_end_that_does_not_fit_comes_alone", "abc\n", 4, {"abc", "\n"}},
                    line_case{"crlf_counts_as_one_character", "abc\r\nd\n", 5, {"abc\n", "d\n"}},
                    line_case{"nul_ends_the_text_of_the_line", std::string("ab\0cd\nef\n", 9), 240, {"ab", "ef\n"}},
                    line_case{"nul_still_fills_the_buffer", std::string("a\0bcdef\n", 8), 4, {"a", "cde", "f\n"}},
                    line_case{"empty_file", "", 240, {}},
                    line_case{"long_line_over_a_block_boundary",
                              std::string(200000, 'x') + "\n",
                              100001,
                              {std::string(100000, 'x'), std::string(100000, 'x'), "\n"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The lines as a C program on DOS reads them with fgets and a buffer of
// buffer_size bytes: CR LF is one line end, a Ctrl-Z that ends the file is
// not read, and a line is what comes before its first NUL byte.
std::vector<std::string> as_fgets_reads(const std::string& bytes, std::size_t buffer_size) {
  std::string characters;
  // This pass works on the whole file before any line is cut, so CR LF takes one place in the
  // buffer. In CR CR LF the first CR stays, as the byte after it is not a line feed.
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    // The position decides: the same byte with anything after it, even a line end, is an ordinary
    // character.
    if (bytes[i] == '\x1a' && i + 1 == bytes.size()) continue;
    characters += bytes[i];
  }
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < characters.size();) {
    std::size_t length = 0;
    // One place is kept for the terminating NUL of fgets. buffer_size must be at least 2: with 1
    // the length would stay 0 and the outer loop would never move on.
    while (length + 1 < buffer_size && at + length < characters.size())
      if (characters[at + length++] == '\n') break;
    std::string line = characters.substr(at, length);
    // Without a NUL, find returns npos and substr keeps the whole line.
    lines.push_back(line.substr(0, line.find('\0')));
    // Moves on by the full length, not by the shortened text, so characters behind a NUL are not
    // met again.
    at += length;
  }
  return lines;
}

TEST(data_file, reads_any_bytes_in_any_buffer_size_as_fgets_would) {
  std::mt19937 random(7);
  // The first three are plain text, the last five special. CR is listed twice to make CR LF and CR
  // CR LF more frequent.
  const char alphabet[] = {'a', 'b', ' ', '\n', '\r', '\r', '\0', '\x1a'};
  test_support::scratch_folder folder;
  // Rounds 0, 40, 80, 120 and 160 make the long files; the other sizes run from 0 to 399 bytes, so
  // an empty file can occur too.
  for (int round = 0; round < 200; ++round) {
    // Some files long enough to cross the reader's blocks; lines short and long.
    std::size_t size = round % 40 == 0 ? 150000 + random() % 1000 : random() % 400;
    // A special byte comes about once in plain bytes: with 1 the file has nothing but special
    // bytes, with 40 mostly text.
    std::size_t plain = 1 + random() % 40;
    std::string bytes;
    while (bytes.size() < size) bytes += random() % plain == 0 ? alphabet[3 + random() % 5] : alphabet[random() % 3];
    write_file(folder / "t.txt", bytes);
    // A buffer of 2 is the smallest that makes progress, one character per read.
    for (std::size_t buffer_size : {std::size_t(2), std::size_t(3), std::size_t(9), std::size_t(10), std::size_t(17),
                                    std::size_t(240), std::size_t(500)}) {
      ASSERT_EQ(lines_in(folder / "t.txt", buffer_size), as_fgets_reads(bytes, buffer_size))
          << "round " << round << ", buffer " << buffer_size;
    }
  }
}

// The size of a file open for reading, for room set aside ahead; none for
// a pipe, whose size is not known until it ends.
TEST(data_file, tells_the_size_of_a_regular_file_only) {
  test_support::scratch_folder folder;
  test_support::write_file(folder / "SIZED.DAT", std::string(1234, 'x'));
  data_file sized;
  ASSERT_EQ(sized.open(folder / "SIZED.DAT", "r"), 1);
  EXPECT_EQ(sized.size(), 1234);
  sized.close();
  EXPECT_EQ(sized.size(), -1);
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  data_file piped;
  ASSERT_EQ(piped.attach(::fdopen(ends[0], "rb"), "pipe"), 1);
  // The writing end is still open and nothing has been written, so size() must answer without
  // reading: a read would wait forever.
  EXPECT_EQ(piped.size(), -1);
  ::close(ends[1]);
  piped.close();
}

TEST(data_file, writes_each_line_end_as_cr_lf) {
  test_support::scratch_folder folder;
  captured_errors captured;
  data_file file;
  ASSERT_EQ(file.open(folder / "out.txt", "w"), 1);
  file.write("a\nb\n");
  // The line end in the format becomes CR LF just as in write, and the result is 1 for success,
  // not a number of characters as from printf.
  EXPECT_EQ(file.print("%d,%s\n", 7, "x"), 1);
  // Closing comes before reading back, since text still held in a buffer would be missing from the
  // file.
  file.close();
  EXPECT_EQ(read_file(folder / "out.txt"), "a\r\nb\r\n7,x\r\n");
}

TEST(data_file, a_file_that_cannot_be_opened_is_reported_with_code_2) {
  test_support::scratch_folder folder;
  captured_errors captured;
  data_file file;
  EXPECT_EQ(file.open(folder / "none.dat", "r"), 0);
  // On Linux fopen opens a folder for reading without an error, so open has to find this case by
  // itself.
  EXPECT_EQ(file.open(folder.path(), "r"), 0);
  EXPECT_FALSE(file.is_open());
  EXPECT_THAT(captured.reports(), ElementsAre("2: Could not open file " + (folder / "none.dat") + "\n",
                                              "2: Could not open file " + folder.path() + "\n"));
}

TEST(data_file, a_replacement_shows_only_when_committed) {
  test_support::scratch_folder folder;
  std::string target = folder / "keep.txt";
  write_file(target, "old\n");
  captured_errors captured;
  {
    // Leaving this block without commit abandons the replacement: the target stays as it was, the
    // folder holds no other file afterwards, and nothing is reported.
    data_file file;
    ASSERT_EQ(file.open_replacement(target), 1);
    file.write("new\n");
    EXPECT_EQ(read_file(target), "old\n");
  }
  EXPECT_EQ(read_file(target), "old\n");
  EXPECT_THAT(test_support::folder_names(folder.path()), ElementsAre("keep.txt"));
  data_file file;
  ASSERT_EQ(file.open_replacement(target), 1);
  file.write("new\n");
  ASSERT_EQ(file.commit(), 1);
  EXPECT_EQ(read_file(target), "new\r\n");
  EXPECT_THAT(test_support::folder_names(folder.path()), ElementsAre("keep.txt"));
  EXPECT_TRUE(captured.reports().empty());
}

TEST(data_file, a_replacement_keeps_a_symbolic_link_and_replaces_the_file_it_names) {
  test_support::scratch_folder folder;
  write_file(folder / "real.dat", "old\n");
  // The link holds a relative name, which counts from the link's own folder and not from the
  // working directory.
  std::filesystem::create_symlink("real.dat", folder / "link.dat");
  captured_errors captured;
  data_file file;
  ASSERT_EQ(file.open_replacement(folder / "link.dat"), 1);
  file.write("new\n");
  ASSERT_EQ(file.commit(), 1);
  // Renaming a new file onto link.dat would turn the link into a regular file and leave real.dat
  // old, so the replacement has to go to the file behind the link.
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "link.dat"));
  EXPECT_EQ(read_file(folder / "real.dat"), "new\r\n");
  EXPECT_TRUE(captured.reports().empty());
}

TEST(data_file, a_replacement_that_a_signal_interrupts_leaves_no_temporary) {
  test_support::scratch_folder folder;
  std::string target = folder / "keep.dat";
  write_file(target, "old\n");
  // The signal ends the process that gets it, so the replacement is opened in a child and the
  // parent looks at what is left. The child leaves by _exit on its other paths, so that it does
  // not run the destructors and exit handlers copied from the parent.
  pid_t child = ::fork();
  if (child == 0) {
    data_file file;
    if (file.open_replacement(target) != 1) ::_exit(3);
    file.write("half of the new version\n");
    std::raise(SIGTERM);
    ::_exit(4);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // The child must die of the signal itself; removing the temporary and then exiting normally
  // would not do. An exit status of 3 means the replacement did not open, 4 that the child
  // outlived the signal.
  ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
  EXPECT_EQ(WTERMSIG(status), SIGTERM);
  EXPECT_EQ(read_file(target), "old\n");
  EXPECT_THAT(test_support::folder_names(folder.path()), ElementsAre("keep.dat"));
}

TEST(data_file, a_write_that_fails_is_reported_by_commit) {
  captured_errors captured;
  data_file file;
  // /dev/full can be opened, but writing to it fails with "No space left on device". The text is
  // short enough to wait in a buffer, so commit is where the failure has to come out.
  ASSERT_EQ(file.open("/dev/full", "w"), 1);
  file.write("text that the full device cannot take\n");
  EXPECT_EQ(file.commit(), 0);
  EXPECT_THAT(captured.reports(), ElementsAre("3: Error writing file /dev/full: No space left on device\n"));
}

// Asked to, a data file reads a file that only UTF-8 explains as UTF-8:
// lines in code page 437, the characters it lacks kept aside with their
// places; any other file byte for byte. The decision is made on the whole
// file, also when its first byte of 128 or more comes long after the start.
TEST(data_file_utf8, a_file_that_only_utf8_explains_is_read_as_utf8_whole) {
  // More than three blocks of 65536 bytes, so what follows it is far from the first block read.
  const std::string ascii_start(200000, 'a');
  struct example {
    const char* what;
    std::string bytes;
    bool utf8;
    std::string last_line;
  };
  // Code page 437 has the u with two dots as 0x81 but lacks the o with a stroke and the Polish L,
  // which read as "?". In the fourth example one stray byte makes the whole file code page 437, so
  // its last line keeps that byte. The last example also drops the final Ctrl-Z.
  const example examples[] = {
      {"plain ASCII", "GEORGE\r\nM,0\r\n", false, "M,0\n"},
      {"UTF-8", "J\xC3\xBCrgen\nS\xC3\xB8ren\n", true, "S?ren\n"},
      {"code page 437", "M\x81LLER\n", false, "M\x81LLER\n"},
      {"UTF-8 until a stray byte at the end", "J\xC3\xBCrgen\n" + ascii_start + "\n\x81\n", false, "\x81\n"},
      {"UTF-8 after a long ASCII start", ascii_start + "\nJ\xC3\xBCrgen \xC5\x81\x1A", true, "J\x81rgen ?"},
  };
  for (const example& e : examples) {
    test_support::scratch_folder folder;
    write_file(folder / "t.txt", e.bytes);
    data_file file;
    ASSERT_EQ(file.open(folder / "t.txt", "r"), 1);
    file.read_utf8_files();
    // last is a view and not a copy, so the text must still be there after the call of next_line
    // that finds the end.
    std::string_view line, last;
    std::size_t foreign_lines = 0;
    while (file.next_line(line, 240)) {
      last = line;
      if (!file.foreign().within(line).empty()) ++foreign_lines;
    }
    EXPECT_EQ(file.read_as_utf8(), e.utf8) << e.what;
    EXPECT_EQ(std::string(last), e.last_line) << e.what;
    // Each of the two UTF-8 files has one line with a character that code page 437 lacks; the
    // first line of the second example does not count, as its accented letter has a code there.
    EXPECT_EQ(foreign_lines, e.utf8 ? 1u : 0u) << e.what;
  }
}

// A Ctrl-Z that ends a file of exactly one block is only known to end it
// at the next read, when it is already in the block: it is taken back there.
TEST(data_file_utf8, a_ctrl_z_that_ends_a_whole_block_is_taken_back) {
  test_support::scratch_folder folder;
  std::string bytes;
  // Makes 655 lines of 100 bytes, then one of 34 letters and a line end: 65535 bytes, which leaves
  // exactly one place for the Ctrl-Z. The subtraction cannot go below 0, because the loop runs
  // only while the size is at most 65534.
  while (bytes.size() < 65536 - 1)
    bytes += std::string(std::min<std::size_t>(99, 65536 - 2 - bytes.size()), 'a') + "\n";
  bytes += '\x1A';
  ASSERT_EQ(bytes.size(), 65536u);
  write_file(folder / "t.txt", bytes);
  data_file file;
  ASSERT_EQ(file.open(folder / "t.txt", "r"), 1);
  file.read_utf8_files();
  std::string line, last;
  while (file.read_line(line, 240)) last = line;
  EXPECT_FALSE(file.read_as_utf8());
  // The text before the Ctrl-Z ends with a line end, so a Ctrl-Z that was read would come as a
  // line of its own and be the last character here.
  EXPECT_EQ(last.back(), '\n') << "the Ctrl-Z is not read";
}

// Read from a pipe, the rest of the file is read at once all the same.
TEST(data_file_utf8, a_pipe_is_decided_on_as_a_file_is) {
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  // The literal is split before "d", which would otherwise count as a hex digit of \xB3.
  const std::string bytes = std::string(100000, 'x') +
                            "\n\xC5\x81\xC3\xB3"
                            "d\xC5\xBA\n";
  // A pipe on Linux holds 65536 bytes by default, fewer than are sent, so a single process would
  // block while writing. Each side closes the end it does not use; the parent has to, because the
  // reader sees no end of file while a writing end is open.
  pid_t writer = ::fork();
  if (writer == 0) {
    ::close(ends[0]);
    // write may take fewer bytes than offered, so the loop goes on from where it stopped.
    for (std::size_t done = 0; done < bytes.size();)
      done += std::size_t(::write(ends[1], bytes.data() + done, bytes.size() - done));
    ::_exit(0);
  }
  ::close(ends[1]);
  data_file file;
  ASSERT_EQ(file.attach(::fdopen(ends[0], "rb"), "pipe"), 1);
  file.read_utf8_files();
  std::string line;
  long lines = 0;
  while (file.read_line(line, 240)) ++lines;
  // A read gives at most 239 characters: 418 full reads take 99902 of the x's, one more takes the
  // other 98 with the line end, and the last line makes 420.
  EXPECT_EQ(lines, 100000 / 239 + 1 + 1);
  int status = 0;
  ::waitpid(writer, &status, 0);
  EXPECT_TRUE(file.read_as_utf8());
  file.close();
}

}  // namespace
