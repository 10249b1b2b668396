#pragma once
// The keyboard of a program: keys come from a key script (STEMMA_KEYS), from
// a window that is shown (a graphics window pushes itself as a source), or
// from the controlling terminal; with none of these there is no keyboard.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/keys.h"

namespace platform {

class key_source {
 public:
  virtual ~key_source() = default;
  // Waits for the next key; none when no key can come any more.
  virtual std::optional<key_code> next_key() = 0;
  // Keys typed ahead that next_key would return at once.
  virtual bool key_waiting() = 0;
  virtual void discard_waiting() = 0;
  // Whether no key can come any more (a key script at its end).
  virtual bool run_out() { return false; }
};

// Keys given in advance, as a key script gives them; none waits ahead.
class scripted_keys : public key_source {
 public:
  explicit scripted_keys(std::vector<key_code> keys) : keys_(std::move(keys)) {}
  std::optional<key_code> next_key() override;
  bool key_waiting() override { return false; }
  void discard_waiting() override {}
  bool run_out() override { return next_ >= keys_.size(); }

 private:
  std::vector<key_code> keys_;
  std::size_t next_ = 0;
};

class terminal_keys;

class keyboard {
 public:
  // The program's keyboard, set up on first use from STEMMA_KEYS and the terminal.
  static keyboard& get();

  // For tests and embedding: replaces the base source (none: no keyboard).
  void replace_source(std::unique_ptr<key_source> source);
  // Nothing of the program is shown in the terminal (its text screen is
  // shown nowhere, as when standard output is redirected): keys are not read
  // from it, as with no terminal, so that nothing waits for a key that
  // answers what no one can see. A key script, and a window shown later,
  // still give keys.
  void forgo_terminal();

  // A key that the program needs as an answer. With no keyboard, or when the
  // key script has run out, the program ends with a message and status 2.
  key_code read_key();
  // As read_key, but none instead of ending the program.
  std::optional<key_code> try_read_key();

  // Waits for any key. With no keyboard it returns at once and writes the
  // message (unless empty) to standard error, so that nothing waits in vain.
  void wait_any_key(std::string_view message);

  bool key_waiting();
  void discard_waiting();
  // Whether a key can come: from a terminal, a shown window or a key script
  // that has keys left. Without, as in a batch job, a question that needs an
  // answer ends the program.
  bool present() {
    key_source* source = active_source();
    return source && !source->run_out();
  }

  // A shown window that takes keys while it is on top; a key script still wins.
  void push_source(key_source* source);
  void pop_source(key_source* source);

  // Called before every wait for a key, in the order added: the screens are
  // brought up to date and snapshots taken there.
  int add_wait_hook(std::function<void()> hook);
  void remove_wait_hook(int id);

  // How many waits for a key have begun (snapshots are numbered by it).
  int waits() const { return waits_; }

  // Writes the query to the controlling terminal and reads what it sends back
  // until an answer for which is_last holds has come, or timeout_ms have
  // passed: the answers, in the order they came (none without a terminal).
  // Keys typed there meanwhile stay to be read in turn.
  std::vector<std::string> ask_terminal(std::string_view query, const std::function<bool(std::string_view)>& is_last,
                                        int timeout_ms);

 private:
  keyboard();
  key_source* active_source();
  void begin_wait();

  std::unique_ptr<key_source> base_;
  bool base_is_script_ = false;
  // The keys of the controlling terminal: the base source, or, while a key
  // script gives the keys, one kept only to read the terminal's answers.
  terminal_keys* at_terminal_ = nullptr;
  std::unique_ptr<key_source> answers_only_;
  std::vector<key_source*> pushed_;
  std::vector<std::pair<int, std::function<void()>>> hooks_;
  int next_hook_id_ = 1;
  int waits_ = 0;
};

}  // namespace platform
