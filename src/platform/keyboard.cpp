#include "platform/keyboard.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/key_decoder.h"
#include "platform/key_script.h"
#include "platform/program_name.h"
#include "platform/terminal.h"
#include "platform/visible_text.h"

namespace platform {
namespace {

// How long the rest of a key's sequence may take to come after its first
// bytes, in milliseconds. A terminal sends a sequence at once, but a busy
// machine or a slow link can split it. vim waits 100 ms, tmux 500 and ncurses
// 1000; a wait is felt from about 200 ms on, and every lone Escape waits it
// out, so 150 ms: half as long again as vim, and still not felt.
constexpr int default_escape_delay_ms = 150;
constexpr long longest_escape_delay_ms = 10000;

// STEMMA_ESCDELAY, in milliseconds; anything but a number of 0 or more gives the default.
int escape_delay_ms() {
  const char* text = std::getenv("STEMMA_ESCDELAY");
  if (!text || *text == 0) return default_escape_delay_ms;
  char* end = nullptr;
  errno = 0;
  long value = std::strtol(text, &end, 10);
  if (*end != 0 || value < 0 || errno != 0) return default_escape_delay_ms;
  return int(std::min(value, longest_escape_delay_ms));
}

}  // namespace

// Keys typed at the controlling terminal. From the first key on the terminal
// stays in raw mode until the program ends (or gives it to a command for a
// while), so keys typed ahead are neither echoed nor lost between reads.
class terminal_keys : public key_source {
 public:
  explicit terminal_keys(terminal& tty) : tty_(tty), escape_delay_ms_(escape_delay_ms()) {}

  std::optional<key_code> next_key() override {
    hold_raw_mode();
    tty_.begin_key_read();
    std::optional<key_code> key = decode_next();
    tty_.end_key_read();
    return key;
  }

  bool key_waiting() override {
    hold_raw_mode();
    fill(0);
    return !pending_.empty();
  }

  void discard_waiting() override {
    hold_raw_mode();
    fill(0);
    pending_.clear();
  }

  std::vector<std::string> ask(std::string_view query, const std::function<bool(std::string_view)>& is_last,
                               int timeout_ms) {
    hold_raw_mode();
    tty_.begin_key_read();
    tty_.write(query);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    std::vector<std::string> answers;
    std::size_t keys_before = 0;  // the bytes of pending_ up to here are keys
    while (!take_answers(answers, keys_before, is_last)) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
      if (left <= 0 || fill(int(left)) == fill_result::gone) break;
    }
    tty_.end_key_read();
    return answers;
  }

 private:
  enum class fill_result { more, timeout, gone };

  void hold_raw_mode() {
    if (holds_raw_mode_) return;
    tty_.enter_raw_mode();
    holds_raw_mode_ = true;
    erase_ = tty_.erase_character();
  }

  fill_result fill(int timeout_ms) {
    if (!tty_.wait_for_input(timeout_ms)) return fill_result::timeout;
    std::string bytes = tty_.read_available();
    if (bytes.empty()) return fill_result::gone;
    pending_ += bytes;
    return fill_result::more;
  }

  // Moves the answers out of what has come after the keys before them, as far
  // as it can be decoded now; true once the last answer has come.
  bool take_answers(std::vector<std::string>& answers, std::size_t& keys_before,
                    const std::function<bool(std::string_view)>& is_last) {
    while (keys_before < pending_.size()) {
      const decoded_key decoded = decode_key(std::string_view(pending_).substr(keys_before), false, erase_);
      if (decoded.consumed == 0) return false;  // the rest is still to come
      if (!decoded.answer) {
        keys_before += decoded.consumed;
        continue;
      }
      answers.push_back(pending_.substr(keys_before, decoded.consumed));
      pending_.erase(keys_before, decoded.consumed);
      if (is_last(answers.back())) return true;
    }
    return false;
  }

  // What has come is decoded first; only the start of a longer sequence waits
  // for its rest, and after the wait is taken as it is.
  std::optional<key_code> decode_next() {
    for (;;) {
      if (pending_.empty() && fill(-1) != fill_result::more) return std::nullopt;
      decoded_key decoded = decode_key(pending_, false, erase_);
      if (decoded.consumed == 0) {
        if (fill(escape_delay_ms_) == fill_result::more) continue;
        decoded = decode_key(pending_, true, erase_);
      }
      pending_.erase(0, decoded.consumed);
      if (decoded.code != 0) return decoded.code;
    }
  }

