/*
 * Gives each test a known screen and keyboard and turns screen cells into strings it can compare.
 * A key script is parsed into key codes, which become the keyboard's source, and the program under
 * test then reads them as typed keys. Screen and keyboard are shared objects reached through
 * get(), so state would pass from test to test if it were not reset here.
 */
#include "screen_fixture.h"

#include <cstdio>
#include <stdexcept>
#include <variant>

#include "platform/key_script.h"
#include "shared/error_reporter.h"

namespace textui_test {

std::vector<platform::key_code> keys(const std::string& script) {
  auto parsed = platform::parse_key_script(script);
  if (auto* error = std::get_if<platform::key_script_error>(&parsed)) {
    ADD_FAILURE() << "bad key script: " << error->message;
    return {};
  }
  return std::get<std::vector<platform::key_code>>(parsed);
}

std::optional<platform::key_code> watched_keys::next_key() {
  if (watcher_) watcher_();
  // The watcher has already run, so it also sees the wait that finds no key left.
  if (next_ >= keys_.size()) {
    if (run_out_throws_) throw std::runtime_error("the key script ran out");
    return std::nullopt;
  }
  return keys_[next_++];
}

screen_test::screen_test() {
  screen.replace_presenter(nullptr);
  screen.set_attribute(platform::attribute::normal);
  screen.clear_screen();
  platform::keyboard::get().replace_source(nullptr);
  modes.exiting(false);
}

screen_test::~screen_test() {
  platform::keyboard::get().replace_source(nullptr);
  errors.clear_code();
}

void screen_test::type(const std::string& script) {
  platform::keyboard::get().replace_source(std::make_unique<platform::scripted_keys>(keys(script)));
}

std::string screen_test::rows(int top, int bottom) const {
  std::string all;
  for (std::string& line : screen.rows_text({top, 0, bottom, platform::screen_columns - 1})) {
    // On a blank line the search gives npos, and npos + 1 wraps to 0, so the whole line goes.
    line.erase(line.find_last_not_of(' ') + 1);
    all += line + "\n";
  }
  return all;
}

std::string screen_test::attributes(int row, int left, int right) const {
  std::string all;
  for (int column = left; column <= right; ++column) {
    char hex[4];
    std::snprintf(hex, sizeof hex, "%02X", screen.cell(row, column).attribute);
    if (!all.empty()) all += ' ';
    all += hex;
  }
  return all;
}

void screen_test::fill_pattern() {
  for (int row = 0; row < platform::screen_rows; ++row) {
    for (int column = 0; column < platform::screen_columns; ++column) {
      // Row 1, column 0 gets 'b' with attribute 8.
      screen.put_cell(row, column,
                      {std::uint8_t('a' + (row + column) % 26), std::uint8_t(1 + (row * 7 + column) % 200)});
    }
  }
}

}  // namespace textui_test
