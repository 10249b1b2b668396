#pragma once
// Keys for the timing programs: given in turn, each wait for a key timed.

#include <chrono>
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

#include "platform/keyboard.h"

using clock_type = std::chrono::steady_clock;

// Keys given in turn; the moment of each wait for a key is kept.
class timed_keys : public platform::key_source {
 public:
  explicit timed_keys(std::vector<platform::key_code> keys) : keys_(std::move(keys)) {}
  std::optional<platform::key_code> next_key() override {
    waits.push_back(clock_type::now());
    if (next_ >= keys_.size()) return std::nullopt;
    return keys_[next_++];
  }
  bool key_waiting() override { return false; }
  void discard_waiting() override {}

  std::vector<clock_type::time_point> waits;

 private:
  std::vector<platform::key_code> keys_;
  std::size_t next_ = 0;
};
