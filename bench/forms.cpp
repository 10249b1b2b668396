// Times Adjust pedigree's Add member in stemma's own windows, with keys given
// in advance and no screen: 100 new members typed into the person form one
// after another (an identifier, the gender, both parents, F10 and the key
// that leaves the accepted form), on a pedigree of N members. Built and run
// by bench/forms.sh:
//   forms N
// prints the fastest of seven runs as the time per key.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "pedigree/pedigree.h"
#include "platform/keyboard.h"
#include "shell/commands/commands.h"
#include "shell/pedparms.h"
#include "shell/session.h"
#include "shell/standard_windows.h"
#include "timed_keys.h"

namespace {

void type(std::vector<platform::key_code>& keys, const std::string& text) {
  for (char c : text) keys.push_back(platform::key_for_character(std::uint8_t(c)));
}

// Add member, then the members typed in turn, then Esc in the next form and in the command's menu.
std::vector<platform::key_code> adding_keys(int members) {
  std::vector<platform::key_code> keys{platform::key::enter};
  for (int k = 1; k <= members; ++k) {
    type(keys, "NEW" + std::to_string(k));
    keys.push_back(platform::key::down);
    type(keys, "m");
    keys.insert(keys.end(), {platform::key::down, platform::key::down});
    type(keys, "P1");
    keys.push_back(platform::key::down);
    type(keys, "P2");
    keys.insert(keys.end(), {platform::key::f10, platform::key::space});
  }
  keys.insert(keys.end(), {platform::key::escape, platform::key::escape});
  return keys;
}

int time_adding(int count) {
  standard_windows windows;
  tab_pedigree members(count);
  stemma_session session(windows, members);
  parms.run_mode = 0;
  constexpr int added = 100;
  double best = 1e9;
  for (int run = 0; run < 7; ++run) {
    members.clear();
    for (int k = 1; k <= count; ++k) {
      auto member = std::make_unique<tab_person>();
      member->id = "P" + std::to_string(k);
      members.add(member);
    }
    const std::vector<platform::key_code> keys = adding_keys(added);
    auto source = std::make_unique<timed_keys>(keys);
    timed_keys* seen = source.get();
    platform::keyboard::get().replace_source(std::move(source));
    adjust_pedigree(session);
    const std::vector<clock_type::time_point> waits = seen->waits;
    platform::keyboard::get().replace_source(nullptr);
    if (waits.size() != keys.size() || members.count() != count + added) return 1;
    // From the first key in the first form to the Esc in the form after the last.
    auto first = waits[1], last = waits[keys.size() - 2];
    best = std::min(best, std::chrono::duration<double, std::micro>(last - first).count() / double(keys.size() - 3));
  }
  std::printf("%d members added to %d: %.2f us per key\n", added, count, best);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2) return time_adding(std::atoi(argv[1]));
  std::fprintf(stderr, "usage: forms N\n");
  return 1;
}