  terminal& tty_;
  const int escape_delay_ms_;
  bool holds_raw_mode_ = false;
  std::uint8_t erase_ = 0x7F;
  std::string pending_;
};

namespace {

[[noreturn]] void end_for_bad_script(const char* file, const std::string& why) {
  write_to_standard_error(program_name() + ": key script " + file + ": " + why + "\n");
  std::exit(2);
}

std::unique_ptr<key_source> script_from(const char* file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) end_for_bad_script(file, std::strerror(errno));
  std::ostringstream text;
  text << in.rdbuf();
  auto parsed = parse_key_script(text.str());
  if (auto* error = std::get_if<key_script_error>(&parsed)) end_for_bad_script(file, error->message);
  return std::make_unique<scripted_keys>(std::move(std::get<std::vector<key_code>>(parsed)));
}

}  // namespace

std::optional<key_code> scripted_keys::next_key() {
  if (next_ >= keys_.size()) return std::nullopt;
  return keys_[next_++];
}

keyboard& keyboard::get() {
  static keyboard* the_keyboard = new keyboard;  // used by exit paths until the very end
  return *the_keyboard;
}

keyboard::keyboard() {
  if (const char* script = std::getenv("STEMMA_KEYS"); script && *script) {
    base_ = script_from(script);
    base_is_script_ = true;
  } else if (terminal* tty = terminal::controlling()) {
    auto keys = std::make_unique<terminal_keys>(*tty);
    at_terminal_ = keys.get();
    base_ = std::move(keys);
  }
}

void keyboard::replace_source(std::unique_ptr<key_source> source) {
  if (at_terminal_ == base_.get()) at_terminal_ = nullptr;
  base_ = std::move(source);
  base_is_script_ = base_ != nullptr;
}

std::vector<std::string> keyboard::ask_terminal(std::string_view query,
                                                const std::function<bool(std::string_view)>& is_last, int timeout_ms) {
  if (!at_terminal_) {
    terminal* tty = terminal::controlling();
    if (!tty) return {};
    auto keys = std::make_unique<terminal_keys>(*tty);
    at_terminal_ = keys.get();
    answers_only_ = std::move(keys);
  }
  return at_terminal_->ask(query, is_last, timeout_ms);
}

void keyboard::forgo_terminal() {
  if (base_is_script_) return;
  if (at_terminal_ == base_.get()) at_terminal_ = nullptr;
  base_.reset();
}

key_source* keyboard::active_source() {
  if (!base_is_script_ && !pushed_.empty()) return pushed_.back();
  return base_.get();
}

void keyboard::begin_wait() {
  ++waits_;
  for (auto& [id, hook] : hooks_) hook();
}

std::optional<key_code> keyboard::try_read_key() {
  begin_wait();
  key_source* source = active_source();
  if (!source) return std::nullopt;
  return source->next_key();
}

key_code keyboard::read_key() {
  if (std::optional<key_code> key = try_read_key()) return *key;
  std::cerr << program_name()
            << ": a key is needed, but no keyboard can give one (no terminal, or the key script has run out)\n";
  std::exit(2);
}

void keyboard::wait_any_key(std::string_view message) {
  begin_wait();
  key_source* source = active_source();
  if (source && source->next_key()) return;
  if (!message.empty()) write_to_standard_error(message);
}

bool keyboard::key_waiting() {
  key_source* source = active_source();
  return source && source->key_waiting();
}

void keyboard::discard_waiting() {
  if (key_source* source = active_source()) source->discard_waiting();
}

void keyboard::push_source(key_source* source) { pushed_.push_back(source); }

void keyboard::pop_source(key_source* source) {
  for (auto it = pushed_.rbegin(); it != pushed_.rend(); ++it) {
    if (*it == source) {
      pushed_.erase(std::next(it).base());
      return;
    }
  }
}

int keyboard::add_wait_hook(std::function<void()> hook) {
  hooks_.emplace_back(next_hook_id_, std::move(hook));
  return next_hook_id_++;
}

void keyboard::remove_wait_hook(int id) {
  std::erase_if(hooks_, [id](const auto& entry) { return entry.first == id; });
}

}  // namespace platform
