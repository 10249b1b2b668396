#include "screen/view.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <vector>

#include "platform/keyboard.h"
#include "shared/error_reporter.h"
#include "shared/sprite.h"
#include "test_support.h"

using namespace platform;
using platform::graphics::framebuffer;

namespace {

// A picture in memory that notes each rectangle read from it.
class noted_picture : public bitmap {
 public:
  noted_picture(int rows, int width) : pixels_(rows, width) {
    // Bytes that differ from row to row and from column to column.
    for (int y = 0; y < rows; ++y) {
      std::uint8_t* row = pixels_.row(rows - 1 - y);
      for (int b = 0; b < pixels_.row_bytes(); ++b) row[b] = std::uint8_t(b * 5 + y * 3 + (y >> 8) * 17 + (b >> 8));
    }
  }
  int poke(const sprite& source, int x, int y) override { return pixels_.poke(source, x, y); }
  int peek(sprite& destination, int x1, int y1, int x2, int y2) override {
    reads.push_back({x1, y1, x2, y2});
    return pixels_.peek(destination, x1, y1, x2, y2);
  }
  int height() const override { return pixels_.height(); }
  int width() const override { return pixels_.width(); }
  sprite& pixels() { return pixels_; }

  std::vector<std::vector<int>> reads;

 private:
  sprite pixels_;
};

// Keys given in advance; those marked as typed ahead are waiting while the
// key before them is handled, so that discarding drops them.
class typed_keys : public key_source {
 public:
  explicit typed_keys(std::vector<std::pair<key_code, bool>> keys) : keys_(keys.begin(), keys.end()) {}
  std::optional<key_code> next_key() override {
    if (keys_.empty()) return std::nullopt;
    key_code k = keys_.front().first;
    keys_.pop_front();
    return k;
  }
  bool key_waiting() override { return !keys_.empty() && keys_.front().second; }
  void discard_waiting() override {
    while (key_waiting()) {
      keys_.pop_front();
      ++discarded;
    }
  }
  int discarded = 0;

 private:
  std::deque<std::pair<key_code, bool>> keys_;
};

// Runs view with these keys and keeps, at each wait for a key, what the
// screen shows of the picture (the view area's lower-left part as large as the picture).
// Reports are only recorded: nothing is shown and nothing ends the test.
class View : public ::testing::Test {
 protected:
  void TearDown() override { keyboard::get().replace_source(nullptr); }

  int run_view(bit_screen& screen, noted_picture& picture, std::vector<std::pair<key_code, bool>> keys,
               typed_keys** source_out = nullptr) {
    auto source = std::make_unique<typed_keys>(std::move(keys));
    if (source_out) *source_out = source.get();
    keyboard::get().replace_source(std::move(source));
    rows_ = std::min(screen.height(), picture.height());
    width_ = std::min(screen.width(), picture.width());
    const int hook = keyboard::get().add_wait_hook([&] {
      seen_.emplace_back();
      screen.peek(seen_.back(), 0, 0, width_ - 1, rows_ - 1);
    });
    const int result = view(screen, picture);
    keyboard::get().remove_wait_hook(hook);
    return result;
  }

  // Whether the screen at wait number i showed the picture from (left, bottom).
  ::testing::AssertionResult showed(std::size_t i, noted_picture& picture, int left, int bottom) {
    if (i >= seen_.size()) return ::testing::AssertionFailure() << "only " << seen_.size() << " waits";
    sprite expected;
    picture.pixels().peek(expected, left, bottom, left + width_ - 1, bottom + rows_ - 1);
    for (int k = 0; k < rows_; ++k)
      if (std::memcmp(expected.row(k), seen_[i].row(k), std::size_t(expected.row_bytes())) != 0)
        return ::testing::AssertionFailure()
               << "wait " << i << " differs in row " << k << " from the picture at " << left << "," << bottom;
    return ::testing::AssertionSuccess();
  }

