// picshow at a terminal that draws pictures in pixels, played by the test on
// a pseudo-terminal: which way of drawing is chosen from the terminal's
// answers, the pixels sent against the graphics screen's snapshots, and the
// terminal given back when the view ends, by Escape or by a signal.
#include <signal.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>

#include "fake_terminal.h"
#include "peer_pictures.h"
#include "test_support.h"

namespace {

using test_support::fake_terminal;
using test_support::window_size;

const std::string kitty_ok = "\x1b_Gi=31;OK\x1b\\";
const std::string with_sixel = "\x1b[?63;1;2;4;6;9;15;22c", without_sixel = "\x1b[?62;1;6;22c";
const std::string restored = "\x1b[0m\x1b[?25h\x1b[?1049l";
const std::string sixel_start = "\x1bP0;1q", kitty_start = "\x1b_Ga=T";

// 100 x 40 cells of 10 x 20 pixels: the 640 x 480 screen fits at one pixel a pixel.
constexpr window_size roomy{40, 100, 1000, 800};

bool sent_braille(const std::string& bytes) {
  for (std::size_t i = 0; i + 1 < bytes.size(); ++i)
    if (bytes[i] == '\xe2' && (bytes[i + 1] & 0xFC) == 0xA0) return true;  // U+2800 to U+28FF
  return false;
}

std::string kind_sent(const std::string& bytes) {
  std::string kinds;
  if (bytes.find(kitty_start) != std::string::npos) kinds += "kitty ";
  if (bytes.find(sixel_start) != std::string::npos) kinds += "sixel ";
  if (sent_braille(bytes)) kinds += "braille ";
  return kinds.empty() ? "nothing" : kinds.substr(0, kinds.size() - 1);
}

std::size_t count(const std::string& bytes, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = bytes.find(part); at != std::string::npos; at = bytes.find(part, at + 1)) ++n;
  return n;
}

// What comes after the last picture sent: after a sixel image, or the last
// chunk of a kitty image.
std::string after_the_pictures(const std::string& bytes) {
  std::size_t last = 0;
  for (const std::string& start : {sixel_start, std::string("m=0;")})
    if (std::size_t at = bytes.rfind(start); at != std::string::npos) last = std::max(last, at);
  const std::size_t end = bytes.find("\x1b\\", last);
  return end == std::string::npos ? "" : bytes.substr(end + 2);
}

class picshow_at_a_terminal : public testing::Test {
 protected:
  test_support::scratch_folder folder;

  void SetUp() override {
    // A picture wider and taller than the screen, so that Right and Down move
    // the view; a pattern, so that every pixel counts, below a blank band, so
    // that a step across leaves the rows at the top of the screen as they were.
    test_support::pixels picture = test_support::pattern_pixels(1280, 1000, 7);
    for (int r = 0; r < 150; ++r) picture.rows[std::size_t(r)].assign(1280, false);
    test_support::write_file(folder / "pic.msp", test_support::msp_bytes(picture));
  }

  std::unique_ptr<fake_terminal> picshow(const std::string& picture,
                                         std::map<std::string, std::optional<std::string>> environment,
                                         window_size size = roomy) {
    environment["STEMMA_SNAPSHOT"] = folder.path();
    return std::make_unique<fake_terminal>(test_support::program_path("picshow"), std::vector<std::string>{picture},
                                           folder.path(), environment, size);
  }

  std::string snapshot_name(int n) const {
    char name[16];
    std::snprintf(name, sizeof name, "%04d.pbm", n);
    return folder / name;
  }

  // Whether the snapshot of the nth wait for a key is there, whole.
  std::function<bool()> snapshot_taken(int n) const {
    return [this, n] {
      const std::string file = snapshot_name(n);
      if (!test_support::file_exists(file)) return false;
      const std::string bytes = test_support::read_file(file);
      int width = 0, height = 0, header = 0;
      if (std::sscanf(bytes.c_str(), "P4\n%d %d\n%n", &width, &height, &header) != 2 || header == 0) return false;
      return bytes.size() == std::size_t(header) + std::size_t(height) * std::size_t((width + 7) / 8);
    };
  }

  test_support::pixels snapshot(int n) const {
    return test_support::pixels_from_pbm(test_support::read_file(snapshot_name(n)));
  }
};

