#include "platform/graphics/terminal_graphics.h"

#include <charconv>
#include <optional>

#include "platform/keyboard.h"

namespace platform::graphics {
namespace {

// A terminal at hand answers within a few milliseconds, one over a slow link
// in tens; one that does not answer at all costs this once.
constexpr int answer_time_ms = 100;

// The numbers of a report "ESC [ marker n ; n ; ... final".
std::vector<int> report_numbers(std::string_view answer) {
  std::vector<int> numbers;
  std::size_t i = 2;
  if (i < answer.size() && answer[i] == '?') ++i;
  while (i < answer.size()) {
    int value = 0;
    const auto [end, error] = std::from_chars(answer.data() + i, answer.data() + answer.size(), value);
    numbers.push_back(error == std::errc() ? value : 0);
    i = std::size_t(end - answer.data());
    if (i >= answer.size() || answer[i] != ';') break;
    ++i;
  }
  return numbers;
}

bool starts_with(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

}  // namespace

// kitty's query names an image id of its own (31), which its answer repeats.
const std::string_view graphics_query =
    "\x1b_Gi=31,s=1,v=1,a=q,t=d,f=24;AAAA\x1b\\"
    "\x1b[16t"
    "\x1b[c";

bool is_device_attributes(std::string_view answer) {
  return starts_with(answer, "\x1b[?") && !answer.empty() && answer.back() == 'c';
}

terminal_graphics read_graphics_answers(const std::vector<std::string>& answers) {
  terminal_graphics told;
  constexpr std::string_view kitty_ok = "\x1b_Gi=31;OK";
  for (const std::string& answer : answers) {
    if (starts_with(answer, kitty_ok)) {
      told.kitty = true;
    } else if (is_device_attributes(answer)) {
      const std::vector<int> numbers = report_numbers(answer);
      for (std::size_t i = 1; i < numbers.size(); ++i)  // the first is the terminal's class
        if (numbers[i] == 4) told.sixel = true;
    } else if (starts_with(answer, "\x1b[6;") && answer.back() == 't') {
      const std::vector<int> numbers = report_numbers(answer);
      if (numbers.size() >= 3 && numbers[1] > 0 && numbers[2] > 0) {
        told.cell_height = numbers[1];
        told.cell_width = numbers[2];
      }
    }
  }
  return told;
}

const terminal_graphics& ask_terminal_graphics() {
  // The terminal stays the same for the whole run: what it said holds.
  static const terminal_graphics told =
      read_graphics_answers(keyboard::get().ask_terminal(graphics_query, is_device_attributes, answer_time_ms));
  return told;
}

}  // namespace platform::graphics
