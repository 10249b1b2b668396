// stemma at a terminal that draws sixel images, played by the test on a
// pseudo-terminal: the graphics screen leaves the terminal to the text
// screen for a message and comes back, and the terminal is asked what it
// draws only once.
#include <gtest/gtest.h>

#include <string>

#include "fake_terminal.h"
#include "stemma_runs.h"
#include "test_support.h"

namespace {

std::size_t count(const std::string& bytes, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = bytes.find(part); at != std::string::npos; at = bytes.find(part, at + 1)) ++n;
  return n;
}

TEST(stemma_at_a_sixel_terminal, a_message_while_drawing_gives_the_text_screen_the_terminal_which_is_asked_once) {
  test_support::scratch_folder folder;
  stemma_runs::put(folder, "FAMILY.DAT", stemma_runs::sample_path("FAMILY.DAT"));
  test_support::write_file(folder / "ids.txt", "GEORGE\n");
  // Symbols as wide as the screen: drawing GEORGE stops with a message.
  test_support::fake_terminal shown(
      "/bin/sh", {"-c", test_support::program_path("stemma") + " FAMILY.DAT /sw640 < ids.txt"}, folder.path(),
      {{"STEMMA_DISPLAY", "terminal"}, {"STEMMA_SCREEN", "terminal"}}, {40, 100, 1000, 800});
  ASSERT_TRUE(shown.read_until("\x1b[c"));
  shown.type("\x1b[?63;1;2;4;6;9;15;22c");
  ASSERT_TRUE(shown.read_until("Symbol + gap width too wide to fit on screen"));
  shown.type(" ");
  EXPECT_EQ(shown.wait_for_end(), 1) << "the diagram asked for was not written";
  EXPECT_TRUE(shown.in_normal_mode());

  const std::string& bytes = shown.output();
  const std::string enter = "\x1b[?1049h\x1b[?25l\x1b[0m\x1b[2J", leave = "\x1b[2J\x1b[0m\x1b[?25h\x1b[?1049l";
  EXPECT_EQ(count(bytes, "\x1b[c"), 1u);
  EXPECT_EQ(count(bytes, enter), 2u) << "graphics mode before the message and after it";
  EXPECT_EQ(count(bytes, leave), 2u);
  const std::size_t message = bytes.find("Symbol + gap width too wide");
  EXPECT_LT(bytes.find(leave), message) << "the graphics screen leaves before the message is shown";
  EXPECT_GT(bytes.find(enter, bytes.find(enter) + 1), message);
}

}  // namespace