TEST_F(picshow_at_a_terminal, draws_as_the_terminal_says_it_can_kitty_sixel_or_braille) {
  struct choice {
    const char* what;
    std::map<std::string, std::optional<std::string>> environment;
    window_size size;
    std::optional<std::string> answers;  // none: the terminal does not answer
    bool asked;
    const char* drawn;
  } choices[] = {
      {"kitty and sixel", {{"STEMMA_DISPLAY", "terminal"}}, roomy, kitty_ok + with_sixel, true, "kitty"},
      {"sixel", {{"STEMMA_DISPLAY", "terminal"}}, roomy, with_sixel, true, "sixel"},
      {"neither", {{"STEMMA_DISPLAY", "terminal"}}, roomy, without_sixel, true, "braille"},
      {"a terminal that does not answer", {{"STEMMA_DISPLAY", "terminal"}}, roomy, std::nullopt, true, "braille"},
      {"no desktop, STEMMA_DISPLAY unset", {{"STEMMA_DISPLAY", std::nullopt}}, roomy, with_sixel, true, "sixel"},
      {"inside tmux",
       {{"STEMMA_DISPLAY", "terminal"}, {"TMUX", "/tmp/tmux-0/default,1,0"}},
       roomy,
       with_sixel,
       false,
       "braille"},
      {"inside GNU screen",
       {{"STEMMA_DISPLAY", "terminal"}, {"STY", "1.pts-0.host"}},
       roomy,
       with_sixel,
       false,
       "braille"},
      {"the Linux console", {{"STEMMA_DISPLAY", "terminal"}, {"TERM", "linux"}}, roomy, with_sixel, false, "braille"},
      {"sixel forced inside tmux",
       {{"STEMMA_DISPLAY", "sixel"}, {"TMUX", "/tmp/tmux-0/default,1,0"}},
       roomy,
       std::nullopt,
       false,
       "sixel"},
      // The cells' size is asked for where the window's size in pixels is not told.
      {"kitty forced, no pixel size told", {{"STEMMA_DISPLAY", "kitty"}}, {40, 100, 0, 0}, std::nullopt, true, "kitty"},
      {"braille forced", {{"STEMMA_DISPLAY", "braille"}}, roomy, kitty_ok + with_sixel, false, "braille"},
  };
  for (const choice& c : choices) {
    SCOPED_TRACE(c.what);
    auto shown = picshow("pic.msp", c.environment, c.size);
    if (c.answers) {
      // A key typed just before the answers hides none of them.
      if (c.asked) {
        EXPECT_TRUE(shown->read_until("\x1b[c"));
      }
      shown->type("\x1b[B" + *c.answers);
    }
    ASSERT_TRUE(shown->read_until(snapshot_taken(1)));
    EXPECT_EQ(count(shown->output(), "\x1b[c"), c.asked ? 1u : 0u);
    shown->type("\x1b");
    EXPECT_EQ(shown->wait_for_end(), 0);
    EXPECT_EQ(kind_sent(shown->output()), c.drawn);
    EXPECT_TRUE(shown->in_normal_mode());
    EXPECT_NE(shown->output().rfind(restored), std::string::npos);
    ::unlink(snapshot_name(1).c_str());
    ::unlink(snapshot_name(2).c_str());
  }
}

TEST_F(picshow_at_a_terminal, the_pixels_sent_are_the_screens_at_the_first_view_and_after_each_step) {
  struct drawing {
    const char* display;
    window_size size;
    int factor;
  } drawings[] = {
      {"sixel", roomy, 1},
      // 24 rows of 16 pixels: 368 above the last row, which a sixel image keeps free: half the size.
      {"sixel", {24, 80, 640, 384}, 2},
      {"kitty", roomy, 1},
      {"kitty", {24, 60, 480, 384}, 2},
  };
  for (const drawing& d : drawings) {
    SCOPED_TRACE(std::string(d.display) + " shrunk by " + std::to_string(d.factor));
    const int cell_width = d.size.width_pixels / d.size.columns, cell_height = d.size.height_pixels / d.size.rows;
    auto shown = picshow("pic.msp", {{"STEMMA_DISPLAY", d.display}}, d.size);
    for (int view = 1; view <= 3; ++view) {
      if (view > 1) shown->type(view == 2 ? "\x1b[C" : "\x1b[B");  // Right, then Down
      ASSERT_TRUE(shown->read_until(snapshot_taken(view)));
      const std::vector<std::string> expected = test_support::lit_rows(snapshot(view), d.factor);
      ASSERT_FALSE(expected.empty());
      const test_support::terminal_rendering seen = test_support::render_on_terminal(
          shown->output(), cell_width, cell_height, int(expected.front().size()), int(expected.size()));
      EXPECT_EQ(seen.rows, expected) << "view " << view;
    }
    if (std::string(d.display) == "sixel") {
      // A step sends the cells that changed: the prompt's rows at the bottom stay as they are.
      const std::string bytes = shown->output();
      const std::size_t last = bytes.rfind(sixel_start);
      int width = 0, height = 0;
      ASSERT_EQ(std::sscanf(bytes.c_str() + last, "\x1bP0;1q\"1;1;%d;%d", &width, &height), 2);
      EXPECT_EQ(width, 640 / d.factor);
      EXPECT_LT(height, 480 / d.factor - 16 / d.factor);
    }
    shown->type("\x1b");
    EXPECT_EQ(shown->wait_for_end(), 0);
    EXPECT_TRUE(shown->in_normal_mode());
    const std::string removal = std::string(d.display) == "kitty" ? "\x1b_Ga=d,d=I,i=1,q=2\x1b\\" : "\x1b[2J";
    EXPECT_EQ(after_the_pictures(shown->output()).find(removal + restored), 0u);
    for (int view = 1; view <= 3; ++view) ::unlink(snapshot_name(view).c_str());
  }
}

TEST_F(picshow_at_a_terminal, a_signal_removes_the_picture_and_gives_the_terminal_back) {
  for (const char* display : {"kitty", "sixel"}) {
    SCOPED_TRACE(display);
    auto shown = picshow("pic.msp", {{"STEMMA_DISPLAY", display}});
    ASSERT_TRUE(shown->read_until(snapshot_taken(1)));
    shown->signal(SIGTERM);
    EXPECT_EQ(shown->wait_for_end(), -1);
    EXPECT_TRUE(shown->in_normal_mode());
    const std::string removal = std::string(display) == "kitty" ? "\x1b_Ga=d,d=I,i=1,q=2\x1b\\" : "\x1b[2J";
    EXPECT_EQ(after_the_pictures(shown->output()).find(removal + restored), 0u);
    ::unlink(snapshot_name(1).c_str());
  }
}

}  // namespace
