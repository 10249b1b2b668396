// Loads a text file into the full-screen text editor, saves it beside itself
// as Edit a file saves (a replacement written through to the disk), and
// times 1000 keys (Down, PgDn, a typed character, Enter in turn) acted on one
// at a time with the view drawn after each. Each is timed five times from a
// fresh load; the best time is printed. Built and run by bench/text_editor.sh.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "platform/keys.h"
#include "platform/replacement_file.h"
#include "platform/text_screen.h"
#include "textui/text_editor.h"

namespace {

using moment = std::chrono::steady_clock::time_point;
moment now() { return std::chrono::steady_clock::now(); }
double milliseconds_since(moment start) { return std::chrono::duration<double, std::milli>(now() - start).count(); }

bool load(textui::text_editor& editor, const char* name) {
  std::FILE* file = std::fopen(name, "rb");
  if (!file) return false;
  // As Edit a file reads it.
  std::setvbuf(file, nullptr, _IOFBF, 1 << 16);
  bool loaded = editor.load(file) == 1;
  std::fclose(file);
  return loaded;
}

// The time of the whole save, and of its commit alone (through to the disk, then renamed); false when it failed.
bool save(textui::text_editor& editor, const char* name, double& whole, double& commit) {
  moment start = now();
  platform::replacement_file copy;
  if (copy.open(name) != 0 || !editor.write(copy.stream())) return false;
  moment written = now();
  if (copy.commit() != 0) return false;
  commit = milliseconds_since(written);
  whole = milliseconds_since(start);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: text_editor FILE COPY\n");
    return 1;
  }
  platform::text_screen::get().replace_presenter(nullptr);
  textui::text_editor editor(6, 1, 23, 78, 7, {});
  const platform::key_code round[] = {platform::key::down, platform::key::page_down, platform::key_for_character('x'),
                                      platform::key::enter};
  constexpr int keys = 1000;
  double best_load = 1e9, best_save = 1e9, its_commit = 0, best_keys = 1e9;
  int lines = 0;
  for (int run = 0; run < 5; ++run) {
    moment start = now();
    if (!load(editor, argv[1])) return 1;
    best_load = std::min(best_load, milliseconds_since(start));
    lines = editor.line_count();
    double whole = 0, commit = 0;
    if (!save(editor, argv[2], whole, commit)) return 1;
    if (whole < best_save) {
      best_save = whole;
      its_commit = commit;
    }
    start = now();
    for (int k = 0; k < keys; ++k) editor.edit(round[k % 4]);
    best_keys = std::min(best_keys, milliseconds_since(start));
  }
  std::printf(
      "%d lines: load %.1f ms, save %.1f ms (of which %.1f ms through to the disk and renamed), %d keys %.2f ms "
      "(%.2f us a key)\n",
      lines, best_load, best_save, its_commit, keys, best_keys, best_keys * 1000 / keys);
  return 0;
}
