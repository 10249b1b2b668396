// Times stemma's choosers in its own windows, with keys given in advance and
// no screen, from the key that asks for a list to the list shown (when the
// program waits for the next key), and per key inside the list. Built and run
// by bench/choosers.sh:
//   choosers files FOLDER   the file name dialogue on *.* in FOLDER: a blank
//                           name, Enter on the pattern, the list shown
//   choosers members N      the member list of N members: a blank answer to
//                           "ID of member", the list shown, then 1000 PgDn;
//                           and 1000 keys that each move a page (PgDn and
//                           PgUp in turn), which a short list does not end
// Each prints the fastest of seven runs.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "pedigree/pedigree.h"
#include "platform/keyboard.h"
#include "platform/text_screen.h"
#include "shell/display.h"
#include "shell/pedparms.h"
#include "shell/session.h"
#include "shell/standard_windows.h"
#include "timed_keys.h"

namespace {

double milliseconds(clock_type::time_point from, clock_type::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

// Runs the chooser with the keys; the moments of its waits.
template <class chooser>
std::vector<clock_type::time_point> timed(std::vector<platform::key_code> keys, chooser choose) {
  auto source = std::make_unique<timed_keys>(std::move(keys));
  timed_keys* seen = source.get();
  platform::keyboard::get().replace_source(std::move(source));
  choose();
  std::vector<clock_type::time_point> waits = seen->waits;
  platform::keyboard::get().replace_source(nullptr);
  return waits;
}

int time_files(const char* folder) {
  if (::chdir(folder) != 0) return 1;
  standard_windows windows;
  tab_pedigree members(20);
  stemma_session session(windows, members);
  double best = 1e9;
  int listed = 0;
  for (int run = 0; run < 7; ++run) {
    std::string name;
    // The waits: the name (Enter), the pattern (Enter), the list (Esc).
    auto waits = timed({platform::key::enter, platform::key::enter, platform::key::escape},
                       [&] { session.file_names.ask(name); });
    if (waits.size() != 3) return 1;
    best = std::min(best, milliseconds(waits[1], waits[2]));
    listed = windows.list_menu.count();
  }
  std::printf("file list of %d files shown in %.1f ms\n", listed, best);
  return 0;
}

// The opening of the member list, and the time per key of the pages, in ms.
std::pair<double, double> time_member_list(stemma_session& session, const std::vector<platform::key_code>& pages) {
  std::vector<platform::key_code> keys{platform::key::enter};
  keys.insert(keys.end(), pages.begin(), pages.end());
  keys.push_back(platform::key::escape);
  // The waits: the answer (Enter), the list (the pages, then Esc).
  auto waits = timed(keys, [&] { choose_member(session, 0); });
  if (waits.size() != pages.size() + 2) std::exit(1);
  return {milliseconds(waits[0], waits[1]), milliseconds(waits[1], waits[1 + pages.size()]) / double(pages.size())};
}

int time_members(int count) {
  standard_windows windows;
  tab_pedigree members(count);
  for (int k = 1; k <= count; ++k) {
    auto member = std::make_unique<tab_person>();
    member->id = "P" + std::to_string(k);
    members.add(member);
  }
  stemma_session session(windows, members);
  parms.run_mode = 0;
  const std::vector<platform::key_code> down(1000, platform::key::page_down);
  std::vector<platform::key_code> down_and_up;
  for (int k = 0; k < 500; ++k)
    down_and_up.insert(down_and_up.end(), {platform::key::page_down, platform::key::page_up});
  double best_open = 1e9, best_down = 1e9, best_moving = 1e9;
  for (int run = 0; run < 7; ++run) {
    auto [open, per_down] = time_member_list(session, down);
    best_open = std::min(best_open, open);
    best_down = std::min(best_down, per_down);
    best_moving = std::min(best_moving, time_member_list(session, down_and_up).second);
  }
  std::printf("member list of %d members shown in %.2f ms, %.2f us per PgDn, %.2f us per key that moves a page\n",
              count, best_open, best_down * 1000, best_moving * 1000);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "files") return time_files(argv[2]);
  if (argc == 3 && std::string(argv[1]) == "members") return time_members(std::atoi(argv[2]));
  std::fprintf(stderr, "usage: choosers files FOLDER | choosers members N\n");
  return 1;
}