  test_support::captured_errors captured_;
  int rows_ = 0, width_ = 0;
  std::vector<sprite> seen_;
};

std::vector<std::pair<key_code, bool>> pressed(std::initializer_list<key_code> keys) {
  std::vector<std::pair<key_code, bool>> out;
  for (key_code k : keys) out.push_back({k, false});
  return out;
}

TEST_F(View, ATallPictureStartsAtItsTopAndMovesByThreeQuartersOfTheScreen) {
  framebuffer display(640, 480, 8, 16);
  bit_screen screen(display, -1, -1, 32, -1);  // 640 x 448
  noted_picture picture(1000, 640);
  ASSERT_EQ(
      run_view(screen, picture, pressed({key::down, key::down, key::down, key::up, key::up, key::up, key::escape})), 1);
  const int bottoms[] = {552, 216, 0, 0, 336, 552, 552};  // rows 552 to 999 first
  ASSERT_EQ(seen_.size(), 7u);
  for (std::size_t i = 0; i < 7; ++i) EXPECT_TRUE(showed(i, picture, 0, bottoms[i]));
  // Only the first view and the uncovered strips are read.
  const std::vector<std::vector<int>> reads{
      {0, 552, 639, 999}, {0, 216, 639, 551}, {0, 0, 639, 215}, {0, 448, 639, 783}, {0, 784, 639, 999}};
  EXPECT_EQ(picture.reads, reads);
}

TEST_F(View, SidewaysStepsAreWholeBytes) {
  framebuffer display(720, 348, 8, 14);  // HERC: 3/4 of 720 is 540, taken as 536
  bit_screen screen(display, -1, -1, 28, -1);
  noted_picture picture(100, 1440);
  ASSERT_EQ(run_view(screen, picture, pressed({key::right, key::right, key::right, key::left, key::left, key::escape})),
            1);
  const std::vector<std::vector<int>> reads{
      {0, 0, 719, 99}, {720, 0, 1255, 99}, {1256, 0, 1439, 99}, {184, 0, 719, 99}, {0, 0, 183, 99}};
  EXPECT_EQ(picture.reads, reads);
  const int lefts[] = {0, 536, 720, 720, 184, 0};
  ASSERT_EQ(seen_.size(), 6u);
  for (std::size_t i = 0; i < 6; ++i) EXPECT_TRUE(showed(i, picture, lefts[i], 0));
}

TEST_F(View, TheSidewaysViewShowsThePicturesColumns) {
  framebuffer display(64, 40, 8, 8);
  bit_screen screen(display, -1, -1, -1, -1);
  noted_picture picture(40, 160);
  ASSERT_EQ(run_view(screen, picture, pressed({key::right, key::escape})), 1);
  EXPECT_TRUE(showed(1, picture, 48, 0));  // 3/4 of 64 is 48: columns 48 to 111
  EXPECT_FALSE(showed(1, picture, 40, 0));
}

TEST_F(View, KeysTypedWhileAStripIsDrawnAreDiscarded) {
  framebuffer display(640, 480, 8, 16);
  bit_screen screen(display, -1, -1, 32, -1);
  noted_picture picture(1000, 640);
  typed_keys* source = nullptr;
  ASSERT_EQ(run_view(screen, picture, {{key::down, false}, {key::down, true}, {key::down, true}, {key::escape, false}},
                     &source),
            1);
  EXPECT_EQ(source->discarded, 2);
  ASSERT_EQ(seen_.size(), 2u);
  EXPECT_TRUE(showed(1, picture, 0, 216));
}

TEST_F(View, ASmallPictureSitsAtTheLowerLeftAndOnlyEscapeDoesAnything) {
  framebuffer display(640, 480, 8, 16);
  display.fill_box(display.foreground(), display.display_box());
  bit_screen screen(display, -1, -1, 32, -1);
  noted_picture picture(40, 64);
  ASSERT_EQ(run_view(screen, picture, pressed({key::right, key::up, key::down, key::left, 'x', key::escape})), 1);
  EXPECT_EQ(picture.reads.size(), 1u);
  for (std::size_t i = 0; i < seen_.size(); ++i) EXPECT_TRUE(showed(i, picture, 0, 0));
  EXPECT_EQ(display.read_pixel({64, 32}), display.foreground());  // the rest of the screen is as it was
}

TEST_F(View, AFailedFirstReadEndsTheViewAtOnce) {
  framebuffer display(640, 480, 8, 16);
  bit_screen screen(display, -1, -1, 32, -1);
  noted_picture picture(40, 12);
  EXPECT_EQ(run_view(screen, picture, pressed({key::escape})), 0);
  EXPECT_EQ(errors.code(), 2);  // width not divisible by 8
  EXPECT_TRUE(seen_.empty());
}

}  // namespace
